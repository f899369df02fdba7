#pragma once
// Where a test presses on the real list and tree views: the middle of a
// row's caption or of a node's text, in the view's client area.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include "core/ExecObj.h"
#include "ui/ComCtrls.h"

namespace kalvort::test {

inline POINT RowPoint(HWND list, int row) {
    RECT rect{};
    ListView_GetItemRect(list, row, &rect, LVIR_LABEL);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

inline POINT NodePoint(HWND tree, HTREEITEM node) {
    RECT rect{};
    TreeView_GetItemRect(tree, node, &rect, TRUE);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// The tree view's own handle of Item's node.
inline HTREEITEM NodeHandle(const TExecItem* item) {
    return static_cast<TTreeNode*>(item->TreeNode())->Handle();
}

}  // namespace kalvort::test
