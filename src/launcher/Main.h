#pragma once
// The launcher's main window: start-up, the resident life in the
// notification area, and shut-down.

#include <windows.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/HotKey.h"
#include "core/MainCommands.h"
#include "core/MainViews.h"
#include "core/MouseTick.h"
#include "core/SeekIconThread.h"
#include "core/Settings.h"
#include "core/Watch.h"
#include "launcher/DropTarget.h"
#include "launcher/LauncherMenu.h"
#include "launcher/Mouse.h"
#include "ui/Actions.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
#include "ui/FileSystem.h"
#include "ui/Forms.h"
#include "ui/Icons.h"
#include "ui/Menus.h"
#include "ui/Registry.h"
#include "ui/StatusBar.h"
#include "ui/TaskTray.h"
#include "ui/Threads.h"
#include "ui/Timer.h"
#include "ui/ToolBar.h"

namespace kalvort {

class TAboutForm;
class TEnvSetForm;

class TKalvortMain : public TForm {
public:
    // Arguments: the command line's paths, registered as launchers at the
    // first showing.
    explicit TKalvortMain(std::vector<std::string> arguments);
    ~TKalvortMain() override;

    static bool IsWindowsNT();
    // A path from the command line or a second start as a launcher at the
    // top level (MainPaths.cpp).
    void AddLauncherFromPath(const std::string& path);
    // Posted to show what paths handed over could not become.
    static constexpr UINT kShowPathMessages = WM_APP + 20;

    TRoot* Root() const { return FRoot.get(); }
    const std::string& DataFileName() const { return FDataFileName; }
    // The window's OLE drop target; null when it could not be registered.
    TDropFileTarget* DropTarget() const { return FDropTarget.get(); }

    // The widths the user gave the views, as the settings keep them.
    int TreeViewWidth() const;
    void SetTreeViewWidth(int width);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    // Setters of the settings (the registry loading and the settings dialog).
    void SetDispRegisterIcon(bool value);
    void SetUseWatchApp(bool value);
    void SetNotWatchNetwortApp(bool value);
    void SetWatchAppInterval(int value);
    void SetDataFileName(const std::string& value);
    void SetDataFileNameChanged(bool value);
    void SetIconLeftClickPopupMenu(bool value);
    // The hotkey (MainHotKey.cpp): registered again at once while enabled.
    void SetHotKeyEnabled(bool value);
    void SetHotKey(std::uint16_t value);
    void SetHotKeyShift(THotKeyShift value);
    void SetFixMenuPos(bool value);
    void SetMenuXPos(int value);
    void SetMenuYPos(int value);
    // The chasing mouse and the shake (MainMouse.cpp): switching one on
    // switches the other off. A new size makes a new chasing window.
    void SetMouseFormEnabled(bool value);
    void SetMouseFormOffset(TPoint value);
    void SetMouseAppearInterval(int value);
    void SetMouseFormWidth(int value);
    void SetMouseFormHeight(int value);
    void SetMouseFormColor(TColor value);
    void SetWavingMouse(bool value);
    void SetUchidenoKoduti(bool value);
    void SetUchideMovingCount(int value);
    void SetUchideLeftFast(bool value);
    void SetUchideRangeX(int value);
    bool MouseFormEnabled() const { return FMouseFormEnabled; }
    bool UchidenoKoduti() const { return FUchidenoKoduti; }
    // Every setting as it stands, as a save writes it.
    TSettings CurrentSettings() const;

    TActionList ActionList1;
    TAction& KalvortProperty;
    TAction& StationAction;
    TAction& ExitAction;
    TAction& AboutAction;
    TAction& ScreenSaverExecute;
    TAction& ExitWindowsAction;
    TAction& GoWebSiteAction;
    TAction& SaveService;
    TAction& LoadService;
    TAction& GetEmptyIcon;
    // Their check marks show whether the feature is on.
    TAction& MouseFormToggleAction;
    TAction& UchidenoKodutiToggleAction;
    // The editing commands and the tools (MainCommands.cpp).
    TAction& AddGroup;
    TAction& AddLauncher;
    TAction& AddLauncherURL;
    TAction& AddLauncherFolder;
    TAction& MoveRecycled;
    TAction& OpenObject;
    TAction& DeleteObj;
    TAction& UpperFolderOpen;
    TAction& RenameAction;
    TAction& CopyObject;
    TAction& CutObject;
    TAction& PasteObject;
    TAction& EnvSetAction;
    TAction& ObjPropertyAction;
    TAction& CheckNoLinkAction;
    TAction& UpObjectAction;
    TAction& DownObjectAction;
    TAction& HelpAction;
    TAction& OpenExplorerAction;
    // The images of the tool bar, the main menu and the tray icon (image 9).
    TImageList ButtonImage;
    TMainMenu MainMenu2;
    TTimer Timer1{200};

