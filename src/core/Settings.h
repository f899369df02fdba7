#pragma once
// The main window's settings as the product key keeps them: every value with
// its default, the tolerant read at start and the whole write at every save.
//
// The read never raises and never lets a stray value through: a value that
// is missing, of another type or size, or out of range keeps what the
// settings held before the read (their defaults at start). The caller learns
// which values were found, because some of them go through setters that must
// run only for a stored value.

#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Graphics.h"
#include "core/Registry.h"

namespace kalvort {

// The hotkey's modifiers, one bit each.
enum : std::uint8_t {
    hkShift = 1,
    hkAlt = 2,
    hkCtrl = 4,
};
using THotKeyShift = std::uint8_t;

struct TPoint {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// An area of the screen; Right and Bottom lie just outside it.
struct TScreenRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

struct TSettings {
    bool HotKeyEnabled = true;
    THotKeyShift HotKeyShift = hkShift;
    std::uint16_t HotKey = 27;  // Esc
    bool UseWatchApp = true;
    bool NotWatchNetwortApp = false;
    std::int32_t WatchAppInterval = 25;  // ticks of 200 ms
    bool MoveFirstPosition = true;
    bool UpperFirst = true;
    bool DispRegisterIcon = true;
    bool IconLeftClickPopupMenu = true;
    std::string DataFileName;
    std::string ExplorerOption;
    bool FixMenuPos = false;
    std::int32_t MenuXPos = 0;
    std::int32_t MenuYPos = 0;
    bool MouseFormEnabled = true;
    TPoint MouseFormOffset{20, 20};
    std::int32_t MouseAppearInterval = 10;  // ticks
    std::int32_t MouseFormWidth = 15;
    std::int32_t MouseFormHeight = 15;
    TColor MouseFormColor = clYellow;
    bool WavingMouse = false;
    bool UchidenoKoduti = false;
    std::int32_t UchideMovingCount = 1;  // ticks
    bool UchideLeftFast = true;
    std::int32_t UchideRangeX = 100;  // pixels
    TBounds Bounds{0, 0, 614, 446};
    std::int32_t TreeViewWidth = 177;
    std::int32_t ColumnWidth[2] = {150, 250};
    double BackupDate = 0;  // days since 1899-12-30

    friend bool operator==(const TSettings&, const TSettings&) = default;
};

// The values a read can find. A group counts as found when its leading
// value is ("HotKeyCtrl", "MouseFormOffsetX", "Top").
enum class TSettingId {
    HotKeyEnabled,
    HotKeyShift,
    HotKey,
    UseWatchApp,
    NotWatchNetwortApp,
    WatchAppInterval,
    MoveFirstPosition,
    UpperFirst,
    DispRegisterIcon,
    IconLeftClickPopupMenu,
    DataFileName,
    ExplorerOption,
    FixMenuPos,
    MenuXPos,
    MenuYPos,
    MouseFormEnabled,
    MouseFormOffset,
    MouseAppearInterval,
    MouseFormWidth,
    MouseFormHeight,
    MouseFormColor,
    WavingMouse,
    UchidenoKoduti,
    UchideMovingCount,
    UchideLeftFast,
    UchideRangeX,
    Bounds,
    TreeViewWidth,
    ColumnWidth0,
    ColumnWidth1,
    BackupDate,
    Count
};

class TSettingsFound {
public:
    bool Has(TSettingId id) const { return bits_.test(static_cast<size_t>(id)); }
    void Set(TSettingId id) { bits_.set(static_cast<size_t>(id)); }
    bool None() const { return bits_.none(); }

private:
    std::bitset<static_cast<size_t>(TSettingId::Count)> bits_;
};

// What the read needs to know of the machine.
struct TSettingsContext {
    std::string ProgramFolder;        // with its trailing backslash
    std::string DefaultDataFileName;  // for an empty stored name
    int ScreenWidth = 0;              // the primary screen, for centring
    int ScreenHeight = 0;
    // A stored window rectangle must meet one of these; none given: the screen.
    std::vector<TScreenRect> Monitors;
    // Each monitor's area without the taskbars, in the same order; none
    // given: the monitors themselves.
    std::vector<TScreenRect> WorkAreas;
};

// The window centred on the screen with its size kept (the division
// truncates toward zero, so a window larger than the screen sticks out
// evenly to the left and the top).
TBounds CentredBounds(const TBounds& window, int screenWidth, int screenHeight);

// Opens the product key (creating it), writes "RELEASE" and "Path" (a
// failure there is ignored: the start goes on), reads every value into
// Settings and closes the key. Settings' bounds go in as the window's
// current ones and come out as those to apply: stored ones that meet a
// monitor, cut to its work area where they are larger, else centred.
TSettingsFound LoadSettingsFromRegistry(IRegistry& registry, const std::string& versionText,
                                        const TSettingsContext& context, TSettings& settings);

// Opens the product key (creating it) and writes every value in their fixed
// order, "DataFileName" only when WriteDataFileName is set. Raises
// ERegistryException when the key cannot be opened or a value not written.
void SaveSettingsToRegistry(IRegistry& registry, const TSettings& settings, bool writeDataFileName);

}  // namespace kalvort
