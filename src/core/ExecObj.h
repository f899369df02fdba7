#pragma once
// The item tree: the root group, user groups, the recycle bin and the three
// launcher kinds. The tree is also the only writer of the main window's list
// and tree views: items bind themselves to rows and nodes and keep them
// current.
//
// Lifetime: items are made with MakeItem and owned through Owned<T> / ItemPtr,
// whose deleter runs Dispose(); the destructors are protected so nothing else
// deletes an item. Dispose calls the virtual BeforeDestroy while the object is
// still whole (that step may list the root again, free rows and nodes, write
// the registry) and only then deletes it; destructors free memory only.

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/FilterList.h"
#include "core/Graphics.h"
#include "core/ItemRef.h"
#include "core/Registry.h"
#include "core/Views.h"

namespace kalvort {

class TExecItem;
class TCompositeItem;
class TRoot;
class TRecycledFolder;
class TDataReader;
class TDataWriter;
class IFileStore;
class ITextCodec;
class TMenuModel;
struct TMenuRow;
class IShell;
class IFileSystem;
class TSeekIconThread;
class TIconServices;

// How far a load of the data file came (TRoot::LoadFromFile).
struct TLoadResult {
    // The whole file was read as its records say.
    bool Complete = true;
    // A file that was not: its whole content was kept as name + ".damaged".
    bool DamagedKept = false;
};

// Frees an icon worker, waiting for it to end (SeekIconThread.cpp).
struct SeekIconThreadDeleter {
    void operator()(TSeekIconThread* worker) const;
};
using SeekIconThreadPtr = std::unique_ptr<TSeekIconThread, SeekIconThreadDeleter>;

struct ItemDisposer {
    void operator()(TExecItem* item) const;
};

template <class T>
using Owned = std::unique_ptr<T, ItemDisposer>;
using ItemPtr = Owned<TExecItem>;

template <class T, class... A>
Owned<T> MakeItem(A&&... args) {
    return Owned<T>(new T(std::forward<A>(args)...));
}

// Counts wrap at the 32-bit limit instead of overflowing.
constexpr std::int32_t NextUseCount(std::int32_t count) {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(count) + 1u);
}

// The children of one group, in order. It owns them; it never touches the
// views. A slot is emptied before the item in it is freed, so a listing run
// from a dying item never meets a freed one.
class TExecItemList {
public:
    TExecItemList() = default;
    ~TExecItemList();
    TExecItemList(const TExecItemList&) = delete;
    TExecItemList& operator=(const TExecItemList&) = delete;

    void Add(ItemPtr item);
    // Index 0 up to the count; otherwise EListError, and the caller keeps the item.
    void Insert(int index, ItemPtr&& item);
    // Takes the item out without freeing it; null when it is not in the list.
    ItemPtr Remove(TExecItem* item);
    int IndexOf(const TExecItem* item) const;
    // May be null while the list is being cleared.
    TExecItem* GetItem(int index) const;
    // Puts Item into the slot and hands back what was there.
    ItemPtr SetItem(int index, ItemPtr item);
    int GetCount() const { return static_cast<int>(slots_.size()); }
    // Frees every item, first to last.
    void Clear();

private:
    friend void ShowInListView(TCompositeItem* group);
    void CheckIndex(int index, int limit) const;
    // Groups first, each part in its former order; empty slots go.
    void PartitionGroupsFirst();

    std::vector<ItemPtr> slots_;
};

class TExecItem {
public:
    TExecItem(const TExecItem&) = delete;
    TExecItem& operator=(const TExecItem&) = delete;

    bool WasRunning() const { return wasRunning_; }
    bool IsRunning() const { return isRunning_; }
    bool ShowInMenu() const { return showInMenu_; }
    IListItem* ListItem() const { return listItem_; }
    ITreeNode* TreeNode() const { return treeNode_; }
    bool Expanded() const { return expanded_; }
    const std::string& Caption() const { return caption_; }
    TCompositeItem* Parent() const { return parent_; }
    int ImageIndex() const { return imageIndex_; }
    bool FixedPosition() const { return fixedPosition_; }
    std::int32_t UseCount() const { return useCount_; }
    const std::string& FileName() const { return fileName_; }
    TColor BackColor() const { return backColor_; }
    TColor SelectedBackColor() const { return selectedBackColor_; }
    TColor FontColor() const { return fontColor_; }
    TColor SelectedFontColor() const { return selectedFontColor_; }
    bool UseOwnColors() const { return useOwnColors_; }