    // The views (MainViews.cpp), freed only after the tree: the groups at the
    // left, the current group's items at the right, one image list for both
    // and the launcher menu.
    TImageList ImageList1;
    TTreeView TreeView1{*this};
    TSplitter Splitter1{*this};
    TListView ListView1{*this};
    TToolBar ToolBar1{*this, 28, 26};
    // Says that cut items wait to be pasted.
    TStatusBar StatusBar1{*this};
    // The views' pop-up menus.
    TPopupMenu ListViewPopup;
    TPopupMenu TreeViewPopup;

    // One sample row of the launcher menu on Canvas, for the colour previews.
    void DrawMenuItemSample(HDC canvas, int x, int y, int width, TColor backColor, TColor fontColor,
                            TColor selectedBackColor, TColor selectedFontColor, const TFont& font,
                            const std::string& caption, bool selected);
    // The launcher menu, for what opens it (the tray, the hotkey).
    TLauncherMenu& LauncherMenu() const { return *FLauncherMenu; }
    // The tray icon's right-button menu (MainTray.cpp).
    TPopupMenu SystemPopup;

    // The version box while it is open.
    TAboutForm* AboutForm = nullptr;
    // The settings dialog while it is open.
    TEnvSetForm* EnvSetForm = nullptr;

    // The editing commands' state: the clones held by copy and cut.
    TMainCommands& Commands() const { return *FCommands; }
    // Sets the enabled states of the editing actions from the active view
    // and its selection.
    void UpdateActionStates();
    bool IsShortCut(const MSG& msg) override;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    // The actions' menus, pop-up menus and tool bar (MainCommands.cpp).
    void MakeCommands();
    void MakeMenus();
    void MakeToolBar();
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    LRESULT WMQueryEndSession();
    void WMEndSession(bool ending);
    // Answers kHandOverTaken, or 0 when the window is closing and takes nothing.
    LRESULT ReceiveActiveMessage(WPARAM wParam);
    // What paths handed over could not become, in one box after the paths
    // that came together (MainPaths.cpp).
    void ShowPathMessages();
    // Notes what a path or a drop could not become, for that box.
    void TellOfPath(const std::string& refusal, const std::string& error);
    // The shell's drops (MainDrops.cpp): the drop target made and registered
    // on the window, and what each dropped file, folder or link becomes.
    void MakeDropTarget();
    // From the start of the destruction on: drops are refused, and one that
    // still waits to be delivered reaches nothing.
    void LeaveDropTarget();
    bool DropsReachTheTree() const;
    bool DropsHeldOff() const;
    void DropURL(const std::string& title, const std::string& url);
    void DropFile(const std::string& fileName);
    void RefuseClosing(const std::string& message, bool postMessage);
    // Saves the settings; a failure is shown and goes no further.
    void SaveSettingsShowingError();
    // The default error box, posted while the system waits for the answer to
    // its logoff query, so that the answer does not wait for the box.
    void ShowClosingError(const std::string& message);

