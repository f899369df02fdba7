/*
 * Wraps the Windows list view, tree view, tab control, up-down control and an image list as
 * objects that the rest of the program drives by index or by node. Each list row and tree node is
 * a heap object owned by its view's rows_ or nodes_ map, and its address is stored in the control
 * item's lParam. Item, NodeOf and the notification handlers check that map before handing a
 * pointer out, so an object the map no longer holds is never returned. Control notifications reach
 * HandleNotify, which turns them into the On... handlers, and the tree view also subclasses its
 * window to see key and mouse messages. Tab pages register themselves with their page control as
 * they are built, and the Loaded methods do the work that needs other controls: page bounds and
 * the up-down's buddy edit.
 */
#include "ui/ComCtrls.h"

#include <windowsx.h>

#include <algorithm>
#include <cwchar>
#include <mutex>
#include <optional>
#include <utility>

#include "ui/Application.h"
#include "ui/StdCtrls.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

// Registers the common control classes before the class name is used to create a window;
// InitComCtrls does this only on its first call.
const wchar_t* ListViewClass() {
    InitComCtrls();
    return WC_LISTVIEWW;
}

const wchar_t* TreeViewClass() {
    InitComCtrls();
    return WC_TREEVIEWW;
}

// Nesting WM_SETREDRAW: the view repaints once the outermost update ends.
void BeginRedrawUpdate(HWND wnd, int& depth) {
    if (depth++ == 0) SendMessageW(wnd, WM_SETREDRAW, FALSE, 0);
}

void EndRedrawUpdate(HWND wnd, int& depth) {
    // An End without a matching Begin is ignored. With depth 2, the first End leaves 1 and
    // returns; the second reaches 0, turns redrawing back on and invalidates the whole client
    // area, since re-enabling WM_SETREDRAW does not repaint by itself.
    if (depth == 0 || --depth > 0) return;
    SendMessageW(wnd, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(wnd, nullptr, TRUE);
}

}  // namespace

// call_once makes the registration happen once for the process, even when several threads create
// views at the same time.
void InitComCtrls() {
    static std::once_flag once;
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_LISTVIEW_CLASSES | ICC_TREEVIEW_CLASSES};
        InitCommonControlsEx(&init);
    });
}

// -------------------------------------------------------------------- TImageList

TImageList::TImageList(int width, int height)
    : handle_(ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 8, 8)) {
    // Failing to create the list throws, so a constructed TImageList always has a handle.
    if (!handle_) throw EWin32Error("ImageList_Create", GetLastError());
}

// count_ is the number of images in use, while the control's own image count is the number of
// slots, some of which may be empty room. Adding writes into slot count_ by replacing it, so a
// free slot must exist first. With 64 slots all used, the list grows to 96; an empty list grows
// straight to 64.
bool TImageList::Reserve() {
    const int room = ImageList_GetImageCount(Handle());
    if (count_ < room) return true;
    // Half as much again: each image is copied a bounded number of times.
    return ImageList_SetImageCount(Handle(), static_cast<UINT>(std::max(room + room / 2, 64))) != FALSE;
}

namespace {

// The icon's own colour and mask bitmaps, when they already have the list's
// size and colours: the control then takes them as they are, without making
// a fitted copy of the icon first, which costs several times as much.
bool BitmapsOf(HICON icon, int width, int height, UniqueBitmap& color, UniqueBitmap& mask) {
    // GetIconInfo hands back new copies of both bitmaps; putting them straight into color and mask
    // makes the caller's holders own them, even when the answer is false.
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    color.reset(info.hbmColor);
    mask.reset(info.hbmMask);
    BITMAP bitmap{};
    // A monochrome icon has no colour bitmap, and any size or depth other than the list's 32-bit
    // images is refused, leaving the caller to take the slower icon path.
    return color && GetObjectW(color.get(), sizeof bitmap, &bitmap) && bitmap.bmWidth == width &&
           bitmap.bmHeight == height && bitmap.bmBitsPixel == 32;
}

}  // namespace

// Returns the new image's index, or -1 for a null icon, no room or a failed write; count_ only
// grows on success.
int TImageList::AddIcon(void* icon) {
    if (!icon || !Reserve()) return -1;
    auto handle = static_cast<HICON>(icon);
    int width = 0, height = 0;
    ImageList_GetIconSize(Handle(), &width, &height);
    // When the bitmaps fit, the image is written directly from them and kept in copySource_ under
    // its new index; otherwise ImageList_ReplaceIcon lets the control fit the icon itself.
    CopySource made;
    if (BitmapsOf(handle, width, height, made.color, made.mask)) {
        if (!ImageList_Replace(Handle(), count_, made.color.get(), made.mask.get())) return -1;
        // Copies of this image, which usually follow, take the same bitmaps.
        made.index = count_;
        copySource_ = std::move(made);
    } else if (ImageList_ReplaceIcon(Handle(), count_, handle) < 0) {
        return -1;
    }
    return count_++;
}

