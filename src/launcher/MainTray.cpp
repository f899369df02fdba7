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

namespace {

BOOL CALLBACK FindInputWindow(HWND wnd, LPARAM param) {
    if (!IsWindowVisible(wnd) || !IsWindowEnabled(wnd) || wnd == Application().Handle()) return TRUE;
    *reinterpret_cast<HWND*>(param) = wnd;
    return FALSE;
}

// The open modal dialog or box: the last active window of the program while
// it takes input, else the shown window that does (the modal one disables
// all others). Opening the system menu activates the disabled main window,
// which then is the last active one.
HWND ModalWindow() {
    HWND last = GetLastActivePopup(Application().Handle());
    if (last && last != Application().Handle() && IsWindowVisible(last) && IsWindowEnabled(last)) return last;
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), FindInputWindow, reinterpret_cast<LPARAM>(&found));
    return found;
}

}  // namespace

bool TKalvortMain::BringModalDialogForward() {
    // A modal dialog or box disables every other window of the program.
    if (IsWindowEnabled(Handle())) return false;
    HWND dialog = ModalWindow();
    if (!dialog) return true;
    ForceForegroundWindow(dialog);
    // As for the hotkey: the system menu, once closed, can leave no window
    // in front, and then only asking for the foreground brings it.
    if (GetForegroundWindow() != dialog && IsWindowVisible(dialog)) SetForegroundWindow(dialog);
    return true;
}

}  // namespace kalvort
