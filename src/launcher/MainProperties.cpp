// The property dialogs as the editing commands use them: unseen with its
// chooser for a new program or folder launcher, shown for a new URL
// launcher and for the properties of a launcher or a group. Each dialog
// lives only while its command runs.

#include "launcher/GroupProperty.h"
#include "launcher/LauncherProperty.h"
#include "launcher/Main.h"

namespace kalvort {

void TKalvortMain::ChooseLauncherTarget(TLauncher& launcher) {
    TLauncherPropertyForm form;
    form.SetItem(launcher);
    // Cancelled or refused, the file name stays empty.
    form.ChooseTarget();
}

void TKalvortMain::EditLauncherProperties(TLauncher& launcher) {
    TLauncherPropertyForm form;
    form.SetItem(launcher);
    if (form.ShowModal() == mrOk) form.GetItem();
}

void TKalvortMain::EditGroupProperties(TCompositeItem& group) {
    TGroupPropertyForm form;
    form.SetItem(group);
    if (form.ShowModal() == mrOk) form.GetItem();
}

}  // namespace kalvort