    void KalvortPropertyExecute();
    void StationActionExecute();
    void ExitActionExecute();
    void AboutActionExecute();
    void ScreenSaverExecuteExecute();
    void ExitWindowsActionExecute();
    void GoWebSiteActionExecute();
    // The editing commands and the tools (MainCommands.cpp).
    void AddGroupExecute();
    void AddLauncherExecute();
    void AddLauncherURLExecute();
    void AddLauncherFolderExecute();
    void MoveRecycledExecute();
    void OpenObjectExecute();
    void DeleteObjExecute();
    void UpperFolderOpenExecute();
    void RenameActionExecute();
    void CopyObjectExecute();
    void CutObjectExecute();
    void PasteObjectExecute();
    // The settings dialog: one at a time, modal; the settings are saved
    // after it, confirmed or cancelled.
    void EnvSetActionExecute();
    void ObjPropertyActionExecute();
    void CheckNoLinkActionExecute();
    void UpObjectActionExecute();
    void DownObjectActionExecute();
    void HelpActionExecute();
    void OpenExplorerActionExecute();
    // The property dialogs as the commands use them (MainProperties.cpp).
    void ChooseLauncherTarget(TLauncher& launcher);
    void EditLauncherProperties(TLauncher& launcher);
    void EditGroupProperties(TCompositeItem& group);
    void Timer1Timer();
    // The timer's steps and the application scans (MainTimer.cpp).
    TMainTickSteps MainTickSteps();
    void LoadProcessListing();
    void WatchApplications();
    void WatchApplicationsPSAPI();
    void WatchApplicationsToolHelp();
    // One scan through Processes; nothing while watching is off.
    void WatchApplicationsWith(IProcessList& processes);
    void MakeViews();
    void LayoutViews();
    void ListView1Change(IListItem* row);
    void ListView1Edited(TListItem* row, const std::string& text);
    void TreeView1Edited(TTreeNode* node, const std::string& text);
    // The name an edit in place gave, unless the data file could not keep it.
    void RenameItem(TExecItem& item, const std::string& text);
    void ShowCaptionRefusals();
    // The views' keys, clicks and sorting (MainViews.cpp). A key set to 0
    // is taken: neither the view nor the system sees it.
    void ListView1KeyDown(std::uint16_t& key, TShiftState shift);
    void TreeView1KeyDown(std::uint16_t& key, TShiftState shift);
    void TreeView1KeyPress(wchar_t& key);
    void RunViewKey(TViewKeyAction action, TControl& view, TPopupMenu& popup);
    void ListView1DblClick();
    void TreeView1MouseDown(TMouseButton button, TShiftState shift, int x, int y);
    void ListView1ColumnClick(int column);
    // Data: the column plus one, negative for a descending sort.
    int ListView1Compare(TListItem& a, TListItem& b, int data);
    // Dragging rows and nodes inside the window (MainDrags.cpp).
    void MakeDrags();
    void ListView1StartDrag();
    bool ListView1DragOver(TControl& source, int x, int y);
    void ListView1DragDrop(TControl& source, int x, int y);
    void ListView1EndDrag(TControl* target, int x, int y);
    void TreeView1StartDrag();
    bool TreeView1DragOver(TControl& source, int x, int y);
    void TreeView1DragDrop(TControl& source, int x, int y);
    void TreeView1EndDrag(TControl* target, int x, int y);
    void StartDrag(std::vector<TExecItem*> items);
    // False, with the drag cancelled, once the group shown has changed
    // since the drag began.
    bool DragStillValid();
    void EndDrag();
    // Fetches the icons of the launchers that have none (MainViews.cpp).
    void GetEmptyIconExecute();
    // The data file (MainDataFile.cpp). The save answers false when it did
    // nothing because another save still waits in its question.
    bool SaveServiceExecute();
    void LoadServiceExecute();
    void MakeLauncherMenu();
    void LauncherMenuClosed();
    // The tray icon and its system menu (MainTray.cpp).
    void MakeTaskTray();
    void ShowTrayIcon();
    bool BringModalDialogForward();
    // The hotkey (MainHotKey.cpp); the chasing mouse and the shake open a
    // menu the same way.
    void RegisterHotKeyAtStart();
    void UnregisterHotKeyAtEnd();
    void WMHotKey(WPARAM which);
    void OpenMenuAsTrayPress(TMouseButton button);
    // The chasing mouse and the shake (MainMouse.cpp).
    void MouseFormToggleActionExecute();
    void UchidenoKodutiToggleActionExecute();
    void ShowMouseFeatureChecks();
    void RecreateMouseForm();
    void MouseTick();

    void LoadSettings();
    void SaveSettings();
    void SetDefaultSettings();

