// The main window's two views: the groups at the left, the current group's
// items at the right, a splitter between them, and the image list they
// share with the launcher menu.

#include <algorithm>

#include "core/Text.h"
#include "launcher/FixedImages.h"
#include "launcher/Main.h"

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

// A caption is one line: a line break would end the data file's value.
void TKalvortMain::ListView1Edited(TListItem* row, const std::string& text) {
    if (TExecItem* item = row->Data()) item->SetCaption(FirstLine(text));
}

void TKalvortMain::TreeView1Edited(TTreeNode* node, const std::string& text) {
    if (TExecItem* item = node->Data()) item->SetCaption(FirstLine(text));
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
