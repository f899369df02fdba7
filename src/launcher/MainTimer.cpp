// The main window's 200 ms timer and the application scans it runs: the
// process listing chosen at start, the scan itself, and what follows a scan
// that changed the tree.

#include "core/Exceptions.h"
#include "launcher/Main.h"
#include "launcher/PSAPIInit.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace kalvort {

void TKalvortMain::Timer1Timer() {
    FMainTick.Tick();
}

TMainTickSteps TKalvortMain::MainTickSteps() {
    TMainTickSteps steps;
    steps.HideMinimized = [this] {
        if (WindowState() != TWindowState::wsMinimized) return;
        ListView1.SetTabStop(false);
        TreeView1.SetTabStop(false);
        SetVisible(false);
        SetWindowState(TWindowState::wsNormal);
    };
    steps.MenuShowing = [] { return MenuShowing; };
    // A scan under the check for launchers without target would change
    // the tree that the check is about to take launchers from.
    steps.ScanBlocked = [this] { return FDragging || FCommands->CutPending() || FCommands->CheckingLinks(); };
    steps.Scan = [this] { WatchApplications(); };
    steps.WatchInterval = [this] { return FWatchAppInterval; };
    steps.AutoChanged = [this] { return FRoot && FRoot->AutoChanged(); };
    steps.RefreshListView = [this] { FRoot->RefreshListView(); };
    steps.SaveDataFile = [this] { SaveService.Execute(); };
    steps.MenuChanged = [this] { return FRoot && FRoot->MenuChanged(); };
    steps.BuildMenu = [this] { FRoot->BuildMenu(*FLauncherMenu); };
    steps.MouseTick = [this] { MouseTick(); };
    steps.GetEmptyIcon = [this] { GetEmptyIconExecute(); };
    steps.ShowError = [](const std::string& message) { Application().ShowException(message); };
    return steps;
}

void TKalvortMain::LoadProcessListing() {
    if (!FIsNT) return;
    try {
        LoadPSAPI();
    } catch (const Exception& e) {
        // Watching goes on through the snapshot.
        MessageDlg(std::string(e.what()) + "アプリケーション監視機能が使えません。" + "PSAPI.DLLがあるか、" +
                       "最新版かどうかを確認して再起動してください。",
                   TMsgDlgType::mtError, mbOK);
    }
}

void TKalvortMain::WatchApplications() {
    if (FIsNT && PSAPILoaded())
        WatchApplicationsPSAPI();
    else
        WatchApplicationsToolHelp();
}

void TKalvortMain::WatchApplicationsPSAPI() {
    TPSAPIProcessList processes;
    WatchApplicationsWith(processes);
}

void TKalvortMain::WatchApplicationsToolHelp() {
    TToolHelpProcessList processes;
    WatchApplicationsWith(processes);
}

void TKalvortMain::WatchApplicationsWith(IProcessList& processes) {
    if (!FUseWatchApp || !FRoot) return;
    ScanRunningPrograms(*FRoot, processes, WatchSystem(), FNotWatchNetwortApp, &FAcceptedPaths);
}

}  // namespace kalvort
