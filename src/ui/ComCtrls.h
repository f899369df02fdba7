#pragma once
// Common controls: the image list, the list view and the tree view, thin
// over their messages. They implement the views the item tree writes to
// (core/Views.h). Their notifications come back from the form through
// TControl::HandleNotify. Then the dialogs' page control with its pages and
// the up-down control.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/TrayIcon.h"
#include "core/Views.h"
#include "ui/Forms.h"
#include "ui/Handles.h"

namespace kalvort {

// Registers the list and tree view classes, once per process.
void InitComCtrls();

// A tree item's focused state (TVIS_FOCUSED, which mingw-w64 leaves out).
constexpr UINT kTreeItemFocused = 0x0001;

struct ImageListDestroyer {
    void operator()(HIMAGELIST list) const { ImageList_Destroy(list); }
};
using UniqueImageList = std::unique_ptr<std::remove_pointer_t<HIMAGELIST>, ImageListDestroyer>;

// The control grows its list by a fixed step, copying every image each
// time: a list of thousands of icons grew slower with every one. This one
// keeps room ahead, growing it by half as it fills, so appending stays cheap
// at any size; the images past Count are blank and nothing shows them.
class TImageList : public IImageList {
public:
    // 32-bit colour with a mask.
    explicit TImageList(int width = 16, int height = 16);

    HIMAGELIST Handle() const { return handle_.get(); }
    int Count() const override { return count_; }
    void Delete(int index) override;
    int AddIcon(void* icon) override;
    int AddCopy(int index) override;
    void Draw(void* dc, int index, int x, int y) const override {
        ImageList_Draw(Handle(), index, static_cast<HDC>(dc), x, y, ILD_NORMAL);
    }
    // Appends Bitmap; its pixels of MaskColor are transparent.
    int AddMasked(HBITMAP bitmap, COLORREF maskColor);

private:
    // Room for one more image at Count.
    bool Reserve();

    UniqueImageList handle_;
    int count_ = 0;
    // The image copies are made of, taken out of the list once: the
    // control's own copy would lose the image's alpha channel.
    struct CopySource {
        int index = -1;
        UniqueBitmap color;
        UniqueBitmap mask;
    } copySource_;
};

class TListView;
class TTreeView;

// One row. The control's item points back to it; the view owns it.
class TListItem : public IListItem {
public:
    TExecItem* Data() const override { return data_; }
    void SetData(TExecItem* item) override { data_ = item; }
    std::string Caption() const override;
    void SetCaption(const std::string& text) override;
    bool Checked() const override;
    void SetChecked(bool checked) override;
    int SubItemCount() const override { return static_cast<int>(subItems_.size()); }
    void AddSubItem(const std::string& text) override;
    std::string SubItem(int index) const override { return subItems_.at(static_cast<size_t>(index)); }
    void SetSubItem(int index, const std::string& text) override;
    int ImageIndex() const override;
    void SetImageIndex(int index) override;

    int Index() const override;
    bool Selected() const override { return State(LVIS_SELECTED) != 0; }
    void SetSelected(bool selected) override { SetState(selected ? LVIS_SELECTED : 0, LVIS_SELECTED); }
    bool Focused() const { return State(LVIS_FOCUSED) != 0; }
    void SetFocused(bool focused) override { SetState(focused ? LVIS_FOCUSED : 0, LVIS_FOCUSED); }
    void MakeVisible(bool partialOK) override;

    // Forgets its item first: the control reports changes of a row it deletes.
    void Delete() override;

private:
    friend class TListView;
    TListItem(TListView& view, int index, unsigned layout) : view_(view), index_(index), layout_(layout) {}
    HWND View() const;
    UINT State(UINT mask) const;
    void SetState(UINT state, UINT mask);
    // The text of a sub-item into its column, when it has one.
    void ShowSubItem(int index);

    TListView& view_;
    // Where the row stood when last seen, and the view's layout then: rows
    // move only as others are inserted before them or deleted, so the place
    // is taken as it is while the layout stays, checked after a change, and
    // looked for only when it is wrong.
    mutable int index_;
    mutable unsigned layout_;
    TExecItem* data_ = nullptr;
    std::vector<std::string> subItems_;
    // What the control asks for when the row shows no image (-1).
    int image_ = -1;
};

// Report view with check boxes, several rows selectable, whole rows
// selected, the selection shown without the focus, label editing. The image
// lists are shared: they outlive the view.
class TListView : public TControl, public IListView {
public:
    explicit TListView(TForm& parent);
    ~TListView() override;

