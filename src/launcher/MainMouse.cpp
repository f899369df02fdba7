// The chasing mouse and the shake gesture: their settings.

#include "launcher/Main.h"

namespace kalvort {

// The two features exclude each other: switching one on switches the other
// off; switching one off leaves the other as it is.
void TKalvortMain::SetMouseFormEnabled(bool value) {
    FMouseFormEnabled = value;
    // The toggle action's check mark follows here once the action exists.
    if (value) SetUchidenoKoduti(false);
}

void TKalvortMain::SetUchidenoKoduti(bool value) {
    FUchidenoKoduti = value;
    // The toggle action's check mark follows here once the action exists.
    if (value) SetMouseFormEnabled(false);
}

void TKalvortMain::SetMouseFormOffset(TPoint value) {
    FMouseFormOffset = value;
}

void TKalvortMain::SetMouseAppearInterval(int value) {
    FMouseAppearInterval = value;
}

}  // namespace kalvort
