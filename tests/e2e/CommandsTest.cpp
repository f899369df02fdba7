// The main window's commands seen from outside: the real Kalvort.exe reads
// a tree written here, its rows are chosen with the keyboard, the commands
// run by the main menu's mnemonics and short-cuts, and the data file that
// the logoff query writes is compared byte for byte. Pictures of the window
// with its tool bar, menus and status bar are kept in the build folder.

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

// The whole file; the root current unless a group is.
std::string File(const Lines& children, bool rootCurrent = true) {
    return AnsiBytes(Current(RootLines(children), rootCurrent));
}

class Commands : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // The rows: ツール, ゴミ入れ, メモ帳, コマンド, 電卓 (groups first, as listed).
        WriteFileBytes(DataFileName(*folder),
                       File(Join({Group(L"ツール", {}), Bin(kOld), kNotepad, kCommand, kCalc})));
    }

    int RowCount() { return static_cast<int>(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0)); }

    // Edit menu row by its mnemonic. The chosen row's command is posted once
    // the menu has closed: the second answer comes after it was handled.
    void Edit(wchar_t key) {
        ASSERT_TRUE(kalvort->ChooseMainMenu(L'e', key));
        ASSERT_TRUE(MenuClosed(*kalvort));
        ASSERT_TRUE(kalvort->WaitAnswering());
        ASSERT_TRUE(kalvort->WaitAnswering());
    }
};

TEST_F(Commands, UpAndDownMoveTheSelectedRowAndTheDataFileFollows) {
    Show();
    Select(3);
    // Shift+Up, the short-cut.
    Keys({{VK_SHIFT, true}, {VK_UP, true}, {VK_UP, false}, {VK_SHIFT, false}});
    ASSERT_TRUE(WaitPumping([&] { return SelectedRows(list_) == std::vector<int>{2}; }));
    ExpectRows({"ツール", "ゴミ入れ", "コマンド", "メモ帳", "電卓"});
    // "一つ下に(&V)" twice: back, then below 電卓.
    Edit(L'v');
    Edit(L'v');
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "電卓", "コマンド"});
    EXPECT_EQ(SelectedRows(list_), std::vector<int>{4});
    // At the end nothing moves.
    Edit(L'v');
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "電卓", "コマンド"});
    EXPECT_EQ(SavedAtLogoff(), File(Join({Group(L"ツール", {}), Bin(kOld), kNotepad, kCalc, kCommand})));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Commands, CopyCutAndPasteMakeCopiesAndMoveWhatWasCut) {
    Show();
    // A copy of メモ帳 pasted at the end of the root.
    Select(2);
    Edit(L'c');
    Edit(L'p');
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "コマンド", "電卓", "メモ帳"});
    EXPECT_EQ(SelectedRows(list_), (std::vector<int>{2, 5})) << "the pasted row besides the selected one";
    // 電卓 cut, then pasted into ツール, opened by "開く(&O)".
    Select(4);
    Edit(L't');
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "コマンド", "メモ帳"});
    Select(0);
    Edit(L'o');
    EXPECT_EQ(RowCount(), 0) << "ツール is shown";
    Edit(L'p');
    ExpectRows({"電卓"});
    // A second paste has nothing to paste.
    Edit(L'p');
    ExpectRows({"電卓"});
    EXPECT_EQ(SavedAtLogoff(),
              File(Join({Group(L"ツール", kCalc, true), Bin(kOld), kNotepad, kCommand, kNotepad}), false));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Commands, ACutStillWaitingAtTheLogoffIsKeptInTheRecycleBin) {
    Show();
    Select(3);
    Edit(L't');
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "電卓"});
    EXPECT_EQ(SavedAtLogoff(),
              File(Join({Group(L"ツール", {}), Bin(Join({kOld, kCommand})), kNotepad, kCalc})));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Commands, DeleteAndTheRecycleBinRemoveRowsAndRefuseTheBinItself) {
    Show();
    // コマンド into the bin; the row after it is selected.
    Select(3);
    Edit(L'r');
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "電卓"});
    EXPECT_EQ(SelectedRows(list_), std::vector<int>{3});
    // メモ帳 deleted for good.
    Select(2);
    Edit(L'd');
    ExpectRows({"ツール", "ゴミ入れ", "電卓"});
    // The bin itself is refused both ways, before anything changes.
    Select(1);
    Edit(L'r');
    EXPECT_EQ(Refusal(), L"ゴミ入れはゴミ入れに移動できません");
    Edit(L'd');
    EXPECT_EQ(Refusal(), L"ゴミ入れは削除できません");
    ExpectRows({"ツール", "ゴミ入れ", "電卓"});
    // In the bin, moving to the bin deletes for good.
    Select(1);
    Edit(L'o');
    ExpectRows({"古い", "コマンド"});
    Select(0);
    Edit(L'r');
    ExpectRows({"コマンド"});
    EXPECT_EQ(SavedAtLogoff(), File(Join({Group(L"ツール", {}), Bin(kCommand, true), kCalc}), false));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Commands, TheCheckRemovesExactlyTheLaunchersWithoutTargetAndSaysHowMany) {
    const Lines deadInGroup = ProgramLauncher(L"無い一", L"C:\\無い\\一.exe");
    const Lines deadInBin = LauncherLines(L"LAUNCHER", L"無い二", L"C:\\無い\\二.exe", false);
    const Lines deadFolder = FolderLauncherLines(L"無いフォルダ", L"C:\\無いフォルダ", true);
    const Lines deadHere = ProgramLauncher(L"無い三", L"C:\\windows\\無い.exe");
    const Lines folderLauncher = FolderLauncherLines(L"Windows フォルダ", L"C:\\windows", true);
    // A program launcher of a folder starts it all the same: it stays.
    const Lines programOfFolder = ProgramLauncher(L"Windows", L"C:\\windows");
    const Lines url = LauncherLines(L"LAUNCHERURL", L"予定表", L"http://example.jp/無い", true);
    WriteFileBytes(DataFileName(*folder),
                   File(Join({Group(L"ツール", Join({deadInGroup, kNotepad})), Bin(deadInBin), folderLauncher,
                              deadFolder, programOfFolder, url, deadHere})));
    Show();
    ASSERT_TRUE(kalvort->ChooseMainMenu(L't', L'x'));
    HWND question = kalvort->WaitForDialog();
    ASSERT_TRUE(question) << "no question";
    const std::wstring asked = Launcher::DialogText(question);
    EXPECT_NE(asked.find(L"この処理を終了するのに数分かかる場合があります。"), std::wstring::npos)
        << Utf8(asked);
    EXPECT_NE(asked.find(L"もし、処理をしたくないならキャンセルボタンを押してください"), std::wstring::npos);
    PostMessageW(question, WM_COMMAND, IDOK, 0);
    HWND result = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        auto boxes = kalvort->Dialogs();
        result = boxes.empty() || boxes.front() == question ? nullptr : boxes.front();
        return result != nullptr;
    }));
    EXPECT_EQ(Launcher::DialogText(result), L"4 個のランチャを削除しました");
    PostMessageW(result, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return kalvort->Dialogs().empty(); }));
    ExpectRows({"ツール", "ゴミ入れ", "Windows フォルダ", "Windows", "予定表"});
    EXPECT_EQ(SavedAtLogoff(),
              File(Join({Group(L"ツール", kNotepad), Bin({}), folderLauncher, programOfFolder, url})));

    // Again: nothing is left to remove.
    ASSERT_TRUE(kalvort->ChooseMainMenu(L't', L'x'));
    question = kalvort->WaitForDialog();
    ASSERT_TRUE(question);
    PostMessageW(question, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] {
        auto boxes = kalvort->Dialogs();
        result = boxes.empty() || boxes.front() == question ? nullptr : boxes.front();
        return result != nullptr;
    }));
    EXPECT_EQ(Launcher::DialogText(result), L"リンク先のないランチャはありませんでした");
    PostMessageW(result, WM_COMMAND, IDOK, 0);
}

