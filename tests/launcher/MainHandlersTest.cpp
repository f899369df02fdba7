// The main window's handlers of its two views, on the real window made in
// the test process: the keys as the message loop hands them over, double
// clicks, presses in the tree with each button, sorting by a column,
// renaming in place, and drags of rows and nodes driven through the form's
// own mouse messages, with the boxes they show recorded. A picture of a drag
// in progress is kept in the build folder.

#include <gtest/gtest.h>
#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/ExecObj.h"
#include "core/Shell.h"
#include "e2e/Driver.h"
#include "e2e/Screenshot.h"
#include "launcher/Main.h"
#include "launcher/MainWindowFixture.h"
#include "support/ItemTree.h"
#include "ui/Application.h"
#include "ui/PumpUntil.h"
#include "ui/Shell.h"
#include "ui/ViewPoints.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

using test::AddChild;
using test::NodeHandle;
using test::NodePoint;
using test::RowPoint;
using Captions = std::vector<std::string>;

// Runs Step once, from whatever message loop runs next (a modal one).
void SoonInALoop(std::function<void()> step) {
    static std::function<void()> pending;
    pending = std::move(step);
    SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR id, DWORD) {
        KillTimer(nullptr, id);
        if (auto run = std::exchange(pending, nullptr)) run();
    });
}

void Pump(DWORD milliseconds = 100) {
    test::PumpUntil([] { return false; }, milliseconds);
}

LPARAM At(POINT point) {
    return MAKELPARAM(point.x, point.y);
}

enum Held : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };

class MainHandlersTest : public test::MainWindowTest {
protected:
    MainHandlersTest() {
        Application().OnMessageBox = [this](const std::string& text, const std::string&, UINT flags) {
            boxes.push_back(text);
            boxFlags.push_back(flags);
            captureDuringBox = GetCapture();
            return IDOK;
        };
        Make();
        TRoot::SetShell(&shell);
        TRoot* root = main->Root();
        bin = TRoot::GetRecycledFolder();
        tools = AddChild<TFolder>(root, "ツール");
        sheets = AddChild<TFolder>(tools, "表計算");
        notepad = AddChild<TLauncherExec>(root, "メモ帳", "C:\\windows\\notepad.exe");
        command = AddChild<TLauncherExec>(root, "コマンド", "C:\\windows\\system32\\cmd.exe");
        agenda = AddChild<TLauncherURL>(root, "予定表", "http://example.jp/");
        root->RefreshListView();
        root->TreeNode()->Expand(true);
        list = main->ListView1.Handle();
        tree = main->TreeView1.Handle();
        Show();
    }
    void TearDown() override {
        TRoot::SetShell(&Shell());
        MainWindowTest::TearDown();
    }

