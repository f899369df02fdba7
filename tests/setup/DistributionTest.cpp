// The distributable folder as a user gets it: the installed set and the
// help pages, texts in code page 932 with CR LF, colour presets the
// launcher reads whole, help links that lead somewhere, and programs that
// carry their version, icon and manifest.

#include <gtest/gtest.h>
#include <windows.h>

#include <regex>
#include <string>
#include <vector>

#include "core/ColorExample.h"
#include "e2e/DataFiles.h"
#include "e2e/Driver.h"
#include "ui/FileStore.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

namespace kalvort::e2e {
namespace {

// Relies on BinFolder() ending in a backslash, as the result must too, so that the file names in
// the lists below can be appended directly.
std::wstring Dist() {
    return BinFolder() + L"..\\dist\\";
}

// Paths relative to Dist(); every entry is checked for encoding and line ends, and the ".html"
// ones are also scanned for links by the help link test.
const std::vector<std::wstring> kTexts = {L"ReleaseNote.txt",
                                          L"readme.txt",
                                          L"color.dat",
                                          L"Help\\Top.html",
                                          L"Help\\LauncherProp.html",
                                          L"Help\\LaunchFolderProp.html",
                                          L"Help\\EnvSet.html"};
// The executables and library, checked for presence and for a version resource matching
// KALVORT_VERSION_TEXT.
const std::vector<std::wstring> kPrograms = {L"Kalvort.exe", L"PSAPI.dll", L"Setup.exe"};

// Two passes: the first call with no buffer returns the length, the second fills it.
// MB_ERR_INVALID_CHARS makes either call return 0 on any byte sequence that is not code page 932
// (a lead byte with no trail byte at the end, say), so an empty result means the bytes did not
// decode.
std::wstring Decoded(const std::string& bytes) {
    int n = MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()),
                                nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, MB_ERR_INVALID_CHARS, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                        n);
    return text;
}

TEST(Distribution, HoldsTheInstalledSetAndTheHelpPages) {
    // Presence only: GetFileAttributesW also succeeds for a folder of that name.
    for (const auto& list : {kPrograms, kTexts})
        for (const std::wstring& file : list)
            EXPECT_NE(GetFileAttributesW((Dist() + file).c_str()), INVALID_FILE_ATTRIBUTES)
                << testing::PrintToString(file);
}

TEST(Distribution, TextsAreInCodePage932WithCrLf) {
    for (const std::wstring& file : kTexts) {
        SCOPED_TRACE(testing::PrintToString(file));
        std::optional<std::string> bytes = ReadFileBytes(Dist() + file);
        // An ASSERT leaves the whole test body, so a missing or empty file stops the checks of the
        // files after it too.
        ASSERT_TRUE(bytes && !bytes->empty());
        EXPECT_FALSE(Decoded(*bytes).empty()) << "not code page 932";
        for (size_t i = 0; i < bytes->size(); ++i) {
            if ((*bytes)[i] == '\n') {
                // This check and the next together demand that CR and LF only ever occur as a CR
                // LF pair; ASSERT stops at the first stray byte rather than reporting every line.
                ASSERT_TRUE(i > 0 && (*bytes)[i - 1] == '\r') << "a line without CR at " << i;
            }
            if ((*bytes)[i] == '\r') {
                ASSERT_TRUE(i + 1 < bytes->size() && (*bytes)[i + 1] == '\n') << "a lone CR at " << i;
            }
        }
        // A last line without CR LF would pass the pair checks above, so the ending is checked on
        // its own.
        EXPECT_TRUE(bytes->ends_with("\r\n"));
        if (file.ends_with(L".html")) {
            // Matched as bytes and exactly as written, with double quotes; single quotes or
            // another spelling of the name would fail.
            EXPECT_NE(bytes->find("charset=\"Shift_JIS\""), std::string::npos);
        }
    }
    std::wstring readme = Decoded(*ReadFileBytes(Dist() + L"readme.txt"));
    // The version text has the form "r.A.B.C Build D", the same form the version test builds from
    // the program's resources.
    EXPECT_NE(readme.find(KALVORT_VERSION_TEXT), std::wstring::npos) << "the version, filled in";
}

TEST(Distribution, TheColourPresetsReadWhole) {
    TColorExampleList list;
    // Read by the launcher's own preset parser with the file store and ANSI codec it uses.
    list.LoadFromFile(Narrow(Dist() + L"color.dat"), FileStore(), AnsiCodec());
    EXPECT_FALSE(list.LoadIncomplete());
    ASSERT_GE(list.GetCount(), 5);
    // The first preset must be the standard one, which uses the system colours rather than fixed
    // ones.
    const TColorExample& standard = list.GetItem(0);
    EXPECT_EQ(standard.Name(), "標準");
    EXPECT_EQ(standard.BackColor(), clBtnFace);
    EXPECT_EQ(standard.FontColor(), clBtnText);
    EXPECT_EQ(standard.SelectedBackColor(), clHighlight);
    EXPECT_EQ(standard.SelectedFontColor(), clHighlightText);
    for (int i = 0; i < list.GetCount(); ++i) {
        const TColorExample& e = list.GetItem(i);
        EXPECT_FALSE(e.Name().empty());
        EXPECT_NE(e.BackColor(), e.FontColor()) << e.Name() << ": text as its background";
        EXPECT_NE(e.SelectedBackColor(), e.SelectedFontColor()) << e.Name();
        // IndexOfName returns the first match, so a duplicate is caught: if entries 2 and 4 share
        // a name, at i = 4 it returns 2.
        EXPECT_EQ(list.IndexOfName(e.Name()), i) << "names are unique";
    }
}