    void SetCaption(const std::string& value);
    void SetShowInMenu(bool value);
    void SetUseCount(std::int32_t value);
    void SetExpanded(bool value);
    void SetFixedPosition(bool value) { fixedPosition_ = value; }
    void SetBackColor(TColor value) { backColor_ = value; }
    void SetSelectedBackColor(TColor value) { selectedBackColor_ = value; }
    void SetFontColor(TColor value) { fontColor_ = value; }
    void SetSelectedFontColor(TColor value) { selectedFontColor_ = value; }
    void SetUseOwnColors(bool value) { useOwnColors_ = value; }
    virtual void SetFileName(const std::string& value);
    virtual void SetParent(TCompositeItem* parent);

    virtual void BindListItem(IListItem* row);
    virtual void BindTreeNode(ITreeNode* node);
    virtual void UnbindListItem();
    virtual void UnbindTreeNode();

    // Appends the item's menu row to Parent, unless the item is hidden.
    virtual void AddToMenu(TMenuRow& parent);
    // A group becomes the current group; a launcher runs.
    virtual void Open();

    // A loose copy (no parent, no row, no node), or null for what is never copied.
    virtual ItemPtr Clone() const;

    // The application watcher (ExecObjWatch.cpp). A cycle starts with every
    // item of the subtree marked not running; then each running program's
    // path is offered. NotifyRunning marks, counts and moves what runs Path
    // and answers whether Path is this item's file or runs below it.
    virtual void BeginWatchCycle();
    virtual bool NotifyRunning(const std::string& path) = 0;

    // The item's record in the data file (ExecObjStream.cpp). A reader fills
    // an item that already hangs in its group.
    virtual void SaveToStream(TDataWriter& stream) const = 0;
    virtual void LoadFromStream(TDataReader& stream) = 0;

    // The item without a parent above this one: the root for every item in
    // the tree, the item itself when it has no parent.
    TExecItem* GetRoot();
    int IndexInParent() const;
    // The item hangs in a root's tree: every group above it holds it.
    bool InTree() const;

    // A reference that answers null from the moment the item goes.
    TItemRef Ref();

protected:
    explicit TExecItem(TCompositeItem* parent);
    virtual ~TExecItem() = default;

    // Runs while the object is whole; each override does its own step and
    // then calls its base.
    virtual void BeforeDestroy();

    // The root above this item, or null for a loose item.
    TRoot* OwningRoot();
    bool IsCurrentFolder();
    void NotifyMenuChanged();

    void StoreCaption(std::string value) { caption_ = std::move(value); }
    void StoreShowInMenu(bool value) { showInMenu_ = value; }
    void StoreImageIndex(int value) { imageIndex_ = value; }
    void StoreFileName(std::string value) { fileName_ = std::move(value); }
    void StoreParent(TCompositeItem* parent) { parent_ = parent; }
    void StoreRunning(bool value) { isRunning_ = value; }
    // What every copy takes from its source: caption, image, check state.
    void CopyCommonFields(const TExecItem& source);

private:
    friend struct ItemDisposer;
    friend class TWatchScan;
    void Dispose() noexcept;

    bool wasRunning_ = true;
    bool isRunning_ = true;
    bool showInMenu_ = true;
    IListItem* listItem_ = nullptr;
    ITreeNode* treeNode_ = nullptr;
    bool expanded_ = false;
    std::string caption_ = "新規ランチャ";
    TCompositeItem* parent_;
    int imageIndex_ = -1;
    bool fixedPosition_ = false;
    std::int32_t useCount_ = 0;
    std::string fileName_;
    TColor backColor_ = clBtnFace;
    TColor selectedBackColor_ = clHighlight;
    TColor fontColor_ = clBtnText;
    TColor selectedFontColor_ = clHighlightText;
    bool useOwnColors_ = false;
    // What the item's references read; made when the first is taken.
    std::shared_ptr<TExecItem*> anchor_;
};