// The child of Window with control id Id, at any depth.
HWND ControlOf(HWND window, int id) {
    struct Search {
        int id;
        HWND found = nullptr;
    } search{id};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (GetDlgCtrlID(child) != s->id) return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

TEST_F(Commands, ThePropertiesOfALauncherOpenItsDialogWhoseOKChangesTheDataFile) {
    Show();
    Select(3);
    // "ランチャのプロパティ(&S)"
    ASSERT_TRUE(kalvort->ChooseMainMenu(L'e', L's'));
    HWND dialog = WaitForShownWindow(L"TLauncherPropertyForm");
    ASSERT_TRUE(dialog) << "no launcher dialog";
    // The name box (NameEdit) and the OK button (Button1) of the dialog.
    HWND name = ControlOf(dialog, 104);
    HWND ok = ControlOf(dialog, 118);
    ASSERT_TRUE(name && ok);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"コマンド プロンプト"));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(118, BN_CLICKED), reinterpret_cast<LPARAM>(ok));
    ASSERT_TRUE(WaitFor([] { return WindowsOfClass(L"TLauncherPropertyForm").empty(); }));
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "コマンド プロンプト", "電卓"});
    EXPECT_EQ(
        SavedAtLogoff(),
        File(Join({Group(L"ツール", {}), Bin(kOld), kNotepad,
                   ProgramLauncher(L"コマンド プロンプト", L"C:\\windows\\system32\\cmd.exe"), kCalc})));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Commands, ANewGroupIsNamedInItsRowAtTheEndOfTheCurrentGroup) {
    Show();
    // "グループの新規作成(&G)": its row opens for editing.
    ASSERT_TRUE(kalvort->ChooseMainMenu(L'e', L'g'));
    HWND edit = nullptr;
    ASSERT_TRUE(WaitFor([&] { return (edit = FindWindowExW(list_, nullptr, L"Edit", nullptr)) != nullptr; }));
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"写真"));
    Press(VK_RETURN);
    ExpectRows({"ツール", "ゴミ入れ", "メモ帳", "コマンド", "電卓", "写真"});
    EXPECT_EQ(SavedAtLogoff(),
              File(Join({Group(L"ツール", {}), Bin(kOld), kNotepad, kCommand, kCalc, Group(L"写真", {})})));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

