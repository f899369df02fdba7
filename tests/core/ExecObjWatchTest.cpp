// The tree's side of application watching: marking, counting starts,
// adding launchers for new programs, and moving what newly runs. Each case
// runs twice: through the plain walk of the items (one offer at a time) and
// through the root's indexed scan; a generated-tree case checks that both
// always end in the same tree.

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/FileSystem.h"
#include "support/FakeViews.h"
#include "support/ItemTree.h"

namespace kalvort {
namespace {

using test::AddChild;
using test::FakeListView;
using test::FakeTreeView;

// Every path exists, except below a "missing" folder.
class AllFiles : public IFileSystem {
public:
    // A path counts as present unless it has a folder named exactly "missing" between backslashes.
    // So "C:\Tools\missing\Gone.exe" is absent, and a file merely named missing.exe still exists.
    bool FileExists(const std::string& path) override {
        return path.find("\\missing\\") == std::string::npos;
    }
    // No path is ever reported as a directory.
    bool DirectoryExists(const std::string&) override { return false; }
};

// Picks which of the root's two offering routes Scan uses. The parameterised suite runs every case
// once per value.
enum class Offers { PlainWalk, Indexed };

// One scan: every item marked not running, then the paths offered. Answers
// how many launchers were added.
int Scan(TRoot& root, Offers offers, const std::vector<std::string>& paths) {
    // Every item's running flag is cleared before any offer, so only this scan's paths can mark
    // items running again.
    root.BeginWatchCycle();
    // The indexed route takes the whole list in one call and returns its added count as is.
    if (offers == Offers::Indexed) return root.AddRunningPrograms(paths);
    int added = 0;
    // The walk adds one for each true answer. A path offered twice in one scan can still add only
    // once, which TwoProcessesOfANewProgramMakeOneLauncher expects.
    for (const std::string& path : paths) added += root.AddRunningProgram(path) ? 1 : 0;
    return added;
}

// "G#2(A#1 B)": captions in child order, a use count after "#", a group's
// children in parentheses.
std::string Outline(const TCompositeItem& group) {
    std::string out;
    for (int i = 0; i < group.GetCount(); ++i) {
        const TExecItem* child = group.GetItem(i);
        if (!out.empty()) out += ' ';
        out += child->Caption();
        // A zero use count is left out, so "App" means no start was counted and "App#1" means one.
        if (child->UseCount() != 0) out += "#" + std::to_string(child->UseCount());
        // Only a group with children gets parentheses, so an empty folder reads as its bare
        // caption, like "G1" in MovedGroupsTakeTheirTreeNodesAlong.
        if (auto* sub = dynamic_cast<const TCompositeItem*>(child); sub && sub->GetCount() > 0)
            out += "(" + Outline(*sub) + ")";
    }
    return out;
}

// The counting cases show that its upper-case spelling "C:\TOOLS\APP.EXE" does not match this
// launcher.
constexpr const char* kApp = "C:\\Tools\\App.exe";

class WatchProtocol : public ::testing::TestWithParam<Offers> {
protected:
    // The class-wide state is reset and the fake file system installed before the first root is
    // made. The destructor frees the root and then resets again, so no settings leak between
    // tests.
    WatchProtocol() {
        TRoot::ResetClassWide();
        TRoot::SetFileSystem(&files_);
        MakeRoot();
    }
    ~WatchProtocol() override {
        root_.reset();
        TRoot::ResetClassWide();
    }

    // Rebuilds a fresh tree for each case. It holds the root, a tree node only when a tree view is
    // set, no current folder, the bin as first child and two filter masks.
    void MakeRoot() {
        root_.reset();
        root_ = MakeItem<TRoot>();
        // Only MovedGroupsTakeTheirTreeNodesAlong sets a tree view, and it calls MakeRoot again
        // afterwards so this branch runs.
        if (TRoot::TreeView()) root_->BindTreeNode(tree_.AddChild(nullptr));
        root_->SetCurrentFolder(nullptr);
        auto bin = MakeItem<TRecycledFolder>(root_.get());
        bin_ = bin.get();
        root_->AddItem(std::move(bin));
        // With these masks, a setup.exe in any folder and any DLL path are not added. The adding
        // cases show the match ignores case ("Lib.Dll").
        root_->Filters().Add("*\\SETUP.EXE");
        root_->Filters().Add("*.DLL");
        // Flags are cleared last, so building the tree does not count as a change.
        ClearFlags();
    }
    void ClearFlags() {
        root_->SetAutoChanged(false);
        root_->SetMenuChanged(false);
    }