    void SelectNode(const TExecItem* group) {
        main->TreeView1.SetFocus();
        group->TreeNode()->SetSelected(true);
    }
    static Captions Children(const TCompositeItem* group) { return test::Captions(*group); }
    // A key as the message loop hands it to the window before the view
    // sees it: true when it was taken. Alt and F10 come as system keys.
    bool Key(HWND view, UINT key, unsigned held = kNone) {
        BYTE state[256] = {};
        GetKeyboardState(state);
        state[VK_SHIFT] = held & kShift ? 0x80 : 0;
        state[VK_CONTROL] = held & kCtrl ? 0x80 : 0;
        state[VK_MENU] = held & kAlt ? 0x80 : 0;
        SetKeyboardState(state);
        MSG msg{};
        msg.hwnd = view;
        msg.message = (held & kAlt) || key == VK_F10 ? WM_SYSKEYDOWN : WM_KEYDOWN;
        msg.wParam = key;
        msg.lParam = 1 | (held & kAlt ? 1 << 29 : 0);
        const bool taken = main->IsShortCut(msg);
        state[VK_SHIFT] = state[VK_CONTROL] = state[VK_MENU] = 0;
        SetKeyboardState(state);
        return taken;
    }
    // The form's own drag messages, as the mouse gives them while the form has it.
    void StartListDrag() {
        NMLISTVIEW start{};
        start.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(LVN_BEGINDRAG)};
        start.iItem = main->ListView1.NextSelected(-1);
        SendMessageW(main->Handle(), WM_NOTIFY, start.hdr.idFrom, reinterpret_cast<LPARAM>(&start));
    }
    void StartTreeDrag(const TExecItem* group) {
        NMTREEVIEWW start{};
        start.hdr = {tree, static_cast<UINT_PTR>(GetDlgCtrlID(tree)), static_cast<UINT>(TVN_BEGINDRAGW)};
        start.itemNew.hItem = NodeHandle(group);
        SendMessageW(main->Handle(), WM_NOTIFY, start.hdr.idFrom, reinterpret_cast<LPARAM>(&start));
    }
    LPARAM InForm(HWND view, POINT point) const {
        MapWindowPoints(view, main->Handle(), &point, 1);
        return At(point);
    }
    // Below the last row.
    POINT EmptyListPoint() const {
        RECT client;
        GetClientRect(list, &client);
        return {100, client.bottom - 10};
    }
    LPARAM OnNode(const TExecItem* group) const { return InForm(tree, NodePoint(tree, NodeHandle(group))); }
    LPARAM OnRow(const TExecItem* item) const {
        return InForm(list, RowPoint(list, item->ListItem()->Index()));
    }
    void MoveTo(LPARAM point) { SendMessageW(main->Handle(), WM_MOUSEMOVE, MK_LBUTTON, point); }
    void DropAt(LPARAM point) { SendMessageW(main->Handle(), WM_LBUTTONUP, 0, point); }

    std::vector<std::string> boxes;
    std::vector<UINT> boxFlags;
    HWND captureDuringBox = nullptr;
    test::FileRecordingShell shell;
    HWND list = nullptr, tree = nullptr;
    TRecycledFolder* bin;
    TFolder *tools, *sheets;
    TLauncherExec *notepad, *command;
    TLauncherURL* agenda;
};

// ------------------------------------------------------------------ keys

TEST_F(MainHandlersTest, TheViewsKeysRunTheirActionsAndAreTakenAsTheirTableSays) {
    TRoot* root = main->Root();
    ASSERT_EQ(ListRows(), (Captions{"ゴミ入れ", "ツール", "メモ帳", "コマンド", "予定表"}));
    // Delete moves into the recycle bin, Shift+Delete deletes for good.
    SelectRows({command});
    EXPECT_TRUE(Key(list, VK_DELETE));
    EXPECT_EQ(Children(bin), Captions{"コマンド"});
    SelectRows({agenda});
    EXPECT_TRUE(Key(list, VK_DELETE, kShift));
    EXPECT_EQ(Children(root), (Captions{"ゴミ入れ", "ツール", "メモ帳"}));
    // Ctrl+C and Ctrl+V copy and paste; with Shift or Alt held C copies
    // nothing, and the key is taken all the same.
    SelectRows({notepad});
    EXPECT_TRUE(Key(list, 'C', kCtrl | kShift));
    EXPECT_TRUE(Key(list, 'C', kCtrl | kAlt));
    EXPECT_TRUE(Key(list, 'C'));
    EXPECT_FALSE(main->Commands().ClipFilled());
    EXPECT_TRUE(Key(list, 'C', kCtrl));
    EXPECT_TRUE(main->Commands().ClipFilled());
    EXPECT_TRUE(Key(list, 'V', kCtrl));
    EXPECT_EQ(Children(root), (Captions{"ゴミ入れ", "ツール", "メモ帳", "メモ帳"}));
    // Ctrl+X of the copy, pasted into the group Enter shows.
    SelectRows({root->GetItem(3)});
    EXPECT_TRUE(Key(list, 'X', kCtrl));
    SelectRows({tools});
    EXPECT_TRUE(Key(list, VK_RETURN));
    EXPECT_EQ(root->CurrentFolder(), tools);
    EXPECT_TRUE(Key(list, 'V', kCtrl));
    EXPECT_EQ(Children(tools), (Captions{"表計算", "メモ帳"}));
    // Backspace: one group up, then nothing at the root; the tree's is the tree's.
    EXPECT_TRUE(Key(list, VK_BACK));
    EXPECT_EQ(root->CurrentFolder(), root);
    EXPECT_TRUE(Key(list, VK_BACK));
    EXPECT_EQ(root->CurrentFolder(), root);
    SelectNode(tools);
    EXPECT_FALSE(Key(tree, VK_BACK));
    EXPECT_EQ(root->CurrentFolder(), root);
    // Enter in the tree opens its node; Delete there moves it into the bin.
    EXPECT_TRUE(Key(tree, VK_RETURN));
    EXPECT_EQ(root->CurrentFolder(), tools);
    EXPECT_TRUE(Key(tree, VK_DELETE));
    EXPECT_EQ(tools->Parent(), bin);
    // A disabled action does nothing; its key is taken all the same.
    SelectRows({});
    EXPECT_TRUE(Key(list, VK_DELETE, kShift));
    // Other keys are the views' own, and so are all keys of other windows.
    EXPECT_FALSE(Key(list, 'A', kCtrl));
    EXPECT_FALSE(Key(tree, VK_DOWN));
    EXPECT_FALSE(Key(main->ToolBar1.Handle(), VK_DELETE));
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(boxes.empty());
}