// A menu of the program open while a picture of it is taken.
// Asks again when the request went astray (the window was not yet the
// active one when it came), as a user would.
HWND OpenMenuForPicture(Launcher& kalvort, HWND window, wchar_t key) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, key);
        if (HWND menu = WaitForMenu(kalvort, 2000)) {
            WaitPumping([] { return false; }, 300);
            return menu;
        }
        SetForegroundWindow(window);
    }
    return nullptr;
}

void SaveWindow(HWND window, const wchar_t* name) {
    RECT rect;
    GetWindowRect(window, &rect);
    Screenshot shot(rect);
    EXPECT_TRUE(shot.Copied());
    EXPECT_TRUE(shot.SavePng(BinFolder() + name));
}

TEST_F(Commands, PicturesOfTheWindowWithItsToolBarMenusAndStatusBar) {
    Show();
    // A cut waits: the status bar says so.
    Select(4);
    Edit(L't');
    Select(2);
    UpdateWindow(main_);
    WaitPumping([] { return false; }, 300);
    SaveWindow(main_, L"commands-e2e-main-window.png");

    // The status bar's text in red.
    HWND status = FindWindowExW(main_, nullptr, STATUSCLASSNAMEW, nullptr);
    ASSERT_NE(status, nullptr);
    RECT bar;
    GetWindowRect(status, &bar);
    Screenshot statusShot(bar);
    int red = 0;
    for (int y = bar.top; y < bar.bottom; ++y)
        for (int x = bar.left; x < bar.left + 200; ++x) {
            const COLORREF c = statusShot.At(x, y);
            red += GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
        }
    EXPECT_GT(red, 20);

    for (auto [key, name] :
         {std::pair{L'e', L"commands-e2e-edit-menu.png"}, std::pair{L't', L"commands-e2e-tool-menu.png"}}) {
        HWND menu = OpenMenuForPicture(*kalvort, main_, key);
        ASSERT_NE(menu, nullptr);
        RECT rect, window;
        GetWindowRect(menu, &rect);
        GetWindowRect(main_, &window);
        UnionRect(&rect, &rect, &window);
        Screenshot(rect).SavePng(BinFolder() + name);
        Press(VK_ESCAPE);
        Press(VK_ESCAPE);
        ASSERT_TRUE(MenuClosed(*kalvort));
    }

    // The list's pop-up, its default row in bold.
    RECT row{LVIR_BOUNDS, 0, 0, 0};
    remote_->Put(row);
    SendMessageW(list_, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(remote_->Base()));
    row = remote_->Get<RECT>();
    POINT at{row.left + 30, row.top + 5};
    ClientToScreen(list_, &at);
    HWND popup = nullptr;
    for (int attempt = 0; attempt < 3 && !popup; ++attempt) {
        PostMessageW(list_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list_), MAKELPARAM(at.x, at.y));
        popup = WaitForMenu(*kalvort, 2000);
    }
    ASSERT_NE(popup, nullptr) << "no pop-up menu";
    WaitPumping([] { return false; }, 300);
    SaveWindow(popup, L"commands-e2e-list-popup.png");
    Press(VK_ESCAPE);
    ASSERT_TRUE(MenuClosed(*kalvort));

    // The tray icon, image 9 of the button images, in the system's tray window.
    HWND tray = FindWindowW(nullptr, L"Wine System Tray");
    if (!tray) tray = FindWindowW(L"Shell_TrayWnd", nullptr);
    if (tray && IsWindowVisible(tray)) SaveWindow(tray, L"commands-e2e-tray-icon.png");

    // The system menu, as the tray's right button opens it.
    HWND notify = FindWindowExW(main_, nullptr, L"TNotifyWindow", nullptr);
    ASSERT_NE(notify, nullptr);
    PostMessageW(notify, WM_USER + 0x66, 1, WM_RBUTTONDOWN);
    HWND system = WaitForMenu(*kalvort);
    ASSERT_NE(system, nullptr);
    WaitPumping([] { return false; }, 300);
    SaveWindow(system, L"commands-e2e-system-menu.png");
    Press(VK_ESCAPE);
    ASSERT_TRUE(MenuClosed(*kalvort));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

}  // namespace
}  // namespace kalvort::e2e
