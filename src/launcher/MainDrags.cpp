// Dragging rows and nodes inside the main window: a drag of the list's
// selected rows or of the tree's selected node, dropped on a row, on the
// list's empty space or on a group's node.

#include "core/MainDrags.h"

#include "launcher/Main.h"
#include "ui/Dialogs.h"

namespace kalvort {

void TKalvortMain::MakeDrags() {
    ListView1.OnStartDrag = [this] { ListView1StartDrag(); };
    ListView1.OnDragOver = [this](TControl& source, int x, int y) { return ListView1DragOver(source, x, y); };
    ListView1.OnDragDrop = [this](TControl& source, int x, int y) { ListView1DragDrop(source, x, y); };
    ListView1.OnEndDrag = [this](TControl* target, int x, int y) { ListView1EndDrag(target, x, y); };
    TreeView1.OnStartDrag = [this] { TreeView1StartDrag(); };
    TreeView1.OnDragOver = [this](TControl& source, int x, int y) { return TreeView1DragOver(source, x, y); };
    TreeView1.OnDragDrop = [this](TControl& source, int x, int y) { TreeView1DragDrop(source, x, y); };
    TreeView1.OnEndDrag = [this](TControl* target, int x, int y) { TreeView1EndDrag(target, x, y); };
}

void TKalvortMain::StartDrag(std::vector<TExecItem*> items) {
    // Nothing moves while the check for launchers without target walks the tree.
    if (!FRoot || !FRoot->CurrentFolder() || FCommands->CheckingLinks()) {
        CancelDrag();
        return;
    }
    FDragging = true;
    FDragList.insert(FDragList.end(), items.begin(), items.end());
    dragGroup_ = FRoot->CurrentFolder()->Ref();
}

void TKalvortMain::ListView1StartDrag() {
    StartDrag(SelectedRowItems(ListView1));
}

void TKalvortMain::TreeView1StartDrag() {
    TTreeNode* node = TreeView1.Selected();
    StartDrag(node && node->Data() ? std::vector<TExecItem*>{node->Data()} : std::vector<TExecItem*>{});
}

bool TKalvortMain::DragStillValid() {
    // A second start's path shows the root: the rows dragged were another group's.
    if (FRoot && dragGroup_.Get() && dragGroup_.Get() == FRoot->CurrentFolder()) return true;
    CancelDrag();
    return false;
}

bool TKalvortMain::ListView1DragOver(TControl& source, int, int) {
    return DragStillValid() && &source != &TreeView1;
}

void TKalvortMain::ListView1DragDrop(TControl& source, int x, int y) {
    if (&source == &TreeView1 || !FRoot || !FRoot->CurrentFolder()) return;
    TListItem* row = ListView1.GetItemAt(x, y);
    DropOnList(FDragList, row ? row->Data() : nullptr, *FRoot->CurrentFolder());
    FDragList.clear();
}

void TKalvortMain::ListView1EndDrag(TControl*, int, int) {
    EndDrag();
}

bool TKalvortMain::TreeView1DragOver(TControl&, int x, int y) {
    return DragStillValid() && TreeView1.GetNodeAt(x, y) != nullptr;
}

void TKalvortMain::TreeView1DragDrop(TControl&, int x, int y) {
    TTreeNode* node = TreeView1.GetNodeAt(x, y);
    auto* target = node ? dynamic_cast<TCompositeItem*>(node->Data()) : nullptr;
    if (!target) return;
    if (const char* refusal = TreeDropRefusal(FDragList, *target)) {
        MessageDlg(refusal, TMsgDlgType::mtWarning, mbOK);
        return;
    }
    DropOnTree(FDragList, *target);
}

void TKalvortMain::TreeView1EndDrag(TControl*, int, int) {
    EndDrag();
}

void TKalvortMain::EndDrag() {
    FDragging = false;
    FDragList.clear();
    dragGroup_ = {};
}

}  // namespace kalvort
