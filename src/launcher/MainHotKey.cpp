// The hotkey and the launcher menu's pop-up: the hotkey's registration and
// its setters, where and how the menu opens, and the one way every source
// other than a real press on the tray icon opens a menu.

#include "launcher/EnvSet.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace kalvort {

namespace {

// Identifier 0 on the main window.
class TMainHotKeyRegistrar : public IHotKeyRegistrar {
public:
    explicit TMainHotKeyRegistrar(HWND window) : window_(window) {}
    bool Register(unsigned modifiers, std::uint16_t key) override {
        return RegisterHotKey(window_, 0, modifiers, key) != FALSE;
    }
    void Unregister() override { UnregisterHotKey(window_, 0); }
    void ReportRefused() override {
        MessageDlg("ホットキーを登録できませんでした。", TMsgDlgType::mtWarning, mbOK);
    }

private:
    HWND window_;
};

class TMainMenuHost : public IMenuHost {
public:
    TMainMenuHost(HWND main, TTaskTray* tray, bool dialogOpen)
        : main_(main), tray_(tray), dialogOpen_(dialogOpen) {}

    void* ForegroundWindow() override { return GetForegroundWindow(); }
    void ForceForegroundWindow(void* window) override {
        HWND wnd = static_cast<HWND>(window);
        kalvort::ForceForegroundWindow(wnd);
        // The input borrowed from another thread can leave no window in
        // front once it is given back: then the foreground is asked for.
        if (GetForegroundWindow() != wnd && IsWindowVisible(wnd)) SetForegroundWindow(wnd);
    }
    void* MainWindow() override { return main_; }
    void* ApplicationWindow() override {
        // The hidden application window stands for the window of the
        // program that was active last.
        HWND application = Application().Handle();
        HWND last = GetLastActivePopup(application);
        return last && IsWindowVisible(last) ? last : application;
    }
    void* MenusWindow() override { return TPopupMenu::Window(); }
    bool MainWindowVisible() override { return IsWindowVisible(main_) != FALSE; }
    bool DialogOpen() override { return dialogOpen_; }
    bool NotifyWindowExists() override { return tray_ && TTaskTray::NotifyWindow(); }
    void SetPendingPosition(int x, int y) override {
        tray_->PopupX = x;
        tray_->PopupY = y;
    }
    void PerformTrayPress(TMouseButton button) override {
        SendMessageW(TTaskTray::NotifyWindow(), kWMTrayNotify, static_cast<WPARAM>(tray_->IconID()),
                     button == TMouseButton::mbRight ? WM_RBUTTONDOWN : WM_LBUTTONDOWN);
    }

private:
    HWND main_;
    TTaskTray* tray_;
    bool dialogOpen_;
};

}  // namespace

void TKalvortMain::SetHotKeyEnabled(bool value) {
    TMainHotKeyRegistrar registrar(Handle());
    THotKeySetters(FHotKeyEnabled, FHotKeyShift, FHotKey, registrar).SetHotKeyEnabled(value);
}

void TKalvortMain::SetHotKey(std::uint16_t value) {
    TMainHotKeyRegistrar registrar(Handle());
    THotKeySetters(FHotKeyEnabled, FHotKeyShift, FHotKey, registrar).SetHotKey(value);
}

void TKalvortMain::SetHotKeyShift(THotKeyShift value) {
    TMainHotKeyRegistrar registrar(Handle());
    THotKeySetters(FHotKeyEnabled, FHotKeyShift, FHotKey, registrar).SetHotKeyShift(value);
}

void TKalvortMain::RegisterHotKeyAtStart() {
    TMainHotKeyRegistrar registrar(Handle());
    THotKeySetters(FHotKeyEnabled, FHotKeyShift, FHotKey, registrar).RegisterAtStart();
}

void TKalvortMain::UnregisterHotKeyAtEnd() {
    UnregisterHotKey(Handle(), 0);
}

void TKalvortMain::WMHotKey(WPARAM which) {
    TMainMenuHost host(Handle(), FTaskTray.get(), AboutForm != nullptr || EnvSetForm != nullptr);
    HotKeyPressed(host, MenuShowing, which, {FFixMenuPos, FMenuXPos, FMenuYPos});
}

void TKalvortMain::OpenMenuAsTrayPress(TMouseButton button) {
    TMainMenuHost host(Handle(), FTaskTray.get(), AboutForm != nullptr || EnvSetForm != nullptr);
    kalvort::OpenMenuAsTrayPress(host, MenuShowing, button, {FFixMenuPos, FMenuXPos, FMenuYPos});
}

void TKalvortMain::SetIconLeftClickPopupMenu(bool value) {
    if (value == FIconLeftClickPopupMenu) return;
    FIconLeftClickPopupMenu = value;
    if (FTaskTray) FTaskTray->SetPopupMenuL(value ? FLauncherMenu.get() : nullptr);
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