// Duplicates an existing image into a new slot and returns the new index, or -1 for an index out
// of range or a failure.
int TImageList::AddCopy(int index) {
    if (index < 0 || index >= count_ || !Reserve()) return -1;
    // A cached source for a different index is dropped, and the image is taken out as an icon to
    // get fresh bitmaps. If those do not fit, copySource_ stays empty and the icon is written the
    // slow way.
    if (copySource_.index != index) {
        copySource_ = {};
        UniqueIcon icon(ImageList_GetIcon(Handle(), index, ILD_NORMAL));
        int width = 0, height = 0;
        ImageList_GetIconSize(Handle(), &width, &height);
        if (!icon || !BitmapsOf(icon.get(), width, height, copySource_.color, copySource_.mask)) {
            copySource_ = {};
            // The slow way, which takes any icon.
            if (!icon || ImageList_ReplaceIcon(Handle(), count_, icon.get()) < 0) return -1;
            return count_++;
        }
        // Only a pair that fits is cached under the index.
        copySource_.index = index;
    }
    // Several copies of the same index in a row reuse the cached bitmaps without taking the icon
    // out again.
    if (!ImageList_Replace(Handle(), count_, copySource_.color.get(), copySource_.mask.get())) return -1;
    return count_++;
}

// Unlike the other adders this one lets the control append, so a bitmap wider than one image adds
// several: with 16-pixel images a 48-pixel strip adds three and returns the first index. count_ is
// then read back from the control, which leaves no spare room and makes the next Reserve grow the
// list.
int TImageList::AddMasked(HBITMAP bitmap, COLORREF maskColor) {
    // The control appends after its last image: give the room back first.
    if (count_ != ImageList_GetImageCount(Handle()))
        ImageList_SetImageCount(Handle(), static_cast<UINT>(count_));
    const int index = ImageList_AddMasked(Handle(), bitmap, maskColor);
    count_ = ImageList_GetImageCount(Handle());
    return index;
}

// Out-of-range indexes are ignored. The cached copy source is dropped because removing an image
// moves every later index down by one.
void TImageList::Delete(int index) {
    if (index < 0 || index >= count_) return;
    copySource_ = {};
    // The last image stays as room for the next one.
    if (index == count_ - 1 || ImageList_Remove(Handle(), index)) --count_;
}

// --------------------------------------------------------------------- TListItem

HWND TListItem::View() const {
    return view_.Handle();
}

// index_ is a cached position stamped with the view's layout_ counter, which the view bumps
// whenever rows may have moved. A current stamp trusts the cache; a stale one first checks that
// the row at index_ still carries this object in its lParam, and only then searches the whole
// control by lParam. The answer is -1 once the row is no longer in the control.
int TListItem::Index() const {
    if (layout_ == view_.layout_ && index_ >= 0) return index_;
    layout_ = view_.layout_;
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index_;
    if (index_ >= 0 && ListView_GetItem(View(), &item) && item.lParam == reinterpret_cast<LPARAM>(this))
        return index_;
    LVFINDINFOW find{};
    find.flags = LVFI_PARAM;
    find.lParam = reinterpret_cast<LPARAM>(this);
    index_ = ListView_FindItem(View(), -1, &find);
    return index_;
}

std::string TListItem::Caption() const {
    const int index = Index();
    // The callback's result is the count of characters LVM_GETITEMTEXTW copied into the buffer.
    return Narrow(GrowingText([&](wchar_t* buffer, size_t size) {
        LVITEMW item{};
        item.pszText = buffer;
        item.cchTextMax = static_cast<int>(size);
        return static_cast<size_t>(
            SendMessageW(View(), LVM_GETITEMTEXTW, index, reinterpret_cast<LPARAM>(&item)));
    }));
}

void TListItem::SetCaption(const std::string& text) {
    std::wstring wide = Widen(text);
    ListView_SetItemText(View(), Index(), 0, wide.data());
}

// The state image index sits in bits 12 to 15 of the item state; shifting by 12 gives it, and 2 is
// the ticked box. A row with no state image reads 0 and counts as unchecked.
bool TListItem::Checked() const {
    return (State(LVIS_STATEIMAGEMASK) >> 12) == 2;
}

void TListItem::SetChecked(bool checked) {
    // State image 1 is the cleared box, 2 the ticked one.
    SetState(INDEXTOSTATEIMAGEMASK(checked ? 2 : 1), LVIS_STATEIMAGEMASK);
}

void TListItem::AddSubItem(const std::string& text) {
    // The text is kept in subItems_ whether or not a column exists to show it.
    subItems_.push_back(text);
    ShowSubItem(SubItemCount() - 1);
}

void TListItem::SetSubItem(int index, const std::string& text) {
    // at() throws std::out_of_range for an index past the stored sub-items, before anything is
    // shown.
    subItems_.at(static_cast<size_t>(index)) = text;
    ShowSubItem(index);
}

// Sub-item 0 shows in column 1, since column 0 holds the caption. With two columns only sub-item 0
// is shown; later ones stay stored but out of the control.
void TListItem::ShowSubItem(int index) {
    if (index + 1 >= view_.ColumnCount()) return;
    std::wstring wide = Widen(subItems_[static_cast<size_t>(index)]);
    ListView_SetItemText(View(), Index(), index + 1, wide.data());
}

// Reads back what the control reports, which for a row whose image is the callback value comes
// from the LVN_GETDISPINFOW answer in HandleNotify.
int TListItem::ImageIndex() const {
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = Index();
    if (!ListView_GetItem(View(), &item)) return -1;
    return item.iImage;
}

