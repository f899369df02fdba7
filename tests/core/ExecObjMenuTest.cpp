// The launcher menu as the tree builds it: which rows, in which order, with
// which colours and font; the caption splitter and the size rules.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "core/ExecObj.h"
#include "core/MenuModel.h"

namespace kalvort {
namespace {

// A program launcher whose image the test chooses.
class ImagedLauncher : public TLauncherExec {
public:
    // Exposes StoreImageIndex, so a test can give a launcher a known image (7 below) and check
    // that its row carries it.
    explicit ImagedLauncher(TCompositeItem* parent) : TLauncherExec(parent) {}
    void SetImage(int index) { StoreImageIndex(index); }
};

// A model that counts how often the tree rebuilt it.
class CountingModel : public TMenuModel {
public:
    // Called each time BuildMenu actually rebuilds, so a test can tell a rebuild from a skipped
    // one.
    void Rebuilt() override { ++rebuilds; }
    int rebuilds = 0;
};

// Builds children of Group from a line such as "g:A(p:a -p:b) u:U +b:Bin(f:x)":
// g group, p program, f folder and u URL launcher, b recycle bin; a leading
// "-" unticks an item, a leading "+" ticks it (a new bin starts unticked).
void Build(TCompositeItem* group, std::string_view& text) {
    // Reads items until the text ends or a ")" closes the current group, leaving that ")" for the
    // caller. The view is shared by reference, so a nested call advances it past the whole
    // subtree. Any letter other than g, b, f and u makes a program launcher.
    for (;;) {
        while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
        if (text.empty() || text.front() == ')') return;
        bool untick = text.front() == '-', tick = text.front() == '+';
        if (untick || tick) text.remove_prefix(1);
        const char kind = text.front();
        // Assumes the letter is followed directly by ":".
        text.remove_prefix(2);  // the letter and its ":"
        // A caption ends at a blank or a parenthesis; with neither left, the rest of the text is
        // the caption.
        size_t end = text.find_first_of(" ()");
        std::string caption(text.substr(0, end));
        text.remove_prefix(end == std::string_view::npos ? text.size() : end);

        ItemPtr item;
        switch (kind) {
            case 'g':
                item = MakeItem<TFolder>(group);
                break;
            case 'b':
                item = MakeItem<TRecycledFolder>(group);
                break;
            case 'f':
                item = MakeItem<TLauncherFolder>(group);
                break;
            case 'u':
                item = MakeItem<TLauncherURL>(group);
                break;
            default:
                item = MakeItem<TLauncherExec>(group);
                break;
        }
        item->SetCaption(caption);
        // Without a prefix the item keeps its class default, which for a bin is unticked.
        if (untick) item->SetShowInMenu(false);
        if (tick) item->SetShowInMenu(true);
        // Kept for the recursion below, since item is empty after the move.
        TExecItem* raw = item.get();
        group->AddItem(std::move(item));
        if (!text.empty() && text.front() == '(') {
            text.remove_prefix(1);
            // A "(" is taken to follow a group or a bin; the cast relies on that.
            Build(static_cast<TCompositeItem*>(raw), text);
            // Consumes the ")" that the nested call stopped at.
            text.remove_prefix(1);  // ")"
        }
    }
}

// The rows as a line, each submenu opened as the menu would: a group row as
// "Name(...)", even without children.
std::string Outline(const std::vector<TMenuRow>& rows) {
    // Example: a root holding group G with launcher a, an empty group E and launcher z gives "G(a)
    // E() z". Each group's submenu is read through SubmenuRows at this moment, and HasSubmenu must
    // agree with whether that submenu has rows.
    std::string out;
    for (const TMenuRow& row : rows) {
        if (!out.empty()) out += ' ';
        out += row.Caption;
        if (row.Kind != TMenuKind::Group) continue;
        const std::vector<TMenuRow> submenu = SubmenuRows(row.Item);
        EXPECT_EQ(row.HasSubmenu, !submenu.empty()) << row.Caption;
        out += "(" + Outline(submenu) + ")";
    }
    return out;
}

class MenuTest : public ::testing::Test {
protected:
    // No views are linked: the menu is built from the tree alone.
    MenuTest() { TRoot::ResetClassWide(); }
    ~MenuTest() override {
        root_.reset();
        TRoot::ResetClassWide();
    }

