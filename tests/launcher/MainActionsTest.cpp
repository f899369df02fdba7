// The main window's actions as the window makes them: the main menu, the
// views' pop-up menus, the system menu and the tool bar with their rows and
// buttons in order, the actions' states showing at once and their runs only
// while enabled, the short-cuts, the status bar of a pending cut, and the
// shell calls of the help and Explorer.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ExecObj.h"
#include "core/Shell.h"
#include "e2e/DataFiles.h"
#include "e2e/Driver.h"
#include "e2e/Screenshot.h"
#include "launcher/EnvSet.h"
#include "launcher/Main.h"
#include "launcher/MainWindowFixture.h"
#include "launcher/MenuDriver.h"
#include "support/ItemTree.h"
#include "ui/Application.h"
#include "ui/PumpUntil.h"
#include "ui/Shell.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

using test::AddChild;

// The rows of a menu item as text: "-" for a separator, the shown caption
// with its short-cut after a tab, "*" after the default row.
std::vector<std::string> Rows(const TMenuItem& menu) {
    // A row shows the action's caption unless the item has its own, so the checks read what the
    // menu shows and not only the item's stored caption.
    std::vector<std::string> rows;
    for (int i = 0; i < menu.Count(); ++i) {
        const TMenuItem& item = menu.Item(i);
        if (item.IsSeparator()) {
            rows.push_back("-");
            continue;
        }
        std::string text = item.Action && !item.OwnCaption ? item.Action->Caption.Value() : item.Caption;
        // The short-cut text follows a tab, as the system's menu text holds it, e.g.
        // "名前変更(&N)\tF2".
        if (item.ShortCut) text.append("\t").append(ShortCutToText(item.ShortCut));
        if (item.Default) text += "*";
        rows.push_back(text);
    }
    return rows;
}

std::string MenuText(HMENU menu, UINT position) {
    // Reads the text the system holds for the row at a position, tab and short-cut included;
    // longer texts are cut at 127 characters.
    wchar_t text[128] = {};
    GetMenuStringW(menu, position, text, 128, MF_BYPOSITION);
    return Narrow(text);
}

// One shell call as "verb|file|parameters|directory|show".
std::string Call(const std::string& verb, const std::string& file, const std::string& parameters,
                 const std::string& directory, int show) {
    std::string call;
    // Each part is followed by a bar and the show code comes last: Call("", "a.exe", "", "",
    // SW_SHOW) gives "|a.exe|||5".
    for (const std::string& part : {verb, file, parameters, directory}) call.append(part).append("|");
    return call.append(std::to_string(show));
}

class RecordingShell : public IShell {
public:
    int Execute(void*, const std::string& verb, const std::string& file, const std::string& parameters,
                const std::string& directory, int show) override {
        calls.push_back(Call(verb, file, parameters, directory, show));
        return 42;
    }
    void ShowMessage(const std::string&) override {}
    void ShowException(const std::string&) override {}
    // The Explorer path the help test expects, C:\windows\explorer.exe, lies in this folder.
    std::string WindowsFolder() override { return "C:\\windows"; }
    std::vector<std::string> calls;
};

class MainActionsTest : public test::MainWindowTest {
protected:
    // Builds the main window through Make, then gives the root a group, two launchers, one with a
    // comma in its path, and a URL launcher; RefreshListView shows them in the list before the
    // test runs.
    MainActionsTest() {
        Make();
        TRoot* root = main->Root();
        group = AddChild<TFolder>(root, "ツール");
        notepad = AddChild<TLauncherExec>(root, "メモ帳", "C:\\windows\\notepad.exe");
        comma = AddChild<TLauncherExec>(root, "カンマ", "C:\\a,b\\c.exe");
        AddChild<TLauncherURL>(root, "予定表", "http://example.jp/");
        root->RefreshListView();
    }
    void TearDown() override {
        // One test installs a shell that lives only for that test, so the default shell is put
        // back before the window is torn down.
        TRoot::SetShell(&Shell());
        MainWindowTest::TearDown();
    }

