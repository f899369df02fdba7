// The main window's settings in the registry, and the setters of the
// watching, tray-icon and data-file settings.

#include <vector>

#include "launcher/Main.h"
#include "launcher/PSAPIInit.h"

namespace kalvort {

namespace {

// Called by EnumDisplayMonitors once per monitor. It adds one monitor rectangle and one work area
// each time, using the whole monitor rectangle when GetMonitorInfoW fails, so both lists keep the
// same length and entry i of each belongs to the same monitor; returning TRUE goes on to the next
// monitor.
BOOL CALLBACK CollectMonitor(HMONITOR monitor, HDC, LPRECT rect, LPARAM param) {
    auto* context = reinterpret_cast<TSettingsContext*>(param);
    context->Monitors.push_back({rect->left, rect->top, rect->right, rect->bottom});
    MONITORINFO info{};
    info.cbSize = sizeof info;
    const RECT work = GetMonitorInfoW(monitor, &info) ? info.rcWork : *rect;
    context->WorkAreas.push_back({work.left, work.top, work.right, work.bottom});
    return TRUE;
}

}  // namespace

void TKalvortMain::SetDefaultSettings() {
    // Each default comes from a default-constructed TSettings; the data file name itself is left
    // as it is, and only its changed flag is cleared.
    const TSettings d;
    FHotKeyEnabled = d.HotKeyEnabled;
    FHotKeyShift = d.HotKeyShift;
    FHotKey = d.HotKey;
    FUseWatchApp = d.UseWatchApp;
    FNotWatchNetwortApp = d.NotWatchNetwortApp;
    FWatchAppInterval = d.WatchAppInterval;
    FDispRegisterIcon = d.DispRegisterIcon;
    FIconLeftClickPopupMenu = d.IconLeftClickPopupMenu;
    FDataFileNameChanged = false;
    FFixMenuPos = d.FixMenuPos;
    FMenuXPos = d.MenuXPos;
    FMenuYPos = d.MenuYPos;
    FMouseFormOffset = d.MouseFormOffset;
    FMouseAppearInterval = d.MouseAppearInterval;
    FMouseFormWidth = d.MouseFormWidth;
    FMouseFormHeight = d.MouseFormHeight;
    FMouseFormColor = d.MouseFormColor;
    FWavingMouse = d.WavingMouse;
    // Through the setters: the toggle actions' check marks show them from the start.
    SetMouseFormEnabled(d.MouseFormEnabled);
    SetUchidenoKoduti(d.UchidenoKoduti);
    FUchideMovingCount = d.UchideMovingCount;
    FUchideLeftFast = d.UchideLeftFast;
    FUchideRangeX = d.UchideRangeX;
}

// FRoot is dereferenced, so the tree must exist before this is called, whether from saving or from
// LoadSettings.
TSettings TKalvortMain::CurrentSettings() const {
    TSettings s;
    s.HotKeyEnabled = FHotKeyEnabled;
    s.HotKeyShift = FHotKeyShift;
    s.HotKey = FHotKey;
    s.UseWatchApp = FUseWatchApp;
    s.NotWatchNetwortApp = FNotWatchNetwortApp;
    s.WatchAppInterval = FWatchAppInterval;
    s.MoveFirstPosition = FRoot->MoveFirstPosition();
    s.UpperFirst = FRoot->UpperFirst();
    s.DispRegisterIcon = FDispRegisterIcon;
    s.IconLeftClickPopupMenu = FIconLeftClickPopupMenu;
    s.DataFileName = FDataFileName;
    s.ExplorerOption = TRoot::GetGeneralExplorerOption();
    s.FixMenuPos = FFixMenuPos;
    s.MenuXPos = FMenuXPos;
    s.MenuYPos = FMenuYPos;
    s.MouseFormEnabled = FMouseFormEnabled;
    s.MouseFormOffset = FMouseFormOffset;
    s.MouseAppearInterval = FMouseAppearInterval;
    s.MouseFormWidth = FMouseFormWidth;
    s.MouseFormHeight = FMouseFormHeight;
    s.MouseFormColor = FMouseFormColor;
    s.WavingMouse = FWavingMouse;
    s.UchidenoKoduti = FUchidenoKoduti;
    s.UchideMovingCount = FUchideMovingCount;
    s.UchideLeftFast = FUchideLeftFast;
    s.UchideRangeX = FUchideRangeX;
    // The normal rectangle: a hidden or minimized window keeps the place it will come back to.
    RECT bounds = BoundsRect();
    // From edges to size: left 100 and right 700 give a width of 600.
    s.Bounds = {bounds.left, bounds.top, bounds.right - bounds.left, bounds.bottom - bounds.top};
    s.TreeViewWidth = TreeViewWidth();
    s.ColumnWidth[0] = ColumnWidth(0);
    s.ColumnWidth[1] = ColumnWidth(1);
    s.BackupDate = FBackupDate;
    return s;
}

void TKalvortMain::LoadSettings() {
    TSettingsContext context;
    context.ProgramFolder = ProgramFolder();
    context.DefaultDataFileName = FDataFileName;
    context.ScreenWidth = GetSystemMetrics(SM_CXSCREEN);
    context.ScreenHeight = GetSystemMetrics(SM_CYSCREEN);
    // The loader gets every monitor and its work area along with the primary screen size.
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&context));

    // The current values are the base the registry is read onto, so a setting it lacks keeps its
    // present value.
    TSettings s = CurrentSettings();
    // The returned set names the settings actually found; only those go through the setters below,
    // while plain fields take whatever s holds.
    const TSettingsFound found = LoadSettingsFromRegistry(registry_, GetVersionText(), context, s);
    using enum TSettingId;

    // The fields alone: the hotkey is registered and the tray icon shown
    // later in the creation.
    FHotKeyEnabled = s.HotKeyEnabled;
    FHotKeyShift = s.HotKeyShift;
    FHotKey = s.HotKey;
    FUseWatchApp = s.UseWatchApp;
    FNotWatchNetwortApp = s.NotWatchNetwortApp;
    FWatchAppInterval = s.WatchAppInterval;
    // The tree's options live outside this window's fields, so they change only when the registry
    // holds them.
    if (found.Has(MoveFirstPosition)) FRoot->SetMoveFirstPosition(s.MoveFirstPosition);
    if (found.Has(UpperFirst)) FRoot->SetUpperFirst(s.UpperFirst);
    FDispRegisterIcon = s.DispRegisterIcon;
    if (found.Has(IconLeftClickPopupMenu)) SetIconLeftClickPopupMenu(s.IconLeftClickPopupMenu);
    if (found.Has(DataFileName)) SetDataFileName(s.DataFileName);
    if (found.Has(ExplorerOption)) TRoot::SetGeneralExplorerOption(s.ExplorerOption);
    if (found.Has(FixMenuPos)) SetFixMenuPos(s.FixMenuPos);
    if (found.Has(MenuXPos)) SetMenuXPos(s.MenuXPos);
    if (found.Has(MenuYPos)) SetMenuYPos(s.MenuYPos);
    // Before the shake: when both are stored on, the shake wins.
    if (found.Has(MouseFormEnabled)) SetMouseFormEnabled(s.MouseFormEnabled);
    if (found.Has(MouseFormOffset)) SetMouseFormOffset(s.MouseFormOffset);
    if (found.Has(MouseAppearInterval)) SetMouseAppearInterval(s.MouseAppearInterval);
    // The chasing-mouse window is made after this, with these.
    FMouseFormWidth = s.MouseFormWidth;
    FMouseFormHeight = s.MouseFormHeight;
    FMouseFormColor = s.MouseFormColor;
    FWavingMouse = s.WavingMouse;
    if (found.Has(UchidenoKoduti)) SetUchidenoKoduti(s.UchidenoKoduti);
    FUchideMovingCount = s.UchideMovingCount;
    FUchideLeftFast = s.UchideLeftFast;
    FUchideRangeX = s.UchideRangeX;
    // Stored, or centred on the screen.
    SetBounds(s.Bounds.Left, s.Bounds.Top, s.Bounds.Width, s.Bounds.Height);
    // Each setter lays the views out again at once; an absent width leaves the current layout.
    if (found.Has(TreeViewWidth)) SetTreeViewWidth(s.TreeViewWidth);
    if (found.Has(ColumnWidth0)) SetColumnWidth(0, s.ColumnWidth[0]);
    if (found.Has(ColumnWidth1)) SetColumnWidth(1, s.ColumnWidth[1]);
    FBackupDate = s.BackupDate;

    // With kProductKey followed by "Filter" present, the stored list is loaded; without it, two
    // patterns are added, one matching SETUP.EXE in any folder and one matching any .DLL file.
    std::string filterKey = std::string(kProductKey) + "Filter";
    if (registry_.KeyExists(filterKey)) {
        FRoot->Filters().LoadFromRegistry(registry_, kProductKey);
    } else {
        FRoot->Filters().Add("*\\SETUP.EXE");
        FRoot->Filters().Add("*.DLL");
    }
}

