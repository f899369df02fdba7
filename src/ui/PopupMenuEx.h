#pragma once
// A pop-up menu that says when it has closed.

#include <functional>

#include "ui/Menus.h"

namespace kalvort {

class TPopupMenuEx : public TPopupMenu {
public:
    // Fired once the menu has closed, however Popup ended; the chosen row's
    // command runs after it.
    std::function<void()> OnDonePopup;

    void Popup(int x, int y) override;

protected:
    void DoDonePopup();
};

}  // namespace kalvort
