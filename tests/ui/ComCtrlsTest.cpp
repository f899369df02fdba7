// The list and tree views and the image list on the real common controls,
// written by the real item tree: what the controls hold, read back through
// their own messages.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "support/ItemTree.h"
#include "ui/Application.h"
#include "ui/ComCtrls.h"
#include "ui/Handles.h"
#include "ui/PumpUntil.h"
#include "ui/ViewPoints.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

using test::AddChild;
using test::NodeHandle;
using test::NodePoint;
using test::RowPoint;

// What the control shows, asked of the control itself.
std::string RowText(HWND list, int row, int column) {
    // The control fills at most 256 wide characters including the terminator, so a longer text
    // comes back cut.
    wchar_t text[256] = {};
    ListView_GetItemText(list, row, column, text, 256);
    return Narrow(text);
}

// Asks the control only for the row's image index.
int RowImage(HWND list, int row) {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    ListView_GetItem(list, &item);
    return item.iImage;
}

struct NodeState {
    std::string text;
    int image;
    int selectedImage;
};

// Text, image and selected image come back from one TVM_GETITEM call.
NodeState ReadNode(HWND tree, HTREEITEM node) {
    wchar_t text[256] = {};
    TVITEMW item{};
    item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = node;
    item.pszText = text;
    item.cchTextMax = 256;
    TreeView_GetItem(tree, &item);
    return {Narrow(text), item.iImage, item.iSelectedImage};
}

// Builds a real form with the tree and the list, five image slots, the main window's handlers, and
// the item tree (root and bin) bound to these controls.
class ViewsTest : public ::testing::Test {
protected:
    ViewsTest() {
        // Five copies of one icon, so the image indexes 0 to 4 that the items pick all exist.
        for (int i = 0; i < 5; ++i) images.AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
        list.AddColumn("名前", 150);
        list.AddColumn("ファイル名", 250);
        list.SetSmallImages(&images);
        tree.SetImages(&images);
        // The tree sits at x 0 to 177 and the list from x 200, side by side, so points in each map
        // to one control.
        list.SetBounds(200, 0, 400, 300);
        tree.SetBounds(0, 0, 177, 300);
        // The main window's handlers.
        list.OnChange = [](IListItem* row) {
            if (TExecItem* item = row->Data()) item->SetShowInMenu(row->Checked());
        };
        // Counts expansions for the expansion test besides passing the state to the item.
        tree.OnExpanded = [this](TTreeNode* node) {
            ++expandEvents;
            if (TExecItem* item = node->Data()) item->SetExpanded(true);
        };
        tree.OnCollapsed = [](TTreeNode* node) {
            if (TExecItem* item = node->Data()) item->SetExpanded(false);
        };

        // Class-wide state is cleared first so nothing from an earlier test remains, and the views
        // and images are set before the root is made, since items reach the views through these
        // settings.
        TRoot::ResetClassWide();
        TRoot::SetListView(&list);
        TRoot::SetTreeView(&tree);
        TRoot::SetMenuImages(&images);
        TRoot::SetListImages(&images);
        root = MakeItem<TRoot>();
        // The root takes the tree's new top node; making no folder current lists the root's own
        // children.
        root->BindTreeNode(tree.AddChild(nullptr));
        root->SetCurrentFolder(nullptr);
        root->AddItem(MakeItem<TRecycledFolder>(root.get()));
        // The bin is read back through TRoot rather than kept from MakeItem, whose pointer was
        // moved into AddItem.
        bin = TRoot::GetRecycledFolder();
        // Expands the root's node and all below it, which the expansion test checks on the root
        // and the bin.
        root->TreeNode()->Expand(true);
        // Shown so that hit tests, keyboard focus and painting work on visible windows.
        form.Show();
    }
    // The root goes before the class-wide reset, while its views are still set; members are
    // destroyed only after this body.
    ~ViewsTest() override {
        root.reset();
        TRoot::ResetClassWide();
    }

    // A class name of its own for this fixture's form.
    static TFormParams Params() {
        TFormParams params;
        params.ClassName = "TViewsTestForm";
        params.Caption = "ビュー";
        params.Width = 640;
        params.Height = 360;
        return params;
    }

    // The form comes first, so the tree and the list built on it are destroyed before it.
    TForm form{Params()};
    TImageList images;
    TTreeView tree{form};
    TListView list{form};
    Owned<TRoot> root;
    TRecycledFolder* bin = nullptr;
    int expandEvents = 0;
};