    // A key as the message loop gets it, with Shift held or not.
    bool ShortCut(UINT key, bool shift) {
        // Sets or clears Shift in this thread's key state so IsShortCut sees the modifier; the
        // state is cleared after the call so no later key looks shifted.
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_SHIFT] = shift ? 0x80 : 0;
        SetKeyboardState(state);
        MSG msg{};
        msg.hwnd = main->ListView1.Handle();
        msg.message = WM_KEYDOWN;
        msg.wParam = key;
        // A repeat count of 1 in the low word of lParam, as for a single press.
        msg.lParam = 1;
        const bool taken = main->IsShortCut(msg);
        state[VK_SHIFT] = 0;
        SetKeyboardState(state);
        return taken;
    }

    TFolder* group;
    TLauncherExec* notepad;
    TLauncherExec* comma;
};

TEST_F(MainActionsTest, TheMenusHoldTheirRowsInOrderWithTheirMnemonicsAndShortCuts) {
    const TMenuItem& bar = main->MainMenu2.Items;
    ASSERT_EQ(Rows(bar), (std::vector<std::string>{"ファイル(&F)", "編集(&E)", "ツール(&T)", "ヘルプ(&H)"}));
    EXPECT_EQ(Rows(bar.Item(0)), (std::vector<std::string>{"常駐(&T)", "終了(&X)"}));
    EXPECT_EQ(
        Rows(bar.Item(1)),
        (std::vector<std::string>{"開く(&O)", "グループの新規作成(&G)", "ランチャの新規作成(&L)",
                                  "フォルダランチャの新規作成(&F)", "URLランチャの新規作成(&U)", "-",
                                  "コピー(&C)", "切り取り(&T)", "貼り付け(&P)", "-", "一つ上に(&U)\tShift+Up",
                                  "一つ下に(&V)\tShift+Down", "-", "ランチャのプロパティ(&S)",
                                  "名前変更(&N)\tF2", "ゴミ入れに移動(&R)", "完全削除(&D)"}));
    EXPECT_EQ(Rows(bar.Item(2)), (std::vector<std::string>{
                                     "リンク先のないものを削除(&X)", "オリジナルをエクスプローラで開く(&O)",
                                     "-", "追っかけマウス(&O)", "打ち出の小槌(&U)", "-", "設定(&E)"}));
    EXPECT_EQ(Rows(bar.Item(3)), (std::vector<std::string>{"ヘルプ目次(&H)", "Moxen Software Siteへ行く(&W)",
                                                           "バージョン情報(&A)"}));
    EXPECT_EQ(Rows(main->ListViewPopup.Items),
              (std::vector<std::string>{
                  "開く(&O)*", "一つ上のグループへ(&B)", "グループの新規作成(&G)", "ランチャの新規作成(&L)",
                  "フォルダランチャの新規作成(&F)", "URLランチャの新規作成(&U)", "-", "コピー(&C)",
                  "切り取り(&T)", "貼り付け(&P)", "-", "ゴミ入れに移動(&R)", "完全削除(&D)", "-",
                  "名前変更(&N)", "オリジナルをエクスプローラで開く(&O)", "ランチャのプロパティ(&S)"}));
    EXPECT_EQ(Rows(main->TreeViewPopup.Items),
              (std::vector<std::string>{"開く(&O)", "-", "グループの新規作成(&G)", "ゴミ入れに移動(&R)",
                                        "完全削除(&D)", "-", "名前変更(&N)", "ランチャのプロパティ(&S)"}));
    EXPECT_EQ(Rows(main->SystemPopup.Items),
              (std::vector<std::string>{
                  "カルボトのメイン画面(&P)", "設定(&E)", "-", "打ち出の小槌(&U)", "追っかけマウス(&O)", "-",
                  "Windowsの終了(&Q)", "スクリーンセーバーの起動(&S)", "-", "ヘルプ目次(&H)",
                  "Moxen Software Siteへ行く(&W)", "バージョン情報(&A)", "-", "終了(&X)"}));
    EXPECT_EQ(main->ListView1.PopupMenu, &main->ListViewPopup);
    EXPECT_EQ(main->TreeView1.PopupMenu, &main->TreeViewPopup);

    // The menu bar as the system shows it: the short-cut after a tab, the
    // actions' images on their rows.
    HMENU edit = GetSubMenu(GetMenu(main->Handle()), 1);
    ASSERT_NE(edit, nullptr);
    // Position 10 is 一つ上に and 14 is 名前変更, the separators at 5, 9 and 12 counted.
    EXPECT_EQ(MenuText(edit, 10), "一つ上に(&U)\tShift+Up");
    EXPECT_EQ(MenuText(edit, 14), "名前変更(&N)\tF2");
    // Positions 1, 6, 10 and 15 are グループの新規作成, コピー, 一つ上に and ゴミ入れに移動, rows with images;
    // HBMMENU_CALLBACK makes the system ask the owner window to draw each image.
    for (UINT position : {1u, 6u, 10u, 15u}) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_BITMAP;
        GetMenuItemInfoW(edit, position, TRUE, &info);
        EXPECT_EQ(info.hbmpItem, HBMMENU_CALLBACK) << position;
    }
    MENUITEMINFOW open{};
    open.cbSize = sizeof open;
    open.fMask = MIIM_BITMAP;
    // 開く at position 0 has no image, so no bitmap is set at all.
    GetMenuItemInfoW(edit, 0, TRUE, &open);
    EXPECT_EQ(open.hbmpItem, nullptr) << "開く has no image";
}

