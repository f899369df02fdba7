#include "core/ExecObj.h"

#include <algorithm>
#include <string>

#include "core/Exceptions.h"

namespace kalvort {

namespace {

struct ClassWide {
    IListView* listView = nullptr;
    ITreeView* treeView = nullptr;
    IImageList* menuImages = nullptr;
    IImageList* listImages = nullptr;
    void* ownerWindow = nullptr;
    IRegistry* registry = nullptr;
    IShell* shell = nullptr;
    IFileSystem* fileSystem = nullptr;
    TIconServices* iconServices = nullptr;
    std::string generalExplorerOption;
    TRecycledFolder* recycledFolder = nullptr;
};

ClassWide& State() {
    static ClassWide state;
    return state;
}

bool IsGroup(const TExecItem* item) {
    return dynamic_cast<const TCompositeItem*>(item) != nullptr;
}

bool IsRecycleBin(const TExecItem* item) {
    return dynamic_cast<const TRecycledFolder*>(item) != nullptr;
}

// Bound rows carry two sub-items: the file column and the hidden use count.
void EnsureSubItems(IListItem& row) {
    while (row.SubItemCount() < 2) row.AddSubItem("");
}

void SetNodeImage(ITreeNode& node, int image) {
    node.SetImageIndex(image);
    node.SetSelectedIndex(image);
}

}  // namespace

void ItemDisposer::operator()(TExecItem* item) const {
    item->Dispose();
}

// ---------------------------------------------------------------- TExecItemList

TExecItemList::~TExecItemList() {
    Clear();
}

void TExecItemList::CheckIndex(int index, int limit) const {
    if (index < 0 || index > limit)
        throw EListError("List index out of bounds (" + std::to_string(index) + ")");
}

void TExecItemList::Add(ItemPtr item) {
    slots_.push_back(std::move(item));
}

void TExecItemList::Insert(int index, ItemPtr&& item) {
    CheckIndex(index, GetCount());
    slots_.insert(slots_.begin() + index, std::move(item));
}

ItemPtr TExecItemList::Remove(TExecItem* item) {
    if (!item) return nullptr;
    auto it =
        std::find_if(slots_.begin(), slots_.end(), [item](const ItemPtr& p) { return p.get() == item; });
    if (it == slots_.end()) return nullptr;
    ItemPtr taken = std::move(*it);
    slots_.erase(it);
    return taken;
}

int TExecItemList::IndexOf(const TExecItem* item) const {
    if (!item) return -1;
    for (size_t i = 0; i < slots_.size(); ++i)
        if (slots_[i].get() == item) return static_cast<int>(i);
    return -1;
}

TExecItem* TExecItemList::GetItem(int index) const {
    CheckIndex(index, GetCount() - 1);
    return slots_[static_cast<size_t>(index)].get();
}

ItemPtr TExecItemList::SetItem(int index, ItemPtr item) {
    CheckIndex(index, GetCount() - 1);
    return std::exchange(slots_[static_cast<size_t>(index)], std::move(item));
}

void TExecItemList::Clear() {
    // Each item leaves its slot before it is freed. Freeing the current group
    // lists the root, which compacts the root's list; when this list changed
    // meanwhile, look again from the start.
    size_t i = 0;
    while (i < slots_.size()) {
        if (!slots_[i]) {
            ++i;
            continue;
        }
        ItemPtr item = std::move(slots_[i]);
        const size_t count = slots_.size();
        item.reset();
        if (slots_.size() != count) i = 0;
    }
    slots_.clear();
}

void TExecItemList::PartitionGroupsFirst() {
    std::erase_if(slots_, [](const ItemPtr& p) { return !p; });
    std::stable_partition(slots_.begin(), slots_.end(), [](const ItemPtr& p) { return IsGroup(p.get()); });
}

// -------------------------------------------------------------------- TExecItem

TExecItem::TExecItem(TCompositeItem* parent) : parent_(parent) {}

void TExecItem::Dispose() noexcept {
    // Nothing reaches the item through a reference once it begins to go.
    if (anchor_) *anchor_ = nullptr;
    BeforeDestroy();
    delete this;
}

TItemRef TExecItem::Ref() {
    if (!anchor_) anchor_ = std::make_shared<TExecItem*>(this);
    return TItemRef(anchor_);
}

TExecItem* TExecItem::GetRoot() {
    TExecItem* item = this;
    while (item->parent_) item = item->parent_;
    return item;
}

TRoot* TExecItem::OwningRoot() {
    return dynamic_cast<TRoot*>(GetRoot());
}

bool TExecItem::IsCurrentFolder() {
    TRoot* root = OwningRoot();
    return root && root->CurrentFolder() == this;
}

void TExecItem::NotifyMenuChanged() {
    if (TRoot* root = OwningRoot()) root->SetMenuChanged(true);
}

int TExecItem::IndexInParent() const {
    return parent_ ? parent_->Items().IndexOf(this) : -1;
}

bool TExecItem::InTree() const {
    // A taken-out item keeps its parent link: ask each group whether it
    // still holds the item below it.
    const TExecItem* item = this;
    for (; item->parent_; item = item->parent_)
        if (item->IndexInParent() < 0) return false;
    return dynamic_cast<const TRoot*>(item) != nullptr;
}

void TExecItem::CopyCommonFields(const TExecItem& source) {
    caption_ = source.caption_;
    imageIndex_ = source.imageIndex_;
    showInMenu_ = source.showInMenu_;
}

void TExecItem::SetCaption(const std::string& value) {
    if (value == caption_) return;
    caption_ = value;
    if (listItem_) {
        ChangeEventDetach detach(TRoot::ListView());
        listItem_->SetCaption(caption_);
    }
    if (treeNode_) treeNode_->SetText(caption_);
    NotifyMenuChanged();
}

void TExecItem::SetShowInMenu(bool value) {
    if (value == showInMenu_) return;
    showInMenu_ = value;
    if (listItem_) {
        ChangeEventDetach detach(TRoot::ListView());
        listItem_->SetChecked(showInMenu_);
    }
    NotifyMenuChanged();
}

void TExecItem::SetUseCount(std::int32_t value) {
    if (value == useCount_) return;
    useCount_ = value;
    // The handler stays attached: it copies a check box that already holds
    // the item's own value.
    if (listItem_ && listItem_->SubItemCount() >= 2) listItem_->SetSubItem(1, std::to_string(useCount_));
}

void TExecItem::SetExpanded(bool value) {
    expanded_ = value;
}

void TExecItem::SetFileName(const std::string& value) {
    fileName_ = value;
}

void TExecItem::SetParent(TCompositeItem* parent) {
    parent_ = parent;
}

void TExecItem::BindListItem(IListItem* row) {
    if (row) listItem_ = row;
    if (!listItem_) return;
    // A new row's box starts cleared; the handler must not copy it into the item.
    ChangeEventDetach detach(TRoot::ListView());
    listItem_->SetData(this);
    listItem_->SetCaption(caption_);
    listItem_->SetChecked(showInMenu_);
    EnsureSubItems(*listItem_);
    listItem_->SetSubItem(1, std::to_string(useCount_));
}

void TExecItem::BindTreeNode(ITreeNode* node) {
    if (node) treeNode_ = node;
    if (!treeNode_) return;
    treeNode_->SetData(this);
    treeNode_->SetText(caption_);
    SetNodeImage(*treeNode_, IsCurrentFolder() ? 1 : 0);
    if (expanded_)
        treeNode_->Expand(false);
    else
        treeNode_->Collapse(false);
}

void TExecItem::UnbindListItem() {
    listItem_ = nullptr;
}

void TExecItem::UnbindTreeNode() {
    treeNode_ = nullptr;
}

ItemPtr TExecItem::Clone() const {
    return nullptr;
}

void TExecItem::BeforeDestroy() {
    // A loose item (a copy not yet placed) has no root, no row and no node;
    // its old group may be gone already, so nothing here is looked up.
    TRoot* root = OwningRoot();
    if (!root || root->Destroying()) return;
    if (root->CurrentFolder() == this) root->SetCurrentFolder(nullptr);
    if (IListItem* row = std::exchange(listItem_, nullptr)) row->Delete();
    if (ITreeNode* node = std::exchange(treeNode_, nullptr)) node->Delete();
}

// --------------------------------------------------------------- TCompositeItem

TCompositeItem::TCompositeItem(TCompositeItem* parent) : TExecItem(parent) {
    StoreImageIndex(0);
}

void TCompositeItem::BeforeDestroy() {
    items_.Clear();
    TExecItem::BeforeDestroy();
}

void TCompositeItem::BindListItem(IListItem* row) {
    ChangeEventDetach detach(TRoot::ListView());
    TExecItem::BindListItem(row);
    if (ListItem()) ListItem()->SetImageIndex(0);
}

void TCompositeItem::BindTreeNode(ITreeNode* node) {
    TExecItem::BindTreeNode(node);
    if (TreeNode()) RebuildChildNodes();
}

void TCompositeItem::RebuildChildNodes() {
    ITreeView* view = TRoot::TreeView();
    if (!view) return;
    ScopedUpdate<ITreeView> update(view);
    // The child groups forget their nodes before the nodes go, so none keeps
    // a freed node should building the new ones fail.
    for (int i = 0; i < items_.GetCount(); ++i)
        if (TExecItem* child = items_.GetItem(i); IsGroup(child)) child->UnbindTreeNode();
    TreeNode()->DeleteChildren();
    for (int i = 0; i < items_.GetCount(); ++i)
        if (TExecItem* child = items_.GetItem(i); IsGroup(child))
            child->BindTreeNode(view->AddChild(TreeNode()));
    // A node takes the expanded state only once it has children.
    if (Expanded()) TreeNode()->Expand(false);
}

void TCompositeItem::UnbindListItem() {
    TExecItem::UnbindListItem();
    for (int i = 0; i < items_.GetCount(); ++i)
        if (TExecItem* child = items_.GetItem(i)) child->UnbindListItem();
}

void TCompositeItem::UnbindTreeNode() {
    TExecItem::UnbindTreeNode();
    for (int i = 0; i < items_.GetCount(); ++i)
        if (TExecItem* child = items_.GetItem(i)) child->UnbindTreeNode();
}

void TCompositeItem::AddItem(ItemPtr item) {
    TExecItem* child = item.get();
    items_.Add(std::move(item));
    child->SetParent(this);
    ITreeView* tree = TRoot::TreeView();
    if (IsGroup(child) && tree && TreeNode()) {
        ScopedUpdate<ITreeView> update(tree);
        child->BindTreeNode(tree->AddChild(TreeNode()));
        if (Expanded()) TreeNode()->Expand(false);
    }
    // The new row stands last, also for a group, until the next listing.
    if (IListView* list = TRoot::ListView(); list && IsCurrentFolder() && !OwningRoot()->ReadingFile())
        child->BindListItem(list->Add());
    NotifyMenuChanged();
}

ItemPtr TCompositeItem::RemoveItem(TExecItem* item) {
    ItemPtr taken = items_.Remove(item);
    if (!taken) return taken;
    if (ITreeNode* node = item->TreeNode()) {
        // Collapse events raised while the nodes go must not change the flag
        // that the item takes to its next place.
        const bool expanded = item->Expanded();
        item->UnbindTreeNode();
        node->Delete();
        item->SetExpanded(expanded);
    }
    if (IsCurrentFolder()) {
        if (IListItem* row = item->ListItem()) {
            item->UnbindListItem();
            row->Delete();
        }
    }
    NotifyMenuChanged();
    return taken;
}

void TCompositeItem::ClearItems() {
    {
        ScopedUpdate<IListView> list(TRoot::ListView());
        ScopedUpdate<ITreeView> tree(TreeNode() ? TRoot::TreeView() : nullptr);
        items_.Clear();
    }
    NotifyMenuChanged();
}

void TCompositeItem::InsertItem(int index, ItemPtr&& item) {
    TExecItem* child = item.get();
    items_.Insert(index, std::move(item));
    BindTreeNode(nullptr);
    if (IListView* list = TRoot::ListView(); list && IsCurrentFolder()) {
        ScopedUpdate<IListView> update(list);
        child->BindListItem(list->Insert(index));
    }
    NotifyMenuChanged();
}

void TCompositeItem::MarkCurrent(bool isCurrent) {
    if (TreeNode()) SetNodeImage(*TreeNode(), isCurrent ? 1 : 0);
}

bool TCompositeItem::IsDescendantOf(const TExecItem* item) const {
    for (const TExecItem* p = this; p; p = p->Parent())
        if (p == item) return true;
    return false;
}

// ------------------------------------------------------- TFolder, TRecycledFolder

TFolder::TFolder(TCompositeItem* parent) : TCompositeItem(parent) {
    StoreCaption("新規グループ");
}

ItemPtr TFolder::Clone() const {
    auto copy = MakeItem<TFolder>(nullptr);
    copy->CopyCommonFields(*this);
    for (int i = 0; i < GetCount(); ++i) {
        const TExecItem* child = GetItem(i);
        if (!child) continue;
        // A recycle bin inside the group gives no copy and is left out.
        if (ItemPtr childCopy = child->Clone()) {
            childCopy->SetParent(copy.get());
            copy->MutableItems().Add(std::move(childCopy));
        }
    }
    return copy;
}

TRecycledFolder::TRecycledFolder(TCompositeItem* parent) : TCompositeItem(parent) {
    StoreCaption("ゴミ入れ");
    StoreShowInMenu(false);
    State().recycledFolder = this;
}

void TRecycledFolder::BeforeDestroy() {
    // Several bins can exist (a data file may hold two); freeing one that is
    // not the remembered bin must not forget the remembered one.
    if (State().recycledFolder == this) State().recycledFolder = nullptr;
    TCompositeItem::BeforeDestroy();
}

void TRecycledFolder::BindListItem(IListItem* row) {
    ChangeEventDetach detach(TRoot::ListView());
    TExecItem::BindListItem(row);
    if (ListItem()) ListItem()->SetImageIndex(2);
}

void TRecycledFolder::BindTreeNode(ITreeNode* node) {
    TCompositeItem::BindTreeNode(node);
    if (TreeNode()) SetNodeImage(*TreeNode(), IsCurrentFolder() ? 3 : 2);
}

void TRecycledFolder::MarkCurrent(bool isCurrent) {
    if (TreeNode()) SetNodeImage(*TreeNode(), isCurrent ? 3 : 2);
}

// -------------------------------------------------------------------- Launchers

TLauncher::TLauncher(TCompositeItem* parent) : TExecItem(parent) {}

void TLauncher::BeforeDestroy() {
    // The icon worker goes first.
    ReleaseIconThread();
    TExecItem::BeforeDestroy();
}

bool TLauncher::InRecycleBin() const {
    return IsRecycleBin(Parent());
}

void TLauncher::CopyLauncherFields(const TLauncher& source) {
    CopyCommonFields(source);
    StoreFileName(source.FileName());
    parameters_ = source.parameters_;
    workingFolder_ = source.workingFolder_;
    // A copy keeps no link to its source's group, which may be freed before
    // the copy is placed; it remembers only what the icon fetch needs.
    copiedFromBin_ = source.InRecycleBin();
}

ItemPtr TLauncher::Clone() const {
    auto copy = MakeItem<TLauncherExec>(nullptr);
    copy->CopyLauncherFields(*this);
    return copy;
}

void TLauncher::SetParent(TCompositeItem* parent) {
    if (parent == Parent()) return;
    const bool leavesBin = InRecycleBin() || copiedFromBin_;
    StoreParent(parent);
    copiedFromBin_ = false;
    // Launchers in the bin fetch no icons, so one that comes out needs its own.
    if (leavesBin && !InRecycleBin()) UpdateIcon();
}

void TLauncher::SetFileName(const std::string& value) {
    if (value == FileName()) return;
    StoreFileName(value);
    if (!InRecycleBin()) UpdateIcon();
    if (IListItem* row = ListItem()) {
        ChangeEventDetach detach(TRoot::ListView());
        EnsureSubItems(*row);
        row->SetSubItem(0, FileName());
        row->SetImageIndex(ImageIndex());
    }
}

void TLauncher::BindListItem(IListItem* row) {
    ChangeEventDetach detach(TRoot::ListView());
    TExecItem::BindListItem(row);
    IListItem* bound = ListItem();
    if (!bound) return;
    EnsureSubItems(*bound);
    bound->SetSubItem(0, FileName());
    bound->SetSubItem(1, std::to_string(UseCount()));
    bound->SetImageIndex(ImageIndex());
}

TLauncherFolder::TLauncherFolder(TCompositeItem* parent) : TLauncher(parent) {
    StoreCaption("新規ランチャ(フォルダ)");
}

ItemPtr TLauncherFolder::Clone() const {
    auto copy = MakeItem<TLauncherFolder>(nullptr);
    copy->CopyLauncherFields(*this);
    copy->explorerOption_ = explorerOption_;
    return copy;
}

TLauncherURL::TLauncherURL(TCompositeItem* parent) : TLauncher(parent) {
    StoreCaption("新規ランチャ(URL)");
    StoreImageIndex(4);
}

// An address has no icon of its own and its row waits for the next listing.
void TLauncherURL::SetFileName(const std::string& value) {
    StoreFileName(value);
}

ItemPtr TLauncherURL::Clone() const {
    auto copy = MakeItem<TLauncherURL>(nullptr);
    copy->CopyLauncherFields(*this);
    return copy;
}

// ------------------------------------------------------------------------ TRoot

TRoot::TRoot() : TCompositeItem(nullptr) {
    StoreCaption("カルボト");
    font_.Pitch = TFontPitch::fpDefault;
    font_.Charset = kShiftJisCharset;
    // The kind fonts are copies of the common font as it is now; a later
    // SetFont changes the common font only.
    group_.fontObject = font_;
    launcher_.fontObject = font_;
    folderLauncher_.fontObject = font_;
    urlLauncher_.fontObject = font_;
}

void TRoot::BeforeDestroy() {
    if (IRegistry* registry = State().registry) {
        // This runs while the program shuts down; a registry that refuses the
        // write must not end it.
        try {
            filters_.SaveToRegistry(*registry, kProductKey);
        } catch (...) {
        }
    }
    TCompositeItem::BeforeDestroy();
}

void TRoot::SetCurrentFolder(TCompositeItem* group) {
    TCompositeItem* target = group ? group : this;
    if (target == currentFolder_) return;
    if (currentFolder_ && currentFolder_->TreeNode()) {
        currentFolder_->MarkCurrent(false);
        InvalidateTreeNode(currentFolder_->TreeNode());
    }
    currentFolder_ = target;
    if (ITreeNode* node = target->TreeNode()) {
        target->MarkCurrent(true);
        node->SetSelected(true);
        node->SetFocused(true);
        InvalidateTreeNode(node);
    }
    ShowInListView(currentFolder_);
}

void TRoot::RefreshListView() {
    ShowInListView(currentFolder_);
}

void TRoot::SetListView(IListView* view) {
    State().listView = view;
}
void TRoot::SetTreeView(ITreeView* view) {
    State().treeView = view;
}
void TRoot::SetMenuImages(IImageList* images) {
    State().menuImages = images;
}
void TRoot::SetListImages(IImageList* images) {
    State().listImages = images;
}
void TRoot::SetOwnerWindow(void* window) {
    State().ownerWindow = window;
}
void TRoot::SetRegistry(IRegistry* registry) {
    State().registry = registry;
}
void TRoot::SetGeneralExplorerOption(const std::string& value) {
    State().generalExplorerOption = value;
}
const std::string& TRoot::GetGeneralExplorerOption() {
    return State().generalExplorerOption;
}
TRecycledFolder* TRoot::GetRecycledFolder() {
    return State().recycledFolder;
}
IListView* TRoot::ListView() {
    return State().listView;
}
ITreeView* TRoot::TreeView() {
    return State().treeView;
}
IImageList* TRoot::MenuImages() {
    return State().menuImages;
}
IImageList* TRoot::ListImages() {
    return State().listImages;
}
void* TRoot::OwnerWindow() {
    return State().ownerWindow;
}
IRegistry* TRoot::Registry() {
    return State().registry;
}
void TRoot::SetShell(IShell* shell) {
    State().shell = shell;
}
void TRoot::SetFileSystem(IFileSystem* fileSystem) {
    State().fileSystem = fileSystem;
}
IShell* TRoot::Shell() {
    return State().shell;
}
IFileSystem* TRoot::FileSystem() {
    return State().fileSystem;
}
void TRoot::SetIconServices(TIconServices* services) {
    State().iconServices = services;
}
TIconServices* TRoot::IconServices() {
    return State().iconServices;
}
void TRoot::ResetClassWide() {
    State() = ClassWide{};
}

// ------------------------------------------------------------ TExecItemIterator

TExecItemIterator::TExecItemIterator(TCompositeItem* root) : root_(root), current_(root) {
    if (root_->GetCount() > 0) {
        path_.push_back({root_, 0});
        current_ = root_->GetItem(0);
    } else {
        eof_ = true;
    }
}

void TExecItemIterator::Next() {
    if (eof_) return;
    if (auto* group = dynamic_cast<TCompositeItem*>(current_); group && group->GetCount() > 0) {
        path_.push_back({group, 0});
        current_ = group->GetItem(0);
        return;
    }
    // Each level remembers where it stands: no search for an item's place,
    // so a walk costs as much as the tree is large, however wide a group.
    while (!path_.empty()) {
        auto& [parent, index] = path_.back();
        if (++index < parent->GetCount()) {
            current_ = parent->GetItem(index);
            return;
        }
        path_.pop_back();
    }
    current_ = root_;
    eof_ = true;
}

// ------------------------------------------------------------------ The views

void ShowInListView(TCompositeItem* group) {
    IListView* view = TRoot::ListView();
    if (!view || !group) return;
    // No item may keep a row that is about to go: neither those in the tree
    // nor any other item a row still names.
    group->GetRoot()->UnbindListItem();
    for (int i = 0; i < view->Count(); ++i)
        if (TExecItem* item = view->Item(i)->Data()) item->UnbindListItem();

    // The child list itself is put in order (the rows follow it), so an item
    // whose row fails to bind still stays in its group.
    group->items_.PartitionGroupsFirst();
    {
        ScopedUpdate<IListView> update(view);
        view->Clear();
        view->SetSmallImages(IsRecycleBin(group) ? nullptr : TRoot::ListImages());
        for (int i = 0; i < group->items_.GetCount(); ++i)
            group->items_.GetItem(i)->BindListItem(view->Add());
    }
    if (TRoot* root = group->OwningRoot()) root->SetAutoChanged(false);
}

void InvalidateTreeNode(ITreeNode* node) {
    if (node) node->Invalidate();
}

}  // namespace kalvort