    // Forwards to the free Scan with this instance's offering route.
    int Scan(const std::vector<std::string>& paths) { return kalvort::Scan(*root_, GetParam(), paths); }

    AllFiles files_;
    FakeListView list_;
    FakeTreeView tree_;
    Owned<TRoot> root_;
    // Points into root_'s children without owning them, and is replaced on every MakeRoot.
    TRecycledFolder* bin_ = nullptr;
};

// ------------------------------------------------------------------ counting

TEST_P(WatchProtocol, AStartIsCountedInTheScanThatFirstFindsTheProgramAgain) {
    // Each case runs its scans in order. count is the launcher's use count after the last scan,
    // and running is the expected running state of both the launcher and the root.
    struct Case {
        const char* name;
        std::vector<std::vector<std::string>> scans;
        int count;
        bool running;
    };
    // A start is counted only when a scan finds the program after a scan that did not.
    // StartedAfterAScanWithoutIt goes empty, found, found, found, giving 1. StartedTwice counts at
    // both rediscoveries, giving 2. In OneCountPerProcess, three offers in the scan that
    // rediscovers it give 3.
    const std::vector<Case> cases = {
        // Items are made running, so a program that runs from the start is no start.
        {"RunningSinceTheLauncherWasMade", {{kApp}, {kApp}, {kApp}}, 0, true},
        {"StartedAfterAScanWithoutIt", {{}, {kApp}, {kApp}, {kApp}}, 1, true},
        {"StartedTwice", {{}, {kApp}, {}, {kApp}}, 2, true},
        {"OneCountPerProcess", {{}, {kApp, kApp, kApp}}, 3, true},
        {"Ended", {{kApp}, {}}, 0, false},
        {"AnotherCaseIsAnotherProgram", {{}, {"C:\\TOOLS\\APP.EXE"}}, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh root per case keeps counts and flags from carrying over.
        MakeRoot();
        TLauncher* app = AddChild<TLauncherExec>(root_.get(), "App", kApp);
        for (const auto& scan : c.scans) Scan(scan);
        EXPECT_EQ(app->UseCount(), c.count);
        EXPECT_EQ(app->IsRunning(), c.running);
        EXPECT_EQ(root_->IsRunning(), c.running);
    }
}

// Each BeginWatchCycle copies IsRunning into WasRunning and clears IsRunning. So a second cycle
// with no offers in between leaves both flags false.
TEST_P(WatchProtocol, WatchFlagsFollowTheScans) {
    TLauncher* app = AddChild<TLauncherExec>(root_.get(), "App", kApp);
    ASSERT_TRUE(app->WasRunning() && app->IsRunning()) << "made running";
    root_->BeginWatchCycle();
    EXPECT_TRUE(app->WasRunning());
    EXPECT_FALSE(app->IsRunning());
    // The bin got no offer either, and its flag is cleared too.
    EXPECT_FALSE(bin_->IsRunning()) << "the whole tree is marked";
    root_->BeginWatchCycle();
    EXPECT_FALSE(app->WasRunning());
}

// ------------------------------------------------------------------ adding

TEST_P(WatchProtocol, AProgramWithoutALauncherBecomesOneAtTheTopLevel) {
    struct Case {
        const char* path;
        // A null caption also means the scan answers 0 and the change flags stay clear.
        const char* caption;  // null: nothing is added
    };
    // Only an ".exe" ending, in any case, is cut from the caption; other or doubled endings stay
    // whole. Missing files, filtered paths and programs that already have a launcher, even in the
    // bin, add nothing.
    const Case cases[] = {
        {"C:\\Tools\\New.exe", "New"},
        {"C:\\Tools\\mixed.ExE", "mixed"},
        {"C:\\Tools\\Notes.txt", "Notes.txt"},
        {"C:\\Tools\\noextension", "noextension"},
        {"C:\\Tools\\Two.exe.bak", "Two.exe.bak"},
        {"C:\\ツール\\表示.exe", "表示"},
        {"C:\\Tools\\missing\\Gone.exe", nullptr},
        {"C:\\Tools\\setup.exe", nullptr},
        {"C:\\Tools\\Lib.Dll", nullptr},
        {"C:\\Tools\\App.exe", nullptr},  // has a launcher in the bin
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        MakeRoot();
        TLauncher* binned = AddChild<TLauncherExec>(bin_, "App", kApp);
        // Cleared again so that placing the binned launcher does not count as a change.
        ClearFlags();
        const int before = root_->GetCount();

        EXPECT_EQ(Scan({c.path}), c.caption ? 1 : 0);
        if (!c.caption) {
            EXPECT_EQ(root_->GetCount(), before);
            EXPECT_FALSE(root_->AutoChanged());
            // The binned launcher is marked running exactly when kApp is offered, so launchers in
            // the bin are matched as well.
            EXPECT_EQ(binned->IsRunning(), std::string(c.path) == kApp) << "the bin is watched too";
            continue;
        }
        // Exactly one child was added, after the existing ones.
        ASSERT_EQ(root_->GetCount(), before + 1);
        auto* added = dynamic_cast<TLauncherExec*>(root_->GetItem(before));
        ASSERT_NE(added, nullptr) << "a program launcher, appended last";
        EXPECT_EQ(added->Caption(), c.caption);
        EXPECT_EQ(added->FileName(), c.path);
        EXPECT_EQ(added->Parent(), root_.get());
        EXPECT_EQ(added->ListItem(), nullptr) << "the timer's listing makes its row";
        EXPECT_TRUE(added->WasRunning() && added->IsRunning());
        // Adding a launcher raises both change flags.
        EXPECT_TRUE(root_->AutoChanged() && root_->MenuChanged());

        // Its first start is not counted, and it is not added again.
        ClearFlags();
        // The new launcher was made running, so offering it twice next scan counts no start and
        // adds no second launcher.
        EXPECT_EQ(Scan({c.path, c.path}), 0);
        EXPECT_EQ(added->UseCount(), 0);
        EXPECT_EQ(root_->GetCount(), before + 1);
    }
}

TEST_P(WatchProtocol, TwoProcessesOfANewProgramMakeOneLauncher) {
    const std::string path = "C:\\Tools\\New.exe";
    // The first offer adds the launcher, and the second matches it without counting a start.
    EXPECT_EQ(Scan({path, path}), 1);
    EXPECT_EQ(Outline(*root_), "ゴミ入れ New");
}

// ------------------------------------------------------------------ moving

TEST_P(WatchProtocol, WhatNewlyRunsMovesAsTheReorderSettingsSay) {
    struct Case {
        const char* name;
        // moveFirst turns moving on; upperFirst sends what moves to the top rather than the end.
        bool moveFirst;
        bool upperFirst;
        std::function<void(TLauncher& app, TCompositeItem& group)> prepare;
        std::vector<std::vector<std::string>> scans;
        std::string outline;
    };
    const auto none = [](TLauncher&, TCompositeItem&) {};
    // An empty scan and then one with kApp, so App's start falls in the second scan. In
    // RunningAllAlong, App is found in both scans, so nothing is counted and nothing moves.
    const std::vector<std::vector<std::string>> started = {{}, {kApp}};
    // Starting layout is bin, G1(X), G(B App C). In ToTheTop, App goes to the top of G and G, now
    // counted, goes to the top of the root. Unchecked and FixedPosition leave App in place and
    // uncounted within G, while G still rises. GroupKeepsItsPlace moves App only. In
    // GroupWasRunning, C was already running, so G counts a start but stays last.
    const std::vector<Case> cases = {
        {"ToTheTop", true, true, none, started, "G#1(App#1 B C) ゴミ入れ G1(X)"},
        {"ToTheEnd", true, false, none, started, "ゴミ入れ G1(X) G#1(B C App#1)"},
        {"ReorderingOff", false, true, none, started, "ゴミ入れ G1(X) G(B App#1 C)"},
        // The launcher stays, its group still moves by its own rule.
        {"Unchecked", true, true, [](TLauncher& a, TCompositeItem&) { a.SetShowInMenu(false); }, started,
         "G(B App#1 C) ゴミ入れ G1(X)"},
        {"FixedPosition", true, true, [](TLauncher& a, TCompositeItem&) { a.SetFixedPosition(true); },
         started, "G(B App#1 C) ゴミ入れ G1(X)"},
        {"GroupKeepsItsPlace", true, true, [](TLauncher&, TCompositeItem& g) { g.SetFixedPosition(true); },
         started, "ゴミ入れ G1(X) G#1(App#1 B C)"},
        // Something in the group ran at the previous scan already.
        {"GroupWasRunning",
         true,
         true,
         [](TLauncher&, TCompositeItem&) {},
         {{"C:\\Tools\\C.exe"}, {kApp, "C:\\Tools\\C.exe"}},
         "ゴミ入れ G1(X) G#1(App#1 B C)"},
        {"RunningAllAlong", true, true, none, {{kApp}, {kApp}}, "ゴミ入れ G1(X) G(B App C)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MakeRoot();
        root_->SetMoveFirstPosition(c.moveFirst);
        root_->SetUpperFirst(c.upperFirst);
        // G1 is built before G, so any move of G shows against the order bin, G1, G.
        AddChild<TLauncherExec>(AddChild<TFolder>(root_.get(), "G1"), "X", "C:\\Tools\\X.exe");
        TFolder* g = AddChild<TFolder>(root_.get(), "G");
        AddChild<TLauncherExec>(g, "B", "C:\\Tools\\B.exe");
        TLauncher* app = AddChild<TLauncherExec>(g, "App", kApp);
        AddChild<TLauncherExec>(g, "C", "C:\\Tools\\C.exe");
        // Runs after the tree is built and before any scan.
        c.prepare(*app, *g);
        for (const auto& scan : c.scans) Scan(scan);
        EXPECT_EQ(Outline(*root_), c.outline);
    }
}

TEST_P(WatchProtocol, TwoLaunchersOfOneProgramInAGroupEachMoveOnce) {
    for (bool upperFirst : {true, false}) {
        SCOPED_TRACE(upperFirst ? "to the top" : "to the end");
        MakeRoot();
        root_->SetUpperFirst(upperFirst);
        TFolder* g = AddChild<TFolder>(root_.get(), "G");
        AddChild<TLauncherExec>(g, "A1", kApp);
        AddChild<TLauncherExec>(g, "X", "C:\\Tools\\X.exe");
        AddChild<TLauncherExec>(g, "A2", kApp);
        // An empty scan first, so the next scan counts both launchers as started.
        Scan({});
        ClearFlags();
        Scan({kApp});
        // Moving to the top leaves A2 ahead of A1, which is the outcome of A1 moving first and A2
        // after it. Moving to the end puts A1 then A2 behind X.
        EXPECT_EQ(Outline(*g), upperFirst ? "A2#1 A1#1 X" : "X A1#1 A2#1");
        EXPECT_EQ(g->UseCount(), 2) << "one count per moved child";
        EXPECT_TRUE(root_->AutoChanged() && root_->MenuChanged());
    }
}

// A fixed launcher's start is still counted, but with no move neither change flag is raised.
TEST_P(WatchProtocol, OnlyAMoveFlagsTheTreeAsChanged) {
    TLauncher* app = AddChild<TLauncherExec>(root_.get(), "App", kApp);
    app->SetFixedPosition(true);
    Scan({});
    ClearFlags();
    Scan({kApp});
    EXPECT_EQ(app->UseCount(), 1);
    EXPECT_FALSE(root_->AutoChanged());
    EXPECT_FALSE(root_->MenuChanged());
}

TEST_P(WatchProtocol, MovedGroupsTakeTheirTreeNodesAlong) {
    // Both views are class-wide. They are set before MakeRoot so the new root binds a tree node,
    // and the destructor's reset removes them.
    TRoot::SetTreeView(&tree_);
    TRoot::SetListView(&list_);
    MakeRoot();
    AddChild<TFolder>(root_.get(), "G1");
    TFolder* g2 = AddChild<TFolder>(root_.get(), "G2");
    TFolder* g3 = AddChild<TFolder>(g2, "G3");
    AddChild<TFolder>(g2, "G4");
    AddChild<TLauncherExec>(g3, "App", kApp);
    // The current folder is deep in the moved branch, to check that the selection survives the
    // move.
    root_->SetCurrentFolder(g3);
    Scan({});
    Scan({kApp});

    // App's start is counted in G3 and G2 as well, and each rises to the top of its parent. G1
    // stays last and uncounted.
    EXPECT_EQ(Outline(*root_), "G2#1(G3#1(App#1) G4) ゴミ入れ G1");
    // The tree view's node order follows the items, and G2's node carries G3 and G4 with it.
    EXPECT_EQ(tree_.Outline(), "カルボト(G2(G3,G4),ゴミ入れ,G1)");
    ASSERT_NE(g3->TreeNode(), nullptr);
    EXPECT_EQ(tree_.Selected(), g3->TreeNode()) << "the current group stays selected";
    EXPECT_EQ(tree_.NodeOf(g3), g3->TreeNode());
}

// Names each instance after its route, so a failure reads PlainWalk or Indexed.
INSTANTIATE_TEST_SUITE_P(Offers, WatchProtocol, ::testing::Values(Offers::PlainWalk, Offers::Indexed),
                         [](const auto& info) {
                             return info.param == Offers::PlainWalk ? std::string("PlainWalk")
                                                                    : std::string("Indexed");
                         });

// ------------------------------------------------- the index against the walk

// A tree of groups nested up to four deep, launchers of a shared pool of
// programs (so that programs have several launchers), some unchecked, some
// fixed, some in the bin; the same seed gives the same tree.
Owned<TRoot> GenerateTree(unsigned seed, bool moveFirst, bool upperFirst, int pool) {
    // mt19937's output is fixed by the standard, and every draw below comes in a fixed order. So
    // two calls with the same arguments build equal trees.
    std::mt19937 random(seed);
    // True for percent of the 100 possible remainders.
    auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
    auto root = MakeItem<TRoot>();
    root->SetMoveFirstPosition(moveFirst);
    root->SetUpperFirst(upperFirst);
    root->Filters().Add("*\\SETUP.EXE");
    auto bin = MakeItem<TRecycledFolder>(root.get());
    if (chance(30)) bin->SetShowInMenu(true);
    root->AddItem(std::move(bin));

    // New items can land in the root, the bin or any folder made so far; each new folder is added
    // to this list.
    std::vector<TCompositeItem*> groups = {root.get(), root->GetRecycledFolder()};
    int made = 0;
    // Between 20 and 79 items.
    const int items = 20 + static_cast<int>(random() % 60);
    for (int i = 0; i < items; ++i) {
        TCompositeItem* parent = groups[random() % groups.size()];
        ItemPtr item;
        // Folders are made only while fewer than 16 groups exist; after that every item is a
        // launcher.
        if (chance(20) && groups.size() < 16) {
            item = MakeItem<TFolder>(parent);
        } else {
            item = MakeItem<TLauncherExec>(parent);
            // Paths come from P0 to P(pool-1), so several launchers often share one program.
            item->SetFileName("C:\\Pool\\P" + std::to_string(random() % pool) + ".exe");
        }
        // Captions I0, I1 and so on are unique, so each State line names one item.
        item->SetCaption("I" + std::to_string(made++));
        if (chance(15)) item->SetShowInMenu(false);
        if (chance(10)) item->SetFixedPosition(true);
        // Kept before the move, because item is empty once ownership passes to the parent.
        TExecItem* raw = item.get();
        parent->AddItem(std::move(item));
        if (auto* group = dynamic_cast<TCompositeItem*>(raw)) groups.push_back(group);
    }
    return root;
}

// Everything a scan may change, item by item in pre-order.
std::vector<std::string> State(TRoot& root) {
    // The first line is the root's use count plus R, A and M when it is running, auto-changed and
    // menu-changed.
    std::vector<std::string> state = {std::to_string(root.UseCount()) + (root.IsRunning() ? "R" : "") +
                                      (root.AutoChanged() ? "A" : "") + (root.MenuChanged() ? "M" : "")};
    // Each item's line is indented by one dot per ancestor, e.g. "..I3 C:\Pool\P2.exe #1 R W" for
    // a running, previously running launcher two levels down.
    for (TExecItemIterator it(&root); !it.Eof(); it.Next()) {
        TExecItem* item = it.Current();
        int depth = 0;
        for (TExecItem* p = item->Parent(); p; p = p->Parent()) ++depth;
        state.push_back(std::string(static_cast<size_t>(depth), '.') + item->Caption() + " " +
                        item->FileName() + " #" + std::to_string(item->UseCount()) +
                        (item->IsRunning() ? " R" : "") + (item->WasRunning() ? " W" : "") +
                        (item->ShowInMenu() ? "" : " hidden"));
    }
    return state;
}

TEST(WatchIndex, EndsInTheSameTreeAsThePlainWalk) {
    AllFiles files;
    TRoot::ResetClassWide();
    TRoot::SetFileSystem(&files);
    // Two settings times two times 40 seeds gives 160 pairs of trees, each scanned eight times.
    for (bool moveFirst : {true, false})
        for (bool upperFirst : {true, false})
            for (unsigned seed = 1; seed <= 40; ++seed) {
                SCOPED_TRACE("seed " + std::to_string(seed) + (moveFirst ? " move" : " stay") +
                             (upperFirst ? " top" : " end"));
                // The pool runs from 4 to 15 programs, so smaller pools give more shared
                // launchers.
                const int pool = 4 + static_cast<int>(seed % 12);
                auto walked = GenerateTree(seed, moveFirst, upperFirst, pool);
                auto indexed = GenerateTree(seed, moveFirst, upperFirst, pool);
                // The two trees must match before any scan, or later differences would mean
                // nothing.
                ASSERT_EQ(State(*walked), State(*indexed));

                // A separate generator, seeded apart from the trees', so both routes receive the
                // same offers.
                std::mt19937 random(seed * 7919u);
                for (int scan = 0; scan < 8; ++scan) {
                    std::vector<std::string> paths;
                    const int processes = static_cast<int>(random() % 12);
                    for (int p = 0; p < processes; ++p) {
                        // One draw in six offers a new program N0 to N4, one a filtered or missing
                        // path, and the other four a pool program.
                        switch (random() % 6) {
                            case 0:
                                paths.push_back("C:\\New\\N" + std::to_string(random() % 5) + ".exe");
                                break;
                            case 1:
                                paths.push_back(random() % 2 ? "C:\\x\\setup.exe" : "C:\\missing\\M.exe");
                                break;
                            default:
                                paths.push_back("C:\\Pool\\P" + std::to_string(random() % pool) + ".exe");
                                break;
                        }
                    }
                    // Flags are cleared on both trees before each scan, so State compares only
                    // what that scan changed.
                    walked->SetAutoChanged(false);
                    walked->SetMenuChanged(false);
                    indexed->SetAutoChanged(false);
                    indexed->SetMenuChanged(false);
                    // The added counts must agree as well as the resulting trees.
                    EXPECT_EQ(Scan(*walked, Offers::PlainWalk, paths), Scan(*indexed, Offers::Indexed, paths))
                        << "scan " << scan;
                    ASSERT_EQ(State(*walked), State(*indexed)) << "scan " << scan;
                }
            }
    TRoot::ResetClassWide();
}

}  // namespace
}  // namespace kalvort