    // The assertion catches a tree string the parser did not read to its end, such as one with an
    // unbalanced parenthesis.
    void BuildTree(std::string_view tree) {
        Build(root_.get(), tree);
        ASSERT_TRUE(tree.empty()) << "unread: " << tree;
    }

    Owned<TRoot> root_ = MakeItem<TRoot>();
    CountingModel menu_;
};

// ---------------------------------------------------------------- structure

TEST_F(MenuTest, RowsMirrorTheShownTreeGroupsFirstAtEveryLevel) {
    struct Case {
        const char* name;
        const char* tree;
        const char* rows;
    } cases[] = {
        {"groups before launchers, each in list order", "p:L1 g:G1(p:a g:H(p:x) p:b) p:L2 g:G2",
         "G1(H(x) a b) G2() L1 L2"},
        {"every kind of row", "u:U f:F p:P g:G", "G() U F P"},
        {"an unticked item goes with its whole subtree", "g:G(p:a -p:b) -g:H(p:c g:I(p:d)) -p:x p:y",
         "G(a) y"},
        {"the bin stays out while unticked", "b:ゴミ入れ(p:a) p:z", "z"},
        {"a ticked bin shows only its ticked items", "+b:ゴミ入れ(p:a -p:b g:c)", "ゴミ入れ(c() a)"},
        {"a group without shown children keeps its row", "g:Empty g:Hidden(-p:a -g:H2)", "Empty() Hidden()"},
        {"no children, no rows", "", ""},
    };
    // At every level, groups (the bin among them) come before launchers of any kind, each part in
    // child-list order: "p:L1 g:G1(p:a g:H(p:x) p:b) p:L2 g:G2" gives "G1(H(x) a b) G2() L1 L2".
    // An unticked item hides its whole subtree, the bin stays out unless ticked, and a group keeps
    // its row with nothing shown inside.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        root_->ClearItems();
        BuildTree(c.tree);
        // Adding items flags the menu as changed, and a build clears the flag again.
        ASSERT_TRUE(root_->MenuChanged());
        root_->BuildMenu(menu_);
        EXPECT_EQ(Outline(menu_.TopLevel.Children), c.rows);
        EXPECT_FALSE(root_->MenuChanged());
    }
}

TEST_F(MenuTest, EachRowCarriesItsItemKindAndImage) {
    BuildTree("g:G(p:inner) +b:Bin f:F u:U p:P");
    auto imaged = MakeItem<ImagedLauncher>(root_.get());
    imaged->SetCaption("I");
    imaged->SetImage(7);
    root_->AddItem(std::move(imaged));
    // Groups and the bin show image 0 and a URL launcher 4; other launchers show their stored
    // image, or -1 without one. The bin is a Group row, and the four launcher kinds sort together
    // in list order.
    root_->BuildMenu(menu_);

    struct Expected {
        const char* caption;
        TMenuKind kind;
        int image;
    } expected[] = {
        {"G", TMenuKind::Group, 0},           {"Bin", TMenuKind::Group, 0},
        {"F", TMenuKind::FolderLauncher, -1}, {"U", TMenuKind::URLLauncher, 4},
        {"P", TMenuKind::Launcher, -1},       {"I", TMenuKind::Launcher, 7},
    };
    const std::vector<TMenuRow>& rows = menu_.TopLevel.Children;
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(expected[i].caption);
        EXPECT_EQ(rows[i].Caption, expected[i].caption);
        EXPECT_EQ(rows[i].Kind, expected[i].kind);
        EXPECT_EQ(rows[i].ImageIndex, expected[i].image);
        // Each row refers back to its item, whose parent is the root at the top level and the
        // group for a submenu row.
        ASSERT_NE(rows[i].Item.Get(), nullptr);
        EXPECT_EQ(rows[i].Item.Get()->Caption(), expected[i].caption);
        EXPECT_EQ(rows[i].Item.Get()->Parent(), root_.get());
    }
    EXPECT_EQ(SubmenuRows(rows[0].Item).at(0).Item.Get()->Parent(), rows[0].Item.Get());
}

