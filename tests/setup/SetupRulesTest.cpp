// The setup's rules for folders, names, the command line, the uninstall
// command and the deferred deletion list.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "setup/SetupRules.h"

namespace kalvort::setup {
namespace {

// Each test lists inputs and expected results in a local Case array and checks every entry against
// one rule function. The input is streamed after each assertion, so a failure names the case that
// broke. The calls take only values built in the test, so the cases need no setup and can run in
// any order. Together they fix the text forms the installer relies on: folders ending in one
// backslash, which folders count as absolute, where a path's folder part ends, the short fallback
// name, the first-argument switch and the merged deferred-rename text.
TEST(SetupPaths, ATrailingBackslashIsAddedOnlyWhenTheLastCharacterIsNone) {
    struct Case {
        std::string folder, expected;
    };
    const Case cases[] = {
        {"C:\\Program Files\\Kalvort", "C:\\Program Files\\Kalvort\\"},
        {"C:\\Program Files\\Kalvort\\", "C:\\Program Files\\Kalvort\\"},
        {"C:\\", "C:\\"},
        // In Shift-JIS the second byte of 表 and ソ is the backslash's code:
        // they still end without one.
        {"C:\\表", "C:\\表\\"},
        {"D:\\ソ", "D:\\ソ\\"},
        {"", "\\"},
    };
    // The empty folder shows that an empty string becomes a lone backslash rather than staying
    // empty.
    for (const Case& c : cases) EXPECT_EQ(IncludeTrailingBackslash(c.folder), c.expected) << c.folder;
}

TEST(SetupPaths, OnlyDriveAndShareFoldersAreAbsolute) {
    struct Case {
        std::string folder;
        bool absolute;
    };
    const Case cases[] = {
        {"C:\\", true},
        {"c:\\Program Files\\Kalvort\\", true},
        {"\\\\server\\share", true},
        {"\\\\server\\share\\カルボト\\", true},
        {"", false},
        {"Kalvort\\", false},
        {"\\Kalvort\\", false},
        {"C:Kalvort\\", false},
        {"C:", false},
        {"\\\\server", false},
        {"\\\\server\\", false},
        {"\\\\.\\C:\\", false},
        {"\\\\?\\C:\\Kalvort\\", false},
        {"1:\\Kalvort\\", false},
    };
    // Absolute means a drive letter, colon and backslash, or a share with both server and share
    // parts. A bare server, a drive-relative path, device or long-path prefixes and a digit as the
    // drive letter all fail.
    for (const Case& c : cases) EXPECT_EQ(IsAbsoluteFolder(c.folder), c.absolute) << c.folder;
}

TEST(SetupPaths, FolderPartAndWithin) {
    // A path already ending in a backslash is its own folder part, and a name without any
    // backslash yields an empty string.
    EXPECT_EQ(FolderPart("C:\\Program Files\\Kalvort\\"), "C:\\Program Files\\Kalvort\\");
    EXPECT_EQ(FolderPart("C:\\Program Files\\Kalvort\\Kalvort.exe"), "C:\\Program Files\\Kalvort\\");
    EXPECT_EQ(FolderPart("Kalvort.exe"), "");

    struct Case {
        std::string path, folder;
        bool within;
    };
    // Containment ignores case and a missing trailing backslash on the folder, yet compares whole
    // components, so Helper is not inside Help. A parent folder or the same path on another drive
    // is not within.
    const Case cases[] = {
        {"D:\\Src\\Help\\", "D:\\Src\\Help\\", true},    {"d:\\src\\help\\sub\\", "D:\\Src\\Help", true},
        {"D:\\Src\\Helper\\", "D:\\Src\\Help\\", false}, {"D:\\Src\\", "D:\\Src\\Help\\", false},
        {"C:\\Src\\Help\\", "D:\\Src\\Help\\", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsWithin(c.path, c.folder), c.within) << c.path << " in " << c.folder;
}

TEST(SetupPaths, TheDefaultFolderIsKalvortInTheProgramFilesFolder) {
    struct Case {
        std::string programFiles, expected;
    };
    const Case cases[] = {
        {"C:\\Program Files", "C:\\Program Files\\Kalvort\\"},
        {"C:\\Program Files\\", "C:\\Program Files\\Kalvort\\"},
        {"D:\\プログラム", "D:\\プログラム\\Kalvort\\"},
        // A missing value reads as empty.
        {"", "\\Kalvort\\"},
    };
    // The Program Files value gets a backslash only when it lacks one, before the fixed folder
    // name is appended, so both spellings give the same folder.
    for (const Case& c : cases) EXPECT_EQ(DefaultInstallFolder(c.programFiles), c.expected) << c.programFiles;
}

TEST(SetupPaths, TheFallbackSourceNameKeepsEightCharactersAndTheExtension) {
    struct Case {
        std::string name, expected;
    };
    // The stem before the last dot is cut to eight characters and the extension is kept.
    // ReleaseNote.txt keeps ReleaseN plus .txt, a.b.Longer.name keeps a.b.Long of its stem
    // a.b.Longer, and a name with no dot is simply cut. The Japanese name keeps eight characters,
    // not eight bytes.
    const Case cases[] = {
        {"ReleaseNote.txt", "ReleaseN.txt"},
        {"Kalvort.exe", "Kalvort.exe"},
        {"readme.txt", "readme.txt"},
        {"PSAPI.dll", "PSAPI.dll"},
        {"LongNameWithout", "LongName"},
        {"a.b.Longer.name", "a.b.Long.name"},
        {"日本語の長いファイル名.txt", "日本語の長いファ.txt"},
    };
    for (const Case& c : cases) EXPECT_EQ(ShortSourceName(c.name), c.expected) << c.name;
}

TEST(SetupCommandLine, RemovalIsASlashRInAnyCaseAsTheFirstArgument) {
    struct Case {
        std::vector<std::string> arguments;
        bool removal;
    };
    // Only the first argument counts, and it must be exactly a slash and R in either case. An
    // empty list, a later /R, a longer switch, a dash or a bare letter are not removals.
    const Case cases[] = {
        {{"/R"}, true},          {{"/r"}, true},   {{"/R", "more"}, true}, {{}, false},
        {{"more", "/R"}, false}, {{"/RR"}, false}, {{"-R"}, false},        {{"R"}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsRemoval(c.arguments), c.removal) << testing::PrintToString(c.arguments);
}

TEST(SetupCommandLine, TheUninstallCommandQuotesTheInstalledSetup) {
    // The install folder is used as given with its trailing backslash, the setup's name is
    // appended, the path is quoted so spaces survive, and the switch that IsRemoval accepts
    // follows after a space.
    EXPECT_EQ(UninstallString("C:\\Program Files\\Kalvort\\"),
              "\"C:\\Program Files\\Kalvort\\Setup.exe\" /R");
    EXPECT_EQ(UninstallString("D:\\カルボト\\"), "\"D:\\カルボト\\Setup.exe\" /R");
}

TEST(SetupCommandLine, FileNamesCompareWithoutCase) {
    // The whole name is compared, so only case may differ, and a longer name with the same start
    // is a different file.
    EXPECT_TRUE(SameFileName("Color.dat", "color.dat"));
    EXPECT_TRUE(SameFileName("COLOR.DAT", "color.dat"));
    EXPECT_FALSE(SameFileName("color.dat.bak", "color.dat"));
}

TEST(WinInit, TheLineJoinsTheRenameSectionAndEverythingElseStays) {
    // One deferred-rename entry in the form the removal writes it, built from a short path.
    const std::string line = "NUL=C:\\PROG~FBU\\KALV~1\\SETUP.EXE";
    struct Case {
        const char* name;
        std::optional<std::string> existing;
        std::string expected;
    };
    // A missing file and an empty one both yield a fresh section. Other sections are kept and the
    // section is appended after them, with a missing final line end added first. In an existing
    // section of any case the line goes at its end, before the blank separator, and an entry
    // already present in any case leaves the text untouched. The same line in another section does
    // not count.
    const Case cases[] = {
        {"NoFile", std::nullopt, "[Rename]\r\n" + line + "\r\n"},
        {"EmptyFile", std::string(), "[Rename]\r\n" + line + "\r\n"},
        {"OtherSectionsOnly", std::string("[Other]\r\nA=B\r\n"),
         "[Other]\r\nA=B\r\n[Rename]\r\n" + line + "\r\n"},
        {"OtherSectionWithoutFinalLineEnd", std::string("[Other]\r\nA=B"),
         "[Other]\r\nA=B\r\n[Rename]\r\n" + line + "\r\n"},
        {"LowerCaseSectionWithAnotherProgramsLine", std::string("[rename]\r\nNUL=C:\\OTHER.EXE\r\n"),
         "[rename]\r\nNUL=C:\\OTHER.EXE\r\n" + line + "\r\n"},
        {"SectionBeforeAnother", std::string("[Rename]\r\nNUL=C:\\OTHER.EXE\r\n\r\n[Next]\r\nX=Y\r\n"),
         "[Rename]\r\nNUL=C:\\OTHER.EXE\r\n" + line + "\r\n\r\n[Next]\r\nX=Y\r\n"},
        {"IdenticalLine", std::string("[Rename]\r\n" + line + "\r\n"), "[Rename]\r\n" + line + "\r\n"},
        {"IdenticalLineInOtherCase", std::string("[Rename]\r\nnul=c:\\prog~fbu\\kalv~1\\setup.exe\r\n"),
         "[Rename]\r\nnul=c:\\prog~fbu\\kalv~1\\setup.exe\r\n"},
        {"NoFinalLineEnd", std::string("[Rename]\r\nNUL=C:\\OTHER.EXE"),
         "[Rename]\r\nNUL=C:\\OTHER.EXE\r\n" + line + "\r\n"},
        {"SameLineInAnotherSectionOnly", std::string("[Other]\r\n" + line + "\r\n"),
         "[Other]\r\n" + line + "\r\n[Rename]\r\n" + line + "\r\n"},
        {"EmptySection", std::string("[Rename]\r\n"), "[Rename]\r\n" + line + "\r\n"},
    };
    // The existing text is optional, so a missing file stays distinct from an empty one, though
    // both give the same result.
    for (const Case& c : cases) EXPECT_EQ(MergeWinInit(c.existing, line), c.expected) << c.name;
}

}  // namespace
}  // namespace kalvort::setup
