// The shell-link component's rules: the shortcut file's name, the hot-key
// word the shell takes, and what a target gives a shortcut.

#include <gtest/gtest.h>

#include <string>

#include "setup/ShellLinkRules.h"

namespace kalvort {
namespace {

TEST(ShellLinkRules, TheOrdinalOfEachLinkTypeIsItsFolderIdentifier) {
    EXPECT_EQ(static_cast<int>(TShellLinkType::lnkDesktop), 0);   // CSIDL_DESKTOP
    EXPECT_EQ(static_cast<int>(TShellLinkType::lnkPrograms), 2);  // CSIDL_PROGRAMS
    EXPECT_EQ(static_cast<int>(TShellLinkType::lnkStartup), 7);   // CSIDL_STARTUP
    EXPECT_EQ(static_cast<int>(TShellLinkType::lnkSendTo), 9);    // CSIDL_SENDTO
    EXPECT_EQ(static_cast<int>(TShellLinkType::lnkDesktopDirectory), 16);
    EXPECT_EQ(static_cast<int>(TShellLinkType::lnkCommonStartMenu), 22);
    EXPECT_EQ(static_cast<int>(TShellLinkType::lnkPrintHood), 27);  // CSIDL_PRINTHOOD
    EXPECT_EQ(static_cast<int>(TShellLinkType::lnkPrintHood) + 1, kShellLinkTypeCount);
}

TEST(ShellLinkRules, TheFileNameIsTheNameOrTheTargetsNameWithLnk) {
    struct Case {
        std::string name, fileName, expected;
    };
    const Case cases[] = {
        {"", "C:\\Apps\\Tool.exe", "\\Tool.lnk"},
        {"カルボト for Windows", "C:\\Apps\\Kalvort.exe", "\\カルボト for Windows.lnk"},
        // A name is kept whole, dots and all.
        {"my.tool", "C:\\Apps\\Tool.exe", "\\my.tool.lnk"},
        // The last extension goes; a name without one gets ".lnk" added.
        {"", "C:\\Apps\\archive.tar.gz", "\\archive.tar.lnk"},
        {"", "C:\\Apps\\README", "\\README.lnk"},
        {"", "Tool.exe", "\\Tool.lnk"},
        // Nothing to name the file by.
        {"", "", ""},
        {"", "C:\\", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LinkFileName(c.name, c.fileName), c.expected) << c.name << c.fileName;
}

TEST(ShellLinkRules, TheHotKeyWordHasTheKeyLowAndTheShellsModifiersHigh) {
    struct Case {
        std::uint16_t shortCut, word;
    };
    const Case cases[] = {
        {0, 0},
        {scCtrl | scAlt | 'K', 0x0600 | 'K'},
        {scShift | 0x70, 0x0170},  // Shift+F1
        {scShift | scCtrl | scAlt | 'Z', 0x0700 | 'Z'},
        // A stray bit above the key code becomes no modifier.
        {0x1000 | 'A', 'A'},
        {0x0100 | 'A', 'A'},
    };
    for (const Case& c : cases) EXPECT_EQ(ShellHotKey(c.shortCut), c.word) << std::hex << c.shortCut;
}

TEST(ShellLinkRules, ATargetGivesItsNameAndItsFolder) {
    struct Case {
        std::string fileName, description, workDir;
    };
    const Case cases[] = {
        {"C:\\Apps\\Tool.exe", "Tool", "C:\\Apps"},
        {"C:\\Tool.exe", "Tool", "C:\\"},
        {"\\\\server\\share\\Tool.exe", "Tool", "\\\\server\\share"},
        {"C:\\表\\ソフト.exe", "ソフト", "C:\\表"},
        {"C:\\Apps\\archive.tar.gz", "archive.tar", "C:\\Apps"},
        {"Tool.exe", "Tool", ""},
    };
    for (const Case& c : cases) {
        TLinkDefaults defaults = LinkDefaults(c.fileName);
        EXPECT_EQ(defaults.Description, c.description) << c.fileName;
        EXPECT_EQ(defaults.WorkDir, c.workDir) << c.fileName;
    }
}

}  // namespace
}  // namespace kalvort