// A group: an item that owns an ordered list of children.
class TCompositeItem : public TExecItem {
public:
    void BindListItem(IListItem* row) override;
    void BindTreeNode(ITreeNode* node) override;
    void UnbindListItem() override;
    void UnbindTreeNode() override;
    // The group's row, holding the rows of its child groups, then of its
    // other children.
    void AddToMenu(TMenuRow& parent) override;
    void Open() override;

    // The records of the children; the children loop.
    void SaveToStream(TDataWriter& stream) const override;
    void LoadFromStream(TDataReader& stream) override;

    // Appends a loose item and makes this group its parent.
    virtual void AddItem(ItemPtr item);
    // Takes a child out without freeing it; its parent link stays. Null when
    // Item is no child of this group.
    virtual ItemPtr RemoveItem(TExecItem* item);
    virtual void ClearItems();
    // Puts a child of this group (taken out by RemoveItem) back at Index.
    // On an index error nothing changes and the caller keeps the item.
    virtual void InsertItem(int index, ItemPtr&& item);
    // The node's image while the group is (not) the current group.
    virtual void MarkCurrent(bool isCurrent);

    // The whole subtree; each child is offered Path once, and a child that
    // newly runs something moves to the top (or the end) of this group.
    void BeginWatchCycle() override;
    bool NotifyRunning(const std::string& path) override;

    TExecItem* GetItem(int index) const { return items_.GetItem(index); }
    int GetCount() const { return items_.GetCount(); }
    const TExecItemList& Items() const { return items_; }
    // True when this group is Item or lies anywhere below it.
    bool IsDescendantOf(const TExecItem* item) const;

protected:
    explicit TCompositeItem(TCompositeItem* parent);
    ~TCompositeItem() override = default;
    void BeforeDestroy() override;

    TExecItemList& MutableItems() { return items_; }
    // The children loop; answers the line that ended it.
    std::string ReadChildren(TDataReader& stream);

private:
    friend void ShowInListView(TCompositeItem* group);
    friend class TWatchScan;
    // Drops this node's children and builds one node per child group again.
    void RebuildChildNodes();

    TExecItemList items_;
};

class TFolder : public TCompositeItem {
public:
    explicit TFolder(TCompositeItem* parent);
    ItemPtr Clone() const override;
    void SaveToStream(TDataWriter& stream) const override;
    void LoadFromStream(TDataReader& stream) override;

protected:
    ~TFolder() override = default;
};

class TRecycledFolder : public TCompositeItem {
public:
    // Becomes the remembered bin.
    explicit TRecycledFolder(TCompositeItem* parent);

    void BindListItem(IListItem* row) override;
    void BindTreeNode(ITreeNode* node) override;
    void MarkCurrent(bool isCurrent) override;
    ItemPtr Clone() const override { return nullptr; }
    void SaveToStream(TDataWriter& stream) const override;
    void LoadFromStream(TDataReader& stream) override;

protected:
    ~TRecycledFolder() override = default;
    void BeforeDestroy() override;
};

class TLauncher : public TExecItem {
public:
    const std::string& Parameters() const { return parameters_; }
    const std::string& WorkingFolder() const { return workingFolder_; }
    void SetParameters(const std::string& value) { parameters_ = value; }
    void SetWorkingFolder(const std::string& value) { workingFolder_ = value; }

    void SetFileName(const std::string& value) override;
    void SetParent(TCompositeItem* parent) override;
    void BindListItem(IListItem* row) override;
    void AddToMenu(TMenuRow& parent) override;
    // Execute(nullptr).
    void Open() override;
    ItemPtr Clone() const override;

    // Starts the launcher through the shell. Sender is the menu row that was
    // clicked, or null; it is not used. Never raises: it runs inside menu
    // clicks, and a failure is shown in the default error box.
    virtual void Execute(void* sender) noexcept;

    // Path equals the file name exactly: running, and a start counted when
    // it did not run at the previous scan.
    bool NotifyRunning(const std::string& path) override;

    // The "[LAUNCHER]" record, also for every program launcher.
    void SaveToStream(TDataWriter& stream) const override;
    void LoadFromStream(TDataReader& stream) override;

