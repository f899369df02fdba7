// Paths given on the command line and handed over by a second start become
// launchers at the top level of the data file, named by the naming rule,
// and nothing else in the file changes; paths that cannot be kept are told
// of in one box.

#include <windows.h>

#include <string>
#include <vector>

#include "e2e/DataFiles.h"
#include "e2e/Fixture.h"

namespace kalvort::e2e {
namespace {

using PathLaunchers = LauncherTest;

// The long form the launcher keeps: each component as the file system
// has it, the drive upper-cased.
std::wstring LongForm(const std::wstring& path) {
    wchar_t buffer[1024] = {};
    DWORD n = GetLongPathNameW(path.c_str(), buffer, 1024);
    std::wstring result = n > 0 && n < 1024 ? std::wstring(buffer, n) : path;
    if (result.size() > 1 && result[1] == L':') result[0] = static_cast<wchar_t>(towupper(result[0]));
    return result;
}

// A file of the user's own: a group with a launcher, and the bin.
Lines UsersTree() {
    Lines l = GroupLines(L"FOLDER", L"ツール", true,
                         LauncherLines(L"LAUNCHER", L"メモ帳", L"C:\\windows\\notepad.exe", true, L"-a"));
    Append(l, Bin({}));
    return l;
}

Lines FolderLauncher(const std::wstring& caption, const std::wstring& folder) {
    return FolderLauncherLines(caption, folder, true);
}

TEST_F(PathLaunchers, AStartAndASecondStartLeaveTheirPathsAsLaunchersAtTheTopLevel) {
    SetWatching(false);
    const std::wstring dataFile = DataFileName(*folder);
    WriteFileBytes(dataFile, AnsiBytes(RootLines(UsersTree())));

    const std::wstring program = *folder / L"道具.exe";
    const std::wstring photos = *folder / L"写真";
    const std::wstring shortcut = *folder / L"予定表.url";
    WriteFileBytes(program, "MZ");
    CreateDirectoryW(photos.c_str(), nullptr);
    WriteFileBytes(shortcut, AnsiBytes({L"[InternetShortcut]", L"URL=http://example.jp/予定"}));

    const std::wstring text = *folder / L"二つ目.txt";
    const std::wstring papers = *folder / L"資料";
    const std::wstring noAddress = *folder / L"空.url";
    const std::wstring locked = *folder / L"使用中.url";
    // As long as the receiver reads from an atom.
    std::wstring longName = L"長い名前";
    const std::wstring longPath =
        *folder /
        (longName + std::wstring(255 - folder->Path().size() - longName.size() - 4, L'x') + L".txt");
    ASSERT_EQ(longPath.size(), 255u);
    WriteFileBytes(text, "x");
    CreateDirectoryW(papers.c_str(), nullptr);
    WriteFileBytes(noAddress, AnsiBytes({L"[InternetShortcut]"}));
    WriteFileBytes(locked, AnsiBytes({L"[InternetShortcut]", L"URL=http://example.jp/"}));
    WriteFileBytes(longPath, "x");

    ASSERT_TRUE(kalvort->Start({Quoted(program), Quoted(photos), L"C:\\", Quoted(shortcut)}));
    EXPECT_TRUE(kalvort->WaitShown()) << "a start with paths keeps the window shown";
    {
        // Another program holds this one: it becomes a launcher of the file itself.
        HANDLE held = CreateFileW(locked.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        EXPECT_EQ(kalvort->StartAgain(
                      {Quoted(text), Quoted(papers), Quoted(noAddress), Quoted(locked), Quoted(longPath)}),
                  0);
        CloseHandle(held);
    }
    // A box about the paths would be posted while the hand-over is handled.
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "no box";
    ASSERT_TRUE(kalvort->Exit());

    Lines expected = UsersTree();
    Append(expected, ProgramLauncher(L"道具.exe", LongForm(program)));
    Append(expected, FolderLauncher(L"写真", LongForm(photos)));
    Append(expected, FolderLauncher(L"C:\\", L"C:\\"));
    Append(expected, LauncherLines(L"LAUNCHERURL", L"予定表", L"http://example.jp/予定", true));
    Append(expected, ProgramLauncher(L"二つ目.txt", LongForm(text)));
    Append(expected, FolderLauncher(L"資料", LongForm(papers)));
    Append(expected, ProgramLauncher(L"空.url", LongForm(noAddress)));
    Append(expected, ProgramLauncher(L"使用中.url", LongForm(locked)));
    const std::wstring longForm = LongForm(longPath);
    Append(expected, ProgramLauncher(longForm.substr(longForm.find_last_of(L'\\') + 1), longForm));
    EXPECT_EQ(ReadFileBytes(dataFile), AnsiBytes(RootLines(expected)));
}

TEST_F(PathLaunchers, PathsThatCannotBeKeptAreToldInOneBoxAndMakeNothing) {
    SetWatching(false);
    const std::wstring dataFile = DataFileName(*folder);
    WriteFileBytes(dataFile, AnsiBytes(RootLines(UsersTree())));
    const std::wstring tagFolder = *folder / L"[FOLDER]";
    const std::wstring tagAddress = *folder / L"区切り.url";
    CreateDirectoryW(tagFolder.c_str(), nullptr);
    WriteFileBytes(tagAddress, AnsiBytes({L"[InternetShortcut]", L"URL=[/LAUNCHERURL]"}));

    ASSERT_TRUE(kalvort->Start({Quoted(tagFolder), Quoted(tagAddress), Quoted(*folder / L"無い.exe")}));
    HWND box = kalvort->WaitForDialog();
    ASSERT_NE(box, nullptr);
    const std::wstring said = Launcher::DialogText(box);
    EXPECT_NE(said.find(tagFolder), std::wstring::npos) << testing::PrintToString(said);
    EXPECT_NE(said.find(tagAddress), std::wstring::npos);
    EXPECT_EQ(said.find(L"無い.exe"), std::wstring::npos) << "a path that names nothing is no news";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return kalvort->Dialogs().empty(); }));
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "one box for them all";
    ASSERT_TRUE(kalvort->Exit());
    EXPECT_EQ(ReadFileBytes(dataFile), AnsiBytes(RootLines(UsersTree())));
}

}  // namespace
}  // namespace kalvort::e2e
