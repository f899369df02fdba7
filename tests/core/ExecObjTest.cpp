/*
 * Checks the item tree of groups, launchers, recycle bins and the root against list, tree and
 * image views and a registry, all linked class-wide through TRoot. The fixture repeats the main
 * window's start-up. A group added below a node gets a tree node of its own, and any item gets a
 * row while its group is current. Each test drives setters, clones, moves, removals, clears and
 * listings and checks that the child list, rows, nodes, the menu and auto-change flags and icon
 * fetches stay in step. The current group, the remembered bin and the view links are shared by
 * every item, so the fixture resets them around each test. The teardown tests check that
 * BeginDestroy before freeing the root leaves the views untouched and writes the filters once.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/Exceptions.h"
#include "core/ExecObj.h"
#include "support/FakeViews.h"
#include "support/ItemTree.h"
#include "support/MemoryRegistry.h"

namespace kalvort {
namespace {

using test::AddChild;
using test::Captions;
using test::FakeImageList;
using test::FakeListItem;
using test::FakeListView;
using test::FakeTreeNode;
using test::FakeTreeView;
using test::MemoryRegistry;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::ThrowsMessage;

// A program launcher whose icon fetch only counts and hands out the next
// image. Its copies stay of this class, so their fetches count as well.
class IconCountingLauncher : public TLauncherExec {
public:
    // UpdateIcon only counts and stores the next image, from 5 upward. Clone keeps the class, so a
    // copy's fetches count as well.
    explicit IconCountingLauncher(TCompositeItem* parent) : TLauncherExec(parent) {}

    void UpdateIcon() override {
        ++fetches;
        StoreImageIndex(nextImage++);
    }
    // The copy is made without a parent and takes the launcher fields through CopyLauncherFields.
    // The clone tests check which fields those are.
    ItemPtr Clone() const override {
        auto copy = MakeItem<IconCountingLauncher>(nullptr);
        copy->CopyLauncherFields(*this);
        return copy;
    }
    void SetImage(int index) { StoreImageIndex(index); }

    // Static, so shared by every instance; tests zero it before measuring.
    static inline int fetches = 0;
    static inline int nextImage = 5;
};

// Captions in iterator order. The walk never yields the root it starts from, so an empty root
// gives an empty list.
std::vector<std::string> WalkOrder(TCompositeItem* root) {
    std::vector<std::string> order;
    for (TExecItemIterator it(root); !it.Eof(); it.Next()) order.push_back(it.Current()->Caption());
    return order;
}

// The main window's start-up: views linked class-wide, the root bound to a
// top-level node and made current, a recycle bin, the root's node expanded.
class ExecObjTest : public ::testing::Test {
protected:
    // The views are linked before the root is made, so the root and everything added to it find
    // them.
    ExecObjTest() {
        TRoot::ResetClassWide();
        TRoot::SetListView(&list_);
        TRoot::SetTreeView(&tree_);
        TRoot::SetMenuImages(&images_);
        TRoot::SetListImages(&images_);
        TRoot::SetRegistry(&registry_);
        IconCountingLauncher::fetches = 0;
        // The main window's check-box handler: it copies a row's box into its item.
        list_.OnChange = [](IListItem* row) {
            // A row without an item is ignored.
            if (TExecItem* item = row->Data()) item->SetShowInMenu(row->Checked());
        };
        root_ = MakeItem<TRoot>();
        // The root's node is a top-level node, and groups added below get nodes under it.
        root_->BindTreeNode(tree_.AddChild(nullptr));
        // Null makes the root current and lists it, as later tests check.
        root_->SetCurrentFolder(nullptr);
        auto bin = MakeItem<TRecycledFolder>(root_.get());
        bin_ = bin.get();
        root_->AddItem(std::move(bin));
        // The flag is set and the node expanded by hand, as the window does; a node without child
        // nodes is not expanded by the flag alone.
        root_->SetExpanded(true);
        root_->TreeNode()->Expand(false);
        // Adding the bin flagged the menu. Clearing the flag lets each test see only its own
        // changes.
        root_->SetMenuChanged(false);
    }
    ~ExecObjTest() override {
        // The root is freed while the views it writes to still exist.
        root_.reset();
        TRoot::ResetClassWide();
    }

    // Moves Item from its group into Target, as the commands do.
    void Move(TExecItem* item, TCompositeItem* target) { target->AddItem(item->Parent()->RemoveItem(item)); }

    // The linked list and tree views create the rows and nodes, so these casts reach their
    // recorded state.
    static FakeListItem* Row(const TExecItem* item) { return static_cast<FakeListItem*>(item->ListItem()); }
    static FakeTreeNode* Node(const TExecItem* item) { return static_cast<FakeTreeNode*>(item->TreeNode()); }

    FakeListView list_;
    FakeTreeView tree_;
    FakeImageList images_;
    MemoryRegistry registry_;
    Owned<TRoot> root_;
    TRecycledFolder* bin_ = nullptr;
};

// ------------------------------------------------------------------ defaults

TEST_F(ExecObjTest, NewItemsHaveTheirClassDefaults) {
    // Each class's defaults, checked on items made with a group as parent but never added. The
    // parent link and root are set, yet the item has no index, row or node, and the group stays
    // empty. Bins start hidden from the menu. Program and folder launchers start with image -1,
    // URL launchers with 4, groups and bins with 0.
    struct Case {
        const char* name;
        std::function<ItemPtr(TCompositeItem*)> make;
        std::string caption;
        bool showInMenu;
        int image;
    };
    const Case cases[] = {
        {"program launcher", [](auto p) { return MakeItem<TLauncherExec>(p); }, "新規ランチャ", true, -1},
        {"folder launcher", [](auto p) { return MakeItem<TLauncherFolder>(p); }, "新規ランチャ(フォルダ)",
         true, -1},
        {"URL launcher", [](auto p) { return MakeItem<TLauncherURL>(p); }, "新規ランチャ(URL)", true, 4},
        {"group", [](auto p) { return MakeItem<TFolder>(p); }, "新規グループ", true, 0},
        {"recycle bin", [](auto p) { return MakeItem<TRecycledFolder>(p); }, "ゴミ入れ", false, 0},
    };
    TFolder* group = AddChild<TFolder>(root_.get(), "G");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ItemPtr item = c.make(group);
        EXPECT_EQ(item->Caption(), c.caption);
        EXPECT_EQ(item->ShowInMenu(), c.showInMenu);
        EXPECT_EQ(item->ImageIndex(), c.image);
        EXPECT_EQ(item->UseCount(), 0);
        EXPECT_FALSE(item->FixedPosition());
        EXPECT_FALSE(item->Expanded());
        EXPECT_TRUE(item->FileName().empty());
        EXPECT_EQ(item->BackColor(), clBtnFace);
        EXPECT_EQ(item->SelectedBackColor(), clHighlight);
        EXPECT_EQ(item->FontColor(), clBtnText);
        EXPECT_EQ(item->SelectedFontColor(), clHighlightText);
        EXPECT_FALSE(item->UseOwnColors());
        EXPECT_TRUE(item->WasRunning());
        EXPECT_TRUE(item->IsRunning());
        EXPECT_EQ(item->ListItem(), nullptr);
        EXPECT_EQ(item->TreeNode(), nullptr);
        EXPECT_EQ(item->Parent(), group);
        EXPECT_EQ(item->GetRoot(), root_.get());
        EXPECT_EQ(item->IndexInParent(), -1);
        EXPECT_EQ(group->GetCount(), 0);
        if (auto* launcher = dynamic_cast<TLauncher*>(item.get())) {
            EXPECT_TRUE(launcher->Parameters().empty());
            EXPECT_TRUE(launcher->WorkingFolder().empty());
        }
    }
}

// A new root has no parent, no current group, no flags set and no filters.
TEST_F(ExecObjTest, NewRootHasItsDefaultsAndKindFontsCopiedFromItsFont) {
    auto root = MakeItem<TRoot>();
    EXPECT_EQ(root->Caption(), "カルボト");
    EXPECT_EQ(root->Parent(), nullptr);
    EXPECT_EQ(root->CurrentFolder(), nullptr);
    EXPECT_FALSE(root->Destroying());
    EXPECT_FALSE(root->AutoChanged());
    EXPECT_FALSE(root->MenuChanged());
    EXPECT_TRUE(root->MoveFirstPosition());
    EXPECT_TRUE(root->UpperFirst());
    EXPECT_EQ(root->ImageIndex(), 0);
    EXPECT_EQ(root->Filters().Count(), 0);
    EXPECT_EQ(root->Font().Name, "ＭＳ Ｐゴシック");
    EXPECT_EQ(root->Font().Size, 9);
    EXPECT_EQ(root->Font().Style, 0);
    EXPECT_EQ(root->Font().Charset, 128);
    EXPECT_EQ(root->Font().Pitch, TFontPitch::fpDefault);

    // One kind's switch, four colours and font, read through the root's getters. Every kind starts
    // switched off, with the button and highlight colours and a font equal to the common one.
    struct Kind {
        const char* name;
        bool use;
        TColor back, selectedBack, font, selectedFont;
        const TFont& fontObject;
    };
    const TRoot& r = *root;
    const Kind kinds[] = {
        {"group", r.UseGroupColors(), r.GroupBackColor(), r.GroupSelectedBackColor(), r.GroupFontColor(),
         r.GroupSelectedFontColor(), r.GroupFont()},
        {"program launcher", r.UseLauncherColors(), r.LauncherBackColor(), r.LauncherSelectedBackColor(),
         r.LauncherFontColor(), r.LauncherSelectedFontColor(), r.LauncherFont()},
        {"folder launcher", r.UseFolderLauncherColors(), r.FolderLauncherBackColor(),
         r.FolderLauncherSelectedBackColor(), r.FolderLauncherFontColor(),
         r.FolderLauncherSelectedFontColor(), r.FolderLauncherFont()},
        {"URL launcher", r.UseURLLauncherColors(), r.URLLauncherBackColor(), r.URLLauncherSelectedBackColor(),
         r.URLLauncherFontColor(), r.URLLauncherSelectedFontColor(), r.URLLauncherFont()},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.name);
        EXPECT_FALSE(k.use);
        EXPECT_EQ(k.back, clBtnFace);
        EXPECT_EQ(k.selectedBack, clHighlight);
        EXPECT_EQ(k.font, clBtnText);
        EXPECT_EQ(k.selectedFont, clHighlightText);
        EXPECT_EQ(k.fontObject, root->Font());
    }

    // The main window's font reaches the common font only, and as a copy.
    TFont formFont;
    formFont.Name = "Tahoma";
    formFont.Size = 8;
    root->SetFont(formFont);
    // Changed after the call. The root must not follow, which shows that SetFont copied the font.
    formFont.Size = 20;
    EXPECT_EQ(root->Font().Name, "Tahoma");
    EXPECT_EQ(root->Font().Size, 8);
    EXPECT_EQ(root->GroupFont().Name, "ＭＳ Ｐゴシック");
    EXPECT_EQ(root->URLLauncherFont().Name, "ＭＳ Ｐゴシック");
}

TEST(UseCountTest, NextUseCountWrapsAtTheLimit) {
    // Adds one, and at INT32_MAX wraps to INT32_MIN instead of overflowing; -1 gives 0.
    EXPECT_EQ(NextUseCount(0), 1);
    EXPECT_EQ(NextUseCount(-1), 0);
    EXPECT_EQ(NextUseCount(INT32_MAX), INT32_MIN);
}

// ------------------------------------------------------------------- setters

TEST_F(ExecObjTest, SettersStoreSetTheirFlagAndWriteTheirRow) {
    // The root is current, so everything added to it directly gets a row; the launcher in the bin
    // gets none.
    auto* launcher = AddChild<IconCountingLauncher>(root_.get(), "L");
    auto* url = AddChild<TLauncherURL>(root_.get(), "U");
    auto* group = AddChild<TFolder>(root_.get(), "G");
    auto* binned = AddChild<IconCountingLauncher>(bin_, "B");

    // menuChanged is the root's menu flag afterwards. handlerRan is whether OnChange ran, and
    // fetches is the icon fetch count of IconCountingLauncher.
    struct Case {
        const char* name;
        std::function<void()> act;
        bool menuChanged;
        bool handlerRan;  // the row was written with OnChange attached
        int fetches;
        std::function<void()> check;
    };
    // In order: the "unchanged" cases repeat the value of the case before.
    const Case cases[] = {
        {"caption unchanged", [&] { launcher->SetCaption("L"); }, false, false, 0, [] {}},
        {"caption differing only in case", [&] { group->SetCaption("g"); }, true, false, 0,
         [&] {
             // A change of case alone counts as a change: the caption, the row and the node all
             // take "g", and the menu is flagged.
             EXPECT_EQ(group->Caption(), "g");
             EXPECT_EQ(Row(group)->Caption(), "g");
             EXPECT_EQ(Node(group)->Text(), "g");
         }},
        {"show in menu off", [&] { launcher->SetShowInMenu(false); }, true, false, 0,
         [&] {
             // Turning the menu tick off unticks the row without running the handler.
             EXPECT_FALSE(launcher->ShowInMenu());
             EXPECT_FALSE(Row(launcher)->Checked());
         }},
        {"show in menu unchanged", [&] { launcher->SetShowInMenu(false); }, false, false, 0, [] {}},
        {"use count", [&] { launcher->SetUseCount(3); }, false, true, 0,
         [&] {
             // Writing the count column does run the handler. It copies the row's unticked box
             // back into the item, so ShowInMenu stays false.
             EXPECT_EQ(Row(launcher)->SubItem(1), "3");
             EXPECT_FALSE(launcher->ShowInMenu());
         }},
        {"use count unchanged", [&] { launcher->SetUseCount(3); }, false, false, 0, [] {}},
        {"expanded", [&] { group->SetExpanded(true); }, false, false, 0,
         [&] {
             // The flag is stored, but the node, which has no child nodes, is not expanded.
             EXPECT_TRUE(group->Expanded());
             EXPECT_FALSE(Node(group)->Expanded());
         }},
        {"file name", [&] { launcher->SetFileName("C:\\Tools\\calc.exe"); }, false, false, 1,
         [&] {
             // A new file name shows in column 0 and fetches the icon once, and the row takes the
             // new image, from 5 up. Setting the same name again fetches nothing.
             EXPECT_EQ(Row(launcher)->SubItem(0), "C:\\Tools\\calc.exe");
             EXPECT_EQ(Row(launcher)->ImageIndex(), launcher->ImageIndex());
             EXPECT_GE(launcher->ImageIndex(), 5);
         }},
        {"file name unchanged", [&] { launcher->SetFileName("C:\\Tools\\calc.exe"); }, false, false, 0,
         [] {}},
        {"file name in the bin", [&] { binned->SetFileName("C:\\old.exe"); }, false, false, 0,
         [&] { EXPECT_EQ(binned->FileName(), "C:\\old.exe"); }},
        {"address", [&] { url->SetFileName("http://example.jp/"); }, false, false, 0,
         [&] {
             // A URL's address is stored, but its file column stays empty and its image stays 4. A
             // launcher in the bin likewise takes a new name without a fetch.
             EXPECT_EQ(url->FileName(), "http://example.jp/");
             EXPECT_EQ(Row(url)->SubItem(0), "");
             EXPECT_EQ(url->ImageIndex(), 4);
         }},
        {"fixed position, colours, parameters",
         [&] {
             launcher->SetFixedPosition(true);
             launcher->SetBackColor(clWhite);
             launcher->SetSelectedBackColor(clBlue);
             launcher->SetFontColor(clBlack);
             launcher->SetSelectedFontColor(clYellow);
             launcher->SetUseOwnColors(true);
             launcher->SetParameters("/s");
             launcher->SetWorkingFolder("C:\\");
         },
         false, false, 0,
         [&] {
             // These setters only store: no menu flag, no handler run and no fetch.
             EXPECT_TRUE(launcher->FixedPosition());
             EXPECT_EQ(launcher->BackColor(), clWhite);
             EXPECT_EQ(launcher->SelectedBackColor(), clBlue);
             EXPECT_EQ(launcher->FontColor(), clBlack);
             EXPECT_EQ(launcher->SelectedFontColor(), clYellow);
             EXPECT_TRUE(launcher->UseOwnColors());
             EXPECT_EQ(launcher->Parameters(), "/s");
             EXPECT_EQ(launcher->WorkingFolder(), "C:\\");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The flags, fetch count and handler count start fresh in each case, so each is measured
        // for that case alone.
        root_->SetMenuChanged(false);
        root_->SetAutoChanged(false);
        IconCountingLauncher::fetches = 0;
        const int events = list_.ChangeEvents();
        c.act();
        EXPECT_EQ(root_->MenuChanged(), c.menuChanged);
        // No setter here sets AutoChanged.
        EXPECT_FALSE(root_->AutoChanged());
        EXPECT_EQ(list_.ChangeEvents() > events, c.handlerRan);
        EXPECT_EQ(IconCountingLauncher::fetches, c.fetches);
        c.check();
    }
    // Setters that write a row with the handler detached must attach it again, so it is still
    // there after all cases.
    EXPECT_NE(list_.OnChange, nullptr);
}

// --------------------------------------------------------------------- clone

// Every field through its setter, so a copy shows which ones it took.
void FillEveryField(TExecItem& item) {
    // Each value differs from the class defaults, so a copied field can be told from a default
    // one.
    item.SetCaption("Source");
    item.SetShowInMenu(false);
    item.SetExpanded(true);
    item.SetUseCount(7);
    item.SetFixedPosition(true);
    item.SetBackColor(clWhite);
    item.SetSelectedBackColor(clBlue);
    item.SetFontColor(clAqua);
    item.SetSelectedFontColor(clYellow);
    item.SetUseOwnColors(true);
    if (auto* launcher = dynamic_cast<TLauncher*>(&item)) {
        launcher->SetFileName("C:\\Tools\\tool.exe");
        launcher->SetParameters("-x");
        launcher->SetWorkingFolder("C:\\Work");
    }
    if (auto* folder = dynamic_cast<TLauncherFolder*>(&item)) folder->SetExplorerOption(" /e,");
}

// The bin and the root give no copy. A copy has no parent, row or node; making it adds no row or
// node, flags nothing and fetches no icon. The copy takes the caption, menu tick, image, file
// name, parameters, working folder and explorer option. It does not take expanded, count, fixed
// position, colours or UseOwnColors.
TEST_F(ExecObjTest, CloneGivesALooseCopyOfItsClassOrNothing) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    struct Case {
        const char* name;
        TExecItem* source;
        const std::type_info* copyClass;  // null: no copy
    };
    const Case cases[] = {
        {"program launcher", AddChild<TLauncherExec>(group, "E"), &typeid(TLauncherExec)},
        {"folder launcher", AddChild<TLauncherFolder>(group, "F"), &typeid(TLauncherFolder)},
        {"URL launcher", AddChild<TLauncherURL>(group, "U"), &typeid(TLauncherURL)},
        {"launcher with an icon", AddChild<IconCountingLauncher>(group, "I"), &typeid(IconCountingLauncher)},
        {"group", AddChild<TFolder>(group, "S"), &typeid(TFolder)},
        {"recycle bin", bin_, nullptr},
        {"root", root_.get(), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FillEveryField(*c.source);
        root_->SetMenuChanged(false);
        const int rows = list_.Count(), nodes = tree_.NodeCount(), fetches = IconCountingLauncher::fetches;

        ItemPtr copy = c.source->Clone();

        EXPECT_EQ(list_.Count(), rows);
        EXPECT_EQ(tree_.NodeCount(), nodes);
        EXPECT_FALSE(root_->MenuChanged());
        EXPECT_EQ(IconCountingLauncher::fetches, fetches);
        if (!c.copyClass) {
            EXPECT_EQ(copy, nullptr);
            continue;
        }
        ASSERT_NE(copy, nullptr);
        EXPECT_TRUE(typeid(*copy) == *c.copyClass) << typeid(*copy).name();
        EXPECT_EQ(copy->Parent(), nullptr);
        EXPECT_EQ(copy->ListItem(), nullptr);
        EXPECT_EQ(copy->TreeNode(), nullptr);
        // Taken over:
        EXPECT_EQ(copy->Caption(), "Source");
        EXPECT_FALSE(copy->ShowInMenu());
        EXPECT_EQ(copy->ImageIndex(), c.source->ImageIndex());
        EXPECT_EQ(copy->FileName(), c.source->FileName());
        if (auto* launcher = dynamic_cast<TLauncher*>(copy.get())) {
            EXPECT_EQ(launcher->Parameters(), "-x");
            EXPECT_EQ(launcher->WorkingFolder(), "C:\\Work");
            // The sources are not in a bin, so the copy carries no bin mark.
            EXPECT_FALSE(launcher->CopiedFromRecycleBin());
        }
        if (auto* folder = dynamic_cast<TLauncherFolder*>(copy.get())) {
            EXPECT_EQ(folder->ExplorerOption(), " /e,");
        }
        // Left at the constructor's values:
        EXPECT_FALSE(copy->Expanded());
        EXPECT_EQ(copy->UseCount(), 0);
        EXPECT_FALSE(copy->FixedPosition());
        EXPECT_EQ(copy->BackColor(), clBtnFace);
        EXPECT_EQ(copy->SelectedBackColor(), clHighlight);
        EXPECT_EQ(copy->FontColor(), clBtnText);
        EXPECT_EQ(copy->SelectedFontColor(), clHighlightText);
        EXPECT_FALSE(copy->UseOwnColors());
    }
}

TEST_F(ExecObjTest, CloneOfAGroupCopiesItsSubtreeButNoBin) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    AddChild<TLauncherExec>(group, "a")->SetFileName("C:\\a.exe");
    auto* sub = AddChild<TFolder>(group, "Sub");
    AddChild<TLauncherFolder>(sub, "f")->SetExplorerOption(" /root,");
    AddChild<TRecycledFolder>(group, "inner bin");
    AddChild<TLauncherURL>(group, "u");

    // A bin nested in the group is left out of the copy, while the sub-group and both launchers
    // are copied.
    ItemPtr copy = group->Clone();

    auto* copied = dynamic_cast<TFolder*>(copy.get());
    ASSERT_NE(copied, nullptr);
    // The copy has no parent, so it is its own root. Its children point at their copied parents,
    // and no copy has a node.
    EXPECT_EQ(copied->GetRoot(), copied);
    EXPECT_THAT(Captions(*copied), ElementsAre("a", "Sub", "u"));
    EXPECT_EQ(copied->GetItem(0)->FileName(), "C:\\a.exe");
    for (int i = 0; i < copied->GetCount(); ++i) EXPECT_EQ(copied->GetItem(i)->Parent(), copied);
    auto* copiedSub = dynamic_cast<TFolder*>(copied->GetItem(1));
    ASSERT_NE(copiedSub, nullptr);
    ASSERT_EQ(copiedSub->GetCount(), 1);
    auto* folderLauncher = dynamic_cast<TLauncherFolder*>(copiedSub->GetItem(0));
    ASSERT_NE(folderLauncher, nullptr);
    EXPECT_EQ(folderLauncher->ExplorerOption(), " /root,");
    EXPECT_EQ(folderLauncher->Parent(), copiedSub);
    EXPECT_EQ(copiedSub->TreeNode(), nullptr);
}

// ------------------------------------------------------------------ iterator

TEST_F(ExecObjTest, IteratorWalksPreOrderWithoutTheRoot) {
    // On an empty root the iterator is at its end at once, Current gives the root, and Next there
    // keeps it at the end.
    auto empty = MakeItem<TRoot>();
    TExecItemIterator atEnd(empty.get());
    EXPECT_TRUE(atEnd.Eof());
    EXPECT_EQ(atEnd.Current(), empty.get());
    atEnd.Next();
    EXPECT_TRUE(atEnd.Eof());

    auto root = MakeItem<TRoot>();
    auto* a = AddChild<TFolder>(root.get(), "A");
    AddChild<TLauncherExec>(a, "a1");
    auto* bin = AddChild<TRecycledFolder>(root.get(), "bin");
    AddChild<TLauncherExec>(bin, "b1");
    AddChild<TLauncherExec>(root.get(), "c");
    // A group comes before its children, and the bin's content is included.
    EXPECT_THAT(WalkOrder(root.get()), ElementsAre("A", "a1", "bin", "b1", "c"));

    // An empty group at the end of a deeper branch climbs back correctly.
    AddChild<TFolder>(AddChild<TFolder>(a, "A2"), "A3");
    EXPECT_THAT(WalkOrder(root.get()), ElementsAre("A", "a1", "A2", "A3", "bin", "b1", "c"));
}

TEST_F(ExecObjTest, DescendantRootAndIndexFollowTheParentLinks) {
    auto* a = AddChild<TFolder>(root_.get(), "A");
    auto* b = AddChild<TFolder>(a, "B");
    auto* other = AddChild<TFolder>(root_.get(), "O");
    // IsDescendantOf holds for the item itself.
    EXPECT_TRUE(a->IsDescendantOf(a));
    EXPECT_TRUE(b->IsDescendantOf(a));
    EXPECT_TRUE(b->IsDescendantOf(root_.get()));
    EXPECT_FALSE(a->IsDescendantOf(b));
    EXPECT_FALSE(b->IsDescendantOf(other));
    EXPECT_EQ(b->GetRoot(), root_.get());
    EXPECT_EQ(b->IndexInParent(), 0);
    EXPECT_EQ(other->IndexInParent(), 2);  // after the bin and A
    EXPECT_EQ(root_->IndexInParent(), -1);
    EXPECT_EQ(root_->GetRoot(), root_.get());
}

// ---------------------------------------------------------------- child list

TEST(ExecItemListTest, OwnsItsItemsInOrder) {
    // Insert at the count appends ("e" at 4 of 4). Remove returns ownership, and a second Remove
    // of the same item gives null. SetItem returns the item it replaces.
    TExecItemList list;
    auto make = [](const char* caption) {
        auto item = MakeItem<TLauncherExec>(nullptr);
        item->SetCaption(caption);
        return item;
    };
    list.Add(make("b"));
    list.Add(make("d"));
    list.Insert(0, make("a"));
    list.Insert(2, make("c"));
    list.Insert(4, make("e"));
    ASSERT_EQ(list.GetCount(), 5);
    std::string order;
    for (int i = 0; i < list.GetCount(); ++i) order += list.GetItem(i)->Caption();
    EXPECT_EQ(order, "abcde");

    TExecItem* c = list.GetItem(2);
    EXPECT_EQ(list.IndexOf(c), 2);
    ItemPtr taken = list.Remove(c);
    EXPECT_EQ(taken.get(), c);
    EXPECT_EQ(list.IndexOf(c), -1);
    EXPECT_EQ(list.Remove(c), nullptr);
    EXPECT_EQ(list.GetCount(), 4);

    ItemPtr previous = list.SetItem(0, std::move(taken));
    EXPECT_EQ(previous->Caption(), "a");
    EXPECT_EQ(list.GetItem(0), c);

    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

// Each case is one past the valid range and must throw EListError naming the index. The group, the
// list, the rows, the nodes and the menu flag must stay unchanged. InsertItem accepts 0 to count,
// so 3 fails on 2 children.
TEST_F(ExecObjTest, IndexErrorsChangeNothing) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    AddChild<TLauncherExec>(group, "x");
    AddChild<TLauncherExec>(group, "y");
    ItemPtr loose = MakeItem<TLauncherExec>(group);
    TExecItem* raw = loose.get();
    TExecItemList list;
    list.Add(MakeItem<TLauncherExec>(nullptr));

    struct Case {
        const char* name;
        std::function<void()> act;
        const char* message;
    };
    const Case cases[] = {
        {"group GetItem(-1)", [&] { group->GetItem(-1); }, "List index out of bounds (-1)"},
        {"group GetItem(count)", [&] { group->GetItem(2); }, "List index out of bounds (2)"},
        {"InsertItem(count + 1)", [&] { group->InsertItem(3, std::move(loose)); },
         "List index out of bounds (3)"},
        {"InsertItem(-1)", [&] { group->InsertItem(-1, std::move(loose)); }, "List index out of bounds (-1)"},
        {"list SetItem(count)", [&] { list.SetItem(1, nullptr); }, "List index out of bounds (1)"},
        {"list Insert(count + 1)", [&] { list.Insert(2, MakeItem<TLauncherExec>(nullptr)); },
         "List index out of bounds (2)"},
    };
    // Snapshots taken once, since no case may change them.
    const int rows = list_.Count(), nodes = tree_.NodeCount();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_->SetMenuChanged(false);
        EXPECT_THAT(c.act, ThrowsMessage<EListError>(HasSubstr(c.message)));
        EXPECT_EQ(group->GetCount(), 2);
        EXPECT_EQ(list.GetCount(), 1);
        EXPECT_EQ(list_.Count(), rows);
        EXPECT_EQ(tree_.NodeCount(), nodes);
        EXPECT_FALSE(root_->MenuChanged());
        EXPECT_EQ(loose.get(), raw);  // the caller keeps the item
    }
}

// -------------------------------------------------------- tree operations

TEST_F(ExecObjTest, AddItemLinksTheChildAndGivesItARowAndANode) {
    // A launcher gets its parent and flags the menu, but gets no tree node; only groups appear in
    // the tree.
    auto* launcher = AddChild<TLauncherExec>(root_.get(), "L");
    EXPECT_EQ(launcher->Parent(), root_.get());
    EXPECT_EQ(launcher->TreeNode(), nullptr);
    EXPECT_TRUE(root_->MenuChanged());

    auto* group = AddChild<TFolder>(root_.get(), "G");
    // The rows stand in adding order until the next listing.
    EXPECT_THAT(list_.Captions(), ElementsAre("ゴミ入れ", "L", "G"));
    EXPECT_EQ(list_.Row(2)->Data(), group);
    EXPECT_EQ(Node(group)->Parent(), Node(root_.get()));
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,G)");

    // Into a group that is not current: a node, no row.
    auto* inner = AddChild<TLauncherExec>(group, "in");
    auto* sub = AddChild<TFolder>(group, "Sub");
    EXPECT_EQ(inner->ListItem(), nullptr);
    EXPECT_EQ(sub->ListItem(), nullptr);
    EXPECT_EQ(list_.Count(), 3);
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,G(Sub))");

    // Every update opened on either view was closed again, and the tree's RecursiveCalls counter
    // stays 0.
    EXPECT_TRUE(tree_.Updates().Balanced());
    EXPECT_TRUE(list_.Updates().Balanced());
    EXPECT_EQ(tree_.RecursiveCalls(), 0);
}

TEST_F(ExecObjTest, AddingAGroupExpandsAParentWhoseExpandedFlagIsSet) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    group->SetExpanded(true);
    EXPECT_FALSE(Node(group)->Expanded());  // a node without children stays collapsed
    AddChild<TFolder>(group, "Sub");
    // The first child group expands a parent whose flag is set; a parent without the flag stays
    // collapsed.
    EXPECT_TRUE(Node(group)->Expanded());

    auto* closed = AddChild<TFolder>(root_.get(), "C");
    AddChild<TFolder>(closed, "Sub");
    EXPECT_FALSE(Node(closed)->Expanded());
}

TEST_F(ExecObjTest, RemoveItemKeepsTheParentLinkAndDropsRowAndNodes) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    auto* sub = AddChild<TFolder>(group, "Sub");
    auto* subSub = AddChild<TFolder>(sub, "SubSub");
    group->SetExpanded(true);
    // The control collapses nodes while it deletes them.
    tree_.OnDeleting = [](FakeTreeNode* node) {
        if (TExecItem* item = node->Data()) item->SetExpanded(false);
    };
    root_->SetMenuChanged(false);

    // Removing hands back ownership and keeps the parent link, but the index becomes -1. The row
    // goes, the nodes of the whole subtree are deleted, and the menu is flagged.
    ItemPtr removed = root_->RemoveItem(group);

    ASSERT_EQ(removed.get(), group);
    EXPECT_EQ(group->Parent(), root_.get());
    EXPECT_EQ(group->IndexInParent(), -1);
    // The handler collapsed each node as it was deleted, yet the Expanded flag survives.
    EXPECT_TRUE(group->Expanded());
    EXPECT_EQ(group->ListItem(), nullptr);
    for (TExecItem* item :
         {static_cast<TExecItem*>(group), static_cast<TExecItem*>(sub), static_cast<TExecItem*>(subSub)})
        EXPECT_EQ(item->TreeNode(), nullptr);
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ)");
    EXPECT_THAT(list_.Captions(), ElementsAre("ゴミ入れ"));
    EXPECT_TRUE(root_->MenuChanged());

    // Not a child: nothing happens.
    root_->SetMenuChanged(false);
    // sub is a grandchild of the root, not a child.
    EXPECT_EQ(root_->RemoveItem(sub), nullptr);
    EXPECT_FALSE(root_->MenuChanged());

    // Freed afterwards, it reaches the root through its link and finds
    // nothing of its own left in the views.
    tree_.OnDeleting = nullptr;
    const int rows = list_.Count(), nodes = tree_.NodeCount();
    // Freeing it leaves the root current.
    removed.reset();
    EXPECT_EQ(list_.Count(), rows);
    EXPECT_EQ(tree_.NodeCount(), nodes);
    EXPECT_EQ(root_->CurrentFolder(), root_.get());
}

TEST_F(ExecObjTest, RemovingAGroupThatHoldsTheCurrentGroupLeavesItCurrent) {
    auto* outer = AddChild<TFolder>(root_.get(), "Outer");
    auto* current = AddChild<TFolder>(outer, "Current");
    auto* target = AddChild<TFolder>(root_.get(), "Target");
    root_->SetCurrentFolder(current);

    // The current group stays current while it is out of the tree and has no node.
    ItemPtr removed = root_->RemoveItem(outer);
    EXPECT_EQ(root_->CurrentFolder(), current);
    EXPECT_EQ(current->TreeNode(), nullptr);

    // Re-added under Target, the subtree gets nodes again. The current group's node shows image 1
    // and its parent's node 0.
    target->AddItem(std::move(removed));
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,Target(Outer(Current)))");
    ASSERT_NE(current->TreeNode(), nullptr);
    EXPECT_EQ(Node(current)->ImageIndex(), 1);
    EXPECT_EQ(Node(current)->SelectedIndex(), 1);
    EXPECT_EQ(Node(outer)->ImageIndex(), 0);
}

TEST_F(ExecObjTest, InsertItemPutsAChildBackAtItsPlaceInListRowsAndNodes) {
    auto* group = AddChild<TFolder>(root_.get(), "P");
    AddChild<TLauncherExec>(group, "L1");
    auto* g1 = AddChild<TFolder>(group, "G1");
    AddChild<TLauncherExec>(group, "L2");
    auto* g2 = AddChild<TFolder>(group, "G2");
    auto* l3 = AddChild<TLauncherExec>(group, "L3");
    root_->SetCurrentFolder(group);
    ASSERT_THAT(list_.Captions(), ElementsAre("G1", "G2", "L1", "L2", "L3"));

    // Insertion keeps the child order, and the rows follow it even though listing had put groups
    // first: L3 leads both.
    group->InsertItem(0, group->RemoveItem(l3));
    EXPECT_THAT(Captions(*group), ElementsAre("L3", "G1", "G2", "L1", "L2"));
    EXPECT_THAT(list_.Captions(), ElementsAre("L3", "G1", "G2", "L1", "L2"));
    EXPECT_EQ(list_.Row(0)->Data(), l3);
    EXPECT_EQ(l3->Parent(), group);

    ItemPtr moved = group->RemoveItem(l3);
    group->InsertItem(group->GetCount(), std::move(moved));  // Index = count appends
    EXPECT_THAT(Captions(*group), ElementsAre("G1", "G2", "L1", "L2", "L3"));
    EXPECT_THAT(list_.Captions(), ElementsAre("G1", "G2", "L1", "L2", "L3"));

    // A moved group takes its new place in the tree.
    group->InsertItem(0, group->RemoveItem(g2));
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,P(G2,G1))");
    // G1's node keeps its parent while its sibling moves.
    EXPECT_EQ(Node(g1)->Parent(), Node(group));
    EXPECT_TRUE(tree_.Updates().Balanced());
    EXPECT_TRUE(list_.Updates().Balanced());
}

TEST_F(ExecObjTest, ClearItemsFreesEveryChildWithItsRowAndNode) {
    auto* group = AddChild<TFolder>(root_.get(), "P");
    AddChild<TFolder>(AddChild<TFolder>(group, "G"), "GG");
    AddChild<TLauncherExec>(group, "L");
    root_->SetCurrentFolder(group);
    root_->SetMenuChanged(false);
    // Update counts, to show that the clear wrapped its work in view updates.
    const int listUpdates = list_.Updates().Updates(), treeUpdates = tree_.Updates().Updates();

    // Every child is freed with its row and node, and the group's own node stays, now without
    // children.
    group->ClearItems();

    EXPECT_EQ(group->GetCount(), 0);
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,P)");
    EXPECT_TRUE(root_->MenuChanged());
    EXPECT_GT(list_.Updates().Updates(), listUpdates);
    EXPECT_GT(tree_.Updates().Updates(), treeUpdates);
    EXPECT_TRUE(list_.Updates().Balanced());
    EXPECT_TRUE(tree_.Updates().Balanced());
}

TEST_F(ExecObjTest, ClearingTheRootWhileAGroupBelowIsCurrentFreesEverything) {
    // Freeing the current group lists the root while the root's own list is
    // being emptied.
    auto* outer = AddChild<TFolder>(root_.get(), "Outer");
    auto* current = AddChild<TFolder>(outer, "Current");
    AddChild<TLauncherExec>(current, "c");
    AddChild<TLauncherExec>(root_.get(), "L1");
    AddChild<TFolder>(root_.get(), "G");
    AddChild<TLauncherExec>(root_.get(), "L2");
    root_->SetCurrentFolder(current);

    root_->ClearItems();

    // The current group's rows go with it; after the relisting the root's
    // rest still goes first to last, in its new order.
    EXPECT_THAT(list_.DeletedRows(), ElementsAre("c", "G", "L1", "L2"));
    EXPECT_EQ(root_->GetCount(), 0);
    // The root is current afterwards and its node shows image 1. The bin was freed as well, so no
    // bin is remembered.
    EXPECT_EQ(root_->CurrentFolder(), root_.get());
    EXPECT_EQ(list_.Count(), 0);
    EXPECT_EQ(tree_.Outline(), "カルボト");
    EXPECT_EQ(Node(root_.get())->ImageIndex(), 1);
    EXPECT_EQ(TRoot::GetRecycledFolder(), nullptr);
}

// ------------------------------------------------------------------- listing

TEST_F(ExecObjTest, ListingPutsGroupsFirstAndRewritesTheChildList) {
    auto* group = AddChild<TFolder>(root_.get(), "P");
    auto* l1 = AddChild<TLauncherExec>(group, "L1");
    l1->SetFileName("C:\\l1.exe");
    l1->SetUseCount(4);
    l1->SetShowInMenu(false);
    AddChild<TFolder>(group, "G1");
    AddChild<TLauncherURL>(group, "L2");
    AddChild<TFolder>(group, "G2");
    // Set here to show that listing resets it.
    root_->SetAutoChanged(true);

    // Making the group current reorders its child list, groups first and each part in its old
    // order. It writes one row per child: the caption, the file in column 0, the use count in
    // column 1, the image, and a tick from ShowInMenu. A URL launcher shows no file.
    root_->SetCurrentFolder(group);

    EXPECT_THAT(Captions(*group), ElementsAre("G1", "G2", "L1", "L2"));
    EXPECT_FALSE(root_->AutoChanged());
    EXPECT_EQ(list_.SmallImages(), &images_);
    struct RowText {
        std::string caption, file, count;
        int image;
        bool checked;
    };
    const RowText expected[] = {
        {"G1", "", "0", 0, true},
        {"G2", "", "0", 0, true},
        {"L1", "C:\\l1.exe", "4", -1, false},
        {"L2", "", "0", 4, true},
    };
    ASSERT_EQ(list_.Count(), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(expected[i].caption);
        FakeListItem* row = list_.Row(i);
        EXPECT_EQ(row->Data(), group->GetItem(i));
        EXPECT_EQ(row->Data()->ListItem(), row);
        EXPECT_EQ(row->Caption(), expected[i].caption);
        ASSERT_EQ(row->SubItemCount(), 2);
        EXPECT_EQ(row->SubItem(0), expected[i].file);
        EXPECT_EQ(row->SubItem(1), expected[i].count);
        EXPECT_EQ(row->ImageIndex(), expected[i].image);
        EXPECT_EQ(row->Checked(), expected[i].checked);
    }
    EXPECT_TRUE(list_.Updates().Balanced());

    // The items of the list before forget their rows.
    EXPECT_EQ(bin_->ListItem(), nullptr);
    EXPECT_EQ(group->ListItem(), nullptr);
}

TEST_F(ExecObjTest, TheBinIsListedWithoutImagesAndShowsImageTwoInItsParent) {
    auto* iconed = AddChild<IconCountingLauncher>(bin_, "I");
    iconed->SetImage(7);
    auto* inBin = AddChild<TFolder>(bin_, "Sub");

    // The bin's row in its parent shows image 2, whatever the bin's own image.
    EXPECT_EQ(Row(bin_)->ImageIndex(), 2);
    root_->SetCurrentFolder(bin_);
    // The bin is listed without small images, yet its rows still carry the items' images, 7 here.
    // A group inside the bin lists with images again.
    EXPECT_EQ(list_.SmallImages(), nullptr);
    EXPECT_EQ(Row(iconed)->ImageIndex(), 7);
    root_->SetCurrentFolder(inBin);
    EXPECT_EQ(list_.SmallImages(), &images_);
    root_->SetCurrentFolder(nullptr);
    EXPECT_EQ(list_.SmallImages(), &images_);
    EXPECT_EQ(Row(bin_)->ImageIndex(), 2);
}

TEST_F(ExecObjTest, BindingARowLeavesTheItemsCheckStateAlone) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown ? "shown" : "hidden");
        auto* group = AddChild<TFolder>(root_.get(), "P");
        const std::vector<TExecItem*> items = {
            AddChild<TLauncherExec>(group, "L"), AddChild<TLauncherURL>(group, "U"),
            AddChild<TFolder>(group, "F"), AddChild<TRecycledFolder>(group, "B")};
        for (TExecItem* item : items) item->SetShowInMenu(shown);
        const int events = list_.ChangeEvents();

        // Listing writes the ticks without running the handler, so nothing is written back to
        // ShowInMenu, for hidden and shown items alike.
        root_->SetCurrentFolder(group);
        EXPECT_EQ(list_.ChangeEvents(), events);
        for (TExecItem* item : items) {
            SCOPED_TRACE(item->Caption());
            EXPECT_EQ(item->ShowInMenu(), shown);
            EXPECT_EQ(Row(item)->Checked(), shown);
            // Rebinding in place (nil keeps the row) writes the same.
            item->BindListItem(nullptr);
            EXPECT_EQ(item->ShowInMenu(), shown);
        }
        EXPECT_EQ(list_.ChangeEvents(), events);

        // The handler is back afterwards: the user's tick reaches the item.
        Row(items[0])->SetChecked(!shown);
        EXPECT_EQ(items[0]->ShowInMenu(), !shown);
        // Listing the root drops this group's rows before the next pass adds another group named
        // P.
        root_->SetCurrentFolder(nullptr);
    }
    // An item without a row binds nothing.
    auto* unlisted = AddChild<TLauncherExec>(bin_, "U");
    // The item is in the bin, which is not current, so it has no row to rebind.
    unlisted->BindListItem(nullptr);
    EXPECT_EQ(unlisted->ListItem(), nullptr);
}

// ------------------------------------------------------------- current group

TEST_F(ExecObjTest, SetCurrentFolderMarksTheNodeAndListsTheGroup) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    AddChild<TLauncherExec>(group, "g1");
    struct Case {
        const char* name;
        TCompositeItem* group;
        int current, other;
    };
    // A current group's node shows image 1 and otherwise 0; the bin shows 3 and 2. The root's node
    // shows 0 unless the root is current, then 1. Becoming current also selects, focuses and
    // repaints the node, and repaints the root's node.
    const Case cases[] = {
        {"group", group, 1, 0},
        {"recycle bin", bin_, 3, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTreeNode* node = Node(c.group);
        FakeTreeNode* rootNode = Node(root_.get());
        const int rootRepaints = rootNode->Invalidations(), repaints = node->Invalidations();

        root_->SetCurrentFolder(c.group);
        EXPECT_EQ(root_->CurrentFolder(), c.group);
        EXPECT_EQ(node->ImageIndex(), c.current);
        EXPECT_EQ(node->SelectedIndex(), c.current);
        EXPECT_EQ(tree_.Selected(), node);
        EXPECT_EQ(tree_.Focused(), node);
        EXPECT_GT(node->Invalidations(), repaints);
        EXPECT_EQ(rootNode->ImageIndex(), 0);
        EXPECT_GT(rootNode->Invalidations(), rootRepaints);
        EXPECT_EQ(list_.Items().size(), static_cast<size_t>(c.group->GetCount()));

        // Current again: the list is not filled anew.
        const int clears = list_.Clears();
        root_->SetCurrentFolder(c.group);
        EXPECT_EQ(list_.Clears(), clears);

        root_->SetCurrentFolder(nullptr);
        EXPECT_EQ(root_->CurrentFolder(), root_.get());
        EXPECT_EQ(node->ImageIndex(), c.other);
        EXPECT_EQ(node->SelectedIndex(), c.other);
        EXPECT_EQ(rootNode->ImageIndex(), 1);
        EXPECT_EQ(tree_.Selected(), rootNode);
        EXPECT_EQ(tree_.Focused(), rootNode);
        // Listing the root puts the bin first, then G.
        EXPECT_EQ(list_.Items(), (std::vector<TExecItem*>{bin_, group}));
    }
}

// RefreshListView clears and lists the current group even when it is already current, and resets
// AutoChanged.
TEST_F(ExecObjTest, RefreshListViewListsTheCurrentGroupAgainAndClearsAutoChanged) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    AddChild<TLauncherExec>(group, "g1");
    for (TCompositeItem* current :
         {static_cast<TCompositeItem*>(root_.get()), static_cast<TCompositeItem*>(group)}) {
        SCOPED_TRACE(current->Caption());
        root_->SetCurrentFolder(current);
        root_->SetAutoChanged(true);
        const int clears = list_.Clears();
        root_->RefreshListView();
        EXPECT_EQ(list_.Clears(), clears + 1);
        EXPECT_EQ(list_.Count(), current->GetCount());
        EXPECT_FALSE(root_->AutoChanged());
    }
}

TEST_F(ExecObjTest, FreeingTheCurrentGroupMakesTheRootCurrent) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    AddChild<TLauncherExec>(AddChild<TFolder>(group, "Sub"), "s");
    root_->SetCurrentFolder(group);

    // Freeing the current group makes the root current and lists it again.
    root_->RemoveItem(group).reset();

    EXPECT_EQ(root_->CurrentFolder(), root_.get());
    EXPECT_EQ(Node(root_.get())->ImageIndex(), 1);
    EXPECT_EQ(list_.Items(), (std::vector<TExecItem*>{bin_}));
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ)");
}

// --------------------------------------------------------------- icons, bins

TEST_F(ExecObjTest, ALauncherFetchesItsIconWhenItLeavesTheBin) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    auto* inBin = AddChild<TFolder>(bin_, "InBin");
    struct Case {
        const char* name;
        TCompositeItem* from;
        TCompositeItem* to;
        int fetches;
    };
    // Moving a launcher whose parent is the bin fetches its icon once, even into a group inside
    // the bin. Moves between groups, or into the bin, fetch nothing.
    const Case cases[] = {
        {"bin to root", bin_, root_.get(), 1},
        {"bin to a group inside the bin", bin_, inBin, 1},
        {"group to group", root_.get(), group, 0},
        {"group into the bin", group, bin_, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* launcher = AddChild<IconCountingLauncher>(c.from, "L");
        IconCountingLauncher::fetches = 0;
        Move(launcher, c.to);
        EXPECT_EQ(launcher->Parent(), c.to);
        EXPECT_EQ(IconCountingLauncher::fetches, c.fetches);
    }
}

// The remembered bin is the one added last. Freeing another bin keeps it, and freeing it leaves
// none.
TEST_F(ExecObjTest, FreeingAnOlderBinKeepsTheRememberedOne) {
    TRecycledFolder* older = bin_;
    auto* newer = AddChild<TRecycledFolder>(root_.get(), "ゴミ入れ");
    EXPECT_EQ(TRoot::GetRecycledFolder(), newer);

    root_->RemoveItem(older).reset();
    EXPECT_EQ(TRoot::GetRecycledFolder(), newer);

    root_->RemoveItem(newer).reset();
    EXPECT_EQ(TRoot::GetRecycledFolder(), nullptr);
}

TEST_F(ExecObjTest, ACopyOutlivesTheGroupItWasTakenFrom) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    auto* launcher = AddChild<TLauncherExec>(group, "L");
    AddChild<TLauncherExec>(AddChild<TFolder>(group, "Sub"), "s");
    // Both copies are taken before the source goes and must not depend on it afterwards.
    ItemPtr groupCopy = group->Clone();
    ItemPtr launcherCopy = launcher->Clone();

    root_->RemoveItem(group).reset();

    // Freed without being placed.
    launcherCopy.reset();
    // Placed: it gets its views where it lands.
    TExecItem* placed = groupCopy.get();
    root_->AddItem(std::move(groupCopy));
    EXPECT_EQ(placed->Parent(), root_.get());
    EXPECT_EQ(tree_.Outline(), "カルボト(ゴミ入れ,G(Sub))");
    EXPECT_EQ(Row(placed)->Data(), placed);
}

TEST_F(ExecObjTest, ACopyTakenFromTheBinFetchesItsIconOnceWhenPlacedOutside) {
    struct Case {
        const char* name;
        bool intoBin;
        int fetches;
    };
    const Case cases[] = {{"placed in a group", false, 1}, {"placed in a bin", true, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* source = AddChild<TRecycledFolder>(root_.get(), "old bin");
        auto* binned = AddChild<IconCountingLauncher>(source, "L");
        auto* group = AddChild<TFolder>(root_.get(), "G");
        TCompositeItem* target = c.intoBin
                                     ? static_cast<TCompositeItem*>(AddChild<TRecycledFolder>(group, "bin"))
                                     : static_cast<TCompositeItem*>(group);
        IconCountingLauncher::fetches = 0;

        // A copy taken from a bin carries the bin mark and fetches nothing yet, even after that
        // bin is freed.
        ItemPtr copy = binned->Clone();
        auto* launcher = static_cast<TLauncher*>(copy.get());
        EXPECT_TRUE(launcher->CopiedFromRecycleBin());
        root_->RemoveItem(source).reset();  // the source's bin is gone before the paste
        EXPECT_EQ(IconCountingLauncher::fetches, 0);

        // Placed outside any bin it fetches once, placed in a bin it fetches nothing, and either
        // way the mark is cleared.
        target->AddItem(std::move(copy));
        EXPECT_EQ(IconCountingLauncher::fetches, c.fetches);
        EXPECT_FALSE(launcher->CopiedFromRecycleBin());
        Move(launcher, root_.get());
        // Moving from the new bin to the root fetches once, as for any launcher leaving a bin.
        // From a group nothing more is fetched.
        EXPECT_EQ(IconCountingLauncher::fetches, c.intoBin ? 1 : c.fetches);
    }
}

// ------------------------------------------------------------------ teardown

TEST_F(ExecObjTest, FreeingTheRootAfterBeginDestroyTouchesNoViewAndWritesTheFiltersOnce) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    AddChild<TLauncherExec>(AddChild<TFolder>(group, "Sub"), "s");
    AddChild<TLauncherExec>(bin_, "b");
    AddChild<TLauncherExec>(root_.get(), "L");
    root_->SetCurrentFolder(group);
    root_->Filters().Add("*\\SETUP.EXE");
    root_->Filters().Add("*.DLL");
    // Snapshots of every view effect, compared after the root is freed.
    const int rows = list_.Count(), nodes = tree_.NodeCount(), events = list_.ChangeEvents();
    const int listUpdates = list_.Updates().Updates(), treeUpdates = tree_.Updates().Updates();
    FakeTreeNode* groupNode = Node(group);
    const int clears = list_.Clears(), repaints = groupNode->Invalidations();

    // After BeginDestroy, freeing the root makes no row, node, handler, update, clear or repaint
    // change and forgets the bin. It writes one value per filter, named Filter0 and Filter1 under
    // the product key plus "Filter".
    root_->BeginDestroy();
    root_.reset();

    EXPECT_EQ(list_.Count(), rows);
    EXPECT_EQ(tree_.NodeCount(), nodes);
    EXPECT_EQ(list_.ChangeEvents(), events);
    EXPECT_EQ(list_.Updates().Updates(), listUpdates);
    EXPECT_EQ(tree_.Updates().Updates(), treeUpdates);
    EXPECT_EQ(list_.Clears(), clears);
    EXPECT_EQ(groupNode->Invalidations(), repaints);
    EXPECT_EQ(TRoot::GetRecycledFolder(), nullptr);
    const std::string filterKey = std::string(kProductKey) + "Filter";
    EXPECT_THAT(registry_.Names(filterKey), ElementsAre("Filter0", "Filter1"));
    EXPECT_EQ(registry_.WriteCount(), 2);
}

TEST_F(ExecObjTest, FreeingTheRootWithoutBeginDestroyEmptiesTheViewsChildrenFirst) {
    auto* group = AddChild<TFolder>(root_.get(), "G");
    AddChild<TLauncherExec>(AddChild<TFolder>(group, "Sub"), "s");
    AddChild<TLauncherExec>(root_.get(), "L");
    root_->SetCurrentFolder(group);

    // Without BeginDestroy, freeing empties both views, inside balanced updates.
    root_.reset();

    EXPECT_EQ(list_.Count(), 0);
    EXPECT_EQ(tree_.NodeCount(), 0);
    EXPECT_TRUE(list_.Updates().Balanced());
    EXPECT_TRUE(tree_.Updates().Balanced());
}

TEST_F(ExecObjTest, FreeingTheRootSwallowsARegistryThatRefusesTheWrite) {
    root_->Filters().Add("*.DLL");
    // Every write fails, and freeing the root must not let that failure out.
    registry_.FailWritesAfter(0);
    root_->BeginDestroy();
    EXPECT_NO_THROW(root_.reset());

    // Without a registry there is nothing to write, even where writes would succeed.
    registry_.FailWritesAfter(-1);
    // With no registry linked, freeing writes nothing, so the count stays 0.
    TRoot::SetRegistry(nullptr);
    auto root = MakeItem<TRoot>();
    root->Filters().Add("*.DLL");
    EXPECT_NO_THROW(root.reset());
    EXPECT_EQ(registry_.WriteCount(), 0);
}

}  // namespace
}  // namespace kalvort
