// The main window's two views: the groups at the left, the current group's
// items at the right, a splitter between them, and the image list they
// share with the launcher menu.

#include <algorithm>
#include <utility>

#include "core/Text.h"
#include "launcher/FixedImages.h"
#include "launcher/Main.h"
#include "ui/Dialogs.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

constexpr int kSplitterWidth = 3;
// Neither view gets narrower than this by dragging the splitter.
constexpr int kSplitterMinSize = 30;

}  // namespace

void TKalvortMain::MakeViews() {
    AddFixedImages(ImageList1);
    TreeView1.SetImages(&ImageList1);
    ListView1.AddColumn("名前", 150);
    ListView1.AddColumn("ファイル名", 250);
    ListView1.SetSmallImages(&ImageList1);

    ListView1.OnChange = [this](IListItem* row) { ListView1Change(row); };
    ListView1.OnEdited = [this](TListItem* row, const std::string& text) { ListView1Edited(row, text); };
    TreeView1.OnEdited = [this](TTreeNode* node, const std::string& text) { TreeView1Edited(node, text); };
    // The active control: the view that took the focus last.
    ListView1.OnEnter = [this] {
        activeView_ = TActiveView::List;
        UpdateActionStates();
    };
    TreeView1.OnEnter = [this] {
        activeView_ = TActiveView::Tree;
        UpdateActionStates();
    };
    TreeView1.OnChange = [this] { UpdateActionStates(); };
    TreeView1.OnKeyPress = [this](wchar_t& key) { TreeView1KeyPress(key); };
    TreeView1.OnMouseDown = [this](TMouseButton button, TShiftState shift, int x, int y) {
        TreeView1MouseDown(button, shift, x, y);
    };
    ListView1.OnDblClick = [this] { ListView1DblClick(); };
    ListView1.OnColumnClick = [this](int column) { ListView1ColumnClick(column); };
    TreeView1.OnExpanded = [](TTreeNode* node) {
        if (TExecItem* group = node->Data()) group->SetExpanded(true);
    };
    TreeView1.OnCollapsed = [](TTreeNode* node) {
        if (TExecItem* group = node->Data()) group->SetExpanded(false);
    };
    Splitter1.OnMoving = [this](int left) {
        treeViewWidth_ =
            std::clamp(left, kSplitterMinSize,
                       std::max(kSplitterMinSize, ClientWidth() - kSplitterWidth - kSplitterMinSize));
        LayoutViews();
    };
    MakeDrags();
    LayoutViews();
}

void TKalvortMain::LayoutViews() {
    // Between the tool bar at the top and the status bar at the bottom.
    const int width = ClientWidth();
    const int top = ToolBar1.Height();
    const int height = std::max(0, ClientHeight() - top - StatusBar1.Height());
    const int tree = std::clamp(treeViewWidth_, 0, std::max(0, width - kSplitterWidth));
    TreeView1.SetBounds(0, top, tree, height);
    Splitter1.SetBounds(tree, top, kSplitterWidth, height);
    ListView1.SetBounds(tree + kSplitterWidth, top, std::max(0, width - tree - kSplitterWidth), height);
}

void TKalvortMain::ListView1Change(IListItem* row) {
    // A row without an item is being made or deleted.
    if (TExecItem* item = row->Data()) item->SetShowInMenu(row->Checked());
    UpdateActionStates();
}

void TKalvortMain::ListView1Edited(TListItem* row, const std::string& text) {
    if (TExecItem* item = row->Data()) RenameItem(*item, text);
}

void TKalvortMain::TreeView1Edited(TTreeNode* node, const std::string& text) {
    if (TExecItem* item = node->Data()) RenameItem(*item, text);
}

void TKalvortMain::RenameItem(TExecItem& item, const std::string& text) {
    // A caption is one line: a line break would end the data file's value.
    const std::string caption = FirstLine(text);
    // A line such as "[FOLDER]" would end its record at the next load: the
    // old name stays. The box waits until the edit has ended.
    if (auto refusal = CaptionRefusal(caption, AnsiCodec())) {
        if (captionRefusals_.empty()) PostMessageW(Handle(), kShowCaptionRefusals, 0, 0);
        captionRefusals_.push_back(*refusal);
        return;
    }
    item.SetCaption(caption);
}

