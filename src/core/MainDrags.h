#pragma once
// Dragging rows and nodes inside the main window, apart from Win32: what a
// drag takes along, and what a drop on the list or on the tree does to the
// tree. The window starts and ends the drags and holds what they take.

#include <vector>

namespace kalvort {

class IListView;
class TCompositeItem;
class TExecItem;

// The items of the list's selected rows, in row order.
std::vector<TExecItem*> SelectedRowItems(const IListView& list);

// Items dropped on the list, which shows Current: each of them, in order,
// moves to just before Target (Target itself stays), or to the end without
// a target. Only children of Current move: a row dragged from a group that
// is no longer shown would land at an index of another group.
void DropOnList(const std::vector<TExecItem*>& items, TExecItem* target, TCompositeItem& current);

extern const char* const kSameFolderRefusal;
extern const char* const kSubFolderRefusal;

// Why Items may not be dropped on the tree's group Target, or null when
// they may: Target is the first item or the group it comes from, or Target
// is one of them or lies below one of them (the root, above every group,
// can never be dropped).
const char* TreeDropRefusal(const std::vector<TExecItem*>& items, const TCompositeItem& target);

// Items dropped on the tree's group Target, where they may go: each of them,
// in order, moves to Target's end; Target's node opens one level, and a
// group that comes first gets the tree's selection.
void DropOnTree(const std::vector<TExecItem*>& items, TCompositeItem& target);

}  // namespace kalvort
