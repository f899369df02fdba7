/*
 * Runs one main-timer tick of the chasing window and the shake gesture. Tick reads the cursor, and
 * Sample decides on due ticks whether two successive horizontal swings made a shake. Once the
 * window countdown has run out, Tick either opens the launcher menu or shows the chasing window.
 * The last cursor, the countdowns and the last swing live in TMouseTick from tick to tick.
 * TMouseFeatureSwitch writes straight into the caller's two flags.
 */
#include "core/MouseTick.h"

#include <algorithm>
#include <limits>

namespace kalvort {

namespace {

// A stored offset may be anything: the window's corner stays a screen number.
int Saturated(std::int64_t value) {
    // Offsets are added in 64 bits and clamped: X 2147483000 plus offset 1000 gives INT_MAX.
    return static_cast<int>(
        std::clamp<std::int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

int EffectiveMouseAppearInterval(int value) {
    return value < 0 ? kDefaultMouseAppearInterval : value;
}

int EffectiveUchideMovingCount(int value) {
    return value < 0 ? kDefaultUchideMovingCount : value;
}

int EffectiveUchideRangeX(int value) {
    return value < 0 ? kDefaultUchideRangeX : value;
}

int EffectiveMouseFormSize(int value) {
    // A size of 0 becomes 1, and 500 becomes 100.
    return std::clamp(value, 1, 100);
}

bool TMouseTick::Sample(const TMouseTickSettings& s, TPoint cursor) {
    // With UchideMovingCount 1, this skips every other tick, so a sample is taken on every second
    // tick.
    if (sampleCountdown_ > 0) {
        --sampleCountdown_;
        return false;
    }
    const std::int64_t range = EffectiveUchideRangeX(s.UchideRangeX);
    // The swing since the previous sample's X, taken in 64 bits so extreme coordinates cannot
    // overflow.
    const std::int64_t dx = std::int64_t{cursor.X} - sampleX_;
    bool shaken = false;
    // The first swing went far enough the first way; the second must go
    // farther than the range back. Only the left-first shake has a vertical
    // bound, and it looks at the last tick alone.
    if (s.UchideLeftFast ? lastSwingDX_ < -range : lastSwingDX_ > range) {
        const std::int64_t dy = std::int64_t{cursor.Y} - lastCursor_.Y;
        if (s.UchideLeftFast)
            shaken = (dy < 0 ? -dy : dy) < 30 && dx > range;
        else
            shaken = dx < -range;
    }
    // This swing becomes the first swing checked at the next sample.
    lastSwingDX_ = dx;
    sampleX_ = cursor.X;
    sampleCountdown_ = EffectiveUchideMovingCount(s.UchideMovingCount);
    return shaken;
}

void TMouseTick::Tick(const TMouseTickSettings& s, IMouseTickHost& host) {
    // Preloaded with the last position, so a failed CursorPos leaves the cursor unmoved.
    TPoint cursor = lastCursor_;
    host.CursorPos(cursor);
    const bool shaken = Sample(s, cursor);

    // The window is collapsed on each tick once the countdown has run out, before either feature
    // may act.
    if (mouseFormCountdown_ <= 0) {
        host.CollapseMouseForm();
        if (s.UchidenoKoduti && shaken) {
            host.CursorPos(cursor);
            host.OpenLauncherMenu();
        } else if (s.MouseFormEnabled &&
                   (s.WavingMouse ? shaken
                                  : host.MainWindowHidden() && !(cursor == lastCursor_) &&
                                        host.LauncherMenuItemCount() >= 1)) {
            // With the default 10, the window is collapsed on the tenth tick after it appeared.
            mouseFormCountdown_ = EffectiveMouseAppearInterval(s.MouseAppearInterval);
            host.ShowMouseForm({Saturated(std::int64_t{cursor.X} + s.MouseFormOffset.X),
                                Saturated(std::int64_t{cursor.Y} + s.MouseFormOffset.Y),
                                EffectiveMouseFormSize(s.MouseFormWidth),
                                EffectiveMouseFormSize(s.MouseFormHeight)});
        }
    }
    if (mouseFormCountdown_ > 0) --mouseFormCountdown_;
    lastCursor_ = cursor;
}

void TMouseFeatureSwitch::SetMouseFormEnabled(bool value) {
    mouseFormEnabled_ = value;
    if (value) uchidenoKoduti_ = false;
}

void TMouseFeatureSwitch::SetUchidenoKoduti(bool value) {
    uchidenoKoduti_ = value;
    if (value) mouseFormEnabled_ = false;
}

}  // namespace kalvort
