// The hotkey and the launcher menu's pop-up: the settings of where and how
// the menu opens.

#include "launcher/Main.h"

namespace kalvort {

void TKalvortMain::SetIconLeftClickPopupMenu(bool value) {
    if (value == FIconLeftClickPopupMenu) return;
    FIconLeftClickPopupMenu = value;
    // The tray icon, once it exists, takes the launcher menu (or none) as
    // its left-button menu here.
}

void TKalvortMain::SetFixMenuPos(bool value) {
    FFixMenuPos = value;
}

void TKalvortMain::SetMenuXPos(int value) {
    FMenuXPos = value;
}

void TKalvortMain::SetMenuYPos(int value) {
    FMenuYPos = value;
}

}  // namespace kalvort