void TListItem::SetImageIndex(int index) {
    // -1 is also the control's "ask me": the view then answers -1, no image.
    image_ = index;
    LVITEMW item{};
    item.mask = LVIF_IMAGE;
    item.iItem = Index();
    item.iImage = index;
    ListView_SetItem(View(), &item);
}

UINT TListItem::State(UINT mask) const {
    return ListView_GetItemState(View(), Index(), mask);
}

void TListItem::SetState(UINT state, UINT mask) {
    ListView_SetItemState(View(), Index(), state, mask);
}

void TListItem::MakeVisible(bool partialOK) {
    ListView_EnsureVisible(View(), Index(), partialOK ? TRUE : FALSE);
}

// The row's data is dropped first, as Clear does for all rows. Deleting a row moves every later
// row up, so the layout counter is bumped, and the Remove call has to stay last because nothing
// may touch this object after it.
void TListItem::Delete() {
    data_ = nullptr;
    if (int index = Index(); index >= 0) ListView_DeleteItem(View(), index);
    ++view_.layout_;
    view_.Remove(this);  // frees this row
}

// --------------------------------------------------------------------- TListView

TListView::TListView(TForm& parent)
    : TControl(parent, ListViewClass(),
               WS_TABSTOP | LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SHAREIMAGELISTS | LVS_EDITLABELS,
               WS_EX_CLIENTEDGE) {
    // Check boxes need the extended style, and full-row selection lets a click anywhere in the row
    // pick it.
    ListView_SetExtendedListViewStyleEx(Handle(), LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT,
                                        LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT);
    // The control makes the check boxes' images. Taken over and given back,
    // they are ours like every other list of this view, which shares its
    // lists and so leaves them behind.
    checkImages_.reset(ListView_SetImageList(Handle(), nullptr, LVSIL_STATE));
    ListView_SetImageList(Handle(), checkImages_.get(), LVSIL_STATE);
}

TListView::~TListView() {
    // While the window still exists, the state list is detached so the control stops using it
    // before checkImages_ lets go of it as the members are destroyed.
    if (IsWindow(Handle())) ListView_SetImageList(Handle(), nullptr, LVSIL_STATE);
}

// The new column goes at the end and names itself as sub-item ColumnCount(); columns_ counts only
// columns the control accepted, which ShowSubItem relies on.
void TListView::AddColumn(const std::string& caption, int width) {
    std::wstring text = Widen(caption);
    LVCOLUMNW column{};
    column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.pszText = text.data();
    column.cx = width;
    column.iSubItem = ColumnCount();
    if (ListView_InsertColumn(Handle(), ColumnCount(), &column) >= 0) ++columns_;
}

void TListView::BeginUpdate() {
    BeginRedrawUpdate(Handle(), updates_);
}

void TListView::EndUpdate() {
    EndRedrawUpdate(Handle(), updates_);
}

// Maps a control position to its row object through the lParam, returning nullptr for a position
// out of range or a pointer rows_ no longer holds.
TListItem* TListView::Item(int index) const {
    LVITEMW item{};
    item.mask = LVIF_PARAM;
    item.iItem = index;
    if (!ListView_GetItem(Handle(), &item)) return nullptr;
    auto* row = reinterpret_cast<TListItem*>(item.lParam);
    return rows_.contains(row) ? row : nullptr;
}

TListItem* TListView::Insert(int index) {
    const int count = Count();
    // index is clamped, so -5 inserts at 0 and any index past the end appends.
    const int at = std::clamp(index, 0, count);
    // Rows after it move down; one at the end moves none.
    if (at < count) ++layout_;
    // The new row takes the bumped stamp, so its own cached position is trusted while older rows
    // revalidate.
    auto owned = std::unique_ptr<TListItem>(new TListItem(*this, at, layout_));
    TListItem* row = owned.get();
    // Known before the control reports the new row.
    rows_.emplace(row, std::move(owned));
    LVITEMW item{};
    item.mask = LVIF_TEXT | LVIF_PARAM | LVIF_IMAGE;
    item.iItem = at;
    item.pszText = const_cast<wchar_t*>(L"");
    // The image is left as -1, the callback value, so the control asks HandleNotify, which answers
    // with the row's image_.
    item.iImage = -1;
    item.lParam = reinterpret_cast<LPARAM>(row);
    // The control's answer becomes the cached index; -1 means failure, and erasing the map entry
    // frees the row before throwing.
    row->index_ = ListView_InsertItem(Handle(), &item);
    if (row->index_ < 0) {
        rows_.erase(row);
        throw EWin32Error("LVM_INSERTITEM", GetLastError());
    }
    // The box only takes its state once the row exists.
    row->SetChecked(false);
    return row;
}

// The objects are freed only after the control is emptied, so the pointers in its items stay valid
// while it deletes them.
void TListView::Clear() {
    for (auto& [key, row] : rows_) row->data_ = nullptr;
    ListView_DeleteAllItems(Handle());
    ++layout_;
    rows_.clear();
}

void TListView::Remove(TListItem* row) {
    rows_.erase(row);
}

