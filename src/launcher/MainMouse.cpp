// The chasing mouse and the shake gesture: their settings, the two toggle
// actions, the chasing window's making, and their step of the main timer.

#include "launcher/Main.h"

namespace kalvort {

// Both flags go to the switch, which may change either of them; the check marks are then read back
// from the fields, so they show what the switch left and not just the value asked for.
void TKalvortMain::SetMouseFormEnabled(bool value) {
    TMouseFeatureSwitch(FMouseFormEnabled, FUchidenoKoduti).SetMouseFormEnabled(value);
    ShowMouseFeatureChecks();
}

void TKalvortMain::SetUchidenoKoduti(bool value) {
    TMouseFeatureSwitch(FMouseFormEnabled, FUchidenoKoduti).SetUchidenoKoduti(value);
    ShowMouseFeatureChecks();
}

void TKalvortMain::ShowMouseFeatureChecks() {
    MouseFormToggleAction.Checked = FMouseFormEnabled;
    UchidenoKodutiToggleAction.Checked = FUchidenoKoduti;
}

// Flips the current state and writes all settings at once, so a choice made from the system menu
// outlives the program.
void TKalvortMain::MouseFormToggleActionExecute() {
    SetMouseFormEnabled(!FMouseFormEnabled);
    SaveSettings();
}

void TKalvortMain::UchidenoKodutiToggleActionExecute() {
    SetUchidenoKoduti(!FUchidenoKoduti);
    SaveSettings();
}

void TKalvortMain::SetMouseFormOffset(TPoint value) {
    FMouseFormOffset = value;
}

// Kept as EffectiveMouseAppearInterval returns it, not as given; the moving count and the X range
// below are kept the same way through their own functions.
void TKalvortMain::SetMouseAppearInterval(int value) {
    FMouseAppearInterval = EffectiveMouseAppearInterval(value);
}

// A new window even for the same size: the settings dialog sets both sizes
// at each confirmation.
void TKalvortMain::SetMouseFormWidth(int value) {
    FMouseFormWidth = EffectiveMouseFormSize(value);
    RecreateMouseForm();
}

void TKalvortMain::SetMouseFormHeight(int value) {
    FMouseFormHeight = EffectiveMouseFormSize(value);
    RecreateMouseForm();
}

// A colour needs no new window: the existing one is repainted, and with no window yet only the
// field changes, for the next window made.
void TKalvortMain::SetMouseFormColor(TColor value) {
    FMouseFormColor = value;
    if (FMouseForm) FMouseForm->SetColor(value);
}

void TKalvortMain::SetWavingMouse(bool value) {
    FWavingMouse = value;
}

void TKalvortMain::SetUchideMovingCount(int value) {
    FUchideMovingCount = EffectiveUchideMovingCount(value);
}

void TKalvortMain::SetUchideLeftFast(bool value) {
    FUchideLeftFast = value;
}

void TKalvortMain::SetUchideRangeX(int value) {
    FUchideRangeX = EffectiveUchideRangeX(value);
}

void TKalvortMain::RecreateMouseForm() {
    // The new window first: should it fail, the old one stays.
    auto form = std::make_unique<TMouseForm>(Handle(), EffectiveMouseFormSize(FMouseFormWidth),
                                             EffectiveMouseFormSize(FMouseFormHeight), FMouseFormColor);
    // The old window is destroyed here, after the new one has set the global MouseForm to itself,
    // so the old destructor leaves that pointer alone. The sizes pass through
    // EffectiveMouseFormSize again because LoadSettings assigns the stored widths and heights
    // straight to the fields.
    FMouseForm = std::move(form);
}

void TKalvortMain::MouseTick() {
    // A class of this member function: it reaches the window's parts.
    class Host : public IMouseTickHost {
    public:
        explicit Host(TKalvortMain& main) : main_(main) {}
        bool CursorPos(TPoint& position) override {
            POINT p;
            if (!GetCursorPos(&p)) return false;
            position = {p.x, p.y};
            return true;
        }
        bool MainWindowHidden() override { return !IsWindowVisible(main_.Handle()); }
        // Dereferences the menu unconditionally: MakeLauncherMenu must have run before the first
        // tick.
        int LauncherMenuItemCount() override { return main_.FLauncherMenu->Items.Count(); }
        void CollapseMouseForm() override {
            if (main_.FMouseForm) main_.FMouseForm->Collapse();
        }
        void ShowMouseForm(const TBounds& bounds) override {
            if (main_.FMouseForm) main_.FMouseForm->ShowAt(bounds);
        }
        // Opens the menu as a left click on the tray icon does.
        void OpenLauncherMenu() override { main_.OpenMenuAsTrayPress(TMouseButton::mbLeft); }

    private:
        TKalvortMain& main_;
    } host(*this);

    // The settings are copied afresh on every tick, so a setter's change takes effect at the next
    // one.
    TMouseTickSettings s;
    s.MouseFormEnabled = FMouseFormEnabled;
    s.MouseFormOffset = FMouseFormOffset;
    s.MouseAppearInterval = FMouseAppearInterval;
    s.MouseFormWidth = FMouseFormWidth;
    s.MouseFormHeight = FMouseFormHeight;
    s.WavingMouse = FWavingMouse;
    s.UchidenoKoduti = FUchidenoKoduti;
    s.UchideMovingCount = FUchideMovingCount;
    s.UchideLeftFast = FUchideLeftFast;
    s.UchideRangeX = FUchideRangeX;
    FMouseTick.Tick(s, host);
}

}  // namespace kalvort
