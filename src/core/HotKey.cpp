#include "core/HotKey.h"

namespace kalvort {

unsigned HotKeyModifiers(THotKeyShift shift) {
    unsigned modifiers = 0;
    if (shift & hkShift) modifiers |= kModShift;
    if (shift & hkCtrl) modifiers |= kModControl;
    if (shift & hkAlt) modifiers |= kModAlt;
    return modifiers;
}

// ----------------------------------------------------------- THotKeySetters

void THotKeySetters::Register() {
    if (!registrar_.Register(HotKeyModifiers(shift_), key_)) registrar_.ReportRefused();
}

void THotKeySetters::Reregister() {
    registrar_.Unregister();
    Register();
}

void THotKeySetters::SetHotKeyEnabled(bool value) {
    if (value == enabled_) return;
    enabled_ = value;
    if (value)
        Reregister();
    else
        registrar_.Unregister();
}

void THotKeySetters::SetHotKey(std::uint16_t value) {
    if (value == key_) return;
    key_ = value;
    if (enabled_) Reregister();
}

void THotKeySetters::SetHotKeyShift(THotKeyShift value) {
    if (value == shift_) return;
    shift_ = value;
    if (enabled_) Reregister();
}

void THotKeySetters::RegisterAtStart() {
    if (enabled_) Register();
}

// -------------------------------------------------------------- menu opening

void OpenMenuAsTrayPress(IMenuHost& host, bool& menuShowing, TMouseButton button,
                         const TMenuPosition& position) {
    void* previous = host.ForegroundWindow();
    host.ForceForegroundWindow(host.MainWindow());
    {
        // Set while the press runs; an exception on the way must not leave
        // the timer and the hotkey waiting for a menu that is gone.
        struct Showing {
            bool& flag;
            explicit Showing(bool& f) : flag(f) { flag = true; }
            ~Showing() { flag = false; }
        } showing(menuShowing);
        // Before the first showing there is no tray window to press on; no
        // pending position is left behind for a later real press either.
        if (host.NotifyWindowExists()) {
            if (position.Fixed)
                host.SetPendingPosition(position.X, position.Y);
            else
                host.SetPendingPosition(-1, -1);
            host.PerformTrayPress(button);
        }
    }
    // The user may have activated another window meanwhile: that one stays.
    // No window in front counts as the program's: a hidden main window may
    // lose the foreground when the menu closes.
    void* now = host.ForegroundWindow();
    if (!now || now == host.MainWindow() || now == host.MenusWindow()) host.ForceForegroundWindow(previous);
}

void HotKeyPressed(IMenuHost& host, bool& menuShowing, std::uint64_t which, const TMenuPosition& position) {
    if (host.MainWindowVisible() && !host.DialogOpen()) {
        host.ForceForegroundWindow(host.ApplicationWindow());
        return;
    }
    if (menuShowing) {
        host.ForceForegroundWindow(host.MenusWindow());
        return;
    }
    // Any process can post the message: only the two known requests act.
    if (which != 0 && which != 1) return;
    OpenMenuAsTrayPress(host, menuShowing, which == 0 ? TMouseButton::mbLeft : TMouseButton::mbRight,
                        position);
}

}  // namespace kalvort