TEST(Distribution, EveryHelpLinkLeadsToAPageAndAPlaceOnIt) {
    // Group 1 is the path before any '#', group 3 the anchor after it. href="Top.html#env" gives
    // "Top.html" and "env"; href="#env" gives an empty path and "env".
    const std::wregex link(LR"(href="([^"#]*)(#([^"]*))?")");
    for (const std::wstring& file : kTexts) {
        if (!file.ends_with(L".html")) continue;
        SCOPED_TRACE(testing::PrintToString(file));
        const std::wstring page = Decoded(*ReadFileBytes(Dist() + file));
        for (std::wsregex_iterator it(page.begin(), page.end(), link), end; it != end; ++it) {
            // An empty path points into the page itself; any other path is taken as relative to
            // the Help folder.
            const std::wstring target = (*it)[1].str().empty() ? file : L"Help\\" + (*it)[1].str();
            std::optional<std::string> bytes = ReadFileBytes(Dist() + target);
            ASSERT_TRUE(bytes) << testing::PrintToString(target);
            if ((*it)[3].matched) {
                // The anchor must appear as id="name" with double quotes; a name= anchor would not
                // satisfy it.
                EXPECT_NE(Decoded(*bytes).find(L"id=\"" + (*it)[3].str() + L"\""), std::wstring::npos)
                    << testing::PrintToString((*it)[0].str());
            }
        }
    }
}

TEST(Distribution, TheProgramsCarryTheirVersion) {
    for (const std::wstring& file : kPrograms) {
        SCOPED_TRACE(testing::PrintToString(file));
        // Under another name: Wine answers for any "psapi.dll" with its own.
        wchar_t temp[MAX_PATH];
        // The temp path already ends in a backslash, so the file name is appended directly.
        GetTempPathW(MAX_PATH, temp);
        const std::wstring path = std::wstring(temp) + L"kalvort-version-" + file + L".bin";
        // FALSE lets a copy left from an earlier run be overwritten.
        ASSERT_TRUE(CopyFileW((Dist() + file).c_str(), path.c_str(), FALSE));
        DWORD handle = 0;
        DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
        ASSERT_GT(size, 0u);
        std::vector<char> info(size);
        ASSERT_TRUE(GetFileVersionInfoW(path.c_str(), 0, size, info.data()));
        VS_FIXEDFILEINFO* fixed = nullptr;
        UINT length = 0;
        // The root block "\\" yields the fixed file info holding the four 16-bit version parts.
        ASSERT_TRUE(VerQueryValueW(info.data(), L"\\", reinterpret_cast<void**>(&fixed), &length));
        // For instance, dwFileVersionMS 0x00010002 and dwFileVersionLS 0x00030004 give "r.1.2.3
        // Build 4".
        const std::wstring text = L"r." + std::to_wstring(HIWORD(fixed->dwFileVersionMS)) + L"." +
                                  std::to_wstring(LOWORD(fixed->dwFileVersionMS)) + L"." +
                                  std::to_wstring(HIWORD(fixed->dwFileVersionLS)) + L" Build " +
                                  std::to_wstring(LOWORD(fixed->dwFileVersionLS));
        EXPECT_EQ(text, KALVORT_VERSION_TEXT);
        DeleteFileW(path.c_str());
    }
}

TEST(Distribution, SetupAsksForAnAdministratorAndHasItsOwnIcon) {
    // As a data file, the program's resources can be read without running any of its code.
    HMODULE setup = LoadLibraryExW((Dist() + L"Setup.exe").c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    ASSERT_NE(setup, nullptr);
    // Type 24 is RT_MANIFEST; id 1 is the manifest an executable is started with.
    HRSRC manifest = FindResourceW(setup, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    const char* bytes = static_cast<const char*>(LockResource(LoadResource(setup, manifest)));
    // Resource data has no terminator, so the length comes from SizeofResource.
    const std::string text(bytes, SizeofResource(setup, manifest));
    EXPECT_NE(text.find("level=\"requireAdministrator\""), std::string::npos);
    // Type 14 is RT_GROUP_ICON, looked up under the name MAINICON.
    EXPECT_NE(FindResourceW(setup, L"MAINICON", MAKEINTRESOURCEW(14)), nullptr) << "RT_GROUP_ICON";
    FreeLibrary(setup);
}

}  // namespace
}  // namespace kalvort::e2e
