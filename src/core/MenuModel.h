#pragma once
// The launcher menu as the item tree builds it: rows with their caption,
// image and item. The top level is built when the tree changed; a group's
// rows are made from the tree as it is when its submenu opens, so a large
// tree costs nothing until a part of it is shown. The user-interface layer
// turns the rows into the real menu and draws each row from the rules below,
// which need no window to be decided.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/Graphics.h"
#include "core/ItemRef.h"

namespace kalvort {

class TExecItem;
class TCompositeItem;
class TLauncher;

// Which colour set and font a row takes, and whether it has a submenu.
enum class TMenuKind { Group, Launcher, FolderLauncher, URLLauncher };

struct TMenuRow {
    std::string Caption;
    int ImageIndex = -1;
    // Resolved whenever the row is measured, drawn or chosen; null once the
    // item is gone.
    TItemRef Item;
    TMenuKind Kind = TMenuKind::Group;
    // A group row that opens a submenu: the group shows at least one child.
    bool HasSubmenu = false;
    // The rows built into this row (the top level); a group row's own rows
    // come from SubmenuRows.
    std::vector<TMenuRow> Children;
};

// The menu the tree builds into. TopLevel holds the rows of the root's
// children; its own fields are unused.
class TMenuModel {
public:
    virtual ~TMenuModel() = default;

    TMenuRow TopLevel;

    // Called once the tree has built new rows, so a real menu made from them
    // can follow. The rows it was made from may be gone afterwards.
    virtual void Rebuilt() {}
};

// The rows of Group's shown children as the tree is now: groups first, then
// the other children, each part in the order of the child list.
std::vector<TMenuRow> MenuRowsOf(TCompositeItem& group);
// The rows of the submenu of a group row: none when its group is gone or no
// longer in the tree.
std::vector<TMenuRow> SubmenuRows(const TItemRef& group);

// What the row of Item is measured and drawn from: null once the item is gone.
const TExecItem* MenuRowItem(const TItemRef& item);
// What choosing the row of Item starts: its launcher while it still hangs in
// the tree; null for a group, and for an item that has gone or was taken out,
// whose row must start nothing.
TLauncher* MenuRowLauncher(const TItemRef& item);

// ------------------------------------------------------------- row captions

// A caption as its row shows it: every "&" removed, and the character that
// followed the last removed one underlined (a whole character: all bytes of
// its UTF-8 sequence).
struct TMenuCaption {
    std::string Text;
    // Byte position and length of the underlined character in Text; Length
    // is 0 when nothing is underlined.
    size_t Underline = 0;
    size_t UnderlineLength = 0;

    std::string_view Before() const { return std::string_view(Text).substr(0, Underline); }
    std::string_view Underlined() const { return std::string_view(Text).substr(Underline, UnderlineLength); }
    std::string_view After() const { return std::string_view(Text).substr(Underline + UnderlineLength); }
};

TMenuCaption SplitMenuCaption(std::string_view caption);

// ----------------------------------------------------------- colours, fonts

struct TColorSet {
    TColor BackColor = clBtnFace;
    TColor SelectedBackColor = clHighlight;
    TColor FontColor = clBtnText;
    TColor SelectedFontColor = clHighlightText;
    friend bool operator==(const TColorSet&, const TColorSet&) = default;
};

struct TMenuStyle {
    TColorSet Colors;
    const TFont* Font = nullptr;
};

// The style of Item's row, as it is now, from the root above it (the
// default colours and font for an item outside a tree). First rule that
// applies: the item's own colours with the kind's font; the kind's set with
// the kind's font; the common set with the common font.
TMenuStyle MenuRowStyle(const TExecItem& item);
// The style Item's row takes while it does not use its own colours: the
// kind's set and font when the kind's switch is on, else the common ones.
// The colour dialogs show it and preview with it.
TMenuStyle InheritedMenuStyle(const TExecItem& item);
TMenuKind MenuKindOf(const TExecItem& item);

// ------------------------------------------------------------------ sizes

// Heights are pixel heights of a font: negative for a character height,
// positive for a cell height; both count by their size.
int MenuRowHeight(int fontHeight);
int MenuRowWidth(int captionWidth);
// Where a row from Top to Bottom (exclusive) puts its text and its image.
int MenuTextTop(int top, int bottom, int fontHeight);
int MenuImageTop(int top, int bottom, int imageHeight);

// Rows begin with a column this wide for the image; the text starts a
// little to its right.
constexpr int kMenuColumnWidth = 20;
constexpr int kMenuTextIndent = 22;
constexpr int kMenuImageSize = 16;

}  // namespace kalvort
