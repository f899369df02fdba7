#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/MainDrags.h"
#include "support/FakeViews.h"
#include "support/ItemTree.h"

namespace kalvort {
namespace {

using test::AddChild;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

std::vector<std::string> Captions(const TCompositeItem& group) {
    std::vector<std::string> captions;
    for (int i = 0; i < group.GetCount(); ++i) captions.push_back(group.GetItem(i)->Caption());
    return captions;
}

// The window's tree, the root current:
//   ゴミ入れ, G (G1, G2 (S)), A, B, C.
struct Window {
    Window() {
        TRoot::ResetClassWide();
        TRoot::SetListView(&list);
        TRoot::SetTreeView(&tree);
        root = MakeItem<TRoot>();
        root->BindTreeNode(tree.AddChild(nullptr));
        auto recycled = MakeItem<TRecycledFolder>(root.get());
        bin = recycled.get();
        root->AddItem(std::move(recycled));
        g = AddChild<TFolder>(root.get(), "G");
        g1 = AddChild<TFolder>(g, "G1");
        g2 = AddChild<TFolder>(g, "G2");
        s = AddChild<TFolder>(g2, "S");
        a = AddChild<TLauncherExec>(root.get(), "A", "C:\\a.exe");
        b = AddChild<TLauncherExec>(root.get(), "B", "C:\\b.exe");
        c = AddChild<TLauncherURL>(root.get(), "C", "http://c/");
        root->SetCurrentFolder(nullptr);
    }
    ~Window() {
        root.reset();
        TRoot::ResetClassWide();
    }

    std::vector<std::string> SelectedRows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < list.Count(); ++i)
            if (list.Row(i)->Selected()) rows.push_back(list.Row(i)->Caption());
        return rows;
    }

    test::FakeListView list;
    test::FakeTreeView tree;
    Owned<TRoot> root;
    TRecycledFolder* bin;
    TFolder *g, *g1, *g2, *s;
    TLauncherExec *a, *b;
    TLauncherURL* c;
};

class MainDrags : public ::testing::Test, protected Window {};

TEST_F(MainDrags, ADragTakesTheSelectedRowsInRowOrder) {
    for (TExecItem* item :
         {static_cast<TExecItem*>(c), static_cast<TExecItem*>(g), static_cast<TExecItem*>(a)})
        item->ListItem()->SetSelected(true);
    EXPECT_EQ(SelectedRowItems(list), (std::vector<TExecItem*>{g, a, c}));
}

TEST_F(MainDrags, RowsDroppedOnTheListStandBeforeTheTargetInDragOrderOrGoToTheEnd) {
    struct Case {
        const char* name;
        std::vector<std::string> dragged;
        const char* target;  // null: empty space
        std::vector<std::string> order;
    };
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
        Window w;
        auto find = [&](const std::string& caption) -> TExecItem* {
            for (int i = 0; i < w.root->GetCount(); ++i)
                if (w.root->GetItem(i)->Caption() == caption) return w.root->GetItem(i);
            return nullptr;
        };
        std::vector<TExecItem*> dragged;
        for (const std::string& caption : c.dragged) {
            dragged.push_back(find(caption));
            dragged.back()->ListItem()->SetSelected(true);
        }
        const int updates = w.list.Updates().Updates();
        DropOnList(dragged, c.target ? find(c.target) : nullptr, *w.root);
        EXPECT_EQ(Captions(*w.root), c.order);
        EXPECT_EQ(w.list.Captions(), c.order) << "the rows follow";
        for (TExecItem* item : dragged) {
            if (item->Caption() == (c.target ? c.target : "")) continue;
            EXPECT_FALSE(item->ListItem()->Selected()) << item->Caption() << ": a new row, not selected";
        }
        EXPECT_EQ(w.list.Updates().Updates(), updates + 1) << "one update of the list";
        EXPECT_TRUE(w.list.Updates().Balanced());
    }
}

TEST_F(MainDrags, OnlyChildrenOfTheShownGroupMoveOnTheList) {
    // G1 is no row of the root's list: a drag that started in G before the
    // root was shown. It stays where it is, with its node.
    DropOnList({a, g1}, c, *root);
    EXPECT_THAT(Captions(*root), ElementsAre("ゴミ入れ", "G", "B", "A", "C"));
    EXPECT_THAT(Captions(*g), ElementsAre("G1", "G2"));
    EXPECT_EQ(g1->Parent(), g);
    DropOnList({b, g1}, nullptr, *root);
    EXPECT_THAT(Captions(*root), ElementsAre("ゴミ入れ", "G", "A", "C", "B"));
    EXPECT_THAT(Captions(*g), ElementsAre("G1", "G2"));
    // A target from another group: nothing moves at all.
    DropOnList({a}, s, *root);
    EXPECT_THAT(Captions(*root), ElementsAre("ゴミ入れ", "G", "A", "C", "B"));
    EXPECT_EQ(tree.Outline(), "カルボト(ゴミ入れ,G(G1,G2(S)))");
}