TEST_F(MainHandlersTest, KeysPostedToTheViewsAreTakenInTheMessageLoopBeforeTheViewsSeeThem) {
    auto* cat = AddChild<TLauncherExec>(main->Root(), "cat", "C:\\cat.exe");
    auto* apple = AddChild<TLauncherExec>(main->Root(), "apple", "C:\\apple.exe");
    // C alone is taken: the list never gets to look for a row starting with c.
    SelectRows({notepad});
    PostMessageW(list, WM_KEYDOWN, 'C', 1);
    Pump();
    EXPECT_TRUE(notepad->ListItem()->Selected());
    EXPECT_FALSE(cat->ListItem()->Selected());
    PostMessageW(list, WM_KEYDOWN, 'A', 1);
    Pump();
    EXPECT_TRUE(apple->ListItem()->Selected()) << "a key of no command is the list's";
    PostMessageW(list, WM_KEYDOWN, VK_DELETE, 1);
    Pump();
    EXPECT_EQ(apple->Parent(), bin);
    // Backspace is the tree's own: it selects the parent's node.
    SelectNode(sheets);
    PostMessageW(tree, WM_KEYDOWN, VK_BACK, 1);
    Pump();
    EXPECT_EQ(main->TreeView1.Selected(), tools->TreeNode());
    EXPECT_EQ(main->Root()->CurrentFolder(), main->Root());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainHandlersTest, AltEnterOpensTheLaunchersPropertiesAndEscHidesTheWindow) {
    SelectRows({notepad});
    std::string shown;
    SoonInALoop([&] {
        if (HWND dialog = FindWindowW(L"TLauncherPropertyForm", nullptr)) {
            shown = "launcher dialog";
            PostMessageW(dialog, WM_CLOSE, 0, 0);
        }
    });
    EXPECT_TRUE(Key(list, VK_RETURN, kAlt));
    EXPECT_EQ(shown, "launcher dialog");
    EXPECT_EQ(notepad->Parent(), main->Root()) << "Enter with Alt opens nothing else";
    // Esc hides the window from either view and goes on to the view.
    EXPECT_FALSE(Key(list, VK_ESCAPE));
    EXPECT_FALSE(main->Visible());
    Show();
    SelectNode(tools);
    EXPECT_FALSE(Key(tree, VK_ESCAPE, kShift));
    EXPECT_FALSE(main->Visible());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainHandlersTest, ShiftF10OpensTheViewsPopUpAtItsCornerAndF10AloneNothing) {
    SelectRows({agenda});
    for (HWND view : {list, tree}) {
        POINT corner{0, 0};
        ClientToScreen(view, &corner);
        RECT menu{-1, -1, -1, -1};
        SoonInALoop([&] {
            if (HWND popup = FindWindowW(L"#32768", nullptr); popup && IsWindowVisible(popup))
                GetWindowRect(popup, &menu);
            EndMenu();
        });
        EXPECT_TRUE(Key(view, VK_F10, kShift));
        EXPECT_EQ(menu.left, corner.x) << "at the view's corner, not at the selection";
        EXPECT_EQ(menu.top, corner.y);
        bool opened = false;
        SoonInALoop([&] {
            HWND popup = FindWindowW(L"#32768", nullptr);
            opened = popup && IsWindowVisible(popup);
            EndMenu();
        });
        EXPECT_TRUE(Key(view, VK_F10));
        Pump();
        EXPECT_FALSE(opened);
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainHandlersTest, NoKeyActsWhileACaptionIsEditedAndADragTakesThemAllUntilEsc) {
    SelectRows({notepad});
    ASSERT_TRUE(Key(list, VK_F2));
    ASSERT_TRUE(main->ListView1.IsEditing());
    const HWND edit = ListView_GetEditControl(list);
    EXPECT_FALSE(Key(edit, VK_DELETE, kShift));
    EXPECT_FALSE(Key(list, VK_DELETE, kShift));
    EXPECT_EQ(notepad->Parent(), main->Root());
    SendMessageW(edit, WM_KEYDOWN, VK_ESCAPE, 0);
    ASSERT_TRUE(test::PumpUntil([&] { return !main->ListView1.IsEditing(); }, 2000));

    // A drag of メモ帳: neither its delete nor the menu's Shift+Up acts.
    StartListDrag();
    ASSERT_EQ(main->DragSource(), &main->ListView1);
    EXPECT_TRUE(Key(list, VK_DELETE, kShift));
    EXPECT_TRUE(Key(list, VK_UP, kShift));
    EXPECT_TRUE(Key(tree, 'C', kCtrl));
    EXPECT_TRUE(Key(main->ToolBar1.Handle(), VK_RETURN));
    EXPECT_EQ(Children(main->Root()), (Captions{"ゴミ入れ", "ツール", "メモ帳", "コマンド", "予定表"}));
    EXPECT_FALSE(main->Commands().ClipFilled());
    EXPECT_EQ(main->DragSource(), &main->ListView1);
    // Esc ends the drag and only that: the window stays.
    EXPECT_TRUE(Key(list, VK_ESCAPE));
    EXPECT_EQ(main->DragSource(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_TRUE(main->Visible());
    EXPECT_TRUE(Key(list, VK_DELETE, kShift)) << "keys act again";
    EXPECT_EQ(Children(main->Root()), (Captions{"ゴミ入れ", "ツール", "コマンド", "予定表"}));
    // The tree never sees a typed Enter.
    wchar_t typed = L'\r';
    main->TreeView1.OnKeyPress(typed);
    EXPECT_EQ(typed, L'\0');
    EXPECT_TRUE(errors.empty());
}

// ------------------------------------------------------------- the mouse

TEST_F(MainHandlersTest, ADoubleClickOpensTheRowUnderItAndOnEmptySpaceGoesOneGroupUp) {
    TRoot* root = main->Root();
    auto doubleClick = [&](POINT at) {
        SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, At(at));
        SendMessageW(list, WM_LBUTTONUP, 0, At(at));
        SendMessageW(list, WM_LBUTTONDBLCLK, MK_LBUTTON, At(at));
        SendMessageW(list, WM_LBUTTONUP, 0, At(at));
    };
    const POINT empty = EmptyListPoint();
    doubleClick(empty);
    EXPECT_EQ(root->CurrentFolder(), root) << "at the root nothing happens";
    doubleClick(RowPoint(list, tools->ListItem()->Index()));
    EXPECT_EQ(root->CurrentFolder(), tools);
    doubleClick(empty);
    EXPECT_EQ(root->CurrentFolder(), root);
    doubleClick(RowPoint(list, notepad->ListItem()->Index()));
    EXPECT_EQ(shell.files, Captions{"C:\\windows\\notepad.exe"}) << "the launcher ran";
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainHandlersTest, APressInTheTreeWithAnyButtonOpensTheTreesOwnSelection) {
    TRoot* root = main->Root();
    main->TreeView1.PopupMenu = nullptr;
    auto press = [&](UINT down, UINT up, WPARAM keys, const TExecItem* on) {
        const LPARAM at = At(NodePoint(tree, NodeHandle(on)));
        PostMessageW(tree, down, keys, at);
        if (up) PostMessageW(tree, up, 0, at);
        Pump();
    };
    // The left button selects the node, which the press then opens.
    press(WM_LBUTTONDOWN, WM_LBUTTONUP, MK_LBUTTON, tools);
    EXPECT_EQ(root->CurrentFolder(), tools);
    // The list active with a launcher selected: a press in the tree opens
    // the tree's selection, never the list's launcher.
    root->SetCurrentFolder(nullptr);
    SelectRows({notepad});
    bin->TreeNode()->SetSelected(true);
    press(WM_MBUTTONDOWN, 0, MK_MBUTTON, root);
    EXPECT_EQ(root->CurrentFolder(), bin);
    EXPECT_TRUE(shell.files.empty());
    root->SetCurrentFolder(nullptr);
    SelectRows({notepad});
    tools->TreeNode()->SetSelected(true);
    press(WM_RBUTTONDOWN, WM_RBUTTONUP, MK_RBUTTON, root);
    EXPECT_EQ(root->CurrentFolder(), tools);
    EXPECT_TRUE(shell.files.empty());
    // A press that starts a drag opens nothing.
    root->SetCurrentFolder(nullptr);
    const POINT at = NodePoint(tree, NodeHandle(sheets));
    PostMessageW(tree, WM_LBUTTONDOWN, MK_LBUTTON, At(at));
    PostMessageW(tree, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(at.x + 40, at.y + 40));
    Pump();
    EXPECT_EQ(main->DragSource(), &main->TreeView1);
    EXPECT_EQ(main->TreeView1.Selected(), sheets->TreeNode()) << "the dragged node is selected";
    EXPECT_EQ(root->CurrentFolder(), root);
    main->CancelDrag();
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainHandlersTest, AColumnClickSortsTheRowsOnlyAndEachColumnKeepsItsOwnDirection) {
    TRoot* root = main->Root();
    auto* group = AddChild<TFolder>(root, "Zeta");
    AddChild<TFolder>(root, "alpha");
    AddChild<TLauncherExec>(group, "x", "C:\\x.exe");
    root->SetCurrentFolder(group);
    AddChild<TLauncherExec>(group, "delta", "C:\\b.exe");
    AddChild<TLauncherExec>(group, "Charlie", "C:\\A.exe");
    AddChild<TLauncherURL>(group, "bravo", "http://c/");
    AddChild<TFolder>(group, "echo");
    AddChild<TFolder>(group, "Foxtrot");
    const Captions children = Children(group);
    auto click = [&](int column) {
        const HWND header = ListView_GetHeader(list);
        NMHEADERW item{};
        item.hdr = {header, static_cast<UINT_PTR>(GetDlgCtrlID(header)), static_cast<UINT>(HDN_ITEMCLICKW)};
        item.iItem = column;
        SendMessageW(list, WM_NOTIFY, item.hdr.idFrom, reinterpret_cast<LPARAM>(&item));
        return ListRows();
    };
    // By name: groups first, each part without regard to case.
    EXPECT_EQ(click(0), (Captions{"echo", "Foxtrot", "bravo", "Charlie", "delta", "x"}));
    EXPECT_EQ(click(0), (Captions{"x", "delta", "Charlie", "bravo", "Foxtrot", "echo"}));
    // The file names keep their own direction: ascending at their first click.
    const Captions byFile = click(1);
    EXPECT_EQ(Captions(byFile.end() - 4, byFile.end()), (Captions{"Charlie", "delta", "x", "bravo"}));
    EXPECT_EQ(click(0), (Captions{"echo", "Foxtrot", "bravo", "Charlie", "delta", "x"}));
    EXPECT_EQ(Children(group), children) << "the group keeps its order";
    // Up then inserts the row at its child index.
    TExecItem* delta = group->GetItem(1);
    ASSERT_EQ(delta->ListItem()->Index(), 4) << "sorted fifth, the second child";
    SelectRows({delta});
    main->UpObjectAction.Execute();
    EXPECT_EQ(group->GetItem(0), delta);
    EXPECT_EQ(delta->ListItem()->Index(), 0);
    EXPECT_TRUE(errors.empty());
}

// -------------------------------------------------------------- renaming

TEST_F(MainHandlersTest, AnEditInPlaceRenamesInEitherViewAndEscOrAStoredTagLineKeepsTheName) {
    TRoot* root = main->Root();
    // Ends the edit open in View with Text and Key (Enter or Esc).
    auto edit = [&](HWND editing, const wchar_t* text, WPARAM key) {
        ASSERT_NE(editing, nullptr);
        SetWindowTextW(editing, text);
        SendMessageW(editing, WM_KEYDOWN, key, 0);
        ASSERT_TRUE(test::PumpUntil([&] { return !IsWindow(editing); }, 2000));
    };
    SelectNode(tools);
    main->RenameAction.Execute();
    edit(TreeView_GetEditControl(tree), L"道具", VK_RETURN);
    EXPECT_EQ(tools->Caption(), "道具");
    EXPECT_EQ(tools->ListItem()->Caption(), "道具") << "the list's row too";
    SelectNode(root);
    main->TreeView1.EditText(*root->TreeNode());
    edit(TreeView_GetEditControl(tree), L"わたしのランチャ", VK_RETURN);
    EXPECT_EQ(root->Caption(), "わたしのランチャ") << "the root's node takes an edit too";
    main->TreeView1.EditText(*sheets->TreeNode());
    edit(TreeView_GetEditControl(tree), L"消える", VK_ESCAPE);
    EXPECT_EQ(sheets->Caption(), "表計算");

    SelectRows({notepad});
    main->RenameAction.Execute();
    edit(ListView_GetEditControl(list), L"消える", VK_ESCAPE);
    EXPECT_EQ(notepad->Caption(), "メモ帳");
    // An empty text gives an empty name. (Wine's list reports an emptied
    // edit as a cancelled one; the end of an edit as Windows reports it.)
    main->TreeView1.EditText(*sheets->TreeNode());
    edit(TreeView_GetEditControl(tree), L"", VK_RETURN);
    EXPECT_EQ(sheets->Caption(), "");
    NMLVDISPINFOW ended{};
    ended.hdr = {list, static_cast<UINT_PTR>(GetDlgCtrlID(list)), static_cast<UINT>(LVN_ENDLABELEDITW)};
    ended.item.iItem = command->ListItem()->Index();
    ended.item.pszText = const_cast<wchar_t*>(L"");
    SendMessageW(main->Handle(), WM_NOTIFY, ended.hdr.idFrom, reinterpret_cast<LPARAM>(&ended));
    EXPECT_EQ(command->Caption(), "");
    EXPECT_EQ(command->ListItem()->Caption(), "");
    sheets->SetCaption("表計算");
    EXPECT_TRUE(boxes.empty());

    // A name the data file would read as a tag line: refused, after the edit.
    SelectRows({notepad});
    main->RenameAction.Execute();
    edit(ListView_GetEditControl(list), L"[FOLDER]", VK_RETURN);
    Pump();
    EXPECT_EQ(notepad->Caption(), "メモ帳");
    EXPECT_EQ(notepad->ListItem()->Caption(), "メモ帳");
    SelectNode(sheets);
    main->RenameAction.Execute();
    edit(TreeView_GetEditControl(tree), L"[/FOLDER]", VK_RETURN);
    Pump();
    EXPECT_EQ(sheets->Caption(), "表計算");
    EXPECT_EQ(boxes,
              (Captions{"名前に「[FOLDER]」は使えません。データファイルの区切りの行と同じ文字です。",
                        "名前に「[/FOLDER]」は使えません。データファイルの区切りの行と同じ文字です。"}));
    for (UINT flags : boxFlags) EXPECT_EQ(flags & MB_ICONMASK, UINT(MB_ICONWARNING));
    EXPECT_TRUE(errors.empty());
}

// ----------------------------------------------------------------- drags

TEST_F(MainHandlersTest, RowsDraggedOntoTheListReorderAndOntoANodeMoveIntoItsGroup) {
    TRoot* root = main->Root();
    // メモ帳 and 予定表 onto コマンド: before it, in drag order.
    SelectRows({agenda, notepad});
    StartListDrag();
    MoveTo(OnRow(command));
    DropAt(OnRow(command));
    EXPECT_EQ(Children(root), (Captions{"ゴミ入れ", "ツール", "メモ帳", "予定表", "コマンド"}));
    EXPECT_EQ(ListRows(), Children(root));
    EXPECT_EQ(main->ListView1.SelectedCount(), 0);
    // メモ帳 onto itself: nothing moves; onto the empty space: to the end.
    SelectRows({notepad});
    StartListDrag();
    DropAt(OnRow(notepad));
    EXPECT_EQ(Children(root), (Captions{"ゴミ入れ", "ツール", "メモ帳", "予定表", "コマンド"}));
    SelectRows({notepad});
    StartListDrag();
    DropAt(InForm(list, EmptyListPoint()));
    EXPECT_EQ(Children(root), (Captions{"ゴミ入れ", "ツール", "予定表", "コマンド", "メモ帳"}));
    // Onto a group's node: into the group, leaving the list.
    SelectRows({command, notepad});
    StartListDrag();
    MoveTo(OnNode(sheets));
    EXPECT_EQ(TreeView_GetDropHilight(tree), NodeHandle(sheets)) << "the node it would go to";
    DropAt(OnNode(sheets));
    EXPECT_EQ(Children(sheets), (Captions{"コマンド", "メモ帳"}));
    EXPECT_EQ(ListRows(), (Captions{"ゴミ入れ", "ツール", "予定表"}));
    EXPECT_EQ(root->CurrentFolder(), root);
    // Onto the bin's node: into the bin, still checked.
    SelectRows({agenda});
    StartListDrag();
    DropAt(OnNode(bin));
    EXPECT_EQ(Children(bin), Captions{"予定表"});
    EXPECT_TRUE(agenda->ShowInMenu());
    // A node dragged onto the list is no drop.
    StartTreeDrag(sheets);
    DropAt(InForm(list, EmptyListPoint()));
    EXPECT_EQ(sheets->Parent(), tools);
    EXPECT_EQ(main->DragSource(), nullptr);
    EXPECT_TRUE(boxes.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainHandlersTest, ADropOnTheOwnGroupOrBelowWhatIsDraggedIsRefusedWithAWarning) {
    TRoot* root = main->Root();
    SelectRows({notepad});
    StartListDrag();
    DropAt(OnNode(root));
    StartTreeDrag(tools);
    DropAt(OnNode(tools));
    StartTreeDrag(tools);
    DropAt(OnNode(sheets));
    // The root lies above every group.
    StartTreeDrag(root);
    DropAt(OnNode(bin));
    EXPECT_EQ(boxes, (Captions{"送り側と受け側のフォルダが同じです", "送り側と受け側のフォルダが同じです",
                               "受け側は送り側のサブフォルダです。移動はできません",
                               "受け側は送り側のサブフォルダです。移動はできません"}));
    for (UINT flags : boxFlags) EXPECT_EQ(flags & (MB_ICONMASK | MB_TYPEMASK), UINT(MB_ICONWARNING | MB_OK));
    EXPECT_EQ(captureDuringBox, nullptr) << "the mouse was free while the box showed";
    EXPECT_EQ(Children(root), (Captions{"ゴミ入れ", "ツール", "メモ帳", "コマンド", "予定表"}));
    EXPECT_EQ(Children(tools), Captions{"表計算"});
    // A group dragged into another: its new parent opens, and it is selected.
    tools->TreeNode()->Collapse(true);
    StartTreeDrag(tools);
    DropAt(OnNode(bin));
    EXPECT_EQ(tools->Parent(), bin);
    EXPECT_TRUE(bin->TreeNode()->Expanded());
    EXPECT_EQ(main->TreeView1.Selected(), tools->TreeNode());
    EXPECT_EQ(root->CurrentFolder(), root);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainHandlersTest, AHandOverBetweenMovingAndDroppingCancelsTheDrag) {
    TRoot* root = main->Root();
    ActiveMessage = RegisterWindowMessageW(L"Moxen Kalvort Active");
    auto* first = AddChild<TLauncherExec>(tools, "一");
    auto* second = AddChild<TLauncherExec>(tools, "二");
    root->SetCurrentFolder(tools);
    SelectRows({second});
    StartListDrag();
    MoveTo(OnRow(first));
    ASSERT_EQ(main->DragSource(), &main->ListView1);
    // A second start hands a path over: the root is shown.
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    PostMessageW(main->Handle(), ActiveMessage, GlobalAddAtomW(self), 0);
    ASSERT_TRUE(test::PumpUntil([&] { return root->CurrentFolder() == root; }, 3000));
    ASSERT_EQ(main->DragSource(), &main->ListView1) << "the hand-over itself took no mouse";
    DropAt(OnRow(root->GetItem(0)));
    EXPECT_EQ(Children(tools), (Captions{"表計算", "一", "二"})) << "nothing moved";
    EXPECT_EQ(main->DragSource(), nullptr);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(second->Parent(), tools);
    // The drag is over: the keys act again.
    SelectRows({notepad});
    EXPECT_TRUE(Key(list, VK_DELETE));
    EXPECT_EQ(notepad->Parent(), bin);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainHandlersTest, NoDragStartsWhileTheCheckForLaunchersWithoutTargetRuns) {
    bool checking = false;
    HWND captured = reinterpret_cast<HWND>(1);
    TControl* source = &main->TreeView1;
    SoonInALoop([&] {
        checking = main->Commands().CheckingLinks();
        SelectRows({notepad});
        StartListDrag();
        source = main->DragSource();
        captured = GetCapture();
    });
    // The check asks first, then tests each launcher, running messages.
    Application().OnMessageBox = [](const std::string&, const std::string&, UINT) {
        Pump(200);
        return IDOK;
    };
    main->CheckNoLinkAction.Execute();
    ASSERT_TRUE(checking);
    EXPECT_EQ(source, nullptr);
    EXPECT_EQ(captured, nullptr);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainHandlersTest, APictureOfADragOfTwoRowsOverAGroupsNode) {
    ShowWindow(main->Handle(), SW_SHOW);
    SetWindowPos(main->Handle(), HWND_TOPMOST, 40, 40, 614, 446, SWP_SHOWWINDOW);
    SelectRows({notepad, command});
    StartListDrag();
    MoveTo(OnNode(sheets));
    RedrawWindow(main->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    Pump(300);
    e2e::Screenshot shot(main->Handle());
    ASSERT_TRUE(shot.Copied());
    const std::wstring path = e2e::BinFolder() + L"views-drag-in-progress.png";
    EXPECT_TRUE(shot.SavePng(path));
    RecordProperty("screenshot", Narrow(path));
    // The node the rows would go to is drawn highlighted.
    RECT node{};
    TreeView_GetItemRect(tree, NodeHandle(sheets), &node, TRUE);
    MapWindowPoints(tree, nullptr, reinterpret_cast<POINT*>(&node), 2);
    const COLORREF highlight = GetSysColor(COLOR_HIGHLIGHT);
    int marked = 0;
    for (int y = node.top; y < node.bottom; ++y)
        for (int x = node.left; x < node.right; ++x) marked += shot.At(x, y) == highlight;
    EXPECT_GT(marked, 20);
    main->CancelDrag();
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kalvort
