#include "core/Settings.h"

#include <algorithm>

#include "core/Exceptions.h"
#include "core/StartUp.h"
#include "core/Text.h"

namespace kalvort {

TBounds CentredBounds(const TBounds& window, int screenWidth, int screenHeight) {
    TBounds centred = window;
    centred.Top = static_cast<int>((std::int64_t{screenHeight} - window.Height) / 2);
    centred.Left = static_cast<int>((std::int64_t{screenWidth} - window.Width) / 2);
    return centred;
}

namespace {

struct KeyCloser {
    IRegistry& registry;
    ~KeyCloser() { registry.CloseKey(); }
};

// Sums in 64 bits: stored corners and sizes may be anything.
bool Meets(const TBounds& window, const TScreenRect& area) {
    std::int64_t right = std::int64_t{window.Left} + window.Width;
    std::int64_t bottom = std::int64_t{window.Top} + window.Height;
    return std::max<std::int64_t>(window.Left, area.Left) < std::min<std::int64_t>(right, area.Right) &&
           std::max<std::int64_t>(window.Top, area.Top) < std::min<std::int64_t>(bottom, area.Bottom);
}

bool MeetsAMonitor(const TBounds& window, const TSettingsContext& context) {
    if (context.Monitors.empty()) return Meets(window, {0, 0, context.ScreenWidth, context.ScreenHeight});
    return std::any_of(context.Monitors.begin(), context.Monitors.end(),
                       [&](const TScreenRect& monitor) { return Meets(window, monitor); });
}

std::int64_t Overlap(const TBounds& window, const TScreenRect& area) {
    const std::int64_t width = std::min<std::int64_t>(std::int64_t{window.Left} + window.Width, area.Right) -
                               std::max<std::int64_t>(window.Left, area.Left);
    const std::int64_t height =
        std::min<std::int64_t>(std::int64_t{window.Top} + window.Height, area.Bottom) -
        std::max<std::int64_t>(window.Top, area.Top);
    return width > 0 && height > 0 ? width * height : 0;
}

// The work area of the monitor that holds the most of Window.
TScreenRect WorkAreaOf(const TBounds& window, const TSettingsContext& context) {
    const TScreenRect screen{0, 0, context.ScreenWidth, context.ScreenHeight};
    if (context.Monitors.empty()) return context.WorkAreas.empty() ? screen : context.WorkAreas.front();
    size_t best = 0;
    for (size_t i = 1; i < context.Monitors.size(); ++i)
        if (Overlap(window, context.Monitors[i]) > Overlap(window, context.Monitors[best])) best = i;
    return best < context.WorkAreas.size() ? context.WorkAreas[best] : context.Monitors[best];
}

// A window larger than the work area it is on is cut to it, so that its
// caption and its edges can be reached; one that fits is left alone.
TBounds FitToWorkArea(TBounds window, const TScreenRect& area) {
    if (window.Width > area.Right - area.Left) {
        window.Left = area.Left;
        window.Width = area.Right - area.Left;
    }
    if (window.Height > area.Bottom - area.Top) {
        window.Top = area.Top;
        window.Height = area.Bottom - area.Top;
    }
    return window;
}

class Reader {
public:
    Reader(IRegistry& registry, TSettingsFound& found) : registry_(registry), found_(found) {}