    void AddColumn(const std::string& caption, int width);
    int ColumnCount() const { return columns_; }
    int ColumnWidth(int column) const { return ListView_GetColumnWidth(Handle(), column); }
    void SetColumnWidth(int column, int width) { ListView_SetColumnWidth(Handle(), column, width); }

    void BeginUpdate() override;
    void EndUpdate() override;
    int Count() const override { return ListView_GetItemCount(Handle()); }
    TListItem* Item(int index) const override;
    TListItem* Add() override { return Insert(Count()); }
    // An index past the end appends.
    TListItem* Insert(int index) override;
    void Clear() override;
    void SetSmallImages(IImageList* images) override;
    int SelectedCount() const override { return ListView_GetSelectedCount(Handle()); }
    int NextSelected(int after) const override {
        return ListView_GetNextItem(Handle(), after, LVNI_SELECTED);
    }

    // Opens the row's caption for editing in place; the list takes the focus.
    void EditCaption(IListItem& row);
    bool IsEditing() const { return ListView_GetEditControl(Handle()) != nullptr; }

    // Puts the rows in the order Compare gives (negative: A before B); it
    // reads the rows' items, never the control.
    void CustomSort(const std::function<int(TListItem& a, TListItem& b)>& compare);
    // The row at (X, Y) of the client area, or null.
    TListItem* GetItemAt(int x, int y) const;

    // The list took the focus.
    std::function<void()> OnEnter;
    // An edit in place ended with a text (not with Esc).
    std::function<void(TListItem* row, const std::string& text)> OnEdited;
    // A double click on a row or on the empty space below them.
    std::function<void()> OnDblClick;
    // A click on a column's header: 0 for the first.
    std::function<void(int column)> OnColumnClick;

    // A drag of its rows starts the form's drag (TControl::OnStartDrag).
    bool HandleNotify(NMHDR* header, LRESULT& result) override;

private:
    friend class TListItem;
    void Remove(TListItem* row);

    std::unordered_map<const TListItem*, std::unique_ptr<TListItem>> rows_;
    int updates_ = 0;
    UniqueImageList checkImages_;
    int columns_ = 0;
    // Changes whenever rows may have moved: an insert before the end, a
    // delete (a sort of the rows must change it too).
    unsigned layout_ = 0;
};

// One node. The control's item points back to it; the view owns it and
// frees it when the control deletes the item.
class TTreeNode : public ITreeNode {
public:
    TExecItem* Data() const override { return data_; }
    void SetData(TExecItem* item) override { data_ = item; }
    std::string Text() const override;
    void SetText(const std::string& text) override;
    int ImageIndex() const override { return image_; }
    void SetImageIndex(int index) override;
    int SelectedIndex() const override { return selectedImage_; }
    void SetSelectedIndex(int index) override;

    // As the component library does, these raise the view's OnExpanded or
    // OnCollapsed themselves (the control does not for its own messages),
    // also on a node that has no children to show.
    bool Expanded() const override { return State(TVIS_EXPANDED) != 0; }
    void Expand(bool recurse) override;
    void Collapse(bool recurse) override;

    int Count() const override;
    TTreeNode* Item(int index) const override;
    TTreeNode* Parent() const;
    void DeleteChildren() override;
    // Frees this node and its subtree.
    void Delete() override;

    bool Selected() const override;
    void SetSelected(bool selected) override;
    bool Focused() const { return State(kTreeItemFocused) != 0; }
    void SetFocused(bool focused) override;
    void Invalidate() override;

    HTREEITEM Handle() const { return item_; }

private:
    friend class TTreeView;
    explicit TTreeNode(TTreeView& view) : view_(view) {}
    HWND View() const;
    UINT State(UINT mask) const;
    void SetImages();

    TTreeView& view_;
    HTREEITEM item_ = nullptr;
    TExecItem* data_ = nullptr;
    int image_ = -1;
    int selectedImage_ = -1;
};

// Buttons, lines, the selection shown without the focus, indent 19, no
// tooltips (a tree's tooltip window keeps its owner from being topmost
// under Wine).
class TTreeView : public TControl, public ITreeView {
public:
    explicit TTreeView(TForm& parent);
    ~TTreeView() override;

