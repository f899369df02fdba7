// The main window's launcher menu: made first at creation, rebuilt from the
// tree before every pop-up, and its open mark for the timer and the hotkey.

#include "launcher/Main.h"

namespace kalvort {

bool MenuShowing = false;

void TKalvortMain::MakeLauncherMenu() {
    FLauncherMenu = std::make_unique<TLauncherMenu>();
    // Rows must never outlive their items: a tree changed since the last
    // build (an item deleted or cut) is built again before the menu shows.
    FLauncherMenu->OnPopup = [this] {
        MenuShowing = true;
        if (FRoot) FRoot->BuildMenu(*FLauncherMenu);
    };
    FLauncherMenu->OnDonePopup = [this] { LauncherMenuClosed(); };
}

void TKalvortMain::LauncherMenuClosed() {
    MenuShowing = false;
}

void TKalvortMain::DrawMenuItemSample(HDC canvas, int x, int y, int width, TColor backColor, TColor fontColor,
                                      TColor selectedBackColor, TColor selectedFontColor, const TFont& font,
                                      const std::string& caption, bool selected) {
    PaintMenuItemSample(canvas, x, y, width, backColor, fontColor, selectedBackColor, selectedFontColor, font,
                        caption, selected, TRoot::MenuImages());
}

}  // namespace kalvort
