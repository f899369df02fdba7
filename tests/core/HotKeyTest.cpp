// The hotkey: its modifier flags, what its setters ask of the system's
// registration, and what its message does with the foreground, the open
// mark and the tray.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/HotKey.h"

namespace kalvort {
namespace {

using Log = std::vector<std::string>;

// Each modifier maps to the system's bit, Alt 1, Ctrl 2, Shift 4, and a set maps to the bitwise or
// of its members: Shift|Alt gives 4|1 = 5, all three give 7, and the empty set gives 0.
TEST(HotKeyModifiers, EachKeyOfTheSetGivesTheSystemsFlag) {
    struct Case {
        THotKeyShift shift;
        unsigned flags;
    };
    for (const Case& c :
         {Case{0, 0}, Case{hkShift, 4}, Case{hkCtrl, 2}, Case{hkAlt, 1}, Case{hkShift | hkCtrl, 6},
          Case{hkShift | hkAlt, 5}, Case{hkShift | hkCtrl | hkAlt, 7}}) {
        // Printed as a number so that a failing case names the modifier set it came from.
        SCOPED_TRACE(int{c.shift});
        EXPECT_EQ(HotKeyModifiers(c.shift), c.flags);
    }
}

// Records every call as one text line so a test can compare the exact sequence; with refuse set,
// Register answers false as a refused registration would.
class FakeRegistrar : public IHotKeyRegistrar {
public:
    bool Register(unsigned modifiers, std::uint16_t key) override {
        log.push_back("register " + std::to_string(modifiers) + " " + std::to_string(key));
        return !refuse;
    }
    void Unregister() override { log.push_back("unregister"); }
    void ReportRefused() override { log.push_back("refused"); }
    Log log;
    bool refuse = false;
};

// Each case starts from Shift with key 27 and its own enabled flag, runs its steps in turn, then
// compares the calls made and the values left. Turning on unregisters before registering, turning
// off only unregisters, and a value equal to the current one, or any change while off, calls
// nothing. In the dialog's order the disable gives the first unregister, the key and modifier
// changes give none, and the enable gives the second unregister and one register of Shift|Ctrl,
// 4|2 = 6, with key 112.
TEST(HotKeySetters, RegisterAsTheSettingNeedsAndOnceForTheDialogsWholeChange) {
    using Step = std::function<void(THotKeySetters&)>;
    struct Case {
        const char* name;
        bool enabled;
        std::vector<Step> steps;
        Log calls;
        bool enabledAfter;
        THotKeyShift shiftAfter;
        std::uint16_t keyAfter;
    };
    const Case cases[] = {
        {"enable",
         false,
         {[](auto& s) { s.SetHotKeyEnabled(true); }},
         {"unregister", "register 4 27"},
         true,
         hkShift,
         27},
        {"disable", true, {[](auto& s) { s.SetHotKeyEnabled(false); }}, {"unregister"}, false, hkShift, 27},
        {"enable again", true, {[](auto& s) { s.SetHotKeyEnabled(true); }}, {}, true, hkShift, 27},
        {"new key while enabled",
         true,
         {[](auto& s) { s.SetHotKey(112); }},
         {"unregister", "register 4 112"},
         true,
         hkShift,
         112},
        {"same key", true, {[](auto& s) { s.SetHotKey(27); }}, {}, true, hkShift, 27},
        {"new key while disabled", false, {[](auto& s) { s.SetHotKey(112); }}, {}, false, hkShift, 112},
        {"new modifiers",
         true,
         {[](auto& s) { s.SetHotKeyShift(hkCtrl | hkAlt); }},
         {"unregister", "register 3 27"},
         true,
         hkCtrl | hkAlt,
         27},
        {"no modifiers at all",
         true,
         {[](auto& s) { s.SetHotKeyShift(0); }},
         {"unregister", "register 0 27"},
         true,
         0,
         27},
        {"the settings dialog's order",
         true,
         {[](auto& s) { s.SetHotKeyEnabled(false); }, [](auto& s) { s.SetHotKey(112); },
          [](auto& s) { s.SetHotKeyShift(0); }, [](auto& s) { s.SetHotKeyShift(hkShift); },
          [](auto& s) { s.SetHotKeyShift(hkShift | hkCtrl); }, [](auto& s) { s.SetHotKeyEnabled(true); }},
         {"unregister", "unregister", "register 6 112"},
         true,
         hkShift | hkCtrl,
         112},
        {"at start, enabled",
         true,
         {[](auto& s) { s.RegisterAtStart(); }},
         {"register 4 27"},
         true,
         hkShift,
         27},
        {"at start, disabled", false, {[](auto& s) { s.RegisterAtStart(); }}, {}, false, hkShift, 27},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The setters are given these locals and the checks below read them back, so the
        // after-values are what the setters wrote through them.
        bool enabled = c.enabled;
        THotKeyShift shift = hkShift;
        std::uint16_t key = 27;
        FakeRegistrar registrar;
        THotKeySetters setters(enabled, shift, key, registrar);
        for (const Step& step : c.steps) step(setters);
        EXPECT_EQ(registrar.log, c.calls);
        EXPECT_EQ(enabled, c.enabledAfter);
        EXPECT_EQ(shift, c.shiftAfter);
        EXPECT_EQ(key, c.keyAfter);
    }
}

// With every registration refused, each failed Register is followed by exactly one ReportRefused,
// and the new key and the enabled flag are kept, not rolled back.
TEST(HotKeySetters, ARefusedRegistrationIsReportedOnceAndTheSettingStays) {
    bool enabled = true;
    THotKeyShift shift = hkShift;
    std::uint16_t key = 27;
    FakeRegistrar registrar;
    registrar.refuse = true;
    THotKeySetters setters(enabled, shift, key, registrar);
    setters.RegisterAtStart();
    setters.SetHotKey(112);
    EXPECT_EQ(registrar.log, (Log{"register 4 27", "refused", "unregister", "register 4 112", "refused"}));
    EXPECT_TRUE(enabled);
    EXPECT_EQ(key, 112);
}

// ---------------------------------------------------------------- WM_HOTKEY

// Windows by name; the host records what is done with them.
char kMain, kApplication, kMenus, kBefore, kOther;
// Stands for no window in front after the press.
char kNone;

// Turns a window pointer back into its name for the log; kNone, a null pointer and any other
// pointer all give ?.
std::string NameOf(void* window) {
    if (window == &kMain) return "main";
    if (window == &kApplication) return "application";
    if (window == &kMenus) return "menus";
    if (window == &kBefore) return "before";
    if (window == &kOther) return "other";
    return "?";
}

// Records each foreground change, pending position and tray press, and plays the menu's effect:
// afterPress is what stands in front once the press returns, with kNone meaning no window at all.
class FakeHost : public IMenuHost {
public:
    void* ForegroundWindow() override { return foreground; }
    void ForceForegroundWindow(void* window) override {
        log.push_back("force " + NameOf(window));
        foreground = window;
    }
    void* MainWindow() override { return &kMain; }
    void* ApplicationWindow() override { return &kApplication; }
    void* MenusWindow() override { return &kMenus; }
    bool MainWindowVisible() override { return visible; }
    bool DialogOpen() override { return dialog; }
    bool NotifyWindowExists() override { return notifyWindow; }
    void SetPendingPosition(int x, int y) override {
        log.push_back("pending " + std::to_string(x) + " " + std::to_string(y));
    }
    void PerformTrayPress(TMouseButton button) override {
        // showing points at the caller's open mark, so the log shows whether the mark was set
        // while the press ran.
        log.push_back(std::string("press ") + (button == TMouseButton::mbLeft ? "left" : "right") +
                      (*showing ? " (showing)" : ""));
        // Thrown before afterPress is applied, so the foreground stays the main window forced just
        // before the press.
        if (throwing) throw std::runtime_error("failed");
        // Whatever the menu's choice left in front.
        if (afterPress) foreground = afterPress == &kNone ? nullptr : afterPress;
    }