    void BeginUpdate() override;
    void EndUpdate() override;
    TTreeNode* AddChild(ITreeNode* parent) override;
    void SetImages(TImageList* images);

    // Top-level nodes in order.
    TTreeNode* TopNode(int index) const;
    TTreeNode* Selected() const { return NodeOf(TreeView_GetSelection(Handle())); }
    TTreeNode* NodeOf(HTREEITEM item) const;
    // Node objects alive.
    int NodeCount() const { return static_cast<int>(nodes_.size()); }

    std::function<void(TTreeNode* node)> OnExpanded;
    std::function<void(TTreeNode* node)> OnCollapsed;
    // Another node was selected.
    std::function<void()> OnChange;
    // The tree took the focus.
    std::function<void()> OnEnter;
    // An edit in place ended with a text (not with Esc).
    std::function<void(TTreeNode* node, const std::string& text)> OnEdited;

    // A button pressed (or double-clicked) in the tree, with what was held and
    // where, once the tree has handled it: a press that started a drag of a
    // node comes after the drag's start.
    std::function<void(TMouseButton button, TShiftState shift, int x, int y)> OnMouseDown;
    // A character typed in the tree; set to 0, the tree does not see it.
    std::function<void(wchar_t& key)> OnKeyPress;

    // Opens the node's text for editing in place; the tree takes the focus.
    void EditText(ITreeNode& node);
    bool IsEditing() const { return TreeView_GetEditControl(Handle()) != nullptr; }

    // The node on the row at (X, Y) of the client area, or null.
    TTreeNode* GetNodeAt(int x, int y) const;

    // A drag of a node selects it and starts the form's drag
    // (TControl::OnStartDrag).
    bool HandleNotify(NMHDR* header, LRESULT& result) override;
    // The node a drop would go to, highlighted.
    void ShowDropTarget(bool show, int x, int y) override;

private:
    friend class TTreeNode;
    void ExpandNode(TTreeNode* node, bool expand);
    // The control's own window procedure, which this one wraps.
    static LRESULT CALLBACK ViewProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam);

    WNDPROC controlProc_ = nullptr;

    // Freed when the control deletes their items, or with the view.
    std::unordered_map<const TTreeNode*, std::unique_ptr<TTreeNode>> nodes_;
    int updates_ = 0;
    // Set while the view expands or collapses a node itself.
    bool expanding_ = false;
};

// ------------------------------------------------------------------ dialog pages

class TTabSheet;

// Tabs on several rows when they do not fit one; each tab shows its page, a
// container of the controls that sit on it. The first page shows at first.
class TPageControl : public TControl {
public:
    TPageControl(TForm& parent, const TControlDesc& desc);

    int PageCount() const { return static_cast<int>(pages_.size()); }
    TTabSheet& Pages(int index) const { return *pages_.at(static_cast<size_t>(index)); }
    TTabSheet* ActivePage() const;
    int ActivePageIndex() const;
    // In code: fires no OnChange.
    void SetActivePage(TTabSheet* page);
    void SetActivePageIndex(int index);
    // The next (or previous) page, as Ctrl+Tab turns it: the user's change.
    void SelectNextPage(bool forward);

    // The user chose another page.
    std::function<void()> OnChange;

    bool HandleNotify(NMHDR* header, LRESULT& result) override;
    void Loaded() override;
    bool IsContainer() const override { return true; }

private:
    friend class TTabSheet;
    void ShowPage(int index);

    std::vector<TTabSheet*> pages_;
};

class TTabSheet : public TControl {
public:
    TTabSheet(TForm& parent, const TControlDesc& desc);
    ~TTabSheet() override;

    TPageControl& PageControl() const { return pageControl_; }
    int PageIndex() const;
    bool IsContainer() const override { return true; }

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

    TPageControl& pageControl_;
};

// Arrows beside an edit (its buddy) that step the number the edit shows; the
// user may also type the number. Steps of 1, no wrapping.
class TUpDown : public TControl {
public:
    TUpDown(TForm& parent, const TControlDesc& desc);

    int Min() const { return min_; }
    int Max() const { return max_; }
    void SetMin(int min);
    void SetMax(int max);
    // Kept within the range as it stands when it is set: set the range first.
    // In code it fires no OnChange of the buddy.
    int Position() const;
    void SetPosition(int position);

    void Loaded() override;

private:
    void SetRange();

    int buddyId_;
    int min_, max_;
};

}  // namespace kalvort