TEST_F(ViewsTest, TheListShowsEachChildsRowExactlyAsTheModelWroteIt) {
    AddChild<TLauncherExec>(root.get(), "メモ帳", "C:\\windows\\notepad.exe");
    AddChild<TFolder>(root.get(), "ツール");
    AddChild<TLauncherURL>(root.get(), "予定表", "http://example.jp/予定")->SetShowInMenu(false);
    // Lists again after the menu flag changed, so the rows are bound anew from the model.
    root->RefreshListView();

    struct Row {
        std::string caption, file;
        bool checked;
        int image;
    };
    const std::vector<Row> expected = {
        {"ゴミ入れ", "", false, 2},
        {"ツール", "", true, 0},
        {"メモ帳", "C:\\windows\\notepad.exe", true, -1},  // no icon source: no image
        {"予定表", "http://example.jp/予定", false, 4},
    };
    // The bin, added in the fixture, plus the three children.
    ASSERT_EQ(ListView_GetItemCount(list.Handle()), static_cast<int>(expected.size()));
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(RowText(list.Handle(), i, 0), expected[i].caption);
        EXPECT_EQ(RowText(list.Handle(), i, 1), expected[i].file);
        // A nonzero check state means the box is ticked.
        EXPECT_EQ(ListView_GetCheckState(list.Handle(), i) != 0, expected[i].checked);
        EXPECT_EQ(RowImage(list.Handle(), i), expected[i].image);
        TListItem* row = list.Item(i);
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->Data()->Caption(), expected[i].caption);
        EXPECT_EQ(row->Data()->ShowInMenu(), expected[i].checked);
        EXPECT_EQ(row->SubItem(1), "0") << "the use count, in no column";
        EXPECT_EQ(row->Index(), i);
    }
}

TEST_F(ViewsTest, TheCheckBoxAndTheItemsFlagFollowEachOtherWithTheHandlerAttached) {
    auto* launcher = AddChild<TLauncherExec>(root.get(), "電卓", "C:\\windows\\system32\\calc.exe");
    // The row index is taken once; the flag changes below keep the row in place.
    const int row = launcher->ListItem()->Index();
    ASSERT_TRUE(ListView_GetCheckState(list.Handle(), row));

    launcher->SetShowInMenu(false);
    EXPECT_FALSE(ListView_GetCheckState(list.Handle(), row));
    EXPECT_FALSE(launcher->ShowInMenu());

    // As a click on the box does.
    ListView_SetCheckState(list.Handle(), row, TRUE);
    // The control's state change reaches OnChange, which sets the flag.
    EXPECT_TRUE(launcher->ShowInMenu());
    ListView_SetCheckState(list.Handle(), row, FALSE);
    EXPECT_FALSE(launcher->ShowInMenu());

    // Listing again binds new rows, whose boxes start cleared.
    launcher->SetShowInMenu(true);
    root->RefreshListView();
    EXPECT_TRUE(launcher->ShowInMenu());
    // The rebuilt row's box shows the flag again, while the bin's stays cleared.
    EXPECT_TRUE(ListView_GetCheckState(list.Handle(), launcher->ListItem()->Index()));
    EXPECT_FALSE(bin->ShowInMenu());
    EXPECT_FALSE(ListView_GetCheckState(list.Handle(), bin->ListItem()->Index()));
}

// Listing the bin takes the small image list off the list view; going back to the root puts the
// fixture's list back.
TEST_F(ViewsTest, TheBinIsListedWithoutAnySmallImages) {
    AddChild<TLauncherURL>(bin, "予定", "http://example.jp/");
    root->SetCurrentFolder(bin);
    EXPECT_EQ(ListView_GetImageList(list.Handle(), LVSIL_SMALL), nullptr);
    EXPECT_EQ(RowText(list.Handle(), 0, 0), "予定");
    root->SetCurrentFolder(nullptr);
    EXPECT_EQ(ListView_GetImageList(list.Handle(), LVSIL_SMALL), images.Handle());
}

TEST_F(ViewsTest, TheImageListOutlivesAListViewThatShowedIt) {
    {
        TListView other(form);
        other.SetSmallImages(&images);
        // Index 3 is one of the five fixture images.
        other.Add()->SetImageIndex(3);
    }
    EXPECT_EQ(images.Count(), 5);
    // ImageList_GetIcon hands back a new icon that the caller destroys.
    HICON icon = ImageList_GetIcon(images.Handle(), 3, ILD_NORMAL);
    EXPECT_NE(icon, nullptr) << "the list's images are still there";
    DestroyIcon(icon);
}

