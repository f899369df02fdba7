/*
 * Decides which editing actions the list and tree selections enable, and carries out the main
 * window's editing commands on the launcher tree through ICommandHost. Most commands first gather
 * their items with Collect, which drops the root and any item lying below another collected item.
 * They then remove, move, clone or insert items through the groups' AddItem, RemoveItem and
 * InsertItem. Copy, Cut and Paste share clipList_ with the cutPending_ and clipFilled_ flags, and
 * changing those flags also refreshes the Cut and Paste enabled states. CheckNoLink sets checking_
 * for its whole run. While it is set, every handler except Open, OpenTreeSelection,
 * UpperFolderOpen and ExplorerTarget returns at once.
 */
#include "core/MainCommands.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

#include "core/Exceptions.h"
#include "core/Explorer.h"
#include "core/FileSystem.h"

namespace kalvort {

namespace {

// These two messages are raised by RefuseRecycleBin: the first from Delete, the second from
// MoveRecycled.
constexpr const char* kCannotDeleteBin = "ゴミ入れは削除できません";
constexpr const char* kCannotMoveBin = "ゴミ入れはゴミ入れに移動できません";
// SetCutPending shows this in the status bar while a cut waits to be pasted, and clears it
// afterwards.
constexpr const char* kCutPendingText = "貼り付けを行うまでは自動ランチャ追加機能は働きません";

// True for a TCompositeItem or any type derived from it.
bool IsGroup(const TExecItem* item) {
    return dynamic_cast<const TCompositeItem*>(item) != nullptr;
}

bool IsRoot(const TExecItem* item) {
    return dynamic_cast<const TRoot*>(item) != nullptr;
}

// Any recycle bin, the remembered one or another that a data file held.
bool HoldsRecycleBin(const TExecItem* item) {
    // The search recurses, so a recycle bin nested at any depth marks every group above it.
    if (dynamic_cast<const TRecycledFolder*>(item)) return true;
    const auto* group = dynamic_cast<const TCompositeItem*>(item);
    if (!group) return false;
    for (int i = 0; i < group->GetCount(); ++i)
        if (HoldsRecycleBin(group->GetItem(i))) return true;
    return false;
}

// Only proper ancestors count: an item does not lie below itself, so LiesBelow(x, x) is false.
bool LiesBelow(const TExecItem* item, const TExecItem* ancestor) {
    for (const TExecItem* p = item->Parent(); p; p = p->Parent())
        if (p == ancestor) return true;
    return false;
}

// The kinds the check tests, and how: a folder launcher needs a folder, a
// program launcher a file or a folder (both start through the shell).
enum class TTargetKind { Program, Folder };

// TLauncherFolder is tested first, so a type that is both counts as a folder launcher. Items of
// neither type get nullopt and CheckNoLink skips them.
std::optional<TTargetKind> TargetKind(const TExecItem* item) {
    if (dynamic_cast<const TLauncherFolder*>(item)) return TTargetKind::Folder;
    if (dynamic_cast<const TLauncherExec*>(item)) return TTargetKind::Program;
    return std::nullopt;
}

}  // namespace

const char* const kCheckNoLinkQuestion =
    "ゴミ入れを含めたすべてのランチャの中に、ネットワーク越しのファイルがあり、そのネットワークコンピュータ"
    "が、ネットワークに接続されていない場合、この処理を終了するのに数分かかる場合があります。\r\n"
    "もし、処理をしたくないならキャンセルボタンを押してください";

// A count of zero gives its own sentence; any other count is put in front of the text, e.g. 3
// gives "3 " followed by the message.
std::string CheckNoLinkResult(int removed) {
    if (removed == 0) return "リンク先のないランチャはありませんでした";
    return std::to_string(removed) + " 個のランチャを削除しました";
}

// All ten states start false. With the list active, single-row actions need exactly one selected
// row and multi-row actions need at least one. For example, three selected rows turn on Delete,
// MoveRecycled, Copy and Cut only. With the tree active, a root node allows only Open. Up, Down
// and OpenExplorer stay off in the tree. With neither view active, everything stays off.
TSelectionStates SelectionActionStates(const TViewSelection& s, bool cutPending) {
    TSelectionStates on{};
    auto set = [&on](TEditAction action, bool value) { on[static_cast<size_t>(action)] = value; };
    if (s.ListActive) {
        const bool one = s.SelectedRows == 1;
        const bool any = s.SelectedRows >= 1;
        for (TEditAction a : {TEditAction::Rename, TEditAction::Open, TEditAction::Property, TEditAction::Up,
                              TEditAction::Down})
            set(a, one);
        for (TEditAction a :
             {TEditAction::Delete, TEditAction::MoveRecycled, TEditAction::Copy, TEditAction::Cut})
            set(a, any);
        set(TEditAction::OpenExplorer,
            one && s.FirstRow && !IsGroup(s.FirstRow) && !dynamic_cast<const TLauncherURL*>(s.FirstRow));
    } else if (s.Node) {
        const bool root = IsRoot(s.Node);
        for (TEditAction a : {TEditAction::Rename, TEditAction::Delete, TEditAction::MoveRecycled,
                              TEditAction::Copy, TEditAction::Cut, TEditAction::Property})
            set(a, !root);
        set(TEditAction::Open, true);
    }
    // This holds in either view, so a second cut cannot start before the first is pasted.
    if (cutPending) set(TEditAction::Cut, false);
    return on;
}

std::optional<TShellCommand> ExplorerSelectCommand(const std::string& windowsFolder,
                                                   const std::string& fileName) {
    const std::string program = ExplorerProgram(windowsFolder);
    if (program.empty()) return std::nullopt;
    return TShellCommand{program, ExplorerArguments("/e,/Select,", fileName)};
}

// ------------------------------------------------------------------ state

TViewSelection TMainCommands::Selection() const {
    // NextSelected(-1) gives the first selected index, or a negative value when nothing is
    // selected; in that case FirstRow stays null. Node is read even when the list is active, but
    // SelectionActionStates only looks at it when the list is not.
    TViewSelection s;
    s.ListActive = host_.ListActive();
    if (IListView* list = TRoot::ListView()) {
        s.SelectedRows = list->SelectedCount();
        const int first = list->NextSelected(-1);
        if (first >= 0)
            if (IListItem* row = list->Item(first)) s.FirstRow = row->Data();
    }
    s.Node = host_.TreeSelection();
    return s;
}

void TMainCommands::UpdateActionStates() {
    if (!root_) return;
    // A pending cut reaches SelectionActionStates, so Cut comes out off here as well.
    const TSelectionStates states = SelectionActionStates(Selection(), cutPending_);
    for (int i = 0; i < kSelectionActionCount; ++i) {
        const auto action = static_cast<TEditAction>(i);
        // While the check runs nothing may change the tree; opening and
        // showing in Explorer change nothing.
        const bool held = checking_ && action != TEditAction::Open && action != TEditAction::OpenExplorer;
        // For example, Delete selected during the check gives true && !true, so it is off; Open
        // keeps its state.
        host_.SetEnabled(action, states[static_cast<size_t>(i)] && !held);
    }
}

void TMainCommands::ShowClipStates() {
    // Paste stays on as long as something is held, whether from a copy or from a cut.
    host_.SetEnabled(TEditAction::Paste, (cutPending_ || clipFilled_) && !checking_);
}

void TMainCommands::SetCutPending(bool value) {
    // An unchanged value returns early, so the status text is not rewritten on each call.
    if (value == cutPending_) return;
    cutPending_ = value;
    host_.SetEnabled(TEditAction::Cut, !value && !checking_);
    ShowClipStates();
    // Empty text clears the status message once the cut is pasted or kept.
    host_.SetStatusText(value ? kCutPendingText : "");
}

void TMainCommands::SetClipFilled(bool value) {
    clipFilled_ = value;
    ShowClipStates();
}

// Does nothing unless a cut is pending and a recycle bin exists; otherwise clipList_ is left as it
// is.
void TMainCommands::KeepPendingCut() {
    TRecycledFolder* bin = TRoot::GetRecycledFolder();
    if (!cutPending_ || !bin) return;
    // One at a time: what has not gone in yet stays held should a step fail.
    while (!clipList_.empty()) {
        ItemPtr item = std::move(clipList_.front());
        clipList_.erase(clipList_.begin());
        bin->AddItem(std::move(item));
    }
    SetClipFilled(false);
    SetCutPending(false);
}

// ------------------------------------------------------------- selection

TMainCommands::TCollected TMainCommands::Collect() const {
    // In the list, rows without an item are skipped, and FirstIndex is the row index of the first
    // row that has an item.
    TCollected collected;
    if (host_.ListActive()) {
        IListView* list = TRoot::ListView();
        if (!list) return collected;
        for (int i = list->NextSelected(-1); i >= 0; i = list->NextSelected(i)) {
            IListItem* row = list->Item(i);
            TExecItem* item = row ? row->Data() : nullptr;
            if (!item) continue;
            if (collected.FirstIndex < 0) collected.FirstIndex = i;
            collected.Items.push_back(item);
        }
    } else if (TExecItem* node = host_.TreeSelection()) {
        collected.Items.push_back(node);
    }
    // The root is never deleted, moved or copied.
    std::erase_if(collected.Items, [](TExecItem* item) { return IsRoot(item); });
    // What a collected group holds goes with it: freeing or moving it
    // twice must never happen.
    auto& items = collected.Items;
    // For example, with group G and its launcher L both selected, L lies below G and is dropped,
    // so only G is removed or moved. This takes quadratic time in the number of selected items.
    std::erase_if(items, [&items](TExecItem* item) {
        return std::any_of(items.begin(), items.end(),
                           [item](TExecItem* other) { return other != item && LiesBelow(item, other); });
    });
    return collected;
}

// The throw comes before any change, so a refused Delete or MoveRecycled leaves the tree
// untouched.
void TMainCommands::RefuseRecycleBin(const TCollected& collected, const char* message) {
    for (TExecItem* item : collected.Items)
        if (HoldsRecycleBin(item)) throw Exception(message);
}

// A negative index (a tree selection) does nothing.
void TMainCommands::Reselect(int index) {
    IListView* list = TRoot::ListView();
    if (!list || index < 0 || list->Count() == 0) return;
    // For example, deleting rows 4 and 5 of six leaves four rows; index 4 is clamped to 3, the new
    // last row.
    IListItem* row = list->Item(std::min(index, list->Count() - 1));
    if (!row) return;
    row->SetSelected(true);
    row->SetFocused(true);
}

// --------------------------------------------------------------- commands

void TMainCommands::AddGroup() {
    // The new group is added to the current folder. Its tree node is then expanded so the new
    // child shows, and its caption is opened for editing.
    if (!root_ || checking_) return;
    TCompositeItem* current = root_->CurrentFolder();
    if (!current) return;
    auto group = MakeItem<TFolder>(current);
    TFolder* added = group.get();
    current->AddItem(std::move(group));
    if (ITreeNode* node = current->TreeNode()) node->Expand(true);
    if (IListItem* row = added->ListItem()) host_.EditListRow(*row);
}

void TMainCommands::AddChosenLauncher(ItemPtr launcher) {
    // Cancelled: nothing is added, nothing is said.
    if (!launcher || launcher->FileName().empty()) return;
    // Looked up again: the dialog ran messages.
    if (TCompositeItem* current = root_->CurrentFolder()) current->AddItem(std::move(launcher));
}

// The launcher joins no folder until AddChosenLauncher adds it after the chooser returns.
void TMainCommands::AddLauncher() {
    if (!root_ || checking_ || !root_->CurrentFolder()) return;
    auto launcher = MakeItem<TLauncherExec>(root_->CurrentFolder());
    host_.ChooseTarget(*launcher);
    AddChosenLauncher(std::move(launcher));
}

void TMainCommands::AddLauncherFolder() {
    if (!root_ || checking_ || !root_->CurrentFolder()) return;
    auto launcher = MakeItem<TLauncherFolder>(root_->CurrentFolder());
    host_.ChooseTarget(*launcher);
    AddChosenLauncher(std::move(launcher));
}

// A URL launcher has no chooser: the full property dialog fills it.
void TMainCommands::AddLauncherURL() {
    if (!root_ || checking_ || !root_->CurrentFolder()) return;
    auto launcher = MakeItem<TLauncherURL>(root_->CurrentFolder());
    host_.EditLauncher(*launcher);
    AddChosenLauncher(std::move(launcher));
}

void TMainCommands::Properties() {
    if (!root_ || checking_) return;
    // In the list only the first collected item is edited. A composite that is not a TFolder gets
    // no dialog.
    if (host_.ListActive()) {
        const TCollected collected = Collect();
        if (collected.Items.empty()) return;
        TExecItem* item = collected.Items.front();
        if (auto* launcher = dynamic_cast<TLauncher*>(item)) {
            host_.EditLauncher(*launcher);
        } else if (auto* group = dynamic_cast<TFolder*>(item)) {
            host_.EditGroup(*group);
        }
        return;
    }
    // A tree selection that is not a group, or is the root, opens nothing.
    auto* group = dynamic_cast<TCompositeItem*>(host_.TreeSelection());
    if (group && !IsRoot(group)) host_.EditGroup(*group);
}

void TMainCommands::Delete() {
    if (!root_ || checking_) return;
    const TCollected collected = Collect();
    RefuseRecycleBin(collected, kCannotDeleteBin);
    // Because Collect dropped nested items, no item is removed twice. The item RemoveItem returns
    // is discarded.
    for (TExecItem* item : collected.Items)
        if (TCompositeItem* parent = item->Parent()) parent->RemoveItem(item);
    Reselect(collected.FirstIndex);
}

void TMainCommands::MoveRecycled() {
    if (!root_ || checking_) return;
    TRecycledFolder* bin = TRoot::GetRecycledFolder();
    // In the list, when the current folder is the recycle bin itself, the selected items are
    // deleted for good instead. Run only acts while Delete is enabled.
    if (host_.ListActive() && bin && root_->CurrentFolder() == bin) {
        host_.Run(TEditAction::Delete);
        return;
    }
    const TCollected collected = Collect();
    RefuseRecycleBin(collected, kCannotMoveBin);
    // A tree node already inside the recycle bin is deleted rather than moved. The tree gives at
    // most one item, so the front item is the whole selection.
    if (!host_.ListActive() && bin && !collected.Items.empty() && LiesBelow(collected.Items.front(), bin)) {
        host_.Run(TEditAction::Delete);
        return;
    }
    // Without a recycle bin, nothing moves; the refusal check above has still run.
    if (!bin) return;
    for (TExecItem* item : collected.Items) {
        TCompositeItem* parent = item->Parent();
        if (!parent) continue;
        ItemPtr moved = parent->RemoveItem(item);
        if (moved) bin->AddItem(std::move(moved));
    }
    Reselect(collected.FirstIndex);
}

void TMainCommands::Copy() {
    if (!root_ || checking_) return;
    const TCollected collected = Collect();
    // Nothing selected: what is held stays held, a pending cut included.
    if (collected.Items.empty()) return;
    // The previous clip is replaced only when something is selected. A clone that Clone returns as
    // null is left out.
    clipList_.clear();
    for (TExecItem* item : collected.Items)
        if (ItemPtr copy = item->Clone()) clipList_.push_back(std::move(copy));
    SetClipFilled(true);
}

void TMainCommands::Cut() {
    // Copy and Delete run through the host, so each runs only while its action is enabled. The cut
    // becomes pending only when both ran.
    if (!root_ || checking_ || Collect().Items.empty()) return;
    if (!host_.Run(TEditAction::Copy)) return;
    // A refused delete raises here: the copies stay, as a copy.
    if (!host_.Run(TEditAction::Delete)) return;
    SetCutPending(true);
}

void TMainCommands::Paste() {
    if (!root_ || checking_) return;
    TCompositeItem* current = root_->CurrentFolder();
    if (!current) return;
    // Raw pointers are kept so the rows can be selected after each item has gone into the folder.
    std::vector<TExecItem*> pasted;
    // One at a time: should a step fail, the rest is still held.
    while (!clipList_.empty()) {
        ItemPtr item = std::move(clipList_.front());
        clipList_.erase(clipList_.begin());
        pasted.push_back(item.get());
        current->AddItem(std::move(item));
    }
    bool first = true;
    IListItem* last = nullptr;
    // The pasted rows are selected, the first is focused, and the last is scrolled into view.
    // Items without a list row are skipped.
    for (TExecItem* item : pasted) {
        IListItem* row = item->ListItem();
        if (!row) continue;
        row->SetSelected(true);
        if (first) row->SetFocused(true);
        first = false;
        last = row;
    }
    if (last) last->MakeVisible(true);
    SetClipFilled(false);
    SetCutPending(false);
}

void TMainCommands::Up() {
    MoveBy(-1);
}

void TMainCommands::Down() {
    MoveBy(1);
}

void TMainCommands::MoveBy(int step) {
    // Moves only a single row, and only in the list while no caption is being edited.
    if (!root_ || checking_ || !host_.ListActive() || host_.Editing()) return;
    IListView* list = TRoot::ListView();
    if (!list || list->SelectedCount() != 1) return;
    const TCollected collected = Collect();
    if (collected.Items.size() != 1) return;
    TExecItem* item = collected.Items.front();
    TCompositeItem* parent = item->Parent();
    if (!parent) return;
    const int i = item->IndexInParent();
    const int to = i + step;
    // For example, an item at index 0 with step -1 gives to = -1, and nothing moves.
    if (i < 0 || to < 0 || to >= parent->GetCount()) return;
    {
        ScopedUpdate<IListView> update(list);
        // After the removal the count is one less, yet to still fits. For example, with three
        // items, moving index 1 down gives to = 2, and inserting at 2 appends.
        ItemPtr moving = parent->RemoveItem(item);
        try {
            parent->InsertItem(to, std::move(moving));
        } catch (...) {
            // Not lost: back at its place.
            if (moving) parent->InsertItem(i, std::move(moving));
            throw;
        }
    }
    // The row is looked up from the item after the insert, then selected, focused and scrolled
    // into view.
    if (IListItem* row = item->ListItem()) {
        row->SetSelected(true);
        row->SetFocused(true);
        row->MakeVisible(false);
    }
}

void TMainCommands::Rename() {
    if (!root_ || checking_ || host_.Editing()) return;
    if (host_.ListActive()) {
        IListView* list = TRoot::ListView();
        // In the list, only the first selected row's caption is edited.
        const int first = list ? list->NextSelected(-1) : -1;
        if (IListItem* row = first >= 0 ? list->Item(first) : nullptr) host_.EditListRow(*row);
        return;
    }
    if (TExecItem* item = host_.TreeSelection())
        if (ITreeNode* node = item->TreeNode()) host_.EditTreeNode(*node);
}

void TMainCommands::Open() {
    // Not blocked by the check, because opening does not change the tree.
    if (!root_ || host_.Editing()) return;
    TExecItem* item = nullptr;
    if (host_.ListActive()) {
        IListView* list = TRoot::ListView();
        const int first = list ? list->NextSelected(-1) : -1;
        if (IListItem* row = first >= 0 ? list->Item(first) : nullptr) item = row->Data();
    } else {
        item = host_.TreeSelection();
    }
    if (item) item->Open();
}

void TMainCommands::OpenTreeSelection() {
    if (!root_ || host_.Editing()) return;
    if (TExecItem* item = host_.TreeSelection()) item->Open();
}

void TMainCommands::UpperFolderOpen() {
    if (!root_) return;
    TCompositeItem* current = root_->CurrentFolder();
    // At the top folder, which has no parent, nothing changes.
    if (current && current->Parent()) root_->SetCurrentFolder(current->Parent());
}

TLauncher* TMainCommands::ExplorerTarget() const {
    IListView* list = TRoot::ListView();
    // Exactly one row must be selected. A URL launcher is excluded before the cast, and a group
    // gives null from the cast.
    if (!root_ || !list || list->SelectedCount() != 1) return nullptr;
    IListItem* row = list->Item(list->NextSelected(-1));
    TExecItem* item = row ? row->Data() : nullptr;
    if (dynamic_cast<TLauncherURL*>(item)) return nullptr;
    return dynamic_cast<TLauncher*>(item);
}

// -------------------------------------------- launchers without target

void TMainCommands::HoldOffEdits(bool holdOff) {
    // These actions are not selection actions, so they are switched here directly. ShowClipStates
    // and UpdateActionStates then recompute Paste and the selection actions from checking_.
    for (TEditAction action : {TEditAction::AddGroup, TEditAction::AddLauncher, TEditAction::AddLauncherURL,
                               TEditAction::AddLauncherFolder, TEditAction::CheckNoLink})
        host_.SetEnabled(action, !holdOff);
    ShowClipStates();
    UpdateActionStates();
}

void TMainCommands::CheckNoLink() {
    // The check runs in three phases: it snapshots every launcher, tests each path while handling
    // messages, and finally removes the dead launchers that are still unchanged in the tree.
    if (!root_ || checking_) return;
    checking_ = true;
    bool busy = false;
    // Runs on every exit: a cancel, the program ending, or an exception. It swallows its own
    // exceptions because it runs in a destructor.
    struct Restore {
        TMainCommands& self;
        bool& busy;
        ~Restore() {
            try {
                if (busy) self.host_.SetBusyCursor(false);
                // checking_ is cleared before HoldOffEdits(false), so the recomputed states come
                // back on.
                self.checking_ = false;
                self.HoldOffEdits(false);
            } catch (...) {
            }
        }
    } restore{*this, busy};
    // checking_ is already set, so UpdateActionStates inside HoldOffEdits keeps the selection
    // actions off.
    HoldOffEdits(true);
    // A cancel checks nothing, and Restore undoes the hold.
    if (!host_.Confirm(kCheckNoLinkQuestion)) return;
    host_.SetBusyCursor(true);
    // busy is set only after the cursor changes, so Restore resets only what was changed.
    busy = true;

    // The launchers as they are now; the tests run messages, during which
    // the tree may change, so no test looks at the tree itself.
    struct Entry {
        TExecItem* item;
        TTargetKind kind;
        std::string path;
    };
    std::vector<Entry> entries;
    // Each entry records the item pointer, its kind and its path at this moment.
    for (TExecItemIterator it(root_); !it.Eof(); it.Next())
        if (auto kind = TargetKind(it.Current()))
            entries.push_back({it.Current(), *kind, it.Current()->FileName()});

    IFileSystem& files = host_.Files();
    std::vector<Entry> dead;
    for (const Entry& entry : entries) {
        // A program launcher whose target is a folder starts it all the same.
        const bool found = entry.kind == TTargetKind::Folder
                               ? files.DirectoryExists(entry.path)
                               : files.FileExists(entry.path) || files.DirectoryExists(entry.path);
        if (!found) dead.push_back(entry);
        // When the program is ending, the check returns without removing anything or reporting.
        if (!host_.ProcessMessages()) return;
    }

    // Only what is still in the tree, still of its kind and its path, goes.
    std::unordered_set<const TExecItem*> live;
    // The set is rebuilt from the tree after the tests. A pointer from entries is only
    // dereferenced when it is still in this set.
    for (TExecItemIterator it(root_); !it.Eof(); it.Next()) live.insert(it.Current());
    int removed = 0;
    for (const Entry& entry : dead) {
        if (!live.count(entry.item)) continue;
        TExecItem* item = entry.item;
        // For example, a launcher whose path was edited during the test no longer matches its
        // entry and is kept.
        if (TargetKind(item) != entry.kind || item->FileName() != entry.path || !item->Parent()) continue;
        // The item leaves the set first, so the set keeps no pointer to an item taken out of the
        // tree.
        live.erase(item);
        item->Parent()->RemoveItem(item);
        ++removed;
    }
    // Reached only when every entry was tested, so a cancelled or ended check reports nothing.
    host_.Inform(CheckNoLinkResult(removed));
}

}  // namespace kalvort
