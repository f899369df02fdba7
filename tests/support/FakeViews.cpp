/*
 * Recording fakes for the list view, tree view and image list. The list view owns its rows; every
 * row setter stores the value and then calls Changed, which goes through the view's Fire to
 * OnChange, so each write is one change event when a handler is set. Tree nodes own their
 * children. A deletion goes through the view: Deleting walks the subtree children first, calling
 * OnDeleting and dropping the selection and focus pointers, then Detach erases the node from its
 * parent's list, freeing the whole subtree. Selection and focus are one pointer each in the tree
 * view, so at most one node holds either.
 */
#include "support/FakeViews.h"

#include <algorithm>
#include <stdexcept>

namespace kalvort::test {

void FakeImageList::Delete(int index) {
    // Only the count shrinks; no image contents are tracked.
    if (index < 0 || index >= count_) throw std::out_of_range("image index");
    --count_;
}

void UpdateCounter::Begin() {
    // Only the outermost Begin counts: Begin, Begin, End, End gives one update and depth zero.
    if (depth_++ == 0) ++updates_;
}

void UpdateCounter::End() {
    // An End without a Begin is remembered and leaves depth at zero, so Balanced stays false from
    // then on.
    if (depth_ == 0) {
        underflow_ = true;
        return;
    }
    --depth_;
}

// ------------------------------------------------------------------- list view

void FakeListItem::Changed() {
    view_.Fire(this);
}

void FakeListItem::SetData(TExecItem* item) {
    data_ = item;
    Changed();
}

void FakeListItem::SetCaption(const std::string& text) {
    caption_ = text;
    Changed();
}

void FakeListItem::SetChecked(bool checked) {
    checked_ = checked;
    Changed();
}

void FakeListItem::AddSubItem(const std::string& text) {
    subItems_.push_back(text);
    Changed();
}

std::string FakeListItem::SubItem(int index) const {
    // at throws for a bad index; a negative one becomes a huge size_t and throws too.
    return subItems_.at(static_cast<size_t>(index));
}

void FakeListItem::SetSubItem(int index, const std::string& text) {
    subItems_.at(static_cast<size_t>(index)) = text;
    Changed();
}

void FakeListItem::SetImageIndex(int index) {
    image_ = index;
    Changed();
}

int FakeListItem::Index() const {
    // Found by identity in a linear walk of the rows; -1 if the row is not in the view.
    for (int i = 0; i < view_.Count(); ++i)
        if (view_.Row(i) == this) return i;
    return -1;
}

void FakeListItem::SetSelected(bool selected) {
    selected_ = selected;
    Changed();
}

void FakeListItem::SetFocused(bool focused) {
    focused_ = focused;
    Changed();
}

void FakeListItem::Delete() {
    // Remove frees this row, so nothing may touch its members afterwards.
    view_.Remove(this);
}

void FakeListView::Fire(FakeListItem* row) {
    if (!OnChange) return;
    // Counted only when a handler is set.
    ++changeEvents_;
    // A copy: the handler may replace OnChange while it runs.
    auto handler = OnChange;
    handler(row);
}

void FakeListView::Remove(const FakeListItem* row) {
    // The caption is read before the erase, which frees the row.
    deletedRows_.push_back(row->Caption());
    std::erase_if(rows_, [row](const auto& p) { return p.get() == row; });
}

IListItem* FakeListView::Add() {
    return Insert(Count());
}

IListItem* FakeListView::Insert(int index) {
    ++made_;
    // Out-of-range indices are clamped: with two rows, Insert(-3) puts the row first and
    // Insert(10) appends it at 2.
    index = std::clamp(index, 0, Count());
    auto it = rows_.insert(rows_.begin() + index, std::make_unique<FakeListItem>(*this));
    return it->get();
}

void FakeListView::Clear() {
    ++clears_;
    // Neither records DeletedRows nor fires OnChange.
    rows_.clear();
}

FakeListItem* FakeListView::Row(int index) const {
    return rows_.at(static_cast<size_t>(index)).get();
}

std::vector<std::string> FakeListView::Captions() const {
    std::vector<std::string> captions;
    for (const auto& row : rows_) captions.push_back(row->Caption());
    return captions;
}

std::vector<TExecItem*> FakeListView::Items() const {
    std::vector<TExecItem*> items;
    for (const auto& row : rows_) items.push_back(row->Data());
    return items;
}

// ------------------------------------------------------------------- tree view

void FakeTreeNode::Expand(bool recurse) {
    // Every recursive call counts, the children's included: Expand(true) on a node with two leaf
    // children adds 3.
    if (recurse) ++view_.recursiveCalls_;
    if (!children_.empty()) expanded_ = true;
    if (recurse)
        for (auto& child : children_) child->Expand(true);
}

void FakeTreeNode::Collapse(bool recurse) {
    if (recurse) ++view_.recursiveCalls_;
    // Collapse always clears, unlike Expand, which a leaf ignores.
    expanded_ = false;
    if (recurse)
        for (auto& child : children_) child->Collapse(true);
}

void FakeTreeNode::DeleteChildren() {
    while (!children_.empty()) children_.back()->Delete();
}

void FakeTreeNode::Delete() {
    // Deleting runs first so OnDeleting sees the nodes still in the tree.
    view_.Deleting(this);
    view_.Detach(this);  // frees this node and its subtree
}

bool FakeTreeNode::Selected() const {
    return view_.selected_ == this;
}

void FakeTreeNode::SetSelected(bool selected) {
    // Clearing the selection on a node that is not selected leaves another node's selection alone.
    if (selected)
        view_.selected_ = this;
    else if (Selected())
        view_.selected_ = nullptr;
}

bool FakeTreeNode::Focused() const {
    return view_.focused_ == this;
}

void FakeTreeNode::SetFocused(bool focused) {
    if (focused)
        view_.focused_ = this;
    else if (Focused())
        view_.focused_ = nullptr;
}

FakeTreeNode* FakeTreeNode::Child(int index) const {
    return children_.at(static_cast<size_t>(index)).get();
}

ITreeNode* FakeTreeView::AddChild(ITreeNode* parent) {
    // A null parent adds a top-level node.
    auto* owner = static_cast<FakeTreeNode*>(parent);
    auto& list = owner ? owner->children_ : roots_;
    list.push_back(std::make_unique<FakeTreeNode>(*this, owner));
    return list.back().get();
}

void FakeTreeView::Deleting(FakeTreeNode* node) {
    // Children first: deleting A(B(C)) calls OnDeleting for C, then B, then A.
    for (auto& child : node->children_) Deleting(child.get());
    if (OnDeleting) OnDeleting(node);
    if (selected_ == node) selected_ = nullptr;
    if (focused_ == node) focused_ = nullptr;
}

void FakeTreeView::Detach(FakeTreeNode* node) {
    FakeTreeNode* parent = node->parent_;
    auto& list = parent ? parent->children_ : roots_;
    std::erase_if(list, [node](const auto& p) { return p.get() == node; });
    // A parent that loses its last child drops its expanded state.
    if (parent && parent->children_.empty()) parent->expanded_ = false;
}

namespace {

int CountNodes(const FakeTreeNode& node) {
    int n = 1;
    for (int i = 0; i < node.Count(); ++i) n += CountNodes(*node.Child(i));
    return n;
}

std::string OutlineOf(const FakeTreeNode& node) {
    std::string text = node.Text();
    // A leaf prints without parentheses.
    if (node.Count() == 0) return text;
    text += "(";
    for (int i = 0; i < node.Count(); ++i) {
        if (i) text += ",";
        text += OutlineOf(*node.Child(i));
    }
    return text + ")";
}

FakeTreeNode* Find(FakeTreeNode* node, const TExecItem* item) {
    // A null Item matches the first node whose Data is null.
    if (node->Data() == item) return node;
    for (int i = 0; i < node->Count(); ++i)
        if (FakeTreeNode* found = Find(node->Child(i), item)) return found;
    return nullptr;
}

}  // namespace

int FakeTreeView::NodeCount() const {
    int n = 0;
    for (const auto& root : roots_) n += CountNodes(*root);
    return n;
}

std::string FakeTreeView::Outline() const {
    std::string text;
    for (size_t i = 0; i < roots_.size(); ++i) {
        if (i) text += ",";
        text += OutlineOf(*roots_[i]);
    }
    return text;
}

FakeTreeNode* FakeTreeView::NodeOf(const TExecItem* item) const {
    for (const auto& root : roots_)
        if (FakeTreeNode* found = Find(root.get(), item)) return found;
    return nullptr;
}

}  // namespace kalvort::test
