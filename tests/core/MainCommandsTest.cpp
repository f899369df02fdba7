/*
 * Tests TMainCommands, the window's edit commands, by driving them through a small item tree shown
 * in a list and a tree view, with a host that records every box, dialog, cursor change and message
 * pump. Window builds the tree and links the list's check changes and the host's action runs back
 * to the commands. Each test selects through SelectRows or SelectNode, runs a command, then reads
 * the tree, the list rows, the clip list and the host's records. Areas covered: enabling,
 * copy/cut/paste with a pending cut, delete and the recycle bin, up/down, adding, properties,
 * open, Explorer, and the check for launchers without a target. The check tests also change the
 * tree or the views in the middle of a run.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/ExecObj.h"
#include "core/FileSystem.h"
#include "core/MainCommands.h"
#include "support/FakeViews.h"
#include "support/ItemTree.h"
#include "support/WindowTree.h"

namespace kalvort {
namespace {

using test::AddChild;
using test::Captions;
using test::FakeListItem;
using test::FakeListView;
using test::FakeTreeNode;
using test::FakeTreeView;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Existence by a set of paths; each test can first change the tree.
class FakeFiles : public IFileSystem {
public:
    // Records the query, then answers from the Files set alone, so a path listed only in Folders
    // is no file here.
    bool FileExists(const std::string& path) override {
        Asked(path);
        return files.count(path) > 0;
    }
    // Answers from the Folders set alone. In the check test, L's path is listed only here and L is
    // still kept.
    bool DirectoryExists(const std::string& path) override {
        Asked(path);
        return folders.count(path) > 0;
    }
    std::set<std::string> files, folders;
    // Called once for each query before it is answered, so a test can change the tree in the
    // middle of a check, beneath the path being tested.
    std::function<void(const std::string& path)> onTest;
    // Every path queried, in order; the cancelled-check test clears it and expects it to stay
    // empty.
    std::vector<std::string> asked;

private:
    // Appends before the hook runs, so a hook that starts another query still leaves this path
    // listed first.
    void Asked(const std::string& path) {
        asked.push_back(path);
        if (onTest) onTest(path);
    }
};

// The window as the commands see it: the fake views, the actions' enabled
// states, and what the boxes, cursor and dialogs were asked.
class FakeHost : public ICommandHost {
public:
    // The actions start as the window makes them: the selection's and Paste off.
    explicit FakeHost(FakeTreeView& tree) : tree_(tree) {
        // Starts with every action on, then turns off each index from 0 through Paste inclusive.
        // Actions ordered after Paste therefore start enabled.
        enabled.fill(true);
        for (int i = 0; i <= static_cast<int>(TEditAction::Paste); ++i)
            enabled[static_cast<size_t>(i)] = false;
    }

    bool ListActive() override { return listActive; }
    // Null when no node is selected; otherwise the item behind the selected node, whichever view
    // is active.
    TExecItem* TreeSelection() override { return tree_.Selected() ? tree_.Selected()->Data() : nullptr; }
    bool Editing() override { return editing; }
    void EditListRow(IListItem& row) override { edited.push_back(row.Caption()); }
    void EditTreeNode(ITreeNode& node) override { edited.push_back(node.Text()); }

    void SetEnabled(TEditAction action, bool value) override { enabled[static_cast<size_t>(action)] = value; }
    // Refuses an action that is off and reports false, so nothing is recorded or run. Otherwise it
    // records the action's index in Ran and forwards to the Run callback, which Window links to
    // its own Run.
    bool Run(TEditAction action) override {
        if (!enabled[static_cast<size_t>(action)]) return false;
        ran.push_back(static_cast<int>(action));
        run(action);
        return true;
    }
    void SetStatusText(const std::string& text) override { status = text; }

    // The text is kept in Boxes whatever the answer, so a cancelled check still leaves exactly one
    // box.
    bool Confirm(const std::string& text) override {
        boxes.push_back(text);
        return confirm;
    }
    void Inform(const std::string& text) override { boxes.push_back(text); }
    void SetBusyCursor(bool busy) override { cursor.push_back(busy); }
    // Each pump counts once and runs OnPump, so a test can act as if a message arrived during a
    // long command. A false result, once Ending is set, tells the caller to stop.
    bool ProcessMessages() override {
        ++pumps;
        if (onPump) onPump();
        return !ending;
    }
    IFileSystem& Files() override { return files; }

    // An empty Chosen leaves the launcher's file name untouched. The adding test reads that as a
    // cancelled chooser, and no launcher is added.
    void ChooseTarget(TLauncher& launcher) override {
        if (!chosen.empty()) launcher.SetFileName(chosen);
    }
    // The dialog is always recorded as "launcher " plus the caption. The file name changes only
    // when Address is non-empty.
    void EditLauncher(TLauncher& launcher) override {
        dialogs.push_back("launcher " + launcher.Caption());
        if (!address.empty()) launcher.SetFileName(address);
    }
    void EditGroup(TCompositeItem& group) override { dialogs.push_back("group " + group.Caption()); }

    bool Enabled(TEditAction action) const { return enabled[static_cast<size_t>(action)]; }

    bool listActive = true;
    bool editing = false;
    bool confirm = true;
    bool ending = false;
    std::string chosen, address, status;
    // Indexed by the TEditAction value cast to size_t; States reads the first
    // kSelectionActionCount entries.
    std::array<bool, kEditActionCount> enabled;
    std::vector<int> ran;
    std::vector<std::string> edited, boxes, dialogs;
    std::vector<bool> cursor;
    // Incremented by ProcessMessages. The check test expects one pump for each launcher tested,
    // for example 4 for Old, L, F and Kept.
    int pumps = 0;
    std::function<void()> onPump;
    std::function<void(TEditAction)> run;
    FakeFiles files;

private:
    FakeTreeView& tree_;
};

// The window at start: the root current with a small tree, the list
// showing the root's children (groups first):
//   G (group holding G1), bin (holding Old), L (program), F (folder), U (URL).
struct Window : test::WindowTree {
    Window() {
        // A check change on a row copies into the item's show-in-menu flag, then re-evaluates the
        // actions, as the window does. Rows without an item are only re-evaluated.
        list_.OnChange = [this](IListItem* row) {
            if (TExecItem* item = row->Data()) item->SetShowInMenu(row->Checked());
            commands.UpdateActionStates();
        };
        g_ = AddChild<TFolder>(root_.get(), "G");
        g1_ = AddChild<TFolder>(g_, "G1");
        old_ = AddChild<TLauncherExec>(bin_, "Old", "C:\\old.exe");
        l_ = AddChild<TLauncherExec>(root_.get(), "L", "C:\\l.exe");
        f_ = AddChild<TLauncherFolder>(root_.get(), "F", "C:\\f");
        u_ = AddChild<TLauncherURL>(root_.get(), "U", "http://u/");
        // Null leaves the root as the current group; later tests pass null again to return the
        // list to the root's rows.
        root_->SetCurrentFolder(nullptr);
        commands.SetRoot(root_.get());
        // Linked after construction so that actions run through the host reach this window's Copy
        // and Delete handlers.
        host.run = [this](TEditAction action) { Run(action); };
    }
    ~Window() {
        // The clip list's clones belong to the commands, not to the tree, so they are freed first.
        commands.FreeClipList();
        // The tree goes while the commands its rows report to are still there.
        root_.reset();
    }

    // Moves Item from its group into Target, as the commands do.
    static void Move(TExecItem* item, TCompositeItem* target) {
        // RemoveItem hands ownership straight to AddItem, so the item always has an owner. The
        // moved item is appended to the target's children.
        target->AddItem(item->Parent()->RemoveItem(item));
    }

    // The actions' handlers, as the window links them.
    void Run(TEditAction action) {
        // Only Copy and Delete are linked. Any other action reaching here fails the running test,
        // which shows when a command ran an action it should not.
        switch (action) {
            case TEditAction::Copy:
                commands.Copy();
                break;
            case TEditAction::Delete:
                commands.Delete();
                break;
            default:
                // FAIL returns from this void function, so no other handler runs.
                FAIL() << "no such run";
        }
    }

    // Selects the list rows of Captions (and nothing else), in the list.
    void SelectRows(const std::vector<const char*>& captions) {
        host.listActive = true;
        // Clears every row first, so the selection is exactly Captions. When two rows share a
        // caption, as after pasting L, both are selected.
        for (int i = 0; i < list_.Count(); ++i) list_.Row(i)->SetSelected(false);
        for (const char* caption : captions)
            for (int i = 0; i < list_.Count(); ++i)
                if (list_.Row(i)->Caption() == caption) list_.Row(i)->SetSelected(true);
        // Enabling is re-evaluated here, so a test can read States right after selecting.
        commands.UpdateActionStates();
    }
    // Selects the node of Group (null: none), in the tree.
    void SelectNode(TExecItem* group) {
        // Makes the tree the active view; the commands then work on the tree's selection instead
        // of the list's.
        host.listActive = false;
        // Null unselects the current node, if there is one, and selects nothing.
        if (group)
            group->TreeNode()->SetSelected(true);
        else if (tree_.Selected())
            tree_.Selected()->SetSelected(false);
        commands.UpdateActionStates();
    }
    std::string FocusedRow() const {
        for (int i = 0; i < list_.Count(); ++i)
            if (list_.Row(i)->Focused()) return list_.Row(i)->Caption();
        // Empty when no row has the focus, for example after deleting the last row of a group.
        return {};
    }
    std::vector<std::string> ClipCaptions() const {
        std::vector<std::string> captions;
        // Reads the commands' held clones, which have no parent and no row of their own.
        for (const ItemPtr& item : commands.ClipList()) captions.push_back(item->Caption());
        return captions;
    }
    // The ten selection actions as "1" and "0" in TEditAction order.
    std::string States() const {
        // For example "1111111110" means every selection action except Explorer is on.
        std::string s;
        for (int i = 0; i < kSelectionActionCount; ++i)
            s += host.Enabled(static_cast<TEditAction>(i)) ? '1' : '0';
        return s;
    }

    TFolder *g_, *g1_;
    TLauncherExec *old_, *l_;
    TLauncherFolder* f_;
    TLauncherURL* u_;
    // Declared before Commands, so the host exists when the commands take it by reference.
    FakeHost host{tree_};
    TMainCommands commands{host};
};

// Mixes Window into the fixture, so TEST_F bodies reach the tree, the host and the commands as
// members.
class MainCommandsTest : public ::testing::Test, protected Window {};

// ---------------------------------------------------------------- enabling

TEST_F(MainCommandsTest, TheSelectionActionsFollowTheActiveViewAndWhatItSelects) {
    // Columns: Rename Delete Move Open Copy Cut Properties Up Down Explorer.
    struct Case {
        const char* situation;
        std::function<void()> select;
        const char* states;
    };
    // All cases share one window in order, so state carries forward. The cut made pending in the
    // second-to-last case still holds for the last, which expects Cut off from the tree too. With
    // two rows only Delete, Move, Copy and Cut stay on ("0110110000").
    const Case cases[] = {
        {"list, one program launcher", [&] { SelectRows({"L"}); }, "1111111111"},
        {"list, one folder launcher", [&] { SelectRows({"F"}); }, "1111111111"},
        {"list, one URL launcher", [&] { SelectRows({"U"}); }, "1111111110"},
        {"list, one group", [&] { SelectRows({"G"}); }, "1111111110"},
        {"list, the recycle bin", [&] { SelectRows({"ゴミ入れ"}); }, "1111111110"},
        {"list, two rows",
         [&] {
             SelectRows({"L", "F"});
         },
         "0110110000"},
        {"list, no row", [&] { SelectRows({}); }, "0000000000"},
        {"tree, a group", [&] { SelectNode(g_); }, "1111111000"},
        {"tree, the recycle bin", [&] { SelectNode(bin_); }, "1111111000"},
        {"tree, the root", [&] { SelectNode(root_.get()); }, "0001000000"},
        {"tree, no node", [&] { SelectNode(nullptr); }, "0000000000"},
        {"list, one row, a cut pending",
         [&] {
             commands.SetCutPending(true);
             SelectRows({"L"});
         },
         "1111101111"},
        {"tree, a group, a cut pending", [&] { SelectNode(g_); }, "1111101000"},
    };
    // SCOPED_TRACE names the failing case, since the cases share one assertion.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.situation);
        c.select();
        EXPECT_EQ(States(), c.states);
    }
}

// Paste follows filled or pending, and setting pending also writes the status text that the test
// compares.
TEST_F(MainCommandsTest, TheClipStateSetsCutPasteAndTheStatusText) {
    // The enabling leaves Paste alone; the clip state leaves the rest alone.
    SelectRows({"L"});
    EXPECT_FALSE(host.Enabled(TEditAction::Paste));
    commands.SetClipFilled(true);
    EXPECT_TRUE(host.Enabled(TEditAction::Paste));
    commands.SetCutPending(true);
    EXPECT_FALSE(host.Enabled(TEditAction::Cut));
    EXPECT_EQ(host.status, "貼り付けを行うまでは自動ランチャ追加機能は働きません");
    // Paste stays on here because a cut is still pending, although the clip is no longer filled.
    commands.SetClipFilled(false);
    EXPECT_TRUE(host.Enabled(TEditAction::Paste)) << "a cut is pending";
    // An unchanged value does nothing at all.
    host.SetEnabled(TEditAction::Cut, true);
    commands.SetCutPending(true);
    EXPECT_TRUE(host.Enabled(TEditAction::Cut));
    // Now a real change: with neither filled nor pending, Paste goes off and the status text is
    // emptied.
    commands.SetCutPending(false);
    EXPECT_TRUE(host.Enabled(TEditAction::Cut));
    EXPECT_FALSE(host.Enabled(TEditAction::Paste));
    EXPECT_EQ(host.status, "");
}

// --------------------------------------------------------- copy, cut, paste

TEST(MainCommands, CopyCutAndPasteMoveThroughTheirStatesOverTheTree) {
    // Each Op is one user step; Exit stands for the commands' KeepPendingCut at program end.
    enum Op { Copy, Cut, Paste, SelectL, SelectFU, SelectNone, SelectBin, SelectBinAndL, OpenG, Exit };
    struct Case {
        const char* name;
        std::vector<Op> steps;
        std::vector<std::string> root, g, bin, clip;
        bool filled, pending;
        const char* error;
    };
    const std::vector<std::string> all = {"ゴミ入れ", "G", "L", "F", "U"};
    const std::vector<std::string> withoutL = {"ゴミ入れ", "G", "F", "U"};
    // Traced rules: a second Cut is skipped while a cut is pending. A Copy after a cut replaces
    // the clip, but the cut stays pending. A Copy of nothing keeps the clip. Cutting the bin with
    // L copies first, then is refused, so the tree is unchanged and nothing is pending. Copying
    // the bin alone fills an empty clip. Any Paste empties the clip, so a second Paste finds its
    // action off.
    const Case cases[] = {
        {"copy", {SelectL, Copy}, all, {"G1"}, {"Old"}, {"L"}, true, false, ""},
        {"copy, paste",
         {SelectL, Copy, Paste},
         {"ゴミ入れ", "G", "L", "F", "U", "L"},
         {"G1"},
         {"Old"},
         {},
         false,
         false,
         ""},
        {"copy, paste twice",
         {SelectL, Copy, Paste, Paste},
         {"ゴミ入れ", "G", "L", "F", "U", "L"},
         {"G1"},
         {"Old"},
         {},
         false,
         false,
         ""},
        {"copy, paste into another group",
         {SelectFU, Copy, OpenG, Paste},
         all,
         {"G1", "F", "U"},
         {"Old"},
         {},
         false,
         false,
         ""},
        {"cut", {SelectL, Cut}, withoutL, {"G1"}, {"Old"}, {"L"}, true, true, ""},
        {"cut, paste elsewhere",
         {SelectL, Cut, OpenG, Paste},
         withoutL,
         {"G1", "L"},
         {"Old"},
         {},
         false,
         false,
         ""},
        {"cut twice: the second is off",
         {SelectL, Cut, SelectFU, Cut},
         withoutL,
         {"G1"},
         {"Old"},
         {"L"},
         true,
         true,
         ""},
        {"cut, copy: the held cut is replaced",
         {SelectL, Cut, SelectFU, Copy},
         withoutL,
         {"G1"},
         {"Old"},
         {"F", "U"},
         true,
         true,
         ""},
        {"cut, copy of nothing: the cut stays held",
         {SelectL, Cut, SelectNone, Copy},
         withoutL,
         {"G1"},
         {"Old"},
         {"L"},
         true,
         true,
         ""},
        {"cut with the bin: refused after the copy",
         {SelectBinAndL, Cut},
         all,
         {"G1"},
         {"Old"},
         {"L"},
         true,
         false,
         "ゴミ入れは削除できません"},
        {"copy of the bin alone", {SelectBin, Copy}, all, {"G1"}, {"Old"}, {}, true, false, ""},
        {"copy of the bin alone, paste",
         {SelectBin, Copy, Paste},
         all,
         {"G1"},
         {"Old"},
         {},
         false,
         false,
         ""},
        {"cut, exit: the cut goes into the bin",
         {SelectL, Cut, Exit},
         withoutL,
         {"G1"},
         {"Old", "L"},
         {},
         false,
         false,
         ""},
        {"copy, exit: a copy is no cut", {SelectL, Copy, Exit}, all, {"G1"}, {"Old"}, {"L"}, true, false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window for each case, so no case sees another's tree or clip.
        Window w;
        std::string error;
        for (Op op : c.steps) {
            try {
                switch (op) {
                    // The handler itself, also where its action is off.
                    case Copy:
                        // Called directly, so Copy must cope with a selection that disables it, as
                        // in "copy of nothing".
                        w.commands.Copy();
                        break;
                    // As a menu row runs them: only while enabled.
                    case Cut:
                        if (w.host.Enabled(TEditAction::Cut)) w.commands.Cut();
                        break;
                    case Paste:
                        if (w.host.Enabled(TEditAction::Paste)) w.commands.Paste();
                        break;
                    case SelectL:
                        w.SelectRows({"L"});
                        break;
                    case SelectFU:
                        w.SelectRows({"F", "U"});
                        break;
                    case SelectNone:
                        w.SelectRows({});
                        break;
                    case SelectBin:
                        w.SelectRows({"ゴミ入れ"});
                        break;
                    case SelectBinAndL:
                        w.SelectRows({"ゴミ入れ", "L"});
                        break;
                    case OpenG:
                        w.root_->SetCurrentFolder(w.g_);
                        w.commands.UpdateActionStates();
                        break;
                    case Exit:
                        w.commands.KeepPendingCut();
                        break;
                }
            } catch (const Exception& e) {
                error = e.what();
            }
        }
        EXPECT_EQ(Captions(*w.root_), c.root);
        EXPECT_EQ(Captions(*w.g_), c.g);
        EXPECT_EQ(Captions(*w.bin_), c.bin);
        EXPECT_EQ(w.ClipCaptions(), c.clip);
        EXPECT_EQ(w.commands.ClipFilled(), c.filled);
        EXPECT_EQ(w.commands.CutPending(), c.pending);
        // Paste is on exactly when the clip is filled or a cut is pending.
        EXPECT_EQ(w.host.Enabled(TEditAction::Paste), c.filled || c.pending);
        // The status text is non-empty exactly while a cut is pending.
        EXPECT_EQ(w.host.status.empty(), !c.pending);
        EXPECT_EQ(error, c.error);
        // Every clone is loose: no parent, no row, no node.
        for (const ItemPtr& item : w.commands.ClipList()) {
            EXPECT_EQ(item->Parent(), nullptr);
            EXPECT_EQ(item->ListItem(), nullptr);
            EXPECT_EQ(item->TreeNode(), nullptr);
        }
    }
}

TEST_F(MainCommandsTest, PasteSelectsThePastedRowsBesideTheSelectedOnesAndFocusesTheFirst) {
    // Copying F and U, then pasting with L selected, appends the copies after rows 0 to 4. The
    // first copy is therefore row 5, and it gets the focus while L stays selected.
    SelectRows({"F", "U"});
    commands.Copy();
    SelectRows({"L"});
    commands.Paste();
    EXPECT_THAT(SelectedRows(), ElementsAre("L", "F", "U"));
    EXPECT_EQ(list_.Row(5)->Caption(), "F");
    EXPECT_EQ(FocusedRow(), "F");
    // A pasted copy of a group brings copies of its children, never a bin.
    bin_->AddItem(g_->RemoveItem(g1_));
    Move(bin_, g_);
    SelectRows({"G"});
    commands.Copy();
    commands.Paste();
    // The pasted copy is appended last among the root's children.
    const auto* copy = dynamic_cast<TCompositeItem*>(root_->GetItem(root_->GetCount() - 1));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->Caption(), "G");
    EXPECT_THAT(Captions(*copy), IsEmpty());
    EXPECT_NE(copy->TreeNode(), nullptr);
}

// ------------------------------------------------------- delete and the bin

TEST(MainCommands, DeleteSelectsTheRowAtTheFirstDeletedIndexOrElseTheLast) {
    struct Case {
        std::vector<const char*> rows;
        std::vector<std::string> left;
        const char* selected;
    };
    // Rows at start are bin, G, L, F, U (indices 0 to 4). Deleting L and F (indices 2 and 3)
    // leaves three rows, and index 2 is now U. Deleting F and U leaves no index 3, so the last
    // row, L, is selected. Deleting G selects L, now at index 1.
    const Case cases[] = {
        {{"L", "F"}, {"ゴミ入れ", "G", "U"}, "U"},
        {{"F", "U"}, {"ゴミ入れ", "G", "L"}, "L"},
        {{"G"}, {"ゴミ入れ", "L", "F", "U"}, "L"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selected);
        Window w;
        w.SelectRows(c.rows);
        w.commands.Delete();
        EXPECT_EQ(Captions(*w.root_), c.left);
        EXPECT_THAT(w.SelectedRows(), ElementsAre(c.selected));
        EXPECT_EQ(w.FocusedRow(), c.selected);
    }
    // The last row: none is left to select.
    Window w;
    // A group H with X as its only child, so deleting X leaves an empty list.
    auto* h = AddChild<TFolder>(w.root_.get(), "H");
    AddChild<TLauncherExec>(h, "X");
    w.root_->SetCurrentFolder(h);
    w.SelectRows({"X"});
    w.commands.Delete();
    EXPECT_EQ(w.list_.Count(), 0);
    // The tree: the selected group goes with what it holds, its node too; the
    // current group gone, the root is current.
    w.SelectNode(h);
    w.commands.Delete();
    EXPECT_EQ(w.tree_.Outline(), "カルボト(ゴミ入れ,G(G1))");
    EXPECT_EQ(w.root_->CurrentFolder(), w.root_.get());
    EXPECT_EQ(w.list_.Count(), 5);
}

// The whole tree below Group as "caption(children),...".
std::string Tree(const TCompositeItem& group) {
    // Recursive; an empty group still shows its brackets. The starting tree reads
    // "ゴミ入れ(Old),G(G1()),L,F,U".
    std::string text;
    for (int i = 0; i < group.GetCount(); ++i) {
        const TExecItem* item = group.GetItem(i);
        if (i > 0) text += ",";
        text += item->Caption();
        if (auto* inner = dynamic_cast<const TCompositeItem*>(item)) text += "(" + Tree(*inner) + ")";
    }
    return text;
}

TEST(MainCommands, DeleteMoveAndCutLeftEnabledAfterTheSelectionWentDoNothingAndFreeNothing) {
    using Command = void (TMainCommands::*)();
    const struct {
        const char* name;
        Command run;
    } commands[] = {
        {"delete", &TMainCommands::Delete},
        {"move to the recycle bin", &TMainCommands::MoveRecycled},
        {"cut", &TMainCommands::Cut},
    };
    // Unselects every row but leaves enabling untouched, so the actions still reflect the lost
    // selection.
    const auto unselect = [](Window& w) {
        for (int i = 0; i < w.list_.Count(); ++i) w.list_.Row(i)->SetSelected(false);
    };
    // Each leaves the actions as the selection had them; whatever it
    // removes from the tree it holds in Kept.
    const struct {
        const char* situation;
        std::function<void(Window& w, ItemPtr& kept)> loseSelection;
    } situations[] = {
        {"the list's rows unselected",
         [&](Window& w, ItemPtr&) {
             w.SelectRows({"L", "F"});
             unselect(w);
         }},
        {"the selected launcher taken from the tree",
         [](Window& w, ItemPtr& kept) {
             w.SelectRows({"L"});
             kept = w.root_->RemoveItem(w.l_);
         }},
        {"in the recycle bin, its row unselected",
         [&](Window& w, ItemPtr&) {
             w.root_->SetCurrentFolder(w.bin_);
             w.SelectRows({"Old"});
             unselect(w);
         }},
        {"the tree's node unselected",
         [](Window& w, ItemPtr&) {
             w.SelectNode(w.g_);
             w.tree_.Selected()->SetSelected(false);
         }},
        {"the selected group taken from the tree",
         [](Window& w, ItemPtr& kept) {
             w.SelectNode(w.g1_);
             kept = w.g_->RemoveItem(w.g1_);
         }},
    };
    // Every pair gets a fresh window. After the selection is lost, every action is forced on, so
    // the command's own checks alone must keep it from acting on stale state.
    for (const auto& situation : situations) {
        for (const auto& command : commands) {
            SCOPED_TRACE(std::string(situation.situation) + ", " + command.name);
            Window w;
            ItemPtr kept;
            situation.loseSelection(w, kept);
            w.host.enabled.fill(true);
            const std::string tree = Tree(*w.root_);
            const std::vector<std::string> rows = w.list_.Captions();
            (w.commands.*command.run)();
            EXPECT_EQ(Tree(*w.root_), tree);
            EXPECT_EQ(w.list_.Captions(), rows);
            EXPECT_THAT(w.ClipCaptions(), IsEmpty());
            EXPECT_FALSE(w.commands.CutPending());
            EXPECT_THAT(w.host.boxes, IsEmpty());
            // Still ours and whole (the sanitizer sees any use after a free).
            if (kept) {
                EXPECT_FALSE(kept->Caption().empty());
            }
        }
    }
}

TEST_F(MainCommandsTest, TheRecycleBinAndEveryGroupThatHoldsOneAreRefusedBeforeAnythingChanges) {
    // The bin now sits inside G1 inside G, so G, G1 and the bin itself are all refused.
    Move(bin_, g1_);
    // A second bin, as a data file may hold, is refused all the same.
    auto other = MakeItem<TRecycledFolder>(root_.get());
    TRecycledFolder* second = other.get();
    root_->AddItem(std::move(other));
    root_->RefreshListView();
    struct Case {
        const char* name;
        std::function<void()> select;
        std::function<void()> run;
        const char* message;
    };
    // All cases share one window. Each refusal must throw before any change, so the checks after
    // each case hold at every step.
    const Case cases[] = {
        {"delete a group holding the bin, in the list",
         [&] {
             SelectRows({"L", "G"});
         },
         [&] { commands.Delete(); }, "ゴミ入れは削除できません"},
        {"delete the bin's group, in the tree", [&] { SelectNode(g1_); }, [&] { commands.Delete(); },
         "ゴミ入れは削除できません"},
        {"delete a second bin", [&] { SelectRows({"ゴミ入れ"}); }, [&] { commands.Delete(); },
         "ゴミ入れは削除できません"},
        {"move a group holding the bin",
         [&] {
             SelectRows({"G", "F"});
         },
         [&] { commands.MoveRecycled(); }, "ゴミ入れはゴミ入れに移動できません"},
        {"move the bin, in the tree", [&] { SelectNode(bin_); }, [&] { commands.MoveRecycled(); },
         "ゴミ入れはゴミ入れに移動できません"},
        {"cut a group holding the bin", [&] { SelectNode(g_); }, [&] { commands.Cut(); },
         "ゴミ入れは削除できません"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.select();
        const std::vector<std::string> rows = SelectedRows();
        std::string message;
        try {
            c.run();
        } catch (const Exception& e) {
            message = e.what();
        }
        // Delete and Cut throw one message and MoveRecycled another; every case expects a message.
        EXPECT_EQ(message, c.message);
        EXPECT_THAT(Captions(*root_), ElementsAre("G", "ゴミ入れ", "L", "F", "U"));
        EXPECT_THAT(Captions(*g1_), ElementsAre("ゴミ入れ"));
        // The selection, read before the command, is still the same, so a refused command leaves
        // the rows as they were.
        EXPECT_EQ(SelectedRows(), rows) << "the list keeps its selection";
        EXPECT_FALSE(commands.CutPending());
    }
    EXPECT_EQ(second->Parent(), root_.get());
}

TEST_F(MainCommandsTest, MoveToTheRecycleBinMovesOrDeletesForGood) {
    // From the root: into the bin, at its end.
    SelectRows({"L", "U"});
    commands.MoveRecycled();
    EXPECT_THAT(Captions(*root_), ElementsAre("ゴミ入れ", "G", "F"));
    EXPECT_THAT(Captions(*bin_), ElementsAre("Old", "L", "U"));
    EXPECT_THAT(SelectedRows(), ElementsAre("F"));
    // In the bin: deleted for good.
    root_->SetCurrentFolder(bin_);
    SelectRows({"Old"});
    commands.MoveRecycled();
    EXPECT_THAT(Captions(*bin_), ElementsAre("L", "U"));
    // In a group inside the bin: up to the bin's top level.
    Move(g_, bin_);
    root_->SetCurrentFolder(g_);
    Move(f_, g_);
    SelectRows({"F"});
    commands.MoveRecycled();
    EXPECT_THAT(Captions(*bin_), ElementsAre("L", "U", "G", "F"));
    // A group inside the bin, from the tree: deleted for good.
    SelectNode(g_);
    commands.MoveRecycled();
    EXPECT_THAT(Captions(*bin_), ElementsAre("L", "U", "F"));
    // Without a remembered bin nothing moves.
    root_->SetCurrentFolder(nullptr);
    AddChild<TLauncherExec>(root_.get(), "M", "C:\\m.exe");
    // Frees the bin; the test then asserts no bin is remembered, so MoveRecycled has nowhere to
    // move M.
    root_->RemoveItem(bin_).reset();
    ASSERT_EQ(TRoot::GetRecycledFolder(), nullptr);
    SelectRows({"M"});
    commands.MoveRecycled();
    EXPECT_THAT(Captions(*root_), ElementsAre("M"));
}

TEST(MainCommands, UpAndDownMoveTheOneSelectedRowWithinItsGroup) {
    struct Case {
        const char* row;
        int step;
        std::vector<std::string> order;
        bool moved;
    };
    // Only the one row moves, by one place, within its group. The bin, being first, cannot go up,
    // and U, being last, cannot go down; those cases leave the order as it was.
    const Case cases[] = {
        {"F", -1, {"ゴミ入れ", "G", "F", "L", "U"}, true},
        {"F", 1, {"ゴミ入れ", "G", "L", "U", "F"}, true},
        {"G", -1, {"G", "ゴミ入れ", "L", "F", "U"}, true},
        {"ゴミ入れ", -1, {"ゴミ入れ", "G", "L", "F", "U"}, false},
        {"U", 1, {"ゴミ入れ", "G", "L", "F", "U"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.row) + (c.step < 0 ? " up" : " down"));
        Window w;
        w.SelectRows({c.row});
        // The row's focus is checked only where it moved; the unmoved cases check only order and
        // selection.
        c.step < 0 ? w.commands.Up() : w.commands.Down();
        EXPECT_EQ(Captions(*w.root_), c.order);
        EXPECT_EQ(w.list_.Captions(), c.order) << "the rows follow";
        EXPECT_THAT(w.SelectedRows(), ElementsAre(c.row));
        if (c.moved) {
            EXPECT_EQ(w.FocusedRow(), c.row);
        }
        EXPECT_TRUE(w.list_.Updates().Balanced());
    }
    // Not with two rows, not from the tree, and not while a caption is edited.
    Window w;
    w.SelectRows({"L", "F"});
    w.commands.Down();
    w.SelectRows({"L"});
    w.host.listActive = false;
    w.commands.Down();
    w.host.listActive = true;
    w.host.editing = true;
    w.commands.Down();
    w.commands.Rename();
    EXPECT_THAT(Captions(*w.root_), ElementsAre("ゴミ入れ", "G", "L", "F", "U"));
    EXPECT_THAT(w.host.edited, IsEmpty());
    w.host.editing = false;
    w.commands.Rename();
    EXPECT_THAT(w.host.edited, ElementsAre("L"));
}

TEST_F(MainCommandsTest, AddingMakesGroupsAtOnceAndLaunchersOnlyFromAChosenTarget) {
    // A new group is added at the end under the root, opened for editing, and the tree is expanded
    // down through G.
    commands.AddGroup();
    EXPECT_THAT(Captions(*root_), ElementsAre("ゴミ入れ", "G", "L", "F", "U", "新規グループ"));
    EXPECT_THAT(host.edited, ElementsAre("新規グループ")) << "its row opened for editing";
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,G(G1),新規グループ)");
    EXPECT_TRUE(root_->TreeNode()->Expanded());
    EXPECT_TRUE(g_->TreeNode()->Expanded()) << "the whole subtree expanded";

    // Neither call adds anything, since Chosen and Address are both empty.
    commands.AddLauncher();     // the chooser cancelled
    commands.AddLauncherURL();  // closed without an address
    EXPECT_EQ(root_->GetCount(), 6);
    host.chosen = "C:\\Tools\\calc.exe";
    commands.AddLauncher();
    host.chosen = "C:\\Data";
    commands.AddLauncherFolder();
    host.address = "http://example.jp/";
    commands.AddLauncherURL();
    // Each launcher kind is appended in call order, and the list shows all nine rows with none
    // selected.
    ASSERT_EQ(root_->GetCount(), 9);
    EXPECT_NE(dynamic_cast<TLauncherExec*>(root_->GetItem(6)), nullptr);
    EXPECT_EQ(root_->GetItem(6)->FileName(), "C:\\Tools\\calc.exe");
    EXPECT_NE(dynamic_cast<TLauncherFolder*>(root_->GetItem(7)), nullptr);
    EXPECT_NE(dynamic_cast<TLauncherURL*>(root_->GetItem(8)), nullptr);
    EXPECT_EQ(list_.Count(), 9);
    EXPECT_THAT(SelectedRows(), IsEmpty());
}

TEST_F(MainCommandsTest, PropertiesOpenTheLauncherOrGroupDialogAsTheViewSays) {
    struct Case {
        std::function<void()> select;
        const char* dialog;
    };
    // In the list the bin's row opens nothing, but in the tree the bin's node opens the group
    // dialog. The root's node opens nothing.
    const Case cases[] = {
        {[&] { SelectRows({"U"}); }, "launcher U"},    {[&] { SelectRows({"G"}); }, "group G"},
        {[&] { SelectRows({"ゴミ入れ"}); }, ""},       {[&] { SelectRows({}); }, ""},
        {[&] { SelectNode(bin_); }, "group ゴミ入れ"}, {[&] { SelectNode(root_.get()); }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dialog);
        host.dialogs.clear();
        c.select();
        commands.Properties();
        EXPECT_EQ(host.dialogs.empty() ? "" : host.dialogs.front(), std::string(c.dialog));
    }
}

TEST_F(MainCommandsTest, OpenShowsAGroupAndOneGroupUpStopsAtTheRoot) {
    SelectRows({"G"});
    commands.Open();
    EXPECT_EQ(root_->CurrentFolder(), g_);
    EXPECT_THAT(list_.Captions(), ElementsAre("G1"));
    // Going up from G reaches the root; going up again stays at the root.
    commands.UpperFolderOpen();
    EXPECT_EQ(root_->CurrentFolder(), root_.get());
    commands.UpperFolderOpen();
    EXPECT_EQ(root_->CurrentFolder(), root_.get());
    SelectNode(g1_);
    commands.Open();
    EXPECT_EQ(root_->CurrentFolder(), g1_);
}

TEST_F(MainCommandsTest, ThePressInTheTreeOpensTheTreesSelectionWhicheverViewIsActive) {
    // The list active with a group's row selected: Open would show that group.
    SelectRows({"G"});
    // The list is active with G's row selected, yet the tree's selection, G1, is what opens.
    g1_->TreeNode()->SetSelected(true);
    commands.OpenTreeSelection();
    EXPECT_EQ(root_->CurrentFolder(), g1_);
    host.editing = true;
    bin_->TreeNode()->SetSelected(true);
    commands.OpenTreeSelection();
    EXPECT_EQ(root_->CurrentFolder(), g1_) << "not while a caption is edited";
    host.editing = false;
    SelectNode(nullptr);
    commands.OpenTreeSelection();
    EXPECT_EQ(root_->CurrentFolder(), g1_);
}

TEST_F(MainCommandsTest, ExplorerShowsTheTargetByItsFullPathWithACommaHoldingPathQuoted) {
    // A folder with or without a trailing backslash is joined the same way. A target holding a
    // comma is quoted, and an empty Windows folder gives no command.
    EXPECT_EQ(ExplorerSelectCommand("C:\\windows", "C:\\a\\b.exe")->File, "C:\\windows\\explorer.exe");
    EXPECT_EQ(ExplorerSelectCommand("C:\\windows\\", "C:\\a\\b.exe")->Parameters, "/e,/Select,C:\\a\\b.exe");
    EXPECT_EQ(ExplorerSelectCommand("C:\\windows", "C:\\a,b\\c.exe")->Parameters,
              "/e,/Select,\"C:\\a,b\\c.exe\"");
    EXPECT_FALSE(ExplorerSelectCommand("", "C:\\a\\b.exe"));
    // Only a single selected launcher with a file-system target qualifies: F does, while U, a
    // group, two rows or no row do not.
    SelectRows({"F"});
    EXPECT_EQ(commands.ExplorerTarget(), f_);
    SelectRows({"U"});
    EXPECT_EQ(commands.ExplorerTarget(), nullptr);
    SelectRows({"G"});
    EXPECT_EQ(commands.ExplorerTarget(), nullptr);
    SelectRows({"L", "F"});
    EXPECT_EQ(commands.ExplorerTarget(), nullptr);
    SelectRows({});
    EXPECT_EQ(commands.ExplorerTarget(), nullptr);
}

// -------------------------------------------- launchers without target

TEST_F(MainCommandsTest, TheCheckRemovesExactlyTheLaunchersWithoutTargetAndSaysHowMany) {
    // L's target is a folder: it starts all the same and stays. F's folder
    // is a file: it goes. Old, in the bin, has none: it goes. U never goes.
    host.files.folders = {"C:\\l.exe"};
    host.files.files = {"C:\\f"};
    // Kept's target exists, so it stays in G1. The count of 2 covers F and Old.
    auto* kept = AddChild<TLauncherExec>(g1_, "Kept", "C:\\kept.exe");
    host.files.files.insert("C:\\kept.exe");
    commands.CheckNoLink();
    EXPECT_EQ(host.boxes.front(), kCheckNoLinkQuestion);
    EXPECT_EQ(host.boxes.back(), "2 個のランチャを削除しました");
    EXPECT_THAT(Captions(*root_), ElementsAre("ゴミ入れ", "G", "L", "U"));
    EXPECT_THAT(Captions(*bin_), IsEmpty());
    EXPECT_EQ(kept->Parent(), g1_);
    EXPECT_EQ(host.pumps, 4) << "messages after each launcher";
    EXPECT_THAT(host.cursor, ElementsAre(true, false));
    // The check's own action is on again once it ends.
    EXPECT_TRUE(host.Enabled(TEditAction::CheckNoLink));

    // Nothing left to remove.
    host.boxes.clear();
    commands.CheckNoLink();
    EXPECT_EQ(host.boxes.back(), "リンク先のないランチャはありませんでした");
    // Cancelled: nothing is tested.
    host.confirm = false;
    host.files.asked.clear();
    host.boxes.clear();
    commands.CheckNoLink();
    EXPECT_THAT(host.files.asked, IsEmpty());
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_TRUE(host.Enabled(TEditAction::CheckNoLink));
}

TEST_F(MainCommandsTest, TheCheckRemovesOnlyWhatIsStillInTheTreeWhenTheTreeChangesMeanwhile) {
    // Every launcher lacks its target. While its tests run, the tree
    // changes beneath: L is freed, F moves into G1, a new launcher comes
    // (tested at the next check only) and Old gets another file name.
    TLauncherExec* added = nullptr;
    // Each change happens while its launcher is being tested. L is freed, so it is not counted. F
    // moves but is still removed. New arrives after the list was gathered. Old's path no longer
    // matches the one tested, so it stays.
    host.files.onTest = [&](const std::string& path) {
        if (path == "C:\\l.exe") root_->RemoveItem(l_).reset();
        if (path == "C:\\f") g1_->AddItem(root_->RemoveItem(f_));
        if (path == "C:\\old.exe" && !added) {
            added = AddChild<TLauncherExec>(g_, "New", "C:\\new.exe");
            old_->SetFileName("C:\\elsewhere.exe");
        }
    };
    // The window's views change too, as a pumped message would.
    host.onPump = [&] { root_->SetCurrentFolder(g_); };
    commands.CheckNoLink();
    EXPECT_EQ(host.boxes.back(), "1 個のランチャを削除しました");
    EXPECT_THAT(Captions(*root_), ElementsAre("ゴミ入れ", "G", "U"));
    EXPECT_THAT(Captions(*g1_), IsEmpty()) << "F, moved, still went";
    EXPECT_THAT(Captions(*g_), ElementsAre("G1", "New"));
    EXPECT_THAT(Captions(*bin_), ElementsAre("Old")) << "its path changed under the test";
}

TEST_F(MainCommandsTest, WhileTheCheckRunsNothingEditsTheTreeAndAnEndingProgramEndsIt) {
    SelectRows({"L"});
    commands.Copy();
    std::vector<std::string> during;
    host.onPump = [&] {
        // The body runs only while Enabled is empty: at least on the first pump, and on a later
        // one if nothing was enabled then.
        if (!during.empty()) return;
        // A view change during the check keeps the edits off.
        SelectRows({"F"});
        // Records every action still on during the check; only Open and Explorer are expected.
        for (int i = 0; i < kEditActionCount; ++i)
            if (host.Enabled(static_cast<TEditAction>(i))) during.push_back(std::to_string(i));
        // Handlers reached another way do nothing.
        commands.Delete();
        commands.Paste();
        commands.AddGroup();
        commands.CheckNoLink();
    };
    host.files.files = {"C:\\l.exe", "C:\\old.exe"};
    host.files.folders = {"C:\\f"};
    commands.CheckNoLink();
    EXPECT_THAT(during, ElementsAre(std::to_string(static_cast<int>(TEditAction::Open)),
                                    std::to_string(static_cast<int>(TEditAction::OpenExplorer))));
    EXPECT_THAT(Captions(*root_), ElementsAre("ゴミ入れ", "G", "L", "F", "U"));
    // Two boxes: the question and the closing message of the single check that ran.
    EXPECT_EQ(host.boxes.size(), 2u) << "one check at a time";
    // Once the check ends, the selection actions follow F's selection, and the edits disabled
    // during the check are on again.
    EXPECT_EQ(States(), "1111111111") << "as the selection says again";
    for (TEditAction a :
         {TEditAction::Paste, TEditAction::AddGroup, TEditAction::AddLauncher, TEditAction::AddLauncherURL,
          TEditAction::AddLauncherFolder, TEditAction::CheckNoLink})
        EXPECT_TRUE(host.Enabled(a));

    // The program ends during the tests: nothing is removed, nothing said.
    host.files.files.clear();
    host.files.folders.clear();
    host.onPump = nullptr;
    // ProcessMessages now returns false. The check stops after the question, removes nothing,
    // shows no result and no longer reports itself as running.
    host.ending = true;
    host.boxes.clear();
    commands.CheckNoLink();
    EXPECT_EQ(host.boxes.size(), 1u);
    EXPECT_EQ(root_->GetCount(), 5);
    EXPECT_FALSE(commands.CheckingLinks());
}

}  // namespace
}  // namespace kalvort
