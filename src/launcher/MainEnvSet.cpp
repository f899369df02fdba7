// The settings command: the settings dialog, modal and one at a time, and
// the settings saved after it.

#include <memory>

#include "launcher/EnvSet.h"
#include "launcher/Main.h"

namespace kalvort {

void TKalvortMain::OpenSettings() {
    // Asked for again while it is open (the tray's menu still opens): the
    // open one comes forward instead of a second one over stale values.
    if (EnvSetForm) {
        ForceForegroundWindow(EnvSetForm->Handle());
        return;
    }
    ForceForegroundWindow(Handle());
    {
        auto form = std::make_unique<TEnvSetForm>(*this);
        EnvSetForm = form.get();
        struct Reset {
            ~Reset() { EnvSetForm = nullptr; }
        } reset;
        form->ShowModal();
    }
    // Confirmed or cancelled alike; a dialog that failed saves nothing.
    SaveSettings();
}

}  // namespace kalvort
