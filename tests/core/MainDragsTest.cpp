/*
 * Checks how rows and groups dragged inside the main window are rearranged. SelectedRowItems
 * gathers the drag, DropOnList reorders the shown group's children and its list rows,
 * TreeDropRefusal decides whether a drop on a tree node is refused, and DropOnTree moves items
 * into another group. Every test starts from the Window tree, rebuilt for each fixture and, in the
 * table test, for each case, so one case's moves never leak into the next. Orders are read back
 * from the group's children and from the list's own rows, so a move that updated only one side
 * fails.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/MainDrags.h"
#include "support/FakeViews.h"
#include "support/ItemTree.h"
#include "support/WindowTree.h"

namespace kalvort {
namespace {

using test::AddChild;
using test::Captions;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// The window's tree, the root current:
//   ゴミ入れ, G (G1, G2 (S)), A, B, C.
struct Window : test::WindowTree {
    // AddChild appends, so each group's children keep the order they are added in; ゴミ入れ, the base
    // tree's bin_, stays ahead of them.
    Window() {
        g_ = AddChild<TFolder>(root_.get(), "G");
        g1_ = AddChild<TFolder>(g_, "G1");
        g2_ = AddChild<TFolder>(g_, "G2");
        s_ = AddChild<TFolder>(g2_, "S");
        a_ = AddChild<TLauncherExec>(root_.get(), "A", "C:\\a.exe");
        b_ = AddChild<TLauncherExec>(root_.get(), "B", "C:\\b.exe");
        c_ = AddChild<TLauncherURL>(root_.get(), "C", "http://c/");
        // A null current folder shows the root: later tests expect CurrentFolder() to report root_
        // itself and the list to hold the root's five children.
        root_->SetCurrentFolder(nullptr);
    }

    TFolder *g_, *g1_, *g2_, *s_;
    TLauncherExec *a_, *b_;
    TLauncherURL* c_;
};

// Each TEST_F gets its own Window, so every test starts from the tree in its first shape.
class MainDrags : public ::testing::Test, protected Window {};

// The selection is made in the order C, G, A, but the drag is expected in list row order: G, A, C.
TEST_F(MainDrags, ADragTakesTheSelectedRowsInRowOrder) {
    for (TExecItem* item :
         {static_cast<TExecItem*>(c_), static_cast<TExecItem*>(g_), static_cast<TExecItem*>(a_)})
        item->ListItem()->SetSelected(true);
    EXPECT_EQ(SelectedRowItems(list_), (std::vector<TExecItem*>{g_, a_, c_}));
}

TEST_F(MainDrags, RowsDroppedOnTheListStandBeforeTheTargetInDragOrderOrGoToTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> dragged;
        const char* target;  // null: empty space
        std::vector<std::string> order;
    };
    // Worked example for "C and A onto B": removing C and A leaves ゴミ入れ, G, B; putting them before
    // B in drag order gives ゴミ入れ, G, C, A, B. When the target is itself dragged, as B in "the
    // target among them stays", it keeps its place and only A and C go before it, giving ゴミ入れ, G,
    // A, C, B.
    const Case cases[] = {
        {"one row onto itself", {"A"}, "A", {"ゴミ入れ", "G", "A", "B", "C"}},
        {"onto empty space", {"A", "B"}, nullptr, {"ゴミ入れ", "G", "C", "A", "B"}},
        {"A and B onto C", {"A", "B"}, "C", {"ゴミ入れ", "G", "A", "B", "C"}},
        {"C and A onto B", {"C", "A"}, "B", {"ゴミ入れ", "G", "C", "A", "B"}},
        {"C and A onto a group's row", {"C", "A"}, "G", {"ゴミ入れ", "C", "A", "G", "B"}},
        {"the target among them stays", {"A", "B", "C"}, "B", {"ゴミ入れ", "G", "A", "C", "B"}},
        {"the first row onto the last", {"ゴミ入れ"}, "C", {"G", "A", "B", "ゴミ入れ", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh Window per case, since each drop reorders the tree the next case would start
        // from.
        Window w;
        // Looks only among the root's direct children, which are the rows the list shows; an
        // unknown caption gives null.
        auto find = [&](const std::string& caption) -> TExecItem* {
            for (int i = 0; i < w.root_->GetCount(); ++i)
                if (w.root_->GetItem(i)->Caption() == caption) return w.root_->GetItem(i);
            return nullptr;
        };
        std::vector<TExecItem*> dragged;
        for (const std::string& caption : c.dragged) {
            dragged.push_back(find(caption));
            dragged.back()->ListItem()->SetSelected(true);
        }
        // Read before the drop so that exactly one list update is required, however many rows
        // move.
        const int updates = w.list_.Updates().Updates();
        DropOnList(dragged, c.target ? find(c.target) : nullptr, *w.root_);
        EXPECT_EQ(Captions(*w.root_), c.order);
        EXPECT_EQ(w.list_.Captions(), c.order) << "the rows follow";
        for (TExecItem* item : dragged) {
            // The target stays where it is and may keep its selection. With no target, the
            // comparison is against an empty caption, which no row has, so every dragged row is
            // checked.
            if (item->Caption() == (c.target ? c.target : "")) continue;
            EXPECT_FALSE(item->ListItem()->Selected()) << item->Caption() << ": a new row, not selected";
        }
        EXPECT_EQ(w.list_.Updates().Updates(), updates + 1) << "one update of the list";
        EXPECT_TRUE(w.list_.Updates().Balanced());
    }
}

TEST_F(MainDrags, OnlyChildrenOfTheShownGroupMoveOnTheList) {
    // G1 is no row of the root's list: a drag that started in G before the
    // root was shown. It stays where it is, with its node.
    DropOnList({a_, g1_}, c_, *root_);
    // A moves before C; G1, a child of G, is skipped rather than pulled out of G.
    EXPECT_THAT(Captions(*root_), ElementsAre("ゴミ入れ", "G", "B", "A", "C"));
    EXPECT_THAT(Captions(*g_), ElementsAre("G1", "G2"));
    EXPECT_EQ(g1_->Parent(), g_);
    // A null target sends B to the end, and again G1 is left in G.
    DropOnList({b_, g1_}, nullptr, *root_);
    EXPECT_THAT(Captions(*root_), ElementsAre("ゴミ入れ", "G", "A", "C", "B"));
    EXPECT_THAT(Captions(*g_), ElementsAre("G1", "G2"));
    // A target from another group: nothing moves at all.
    DropOnList({a_}, s_, *root_);
    EXPECT_THAT(Captions(*root_), ElementsAre("ゴミ入れ", "G", "A", "C", "B"));
    // The outline lists only groups, so it shows that no group moved either.
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,G(G1,G2(S)))");
}

TEST_F(MainDrags, ADropOnTheTreeIsRefusedOntoTheOwnGroupAndBelowWhatIsDragged) {
    struct Case {
        const char* name;
        std::vector<TExecItem*> dragged;
        TCompositeItem* target;
        const char* refusal;
    };
    // Same-folder refusal means the target is the group the first dragged item already sits in, or
    // the dragged group itself. Sub-folder refusal means the target lies anywhere below a dragged
    // group, as S two levels under G; every group, the bin included, lies below the root.
    const Case cases[] = {
        {"a group onto its parent", {g_}, root_.get(), kSameFolderRefusal},
        {"a group onto itself", {g_}, g_, kSameFolderRefusal},
        {"rows onto the shown group", {a_, b_}, root_.get(), kSameFolderRefusal},
        {"the root onto itself", {root_.get()}, root_.get(), kSameFolderRefusal},
        {"a group onto its sub-group", {g_}, g1_, kSubFolderRefusal},
        {"a group onto a group two levels down", {g_}, s_, kSubFolderRefusal},
        {"G1 and G2 onto a sub-group of G2", {g1_, g2_}, s_, kSubFolderRefusal},
        {"G1 and G2 onto G2", {g1_, g2_}, g2_, kSubFolderRefusal},
        {"the root onto any group", {root_.get()}, g_, kSubFolderRefusal},
        {"the root onto the bin", {root_.get()}, bin_, kSubFolderRefusal},
        // Only the first item's group counts as the one they come from.
        {"a row and a group onto the group's parent", {a_, g1_}, g_, nullptr},
        {"rows onto a group", {a_, b_}, g1_, nullptr},
        {"rows onto the bin", {a_, b_}, bin_, nullptr},
        {"a group onto a sibling", {g1_}, g2_, nullptr},
        {"the bin into a group", {bin_}, s_, nullptr},
        {"nothing", {}, g_, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* refusal = TreeDropRefusal(c.dragged, *c.target);
        // Null and empty refusals compare here as equal empty strings.
        EXPECT_STREQ(refusal ? refusal : "", c.refusal ? c.refusal : "");
    }
    EXPECT_STREQ(kSameFolderRefusal, "送り側と受け側のフォルダが同じです");
    EXPECT_STREQ(kSubFolderRefusal, "受け側は送り側のサブフォルダです。移動はできません");
    // A refused drop moves nothing.
    DropOnTree({g1_, g2_}, *s_);
    DropOnTree({root_.get()}, *g_);
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,G(G1,G2(S)))");
    EXPECT_THAT(Captions(*root_), ElementsAre("ゴミ入れ", "G", "A", "B", "C"));
}

TEST_F(MainDrags, RowsDroppedOnTheBinsNodeGoIntoTheBinAndLeaveTheList) {
    // The root's node is selected first, so the last check can show that the drop leaves the tree
    // selection alone.
    root_->TreeNode()->SetSelected(true);
    DropOnTree({a_, c_}, *bin_);
    // The bin takes A and C in drag order, and they leave the root's list rows.
    EXPECT_THAT(Captions(*bin_), ElementsAre("A", "C"));
    EXPECT_THAT(list_.Captions(), ElementsAre("ゴミ入れ", "G", "B"));
    EXPECT_EQ(root_->CurrentFolder(), root_.get()) << "the shown group stays";
    EXPECT_TRUE(a_->ShowInMenu()) << "still checked";
    EXPECT_EQ(tree_.Selected(), root_->TreeNode()) << "launchers take no selection";
}

TEST_F(MainDrags, AGroupDroppedOnTheTreeOpensItsNewParentOneLevelAndIsSelected) {
    // Both are collapsed first, so any expansion seen after the drop comes from the drop.
    g2_->TreeNode()->Collapse(true);
    g1_->TreeNode()->Collapse(true);
    // A selected row, to show that a tree drop does not touch the list's selection.
    a_->ListItem()->SetSelected(true);
    DropOnTree({g2_}, *g1_);
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,G(G1(G2(S))))");
    EXPECT_TRUE(g1_->TreeNode()->Expanded());
    EXPECT_FALSE(g2_->TreeNode()->Expanded()) << "one level only";
    EXPECT_EQ(tree_.Selected(), g2_->TreeNode());
    EXPECT_EQ(tree_.Focused(), g2_->TreeNode());
    EXPECT_EQ(root_->CurrentFolder(), root_.get());
    EXPECT_THAT(SelectedRows(), ElementsAre("A")) << "the list is left alone";

    // The recycle bin moves like any group, and stays the recycle bin.
    DropOnTree({bin_}, *s_);
    // The bin now sits under S and drops out of the root's list, while GetRecycledFolder still
    // reports it.
    EXPECT_EQ(tree_.Outline(), "カルボト(G(G1(G2(S(ゴミ入れ)))))");
    EXPECT_EQ(TRoot::GetRecycledFolder(), bin_);
    EXPECT_EQ(bin_->Parent(), s_);
    EXPECT_THAT(list_.Captions(), ElementsAre("G", "A", "B", "C"));
}

}  // namespace
}  // namespace kalvort
