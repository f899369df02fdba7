// The main window's icon in the notification area and the system menu that
// its right button opens.

#include "core/Exceptions.h"
#include "launcher/Main.h"
#include "ui/Application.h"

namespace kalvort {

void TKalvortMain::MakeTaskTray() {
    // The system menu: the commands of the program as a whole. Those that
    // open a dialog or end the program bring an open dialog forward instead.
    SystemPopup.Items.Add("カルボトのメイン画面(&P)", &KalvortProperty).OwnCaption = true;
    SystemPopup.Items.Add("", &EnvSetAction);
    SystemPopup.Items.AddSeparator();
    SystemPopup.Items.Add("", &UchidenoKodutiToggleAction);
    SystemPopup.Items.Add("", &MouseFormToggleAction);
    SystemPopup.Items.AddSeparator();
    SystemPopup.Items.Add("", &ExitWindowsAction);
    SystemPopup.Items.Add("", &ScreenSaverExecute);
    SystemPopup.Items.AddSeparator();
    for (TAction* action : {&HelpAction, &GoWebSiteAction, &AboutAction}) SystemPopup.Items.Add("", action);
    SystemPopup.Items.AddSeparator();
    SystemPopup.Items.Add("", &ExitAction);

    FTaskTray = std::make_unique<TTaskTray>(this);
    FTaskTray->SetTipString("カルボト");
    FTaskTray->SetPopupMenuL(FLauncherMenu.get());
    FTaskTray->SetPopupMenuR(&SystemPopup);
}

void TKalvortMain::ShowTrayIcon() {
    // Whatever fails here, the program starts.
    Guard([this] {
        UniqueIcon icon(ImageList_GetIcon(ButtonImage.Handle(), 9, ILD_NORMAL));
        FTaskTray->SetIcon(icon.get());
        try {
            FTaskTray->SetRegistered(true);
        } catch (const EInvalidOperation&) {
            // Started before the notification area exists (or while the
            // shell does not answer): nothing is shown, and the icon comes
            // when the shell announces its notification area.
        }
        if (!FDispRegisterIcon) FTaskTray->SetRegistered(false);
    });
}

bool TKalvortMain::BringModalDialogForward() {
    // A modal dialog or box disables every other window of the program.
    if (IsWindowEnabled(Handle())) return false;
    HWND dialog = GetLastActivePopup(Application().Handle());
    if (dialog && dialog != Application().Handle()) ForceForegroundWindow(dialog);
    return true;
}

}  // namespace kalvort