// Only a TImageList can be attached; any other IImageList, or null, leaves the view with no small
// images. With LVS_SHAREIMAGELISTS the view never destroys the list, so it must outlive the view's
// use of it.
void TListView::SetSmallImages(IImageList* images) {
    auto* list = dynamic_cast<TImageList*>(images);
    ListView_SetImageList(Handle(), list ? list->Handle() : nullptr, LVSIL_SMALL);
}

void TListView::EditCaption(IListItem& row) {
    // The control edits labels only while it has the focus, so the focus is taken first.
    SetFocus();
    ListView_EditLabel(Handle(), row.Index());
}

namespace {

using TRowCompare = std::function<int(TListItem& a, TListItem& b)>;

int CALLBACK CompareRowsOf(LPARAM a, LPARAM b, LPARAM compare) {
    // The control sorts by the rows' own pointers.
    try {
        // The third parameter is the address of the caller's std::function, valid because
        // CustomSort waits for the sort to end. An exception cannot pass back through the control,
        // so it is turned into 0, treating the two rows as equal.
        return (*reinterpret_cast<const TRowCompare*>(compare))(*reinterpret_cast<TListItem*>(a),
                                                                *reinterpret_cast<TListItem*>(b));
    } catch (...) {
        return 0;
    }
}

}  // namespace

void TListView::CustomSort(const std::function<int(TListItem& a, TListItem& b)>& compare) {
    // The comparator returns negative, zero or positive as a sorts before, equal to or after b.
    ListView_SortItems(Handle(), CompareRowsOf, reinterpret_cast<LPARAM>(&compare));
    // Every row may stand elsewhere now.
    ++layout_;
}

TListItem* TListView::GetItemAt(int x, int y) const {
    LVHITTESTINFO hit{};
    hit.pt = {x, y};
    // Coordinates are in the view's client area; a point on no row gives nullptr.
    const int index = ListView_HitTest(Handle(), &hit);
    return index >= 0 ? Item(index) : nullptr;
}

bool TListView::HandleNotify(NMHDR* header, LRESULT& result) {
    // Returns true for every code it answers, with result set; other codes are left to the caller.
    switch (header->code) {
        case NM_SETFOCUS:
            if (auto handler = OnEnter) handler();
            result = 0;
            return true;
        case LVN_ENDLABELEDITW: {
            // pszText is null when the edit was cancelled, so no handler runs then.
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
            TListItem* row = Item(info->item.iItem);
            // The handler writes the caption through the model; the control keeps its own.
            if (auto handler = OnEdited; handler && row && info->item.pszText)
                handler(row, Narrow(info->item.pszText));
            result = FALSE;
            return true;
        }
        case LVN_ITEMCHANGED: {
            auto* change = reinterpret_cast<NMLISTVIEW*>(header);
            auto* row = reinterpret_cast<TListItem*>(change->lParam);
            // The pointer in the notice is used only when rows_ still holds it; otherwise the row
            // is looked up by its position.
            if (!rows_.contains(row)) row = Item(change->iItem);
            // A copy: the handler may replace OnChange while it runs.
            if (auto handler = OnChange; row && handler) handler(row);
            result = 0;
            return true;
        }
        case LVN_GETDISPINFOW: {
            auto* info = reinterpret_cast<NMLVDISPINFOW*>(header);
            // Answers the image request for rows inserted with the callback value; a pointer rows_
            // does not hold gets no answer.
            auto* row = reinterpret_cast<TListItem*>(info->item.lParam);
            if ((info->item.mask & LVIF_IMAGE) && rows_.contains(row)) info->item.iImage = row->image_;
            result = 0;
            return true;
        }
        case NM_DBLCLK:
            if (auto handler = OnDblClick) handler();
            result = 0;
            return true;
        case LVN_COLUMNCLICK:
            if (auto handler = OnColumnClick) handler(reinterpret_cast<NMLISTVIEW*>(header)->iSubItem);
            result = 0;
            return true;
        case LVN_BEGINDRAG:
            // The drag itself is left to the parent form's BeginDrag.
            Parent().BeginDrag(*this);
            result = 0;
            return true;
    }
    return false;
}

// --------------------------------------------------------------------- TTreeNode

HWND TTreeNode::View() const {
    return view_.Handle();
}

UINT TTreeNode::State(UINT mask) const {
    return TreeView_GetItemState(View(), item_, mask);
}

std::string TTreeNode::Text() const {
    return Narrow(GrowingText([&](wchar_t* buffer, size_t size) -> size_t {
        TVITEMW item{};
        item.mask = TVIF_TEXT;
        item.hItem = item_;
        item.pszText = buffer;
        item.cchTextMax = static_cast<int>(size);
        // TVM_GETITEM does not report the length, so it is measured in the buffer; a failed
        // request reports 0 characters.
        return TreeView_GetItem(View(), &item) ? wcsnlen(buffer, size) : 0;
    }));
}

void TTreeNode::SetText(const std::string& text) {
    std::wstring wide = Widen(text);
    TVITEMW item{};
    item.mask = TVIF_TEXT;
    item.hItem = item_;
    item.pszText = wide.data();
    TreeView_SetItem(View(), &item);
}

