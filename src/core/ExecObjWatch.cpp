// The tree's side of application watching: a scan marks every item not
// running, then offers each running program's path. A launcher of the path
// is marked and counts a start when it did not run at the previous scan; a
// child that newly runs something moves to the top (or the end) of its group,
// up the chain of groups; a path without a launcher becomes a new program
// launcher at the top level.
//
// The virtual operations are the protocol itself: each offer walks the
// whole tree. A scan offers hundreds of paths to trees of thousands of
// launchers, so TRoot::AddRunningPrograms gives the same result from an index
// of the launchers by path (TWatchScan): each offer costs only its matches
// and their chains of groups, and each group's children are put in their new
// order once, at the end of the scan.

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/ExecObj.h"
#include "core/FileSystem.h"
#include "core/StartUp.h"

namespace kalvort {

namespace {

bool IsGroup(const TExecItem* item) {
    return dynamic_cast<const TCompositeItem*>(item) != nullptr;
}

// A child that answered an offer moves when it is shown, did not run at the
// previous scan, does not keep its place and reordering is on.
bool MovesWhenStarted(const TExecItem& child, const TRoot& root) {
    return child.ShowInMenu() && !child.WasRunning() && root.MoveFirstPosition() && !child.FixedPosition();
}

void NoteMove(TCompositeItem& group, TRoot& root) {
    root.SetAutoChanged(true);
    root.SetMenuChanged(true);
    group.SetUseCount(NextUseCount(group.UseCount()));
}

// The tree view shows child groups in the order of their nodes: after a
// child group moved, Group's nodes are made again in the list's order. The
// current group keeps its selection when its node was among them.
void RenewChildNodes(TCompositeItem& group) {
    if (!group.TreeNode()) return;
    group.BindTreeNode(nullptr);
    auto* root = dynamic_cast<TRoot*>(group.GetRoot());
    TCompositeItem* current = root ? root->CurrentFolder() : nullptr;
    if (current && current != &group && current->IsDescendantOf(&group))
        if (ITreeNode* node = current->TreeNode()) {
            node->SetSelected(true);
            node->SetFocused(true);
        }
}

// The file-name part of Path, without its extension when that is ".EXE"
// in any case.
std::string RunningProgramCaption(const std::string& path) {
    std::string name = ExtractFileName(path);
    const size_t dot = name.rfind('.');
    if (dot != std::string::npos && name.size() - dot == 4) {
        std::string extension = name.substr(dot);
        for (char& c : extension)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (extension == ".EXE") name.erase(dot);
    }
    return name;
}

// The first two steps of an offer: an existing file that no mask excludes.
bool Watchable(const TRoot& root, const std::string& path) {
    IFileSystem* files = TRoot::FileSystem();
    return files && files->FileExists(path) && !root.Filters().Matches(path);
}

}  // namespace

// ------------------------------------------------------------ The protocol

void TExecItem::BeginWatchCycle() {
    wasRunning_ = isRunning_;
    isRunning_ = false;
}

void TCompositeItem::BeginWatchCycle() {
    TExecItem::BeginWatchCycle();
    for (int i = 0; i < items_.GetCount(); ++i)
        if (TExecItem* child = items_.GetItem(i)) child->BeginWatchCycle();
}

bool TLauncher::NotifyRunning(const std::string& path) {
    if (path != FileName()) return false;
    StoreRunning(true);
    if (!WasRunning()) SetUseCount(NextUseCount(UseCount()));
    return true;
}

bool TCompositeItem::NotifyRunning(const std::string& path) {
    // Each child is offered once, in the order it had when the offer began:
    // one that moves is not offered again, and none is skipped.
    std::vector<TExecItem*> children;
    children.reserve(static_cast<size_t>(items_.GetCount()));
    for (int i = 0; i < items_.GetCount(); ++i)
        if (TExecItem* child = items_.GetItem(i)) children.push_back(child);

    TRoot* root = OwningRoot();
    bool result = false;
    bool groupMoved = false;
    for (TExecItem* child : children) {
        if (!child->NotifyRunning(path)) continue;
        result = true;
        StoreRunning(true);
        if (!root || !MovesWhenStarted(*child, *root)) continue;
        ItemPtr taken = items_.Remove(child);
        if (root->UpperFirst())
            items_.Insert(0, std::move(taken));
        else
            items_.Add(std::move(taken));
        NoteMove(*this, *root);
        groupMoved = groupMoved || IsGroup(child);
    }
    if (groupMoved) RenewChildNodes(*this);
    return result;
}

// ------------------------------------------------------------ The index

class TWatchScan {
public:
    // Indexes the launchers of the paths the scan will offer: the others
    // cannot answer, so a scan of a few programs costs one look at each
    // launcher and nothing more.
    TWatchScan(TRoot& root, const std::vector<std::string>& paths)
        : root_(root), upperFirst_(root.UpperFirst()) {
        wanted_.reserve(paths.size());
        for (const std::string& path : paths) wanted_.insert(path);
        Index(root);
    }
    TWatchScan(const TWatchScan&) = delete;
    TWatchScan& operator=(const TWatchScan&) = delete;

