#pragma once
// The launcher's main window: start-up, the resident life in the
// notification area, and shut-down.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "ui/Actions.h"
#include "ui/Forms.h"
#include "ui/Menus.h"
#include "ui/Registry.h"
#include "ui/Timer.h"

namespace kalvort {

class TAboutForm;

class TKalvortMain : public TForm {
public:
    // Arguments: the command line's paths, registered as launchers at the
    // first showing.
    explicit TKalvortMain(std::vector<std::string> arguments);
    ~TKalvortMain() override;

    static bool IsWindowsNT();
    void AddLauncherFromPath(const std::string& path);

    TRoot* Root() const { return FRoot.get(); }
    const std::string& DataFileName() const { return FDataFileName; }

    // The widths the user gave the views, as the settings keep them.
    int TreeViewWidth() const;
    void SetTreeViewWidth(int width);
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width);

    TActionList ActionList1;
    TAction& KalvortProperty;
    TAction& StationAction;
    TAction& ExitAction;
    TAction& AboutAction;
    TAction& ScreenSaverExecute;
    TAction& ExitWindowsAction;
    TAction& GoWebSiteAction;
    TMainMenu MainMenu2;
    TTimer Timer1{200};

    // The version box while it is open.
    TAboutForm* AboutForm = nullptr;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override;

private:
    void MakeMenus();
    void FormCreate();
    void FormShow();
    void FormCloseQuery(bool& canClose);
    void FormDestroy();
    LRESULT WMQueryEndSession();
    void WMEndSession(bool ending);
    void ReceiveActiveMessage(WPARAM wParam);
    void RefuseClosing(const std::string& message, bool postMessage);

    void KalvortPropertyExecute();
    void StationActionExecute();
    void ExitActionExecute();
    void AboutActionExecute();
    void ScreenSaverExecuteExecute();
    void ExitWindowsActionExecute();
    void GoWebSiteActionExecute();
    void Timer1Timer();

    void LoadSettings();
    void SaveSettings();

    std::vector<std::string> arguments_;
    TRegistry registry_;
    Owned<TRoot> FRoot;
    std::vector<TExecItem*> FDragList;
    std::vector<ItemPtr> FClipList;
    std::string FDataFileName;
    // When the data file was last copied to its ".bak" (days since 1899-12-30).
    double FBackupDate = 0;
    bool FClosing = false;
    bool FCutPending = false;
    bool FClipFilled = false;
    bool FIsNT = false;
    bool FDragging = false;
    bool FirstShow = true;
    // A logoff or shut-down was agreed to: nothing is saved any more.
    bool FSessionEnding = false;
    std::string pendingError_;
    // Until the views exist.
    int treeViewWidth_ = 177;
    int columnWidths_[2] = {150, 250};
};

extern TKalvortMain* KalvortMain;
// The registered message "Moxen Kalvort Active".
extern UINT ActiveMessage;

constexpr const char* kApplicationTitle = "カルボト for Windows";

bool ForceForegroundWindow(HWND wnd);
std::string GetVersionText();
// The program's folder with its trailing backslash.
std::string ProgramFolder();

}  // namespace kalvort
