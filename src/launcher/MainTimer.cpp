// The main window's 200 ms timer.

#include "launcher/Main.h"

namespace kalvort {

void TKalvortMain::Timer1Timer() {
    if (WindowState() == TWindowState::wsMinimized) {
        ListView1.SetTabStop(false);
        TreeView1.SetTabStop(false);
        SetVisible(false);
        SetWindowState(TWindowState::wsNormal);
    }
}

}  // namespace kalvort
