/*
 * Carries out drops of list rows, either reordering items within the current folder or moving them
 * into a group shown in the tree. SelectedRowItems gathers the dragged items in row order.
 * DropOnList places them before a target row or at the end. TreeDropRefusal gives the message that
 * refuses a tree drop, and DropOnTree applies the same test, doing nothing when it refuses.
 */
#include "core/MainDrags.h"

#include <algorithm>

#include "core/ExecObj.h"
#include "core/Views.h"

namespace kalvort {

// TreeDropRefusal returns these two messages.
const char* const kSameFolderRefusal = "送り側と受け側のフォルダが同じです";
const char* const kSubFolderRefusal = "受け側は送り側のサブフォルダです。移動はできません";

std::vector<TExecItem*> SelectedRowItems(const IListView& list) {
    std::vector<TExecItem*> items;
    for (int i = list.NextSelected(-1); i >= 0; i = list.NextSelected(i))
        if (IListItem* row = list.Item(i); row && row->Data()) items.push_back(row->Data());
    return items;
}

// A target outside the current folder cancels the drop. With no target, the items go to the end in
// order; items from other folders and the target itself are skipped.
void DropOnList(const std::vector<TExecItem*>& items, TExecItem* target, TCompositeItem& current) {
    if (target && target->Parent() != &current) return;
    ScopedUpdate<IListView> update(TRoot::ListView());
    for (TExecItem* item : items) {
        if (item == target || item->Parent() != &current) continue;
        const int from = item->IndexInParent();
        ItemPtr moving = current.RemoveItem(item);
        if (!moving) continue;
        if (!target) {
            current.AddItem(std::move(moving));
            continue;
        }
        // Where the target stands once the item has left: the item goes
        // just before it, after the items moved there before.
        try {
            // For example, in A B C D, dropping A and B on D gives B C A D after A, then C A B D
            // after B.
            current.InsertItem(target->IndexInParent(), std::move(moving));
        } catch (...) {
            // Not lost: back at its place.
            if (moving) current.InsertItem(std::clamp(from, 0, current.GetCount()), std::move(moving));
            throw;
        }
    }
}

const char* TreeDropRefusal(const std::vector<TExecItem*>& items, const TCompositeItem& target) {
    if (items.empty()) return nullptr;
    const TExecItem* first = items.front();
    // Only the first item is tested here: the target is that item itself or its own parent.
    if (&target == first || &target == first->Parent()) return kSameFolderRefusal;
    for (const TExecItem* item : items)
        if (target.IsDescendantOf(item)) return kSubFolderRefusal;
    return nullptr;
}

void DropOnTree(const std::vector<TExecItem*>& items, TCompositeItem& target) {
    if (items.empty() || TreeDropRefusal(items, target)) return;
    for (TExecItem* item : items) {
        TCompositeItem* parent = item->Parent();
        if (!parent) continue;
        if (ItemPtr moving = parent->RemoveItem(item)) target.AddItem(std::move(moving));
    }
    if (ITreeNode* node = target.TreeNode()) node->Expand(false);
    // Focus and selection move to the dragged item only when the first item is a group.
    if (dynamic_cast<TCompositeItem*>(items.front()))
        if (ITreeNode* node = items.front()->TreeNode()) {
            node->SetFocused(true);
            node->SetSelected(true);
        }
}

}  // namespace kalvort