// The pixels image Index draws on a white square.
std::vector<COLORREF> Drawn(const TImageList& images, int index) {
    // Draws into a 16 by 16 screen-compatible bitmap filled white and reads back all 256 pixels
    // row by row, so two images compare equal only when they draw the same.
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 16, 16);
    HGDIOBJ old = SelectObject(dc, bitmap);
    RECT all{0, 0, 16, 16};
    FillRect(dc, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    images.Draw(dc, index, 0, 0);
    std::vector<COLORREF> pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) pixels.push_back(GetPixel(dc, x, y));
    // The old bitmap goes back into the DC before the new one is deleted, since GDI does not
    // delete a bitmap still selected into a DC.
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return pixels;
}

TEST(ImageListTest, ImagesAndTheirCopiesDrawTheirIconAsTheListGrowsAndShrinks) {
    TImageList images;
    // The system's (larger than the list's images) and the shell's small one
    // of this program, which the list takes as it is.
    wchar_t self[MAX_PATH];
    // The running test program's own path, whose small shell icon is the second source.
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    SHFILEINFOW shell{};
    SHGetFileInfoW(self, 0, &shell, sizeof shell, SHGFI_ICON | SHGFI_SMALLICON);
    ASSERT_NE(shell.hIcon, nullptr);
    UniqueIcon shellIcon(shell.hIcon);
    HICON icons[] = {LoadIconW(nullptr, IDI_APPLICATION), shellIcon.get(), LoadIconW(nullptr, IDI_WARNING)};
    TImageList single;
    std::vector<std::vector<COLORREF>> look;
    // Each icon is drawn from a separate list, giving the reference look that later images are
    // compared with.
    for (HICON icon : icons) look.push_back(Drawn(single, single.AddIcon(icon)));
    // Two differing references are needed, or the comparisons below would prove nothing.
    ASSERT_NE(look[0], look[1]);

    // Past several steps of room: every image still draws what it was given.
    std::vector<int> kinds;
    // Every fifth image copies the one before it, the others are icon i % 3: i = 4 copies 3, of
    // kind 0, and i = 9 copies 8, of kind 2.
    for (int i = 0; i < 300; ++i) {
        const int kind = i % 3;
        const int index = i % 5 == 4 ? images.AddCopy(i - 1) : images.AddIcon(icons[kind]);
        // Indexes come out consecutive from 0, copies included.
        ASSERT_EQ(index, i);
        kinds.push_back(i % 5 == 4 ? kinds.back() : kind);
    }
    EXPECT_EQ(images.Count(), 300);
    // The handle may hold more slots than Count, which reports only the images in use.
    EXPECT_GE(ImageList_GetImageCount(images.Handle()), 300) << "room ahead";
    // The first image, a copy, both sides of 64, 128 and 256, and the last.
    for (int i : {0, 4, 63, 64, 65, 127, 128, 129, 255, 256, 299}) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Drawn(images, i), look[kinds[i]]);
    }
    // 300 is one past the last image.
    EXPECT_EQ(images.AddCopy(300), -1) << "no copy of an image that is not there";
    EXPECT_EQ(images.AddIcon(nullptr), -1);

    // Cut back from the end, as a load does; what comes next goes after the rest.
    while (images.Count() > 5) images.Delete(images.Count() - 1);
    EXPECT_EQ(images.Count(), 5);
    // The next icon gets index 5, right after what remains, not after the unused slots.
    EXPECT_EQ(images.AddIcon(icons[2]), 5);
    EXPECT_EQ(Drawn(images, 5), look[2]);
    EXPECT_EQ(Drawn(images, 4), look[kinds[4]]);
    // A bitmap appends after the images, not after the room.
    HBITMAP bitmap = CreateBitmap(16, 16, 1, 32, nullptr);
    // Magenta marks the transparent pixels; the bitmap takes index 6 and Count becomes 7.
    EXPECT_EQ(images.AddMasked(bitmap, RGB(255, 0, 255)), 6);
    EXPECT_EQ(images.Count(), 7);
    DeleteObject(bitmap);
}

TEST_F(ViewsTest, ARowFindsItsPlaceAfterOthersComeAndGo) {
    std::vector<TLauncherExec*> launchers;
    for (int i = 0; i < 6; ++i)
        launchers.push_back(test::AddChild<TLauncherExec>(root.get(), std::to_string(i)));
    // RemoveItem hands back the owning pointer, which InsertItem takes at the front: the order
    // becomes 5, 0, 1, 2, 3, 4.
    root->InsertItem(0, root->RemoveItem(launchers[5]));
    // Dropping the returned pointer frees launcher 2, so its pointer leaves the list below too.
    root->RemoveItem(launchers[2]).reset();
    launchers.erase(launchers.begin() + 2);
    // Each row writes into its own line of the control.
    for (TLauncherExec* launcher : launchers) launcher->SetCaption("row " + launcher->Caption());
    // The bin and the five launchers, each row at its own index showing its own item's new
    // caption.
    for (int i = 0; i < list.Count(); ++i) {
        TListItem* row = list.Item(i);
        ASSERT_NE(row->Data(), nullptr);
        EXPECT_EQ(row->Index(), i);
        EXPECT_EQ(row->Caption(), row->Data()->Caption()) << i;
    }
}