// The rows that the open menu of Popup holds as its default (drawn bold).
std::vector<int> DefaultRows(TPopupMenu& popup) {
    // Opens Popup through the driver, reads MFS_DEFAULT from each row of the open menu's handle,
    // then closes it with EndMenu; an unopened menu shows as timedOut and fails the calling test.
    std::vector<int> rows;
    MenuDriver driver;
    driver.steps.push_back({[](const MenuDriver& d) { return !d.Menus().empty(); },
                            [&rows](const MenuDriver& d) {
                                HMENU menu = MenuDriver::MenuOf(d.Menus().front());
                                for (int i = 0; i < GetMenuItemCount(menu); ++i) {
                                    MENUITEMINFOW info{};
                                    info.cbSize = sizeof info;
                                    info.fMask = MIIM_STATE;
                                    GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
                                    if (info.fState & MFS_DEFAULT) rows.push_back(i);
                                }
                                EndMenu();
                            }});
    driver.Run(popup, 100, 100);
    EXPECT_FALSE(driver.timedOut);
    return rows;
}

TEST_F(MainActionsTest, TheListsPopUpMenuShowsOpenAsItsDefaultRowAndTheTreesHasNone) {
    Show();
    // With a list row selected, the list's pop-up marks 開く at position 0 as its default and the
    // tree's pop-up marks none.
    SelectRows({notepad});
    EXPECT_EQ(DefaultRows(main->ListViewPopup), std::vector<int>{0}) << "開く(&O)";
    EXPECT_EQ(DefaultRows(main->TreeViewPopup), std::vector<int>{});
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainActionsTest, TheActionsStartAsTheirTableSaysAndEnableWithTheSelection) {
    // The start selected the root's node: of the selection's actions only Open.
    EXPECT_TRUE(main->OpenObject.Enabled);
    // With the root's node selected at the start, each of these actions is off.
    for (TAction* action : {&main->MoveRecycled, &main->DeleteObj, &main->RenameAction, &main->CopyObject,
                            &main->CutObject, &main->PasteObject, &main->ObjPropertyAction,
                            &main->UpObjectAction, &main->DownObjectAction, &main->OpenExplorerAction}) {
        SCOPED_TRACE(action->Name);
        EXPECT_FALSE(action->Enabled);
    }
    // These are on from the start; Cut and GetEmptyIcon start without hints.
    for (TAction* action :
         {&main->AddGroup, &main->AddLauncher, &main->AddLauncherURL, &main->AddLauncherFolder,
          &main->CheckNoLinkAction, &main->HelpAction, &main->UpperFolderOpen})
        EXPECT_TRUE(action->Enabled) << action->Name;
    EXPECT_TRUE(main->CutObject.Hint.empty());
    EXPECT_TRUE(main->GetEmptyIcon.Hint.empty());

    Show();
    SelectRows({notepad});
    // One selected launcher turns Explorer and Up on; with two rows Explorer goes off while Cut
    // stays on.
    EXPECT_TRUE(main->OpenExplorerAction.Enabled);
    EXPECT_TRUE(main->UpObjectAction.Enabled);
    SelectRows({notepad, comma});
    EXPECT_FALSE(main->OpenExplorerAction.Enabled);
    EXPECT_TRUE(main->CutObject.Enabled);
    // The tree's root: only Open.
    main->TreeView1.SetFocus();
    // Selecting the tree's root node with the tree focused leaves Open on while Delete and
    // Properties go off.
    main->Root()->TreeNode()->SetSelected(true);
    EXPECT_TRUE(main->OpenObject.Enabled);
    EXPECT_FALSE(main->DeleteObj.Enabled);
    EXPECT_FALSE(main->ObjPropertyAction.Enabled);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainActionsTest, TheToolBarHasItsButtonsInOrderAndShowsTheActionsAtOnce) {
    const HWND bar = main->ToolBar1.Handle();
    // Flat buttons with tool tips, each 28 by 26 pixels.
    EXPECT_TRUE(GetWindowLongW(bar, GWL_STYLE) & TBSTYLE_FLAT);
    EXPECT_TRUE(GetWindowLongW(bar, GWL_STYLE) & TBSTYLE_TOOLTIPS);
    const LRESULT size = SendMessageW(bar, TB_GETBUTTONSIZE, 0, 0);
    EXPECT_EQ(LOWORD(size), 28);
    EXPECT_EQ(HIWORD(size), 26);
    // Separators as -1, buttons as their images.
    std::vector<int> layout;
    std::vector<int> ids;
    for (int i = 0; i < main->ToolBar1.ButtonCount(); ++i) {
        TBBUTTON button{};
        SendMessageW(bar, TB_GETBUTTON, i, reinterpret_cast<LPARAM>(&button));
        // Separators are recorded as -1 and buttons by image index, so the expected layout checks
        // order and images together.
        layout.push_back(button.fsStyle & BTNS_SEP ? -1 : button.iBitmap);
        ids.push_back(button.idCommand);
    }
    EXPECT_EQ(layout, (std::vector<int>{-1, 0, 1, 8, 13, -1, 5, 6, 7, 10, 11, 12, 2, -1, 16, 17}));
    // Copy, Cut and the two toggles are found by their places in that layout: 6, 7, 14 and 15.
    const int copy = ids[6], cut = ids[7], mouse = ids[14], mallet = ids[15];

    EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONENABLED, copy, 0));
    main->CopyObject.Enabled = true;
    // Setting Enabled must reach the tool bar button right away, with no idle update in between.
    EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONENABLED, copy, 0)) << "at once";
    // The toggles show their check marks; switching one on switches the other off.
    main->SetMouseFormEnabled(true);
    // Switching the mouse on checks its button and leaves the mallet off; clicking the mallet
    // through WM_COMMAND turns it on and the mouse off.
    EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONCHECKED, mouse, 0));
    EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONCHECKED, mallet, 0));
    SendMessageW(main->Handle(), WM_COMMAND, MAKEWPARAM(mallet, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
    EXPECT_TRUE(main->UchidenoKoduti());
    EXPECT_FALSE(SendMessageW(bar, TB_ISBUTTONCHECKED, mouse, 0));
    EXPECT_TRUE(SendMessageW(bar, TB_ISBUTTONCHECKED, mallet, 0));

    // The tips are the hints; Cut has none.
    const HWND tips = reinterpret_cast<HWND>(SendMessageW(bar, TB_GETTOOLTIPS, 0, 0));
    ASSERT_NE(tips, nullptr);
    // Asks the main window for a tip as the tool tip control does, through WM_NOTIFY with
    // TTN_GETDISPINFOW, and reads back the text it set, or "" when none.
    auto tip = [&](int id) {
        NMTTDISPINFOW info{};
        info.hdr.hwndFrom = tips;
        info.hdr.idFrom = static_cast<UINT_PTR>(id);
        info.hdr.code = TTN_GETDISPINFOW;
        SendMessageW(main->Handle(), WM_NOTIFY, id, reinterpret_cast<LPARAM>(&info));
        return Narrow(info.lpszText ? info.lpszText : L"");
    };
    EXPECT_EQ(tip(copy), "コピー");
    EXPECT_EQ(tip(ids[1]), "グループの新規作成");
    EXPECT_EQ(tip(cut), "");

    // A disabled button's click runs nothing.
    main->CopyObject.Enabled = false;
    // SelectRows changes the action states, so Copy is switched off again after it; its click must
    // then leave ClipFilled false.
    SelectRows({notepad});
    main->CopyObject.Enabled = false;
    SendMessageW(main->Handle(), WM_COMMAND, MAKEWPARAM(copy, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
    EXPECT_FALSE(main->Commands().ClipFilled());
    // Once enabled, the same click copies.
    main->CopyObject.Enabled = true;
    SendMessageW(main->Handle(), WM_COMMAND, MAKEWPARAM(copy, BN_CLICKED), reinterpret_cast<LPARAM>(bar));
    EXPECT_TRUE(main->Commands().ClipFilled());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainActionsTest, ShortCutsRunTheirActionOnlyWhileEnabledAndNeverWhileACaptionIsEdited) {
    Show();
    // The list starts with the trash row, then the root's items in the order added.
    const std::vector<std::string> start = ListRows();
    ASSERT_EQ(start, (std::vector<std::string>{"ゴミ入れ", "ツール", "メモ帳", "カンマ", "予定表"}));
    SelectRows({comma});
    // Shift+Up moves the selected launcher up one place and Shift+Down moves it back; Down without
    // Shift is not taken and goes on to the list.
    EXPECT_TRUE(ShortCut(VK_UP, true));
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"ゴミ入れ", "ツール", "カンマ", "メモ帳", "予定表"}));
    EXPECT_TRUE(ShortCut(VK_DOWN, true));
    EXPECT_EQ(ListRows(), start);
    EXPECT_FALSE(ShortCut(VK_DOWN, false)) << "Down alone is the list's";
    // Two rows: Down is off, the key goes on to the list.
    SelectRows({comma, notepad});
    // With two rows selected the move is off, so Shift+Down is not taken and the order holds.
    EXPECT_FALSE(ShortCut(VK_DOWN, true));
    EXPECT_EQ(ListRows(), start);
    // F2 edits the caption; while it is edited the keys are the edit box's.
    SelectRows({comma});
    // F2 starts editing the caption; while the edit runs neither Shift+Down nor F2 is taken.
    EXPECT_TRUE(ShortCut(VK_F2, false));
    EXPECT_TRUE(main->ListView1.IsEditing());
    EXPECT_FALSE(ShortCut(VK_DOWN, true));
    EXPECT_FALSE(ShortCut(VK_F2, false));
    EXPECT_EQ(ListRows(), start);
    // The edit ends with a text: the launcher takes it, up to the first line break.
    HWND edit = ListView_GetEditControl(main->ListView1.Handle());
    // Return ends the edit with a two-line text, and only the text before the line break becomes
    // the caption.
    SetWindowTextW(edit, L"新しい名前\r\n二行目");
    SendMessageW(edit, WM_KEYDOWN, VK_RETURN, 0);
    // Ending the edit goes through messages, so they are pumped until the list no longer edits.
    test::PumpUntil([&] { return !main->ListView1.IsEditing(); }, 2000);
    EXPECT_EQ(comma->Caption(), "新しい名前");
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainActionsTest, HelpTheWebPageAndExplorerGoThroughTheShellAndACommaHoldingPathIsQuoted) {
    RecordingShell shell;
    // The recording shell takes every call in this test; TearDown puts the default back.
    TRoot::SetShell(&shell);
    Show();
    main->HelpAction.Execute();
    main->GoWebSiteAction.Execute();
    SelectRows({comma});
    main->OpenExplorerAction.Execute();
    SelectRows({notepad});
    main->OpenExplorerAction.Execute();
    // Stale: the row went away since Explorer was enabled.
    main->Root()->RemoveItem(notepad).reset();
    // Explorer is switched on by hand after its launcher was freed; running it must add no call,
    // as the list of four calls shows.
    main->OpenExplorerAction.Enabled = true;
    main->OpenExplorerAction.Execute();
    const std::string explorer = "C:\\windows\\explorer.exe";
    // Help opens Top.html in the program's Help folder; Explorer gets /e,/Select, and the path,
    // quoted when the path holds a comma as C:\a,b\c.exe does.
    EXPECT_EQ(shell.calls, (std::vector<std::string>{
                               Call("", ProgramFolder().append("Help\\Top.html"), "", "", SW_SHOW),
                               Call("", KALVORT_WEB_SITE, "", "", SW_SHOW),
                               Call("", explorer, "/e,/Select,\"C:\\a,b\\c.exe\"", "", SW_SHOW),
                               Call("", explorer, "/e,/Select,C:\\windows\\notepad.exe", "", SW_SHOW),
                           }));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainActionsTest, APendingCutIsSaidInRedAndTheCloseBoxThenWarns) {
    Show();
    SelectRows({comma});
    // Cutting a row leaves it pending: the status bar shows the pending-cut text, Cut goes off and
    // Paste on.
    main->CutObject.Execute();
    EXPECT_EQ(main->StatusBar1.SimpleText(), "貼り付けを行うまでは自動ランチャ追加機能は働きません");
    EXPECT_FALSE(main->CutObject.Enabled);
    EXPECT_TRUE(main->PasteObject.Enabled);
    // The bar is redrawn at once so the screenshot shows the new text.
    RedrawWindow(main->StatusBar1.Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    e2e::Screenshot shot(main->StatusBar1.Handle());
    ASSERT_TRUE(shot.Copied());
    int red = 0;
    // Counts red pixels in the left half of the bar; shot.At takes screen coordinates, so the
    // bar's window origin is added to each point.
    for (int y = 0; y < shot.Height(); ++y)
        for (int x = 0; x < shot.Width() / 2; ++x) {
            RECT window;
            GetWindowRect(main->StatusBar1.Handle(), &window);
            const COLORREF c = shot.At(window.left + x, window.top + y);
            // A pixel counts as red when red is above 200 and green and blue are both below 80.
            red += GetRValue(c) > 200 && GetGValue(c) < 80 && GetBValue(c) < 80;
        }
    EXPECT_GT(red, 20) << "the text in red";

    // The close box warns and the window stays.
    std::vector<std::string> boxes;
    // Message boxes are answered OK and their texts recorded instead of shown.
    Application().OnMessageBox = [&](const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        return IDOK;
    };
    // Closing while the cut is pending shows the warning and keeps the window.
    SendMessageW(main->Handle(), WM_CLOSE, 0, 0);
    Application().OnMessageBox = nullptr;
    EXPECT_EQ(boxes, std::vector<std::string>{"アイテムが切り取られています。まず貼り付けを行ってください"});
    EXPECT_TRUE(IsWindowVisible(main->Handle()));

    main->PasteObject.Execute();
    EXPECT_EQ(main->StatusBar1.SimpleText(), "");
    // The paste puts カンマ back at the end of the list and clears the status text.
    EXPECT_EQ(ListRows(), (std::vector<std::string>{"ゴミ入れ", "ツール", "メモ帳", "予定表", "カンマ"}));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainActionsTest, AnExitChosenWhileTheCheckRunsWaitsUntilTheCheckHasEnded) {
    // The exit's save goes into a scratch folder.
    e2e::ScratchFolder scratch(L"MainActionsTest.Exit");
    const std::wstring file = scratch / L"tree.dat";
    main->SetDataFileName(Narrow(file));
    AddChild<TLauncherExec>(main->Root(), "無い", "C:\\無い\\無い.exe");
    std::vector<std::string> boxes;
    // Set when the second box, the check's result, shows: true if the data file already exists
    // then, which would mean the exit saved before the check ended.
    bool savedBeforeTheResult = false;
    Application().OnMessageBox = [&](const std::string& text, const std::string&, UINT) {
        boxes.push_back(text);
        if (boxes.size() == 2)
            savedBeforeTheResult = GetFileAttributesW(file.c_str()) != INVALID_FILE_ATTRIBUTES;
        return IDOK;
    };
    Show();
    // "終了(&X)" of the main menu, chosen while the check runs messages.
    PostMessageW(main->Handle(), WM_COMMAND, main->MainMenu2.Items.Item(0).Item(1).Command(), 0);
    // The exit command was posted before the check starts, so it arrives while the check runs
    // messages for its boxes.
    main->CheckNoLinkAction.Execute();
    Application().OnMessageBox = nullptr;
    ASSERT_EQ(boxes.size(), 2u);
    // Two launchers go, the one with the made-up path and カンマ, as the message's trailing note
    // names.
    EXPECT_EQ(boxes[1], "2 個のランチャを削除しました") << "無い and カンマ";
    EXPECT_FALSE(savedBeforeTheResult) << "the exit waited";
    // Then the exit came: its save holds the tree the check left.
    const std::optional<std::string> saved = e2e::ReadFileBytes(file);
    // The file exists only once the exit ran after the check; it holds the tree without カンマ and
    // with メモ帳.
    ASSERT_TRUE(saved) << "no exit after the check";
    EXPECT_EQ(saved->find("C:\\a,b"), std::string::npos);
    EXPECT_NE(saved->find("notepad.exe"), std::string::npos);
    EXPECT_TRUE(errors.empty());
}

// A hidden window that runs Action for every message posted to it.
class PostedAction {
public:
    // Makes a message-only window whose procedure runs the action for each WM_APP posted to it.
    explicit PostedAction(std::function<void()> action) : action_(std::move(action)) {
        WNDCLASSW wc{};
        // A lambda without captures converts to a window procedure; the object is found through
        // GWLP_USERDATA, which is zero until it is set after creation, so messages sent during
        // creation run nothing.
        wc.lpfnWndProc = [](HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) -> LRESULT {
            if (msg == WM_APP)
                if (auto* self = reinterpret_cast<PostedAction*>(GetWindowLongPtrW(wnd, GWLP_USERDATA)))
                    self->action_();
            return DefWindowProcW(wnd, msg, wParam, lParam);
        };
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KalvortTestPostedAction";
        // A later PostedAction registers the same class name again; that registration fails and
        // the class from the first serves.
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  wc.hInstance, nullptr);
        SetWindowLongPtrW(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    }
    ~PostedAction() { DestroyWindow(window_); }
    // Posted, not sent, so the action runs only when a message loop next dispatches.
    void Post() { PostMessageW(window_, WM_APP, 0, 0); }

private:
    std::function<void()> action_;
    HWND window_;
};

TEST_F(MainActionsTest, ATickThatComesWhileTheCheckRunsMessagesMakesNoScan) {
    // A scan's save goes to the scratch folder, not beside the tests.
    e2e::ScratchFolder scratch(L"MainActionsTest.Tick");
    main->SetDataFileName(Narrow(scratch / L"tree.dat"));
    // Watching running programs is switched on, so a tick would scan.
    main->SetUseWatchApp(true);
    const int before = main->Root()->GetCount();
    bool tickedDuringTheCheck = false;
    // The tick records whether the check is running when it comes, then runs the timer's handler
    // as a real tick would.
    PostedAction tick([&] {
        tickedDuringTheCheck = main->Commands().CheckingLinks();
        main->Timer1.OnTimer();
    });
    Application().OnMessageBox = [](const std::string&, const std::string&, UINT) { return IDOK; };
    // Posted before the check starts, so the check's own message loop dispatches it.
    tick.Post();
    main->CheckNoLinkAction.Execute();
    Application().OnMessageBox = nullptr;
    ASSERT_TRUE(tickedDuringTheCheck);
    // Only カンマ went, so the tick added no program.
    EXPECT_EQ(main->Root()->GetCount(), before - 1) << "カンマ gone, no program added";

    // The same first tick without the check scans and adds the programs that run.
    main.reset();
    // A fresh main window with its timer off, so only the tick called here runs.
    main = std::make_unique<TKalvortMain>(std::vector<std::string>{});
    main->Timer1.SetEnabled(false);
    main->SetUseWatchApp(true);
    main->SetDataFileName(Narrow(scratch / L"tree.dat"));
    const int fresh = main->Root()->GetCount();
    // Without the check the same tick scans and adds the running programs, so the count grows.
    main->Timer1.OnTimer();
    EXPECT_GT(main->Root()->GetCount(), fresh);
    EXPECT_TRUE(errors.empty());
}

// Runs once, from the message loop of the settings dialog.
void WhileTheDialogIsOpen(std::function<void()> step) {
    // One pending step at a time; a second call before the timer fires replaces the first.
    static std::function<void()> pending;
    pending = std::move(step);
    // A thread timer with no window fires from whichever message loop runs after 50 ms, here the
    // modal dialog's.
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        // The timer is killed first so it fires once, and the step is taken out of pending before
        // it runs.
        std::exchange(pending, nullptr)();
    });
}

