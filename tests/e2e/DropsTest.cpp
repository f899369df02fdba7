// Drops onto the real Kalvort.exe from another program: drag_source runs a
// real DoDragDrop, and the mouse, moved and let go by SendInput, carries its
// data onto the main window's list. What the drops made is read in the list
// and in the data file that the logoff query writes; a picture of the window
// after the drops is kept in the build folder.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>
#include <vector>

#include "e2e/DataFiles.h"
#include "e2e/Desktop.h"
#include "e2e/Fixture.h"
#include "e2e/MainWindowFixture.h"
#include "e2e/RemoteViews.h"
#include "e2e/Screenshot.h"
#include "e2e/Utf8.h"

namespace kalvort::e2e {
namespace {

constexpr DWORD kNoDrop = 0x100;

// The whole file: ツール at the top level, and 受け皿 (holding Children) the
// group the list shows.
std::string File(const Lines& children) {
    return AnsiBytes(
        Current(RootLines(Join({Group(L"ツール", {}), Group(L"受け皿", children, true), Bin({})})), false));
}

class Drops : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        WriteFileBytes(DataFileName(*folder), File(kNotepad));
        ASSERT_NO_FATAL_FAILURE(ShowOnTop());
        ASSERT_TRUE(WaitFor([&] { return Rows() == std::vector<std::string>{"メモ帳"}; }))
            << "受け皿 is shown";
    }

    // Runs drag_source with Arguments, presses the left button on its window,
    // moves the mouse in steps onto the list and lets the button go there.
    // Answers the program's exit code: the effect it was answered.
    DWORD DragOntoTheList(const std::wstring& arguments) {
        const std::wstring program = BinFolder() + L"drag_source.exe";
        std::wstring line = Quoted(program) + L" " + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi))
            return 0xDEAD;
        CloseHandle(pi.hThread);
        DWORD code = 0xDEAD;
        if (HWND source = WaitForShownWindow(L"KalvortDragSource")) {
            POINT at = Centre(source);
            Mouse(MOUSEEVENTF_MOVE, at);
            WaitPumping([] { return false; }, 200);
            Mouse(MOUSEEVENTF_LEFTDOWN);
            WaitPumping([] { return false; }, 300);
            const POINT to = Centre(list_);
            for (int step = 1; step <= 10; ++step) {
                Mouse(MOUSEEVENTF_MOVE, {at.x + (to.x - at.x) * step / 10, at.y + (to.y - at.y) * step / 10});
                WaitPumping([] { return false; }, 60);
            }
            // Resting over the list, as a user does before letting go.
            Mouse(MOUSEEVENTF_MOVE, {to.x + 3, to.y + 2});
            WaitPumping([] { return false; }, 300);
            Mouse(MOUSEEVENTF_LEFTUP);
        }
        if (WaitForSingleObject(pi.hProcess, 10000) == WAIT_OBJECT_0)
            GetExitCodeProcess(pi.hProcess, &code);
        else
            TerminateProcess(pi.hProcess, 0xDEAD);
        CloseHandle(pi.hProcess);
        return code;
    }
};

TEST_F(Drops, FilesFromAnotherProgramBecomeLaunchersOfTheShownGroupInDropOrder) {
    const std::wstring memo = folder->Path() + L"議事録.txt";
    const std::wstring tool = folder->Path() + L"tool.exe";
    const std::wstring shortcut = folder->Path() + L"例のページ.url";
    WriteFileBytes(memo, "memo");
    WriteFileBytes(tool, "MZ");
    WriteFileBytes(shortcut, "[InternetShortcut]\r\nURL=http://example.jp/\r\n");

    EXPECT_EQ(DragOntoTheList(Quoted(L"files") + L" " + Quoted(memo) + L" " + Quoted(shortcut) + L" " +
                              Quoted(tool)),
              DWORD{DROPEFFECT_LINK})
        << "the source is told of a link";
    ExpectRows({"メモ帳", "議事録.txt", "例のページ", "tool.exe"});
    EXPECT_TRUE(kalvort->Dialogs().empty());

    // A link from a browser, named in its descriptor.
    EXPECT_EQ(DragOntoTheList(L"link http://example.jp/news " + Quoted(L"ショートカット 今日のニュース")),
              DWORD{DROPEFFECT_LINK});
    ExpectRows({"メモ帳", "議事録.txt", "例のページ", "tool.exe", "今日のニュース"});
    EXPECT_TRUE(kalvort->Dialogs().empty());

    WaitPumping([] { return false; }, 300);
    RECT rect;
    GetWindowRect(main_, &rect);
    Screenshot shot(rect);
    EXPECT_TRUE(shot.Copied());
    EXPECT_TRUE(shot.SavePng(BinFolder() + L"drops-e2e-main-window.png"));

    EXPECT_EQ(
        SavedAtLogoff(),
        File(Join({kNotepad, LauncherLines(L"LAUNCHER", L"議事録.txt", memo, true),
                   LauncherLines(L"LAUNCHERURL", L"例のページ", L"http://example.jp/", true),
                   LauncherLines(L"LAUNCHER", L"tool.exe", tool, true),
                   LauncherLines(L"LAUNCHERURL", L"今日のニュース", L"http://example.jp/news", true)})));
}

TEST_F(Drops, HostileDataAddsOnlyWhatIsSoundAndTheProgramGoesOn) {
    // A file list whose names lie outside its block holds no names: refused.
    EXPECT_EQ(DragOntoTheList(L"hostile-list") & ~kNoDrop, DWORD{DROPEFFECT_NONE});
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_EQ(Rows(), std::vector<std::string>{"メモ帳"});

    // Ten megabytes of text give their first line; the unterminated
    // descriptor gives the name that fits in its block.
    EXPECT_EQ(DragOntoTheList(L"hostile"), DWORD{DROPEFFECT_LINK});
    ExpectRows({"メモ帳", "悪意のページ"});
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_TRUE(kalvort->Running());
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "no box";
    EXPECT_EQ(SavedAtLogoff(), File(Join({kNotepad, LauncherLines(L"LAUNCHERURL", L"悪意のページ",
                                                                  L"http://hostile.example/", true)})));
}

}  // namespace
}  // namespace kalvort::e2e