TEST_F(ViewsTest, MakingAGroupCurrentMarksItsNodeAndLeavesTheKeyboardFocusAlone) {
    auto* group = AddChild<TFolder>(root.get(), "ツール");
    // The list holds the focus before each switch, so taking it would show.
    list.SetFocus();
    ASSERT_EQ(GetFocus(), list.Handle());

    struct Case {
        const char* name;
        TCompositeItem* current;
        int image;      // of the new current group's node
        int rootImage;  // of the root's node
        int binImage;   // of the bin's node
    };
    // A current group's node shows image 1, or 3 for the bin; otherwise groups show 0 and the bin
    // 2. In each case the selected image equals the image.
    const Case cases[] = {
        {"a group", group, 1, 0, 2},
        {"the bin", bin, 3, 0, 3},
        {"the root again", nullptr, 1, 1, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root->SetCurrentFolder(c.current);
        // No folder means the root is current.
        TCompositeItem* current = c.current ? c.current : root.get();
        auto* node = static_cast<TTreeNode*>(current->TreeNode());
        EXPECT_EQ(GetFocus(), list.Handle()) << "the list keeps the keyboard focus";
        EXPECT_EQ(TreeView_GetSelection(tree.Handle()), node->Handle());
        EXPECT_TRUE(node->Focused());
        const NodeState state = ReadNode(tree.Handle(), node->Handle());
        EXPECT_EQ(state.image, c.image);
        EXPECT_EQ(state.selectedImage, c.image);
        EXPECT_EQ(ReadNode(tree.Handle(), static_cast<TTreeNode*>(root->TreeNode())->Handle()).image,
                  c.rootImage);
        EXPECT_EQ(ReadNode(tree.Handle(), static_cast<TTreeNode*>(bin->TreeNode())->Handle()).image,
                  c.binImage);
    }
}

TEST_F(ViewsTest, ANodeRepaintsItsWholeRowWithTheBackground) {
    auto* group = AddChild<TFolder>(root.get(), "ツール");
    auto* node = static_cast<TTreeNode*>(group->TreeNode());
    // Painting first empties the update region, so GetUpdateRect afterwards sees only what
    // Invalidate added.
    UpdateWindow(tree.Handle());
    RECT row;
    // FALSE asks for the whole line of the node, not only its text.
    ASSERT_TRUE(TreeView_GetItemRect(tree.Handle(), node->Handle(), &row, FALSE));
    node->Invalidate();
    RECT update;
    ASSERT_TRUE(GetUpdateRect(tree.Handle(), &update, FALSE));
    EXPECT_EQ(update.left, row.left);
    EXPECT_EQ(update.right, row.right) << "the whole row, not only the text";
    EXPECT_EQ(update.top, row.top);
    EXPECT_EQ(update.bottom, row.bottom);
}

TEST_F(ViewsTest, TheTreeHoldsOneNodePerGroupInChildOrder) {
    auto* tools = AddChild<TFolder>(root.get(), "ツール");
    AddChild<TFolder>(tools, "表計算");
    AddChild<TLauncherExec>(tools, "メモ帳");
    AddChild<TFolder>(root.get(), "ゲーム");

    auto* top = tree.TopNode(0);
    ASSERT_NE(top, nullptr);
    // Only one top node: every group hangs under the root.
    EXPECT_EQ(tree.TopNode(1), nullptr);
    EXPECT_EQ(ReadNode(tree.Handle(), top->Handle()).text, "カルボト");
    ASSERT_EQ(top->Count(), 3);
    EXPECT_EQ(ReadNode(tree.Handle(), top->Item(0)->Handle()).text, "ゴミ入れ");
    EXPECT_EQ(ReadNode(tree.Handle(), top->Item(1)->Handle()).text, "ツール");
    EXPECT_EQ(ReadNode(tree.Handle(), top->Item(2)->Handle()).text, "ゲーム");
    ASSERT_EQ(top->Item(1)->Count(), 1) << "launchers have no node";
    EXPECT_EQ(top->Item(1)->Item(0)->Text(), "表計算");
    EXPECT_EQ(top->Item(1)->Item(0)->Parent(), top->Item(1));
    EXPECT_EQ(top->Item(1)->Data(), tools);
    // The root, the bin, ツール, 表計算 and ゲーム.
    EXPECT_EQ(tree.NodeCount(), 5);
}

TEST_F(ViewsTest, DeletedNodesAreFreedOnceAndRebuiltNodesReplaceThem) {
    auto* tools = AddChild<TFolder>(root.get(), "ツール");
    AddChild<TFolder>(AddChild<TFolder>(tools, "一"), "二");
    // The root, the bin, ツール, 一 and 二.
    ASSERT_EQ(tree.NodeCount(), 5);

    root->BindTreeNode(nullptr);  // rebuilds every node below the root
    // Same count after the rebuild, so each old node was freed once.
    EXPECT_EQ(tree.NodeCount(), 5);
    EXPECT_EQ(static_cast<TTreeNode*>(tools->TreeNode())->Text(), "ツール");

    // Removing the group takes its node and those of 一 and 二, leaving the root and the bin.
    ItemPtr taken = root->RemoveItem(tools);
    EXPECT_EQ(tree.NodeCount(), 2) << "the group's whole subtree went";
    EXPECT_EQ(tools->TreeNode(), nullptr);
    taken.reset();
    // Freeing the removed item frees no node again.
    EXPECT_EQ(tree.NodeCount(), 2);
}

TEST_F(ViewsTest, ExpandingRaisesOneEventAndTheUsersExpansionsReachTheFlags) {
    auto* group = AddChild<TFolder>(root.get(), "ツール");
    AddChild<TFolder>(group, "表計算");
    auto* node = static_cast<TTreeNode*>(group->TreeNode());
    // A newly added group's node starts collapsed.
    ASSERT_FALSE(node->Expanded());
    EXPECT_TRUE(root->Expanded()) << "the start expands the root's node and all below";
    EXPECT_TRUE(bin->Expanded());

    expandEvents = 0;
    node->Expand(false);  // the control's first expansion of a node reports itself
    EXPECT_TRUE(node->Expanded());
    EXPECT_EQ(expandEvents, 1);
    EXPECT_TRUE(group->Expanded());

    // The user: the keys on the selected node.
    TreeView_SelectItem(tree.Handle(), node->Handle());
    // Left collapses the selected expanded node and Right expands it; OnCollapsed and OnExpanded
    // carry each change to the item's flag.
    SendMessageW(tree.Handle(), WM_KEYDOWN, VK_LEFT, 0);
    EXPECT_FALSE(node->Expanded());
    EXPECT_FALSE(group->Expanded());
    SendMessageW(tree.Handle(), WM_KEYDOWN, VK_RIGHT, 0);
    EXPECT_TRUE(node->Expanded());
    EXPECT_TRUE(group->Expanded());
}

TEST_F(ViewsTest, ARowsAndANodesTextReadBackWholeAtAnyLength) {
    for (size_t length : {0u, 1u, 63u, 64u, 200u}) {
        SCOPED_TRACE(length);
        std::string text;
        // Alternates a three-byte UTF-8 character with an ASCII one, so byte and character counts
        // differ.
        for (size_t i = 0; i < length; ++i) text += i % 2 ? "a" : "表";
        auto* group = AddChild<TFolder>(root.get(), text);
        EXPECT_EQ(static_cast<TTreeNode*>(group->TreeNode())->Text(), text);
        // A loose row bound to no item.
        TListItem* row = list.Add();
        row->SetCaption(text);
        EXPECT_EQ(row->Caption(), text);
    }
}

// Records the WM_SETREDRAW messages a window gets.
std::vector<WPARAM>* redraws = nullptr;
// Holds the list's own window procedure, to which RecordRedraw passes every message after noting
// WM_SETREDRAW.
WNDPROC listProc = nullptr;
LRESULT CALLBACK RecordRedraw(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_SETREDRAW && redraws) redraws->push_back(wParam);
    return CallWindowProcW(listProc, wnd, msg, wParam, lParam);
}