// Counts the visible top-level windows of a class, walking them with FindWindowExW from the first
// one found.
int ShownWindowsOfClass(const wchar_t* className) {
    int count = 0;
    for (HWND wnd = FindWindowW(className, nullptr); wnd;
         wnd = FindWindowExW(nullptr, wnd, className, nullptr))
        if (IsWindowVisible(wnd)) ++count;
    return count;
}

TEST_F(MainActionsTest, TheSettingsCommandShowsTheDialogOnceAndSavesTheSettingsAfterIt) {
    ASSERT_TRUE(main->EnvSetAction.Enabled);
    Show();
    // The product key is deleted first, so the value's absence shows no save has happened yet.
    e2e::DeleteRegistryKey(e2e::kProductKey);
    bool ran = false;
    WhileTheDialogIsOpen([&] {
        ran = true;
        TForm* dialog = main->EnvSetForm;
        ASSERT_NE(dialog, nullptr);
        EXPECT_TRUE(dialog->Visible());
        // From the system menu beneath it: the open one comes forward, and
        // no exit happens under it.
        main->EnvSetAction.Execute();
        // Settings run again brings the open dialog forward instead of making a second one, and
        // the exit does nothing while it is open; one visible window of the dialog's class
        // remains.
        main->ExitAction.Execute();
        EXPECT_EQ(ShownWindowsOfClass(L"TEnvSetForm"), 1);
        EXPECT_EQ(main->EnvSetForm, dialog);
        EXPECT_FALSE(e2e::ReadRegistryValue(e2e::kProductKey, L"MouseFormEnabled")) << "saved only after it";
        // Cancel closes the modal dialog, so the outer Execute returns.
        dialog->ModalResult = mrCancel;
    });
    // The dialog runs modally here, and the timer step above runs inside its loop.
    main->EnvSetAction.Execute();
    EXPECT_TRUE(ran);
    EXPECT_EQ(main->EnvSetForm, nullptr);
    // After the dialog the form is gone and the settings are saved though it was cancelled; the
    // main window stays shown.
    EXPECT_TRUE(e2e::ReadRegistryValue(e2e::kProductKey, L"MouseFormEnabled")) << "saved after Cancel too";
    EXPECT_TRUE(IsWindowVisible(main->Handle()));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kalvort
