#pragma once
// The main window's two views apart from Win32: what a key does in the list
// or the tree, how a click on a list column orders the rows, and which names
// an edit in place may give.

#include <functional>
#include <optional>
#include <string>

#include "core/TrayIcon.h"

namespace kalvort {

class ITextCodec;
class TExecItem;

// The keys the views act on, by their virtual-key codes.
namespace view_keys {
constexpr int kBack = 0x08;
constexpr int kReturn = 0x0D;
constexpr int kEscape = 0x1B;
constexpr int kDelete = 0x2E;
constexpr int kC = 'C';
constexpr int kV = 'V';
constexpr int kX = 'X';
constexpr int kF10 = 0x79;
}  // namespace view_keys

// Where a key was pressed: one of the views, or another window of the form.
enum class TKeyView { List, Tree, Other };

enum class TViewKeyAction {
    None,
    UpperFolderOpen,
    Property,
    Open,
    Station,
    Delete,
    MoveRecycled,
    Copy,
    Cut,
    Paste,
    // The view's pop-up menu at the view's top-left corner.
    Popup,
    // Ends a drag inside the window without a drop.
    CancelDrag,
};

struct TViewKey {
    TViewKeyAction Action = TViewKeyAction::None;
    // Neither the view nor the system sees the key.
    bool Consumed = false;
};

// A key pressed down (Alt held or not) in View, with Shift the keys held.
// Editing: a caption is edited in place there, and its edit box gets every
// key. Dragging: a drag inside the window is under way; it takes every key,
// and Esc ends it.
TViewKey ViewKeyDown(TKeyView view, int key, TShiftState shift, bool editing, bool dragging);

// A character typed in the tree, or 0 when the tree is not to see it: a
// typed Enter never reaches it.
wchar_t TreeKeyPress(wchar_t key);

// The list's columns: "名前" and "ファイル名".
constexpr int kListColumns = 2;

// Compares two texts as the user's locale orders them, ignoring case:
// negative, zero or positive.
using TCompareText = std::function<int(const std::string& a, const std::string& b)>;

// The order of two rows' items by Column in Direction (+1 ascending, -1
// descending). By name every group (the recycle bin among them) comes before
// every launcher; by file name the groups' empty names count. Descending
// turns the whole order round, so the groups then come last.
int CompareRows(const TExecItem& a, const TExecItem& b, int column, int direction,
                const TCompareText& compareText);

// Why an edit in place may not give an item the name Caption (the data file
// would not read it back as it is), or nothing when it may. The dialogs
// refuse such a name with the same words.
std::optional<std::string> CaptionRefusal(const std::string& caption, const ITextCodec& codec);

}  // namespace kalvort