TEST_F(MenuTest, BuildMenuWorksOnlyWhenTheTreeSaysTheMenuChanged) {
    BuildTree("p:a p:b");
    root_->BuildMenu(menu_);
    EXPECT_EQ(menu_.rebuilds, 1);
    EXPECT_EQ(Outline(menu_.TopLevel.Children), "a b");

    // Nothing flagged: the rows stay as they are, however the tree looks.
    root_->GetItem(0)->SetCaption("renamed");
    // With the flag cleared, BuildMenu keeps the old rows even though the tree has changed.
    root_->SetMenuChanged(false);
    root_->BuildMenu(menu_);
    EXPECT_EQ(menu_.rebuilds, 1);
    EXPECT_EQ(Outline(menu_.TopLevel.Children), "a b");

    // Every change of what the menu shows flags it; the old rows go.
    for (auto change : std::initializer_list<void (*)(TRoot&)>{
             [](TRoot& r) { r.GetItem(1)->SetCaption("b2"); },
             [](TRoot& r) { r.GetItem(1)->SetShowInMenu(false); },
             [](TRoot& r) { r.AddItem(MakeItem<TLauncherURL>(&r)); },
             [](TRoot& r) { r.RemoveItem(r.GetItem(2)); },
         })
        change(*root_);
    // Renaming b, hiding it, adding a URL launcher at index 2 and removing it again each flag the
    // menu. The one rebuild then shows only the renamed a.
    root_->BuildMenu(menu_);
    EXPECT_EQ(menu_.rebuilds, 2);
    EXPECT_EQ(Outline(menu_.TopLevel.Children), "renamed");
    EXPECT_FALSE(root_->MenuChanged());
}

TEST_F(MenuTest, BuildMenuIntoARowRebuildsOnlyThatRow) {
    BuildTree("g:G p:a");
    root_->BuildMenu(menu_);
    TMenuRow other;
    other.Children.emplace_back().Caption = "old";
    root_->GetItem(1)->SetCaption("b");
    // Built into a given row, the new rows replace that row's children, "old" included, and leave
    // TopLevel as it was; the model's rebuild count still rises.
    root_->BuildMenu(menu_, &other);
    EXPECT_EQ(Outline(other.Children), "G() b");
    EXPECT_EQ(Outline(menu_.TopLevel.Children), "G() a");
    EXPECT_EQ(menu_.rebuilds, 2);
}

TEST_F(MenuTest, ABuildMakesOnlyTheTopLevelAndASubmenuShowsTheTreeAsItIsWhenItOpens) {
    BuildTree("g:G(p:a g:H(p:x)) p:top");
    root_->BuildMenu(menu_);
    const std::vector<TMenuRow>& rows = menu_.TopLevel.Children;
    ASSERT_EQ(rows.size(), 2u);
    // The build stops at the top level. A group row says it has a submenu, but its rows are made
    // only when it opens.
    EXPECT_TRUE(rows[0].Children.empty()) << "no row below the top level until its submenu opens";
    EXPECT_TRUE(rows[0].HasSubmenu);

    // Changed after the build, without a new one: the submenu opens on the
    // tree as it is.
    auto* group = static_cast<TCompositeItem*>(rows[0].Item.Get());
    // Changed after the build without a new one. SubmenuRows reads the tree when the submenu
    // opens, so the rename and the new launcher show, groups first.
    group->GetItem(0)->SetCaption("a2");
    group->AddItem(MakeItem<TLauncherURL>(group));
    group->GetItem(2)->SetCaption("new");
    EXPECT_EQ(Outline(SubmenuRows(rows[0].Item)), "H(x) a2 new");

    // A group taken out of the tree, or freed, opens nothing.
    const TItemRef groupRef = rows[0].Item;
    // Once the group is out of the tree its submenu is empty, and once it is freed the reference
    // reads null.
    ItemPtr taken = root_->RemoveItem(group);
    EXPECT_TRUE(SubmenuRows(groupRef).empty());
    taken.reset();
    EXPECT_EQ(groupRef.Get(), nullptr);
    EXPECT_TRUE(SubmenuRows(groupRef).empty());
}