TEST_F(ViewsTest, NestedUpdatesTurnDrawingOffOnceAndOnAgainAtTheOutermostEnd) {
    AddChild<TFolder>(root.get(), "ツール");
    std::vector<WPARAM> seen;
    redraws = &seen;
    // SetWindowLongPtrW returns the procedure it replaced, which is kept for forwarding and
    // restoring.
    listProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(list.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(RecordRedraw)));
    list.BeginUpdate();
    root->RefreshListView();  // nests its own update
    list.EndUpdate();
    // The list's own procedure goes back before the fixture destroys the list.
    SetWindowLongPtrW(list.Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(listProc));
    redraws = nullptr;
    // One FALSE then one TRUE, despite the nested update inside.
    EXPECT_EQ(seen, (std::vector<WPARAM>{FALSE, TRUE}));
    // The bin and ツール.
    EXPECT_EQ(list.Count(), 2);
}

// ------------------------------------------------------------ clicks and drags

// A point of a view in its form's client area.
LPARAM InForm(HWND view, POINT point) {
    // Maps from the view's client area to its parent form's and packs the result for a mouse
    // message sent to the form.
    MapWindowPoints(view, GetParent(view), &point, 1);
    return MAKELPARAM(point.x, point.y);
}

// The condition never holds, so PumpUntil handles posted messages for the whole limit it is given.
void Pump() {
    test::PumpUntil([] { return false; }, 100);
}

