/*
 * Decides, without any window, what a key does in the main window's views, how two list rows order
 * for sorting, and whether an in-place edit may store a caption. ViewKeyDown checks a drag first,
 * then editing and the view, and only then the key itself. CompareRows reduces any comparison to
 * its sign before applying the direction. CaptionRefusal checks the name field alone, through the
 * same StorageRefusal the launcher drops use.
 */
#include "core/MainViews.h"

#include "core/ExecObj.h"
#include "core/LauncherProperty.h"

namespace kalvort {

TViewKey ViewKeyDown(TKeyView view, int key, TShiftState shift, bool editing, bool dragging) {
    using enum TViewKeyAction;
    using namespace view_keys;
    // A drag takes every key, whatever the view or editing state; only Esc yields an action.
    if (dragging) return {key == kEscape ? CancelDrag : None, true};
    if (editing || view == TKeyView::Other) return {};
    const bool shiftHeld = (shift & ssShift) != 0;
    const bool altHeld = (shift & ssAlt) != 0;
    // Ctrl with neither Shift nor Alt: Ctrl+Shift+C gives None but is still consumed.
    const bool ctrlAlone = (shift & (ssShift | ssAlt | ssCtrl)) == ssCtrl;
    switch (key) {
        case kBack:
            // Backspace acts only in the list; in the tree it is passed on unconsumed.
            if (view == TKeyView::List) return {UpperFolderOpen, true};
            return {};
        case kReturn:
            return {altHeld ? Property : Open, true};
        case kEscape:
            // The view sees it too.
            return {Station, false};
        case kDelete:
            return {shiftHeld ? Delete : MoveRecycled, true};
        // Taken with whatever is held, and typed alone too.
        case kC:
            return {ctrlAlone ? Copy : None, true};
        case kX:
            return {ctrlAlone ? Cut : None, true};
        case kV:
            return {ctrlAlone ? Paste : None, true};
        case kF10:
            return {shiftHeld ? Popup : None, true};
    }
    return {};
}

wchar_t TreeKeyPress(wchar_t key) {
    return key == L'\r' ? L'\0' : key;
}

namespace {

bool IsGroup(const TExecItem& item) {
    return dynamic_cast<const TCompositeItem*>(&item) != nullptr;
}

}  // namespace

int CompareRows(const TExecItem& a, const TExecItem& b, int column, int direction,
                const TCompareText& compareText) {
    int order = 0;
    if (column == 0) {
        const bool groupA = IsGroup(a), groupB = IsGroup(b);
        // A group and a launcher order by kind alone, whatever their captions.
        order = groupA != groupB ? (groupA ? -1 : 1) : compareText(a.Caption(), b.Caption());
    } else {
        order = compareText(a.FileName(), b.FileName());
    }
    // Only the sign counts: any negative number turns round safely.
    order = (order > 0) - (order < 0);
    // Example: compareText returns -7, the sign step makes it -1, and direction -1 then gives 1.
    return direction < 0 ? -order : order;
}

std::optional<std::string> CaptionRefusal(const std::string& caption, const ITextCodec& codec) {
    if (auto refusal = StorageRefusal({{TPropertyField::Name, "名前", caption}}, codec))
        return refusal->Message;
    return std::nullopt;
}

}  // namespace kalvort