    // Fetches the launcher's icon (ExecObjIcon.cpp): a local path at once (or,
    // while the icon services collect a batch, on the batch's worker), a
    // network path on a worker of its own; nothing in the recycle bin.
    virtual void UpdateIcon();
    // The worker fetching this launcher's icon, or null.
    TSeekIconThread* IconThread() const { return iconThread_.get(); }
    // The worker's termination event, on the user-interface thread.
    void IconThreadTerminated(TSeekIconThread& sender);
    // A fetch has been asked for and has not answered yet.
    bool IconPending() const { return iconThread_ || batchTicket_ != 0; }
    // A batch's answer to the fetch numbered Ticket is still wanted: it is
    // the launcher's newest fetch.
    bool WantsBatchIcon(std::uint32_t ticket) const { return ticket != 0 && ticket == batchTicket_; }
    // The answer: the launcher's image (-1: none).
    void TakeBatchImage(std::uint32_t ticket, int image);
    // No answer comes for the fetch numbered Ticket.
    void BatchIconDropped(std::uint32_t ticket);

    // A copy that still has to fetch its icon once it is placed, because its
    // source lay directly in a recycle bin.
    bool CopiedFromRecycleBin() const { return copiedFromBin_; }

protected:
    explicit TLauncher(TCompositeItem* parent);
    ~TLauncher() override = default;
    void BeforeDestroy() override;

    bool InRecycleBin() const;
    // What every launcher copy takes from its source, the bin flag included.
    void CopyLauncherFields(const TLauncher& source);

private:
    // Waits for a running worker, whose result no one takes any more.
    void ReleaseIconThread();

    std::string parameters_;
    std::string workingFolder_;
    bool copiedFromBin_ = false;
    SeekIconThreadPtr iconThread_;
    // The number of the fetch a batch still has to answer, or 0.
    std::uint32_t batchTicket_ = 0;
};

// Every program or document launcher.
class TLauncherExec : public TLauncher {
public:
    explicit TLauncherExec(TCompositeItem* parent) : TLauncher(parent) {}

protected:
    ~TLauncherExec() override = default;
};

class TLauncherFolder : public TLauncher {
public:
    explicit TLauncherFolder(TCompositeItem* parent);

    const std::string& ExplorerOption() const { return explorerOption_; }
    void SetExplorerOption(const std::string& value) { explorerOption_ = value; }

    // Opens the folder in Explorer and counts the start.
    void Execute(void* sender) noexcept override;
    ItemPtr Clone() const override;
    void SaveToStream(TDataWriter& stream) const override;
    void LoadFromStream(TDataReader& stream) override;

protected:
    ~TLauncherFolder() override = default;

private:
    std::string explorerOption_;
};

// The file name holds the address.
class TLauncherURL : public TLauncher {
public:
    explicit TLauncherURL(TCompositeItem* parent);

    void SetFileName(const std::string& value) override;
    void UpdateIcon() override;
    // Hands the address to the shell, without an existence test.
    void Execute(void* sender) noexcept override;
    ItemPtr Clone() const override;
    void SaveToStream(TDataWriter& stream) const override;
    void LoadFromStream(TDataReader& stream) override;

protected:
    ~TLauncherURL() override = default;
};

class TRoot : public TCompositeItem {
public:
    TRoot();

    TFilterList& Filters() { return filters_; }
    const TFilterList& Filters() const { return filters_; }
    bool Destroying() const { return destroying_; }
    TCompositeItem* CurrentFolder() const { return currentFolder_; }
    bool AutoChanged() const { return autoChanged_; }
    bool MenuChanged() const { return menuChanged_; }
    bool MoveFirstPosition() const { return moveFirstPosition_; }
    bool UpperFirst() const { return upperFirst_; }

    void SetMoveFirstPosition(bool value) { moveFirstPosition_ = value; }
    void SetUpperFirst(bool value) { upperFirst_ = value; }
    void SetAutoChanged(bool value) { autoChanged_ = value; }
    void SetMenuChanged(bool value) { menuChanged_ = value; }
    // While the data file is read, the items appended to the current group
    // get their rows from the one listing after the read.
    bool ReadingFile() const { return readingFile_; }
    void SetReadingFile(bool value) { readingFile_ = value; }

    // The common colour set is the root's own four colours with this font.
    const TFont& Font() const { return font_; }
    TFont& Font() { return font_; }
    void SetFont(const TFont& font) { font_.Assign(font); }

