#pragma once
// Recording stand-ins for the list view, the tree view and the image list.
// They keep what the model wrote (row order and contents, the node tree,
// images, expansion, selection, repaints, update nesting) so tests can look
// at the result rather than at the calls.
//
// The list view fires OnChange at once on every row write, as the real
// control does, so a write made without detaching the handler shows.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Views.h"

namespace kalvort::test {

class FakeListView;
class FakeTreeView;

class FakeImageList : public IImageList {
public:
    explicit FakeImageList(int count = 5) : count_(count) {}

    int Count() const override { return count_; }
    void Delete(int index) override;
    // Appends one image and answers its index.
    int Add() { return count_++; }
    int AddIcon(void* icon) override { return icon ? Add() : -1; }
    int AddCopy(int index) override {
        if (index < 0 || index >= count_) return -1;
        ++copies_;
        return Add();
    }
    void Draw(void*, int, int, int) const override {}
    // Images appended as copies of another.
    int Copies() const { return copies_; }

private:
    int count_;
    int copies_ = 0;
};

// Counts BeginUpdate/EndUpdate pairs and remembers an EndUpdate without its
// BeginUpdate.
class UpdateCounter {
public:
    void Begin();
    void End();
    // Outermost BeginUpdate calls so far.
    int Updates() const { return updates_; }
    bool Balanced() const { return depth_ == 0 && !underflow_; }

private:
    int depth_ = 0;
    int updates_ = 0;
    bool underflow_ = false;
};

class FakeListItem : public IListItem {
public:
    explicit FakeListItem(FakeListView& view) : view_(view) {}

    TExecItem* Data() const override { return data_; }
    void SetData(TExecItem* item) override;
    std::string Caption() const override { return caption_; }
    void SetCaption(const std::string& text) override;
    bool Checked() const override { return checked_; }
    void SetChecked(bool checked) override;
    int SubItemCount() const override { return static_cast<int>(subItems_.size()); }
    void AddSubItem(const std::string& text) override;
    std::string SubItem(int index) const override;
    void SetSubItem(int index, const std::string& text) override;
    int ImageIndex() const override { return image_; }
    void SetImageIndex(int index) override;

    int Index() const override;
    bool Selected() const override { return selected_; }
    void SetSelected(bool selected) override;
    void SetFocused(bool focused) override;
    bool Focused() const { return focused_; }
    void MakeVisible(bool) override {}

    void Delete() override;

private:
    void Changed();

    FakeListView& view_;
    TExecItem* data_ = nullptr;
    std::string caption_;
    bool checked_ = false;
    std::vector<std::string> subItems_;
    int image_ = -1;
    bool selected_ = false;
    bool focused_ = false;
};

class FakeListView : public IListView {
public:
    void BeginUpdate() override { updates_.Begin(); }
    void EndUpdate() override { updates_.End(); }

    int Count() const override { return static_cast<int>(rows_.size()); }
    IListItem* Item(int index) const override { return Row(index); }
    IListItem* Add() override;
    // An index past the end appends, as the control does.
    IListItem* Insert(int index) override;
    void Clear() override;
    void SetSmallImages(IImageList* images) override { smallImages_ = images; }

    FakeListItem* Row(int index) const;
    std::vector<std::string> Captions() const;
    // The rows' Data, in row order.
    std::vector<TExecItem*> Items() const;
    IImageList* SmallImages() const { return smallImages_; }
    const UpdateCounter& Updates() const { return updates_; }
    // How often OnChange ran.
    int ChangeEvents() const { return changeEvents_; }
    int Clears() const { return clears_; }
    // Rows made so far.
    int Made() const { return made_; }
    // Captions of the rows deleted one by one (Clear not counted), in order.
    const std::vector<std::string>& DeletedRows() const { return deletedRows_; }

private:
    friend class FakeListItem;
    void Fire(FakeListItem* row);
    void Remove(const FakeListItem* row);

    std::vector<std::unique_ptr<FakeListItem>> rows_;
    IImageList* smallImages_ = nullptr;
    UpdateCounter updates_;
    int changeEvents_ = 0;
    int clears_ = 0;
    int made_ = 0;
    std::vector<std::string> deletedRows_;
};

class FakeTreeNode : public ITreeNode {
public:
    FakeTreeNode(FakeTreeView& view, FakeTreeNode* parent) : view_(view), parent_(parent) {}

    TExecItem* Data() const override { return data_; }
    void SetData(TExecItem* item) override { data_ = item; }
    std::string Text() const override { return text_; }
    void SetText(const std::string& text) override { text_ = text; }
    int ImageIndex() const override { return image_; }
    void SetImageIndex(int index) override { image_ = index; }
    int SelectedIndex() const override { return selectedImage_; }
    void SetSelectedIndex(int index) override { selectedImage_ = index; }

    // As in the control, a node without children does not take the
    // expanded state, and losing its last child collapses it.
    bool Expanded() const override { return expanded_; }
    void Expand(bool recurse) override;
    void Collapse(bool recurse) override;

    int Count() const override { return static_cast<int>(children_.size()); }
    ITreeNode* Item(int index) const override { return Child(index); }
    void DeleteChildren() override;
    void Delete() override;

    bool Selected() const override;
    void SetSelected(bool selected) override;
    bool Focused() const;
    void SetFocused(bool focused) override;
    void Invalidate() override { ++invalidations_; }

    FakeTreeNode* Parent() const { return parent_; }
    FakeTreeNode* Child(int index) const;
    int Invalidations() const { return invalidations_; }

private:
    friend class FakeTreeView;

    FakeTreeView& view_;
    FakeTreeNode* parent_;
    std::vector<std::unique_ptr<FakeTreeNode>> children_;
    TExecItem* data_ = nullptr;
    std::string text_;
    int image_ = -1;
    int selectedImage_ = -1;
    bool expanded_ = false;
    int invalidations_ = 0;
};

class FakeTreeView : public ITreeView {
public:
    void BeginUpdate() override { updates_.Begin(); }
    void EndUpdate() override { updates_.End(); }
    ITreeNode* AddChild(ITreeNode* parent) override;

    // Every node, top-level ones included.
    int NodeCount() const;
    // The texts as a nested list: "A(B,C(D))".
    std::string Outline() const;
    // The first node in pre-order whose Data is Item, or null.
    FakeTreeNode* NodeOf(const TExecItem* item) const;
    FakeTreeNode* Selected() const { return selected_; }
    FakeTreeNode* Focused() const { return focused_; }
    const UpdateCounter& Updates() const { return updates_; }
    // Expand or Collapse calls with Recurse set.
    int RecursiveCalls() const { return recursiveCalls_; }

    // Runs for every node of a subtree that is being deleted, children
    // before their parent, while the node still exists: the place to raise
    // the collapse events the real control sends.
    std::function<void(FakeTreeNode*)> OnDeleting;

private:
    friend class FakeTreeNode;
    void Deleting(FakeTreeNode* node);
    void Detach(FakeTreeNode* node);

    std::vector<std::unique_ptr<FakeTreeNode>> roots_;
    FakeTreeNode* selected_ = nullptr;
    FakeTreeNode* focused_ = nullptr;
    UpdateCounter updates_;
    int recursiveCalls_ = 0;
};

}  // namespace kalvort::test