TEST_F(ViewsTest, ADoubleClickAndAColumnClickReachTheListsHandlers) {
    AddChild<TLauncherExec>(root.get(), "メモ帳", "C:\\windows\\notepad.exe");
    std::vector<std::string> events;
    list.OnDblClick = [&] { events.push_back("double click"); };
    list.OnColumnClick = [&](int column) { events.push_back("column " + std::to_string(column)); };
    // Row 1 is the launcher; row 0 is the bin.
    const POINT row = RowPoint(list.Handle(), 1);
    SendMessageW(list.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.x, row.y));
    // A double click below the rows still reaches OnDblClick, as the two expected entries show.
    SendMessageW(list.Handle(), WM_LBUTTONDBLCLK, MK_LBUTTON, MAKELPARAM(row.x, 250));
    // A click on a header item, as the header tells its list.
    for (int column : {1, 0}) {
        const HWND header = ListView_GetHeader(list.Handle());
        NMHEADERW click{};
        // The notification is built as the header sends it, with its control ID also passed as
        // wParam below.
        click.hdr = {header, static_cast<UINT_PTR>(GetDlgCtrlID(header)), static_cast<UINT>(HDN_ITEMCLICKW)};
        click.iItem = column;
        SendMessageW(list.Handle(), WM_NOTIFY, click.hdr.idFrom, reinterpret_cast<LPARAM>(&click));
    }
    EXPECT_EQ(events, (std::vector<std::string>{"double click", "double click", "column 1", "column 0"}));
}

TEST_F(ViewsTest, ACustomSortMovesTheRowsOnlyAndEachRowKnowsItsNewPlace) {
    for (const char* caption : {"c", "a", "d", "b"}) AddChild<TLauncherExec>(root.get(), caption);
    list.CustomSort(
        [](TListItem& a, TListItem& b) { return b.Data()->Caption().compare(a.Data()->Caption()); });
    std::vector<std::string> rows;
    for (int i = 0; i < list.Count(); ++i) {
        TListItem* row = list.Item(i);
        rows.push_back(RowText(list.Handle(), i, 0));
        EXPECT_EQ(row->Index(), i) << "the place it has after the sort";
        EXPECT_EQ(row->Data()->Caption(), rows.back());
    }
    EXPECT_EQ(rows, (std::vector<std::string>{"ゴミ入れ", "d", "c", "b", "a"}));
    // The model keeps its order bin, c, a, d, b; only the control's rows moved.
    EXPECT_EQ(root->GetItem(1)->Caption(), "c") << "the group keeps its order";
    // A row written after the sort goes into its own line.
    root->GetItem(1)->SetCaption("c2");
    EXPECT_EQ(RowText(list.Handle(), 2, 0), "c2");
}

TEST_F(ViewsTest, TheRowAndTheNodeAtAPointAreThoseOnItsLine) {
    auto* notepad = AddChild<TLauncherExec>(root.get(), "メモ帳", "C:\\windows\\notepad.exe");
    const POINT row = RowPoint(list.Handle(), 1);
    EXPECT_EQ(list.GetItemAt(row.x, row.y), notepad->ListItem());
    // x = 200 falls in the file name column, since the name column is 150 wide.
    EXPECT_EQ(list.GetItemAt(200, row.y), notepad->ListItem()) << "the file name's column counts";
    // y = 250 is below every row and node.
    EXPECT_EQ(list.GetItemAt(row.x, 250), nullptr);
    const POINT node = NodePoint(tree.Handle(), NodeHandle(bin));
    EXPECT_EQ(tree.GetNodeAt(node.x, node.y), bin->TreeNode());
    // x = 150 is right of the bin's text but inside the 177-wide tree.
    EXPECT_EQ(tree.GetNodeAt(150, node.y), bin->TreeNode()) << "right of the text";
    EXPECT_EQ(tree.GetNodeAt(node.x, 250), nullptr);
}