void TTreeNode::SetImageIndex(int index) {
    image_ = index;
    SetImages();
}

void TTreeNode::SetSelectedIndex(int index) {
    selectedImage_ = index;
    SetImages();
}

void TTreeNode::SetImages() {
    // -1 is also the control's "ask me": the view then answers -1, no image.
    TVITEMW item{};
    // Both images are always sent together, so setting one never disturbs the other.
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = item_;
    item.iImage = image_;
    item.iSelectedImage = selectedImage_;
    TreeView_SetItem(View(), &item);
}

void TTreeNode::Expand(bool recurse) {
    // With recurse, each child is expanded through the view as well, so OnExpanded fires for every
    // node in the subtree, parent before children.
    view_.ExpandNode(this, true);
    if (recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recurse) {
    view_.ExpandNode(this, false);
    if (recurse)
        for (int i = 0; i < Count(); ++i) Item(i)->Collapse(true);
}

int TTreeNode::Count() const {
    // Counted afresh by walking the sibling chain on each call, so a loop over Item(i) walks it
    // again for every index.
    int count = 0;
    for (HTREEITEM child = TreeView_GetChild(View(), item_); child;
         child = TreeView_GetNextSibling(View(), child))
        ++count;
    return count;
}

TTreeNode* TTreeNode::Item(int index) const {
    HTREEITEM child = TreeView_GetChild(View(), item_);
    // An index past the last child leaves child null, and NodeOf gives nullptr for it.
    for (int i = 0; child && i < index; ++i) child = TreeView_GetNextSibling(View(), child);
    return view_.NodeOf(child);
}

TTreeNode* TTreeNode::Parent() const {
    return view_.NodeOf(TreeView_GetParent(View(), item_));
}

// Always deletes the first child until there is none; each deletion's TVN_DELETEITEM notices free
// the nodes of that child and its subtree.
void TTreeNode::DeleteChildren() {
    while (HTREEITEM child = TreeView_GetChild(View(), item_)) TreeView_DeleteItem(View(), child);
}

// This object may already be freed by the notice when the call returns, so nothing may follow it.
void TTreeNode::Delete() {
    // The control reports every item it deletes; the view frees their nodes then.
    TreeView_DeleteItem(View(), item_);
}

bool TTreeNode::Selected() const {
    return TreeView_GetSelection(View()) == item_;
}

// Deselecting only clears the selection when this node holds it; another node's selection is left
// alone.
void TTreeNode::SetSelected(bool selected) {
    if (selected)
        TreeView_SelectItem(View(), item_);
    else if (Selected())
        TreeView_SelectItem(View(), nullptr);
}

void TTreeNode::SetFocused(bool focused) {
    // The node's state only; the keyboard focus stays where it is.
    TreeView_SetItemState(View(), item_, focused ? kTreeItemFocused : 0, kTreeItemFocused);
}

void TTreeNode::Invalidate() {
    RECT rect;
    // FALSE asks for the whole line's rectangle rather than just the text, so the full row
    // repaints. A node hidden under a collapsed parent has no rectangle, and nothing is
    // invalidated.
    if (TreeView_GetItemRect(View(), item_, &rect, FALSE)) InvalidateRect(View(), &rect, TRUE);
}

// --------------------------------------------------------------------- TTreeView

TTreeView::TTreeView(TForm& parent)
    : TControl(parent, TreeViewClass(),
               WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS |
                   TVS_NOTOOLTIPS | TVS_EDITLABELS,
               WS_EX_CLIENTEDGE) {
    // Indent in pixels per level.
    TreeView_SetIndent(Handle(), 19);
    // Its presses and typed characters pass through here on their way.
    SetWindowLongPtrW(Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
    // The pointer is stored before the new procedure is installed, so ViewProc never runs for this
    // window without finding the view. The previous procedure is kept to pass messages on.
    controlProc_ = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&TTreeView::ViewProc)));
}

TTreeView::~TTreeView() {
    // The window outlives this part of the object by a little.
    if (IsWindow(Handle())) {
        // Undone in the reverse order: the control's own procedure comes back before the pointer
        // is cleared.
        SetWindowLongPtrW(Handle(), GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(controlProc_));
        SetWindowLongPtrW(Handle(), GWLP_USERDATA, 0);
    }
}

LRESULT CALLBACK TTreeView::ViewProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* view = reinterpret_cast<TTreeView*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    // A window whose pointer has been cleared falls back to DefWindowProcW.
    if (!view) return DefWindowProcW(wnd, msg, wParam, lParam);
    return view->HandleMessage(msg, wParam, lParam);
}

namespace {

std::optional<TMouseButton> PressedButton(UINT msg) {
    // Double-clicks count as presses of the same button.
    switch (msg) {
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
            return TMouseButton::mbLeft;
        case WM_RBUTTONDOWN:
        case WM_RBUTTONDBLCLK:
            return TMouseButton::mbRight;
        case WM_MBUTTONDOWN:
        case WM_MBUTTONDBLCLK:
            return TMouseButton::mbMiddle;
    }
    return std::nullopt;
}

// Mouse messages carry Shift, Ctrl and the buttons in wParam but not Alt, which is read from the
// keyboard state instead.
TShiftState MouseShiftState(WPARAM keys) {
    TShiftState shift = 0;
    if (keys & MK_SHIFT) shift |= ssShift;
    if (keys & MK_CONTROL) shift |= ssCtrl;
    if (GetKeyState(VK_MENU) < 0) shift |= ssAlt;
    if (keys & MK_LBUTTON) shift |= ssLeft;
    if (keys & MK_RBUTTON) shift |= ssRight;
    if (keys & MK_MBUTTON) shift |= ssMiddle;
    return shift;
}

}  // namespace