TEST_F(MenuTest, AChosenRowStartsItsLauncherOnlyWhileTheLauncherIsInTheTree) {
    BuildTree("g:G(p:inner) g:K p:a p:b p:c p:d");
    root_->BuildMenu(menu_);
    // A copy, so later changes to the model cannot alter the rows under test.
    const std::vector<TMenuRow> rows = menu_.TopLevel.Children;
    ASSERT_EQ(Outline(rows), "G(inner) K() a b c d");
    const std::vector<TMenuRow> inner = SubmenuRows(rows[0].Item);
    auto* group = static_cast<TCompositeItem*>(rows[0].Item.Get());
    auto* other = static_cast<TCompositeItem*>(rows[1].Item.Get());
    TExecItem* innerLauncher = inner.at(0).Item.Get();
    TExecItem* b = rows[3].Item.Get();
    TExecItem* c = rows[4].Item.Get();
    TExecItem* d = rows[5].Item.Get();

    // What may happen between the pop-up and the click that runs later.
    root_->RemoveItem(rows[2].Item.Get()).reset();  // freed
    ItemPtr taken = root_->RemoveItem(b);           // taken out, alive
    other->AddItem(root_->RemoveItem(c));           // moved into another group
    ItemPtr looseGroup = root_->RemoveItem(group);  // its launcher goes out with it

    // drawn is what MenuRowItem must give: the item while it is alive, wherever it is, and null
    // once freed. started is what MenuRowLauncher must give: only a launcher still reachable from
    // the root. A launcher taken out, one inside a taken-out group, and any group start nothing.
    struct Case {
        const char* name;
        const TItemRef& row;
        const TExecItem* drawn;
        const TExecItem* started;
    } cases[] = {
        {"freed", rows[2].Item, nullptr, nullptr},
        {"taken out", rows[3].Item, b, nullptr},
        {"moved", rows[4].Item, c, c},
        {"untouched", rows[5].Item, d, d},
        {"a group starts nothing", rows[1].Item, other, nullptr},
        {"inside a group taken out", inner[0].Item, innerLauncher, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        EXPECT_EQ(MenuRowItem(k.row), k.drawn);
        EXPECT_EQ(MenuRowLauncher(k.row), k.started);
    }
}

// ------------------------------------------------------------ colour sets

TColorSet Set(TColor base) {
    // The four colours in the order SetOwnColors writes them: back, selected back, font, selected
    // font. Base 0x600 gives 0x600 to 0x603.
    return {base, base + 1, base + 2, base + 3};
}

void SetOwnColors(TExecItem& item, TColor base) {
    item.SetBackColor(base);
    item.SetSelectedBackColor(base + 1);
    item.SetFontColor(base + 2);
    item.SetSelectedFontColor(base + 3);
}

TEST_F(MenuTest, EachRowTakesOwnKindOrCommonColoursWithTheMatchingFont) {
    BuildTree("g:G +b:Bin p:P f:F u:U");
    TRoot& r = *root_;
    // The common set is the root's own colours; its own switch plays no part.
    SetOwnColors(r, 0x100);
    r.SetUseOwnColors(true);
    r.SetGroupBackColor(0x200);
    r.SetGroupSelectedBackColor(0x201);
    r.SetGroupFontColor(0x202);
    r.SetGroupSelectedFontColor(0x203);
    r.SetLauncherBackColor(0x300);
    r.SetLauncherSelectedBackColor(0x301);
    r.SetLauncherFontColor(0x302);
    r.SetLauncherSelectedFontColor(0x303);
    r.SetFolderLauncherBackColor(0x400);
    r.SetFolderLauncherSelectedBackColor(0x401);
    r.SetFolderLauncherFontColor(0x402);
    r.SetFolderLauncherSelectedFontColor(0x403);
    r.SetURLLauncherBackColor(0x500);
    r.SetURLLauncherSelectedBackColor(0x501);
    r.SetURLLauncherFontColor(0x502);
    r.SetURLLauncherSelectedFontColor(0x503);
    r.Font().Name = "common";
    r.GroupFont().Name = "group";
    r.LauncherFont().Name = "launcher";
    r.FolderLauncherFont().Name = "folder";
    r.URLLauncherFont().Name = "url";
    // Every item gets its own set at 0x600, but uses it only while its UseOwnColors is on.
    for (int i = 0; i < r.GetCount(); ++i) SetOwnColors(*r.GetItem(i), 0x600);
    auto item = [&](const char* caption) {
        for (int i = 0; i < r.GetCount(); ++i)
            if (r.GetItem(i)->Caption() == caption) return r.GetItem(i);
        return static_cast<TExecItem*>(nullptr);
    };
    using Switch = void (TRoot::*)(bool);

    // The rule the cases trace: an item's own colours win when switched on. Otherwise a kind whose
    // switch is on takes its kind set, and anything else takes the common set. The font is the
    // kind font in the first two cases and the common font only in the last. The bin follows the
    // group switch, and a folder launcher ignores the program launcher switch.
    struct Case {
        const char* item;
        bool own;
        Switch kindSwitch;  // turned on, or none
        TColor colours;
        const char* font;
    } cases[] = {
        {"G", false, nullptr, 0x100, "common"},
        {"G", false, &TRoot::SetUseGroupColors, 0x200, "group"},
        {"G", true, nullptr, 0x600, "group"},
        {"G", true, &TRoot::SetUseGroupColors, 0x600, "group"},
        {"Bin", false, &TRoot::SetUseGroupColors, 0x200, "group"},
        {"P", false, nullptr, 0x100, "common"},
        {"P", false, &TRoot::SetUseLauncherColors, 0x300, "launcher"},
        {"P", true, nullptr, 0x600, "launcher"},
        {"P", false, &TRoot::SetUseGroupColors, 0x100, "common"},
        {"F", false, &TRoot::SetUseFolderLauncherColors, 0x400, "folder"},
        {"F", false, &TRoot::SetUseLauncherColors, 0x100, "common"},
        {"F", true, nullptr, 0x600, "folder"},
        {"U", false, &TRoot::SetUseURLLauncherColors, 0x500, "url"},
        {"U", false, nullptr, 0x100, "common"},
        {"U", true, &TRoot::SetUseFolderLauncherColors, 0x600, "url"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.item) + (c.own ? " own" : "") + " " + std::to_string(c.colours));
        // All four switches are written in each case with only the case's switch on, so no earlier
        // case leaves one set.
        for (Switch s : {&TRoot::SetUseGroupColors, &TRoot::SetUseLauncherColors,
                         &TRoot::SetUseFolderLauncherColors, &TRoot::SetUseURLLauncherColors})
            (r.*s)(s == c.kindSwitch);
        TExecItem* it = item(c.item);
        it->SetUseOwnColors(c.own);
        TMenuStyle style = MenuRowStyle(*it);
        EXPECT_EQ(style.Colors, Set(c.colours));
        ASSERT_NE(style.Font, nullptr);
        EXPECT_EQ(style.Font->Name, c.font);
        // Turned off again, so this item's own set does not reach a later case.
        it->SetUseOwnColors(false);
    }
}

