// The shell adapter's answers from the real system.

#include <gtest/gtest.h>

#include "ui/FileSystem.h"
#include "ui/Shell.h"

namespace kalvort {
namespace {

// Folder launchers start Explorer from there by its full path.
TEST(ShellTest, TheWindowsFolderHoldsExplorer) {
    const std::string folder = Shell().WindowsFolder();
    ASSERT_FALSE(folder.empty());
    EXPECT_NE(folder.back(), '\\') << "no trailing backslash but for a drive's root";
    EXPECT_TRUE(FileSystem().FileExists(folder + "\\explorer.exe")) << folder;
}

}  // namespace
}  // namespace kalvort
