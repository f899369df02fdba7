// The property dialogs as the editing commands use them: unseen with its
// chooser for a new program or folder launcher, shown for a new URL
// launcher and for the properties of a launcher or a group.

#include "launcher/Main.h"

namespace kalvort {

// The launcher and group property dialogs come with their own unit; until
// then a new program or folder launcher gets no target (and so is not
// added), and the properties show nothing.
void TKalvortMain::ChooseLauncherTarget(TLauncher& launcher) {
    (void)launcher;
}

void TKalvortMain::EditLauncherProperties(TLauncher& launcher) {
    (void)launcher;
}

void TKalvortMain::EditGroupProperties(TCompositeItem& group) {
    (void)group;
}

}  // namespace kalvort