TEST_F(MainDrags, ADropOnTheTreeIsRefusedOntoTheOwnGroupAndBelowWhatIsDragged) {
    struct Case {
        const char* name;
        std::vector<TExecItem*> dragged;
        TCompositeItem* target;
        const char* refusal;
    };
    const Case cases[] = {
        {"a group onto its parent", {g}, root.get(), kSameFolderRefusal},
        {"a group onto itself", {g}, g, kSameFolderRefusal},
        {"rows onto the shown group", {a, b}, root.get(), kSameFolderRefusal},
        {"the root onto itself", {root.get()}, root.get(), kSameFolderRefusal},
        {"a group onto its sub-group", {g}, g1, kSubFolderRefusal},
        {"a group onto a group two levels down", {g}, s, kSubFolderRefusal},
        {"G1 and G2 onto a sub-group of G2", {g1, g2}, s, kSubFolderRefusal},
        {"G1 and G2 onto G2", {g1, g2}, g2, kSubFolderRefusal},
        {"the root onto any group", {root.get()}, g, kSubFolderRefusal},
        {"the root onto the bin", {root.get()}, bin, kSubFolderRefusal},
        // Only the first item's group counts as the one they come from.
        {"a row and a group onto the group's parent", {a, g1}, g, nullptr},
        {"rows onto a group", {a, b}, g1, nullptr},
        {"rows onto the bin", {a, b}, bin, nullptr},
        {"a group onto a sibling", {g1}, g2, nullptr},
        {"the bin into a group", {bin}, s, nullptr},
        {"nothing", {}, g, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const char* refusal = TreeDropRefusal(c.dragged, *c.target);
        EXPECT_STREQ(refusal ? refusal : "", c.refusal ? c.refusal : "");
    }
    EXPECT_STREQ(kSameFolderRefusal, "送り側と受け側のフォルダが同じです");
    EXPECT_STREQ(kSubFolderRefusal, "受け側は送り側のサブフォルダです。移動はできません");
    // A refused drop moves nothing.
    DropOnTree({g1, g2}, *s);
    DropOnTree({root.get()}, *g);
    EXPECT_EQ(tree.Outline(), "カルボト(ゴミ入れ,G(G1,G2(S)))");
    EXPECT_THAT(Captions(*root), ElementsAre("ゴミ入れ", "G", "A", "B", "C"));
}

TEST_F(MainDrags, RowsDroppedOnTheBinsNodeGoIntoTheBinAndLeaveTheList) {
    root->TreeNode()->SetSelected(true);
    DropOnTree({a, c}, *bin);
    EXPECT_THAT(Captions(*bin), ElementsAre("A", "C"));
    EXPECT_THAT(list.Captions(), ElementsAre("ゴミ入れ", "G", "B"));
    EXPECT_EQ(root->CurrentFolder(), root.get()) << "the shown group stays";
    EXPECT_TRUE(a->ShowInMenu()) << "still checked";
    EXPECT_EQ(tree.Selected(), root->TreeNode()) << "launchers take no selection";
}

TEST_F(MainDrags, AGroupDroppedOnTheTreeOpensItsNewParentOneLevelAndIsSelected) {
    g2->TreeNode()->Collapse(true);
    g1->TreeNode()->Collapse(true);
    a->ListItem()->SetSelected(true);
    DropOnTree({g2}, *g1);
    EXPECT_EQ(tree.Outline(), "カルボト(ゴミ入れ,G(G1(G2(S))))");
    EXPECT_TRUE(g1->TreeNode()->Expanded());
    EXPECT_FALSE(g2->TreeNode()->Expanded()) << "one level only";
    EXPECT_EQ(tree.Selected(), g2->TreeNode());
    EXPECT_EQ(tree.Focused(), g2->TreeNode());
    EXPECT_EQ(root->CurrentFolder(), root.get());
    EXPECT_THAT(SelectedRows(), ElementsAre("A")) << "the list is left alone";

    // The recycle bin moves like any group, and stays the recycle bin.
    DropOnTree({bin}, *s);
    EXPECT_EQ(tree.Outline(), "カルボト(G(G1(G2(S(ゴミ入れ)))))");
    EXPECT_EQ(TRoot::GetRecycledFolder(), bin);
    EXPECT_EQ(bin->Parent(), s);
    EXPECT_THAT(list.Captions(), ElementsAre("G", "A", "B", "C"));
}

}  // namespace
}  // namespace kalvort