    // TRoot::AddRunningProgram for one path.
    bool Offer(const std::string& path);
    // Puts the moved children in their places, then renews the nodes of the
    // groups whose child groups moved. Runs also when an offer raised.
    void Finish();

    // A new program launcher appended raw to the root: no row and no node
    // (the timer's listing shows it).
    static TLauncher* AppendRunningProgram(TRoot& root, const std::string& path);

private:
    struct Place {
        // Position among the children that have not moved, as at the start
        // of the scan; appended launchers follow.
        std::int64_t index = 0;
        // When the child last moved (0: never); a later move stands nearer
        // the top (or the end).
        std::uint64_t moved = 0;
        // The last offer that the child answered in.
        std::uint64_t offer = 0;
        // The next launcher of the same path.
        TLauncher* samePath = nullptr;
    };
    // Children sort by this into the order the moves so far gave them.
    static constexpr std::int64_t kMovedToEnd = std::int64_t{1} << 40;
    std::int64_t Key(const Place& place) const {
        if (place.moved == 0) return place.index;
        const auto stamp = static_cast<std::int64_t>(place.moved);
        return upperFirst_ ? -stamp : kMovedToEnd + stamp;
    }

    void Index(TCompositeItem& group);
    // The place of a child that answers; the first one needed in a group
    // gives every child of that group its place.
    Place& PlaceOf(TExecItem& child);
    void Notify(const std::string& path, TLauncher* first);
    void Reorder(TCompositeItem& group) noexcept;

    TRoot& root_;
    const bool upperFirst_;
    std::unordered_set<std::string_view> wanted_;
    // The first launcher of each offered path; its place names the next one.
    std::unordered_map<std::string_view, TLauncher*> byPath_;
    std::unordered_map<const TExecItem*, Place> places_;
    std::vector<TCompositeItem*> reordered_;
    std::vector<TCompositeItem*> renewed_;
    std::uint64_t clock_ = 0;
    std::uint64_t offers_ = 0;
    bool finished_ = false;