void TKalvortMain::ShowCaptionRefusals() {
    for (const std::string& refusal : std::exchange(captionRefusals_, {}))
        MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
}

// ------------------------------------------------------------------ keys

void TKalvortMain::ListView1KeyDown(std::uint16_t& key, TShiftState shift) {
    const TViewKey action = ViewKeyDown(TKeyView::List, key, shift, ListView1.IsEditing(), FDragging);
    if (action.Consumed) key = 0;
    RunViewKey(action.Action, ListView1, ListViewPopup);
}

void TKalvortMain::TreeView1KeyDown(std::uint16_t& key, TShiftState shift) {
    const TViewKey action = ViewKeyDown(TKeyView::Tree, key, shift, TreeView1.IsEditing(), FDragging);
    if (action.Consumed) key = 0;
    RunViewKey(action.Action, TreeView1, TreeViewPopup);
}

void TKalvortMain::TreeView1KeyPress(wchar_t& key) {
    key = TreeKeyPress(key);
}

// A key runs the action as its menu row does: only while it is enabled.
void TKalvortMain::RunViewKey(TViewKeyAction action, TControl& view, TPopupMenu& popup) {
    switch (action) {
        case TViewKeyAction::None:
            return;
        case TViewKeyAction::UpperFolderOpen:
            UpperFolderOpen.Execute();
            return;
        case TViewKeyAction::Property:
            ObjPropertyAction.Execute();
            return;
        case TViewKeyAction::Open:
            OpenObject.Execute();
            return;
        case TViewKeyAction::Station:
            StationAction.Execute();
            return;
        case TViewKeyAction::Delete:
            DeleteObj.Execute();
            return;
        case TViewKeyAction::MoveRecycled:
            MoveRecycled.Execute();
            return;
        case TViewKeyAction::Copy:
            CopyObject.Execute();
            return;
        case TViewKeyAction::Cut:
            CutObject.Execute();
            return;
        case TViewKeyAction::Paste:
            PasteObject.Execute();
            return;
        case TViewKeyAction::Popup: {
            // At the view's top-left corner, not at its selection.
            POINT corner{0, 0};
            ClientToScreen(view.Handle(), &corner);
            popup.Popup(corner.x, corner.y);
            return;
        }
        case TViewKeyAction::CancelDrag:
            CancelDrag();
            return;
    }
}

// ---------------------------------------------------- clicks and sorting

void TKalvortMain::ListView1DblClick() {
    // The double click's first press selected the row under it, or none.
    if (ListView1.SelectedCount() > 0)
        OpenObjectExecute();
    else
        UpperFolderOpenExecute();
}

void TKalvortMain::TreeView1MouseDown(TMouseButton, TShiftState, int, int) {
    // A press that started a drag opens nothing.
    if (FDragList.empty()) FCommands->OpenTreeSelection();
}

void TKalvortMain::ListView1ColumnClick(int column) {
    if (column < 0 || column >= kListColumns) return;
    const int data = (column + 1) * SortDirection[static_cast<size_t>(column)];
    ListView1.CustomSort([this, data](TListItem& a, TListItem& b) { return ListView1Compare(a, b, data); });
    SortDirection[static_cast<size_t>(column)] = -SortDirection[static_cast<size_t>(column)];
}

int TKalvortMain::ListView1Compare(TListItem& a, TListItem& b, int data) {
    if (!a.Data() || !b.Data()) return 0;
    const int column = (data < 0 ? -data : data) - 1;
    return CompareRows(*a.Data(), *b.Data(), column, data < 0 ? -1 : 1, CompareUserText);
}

void TKalvortMain::GetEmptyIconExecute() {
    FetchMissingIcons(FRoot.get());
}

int TKalvortMain::TreeViewWidth() const {
    return treeViewWidth_;
}

void TKalvortMain::SetTreeViewWidth(int width) {
    treeViewWidth_ = width;
    LayoutViews();
}

int TKalvortMain::ColumnWidth(int column) const {
    return ListView1.ColumnWidth(column == 0 ? 0 : 1);
}

void TKalvortMain::SetColumnWidth(int column, int width) {
    ListView1.SetColumnWidth(column == 0 ? 0 : 1, width);
}

}  // namespace kalvort