TEST_F(MenuTest, AnItemOutsideATreeTakesTheDefaults) {
    auto loose = MakeItem<TLauncherExec>(nullptr);
    // With no root there are no common or kind settings, so the colour set and the font keep their
    // default values.
    TMenuStyle style = MenuRowStyle(*loose);
    EXPECT_EQ(style.Colors, TColorSet{});
    EXPECT_EQ(*style.Font, TFont{});
}

// ---------------------------------------------------------- captions, sizes

TEST(MenuCaptionTest, EveryAmpersandGoesAndTheCharacterAfterTheLastIsUnderlined) {
    // Every "&" is dropped, "&&" included. The character after the last "&" is underlined, and a
    // trailing "&" underlines nothing. Underline is a byte offset into Text, and the underlined
    // part spans the whole multi-byte character. For example, "設定(" is 3+3+1 bytes, so "設" starts
    // at 7; in "x&é!" the underline starts at 1 and spans two bytes.
    struct Case {
        const char* caption;
        const char* text;
        const char* underlined;  // empty: nothing
        size_t at;
    } cases[] = {
        {"&Mail", "Mail", "M", 0},
        {"Save (&S)", "Save (S)", "S", 6},
        {"A&B&C", "ABC", "C", 2},
        {"A&&B", "AB", "B", 1},
        {"Tools&", "Tools", "", 0},
        {"&", "", "", 0},
        {"&&", "", "", 0},
        {"", "", "", 0},
        {"plain", "plain", "", 0},
        // A multi-byte character is underlined whole.
        {"&日本", "日本", "日", 0},
        {"設定(&設)", "設定(設)", "設", 7},
        {"x&é!", "xé!", "é", 1},
        {"メモ帳&", "メモ帳", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        TMenuCaption split = SplitMenuCaption(c.caption);
        EXPECT_EQ(split.Text, c.text);
        EXPECT_EQ(split.Underlined(), c.underlined);
        // Before, Underlined and After must join back into Text with no byte lost or repeated.
        if (*c.underlined) {
            EXPECT_EQ(split.Underline, c.at);
            EXPECT_EQ(
                std::string(split.Before()) + std::string(split.Underlined()) + std::string(split.After()),
                c.text);
        }
    }
    // A broken sequence at the end never reaches past the text.
    TMenuCaption broken = SplitMenuCaption("a&\xE6\x97");
    // The underline is clipped at the text's end.
    EXPECT_EQ(broken.Underline + broken.UnderlineLength, broken.Text.size());
}

TEST(MenuSizeTest, RowsAreFourPixelsTallerThanTheirFontAndAtLeastNineteen) {
    struct Case {
        int fontHeight;
        int height;
    } cases[] = {{-12, 19}, {12, 19}, {-15, 19}, {-16, 20}, {16, 20}, {-20, 24}, {0, 19}};
    // Height is the font height's absolute value plus 4, at least 19: -12 gives 16, raised to 19;
    // -16 gives 20; 0 gives 19.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fontHeight);
        EXPECT_EQ(MenuRowHeight(c.fontHeight), c.height);
    }
    // Width is the given width plus 32, so 57 gives 89.
    EXPECT_EQ(MenuRowWidth(0), 32);
    EXPECT_EQ(MenuRowWidth(57), 89);
    // Text and image are centred, rounding down.
    EXPECT_EQ(MenuTextTop(100, 119, -12), 104);
    // With the case above, the text cases fit (bottom - top + 1 - |font height|) / 2 added to top.
    // For example, 119 - 100 + 1 - 12 = 8 gives 104, and 21 - 16 = 5 gives 2.
    EXPECT_EQ(MenuTextTop(100, 120, -16), 102);
    EXPECT_EQ(MenuTextTop(0, 24, 20), 2);
    // The image cases fit (bottom - top - size) / 2 added to top: 19 - 16 = 3 gives 101, and 24 -
    // 16 = 8 gives 4.
    EXPECT_EQ(MenuImageTop(100, 119, 16), 101);
    EXPECT_EQ(MenuImageTop(0, 24, 16), 4);
}

}  // namespace
}  // namespace kalvort