    struct Answer {
        TCompositeItem* group;
        std::int64_t key;
        TExecItem* child;
    };
    std::vector<Answer> answers_;
};

void TWatchScan::Index(TCompositeItem& group) {
    for (int i = 0; i < group.GetCount(); ++i) {
        TExecItem* child = group.GetItem(i);
        if (!child) continue;
        if (auto* subgroup = dynamic_cast<TCompositeItem*>(child)) {
            Index(*subgroup);
        } else if (auto* launcher = dynamic_cast<TLauncher*>(child);
                   launcher && wanted_.contains(launcher->FileName())) {
            Place& place = places_.try_emplace(child, Place{i}).first->second;
            auto [first, inserted] = byPath_.try_emplace(launcher->FileName(), launcher);
            if (!inserted) place.samePath = std::exchange(first->second, launcher);
        }
    }
}

TWatchScan::Place& TWatchScan::PlaceOf(TExecItem& child) {
    if (auto it = places_.find(&child); it != places_.end()) return it->second;
    // No list changes before Finish (the root only gains launchers at its
    // end, each with its place): every position is still the one the scan
    // began with.
    const TExecItemList& siblings = child.Parent()->items_;
    for (int i = 0; i < siblings.GetCount(); ++i)
        if (TExecItem* sibling = siblings.GetItem(i)) places_.try_emplace(sibling, Place{i});
    return places_.at(&child);
}

bool TWatchScan::Offer(const std::string& path) {
    if (!Watchable(root_, path)) return false;
    if (auto it = byPath_.find(path); it != byPath_.end()) {
        Notify(path, it->second);
        return false;
    }
    TLauncher* added = AppendRunningProgram(root_, path);
    // Appended at the end: among the unmoved children when moves go to the
    // top, after the children moved so far when they go to the end.
    Place place;
    if (upperFirst_)
        place.index = root_.GetCount() - 1;
    else
        place.moved = ++clock_;
    places_[added] = place;
    byPath_.emplace(added->FileName(), added);
    return true;
}

void TWatchScan::Notify(const std::string& path, TLauncher* first) {
    // Every child that answers this offer, once, with the group it answers
    // in: each launcher of the path and the groups above it, up to the root's
    // children. A chain stops where an earlier launcher's chain already went.
    ++offers_;
    answers_.clear();
    for (TLauncher* launcher = first; launcher;) {
        launcher->NotifyRunning(path);
        TLauncher* next = PlaceOf(*launcher).samePath;
        for (TExecItem* child = launcher; TCompositeItem* group = child->Parent(); child = group) {
            Place& place = PlaceOf(*child);
            if (place.offer == offers_) break;
            place.offer = offers_;
            answers_.push_back({group, Key(place), child});
        }
        launcher = next;
    }
    // Per group, its answering children in the order they had when the
    // offer began, as the group's own walk would meet them.
    std::sort(answers_.begin(), answers_.end(), [](const Answer& a, const Answer& b) {
        if (a.group != b.group) return std::less<>{}(a.group, b.group);
        return a.key < b.key;
    });
    for (const Answer& answer : answers_) {
        answer.group->StoreRunning(true);
        if (!MovesWhenStarted(*answer.child, root_)) continue;
        PlaceOf(*answer.child).moved = ++clock_;
        NoteMove(*answer.group, root_);
        if (reordered_.empty() || reordered_.back() != answer.group) reordered_.push_back(answer.group);
        if (IsGroup(answer.child)) renewed_.push_back(answer.group);
    }
}

void TWatchScan::Reorder(TCompositeItem& group) noexcept {
    TExecItemList& list = group.items_;
    const auto count = static_cast<size_t>(list.GetCount());
    std::vector<std::pair<std::int64_t, ItemPtr>> entries;
    try {
        entries.reserve(count);
    } catch (...) {
        // Without room the children keep the order they had: nothing is lost.
        return;
    }
    for (size_t i = 0; i < count; ++i) {
        const int index = static_cast<int>(i);
        auto it = places_.find(list.GetItem(index));
        const std::int64_t key = it == places_.end() ? static_cast<std::int64_t>(i) : Key(it->second);
        entries.emplace_back(key, list.SetItem(index, nullptr));
    }
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (size_t i = 0; i < count; ++i) list.SetItem(static_cast<int>(i), std::move(entries[i].second));
}

void TWatchScan::Finish() {
    if (finished_) return;
    finished_ = true;
    std::sort(reordered_.begin(), reordered_.end());
    reordered_.erase(std::unique(reordered_.begin(), reordered_.end()), reordered_.end());
    for (TCompositeItem* group : reordered_) Reorder(*group);
    std::sort(renewed_.begin(), renewed_.end());
    renewed_.erase(std::unique(renewed_.begin(), renewed_.end()), renewed_.end());
    for (TCompositeItem* group : renewed_) RenewChildNodes(*group);
}

TLauncher* TWatchScan::AppendRunningProgram(TRoot& root, const std::string& path) {
    auto launcher = MakeItem<TLauncherExec>(&root);
    TLauncherExec* added = launcher.get();
    root.MutableItems().Add(std::move(launcher));
    added->SetCaption(RunningProgramCaption(path));
    // Fetches the icon.
    added->SetFileName(path);
    root.SetAutoChanged(true);
    root.SetMenuChanged(true);
    return added;
}

// ------------------------------------------------------------ The root

bool TRoot::AddRunningProgram(const std::string& path) {
    if (!Watchable(*this, path)) return false;
    if (NotifyRunning(path)) return false;
    TWatchScan::AppendRunningProgram(*this, path);
    return true;
}

int TRoot::AddRunningPrograms(const std::vector<std::string>& paths) {
    TWatchScan scan(*this, paths);
    int added = 0;
    try {
        for (const std::string& path : paths)
            if (scan.Offer(path)) ++added;
    } catch (...) {
        scan.Finish();
        throw;
    }
    scan.Finish();
    return added;
}

}  // namespace kalvort
