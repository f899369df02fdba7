#pragma once
// The chasing mouse and the shake gesture, apart from Win32: what one tick
// of the main timer makes of the cursor, and the switch between the two
// features, which exclude each other.

#include <cstdint>

#include "core/Settings.h"

namespace kalvort {

constexpr int kDefaultMouseAppearInterval = 10;
constexpr int kDefaultUchideMovingCount = 1;
constexpr int kDefaultUchideRangeX = 100;

// What a stored or given value means: a negative interval or count would
// freeze both features, a negative range would take a still cursor for a
// shake, a huge window would cover the screen.
int EffectiveMouseAppearInterval(int value);
int EffectiveUchideMovingCount(int value);
int EffectiveUchideRangeX(int value);
int EffectiveMouseFormSize(int value);

// The settings one tick reads.
struct TMouseTickSettings {
    bool MouseFormEnabled = true;
    TPoint MouseFormOffset{20, 20};
    int MouseAppearInterval = kDefaultMouseAppearInterval;  // ticks
    int MouseFormWidth = 15;
    int MouseFormHeight = 15;
    bool WavingMouse = false;
    bool UchidenoKoduti = false;
    int UchideMovingCount = kDefaultUchideMovingCount;  // ticks between two samples, minus one
    bool UchideLeftFast = true;
    int UchideRangeX = kDefaultUchideRangeX;  // pixels
};

// What a tick asks of the screen and does to it.
class IMouseTickHost {
public:
    virtual ~IMouseTickHost() = default;
    // False when the system gives no position (the cursor then counts as
    // not moved).
    virtual bool CursorPos(TPoint& position) = 0;
    virtual bool MainWindowHidden() = 0;
    virtual int LauncherMenuItemCount() = 0;
    // The chasing window shrinks to 0 x 0; it stays a visible window.
    virtual void CollapseMouseForm() = 0;
    // The chasing window shows at Bounds, topmost, without activation.
    virtual void ShowMouseForm(const TBounds& bounds) = 0;
    // Opens the launcher menu as the hotkey does; returns once it has closed.
    virtual void OpenLauncherMenu() = 0;
};

// The cursor memories and countdowns kept between ticks for the whole run;
// switching the features touches none of them. The first ten ticks show no
// window and open no menu.
class TMouseTick {
public:
    void Tick(const TMouseTickSettings& settings, IMouseTickHost& host);

    TPoint LastCursor() const { return lastCursor_; }
    int MouseFormCountdown() const { return mouseFormCountdown_; }

private:
    // Takes a gesture sample when one is due; answers whether the last two
    // swings made a shake.
    bool Sample(const TMouseTickSettings& settings, TPoint cursor);

    TPoint lastCursor_{0, 0};
    int mouseFormCountdown_ = 10;
    int sampleCountdown_ = 1;
    int sampleX_ = 0;
    std::int64_t lastSwingDX_ = 0;
};

// The two switches: switching one feature on switches the other off;
// switching one off leaves the other as it is.
class TMouseFeatureSwitch {
public:
    TMouseFeatureSwitch(bool& mouseFormEnabled, bool& uchidenoKoduti)
        : mouseFormEnabled_(mouseFormEnabled), uchidenoKoduti_(uchidenoKoduti) {}

    void SetMouseFormEnabled(bool value);
    void SetUchidenoKoduti(bool value);

private:
    bool& mouseFormEnabled_;
    bool& uchidenoKoduti_;
};

}  // namespace kalvort