    std::vector<std::string> arguments_;
    TRegistry registry_;
    // What the launchers fetch their icons with; it outlives the tree.
    TThreadHost iconThreads_;
    TShellIconSource iconSource_;
    TIconServices iconServices_{iconSource_, FileSystem(), iconThreads_};
    Owned<TRoot> FRoot;
    // The owner-drawn launcher menu (MainMenu.cpp); the tree builds its rows.
    std::unique_ptr<TLauncherMenu> FLauncherMenu;
    DropTargetPtr<TDropFileTarget> FDropTarget;
    std::unique_ptr<TTaskTray> FTaskTray;
    std::vector<TExecItem*> FDragList;
    // The group shown when the drag began: the rows dragged were its.
    TItemRef dragGroup_;
    // Each list column's next sort: +1 ascending, -1 descending.
    std::array<int, kListColumns> SortDirection{1, 1};
    // Names refused to an edit in place, told once the edit has ended.
    std::vector<std::string> captionRefusals_;
    static constexpr UINT kShowCaptionRefusals = WM_APP + 30;
    // The editing commands, the clip list among their state, and what they
    // need of the window.
    class TCommandHost;
    struct TCommandHostDeleter {
        void operator()(TCommandHost* host) const;
    };
    std::unique_ptr<TCommandHost, TCommandHostDeleter> commandHost_;
    std::unique_ptr<TMainCommands> FCommands;
    // The view that had the focus last: the active control.
    enum class TActiveView { None, List, Tree } activeView_ = TActiveView::None;
    // The exit was chosen while the check for launchers without target ran.
    bool exitAfterCheck_ = false;
    std::string FDataFileName;
    // When the data file was last copied to its ".bak" (days since 1899-12-30).
    double FBackupDate = 0;
    // The settings kept in the product key; SetDefaultSettings gives their defaults.
    bool FHotKeyEnabled = false;
    THotKeyShift FHotKeyShift = 0;
    std::uint16_t FHotKey = 0;
    bool FUseWatchApp = false;
    bool FNotWatchNetwortApp = false;
    int FWatchAppInterval = 0;
    bool FDispRegisterIcon = false;
    bool FIconLeftClickPopupMenu = false;
    // The settings dialog wrote a new "DataFileName": saves leave it alone.
    bool FDataFileNameChanged = false;
    bool FFixMenuPos = false;
    int FMenuXPos = 0;
    int FMenuYPos = 0;
    bool FMouseFormEnabled = false;
    TPoint FMouseFormOffset;
    int FMouseAppearInterval = 0;
    int FMouseFormWidth = 0;
    int FMouseFormHeight = 0;
    TColor FMouseFormColor = 0;
    bool FWavingMouse = false;
    bool FUchidenoKoduti = false;
    int FUchideMovingCount = 0;
    bool FUchideLeftFast = false;
    int FUchideRangeX = 0;
    bool FClosing = false;
    bool FIsNT = false;
    bool FDragging = false;
    bool FirstShow = true;
    // The first showing is over: the tree exists, hand-overs are taken at once.
    bool FStarted = false;
    // Hand-overs that came before (the creation's error boxes run messages):
    // their paths, and that one asked for the window.
    std::vector<std::string> FEarlyHandOvers;
    bool FShowAsked = false;
    // A logoff or shut-down was agreed to: nothing is saved any more.
    bool FSessionEnding = false;
    // The closing query runs for the system's logoff query.
    bool FQueryingEndSession = false;
    // Errors to show once the logoff query has been answered, one per posted message.
    std::vector<std::string> pendingErrors_;
    // Paths that made no launcher, and errors on the way, not yet shown.
    std::vector<std::string> pathRefusals_;
    std::vector<std::string> pathErrors_;
    // The list's change handler while an exit is under way.
    std::function<void(IListItem*)> listChangeWhileClosing_;
    // The tree view's width; dragging the splitter changes it.
    int treeViewWidth_ = 177;
    // The scans' decisions on the paths of programs that keep running.
    TAcceptedPaths FAcceptedPaths;
    // The chasing window, made anew for each size; and what the chasing
    // mouse and the shake keep from tick to tick.
    std::unique_ptr<TMouseForm> FMouseForm;
    TMouseTick FMouseTick;
    // The timer's countdowns; its steps are this window's.
    TMainTick FMainTick{MainTickSteps()};
};

extern TKalvortMain* KalvortMain;
// The registered message "Moxen Kalvort Active".
extern UINT ActiveMessage;
// A launcher menu is open (or the hotkey is opening one): the timer waits.
extern bool MenuShowing;

constexpr const char* kApplicationTitle = "カルボト for Windows";

bool ForceForegroundWindow(HWND wnd);
std::string GetVersionText();
// The program's folder with its trailing backslash.
std::string ProgramFolder();

}  // namespace kalvort