TEST_F(ViewsTest, ATreePressReachesItsHandlerOnceTheTreeHasHandledIt) {
    auto* tools = AddChild<TFolder>(root.get(), "ツール");
    struct Press {
        TMouseButton button;
        TShiftState shift;
        const TTreeNode* selected;
    };
    std::vector<Press> presses;
    tree.OnMouseDown = [&](TMouseButton button, TShiftState shift, int, int) {
        presses.push_back({button, shift, tree.Selected()});
    };
    const POINT at = NodePoint(tree.Handle(), NodeHandle(tools));
    const LPARAM point = MAKELPARAM(at.x, at.y);
    // Posted rather than sent, so the tree handles them through its message loop, as the user's
    // clicks go.
    PostMessageW(tree.Handle(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT, point);
    PostMessageW(tree.Handle(), WM_LBUTTONUP, 0, point);
    Pump();
    PostMessageW(tree.Handle(), WM_RBUTTONDOWN, MK_RBUTTON, point);
    PostMessageW(tree.Handle(), WM_RBUTTONUP, 0, point);
    Pump();
    PostMessageW(tree.Handle(), WM_MBUTTONDOWN, MK_MBUTTON | MK_CONTROL, point);
    Pump();
    ASSERT_EQ(presses.size(), 3u);
    EXPECT_EQ(presses[0].button, TMouseButton::mbLeft);
    // The shift state carries the pressed button as well as the keys.
    EXPECT_EQ(presses[0].shift, ssShift | ssLeft);
    EXPECT_EQ(presses[0].selected, tools->TreeNode()) << "the tree selected the node first";
    EXPECT_EQ(presses[1].button, TMouseButton::mbRight);
    EXPECT_EQ(presses[2].button, TMouseButton::mbMiddle);
    EXPECT_EQ(presses[2].shift, ssCtrl | ssMiddle);
}

TEST_F(ViewsTest, ACharacterTheKeyPressHandlerTakesNeverReachesTheTree) {
    AddChild<TFolder>(root.get(), "bbb");
    auto* c = AddChild<TFolder>(root.get(), "ccc");
    // Starts on the root, so a move of the selection by the typed c would show.
    root->TreeNode()->SetSelected(true);
    std::vector<wchar_t> typed;
    tree.OnKeyPress = [&](wchar_t& key) {
        typed.push_back(key);
        // Zeroing the key swallows it before the tree's type-ahead search sees it.
        if (key == L'c') key = L'\0';
    };
    PostMessageW(tree.Handle(), WM_CHAR, L'c', 1);
    Pump();
    EXPECT_EQ(tree.Selected(), root->TreeNode()) << "the tree did not look for a node starting with c";
    tree.OnKeyPress = [&](wchar_t& key) { typed.push_back(key); };
    PostMessageW(tree.Handle(), WM_CHAR, L'c', 1);
    Pump();
    // Passed through this time, the c selects ccc, the node starting with it.
    EXPECT_EQ(tree.Selected(), c->TreeNode());
    EXPECT_EQ(typed, (std::vector<wchar_t>{L'c', L'c'}));
}

TEST_F(ViewsTest, ADragFollowsTheMouseToTheControlThatTakesItAndAlwaysEnds) {
    auto* tools = AddChild<TFolder>(root.get(), "ツール");
    std::vector<std::string> events;
    bool refuseStart = false, failDrop = false;
    list.OnStartDrag = [&] {
        events.push_back("start");
        // Cancelling inside the start handler refuses the drag before the mouse is taken.
        if (refuseStart) form.CancelDrag();
    };
    list.OnEndDrag = [&](TControl* target, int, int) {
        events.push_back(target == &tree ? "end on the tree" : target ? "end elsewhere" : "end");
    };
    tree.OnDragOver = [&](TControl& source, int x, int y) {
        EXPECT_EQ(&source, &list);
        // Only a point over a node takes the drop, which also decides the drop highlight.
        return tree.GetNodeAt(x, y) != nullptr;
    };
    tree.OnDragDrop = [&](TControl&, int x, int y) {
        events.push_back("drop on " + tree.GetNodeAt(x, y)->Text());
        // The exception goes to Application's OnException, recorded below, and the drag ends all
        // the same.
        if (failDrop) throw Exception("落ちた");
    };
    std::vector<std::string> errors;
    Application().OnException = [&](const std::string& message) { errors.push_back(message); };
    const HWND frame = form.Handle();
    const LPARAM onTools = InForm(tree.Handle(), NodePoint(tree.Handle(), NodeHandle(tools)));
    // Inside the tree but below its nodes.
    const LPARAM belowNodes = InForm(tree.Handle(), {60, 280});

    // Over a node the tree marks it; released there, the tree takes the drop.
    form.BeginDrag(list);
    EXPECT_EQ(GetCapture(), frame) << "the form has the mouse";
    EXPECT_EQ(form.DragSource(), &list);
    // A second BeginDrag while one runs changes nothing.
    form.BeginDrag(tree);
    EXPECT_EQ(form.DragSource(), &list) << "one drag at a time";
    SendMessageW(frame, WM_MOUSEMOVE, MK_LBUTTON, onTools);
    EXPECT_EQ(TreeView_GetDropHilight(tree.Handle()), NodeHandle(tools));
    SendMessageW(frame, WM_MOUSEMOVE, MK_LBUTTON, belowNodes);
    EXPECT_EQ(TreeView_GetDropHilight(tree.Handle()), nullptr) << "no node, no drop";
    SendMessageW(frame, WM_LBUTTONUP, 0, onTools);
    EXPECT_EQ(GetCapture(), nullptr);
    EXPECT_EQ(form.DragSource(), nullptr);
    EXPECT_EQ(TreeView_GetDropHilight(tree.Handle()), nullptr);
    // Released where nothing takes it: no drop, the end all the same.
    form.BeginDrag(list);
    SendMessageW(frame, WM_LBUTTONUP, 0, belowNodes);
    form.BeginDrag(list);
    SendMessageW(frame, WM_LBUTTONUP, 0, InForm(list.Handle(), {10, 10}));
    // Cancelled: by the program, by the right button, by a window that takes the mouse.
    form.BeginDrag(list);
    form.CancelDrag();
    // Cancelling with no drag under way adds no end event.
    form.CancelDrag();
    form.BeginDrag(list);
    SendMessageW(frame, WM_RBUTTONDOWN, MK_RBUTTON, onTools);
    form.BeginDrag(list);
    // Another window taking the capture ends the drag.
    SetCapture(tree.Handle());
    ReleaseCapture();
    EXPECT_EQ(form.DragSource(), nullptr);
    // A start that refuses the drag leaves the mouse alone.
    refuseStart = true;
    form.BeginDrag(list);
    EXPECT_EQ(GetCapture(), nullptr);
    refuseStart = false;
    // A drop that fails still ends the drag.
    failDrop = true;
    form.BeginDrag(list);
    SendMessageW(frame, WM_LBUTTONUP, 0, onTools);
    EXPECT_EQ(form.DragSource(), nullptr);
    // Cleared so later tests do not write into this test's vector.
    Application().OnException = nullptr;

    EXPECT_EQ(events, (std::vector<std::string>{
                          "start", "drop on ツール", "end on the tree",  // dropped
                          "start", "end",                                // below the nodes
                          "start", "end",                                // on the list, which takes none
                          "start", "end",                                // cancelled
                          "start", "end",                                // the right button
                          "start", "end",                                // the mouse taken
                          "start", "end",                                // refused at its start
                          "start", "drop on ツール", "end on the tree",  // the drop failed
                      }));
    EXPECT_EQ(errors, std::vector<std::string>{"落ちた"});
}

TEST_F(ViewsTest, DraggingARowOrANodeStartsTheFormsDragWithTheNodeSelected) {
    auto* tools = AddChild<TFolder>(root.get(), "ツール");
    // The root is selected first, so the tree's selection moving to ツール comes from the press.
    root->TreeNode()->SetSelected(true);
    std::vector<std::string> events;
    list.OnStartDrag = [&] { events.push_back("list " + list.Item(list.NextSelected(-1))->Caption()); };
    tree.OnStartDrag = [&] { events.push_back("tree " + tree.Selected()->Text()); };
    tree.OnMouseDown = [&](TMouseButton, TShiftState, int, int) {
        events.push_back(form.DragSource() == &tree ? "press, dragging" : "press");
    };
    const POINT row = RowPoint(list.Handle(), 1);
    PostMessageW(list.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(row.x, row.y));
    // Moving 40 pixels with the button down starts the list's drag on row 1.
    PostMessageW(list.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(row.x + 40, row.y + 40));
    Pump();
    EXPECT_EQ(form.DragSource(), &list);
    form.CancelDrag();
    const POINT node = NodePoint(tree.Handle(), NodeHandle(tools));
    PostMessageW(tree.Handle(), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(node.x, node.y));
    PostMessageW(tree.Handle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(node.x + 40, node.y + 40));
    Pump();
    EXPECT_EQ(form.DragSource(), &tree);
    form.CancelDrag();
    // The tree's press handler runs after its drag started and ツール was selected.
    EXPECT_EQ(events, (std::vector<std::string>{"list ツール", "tree ツール", "press, dragging"}));
}

}  // namespace
}  // namespace kalvort
