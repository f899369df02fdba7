// The main window's views as the window makes them: the layout, the tree at
// start, the window's own handlers, the empty-icon command, and a picture of
// the window with a tree made here, in Japanese, with the shell's icons.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "e2e/Driver.h"
#include "e2e/Screenshot.h"
#include "launcher/Main.h"
#include "support/ItemTree.h"
#include "ui/Application.h"
#include "ui/PumpUntil.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

using test::AddChild;

// A child's rectangle in its parent's client coordinates.
RECT BoundsIn(HWND child, HWND parent) {
    RECT rect;
    GetWindowRect(child, &rect);
    // GetWindowRect gives screen coordinates. Mapping from the desktop (null) into the parent
    // converts the RECT as its two corner points, so left/top and right/bottom both land in the
    // parent's client coordinates.
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// Reads a column caption from the list's header control. A caption longer than 63 characters comes
// back cut.
std::string HeaderText(HWND list, int column) {
    wchar_t text[64] = {};
    HDITEMW item{};
    item.mask = HDI_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    Header_GetItem(ListView_GetHeader(list), column, &item);
    return Narrow(text);
}

std::string RowText(HWND list, int row, int column) {
    wchar_t text[256] = {};
    // Column 0 gives the item's own caption; higher columns give its subitems.
    ListView_GetItemText(list, row, column, text, 256);
    return Narrow(text);
}

std::string NodeText(HWND tree, HTREEITEM node) {
    wchar_t text[256] = {};
    TVITEMW item{};
    // Only the text is asked for, so the other fields of the item stay zero.
    item.mask = TVIF_TEXT;
    item.hItem = node;
    item.pszText = text;
    item.cchTextMax = 256;
    TreeView_GetItem(tree, &item);
    return Narrow(text);
}

// Runs the application's message processing for at least the given time. The wait lets each round
// sleep up to 10 ms unless input arrives, so Pump(300) takes about 30 rounds when idle instead of
// spinning.
void Pump(DWORD milliseconds) {
    const DWORD start = GetTickCount();
    // Unsigned subtraction keeps the elapsed time right even if the tick count wraps between start
    // and now.
    while (GetTickCount() - start < milliseconds) {
        Application().ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
}

class MainViewsTest : public ::testing::Test {
protected:
    MainViewsTest() {
        // No scan adds the programs that run while the window lives.
        e2e::DeleteRegistryKey(e2e::kProductKey);
        e2e::WriteRegistryDword(e2e::kProductKey, L"UseWatchApp", 0);
        main = std::make_unique<TKalvortMain>(std::vector<std::string>{});
    }
    ~MainViewsTest() override {
        // The window goes first, so the key is deleted after anything the window does on its way
        // out.
        main.reset();
        e2e::DeleteRegistryKey(e2e::kProductKey);
    }

    // Shows the window at its size, not minimized as the first showing leaves it.
    void ShowNormal() {
        main->KalvortProperty.Execute();
        main->SetWindowState(TWindowState::wsNormal);
        // These are the same bounds the layout test uses. The pump afterwards lets the window
        // repaint before a picture is taken.
        main->SetBounds(40, 40, 614, 446);
        main->BringToFront();
        Pump(300);
    }

    std::unique_ptr<TKalvortMain> main;
};

TEST_F(MainViewsTest, TheTreeSitsAtTheLeftAndTheListFillsTheRest) {
    // At 614 by 446 the tree is 177 wide and the list starts at 180, leaving a 3-pixel splitter
    // between them.
    main->SetBounds(0, 0, 614, 446);
    const HWND form = main->Handle();
    RECT client;
    GetClientRect(form, &client);
    const RECT tree = BoundsIn(main->TreeView1.Handle(), form);
    const RECT list = BoundsIn(main->ListView1.Handle(), form);
    // Between the tool bar and the status bar.
    const RECT tools = BoundsIn(main->ToolBar1.Handle(), form);
    const RECT status = BoundsIn(main->StatusBar1.Handle(), form);
    EXPECT_EQ(tools.top, 0);
    EXPECT_EQ(tree.top, tools.bottom);
    EXPECT_EQ(list.top, tools.bottom);
    EXPECT_EQ(status.bottom, client.bottom);
    EXPECT_EQ(tree.left, 0);
    EXPECT_EQ(tree.right - tree.left, 177);
    EXPECT_EQ(tree.bottom, status.top);
    EXPECT_EQ(list.bottom, status.top);
    EXPECT_EQ(list.left, 180) << "after the splitter";
    EXPECT_EQ(list.right, client.right);
    EXPECT_EQ(main->TreeViewWidth(), 177);

    // After widening, the list's right edge must again meet the client's right edge.
    main->SetBounds(0, 0, 800, 500);
    EXPECT_EQ(BoundsIn(main->ListView1.Handle(), form).right, main->ClientWidth())
        << "the list follows the window";
    // The splitter keeps its 3 pixels: a tree 220 wide puts the list at 223.
    main->SetTreeViewWidth(220);
    EXPECT_EQ(BoundsIn(main->TreeView1.Handle(), form).right, 220);
    EXPECT_EQ(BoundsIn(main->ListView1.Handle(), form).left, 223);

    const HWND listView = main->ListView1.Handle();
    EXPECT_EQ(HeaderText(listView, 0), "名前");
    EXPECT_EQ(HeaderText(listView, 1), "ファイル名");
    EXPECT_EQ(main->ColumnWidth(0), 150);
    EXPECT_EQ(main->ColumnWidth(1), 250);
    main->SetColumnWidth(1, 300);
    EXPECT_EQ(ListView_GetColumnWidth(listView, 1), 300);

    const LONG listStyle = GetWindowLongW(listView, GWL_STYLE);
    // Each bit is checked alone, so a missing style fails on its own.
    for (LONG bit : {LVS_REPORT, LVS_SHOWSELALWAYS, LVS_SHAREIMAGELISTS, LVS_EDITLABELS})
        EXPECT_EQ(listStyle & bit, bit);
    EXPECT_EQ(listStyle & LVS_SINGLESEL, 0) << "several rows can be selected";
    const DWORD extended = ListView_GetExtendedListViewStyle(listView);
    EXPECT_EQ(extended & (LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT),
              DWORD(LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT));
    // The list, the tree and the fixed images all use the window's one ImageList1.
    // LVS_SHAREIMAGELISTS keeps the list from destroying it.
    EXPECT_EQ(ListView_GetImageList(listView, LVSIL_SMALL), main->ImageList1.Handle());

    const HWND treeView = main->TreeView1.Handle();
    EXPECT_TRUE(GetWindowLongW(treeView, GWL_STYLE) & TVS_NOTOOLTIPS);
    EXPECT_TRUE(GetWindowLongW(treeView, GWL_STYLE) & TVS_SHOWSELALWAYS);
    EXPECT_EQ(TreeView_GetIndent(treeView), 19u);
    EXPECT_EQ(TreeView_GetImageList(treeView, TVSIL_NORMAL), main->ImageList1.Handle());
    // Shell icons are appended after these five, which is why the empty-icon test expects index 5.
    EXPECT_EQ(main->ImageList1.Count(), 5) << "the five fixed images";
}

TEST_F(MainViewsTest, TheStartMakesTheRootCurrentWithItsNodeExpanded) {
    TRoot* root = main->Root();
    const HWND treeView = main->TreeView1.Handle();
    HTREEITEM top = TreeView_GetRoot(treeView);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(NodeText(treeView, top), "カルボト");
    // The node's data is the root object itself, compared by pointer.
    EXPECT_EQ(main->TreeView1.NodeOf(top)->Data(), root);
    EXPECT_TRUE(TreeView_GetItemState(treeView, top, TVIS_EXPANDED) & TVIS_EXPANDED);
    EXPECT_EQ(TreeView_GetSelection(treeView), top);
    EXPECT_EQ(NodeText(treeView, TreeView_GetChild(treeView, top)), "ゴミ入れ");
    EXPECT_EQ(root->CurrentFolder(), root);
    EXPECT_TRUE(root->Expanded());
    EXPECT_EQ(root->TreeNode()->ImageIndex(), 1);
    EXPECT_EQ(TRoot::GetRecycledFolder()->TreeNode()->ImageIndex(), 2);

    const HWND listView = main->ListView1.Handle();
    // The list shows the current folder's contents, which at start is only the bin.
    ASSERT_EQ(ListView_GetItemCount(listView), 1);
    EXPECT_EQ(RowText(listView, 0, 0), "ゴミ入れ");
    EXPECT_FALSE(ListView_GetCheckState(listView, 0)) << "the bin stays out of the menu";
}

TEST_F(MainViewsTest, TheWindowsOwnHandlersCopyTheCheckBoxAndTheExpandedState) {
    TRoot* root = main->Root();
    auto* group = AddChild<TFolder>(root, "ツール");
    // The group gets a child so its node can be expanded by the arrow keys below.
    AddChild<TFolder>(group, "表計算");
    auto* launcher = AddChild<TLauncherExec>(root, "メモ帳", "C:\\windows\\notepad.exe");
    const HWND listView = main->ListView1.Handle();
    const int row = launcher->ListItem()->Index();

    // The check box is set through the list control itself, and the window's handler copies it
    // into ShowInMenu. Both directions are checked, so a value left over from creation cannot
    // pass.
    ListView_SetCheckState(listView, row, FALSE);
    EXPECT_FALSE(launcher->ShowInMenu());
    ListView_SetCheckState(listView, row, TRUE);
    EXPECT_TRUE(launcher->ShowInMenu());

    const HWND treeView = main->TreeView1.Handle();
    auto* node = static_cast<TTreeNode*>(group->TreeNode());
    TreeView_SelectItem(treeView, node->Handle());
    // With the group's node selected, right arrow expands it and left arrow collapses it, as a
    // user would. The window copies each change into the folder's Expanded.
    SendMessageW(treeView, WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(group->Expanded());
    SendMessageW(treeView, WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_FALSE(group->Expanded());
}

TEST_F(MainViewsTest, HidingAMinimizedWindowTakesTheTabStopsAwayAndShowingGivesThemBack) {
    // The first showing leaves the window minimized: the next tick hides it.
    main->KalvortProperty.Execute();
    ASSERT_TRUE(test::PumpUntil([&] { return !main->Visible(); }));
    // While the window is hidden, neither view keeps WS_TABSTOP. The second Execute below restores
    // both and gives the list the focus.
    EXPECT_FALSE(GetWindowLongW(main->ListView1.Handle(), GWL_STYLE) & WS_TABSTOP);
    EXPECT_FALSE(GetWindowLongW(main->TreeView1.Handle(), GWL_STYLE) & WS_TABSTOP);

    main->KalvortProperty.Execute();
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(GetWindowLongW(main->ListView1.Handle(), GWL_STYLE) & WS_TABSTOP);
    EXPECT_TRUE(GetWindowLongW(main->TreeView1.Handle(), GWL_STYLE) & WS_TABSTOP);
    EXPECT_EQ(GetFocus(), main->ListView1.Handle()) << "the list has the focus";
}

TEST_F(MainViewsTest, TheEmptyIconCommandFetchesTheIconsStillMissing) {
    TAction* action = main->ActionList1.Find("GetEmptyIcon");
    ASSERT_NE(action, nullptr);
    EXPECT_EQ(action->Caption, "ランチャアイコン取得");
    EXPECT_EQ(action->Hint, "");
    EXPECT_EQ(action->ImageIndex, -1);

    // The file is deleted first, so the launcher is made for a missing file and has no icon (-1).
    const std::wstring file = e2e::BinFolder() + L"後で現れる.exe";
    DeleteFileW(file.c_str());
    auto* launcher = AddChild<TLauncherExec>(main->Root(), "後で", Narrow(file));
    ASSERT_EQ(launcher->ImageIndex(), -1);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    // The test's own executable is copied under the expected name, so the file now exists and
    // carries an icon the shell can give.
    ASSERT_TRUE(CopyFileW(self, file.c_str(), FALSE));
    // Cleared so the check after the command proves the command itself marks the menu changed.
    main->Root()->SetMenuChanged(false);

    EXPECT_TRUE(action->Execute());
    // The shell answers on the pass's worker; the icon comes through the message loop.
    ASSERT_TRUE(test::PumpUntil([&] { return launcher->ImageIndex() != -1; }));
    // The new icon is appended after the five fixed images, so it takes index 5 and the list grows
    // to 6.
    EXPECT_EQ(launcher->ImageIndex(), 5);
    EXPECT_EQ(main->ImageList1.Count(), 6);
    EXPECT_TRUE(main->Root()->MenuChanged());
    DeleteFileW(file.c_str());
}

TEST_F(MainViewsTest, APictureOfTheWindowShowsTheTreeTheChecksAndTheIcons) {
    TRoot* root = main->Root();
    auto* tools = AddChild<TFolder>(root, "ツール");
    AddChild<TFolder>(tools, "表計算");
    AddChild<TFolder>(root, "ゲーム");
    auto* notepad = AddChild<TLauncherExec>(root, "メモ帳", "C:\\windows\\notepad.exe");
    AddChild<TLauncherExec>(root, "レジストリ エディタ", "C:\\windows\\regedit.exe");
    AddChild<TLauncherExec>(root, "コマンド プロンプト", "C:\\windows\\system32\\cmd.exe")
        ->SetShowInMenu(false);
    AddChild<TLauncherFolder>(root, "Windows フォルダ", "C:\\windows");
    AddChild<TLauncherURL>(root, "予定表", "http://example.jp/予定");
    AddChild<TLauncherExec>(TRoot::GetRecycledFolder(), "古い電卓", "C:\\windows\\system32\\calc.exe");
    root->RefreshListView();
    // Opens the group's node so the picture shows its child.
    tools->TreeNode()->Expand(false);
    ASSERT_GE(notepad->ImageIndex(), 5) << "notepad's icon from the shell";
    ShowNormal();

    e2e::Screenshot shot(main->Handle());
    ASSERT_TRUE(shot.Copied());
    const std::wstring path = e2e::BinFolder() + L"views-main-window.png";
    EXPECT_TRUE(shot.SavePng(path));
    RecordProperty("screenshot", Narrow(path));

    // The icon of notepad's row is drawn: many colours where it stands.
    RECT icon;
    ListView_GetItemRect(main->ListView1.Handle(), notepad->ListItem()->Index(), &icon, LVIR_ICON);
    // The icon's rectangle is in the list's client coordinates. It is mapped to the screen before
    // being given to Colours.
    MapWindowPoints(main->ListView1.Handle(), nullptr, reinterpret_cast<POINT*>(&icon), 2);
    // At least 4 distinct colours in that rectangle means something was drawn, not an empty
    // square.
    EXPECT_GE(shot.Colours(icon), 4) << "an icon, not a blank";
    EXPECT_EQ(GetWindowLongW(main->ListView1.Handle(), GWL_STYLE) & WS_VISIBLE, WS_VISIBLE);
}

}  // namespace
}  // namespace kalvort