    bool UseGroupColors() const { return group_.use; }
    TColor GroupBackColor() const { return group_.back; }
    TColor GroupSelectedBackColor() const { return group_.selectedBack; }
    TColor GroupFontColor() const { return group_.font; }
    TColor GroupSelectedFontColor() const { return group_.selectedFont; }
    const TFont& GroupFont() const { return group_.fontObject; }
    TFont& GroupFont() { return group_.fontObject; }
    void SetUseGroupColors(bool value) { group_.use = value; }
    void SetGroupBackColor(TColor value) { group_.back = value; }
    void SetGroupSelectedBackColor(TColor value) { group_.selectedBack = value; }
    void SetGroupFontColor(TColor value) { group_.font = value; }
    void SetGroupSelectedFontColor(TColor value) { group_.selectedFont = value; }

    bool UseLauncherColors() const { return launcher_.use; }
    TColor LauncherBackColor() const { return launcher_.back; }
    TColor LauncherSelectedBackColor() const { return launcher_.selectedBack; }
    TColor LauncherFontColor() const { return launcher_.font; }
    TColor LauncherSelectedFontColor() const { return launcher_.selectedFont; }
    const TFont& LauncherFont() const { return launcher_.fontObject; }
    TFont& LauncherFont() { return launcher_.fontObject; }
    void SetUseLauncherColors(bool value) { launcher_.use = value; }
    void SetLauncherBackColor(TColor value) { launcher_.back = value; }
    void SetLauncherSelectedBackColor(TColor value) { launcher_.selectedBack = value; }
    void SetLauncherFontColor(TColor value) { launcher_.font = value; }
    void SetLauncherSelectedFontColor(TColor value) { launcher_.selectedFont = value; }

    bool UseFolderLauncherColors() const { return folderLauncher_.use; }
    TColor FolderLauncherBackColor() const { return folderLauncher_.back; }
    TColor FolderLauncherSelectedBackColor() const { return folderLauncher_.selectedBack; }
    TColor FolderLauncherFontColor() const { return folderLauncher_.font; }
    TColor FolderLauncherSelectedFontColor() const { return folderLauncher_.selectedFont; }
    const TFont& FolderLauncherFont() const { return folderLauncher_.fontObject; }
    TFont& FolderLauncherFont() { return folderLauncher_.fontObject; }
    void SetUseFolderLauncherColors(bool value) { folderLauncher_.use = value; }
    void SetFolderLauncherBackColor(TColor value) { folderLauncher_.back = value; }
    void SetFolderLauncherSelectedBackColor(TColor value) { folderLauncher_.selectedBack = value; }
    void SetFolderLauncherFontColor(TColor value) { folderLauncher_.font = value; }
    void SetFolderLauncherSelectedFontColor(TColor value) { folderLauncher_.selectedFont = value; }

    bool UseURLLauncherColors() const { return urlLauncher_.use; }
    TColor URLLauncherBackColor() const { return urlLauncher_.back; }
    TColor URLLauncherSelectedBackColor() const { return urlLauncher_.selectedBack; }
    TColor URLLauncherFontColor() const { return urlLauncher_.font; }
    TColor URLLauncherSelectedFontColor() const { return urlLauncher_.selectedFont; }
    const TFont& URLLauncherFont() const { return urlLauncher_.fontObject; }
    TFont& URLLauncherFont() { return urlLauncher_.fontObject; }
    void SetUseURLLauncherColors(bool value) { urlLauncher_.use = value; }
    void SetURLLauncherBackColor(TColor value) { urlLauncher_.back = value; }
    void SetURLLauncherSelectedBackColor(TColor value) { urlLauncher_.selectedBack = value; }
    void SetURLLauncherFontColor(TColor value) { urlLauncher_.font = value; }
    void SetURLLauncherSelectedFontColor(TColor value) { urlLauncher_.selectedFont = value; }

    // The main window calls it just before it frees the root: from then on
    // no item touches the views or the current group while it goes.
    void BeginDestroy() { destroying_ = true; }

    // Null means the root. Marks the group in the tree and lists it.
    void SetCurrentFolder(TCompositeItem* group);
    void RefreshListView();

