// The setup's file system on the real one: copies that replace and refuse,
// files known however their paths are written, listings, whole-file
// writes, short names.

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first.
#include <shlobj.h>

#include <algorithm>
#include <string>

#include "e2e/DataFiles.h"
#include "e2e/Driver.h"
#include "setup/SetupWin32.h"
#include "ui/WinText.h"

namespace kalvort::setup {
namespace {

class SetupFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        root = Narrow(temp) + "kalvort-setup-files\\" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\配布\\";
        Remove();
        files.ForceDirectories(root + "Help\\画像\\");
    }
    void TearDown() override { Remove(); }

    void Remove() const {
        std::wstring from = Widen(root.substr(0, root.size() - 1));
        from.push_back(L'\0');
        SHFILEOPSTRUCTW op{};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        op.fFlags = FOF_NO_UI;
        SHFileOperationW(&op);
    }
    void Write(const std::string& path, const std::string& bytes) { ASSERT_TRUE(files.Write(path, bytes)); }

    std::string root;
    TWin32SetupFiles files;
};

TEST_F(SetupFilesTest, FoldersAreMadeWithTheirParents) {
    EXPECT_TRUE(files.DirectoryExists(root + "Help\\画像\\"));
    EXPECT_TRUE(files.DirectoryExists(root + "Help\\画像"));
    EXPECT_FALSE(files.FileExists(root + "Help"));
}

TEST_F(SetupFilesTest, ACopyReplacesAFileMadeWritableAndNeverCopiesAFileOntoItself) {
    const std::string from = root + "Kalvort.exe", to = root + "Help\\Kalvort.exe";
    Write(from, "new");
    Write(to, "old");
    SetFileAttributesW(Widen(to).c_str(), FILE_ATTRIBUTE_READONLY);
    files.MakeWritable(to);
    EXPECT_FALSE(GetFileAttributesW(Widen(to).c_str()) & FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(files.Copy(from, to));
    EXPECT_EQ(files.Read(to), "new");

    EXPECT_FALSE(files.Copy(from, from));
    EXPECT_EQ(files.Read(from), "new") << "the source is whole";
}

TEST_F(SetupFilesTest, ACopyOntoAFolderOfTheSameNameFails) {
    Write(root + "readme.txt", "text");
    files.ForceDirectories(root + "Help\\readme.txt\\");
    EXPECT_FALSE(files.Copy(root + "readme.txt", root + "Help\\readme.txt"));
}

TEST_F(SetupFilesTest, OneFileIsKnownHoweverItsPathIsWritten) {
    const std::string file = root + "Setup.exe";
    Write(file, "setup");
    Write(root + "Other.exe", "other");
    std::optional<std::string> shortPath = files.ShortPath(file);
    ASSERT_TRUE(shortPath);
    std::string upper = file;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    EXPECT_TRUE(files.SameFile(file, *shortPath));
    EXPECT_TRUE(files.SameFile(file, upper));
    EXPECT_TRUE(files.SameFile(file, root + "Help\\..\\Setup.exe"));
    EXPECT_TRUE(files.SameFile(root + "Help", root + "Help\\"));
    EXPECT_FALSE(files.SameFile(file, root + "Other.exe"));
    EXPECT_FALSE(files.SameFile(file, root + "Missing.exe"));
    EXPECT_FALSE(files.SameFile(root + "Missing.exe", root + "Missing.exe"));
}

TEST_F(SetupFilesTest, TheShortPathIsTheSystemsOrNone) {
    const std::string file = root + "ReleaseNote.txt";
    Write(file, "notes");
    wchar_t expected[MAX_PATH];
    DWORD n = GetShortPathNameW(Widen(file).c_str(), expected, MAX_PATH);
    EXPECT_EQ(files.ShortPath(file), Narrow(std::wstring_view(expected, n)));
    EXPECT_EQ(files.ShortPath(root + "Missing.txt"), std::nullopt);
}

TEST_F(SetupFilesTest, AListingNamesFilesAndFolders) {
    Write(root + "Help\\Top.html", "top");
    Write(root + "Help\\.hidden", "");
    std::vector<TFolderEntry> entries = files.List(root + "Help\\");
    auto find = [&](const std::string& name) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const TFolderEntry& e) { return e.Name == name; });
    };
    ASSERT_NE(find("Top.html"), entries.end());
    EXPECT_FALSE(find("Top.html")->Directory);
    ASSERT_NE(find("画像"), entries.end());
    EXPECT_TRUE(find("画像")->Directory);
    EXPECT_FALSE(find("画像")->ReparsePoint);
    EXPECT_NE(find(".hidden"), entries.end());
    EXPECT_TRUE(files.List(root + "Missing\\").empty());
}

TEST_F(SetupFilesTest, AWriteReplacesTheWholeFileAndLeavesNothingElse) {
    const std::string file = root + "WININIT.INI";
    Write(file, "a much longer first content\r\n");
    Write(file, "[Rename]\r\n");
    EXPECT_EQ(files.Read(file), "[Rename]\r\n");
    EXPECT_EQ(files.List(root).size(), 2u + 2u) << ". and .., Help and the file";
    EXPECT_EQ(files.Read(root + "Missing.ini"), std::nullopt);
    EXPECT_TRUE(files.Delete(file));
    EXPECT_FALSE(files.Delete(file));
}

TEST_F(SetupFilesTest, TheLauncherStartsInTheInstallFolderWithoutArguments) {
    // A program that writes how it was started into a file beside itself.
    const std::string program = root + "Kalvort.exe";
    ASSERT_TRUE(CopyFileW((e2e::BinFolder() + L"record_args.exe").c_str(), Widen(program).c_str(), FALSE));
    TWin32SetupSystem().StartLauncher(program, root);
    std::optional<std::string> record;
    e2e::WaitFor([&] { return (record = e2e::ReadFileBytes(Widen(root + "Kalvort.txt"))).has_value(); });
    ASSERT_TRUE(record) << "not started";
    const size_t lineEnd = record->find('\n');
    std::string commandLine = record->substr(0, lineEnd);
    while (commandLine.ends_with(' ')) commandLine.pop_back();
    EXPECT_EQ(commandLine, "\"" + program + "\"") << "no arguments";
    EXPECT_EQ(record->substr(lineEnd + 1), root.substr(0, root.size() - 1) + "\n") << "the install folder";
}

TEST(MachineRegistry, AKeyOnlyReadIsOpenedForReading) {
    TMachineRegistry machine;
    ASSERT_TRUE(machine.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", false));
    EXPECT_EQ(machine.Access(), static_cast<REGSAM>(KEY_READ));
    EXPECT_TRUE(machine.ReadString("ProgramFilesDir"));
    machine.CloseKey();
}

}  // namespace
}  // namespace kalvort::setup