    void Bool(const char* name, bool& field, TSettingId id) {
        if (auto value = registry_.ReadBool(name)) {
            field = *value;
            found_.Set(id);
        }
    }
    void Integer(const char* name, std::int32_t& field, TSettingId id) {
        if (auto value = registry_.ReadInteger(name)) {
            field = *value;
            found_.Set(id);
        }
    }
    // A negative count, interval or range would stop the feature or set it
    // off by itself: the value is ignored.
    void Count(const char* name, std::int32_t& field, TSettingId id) {
        if (auto value = registry_.ReadInteger(name); value && *value >= 0) {
            field = *value;
            found_.Set(id);
        }
    }
    // A size the chasing window can have.
    void Size(const char* name, std::int32_t& field, TSettingId id) {
        if (auto value = registry_.ReadInteger(name)) {
            field = std::clamp(*value, 1, 100);
            found_.Set(id);
        }
    }

private:
    IRegistry& registry_;
    TSettingsFound& found_;
};

// The read alone, on the key that is open.
TSettingsFound ReadSettings(IRegistry& registry, const TSettingsContext& context, TSettings& s) {
    using enum TSettingId;
    TSettingsFound found;
    Reader read(registry, found);

    read.Bool("HotKeyEnabled", s.HotKeyEnabled, HotKeyEnabled);
    // "HotKeyCtrl" leads the group: without it the other two are not looked at.
    if (auto ctrl = registry.ReadBool("HotKeyCtrl")) {
        THotKeyShift shift = 0;
        if (*ctrl) shift |= hkCtrl;
        if (registry.ReadBool("HotKeyShift").value_or(false)) shift |= hkShift;
        if (registry.ReadBool("HotKeyAlt").value_or(false)) shift |= hkAlt;
        s.HotKeyShift = shift;
        found.Set(HotKeyShift);
    }
    if (auto key = registry.ReadInteger("HotKey")) {
        s.HotKey = static_cast<std::uint16_t>(static_cast<std::uint32_t>(*key) & 0xFFFFu);
        found.Set(HotKey);
    }

    read.Bool("UseWatchApp", s.UseWatchApp, UseWatchApp);
    read.Bool("NotWatchNetwortApp", s.NotWatchNetwortApp, NotWatchNetwortApp);
    read.Count("WatchAppInterval", s.WatchAppInterval, WatchAppInterval);
    read.Bool("MoveFirstPosition", s.MoveFirstPosition, MoveFirstPosition);
    read.Bool("UpperFirst", s.UpperFirst, UpperFirst);
    read.Bool("DispRegisterIcon", s.DispRegisterIcon, DispRegisterIcon);
    read.Bool("IconLeftClickPopupMenu", s.IconLeftClickPopupMenu, IconLeftClickPopupMenu);

    if (auto stored = registry.ReadString("DataFileName")) {
        std::string name = FirstLine(*stored);
        if (name.empty()) {
            // No name at all would lose the tree at the next save.
            s.DataFileName = context.DefaultDataFileName;
        } else {
            // A bare name would follow the working folder, which changes from start to start.
            if (ExtractFilePath(name).empty()) name = context.ProgramFolder + name;
            s.DataFileName = std::move(name);
            found.Set(DataFileName);
        }
    }
    if (auto option = registry.ReadString("ExplorerOption")) {
        s.ExplorerOption = FirstLine(*option);
        found.Set(ExplorerOption);
    }

    read.Bool("FixMenuPos", s.FixMenuPos, FixMenuPos);
    read.Integer("MenuXPos", s.MenuXPos, MenuXPos);
    read.Integer("MenuYPos", s.MenuYPos, MenuYPos);

    // The chasing mouse and the shake exclude each other; switching one on
    // switches the other off, and the shake is read last, so it wins.
    read.Bool("MouseFormEnabled", s.MouseFormEnabled, MouseFormEnabled);
    if (found.Has(MouseFormEnabled) && s.MouseFormEnabled) s.UchidenoKoduti = false;
    if (auto x = registry.ReadInteger("MouseFormOffsetX")) {
        if (auto y = registry.ReadInteger("MouseFormOffsetY")) s.MouseFormOffset.Y = *y;
        s.MouseFormOffset.X = *x;
        found.Set(MouseFormOffset);
    }
    read.Count("MouseAppearInterval", s.MouseAppearInterval, MouseAppearInterval);
    read.Size("MouseFormWidth", s.MouseFormWidth, MouseFormWidth);
    read.Size("MouseFormHeight", s.MouseFormHeight, MouseFormHeight);
    read.Integer("MouseFormColor", s.MouseFormColor, MouseFormColor);
    read.Bool("WavingMouse", s.WavingMouse, WavingMouse);
    read.Bool("UchidenoKoduti", s.UchidenoKoduti, UchidenoKoduti);
    if (found.Has(UchidenoKoduti) && s.UchidenoKoduti) s.MouseFormEnabled = false;
    read.Count("UchideMovingCount", s.UchideMovingCount, UchideMovingCount);
    read.Bool("UchideLeftFast", s.UchideLeftFast, UchideLeftFast);
    read.Count("UchideRangeX", s.UchideRangeX, UchideRangeX);

    // A missing member keeps the window's own value; a rectangle on no
    // monitor would leave the window out of reach, so it is placed as on a
    // first start.
    const TBounds window = s.Bounds;
    s.Bounds = CentredBounds(window, context.ScreenWidth, context.ScreenHeight);
    if (auto top = registry.ReadInteger("Top")) {
        TBounds stored = window;
        stored.Top = *top;
        if (auto height = registry.ReadInteger("Height")) stored.Height = *height;
        if (auto left = registry.ReadInteger("Left")) stored.Left = *left;
        if (auto width = registry.ReadInteger("Width")) stored.Width = *width;
        if (MeetsAMonitor(stored, context)) {
            s.Bounds = FitToWorkArea(stored, WorkAreaOf(stored, context));
            found.Set(Bounds);
        }
    }

    read.Integer("TreeViewWidth", s.TreeViewWidth, TreeViewWidth);
    read.Integer("ColumnWidth0", s.ColumnWidth[0], ColumnWidth0);
    read.Integer("ColumnWidth1", s.ColumnWidth[1], ColumnWidth1);

    // No date means no copy was ever made: the next save makes one. A value
    // that is no day of the calendar (years 1 to 9999), NaN or an infinity,
    // would never let a day pass: it counts as no date.
    auto date = registry.ReadFloat("BackupDate");
    constexpr double kFirstDay = -693593.0;     // 0001-01-01
    constexpr double kPastLastDay = 2958466.0;  // 10000-01-01
    if (date && !(*date >= kFirstDay && *date < kPastLastDay)) date.reset();
    s.BackupDate = date.value_or(0);
    if (date) found.Set(BackupDate);
    return found;
}

// The write alone, on the key that is open.
void WriteSettings(IRegistry& registry, const TSettings& s, bool writeDataFileName) {
    registry.WriteBool("HotKeyEnabled", s.HotKeyEnabled);
    registry.WriteBool("HotKeyCtrl", (s.HotKeyShift & hkCtrl) != 0);
    registry.WriteBool("HotKeyShift", (s.HotKeyShift & hkShift) != 0);
    registry.WriteBool("HotKeyAlt", (s.HotKeyShift & hkAlt) != 0);
    registry.WriteInteger("HotKey", s.HotKey);
    registry.WriteBool("UseWatchApp", s.UseWatchApp);
    registry.WriteBool("NotWatchNetwortApp", s.NotWatchNetwortApp);
    registry.WriteInteger("WatchAppInterval", s.WatchAppInterval);
    registry.WriteBool("MoveFirstPosition", s.MoveFirstPosition);
    registry.WriteBool("UpperFirst", s.UpperFirst);
    registry.WriteBool("DispRegisterIcon", s.DispRegisterIcon);
    registry.WriteBool("IconLeftClickPopupMenu", s.IconLeftClickPopupMenu);
    if (writeDataFileName) registry.WriteString("DataFileName", s.DataFileName);
    registry.WriteString("ExplorerOption", s.ExplorerOption);
    registry.WriteBool("FixMenuPos", s.FixMenuPos);
    registry.WriteInteger("MenuXPos", s.MenuXPos);
    registry.WriteInteger("MenuYPos", s.MenuYPos);
    registry.WriteBool("MouseFormEnabled", s.MouseFormEnabled);
    registry.WriteInteger("MouseFormOffsetX", s.MouseFormOffset.X);
    registry.WriteInteger("MouseFormOffsetY", s.MouseFormOffset.Y);
    registry.WriteInteger("MouseAppearInterval", s.MouseAppearInterval);
    registry.WriteInteger("MouseFormWidth", s.MouseFormWidth);
    registry.WriteInteger("MouseFormHeight", s.MouseFormHeight);
    registry.WriteInteger("MouseFormColor", s.MouseFormColor);
    registry.WriteBool("WavingMouse", s.WavingMouse);
    registry.WriteBool("UchidenoKoduti", s.UchidenoKoduti);
    registry.WriteInteger("UchideMovingCount", s.UchideMovingCount);
    registry.WriteBool("UchideLeftFast", s.UchideLeftFast);
    registry.WriteInteger("UchideRangeX", s.UchideRangeX);
    registry.WriteInteger("Width", s.Bounds.Width);
    registry.WriteInteger("Left", s.Bounds.Left);
    registry.WriteInteger("Height", s.Bounds.Height);
    registry.WriteInteger("Top", s.Bounds.Top);
    registry.WriteInteger("TreeViewWidth", s.TreeViewWidth);
    registry.WriteInteger("ColumnWidth0", s.ColumnWidth[0]);
    registry.WriteInteger("ColumnWidth1", s.ColumnWidth[1]);
    registry.WriteFloat("BackupDate", s.BackupDate);
}

}  // namespace

TSettingsFound LoadSettingsFromRegistry(IRegistry& registry, const std::string& versionText,
                                        const TSettingsContext& context, TSettings& settings) {
    // Closed first: a key left open must not be read in place of ours.
    registry.CloseKey();
    KeyCloser closer{registry};
    if (registry.OpenKey(kProductKey, true)) {
        // Written before anything is read. A key that takes no writes must
        // not stop the start; the values can still be read.
        try {
            registry.WriteString("RELEASE", versionText);
            registry.WriteString("Path", context.ProgramFolder);
        } catch (const ERegistryException&) {
        }
    }
    // Without the key every read finds nothing and the defaults stay.
    return ReadSettings(registry, context, settings);
}

void SaveSettingsToRegistry(IRegistry& registry, const TSettings& settings, bool writeDataFileName) {
    registry.CloseKey();
    if (!registry.OpenKey(kProductKey, true))
        throw ERegistryException(std::string("Failed to open the registry key '") + kProductKey + "'");
    KeyCloser closer{registry};
    WriteSettings(registry, settings, writeDataFileName);
}

}  // namespace kalvort
