#pragma once
// The hotkey that opens the launcher menu, and the one way in which every
// source that is no real press on the tray icon (the hotkey, the chasing
// mouse, the shake) opens a menu: by acting as such a press.

#include <cstdint>

#include "core/Settings.h"
#include "core/TrayIcon.h"

namespace kalvort {

// The modifier flags of the system's hotkey registration.
constexpr unsigned kModAlt = 1;
constexpr unsigned kModControl = 2;
constexpr unsigned kModShift = 4;

// The flags for Shift, a set whose own bits differ from them.
unsigned HotKeyModifiers(THotKeyShift shift);

// The system's registration of the hotkey (identifier 0 on the main window).
class IHotKeyRegistrar {
public:
    virtual ~IHotKeyRegistrar() = default;
    // False when the system refuses the combination (another program holds it).
    virtual bool Register(unsigned modifiers, std::uint16_t key) = 0;
    virtual void Unregister() = 0;
    // Tells the user that a registration was refused.
    virtual void ReportRefused() = 0;
};

// The setters of the three hotkey settings, kept in the fields given. Each
// does nothing for the value it already has; a refused registration is
// reported once and the setting stays as stored.
class THotKeySetters {
public:
    THotKeySetters(bool& enabled, THotKeyShift& shift, std::uint16_t& key, IHotKeyRegistrar& registrar)
        : enabled_(enabled), shift_(shift), key_(key), registrar_(registrar) {}

    void SetHotKeyEnabled(bool value);
    void SetHotKey(std::uint16_t value);
    void SetHotKeyShift(THotKeyShift value);
    // The registration at the main window's creation, when enabled.
    void RegisterAtStart();

private:
    void Register();
    void Reregister();

    bool& enabled_;
    THotKeyShift& shift_;
    std::uint16_t& key_;
    IHotKeyRegistrar& registrar_;
};

// What opening a menu as a press on the tray icon works with. Windows are
// the system's handles.
class IMenuHost {
public:
    virtual ~IMenuHost() = default;
    virtual void* ForegroundWindow() = 0;
    virtual void ForceForegroundWindow(void* window) = 0;
    virtual void* MainWindow() = 0;
    // The window that stands for the whole program when it comes forward.
    virtual void* ApplicationWindow() = 0;
    // The window that receives the messages of the program's pop-up menus.
    virtual void* MenusWindow() = 0;
    virtual bool MainWindowVisible() = 0;
    // The settings dialog or the version box is open.
    virtual bool DialogOpen() = 0;
    // The tray's callback window exists (it is made at the first showing).
    virtual bool NotifyWindowExists() = 0;
    // The tray's pending menu position (-1, -1: at the cursor).
    virtual void SetPendingPosition(int x, int y) = 0;
    // The tray's callback, performed now as a press of Button on its icon;
    // returns once the menu it opened has closed.
    virtual void PerformTrayPress(TMouseButton button) = 0;
};

// Where the hotkey's menu opens: its top-left at (X, Y) when Fixed, else at the cursor.
struct TMenuPosition {
    bool Fixed = false;
    int X = 0;
    int Y = 0;
};

// The tray's left (the launcher menu) or right (the system menu) menu,
// opened as a press of Button on the tray icon would open it; MenuShowing is
// set meanwhile and cleared however the press ends. The window that was in
// front before gets the foreground back unless another window took it.
void OpenMenuAsTrayPress(IMenuHost& host, bool& menuShowing, TMouseButton button,
                         const TMenuPosition& position);

// The hotkey message (WM_HOTKEY): Which 0 asks for the launcher menu, 1 for
// the system menu. With the main window shown and no dialog open the
// program only comes forward; a menu already open comes forward instead of
// a second one.
void HotKeyPressed(IMenuHost& host, bool& menuShowing, std::uint64_t which, const TMenuPosition& position);

}  // namespace kalvort