    bool visible = false;
    bool dialog = false;
    bool notifyWindow = true;
    bool throwing = false;
    // The window that was in front when the hotkey came.
    void* foreground = &kBefore;
    void* afterPress = nullptr;
    const bool* showing = nullptr;
    Log log;
};

// which 0 opens the launcher menu with the left button and 1 the system menu with the right; any
// other value does nothing. A shown main window with no dialog is only brought forward through the
// application window, and an already open menu only brings the menus window forward, leaving the
// mark set. Otherwise the main window is forced forward, the position is passed on (-1 -1 when not
// fixed), the press runs with the mark set, and the earlier window comes back only if main, menus
// or nothing is in front afterwards.
TEST(WMHotKey, DecidesBetweenBringingForwardAndOpeningAMenuAsATrayPress) {
    struct Case {
        const char* name;
        bool visible, dialog, menuShowing, notifyWindow;
        std::uint64_t which;
        TMenuPosition position;
        void* afterPress;
        Log actions;
        bool showingAfter;
    };
    const Log launcherMenu = {"force main", "pending -1 -1", "press left (showing)", "force before"};
    const Case cases[] = {
        {"shown without a dialog", true, false, false, true, 0, {}, nullptr, {"force application"}, false},
        {"shown with a dialog open", true, true, false, true, 0, {}, nullptr, launcherMenu, false},
        {"hidden", false, false, false, true, 0, {}, nullptr, launcherMenu, false},
        {"the system menu",
         false,
         false,
         false,
         true,
         1,
         {},
         nullptr,
         {"force main", "pending -1 -1", "press right (showing)", "force before"},
         false},
        {"a menu already open", false, false, true, true, 0, {}, nullptr, {"force menus"}, true},
        {"a menu open, shown", true, true, true, true, 0, {}, nullptr, {"force menus"}, true},
        {"an unknown request", false, false, false, true, 2, {}, nullptr, {}, false},
        {"a fixed position",
         false,
         false,
         false,
         true,
         0,
         {true, 300, 200},
         nullptr,
         {"force main", "pending 300 200", "press left (showing)", "force before"},
         false},
        {"the user went elsewhere",
         false,
         false,
         false,
         true,
         0,
         {},
         &kOther,
         {"force main", "pending -1 -1", "press left (showing)"},
         false},
        {"the menus' window in front", false, false, false, true, 0, {}, &kMenus, launcherMenu, false},
        {"nothing in front", false, false, false, true, 0, {}, &kNone, launcherMenu, false},
        {"no tray window yet",
         false,
         false,
         false,
         false,
         0,
         {},
         nullptr,
         {"force main", "force before"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        host.visible = c.visible;
        host.dialog = c.dialog;
        // Without the tray's window no press is made: the main window is forced forward and the
        // earlier window is put straight back.
        host.notifyWindow = c.notifyWindow;
        host.afterPress = c.afterPress;
        // The open mark is a local the host sees through showing, so both the press log and the
        // final value check it.
        bool menuShowing = c.menuShowing;
        host.showing = &menuShowing;
        HotKeyPressed(host, menuShowing, c.which, c.position);
        EXPECT_EQ(host.log, c.actions);
        EXPECT_EQ(menuShowing, c.showingAfter);
    }
}

// The exception from the press passes out of OpenMenuAsTrayPress, yet the open mark is cleared on
// the way out and the earlier window is not brought back.
TEST(WMHotKey, APressThatFailsStillClearsTheOpenMark) {
    FakeHost host;
    host.throwing = true;
    bool menuShowing = false;
    host.showing = &menuShowing;
    EXPECT_THROW(OpenMenuAsTrayPress(host, menuShowing, TMouseButton::mbLeft, {}), std::runtime_error);
    EXPECT_FALSE(menuShowing);
    EXPECT_EQ(host.log, (Log{"force main", "pending -1 -1", "press left (showing)"}));
}

}  // namespace
}  // namespace kalvort
