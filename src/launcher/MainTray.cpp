// The main window's icon in the notification area and the system menu that
// its right button opens.

#include "core/Exceptions.h"
#include "launcher/Main.h"
#include "ui/Application.h"

namespace kalvort {

void TKalvortMain::MakeTaskTray() {
    // The system menu: the commands of the program as a whole.
    TMenuItem& show = SystemPopup.Items.Add("カルボトのメイン画面(&P)");
    show.OnClick = [this] { KalvortProperty.Execute(); };
    SystemPopup.Items.Add("設定(&E)").OnClick = [this] {
        if (!BringModalDialogForward()) OpenSettings();
    };
    SystemPopup.Items.AddSeparator();
    SystemPopup.Items.Add("", &ExitWindowsAction);
    SystemPopup.Items.Add("", &ScreenSaverExecute);
    SystemPopup.Items.AddSeparator();
    SystemPopup.Items.Add("", &GoWebSiteAction);
    // Under an open dialog the menu brings the dialog forward instead of
    // opening a second one or ending the program beneath it.
    TMenuItem& about = SystemPopup.Items.Add(AboutAction.Caption);
    about.OnClick = [this] {
        if (!BringModalDialogForward()) AboutAction.Execute();
    };
    SystemPopup.Items.AddSeparator();
    TMenuItem& exit = SystemPopup.Items.Add(ExitAction.Caption);
    exit.OnClick = [this] {
        if (!BringModalDialogForward()) ExitAction.Execute();
    };

    FTaskTray = std::make_unique<TTaskTray>(this);
    FTaskTray->SetTipString("カルボト");
    FTaskTray->SetPopupMenuL(FLauncherMenu.get());
    FTaskTray->SetPopupMenuR(&SystemPopup);
}

void TKalvortMain::ShowTrayIcon() {
    // Whatever fails here, the program starts.
    Guard([this] {
        UniqueIcon icon(static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON,
                                                      GetSystemMetrics(SM_CXSMICON),
                                                      GetSystemMetrics(SM_CYSMICON), LR_DEFAULTCOLOR)));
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