void TKalvortMain::SaveSettings() {
    // While FSessionEnding is set, nothing is written, neither the settings nor the filters.
    if (FSessionEnding) return;
    SaveSettingsToRegistry(registry_, CurrentSettings(), !FDataFileNameChanged);
    FRoot->Filters().SaveToRegistry(registry_, kProductKey);
}

void TKalvortMain::SetDispRegisterIcon(bool value) {
    // An unchanged value returns early, so the shell is not asked again to add or remove the icon.
    if (value == FDispRegisterIcon) return;
    FDispRegisterIcon = value;
    // Shown or removed at once; a refusal of the shell reaches the caller.
    if (FTaskTray) FTaskTray->SetRegistered(value);
}

void TKalvortMain::SetUseWatchApp(bool value) {
    FUseWatchApp = value;
    // No scan comes while watching is off: nothing is to be kept open for it.
    if (!value) ForgetListedProcesses();
}

void TKalvortMain::SetNotWatchNetwortApp(bool value) {
    FNotWatchNetwortApp = value;
}

void TKalvortMain::SetWatchAppInterval(int value) {
    FWatchAppInterval = value;
}

// Only stores the name: whether it counts as changed is set apart through SetDataFileNameChanged,
// and SaveSettings passes the opposite of that flag on.
void TKalvortMain::SetDataFileName(const std::string& value) {
    FDataFileName = value;
}

void TKalvortMain::SetDataFileNameChanged(bool value) {
    FDataFileNameChanged = value;
}

}  // namespace kalvort
