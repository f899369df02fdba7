#include "ui/PopupMenuEx.h"

namespace kalvort {

void TPopupMenuEx::Popup(int x, int y) {
    // A menu that failed to open or to close must still report its end:
    // callers keep an "open" mark until then.
    try {
        TPopupMenu::Popup(x, y);
    } catch (...) {
        DoDonePopup();
        throw;
    }
    DoDonePopup();
}

void TPopupMenuEx::DoDonePopup() {
    if (OnDonePopup) OnDonePopup();
}

}  // namespace kalvort