LRESULT TTreeView::HandleMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    const HWND wnd = Handle();
    // Typed characters go to OnKeyPress before the control sees them: a key the handler leaves as
    // L'\0' is swallowed, any other value is passed on in place of the original, and when Guard
    // returns false the key is swallowed too. Mouse presses reach OnMouseDown only after the
    // control has handled them.
    if (msg == WM_CHAR && OnKeyPress) {
        auto key = static_cast<wchar_t>(wParam);
        if (!Guard([&] { OnKeyPress(key); })) return 0;
        if (key == L'\0') return 0;
        wParam = key;
    }
    const LRESULT result = CallWindowProcW(controlProc_, wnd, msg, wParam, lParam);
    // The press was the control's first; the view may have gone meanwhile
    // (a command of the pop-up menu the right button opened).
    if (auto button = PressedButton(msg);
        button && IsWindow(wnd) && GetWindowLongPtrW(wnd, GWLP_USERDATA) == reinterpret_cast<LONG_PTR>(this))
        if (auto handler = OnMouseDown)
            Guard([&] {
                handler(*button, MouseShiftState(wParam), GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam));
            });
    return result;
}

void TTreeView::BeginUpdate() {
    BeginRedrawUpdate(Handle(), updates_);
}

void TTreeView::EndUpdate() {
    EndRedrawUpdate(Handle(), updates_);
}

// The node is in nodes_ before the control knows the item, so notices sent during insertion
// already find it; a failed insert frees it and throws. parent must be a TTreeNode of this view,
// or null for a top-level node.
TTreeNode* TTreeView::AddChild(ITreeNode* parent) {
    auto owned = std::unique_ptr<TTreeNode>(new TTreeNode(*this));
    TTreeNode* node = owned.get();
    nodes_.emplace(node, std::move(owned));
    TVINSERTSTRUCTW insert{};
    insert.hParent = parent ? static_cast<TTreeNode*>(parent)->item_ : TVI_ROOT;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    insert.item.pszText = const_cast<wchar_t*>(L"");
    // Both images are the callback value, answered from image_ and selectedImage_ in HandleNotify.
    insert.item.iImage = -1;
    insert.item.iSelectedImage = -1;
    insert.item.lParam = reinterpret_cast<LPARAM>(node);
    node->item_ = TreeView_InsertItem(Handle(), &insert);
    if (!node->item_) {
        nodes_.erase(node);
        throw EWin32Error("TVM_INSERTITEM", GetLastError());
    }
    return node;
}

void TTreeView::SetImages(TImageList* images) {
    TreeView_SetImageList(Handle(), images ? images->Handle() : nullptr, TVSIL_NORMAL);
}

TTreeNode* TTreeView::TopNode(int index) const {
    HTREEITEM item = TreeView_GetRoot(Handle());
    // Walks the top-level siblings; an index past the last one gives nullptr.
    for (int i = 0; item && i < index; ++i) item = TreeView_GetNextSibling(Handle(), item);
    return NodeOf(item);
}

TTreeNode* TTreeView::NodeOf(HTREEITEM item) const {
    // Null, an item the control no longer knows, or a pointer nodes_ does not hold all give
    // nullptr.
    if (!item) return nullptr;
    TVITEMW data{};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!TreeView_GetItem(Handle(), &data)) return nullptr;
    auto* node = reinterpret_cast<TTreeNode*>(data.lParam);
    return nodes_.contains(node) ? node : nullptr;
}

void TTreeView::ExpandNode(TTreeNode* node, bool expand) {
    // The control reports only the first expansion it makes for a message.
    expanding_ = true;
    TreeView_Expand(Handle(), node->item_, expand ? TVE_EXPAND : TVE_COLLAPSE);
    expanding_ = false;
    if (auto handler = expand ? OnExpanded : OnCollapsed) handler(node);
}

void TTreeView::EditText(ITreeNode& node) {
    SetFocus();
    TreeView_EditLabel(Handle(), static_cast<TTreeNode&>(node).Handle());
}

TTreeNode* TTreeView::GetNodeAt(int x, int y) const {
    TVHITTESTINFO hit{};
    // Coordinates are in the view's client area.
    hit.pt = {x, y};
    return NodeOf(TreeView_HitTest(Handle(), &hit));
}

void TTreeView::ShowDropTarget(bool show, int x, int y) {
    // Hiding, or a point on no node, clears the drop highlight.
    TTreeNode* node = show ? GetNodeAt(x, y) : nullptr;
    TreeView_SelectDropTarget(Handle(), node ? node->Handle() : nullptr);
}

