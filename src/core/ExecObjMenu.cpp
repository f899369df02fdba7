// The launcher menu's side of the item tree: the rows the tree builds and
// the colours and font each row is drawn with.

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "core/ExecObj.h"
#include "core/MenuModel.h"

namespace kalvort {

namespace {

// Any item whose class derives from TCompositeItem counts as a group here, so it is listed in the
// first pass of AddChildrenToMenu and gets the Group kind in MenuKindOf.
bool IsGroup(const TExecItem* item) {
    return dynamic_cast<const TCompositeItem*>(item) != nullptr;
}

// At every level the groups come first, then the other children, each part
// in the order of the child list.
void AddChildrenToMenu(const TCompositeItem& group, TMenuRow& row) {
    // Pass 0 adds only groups and pass 1 only the rest; children [L1, G1, L2, G2] become rows G1,
    // G2, L1, L2. Null children are skipped in both passes.
    for (int pass = 0; pass < 2; ++pass)
        for (int i = 0; i < group.GetCount(); ++i)
            if (TExecItem* child = group.GetItem(i); child && IsGroup(child) == (pass == 0))
                child->AddToMenu(row);
}

// A hidden child hides its whole subtree, so one shown child is enough.
bool ShowsAChild(const TCompositeItem& group) {
    // A group with no children, or only null or hidden ones, returns false, so its row gets
    // HasSubmenu false.
    for (int i = 0; i < group.GetCount(); ++i)
        if (const TExecItem* child = group.GetItem(i); child && child->ShowInMenu()) return true;
    return false;
}

TColorSet OwnColors(const TExecItem& item) {
    // Same order as KindStyleOf builds each kind's set: back, selected back, font, selected font.
    return {item.BackColor(), item.SelectedBackColor(), item.FontColor(), item.SelectedFontColor()};
}

// Own colours beat the kind's, and the kind's beat the common set. Own colours still draw with the
// kind's font, even when the kind's switch is off; only the common case uses commonFont.
TMenuStyle ChooseColorSet(bool useOwnColors, const TColorSet& own, bool useKindColors, const TColorSet& kind,
                          const TFont& kindFont, const TColorSet& common, const TFont& commonFont) {
    if (useOwnColors) return {own, &kindFont};
    if (useKindColors) return {kind, &kindFont};
    return {common, &commonFont};
}

// The UTF-8 sequence length that the byte Lead starts; a stray byte counts
// as a character of its own.
size_t SequenceLength(unsigned char lead) {
    // 0xF0–0xF7 gives 4, 0xE0–0xEF gives 3, 0xF8–0xFF gives 1, 0xC0–0xDF gives 2, and ASCII or
    // continuation bytes give 1; for example 0xE3 gives 3.
    if (lead >= 0xF0 && lead < 0xF8) return 4;
    if (lead >= 0xE0) return lead < 0xF0 ? 3 : 1;
    if (lead >= 0xC0) return 2;
    return 1;
}

}  // namespace

// ------------------------------------------------------------------- rows

void TExecItem::AddToMenu(TMenuRow&) {}

void TCompositeItem::AddToMenu(TMenuRow& parent) {
    // A hidden group hides its whole subtree, shown children included.
    if (!ShowInMenu()) return;
    TMenuRow& row = parent.Children.emplace_back();
    row.Caption = Caption();
    // Every group row takes image 0, whatever the group's own ImageIndex holds.
    row.ImageIndex = 0;
    row.Item = Ref();
    row.Kind = TMenuKind::Group;
    // The children's rows are not added here; SubmenuRows builds them from row.Item when they are
    // needed.
    row.HasSubmenu = ShowsAChild(*this);
}

void TLauncher::AddToMenu(TMenuRow& parent) {
    if (!ShowInMenu()) return;
    TMenuRow& row = parent.Children.emplace_back();
    row.Caption = Caption();
    // This stays -1 while the launcher has no icon yet, which is the value FetchMissingIcons looks
    // for.
    row.ImageIndex = ImageIndex();
    row.Item = Ref();
    row.Kind = MenuKindOf(*this);
}

void TRoot::BuildMenu(TMenuModel& menu, TMenuRow* items) {
    // An unchanged tree keeps the old rows. If the build throws, the flag stays set, so the next
    // call builds again.
    if (!MenuChanged()) return;
    TMenuRow& target = items ? *items : menu.TopLevel;
    target.Children.clear();
    AddChildrenToMenu(*this, target);
    SetMenuChanged(false);
    menu.Rebuilt();
}

std::vector<TMenuRow> MenuRowsOf(TCompositeItem& group) {
    TMenuRow rows;
    AddChildrenToMenu(group, rows);
    return std::move(rows.Children);
}

std::vector<TMenuRow> SubmenuRows(const TItemRef& group) {
    auto* composite = dynamic_cast<TCompositeItem*>(group.Get());
    // A row can outlive its group; once the group has left the tree, its row yields no children.
    if (!composite || !composite->InTree()) return {};
    return MenuRowsOf(*composite);
}

const TExecItem* MenuRowItem(const TItemRef& item) {
    return item.Get();
}

TLauncher* MenuRowLauncher(const TItemRef& item) {
    auto* launcher = dynamic_cast<TLauncher*>(item.Get());
    // This is null for groups and for launchers that are no longer in the tree, so a stale row
    // starts nothing.
    return launcher && launcher->InTree() ? launcher : nullptr;
}

// ----------------------------------------------------------- colours, fonts

TMenuKind MenuKindOf(const TExecItem& item) {
    // The group test comes first. Any item that is not a group, folder launcher or URL launcher
    // falls through to the plain Launcher kind.
    if (IsGroup(&item)) return TMenuKind::Group;
    if (dynamic_cast<const TLauncherFolder*>(&item)) return TMenuKind::FolderLauncher;
    if (dynamic_cast<const TLauncherURL*>(&item)) return TMenuKind::URLLauncher;
    return TMenuKind::Launcher;
}

namespace {

// The kind's set and font of Item's row, and the kind's switch.
struct KindStyle {
    bool use = false;
    TColorSet colors;
    const TFont* font = nullptr;
};

KindStyle KindStyleOf(const TRoot& root, TMenuKind kind) {
    switch (kind) {
        case TMenuKind::Group:
            return {root.UseGroupColors(),
                    {root.GroupBackColor(), root.GroupSelectedBackColor(), root.GroupFontColor(),
                     root.GroupSelectedFontColor()},
                    &root.GroupFont()};
        case TMenuKind::Launcher:
            return {root.UseLauncherColors(),
                    {root.LauncherBackColor(), root.LauncherSelectedBackColor(), root.LauncherFontColor(),
                     root.LauncherSelectedFontColor()},
                    &root.LauncherFont()};
        case TMenuKind::FolderLauncher:
            return {root.UseFolderLauncherColors(),
                    {root.FolderLauncherBackColor(), root.FolderLauncherSelectedBackColor(),
                     root.FolderLauncherFontColor(), root.FolderLauncherSelectedFontColor()},
                    &root.FolderLauncherFont()};
        case TMenuKind::URLLauncher:
            return {root.UseURLLauncherColors(),
                    {root.URLLauncherBackColor(), root.URLLauncherSelectedBackColor(),
                     root.URLLauncherFontColor(), root.URLLauncherSelectedFontColor()},
                    &root.URLLauncherFont()};
    }
    return {};
}

const TRoot* RootAbove(const TExecItem& item) {
    // The walk climbs parents to the top item; the result is null when that top item is not a
    // TRoot.
    const TExecItem* top = &item;
    while (top->Parent()) top = top->Parent();
    return dynamic_cast<const TRoot*>(top);
}

}  // namespace

TMenuStyle MenuRowStyle(const TExecItem& item) {
    // An item outside a tree is never shown; it draws in the defaults.
    static const TFont kDefaultFont{};
    const TRoot* root = RootAbove(item);
    if (!root)
        return ChooseColorSet(item.UseOwnColors(), OwnColors(item), false, {}, kDefaultFont, {},
                              kDefaultFont);
    // Inside a tree the order is: own colours, then the root's kind set, then the root's own
    // colours drawn with the root's font.
    const KindStyle kind = KindStyleOf(*root, MenuKindOf(item));
    return ChooseColorSet(item.UseOwnColors(), OwnColors(item), kind.use, kind.colors, *kind.font,
                          OwnColors(*root), root->Font());
}

// This is what the row would look like with its own colours switched off, since the item's own set
// is never considered.
TMenuStyle InheritedMenuStyle(const TExecItem& item) {
    static const TFont kDefaultFont{};
    const TRoot* root = RootAbove(item);
    if (!root) return {{}, &kDefaultFont};
    const KindStyle kind = KindStyleOf(*root, MenuKindOf(item));
    return ChooseColorSet(false, {}, kind.use, kind.colors, *kind.font, OwnColors(*root), root->Font());
}

// ---------------------------------------------------------------- captions

TMenuCaption SplitMenuCaption(std::string_view caption) {
    // Removing "&" byte by byte is safe: no byte of a multi-byte UTF-8
    // sequence is 0x26.
    TMenuCaption result;
    result.Text.reserve(caption.size());
    // Each '&' is dropped and records where the next kept byte will land, so the last '&' wins.
    // "Fi&le" gives "File" with Underline 2; "A&&B" gives "AB" with B underlined.
    size_t marked = std::string::npos;
    for (char c : caption) {
        if (c == '&')
            marked = result.Text.size();
        else
            result.Text += c;
    }
    // A trailing '&' leaves marked equal to the text's size, so there is no underline.
    if (marked < result.Text.size()) {
        result.Underline = marked;
        // The length is clamped so that a truncated sequence at the end never reaches past the
        // text.
        result.UnderlineLength = std::min(SequenceLength(static_cast<unsigned char>(result.Text[marked])),
                                          result.Text.size() - marked);
    }
    return result;
}

// ------------------------------------------------------------------- sizes

int MenuRowHeight(int fontHeight) {
    // The sign of fontHeight is ignored. -12 gives 16, which is raised to 19; 20 gives 24.
    return std::max(std::abs(fontHeight) + 4, 19);
}

int MenuRowWidth(int captionWidth) {
    return captionWidth + 32;
}

int MenuTextTop(int top, int bottom, int fontHeight) {
    // This centres the text's height in the row: top 0, bottom 20, font -13 gives (20-13+1)/2 = 4.
    return top + (bottom - top - std::abs(fontHeight) + 1) / 2;
}

int MenuImageTop(int top, int bottom, int imageHeight) {
    // This centres the image: top 0, bottom 20, image 16 gives 2. An image taller than the row
    // gives a top above the row's top.
    return top + (bottom - top - imageHeight) / 2;
}

}  // namespace kalvort
