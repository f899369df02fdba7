#pragma once
// What the item tree needs of the main window's views and image lists. The
// model is the only writer of the rows and nodes; the user-interface layer
// implements these over the list view, the tree view and the image list
// controls, and the tests over recording fakes.

#include <functional>
#include <string>
#include <utility>

namespace kalvort {

class TExecItem;

// Images of 16 by 16 pixels. Icons and device contexts are the platform's
// handles, passed through as opaque pointers.
class IImageList {
public:
    virtual ~IImageList() = default;
    virtual int Count() const = 0;
    virtual void Delete(int index) = 0;
    // Appends a copy of Icon; answers its index, or -1 when it cannot.
    virtual int AddIcon(void* icon) = 0;
    // Appends a copy of image Index, far cheaper than adding its icon again;
    // answers the new index, or -1.
    virtual int AddCopy(int index) = 0;
    // Draws image Index with its mask at (X, Y) of the device context.
    virtual void Draw(void* dc, int index, int x, int y) const = 0;
};

// One row of the list view. The view owns its rows: Delete removes the row
// and frees this object.
class IListItem {
public:
    virtual ~IListItem() = default;

    virtual TExecItem* Data() const = 0;
    virtual void SetData(TExecItem* item) = 0;
    virtual std::string Caption() const = 0;
    virtual void SetCaption(const std::string& text) = 0;
    virtual bool Checked() const = 0;
    virtual void SetChecked(bool checked) = 0;
    // The sub-items are the columns after the first; a row keeps their texts
    // also where no column shows them.
    virtual int SubItemCount() const = 0;
    virtual void AddSubItem(const std::string& text) = 0;
    virtual std::string SubItem(int index) const = 0;
    virtual void SetSubItem(int index, const std::string& text) = 0;
    virtual int ImageIndex() const = 0;
    virtual void SetImageIndex(int index) = 0;

    virtual int Index() const = 0;
    virtual bool Selected() const = 0;
    virtual void SetSelected(bool selected) = 0;
    virtual void SetFocused(bool focused) = 0;
    virtual void MakeVisible(bool partialOK) = 0;

    virtual void Delete() = 0;
};

class IListView {
public:
    virtual ~IListView() = default;

    // Nesting: the view repaints once the outermost EndUpdate has run.
    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;

    virtual int Count() const = 0;
    virtual IListItem* Item(int index) const = 0;
    virtual IListItem* Add() = 0;
    virtual IListItem* Insert(int index) = 0;
    virtual void Clear() = 0;
    // Null shows the rows without images.
    virtual void SetSmallImages(IImageList* images) = 0;

    // The selected rows: how many, and the index of the first one after
    // After (-1: the first of all), or -1 when there is none. A control
    // answers these without visiting every row.
    virtual int SelectedCount() const {
        int count = 0;
        for (int i = 0; i < Count(); ++i) count += Item(i)->Selected() ? 1 : 0;
        return count;
    }
    virtual int NextSelected(int after) const {
        for (int i = after + 1; i < Count(); ++i)
            if (Item(i)->Selected()) return i;
        return -1;
    }

    // Fired for every change of a row (its check box among them), at once.
    // The model takes it away while it writes a row (ChangeEventDetach).
    std::function<void(IListItem*)> OnChange;
};

// One node of the tree view. Delete removes the node with its whole subtree
// and frees this object and those of the subtree.
class ITreeNode {
public:
    virtual ~ITreeNode() = default;

    virtual TExecItem* Data() const = 0;
    virtual void SetData(TExecItem* item) = 0;
    virtual std::string Text() const = 0;
    virtual void SetText(const std::string& text) = 0;
    virtual int ImageIndex() const = 0;
    virtual void SetImageIndex(int index) = 0;
    virtual int SelectedIndex() const = 0;
    virtual void SetSelectedIndex(int index) = 0;

    virtual bool Expanded() const = 0;
    virtual void Expand(bool recurse) = 0;
    virtual void Collapse(bool recurse) = 0;

    virtual int Count() const = 0;
    virtual ITreeNode* Item(int index) const = 0;
    virtual void DeleteChildren() = 0;
    virtual void Delete() = 0;

    virtual bool Selected() const = 0;
    virtual void SetSelected(bool selected) = 0;
    // The node's focused state in the view; the keyboard focus stays where it is.
    virtual void SetFocused(bool focused) = 0;
    // Repaints the node's whole row, background included.
    virtual void Invalidate() = 0;
};

class ITreeView {
public:
    virtual ~ITreeView() = default;

    virtual void BeginUpdate() = 0;
    virtual void EndUpdate() = 0;
    // A new last child of Parent; a new last top-level node when Parent is null.
    virtual ITreeNode* AddChild(ITreeNode* parent) = 0;
};

// Takes the list view's OnChange handler away for its lifetime and puts it
// back afterwards, also when the writes in between raise.
class ChangeEventDetach {
public:
    explicit ChangeEventDetach(IListView* view) : view_(view) {
        if (view_) saved_ = std::exchange(view_->OnChange, nullptr);
    }
    ~ChangeEventDetach() {
        if (view_) view_->OnChange = std::move(saved_);
    }
    ChangeEventDetach(const ChangeEventDetach&) = delete;
    ChangeEventDetach& operator=(const ChangeEventDetach&) = delete;

private:
    IListView* view_;
    std::function<void(IListItem*)> saved_;
};

// BeginUpdate now, EndUpdate when the scope ends, also on an exception; a
// null view is left alone.
template <class View>
class ScopedUpdate {
public:
    explicit ScopedUpdate(View* view) : view_(view) {
        if (view_) view_->BeginUpdate();
    }
    ~ScopedUpdate() {
        if (view_) view_->EndUpdate();
    }
    ScopedUpdate(const ScopedUpdate&) = delete;
    ScopedUpdate& operator=(const ScopedUpdate&) = delete;

private:
    View* view_;
};

}  // namespace kalvort