bool TTreeView::HandleNotify(NMHDR* header, LRESULT& result) {
    auto* change = reinterpret_cast<NMTREEVIEWW*>(header);
    // For most notices both the wide and the ANSI code are accepted.
    switch (header->code) {
        case NM_SETFOCUS:
            if (auto handler = OnEnter) handler();
            result = 0;
            return true;
        case TVN_SELCHANGEDW:
        case TVN_SELCHANGEDA:
            if (auto handler = OnChange) handler();
            result = 0;
            return true;
        case TVN_ENDLABELEDITW: {
            auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
            TTreeNode* node = NodeOf(info->item.hItem);
            if (auto handler = OnEdited; handler && node && info->item.pszText)
                handler(node, Narrow(info->item.pszText));
            result = FALSE;
            return true;
        }
        case TVN_DELETEITEMW:
        case TVN_DELETEITEMA:
            // Erasing frees the node; a pointer not in the map is ignored. Each descendant of a
            // deleted item gets its own notice.
            nodes_.erase(reinterpret_cast<TTreeNode*>(change->itemOld.lParam));
            result = 0;
            return true;
        case TVN_ITEMEXPANDEDW:
        case TVN_ITEMEXPANDEDA: {
            // Expansions not made through ExpandNode reach the handler here; the node's state
            // after the change picks OnExpanded or OnCollapsed.
            TTreeNode* node = NodeOf(change->itemNew.hItem);
            if (!expanding_ && node) {
                if (auto handler = node->Expanded() ? OnExpanded : OnCollapsed) handler(node);
            }
            result = 0;
            return true;
        }
        case TVN_BEGINDRAGW:
        case TVN_BEGINDRAGA:
            // What is dragged is the selected node.
            if (TTreeNode* node = NodeOf(change->itemNew.hItem)) node->SetSelected(true);
            Parent().BeginDrag(*this);
            result = 0;
            return true;
        case TVN_GETDISPINFOW: {
            auto* info = reinterpret_cast<NMTVDISPINFOW*>(header);
            auto* node = reinterpret_cast<TTreeNode*>(info->item.lParam);
            if (!nodes_.contains(node)) node = nullptr;
            if (node && (info->item.mask & TVIF_IMAGE)) info->item.iImage = node->image_;
            if (node && (info->item.mask & TVIF_SELECTEDIMAGE))
                info->item.iSelectedImage = node->selectedImage_;
            result = 0;
            return true;
        }
    }
    return false;
}

// ------------------------------------------------------------------ dialog pages

namespace {

// Registration of the tab and up-down classes happens once, on the first call that needs either.
void InitDialogControls() {
    static std::once_flag once;
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_TAB_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&init);
    });
}

const wchar_t* TabControlClass() {
    InitDialogControls();
    return WC_TABCONTROLW;
}

const wchar_t* UpDownClass() {
    InitDialogControls();
    return UPDOWN_CLASSW;
}

constexpr wchar_t kTabSheetClass[] = L"TTabSheet";

// Registers the page class with proc as its window procedure and returns the class name for
// creating the window.
const wchar_t* TabSheetClass(WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    // System colour brushes are given as the colour index plus one; pages take the dialog face
    // colour.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = kTabSheetClass;
    RegisterWindowClass(wc);
    return kTabSheetClass;
}

TControlDesc HiddenPage(const TControlDesc& desc) {
    // Pages start hidden, and ShowPage reveals the active one.
    TControlDesc page = desc;
    page.Hidden = true;
    return page;
}

}  // namespace

// Tabs wrap onto several rows, and WS_CLIPCHILDREN keeps the control from painting over its pages.
TPageControl::TPageControl(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, TabControlClass(), WS_TABSTOP | WS_CLIPCHILDREN | TCS_MULTILINE) {}

TTabSheet* TPageControl::ActivePage() const {
    const int index = ActivePageIndex();
    return index < 0 ? nullptr : pages_[static_cast<size_t>(index)];
}

int TPageControl::ActivePageIndex() const {
    // -1 when no tab is selected or the selected tab has no page in pages_.
    const int index = TabCtrl_GetCurSel(Handle());
    return index < PageCount() ? index : -1;
}

void TPageControl::SetActivePage(TTabSheet* page) {
    auto it = std::find(pages_.begin(), pages_.end(), page);
    if (it != pages_.end()) SetActivePageIndex(static_cast<int>(it - pages_.begin()));
}

void TPageControl::SetActivePageIndex(int index) {
    // Out-of-range indexes are ignored. TabCtrl_SetCurSel sends no TCN_SELCHANGE, so the page is
    // shown here.
    if (index < 0 || index >= PageCount()) return;
    TForm::TCodeChange change(Parent());
    TabCtrl_SetCurSel(Handle(), index);
    ShowPage(index);
}

void TPageControl::SelectNextPage(bool forward) {
    if (PageCount() == 0) return;
    const int count = PageCount();
    // Wraps around at both ends: with 3 pages, forward from 2 gives 0 and back from 0 gives 2.
    // OnChange runs here, since the selection is set by code and the control sends no notice for
    // it.
    const int index = ((ActivePageIndex() + (forward ? 1 : -1)) % count + count) % count;
    TabCtrl_SetCurSel(Handle(), index);
    ShowPage(index);
    if (OnChange) OnChange();
}