    // A running program's path (ExecObjWatch.cpp): nothing for a missing
    // file or a filter match; a launcher of it anywhere in the tree is marked
    // running; without one, a new program launcher is appended at the top
    // level, and the answer is true.
    bool AddRunningProgram(const std::string& path);
    // The same for every path of one scan, in order, with the launchers
    // indexed by path: the cost grows with launchers plus paths. Answers how
    // many launchers were added.
    int AddRunningPrograms(const std::vector<std::string>& paths);

    // The whole data file (ExecObjStream.cpp). Loading replaces the tree
    // below the root and the root's own values; a file that is not read
    // completely is first copied byte for byte to its name + ".damaged".
    // Result, when given, tells how far the load came, also when it raises
    // (a number that does not convert). A save replaces the file only once
    // the new content is completely on disk.
    void LoadFromFile(const std::string& fileName, IFileStore& store, const ITextCodec& codec,
                      TLoadResult* result = nullptr);
    void SaveToFile(const std::string& fileName, IFileStore& store, const ITextCodec& codec) const;
    void SaveToStream(TDataWriter& stream) const override;
    void LoadFromStream(TDataReader& stream) override;

    // Rebuilds the rows below Items (null: Menu's top level) from the tree,
    // only when MenuChanged is set; clears it.
    void BuildMenu(TMenuModel& menu, TMenuRow* items = nullptr);

    ItemPtr Clone() const override { return nullptr; }

    // Class-wide state, one model per process. Any of these may be null:
    // the model then leaves that view alone.
    static void SetListView(IListView* view);
    static void SetTreeView(ITreeView* view);
    static void SetMenuImages(IImageList* images);
    static void SetListImages(IImageList* images);
    static void SetOwnerWindow(void* window);
    // Where freeing the root writes the filter list (below kProductKey).
    static void SetRegistry(IRegistry* registry);
    static void SetGeneralExplorerOption(const std::string& value);
    static const std::string& GetGeneralExplorerOption();
    static TRecycledFolder* GetRecycledFolder();
    static IListView* ListView();
    static ITreeView* TreeView();
    static IImageList* MenuImages();
    static IImageList* ListImages();
    static void* OwnerWindow();
    static IRegistry* Registry();
    // What starting a launcher uses; without them a launcher does nothing.
    static void SetShell(IShell* shell);
    static void SetFileSystem(IFileSystem* fileSystem);
    static IShell* Shell();
    static IFileSystem* FileSystem();
    // What launchers fetch their icons with; without it they fetch none.
    static void SetIconServices(TIconServices* services);
    static TIconServices* IconServices();
    // Back to the state of a fresh process (for tests).
    static void ResetClassWide();

protected:
    ~TRoot() override = default;
    void BeforeDestroy() override;

private:
    struct KindColors {
        bool use = false;
        TColor back = clBtnFace;
        TColor selectedBack = clHighlight;
        TColor font = clBtnText;
        TColor selectedFont = clHighlightText;
        TFont fontObject;
    };

    TFilterList filters_;
    bool destroying_ = false;
    TCompositeItem* currentFolder_ = nullptr;
    bool autoChanged_ = false;
    bool menuChanged_ = false;
    bool readingFile_ = false;
    bool moveFirstPosition_ = true;
    bool upperFirst_ = true;
    TFont font_;
    KindColors group_;
    KindColors launcher_;
    KindColors folderLauncher_;
    KindColors urlLauncher_;
};

// Pre-order walk over every item below Root (the recycle bin included, Root
// itself never). The tree must not change during a walk.
class TExecItemIterator {
public:
    explicit TExecItemIterator(TCompositeItem* root);

    TCompositeItem* Root() const { return root_; }
    TExecItem* Current() const { return current_; }
    bool Eof() const { return eof_; }
    void Next();

private:
    TCompositeItem* root_;
    TExecItem* current_;
    bool eof_ = false;
    // The groups from the root down to the current item, each with the
    // index of the child the walk stands in.
    std::vector<std::pair<TCompositeItem*, int>> path_;
};

// Fills the list view with Group's children, groups first, and puts Group's
// child list into that order.
void ShowInListView(TCompositeItem* group);
// Repaints the node's whole row.
void InvalidateTreeNode(ITreeNode* node);
// Asks every launcher below Root that has no image (-1), and no fetch under
// way, to fetch its icon, in one batch (TIconServices); MenuChanged is set as
// icons arrive.
void FetchMissingIcons(TRoot* root);

}  // namespace kalvort
