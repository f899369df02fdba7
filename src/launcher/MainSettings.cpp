// The main window's settings in the registry.

#include "launcher/Main.h"

namespace kalvort {

void TKalvortMain::LoadSettings() {
    std::string filterKey = std::string(kProductKey) + "Filter";
    if (registry_.KeyExists(filterKey)) {
        FRoot->Filters().LoadFromRegistry(registry_, kProductKey);
    } else {
        FRoot->Filters().Add("*\\SETUP.EXE");
        FRoot->Filters().Add("*.DLL");
    }
}

void TKalvortMain::SaveSettings() {
    if (FSessionEnding) return;
    FRoot->Filters().SaveToRegistry(registry_, kProductKey);
}

}  // namespace kalvort