void TPageControl::ShowPage(int index) {
    // The new page is shown before the others are hidden, and an index of -1 hides every page.
    HWND focus = GetFocus();
    for (int i = 0; i < PageCount(); ++i)
        if (i == index) pages_[static_cast<size_t>(i)]->SetVisible(true);
    for (int i = 0; i < PageCount(); ++i) {
        HWND page = pages_[static_cast<size_t>(i)]->Handle();
        if (i == index) continue;
        // The focus does not stay on a page that goes away.
        if (focus && IsChild(page, focus)) ::SetFocus(Handle());
        ShowWindow(page, SW_HIDE);
    }
}

bool TPageControl::HandleNotify(NMHDR* header, LRESULT& result) {
    // A tab change arriving from the control shows its page; OnChange is skipped while ByCode() is
    // true.
    if (header->code != TCN_SELCHANGE) return false;
    ShowPage(ActivePageIndex());
    if (!ByCode() && OnChange) OnChange();
    result = 0;
    return true;
}

void TPageControl::Loaded() {
    // The pages fill the display area below the tab rows, known once every tab is there.
    RECT area;
    GetClientRect(Handle(), &area);
    TabCtrl_AdjustRect(Handle(), FALSE, &area);
    for (TTabSheet* page : pages_)
        page->SetBounds(area.left, area.top, area.right - area.left, area.bottom - area.top);
    // Selecting the first page shows it; the others stay hidden as they were created.
    if (PageCount() > 0) SetActivePageIndex(0);
}

// Each page is created hidden and appends a tab to its page control, so the tab at position i and
// pages_[i] are the same page. desc.Parent names the page control, and a null Caption gives an
// empty tab.
TTabSheet::TTabSheet(TForm& parent, const TControlDesc& desc)
    : TControl(parent, HiddenPage(desc), TabSheetClass(WndProc), WS_CLIPSIBLINGS, WS_EX_CONTROLPARENT),
      pageControl_(parent.Control<TPageControl>(desc.Parent)) {
    std::wstring text = Widen(desc.Caption ? desc.Caption : "");
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    TabCtrl_InsertItem(pageControl_.Handle(), pageControl_.PageCount(), &item);
    pageControl_.pages_.push_back(this);
}

TTabSheet::~TTabSheet() {
    std::erase(pageControl_.pages_, this);
}

// The position in pages_, equal to the tab's index; a sheet not in the list gives pages_.size().
int TTabSheet::PageIndex() const {
    const auto& pages = pageControl_.pages_;
    return static_cast<int>(std::find(pages.begin(), pages.end(), this) - pages.begin());
}

LRESULT CALLBACK TTabSheet::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    bool handled = false;
    // handled stays false unless ForwardToForm finishes and claims the message, so everything else
    // reaches DefWindowProcW.
    Guard([&] { handled = ForwardToForm(wnd, msg, wParam, lParam, result); });
    return handled ? result : DefWindowProcW(wnd, msg, wParam, lParam);
}

// ----------------------------------------------------------------------- TUpDown

TUpDown::TUpDown(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, UpDownClass(),
               UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS | UDS_NOTHOUSANDS),
      buddyId_(desc.BuddyId),
      min_(desc.Min),
      max_(desc.Max) {
    // The control's own range runs from 100 down to 0.
    SetRange();
}

void TUpDown::SetRange() {
    // UDM_SETRANGE32 takes the low end in wParam and the high end in lParam as given; a range with
    // min_ above max_ makes the arrows count down.
    SendMessageW(Handle(), UDM_SETRANGE32, static_cast<WPARAM>(min_), static_cast<LPARAM>(max_));
}

void TUpDown::SetMin(int min) {
    min_ = min;
    SetRange();
}

void TUpDown::SetMax(int max) {
    max_ = max;
    SetRange();
}

int TUpDown::Position() const {
    // The control reads its buddy's text; text that is no number in range
    // leaves the last position.
    BOOL error = FALSE;
    const int position =
        static_cast<int>(SendMessageW(Handle(), UDM_GETPOS32, 0, reinterpret_cast<LPARAM>(&error)));
    // The result is clamped into the range whichever way round it runs: with min_ 10 and max_ 0, a
    // position of 15 becomes 10.
    return std::clamp(position, std::min(min_, max_), std::max(min_, max_));
}

void TUpDown::SetPosition(int position) {
    TForm::TCodeChange change(Parent());
    // UDS_SETBUDDYINT makes the control write the number into its buddy's text, which happens
    // while TCodeChange is held.
    SendMessageW(Handle(), UDM_SETPOS32, 0, static_cast<LPARAM>(position));
}

void TUpDown::Loaded() {
    // Without a buddy id nothing is linked. The buddy must be a TEdit on the same form. The start
    // position is 0 pulled into the range: with 5 to 20 it is 5, with -10 to 10 it stays 0.
    if (!buddyId_) return;
    TControl& buddy = Parent().Control<TEdit>(buddyId_);
    TForm::TCodeChange change(Parent());
    SendMessageW(Handle(), UDM_SETBUDDY, reinterpret_cast<WPARAM>(buddy.Handle()), 0);
    SetPosition(std::clamp(0, std::min(min_, max_), std::max(min_, max_)));
}

}  // namespace kalvort
