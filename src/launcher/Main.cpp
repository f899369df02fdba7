#include "launcher/Main.h"

#include <shellapi.h>

#include "core/StartUp.h"
#include "core/Text.h"
#include "core/Watch.h"
#include "launcher/About.h"
#include "launcher/PSAPIInit.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FileSystem.h"
#include "ui/Shell.h"
#include "ui/WinText.h"

namespace kalvort {

TKalvortMain* KalvortMain = nullptr;
UINT ActiveMessage = 0;

namespace {

constexpr UINT kShowPendingError = WM_APP + 1;

TFormParams MainParams() {
    TFormParams params;
    params.ClassName = "TKalvortMain";
    params.Caption = kApplicationTitle;
    params.Width = 614;
    params.Height = 446;
    params.MinimizeBox = false;
    params.MaximizeBox = true;
    return params;
}

std::string ModulePath() {
    return Narrow(GrowingText([](wchar_t* buffer, size_t size) {
        return GetModuleFileNameW(nullptr, buffer, static_cast<DWORD>(size));
    }));
}

std::string UserName() {
    wchar_t name[256] = {};
    DWORD size = 255;
    if (!GetUserNameW(name, &size)) return {};
    return Narrow(name);
}

}  // namespace

std::string ProgramFolder() {
    return ExtractFilePath(ModulePath());
}

std::string GetVersionText() {
    std::wstring path = Widen(ModulePath());
    DWORD handle = 0;
    DWORD size = GetFileVersionInfoSizeW(path.c_str(), &handle);
    if (size == 0) return {};
    std::vector<char> data(size);
    if (!GetFileVersionInfoW(path.c_str(), 0, size, data.data())) return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(data.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof *info)
        return {};
    return FormatVersionText(info->dwFileVersionMS, info->dwFileVersionLS);
}

bool ForceForegroundWindow(HWND wnd) {
    if (!IsWindow(wnd)) return false;
    DWORD target = GetWindowThreadProcessId(wnd, nullptr);
    HWND foreground = GetForegroundWindow();
    DWORD current = foreground ? GetWindowThreadProcessId(foreground, nullptr) : 0;
    if (current == 0 || current == target) return BringWindowToTop(wnd) != FALSE;
    AttachThreadInput(target, current, TRUE);
    bool result = BringWindowToTop(wnd) != FALSE;
    AttachThreadInput(target, current, FALSE);
    return result;
}

TKalvortMain::TKalvortMain(std::vector<std::string> arguments)
    : TForm(MainParams()),
      KalvortProperty(ActionList1.Add("KalvortProperty", "カルボトのプロパティ(&P)", "カルボトのプロパティ",
                                      9, [this] { KalvortPropertyExecute(); })),
      StationAction(
          ActionList1.Add("StationAction", "常駐(&T)", "常駐", -1, [this] { StationActionExecute(); })),
      ExitAction(ActionList1.Add("ExitAction", "終了(&X)", "終了", -1, [this] { ExitActionExecute(); })),
      AboutAction(ActionList1.Add("AboutAction", "バージョン情報(&A)", "バージョン情報", -1,
                                  [this] { AboutActionExecute(); })),
      ScreenSaverExecute(ActionList1.Add("ScreenSaverExecute", "スクリーンセーバーの起動(&S)",
                                         "スクリーンセーバーの起動", 15,
                                         [this] { ScreenSaverExecuteExecute(); })),
      ExitWindowsAction(ActionList1.Add("ExitWindowsAction", "Windowsの終了(&Q)", "Windowsの終了", 14,
                                        [this] { ExitWindowsActionExecute(); })),
      GoWebSiteAction(ActionList1.Add("GoWebSiteAction", "Moxen Software Siteへ行く(&W)",
                                      "Moxen Software Siteへ行く", -1, [this] { GoWebSiteActionExecute(); })),
      SaveService(ActionList1.Add("SaveService", "データファイルの保存(&S)", "データファイルの保存", 3,
                                  [this] { SaveServiceExecute(); })),
      LoadService(ActionList1.Add("LoadService", "データファイルの読み込み(&R)", "データファイルの読み込み",
                                  4, [this] { LoadServiceExecute(); })),
      GetEmptyIcon(
          ActionList1.Add("GetEmptyIcon", "ランチャアイコン取得", "", -1, [this] { GetEmptyIconExecute(); })),
      MouseFormToggleAction(ActionList1.Add("MouseFormToggleAction", "追っかけマウス(&O)", "追っかけマウス",
                                            16, [this] { MouseFormToggleActionExecute(); })),
      UchidenoKodutiToggleAction(ActionList1.Add("UchidenoKodutiToggleAction", "打ち出の小槌(&U)",
                                                 "打ち出の小槌", 17,
                                                 [this] { UchidenoKodutiToggleActionExecute(); })),
      AddGroup(ActionList1.Add("AddGroup", "グループの新規作成(&G)", "グループの新規作成", 0,
                               [this] { AddGroupExecute(); })),
      AddLauncher(ActionList1.Add("AddLauncher", "ランチャの新規作成(&L)", "ランチャの新規作成", 1,
                                  [this] { AddLauncherExecute(); })),
      AddLauncherURL(ActionList1.Add("AddLauncherURL", "URLランチャの新規作成(&U)", "URLランチャの新規作成",
                                     13, [this] { AddLauncherURLExecute(); })),
      AddLauncherFolder(ActionList1.Add("AddLauncherFolder", "フォルダランチャの新規作成(&F)",
                                        "フォルダランチャの新規作成", 8,
                                        [this] { AddLauncherFolderExecute(); })),
      MoveRecycled(ActionList1.Add("MoveRecycled", "ゴミ入れに移動(&R)", "ゴミ入れに移動", 2,
                                   [this] { MoveRecycledExecute(); })),
      OpenObject(ActionList1.Add("OpenObject", "開く(&O)", "開く", -1, [this] { OpenObjectExecute(); })),
      DeleteObj(ActionList1.Add("DeleteObj", "完全削除(&D)", "完全削除", -1, [this] { DeleteObjExecute(); })),
      UpperFolderOpen(ActionList1.Add("UpperFolderOpen", "一つ上のグループへ(&B)", "一つ上のグループへ", -1,
                                      [this] { UpperFolderOpenExecute(); })),
      RenameAction(
          ActionList1.Add("RenameAction", "名前変更(&N)", "名前変更", -1, [this] { RenameActionExecute(); })),
      CopyObject(ActionList1.Add("CopyObject", "コピー(&C)", "コピー", 5, [this] { CopyObjectExecute(); })),
      CutObject(ActionList1.Add("CutObject", "切り取り(&T)", "", 6, [this] { CutObjectExecute(); })),
      PasteObject(
          ActionList1.Add("PasteObject", "貼り付け(&P)", "貼り付け", 7, [this] { PasteObjectExecute(); })),
      EnvSetAction(
          ActionList1.Add("EnvSetAction", "設定(&E)", "設定", -1, [this] { EnvSetActionExecute(); })),
      ObjPropertyAction(ActionList1.Add("ObjPropertyAction", "ランチャのプロパティ(&S)",
                                        "ランチャのプロパティ", -1, [this] { ObjPropertyActionExecute(); })),
      CheckNoLinkAction(ActionList1.Add("CheckNoLinkAction", "リンク先のないものを削除(&X)",
                                        "リンク先のないものを削除", -1,
                                        [this] { CheckNoLinkActionExecute(); })),
      UpObjectAction(ActionList1.Add("UpObjectAction", "一つ上に(&U)", "一つ上に", 10,
                                     [this] { UpObjectActionExecute(); })),
      DownObjectAction(ActionList1.Add("DownObjectAction", "一つ下に(&V)", "一つ下に", 11,
                                       [this] { DownObjectActionExecute(); })),
      HelpAction(
          ActionList1.Add("HelpAction", "ヘルプ目次(&H)", "ヘルプ目次", -1, [this] { HelpActionExecute(); })),
      OpenExplorerAction(ActionList1.Add("OpenExplorerAction", "オリジナルをエクスプローラで開く(&O)",
                                         "オリジナルをエクスプローラで開く", 12,
                                         [this] { OpenExplorerActionExecute(); })),
      arguments_(std::move(arguments)) {
    // Other units reach the window through this while it is being made.
    KalvortMain = this;
    MakeCommands();
    MakeMenus();
    OnShow = [this] { FormShow(); };
    OnCloseQuery = [this](bool& canClose) { FormCloseQuery(canClose); };
    OnDestroy = [this] { FormDestroy(); };
    Timer1.OnTimer = [this] { Timer1Timer(); };
    FormCreate();
}

TKalvortMain::~TKalvortMain() {
    DestroyHandle();
    if (KalvortMain == this) KalvortMain = nullptr;
}

void TKalvortMain::FormCreate() {
    // The order matters: the settings set values on the root, the tray and
    // the launcher menu, so those exist first; the first scan uses the
    // settings; the data file is read under the name the settings give; the
    // menu is built from the final tree; the timer starts last.
    MakeLauncherMenu();
    MakeDropTarget();
    MakeTaskTray();
    FIsNT = IsWindowsNT();
    SetDefaultSettings();
    FClosing = false;
    SetDataFileName(DefaultDataFileName(ProgramFolder(), UserName()));
    LoadProcessListing();

    MakeViews();
    TRoot::SetListView(&ListView1);
    TRoot::SetTreeView(&TreeView1);
    TRoot::SetMenuImages(&ImageList1);
    TRoot::SetOwnerWindow(Handle());
    TRoot::SetListImages(&ImageList1);
    TRoot::SetIconServices(&iconServices_);
    TRoot::SetRegistry(&registry_);
    TRoot::SetShell(&Shell());
    TRoot::SetFileSystem(&FileSystem());

    FRoot = MakeItem<TRoot>();
    FRoot->BindTreeNode(TreeView1.AddChild(nullptr));
    FRoot->SetCurrentFolder(nullptr);
    FRoot->AddItem(MakeItem<TRecycledFolder>(FRoot.get()));
    FRoot->TreeNode()->Expand(true);
    FRoot->SetFont(Font());
    FCommands->SetRoot(FRoot.get());

    LoadSettings();
    RecreateMouseForm();

    WatchApplications();
    // What the first scan found goes into the recycle bin, unchecked.
    TRecycledFolder* bin = TRoot::GetRecycledFolder();
    std::vector<TExecItem*> found;
    for (int i = 0; i < FRoot->GetCount(); ++i)
        if (FRoot->GetItem(i) != bin) found.push_back(FRoot->GetItem(i));
    for (TExecItem* item : found) {
        item->SetShowInMenu(false);
        ItemPtr moved = FRoot->RemoveItem(item);
        if (bin) bin->AddItem(std::move(moved));
    }

    // A file that cannot be read to its end is reported and the start goes
    // on; its ".damaged" copy keeps what the tree could not take.
    Guard([this] { LoadServiceExecute(); });

    if (!TRoot::GetRecycledFolder()) FRoot->AddItem(MakeItem<TRecycledFolder>(FRoot.get()));

    FRoot->BuildMenu(*FLauncherMenu);

    RegisterHotKeyAtStart();

    Timer1.SetEnabled(true);
}

void TKalvortMain::FormShow() {
    if (!FirstShow) return;
    FirstShow = false;
    ShowTrayIcon();
    for (const std::string& argument : arguments_) AddLauncherFromPath(argument);
    // What second starts handed over while the window was being made waited
    // for the tree; like arguments, they keep the window shown.
    while (!FEarlyHandOvers.empty()) {
        const std::string path = FEarlyHandOvers.front();
        FEarlyHandOvers.erase(FEarlyHandOvers.begin());
        AddLauncherFromPath(path);
    }
    FStarted = true;
    if (FShowAsked) {
        KalvortProperty.Execute();
    } else if (arguments_.empty()) {
        // Started silently: the first tick hides the minimized window.
        SetWindowState(TWindowState::wsMinimized);
    }
}

void TKalvortMain::FormCloseQuery(bool& canClose) {
    if (!FClosing) {
        canClose = false;
        if (FCommands->CutPending())
            MessageDlg("アイテムが切り取られています。まず貼り付けを行ってください", TMsgDlgType::mtWarning,
                       mbOK);
        else
            Hide();
        return;
    }
    // Cut items waiting to be pasted are in no group: the save would lose them.
    Guard([this] { FCommands->KeepPendingCut(); });
    // A failing settings write must not keep the tree from being saved.
    SaveSettingsShowingError();
    canClose = true;
    try {
        if (!SaveServiceExecute()) {
            canClose = false;
            RefuseClosing({}, FQueryingEndSession);
        }
    } catch (const std::exception& e) {
        canClose = false;
        RefuseClosing(e.what(), FQueryingEndSession);
    }
}

void TKalvortMain::RefuseClosing(const std::string& message, bool postMessage) {
    FClosing = false;
    Timer1.SetEnabled(true);
    if (listChangeWhileClosing_) ListView1.OnChange = std::exchange(listChangeWhileClosing_, nullptr);
    if (message.empty()) return;
    if (postMessage)
        ShowClosingError(message);
    else
        Application().ShowException(message);
}

void TKalvortMain::SaveSettingsShowingError() {
    try {
        SaveSettings();
    } catch (const std::exception& e) {
        ShowClosingError(e.what());
    }
}

void TKalvortMain::ShowClosingError(const std::string& message) {
    if (!FQueryingEndSession) {
        Application().ShowException(message);
        return;
    }
    // The system is waiting for the answer: the box comes afterwards.
    pendingErrors_.push_back(message);
    PostMessageW(Handle(), kShowPendingError, 0, 0);
}

LRESULT TKalvortMain::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == ActiveMessage && ActiveMessage != 0) return ReceiveActiveMessage(wParam);
    // A new notification area: the tray's window adds the icon again.
    if (msg == TTaskTray::TaskbarCreatedMessage() && msg != 0) TTaskTray::ForwardTaskbarCreated();
    switch (msg) {
        case WM_QUERYENDSESSION:
            return WMQueryEndSession();
        case WM_HOTKEY:
            WMHotKey(wParam);
            return 0;
        case WM_ENDSESSION:
            WMEndSession(wParam != FALSE);
            return 0;
        case WM_SIZE:
            ToolBar1.AutoSize();
            StatusBar1.AutoSize();
            LayoutViews();
            break;
        case kShowPathMessages:
            ShowPathMessages();
            return 0;
        case kShowCaptionRefusals:
            ShowCaptionRefusals();
            return 0;
        case kShowPendingError:
            if (!pendingErrors_.empty()) {
                const std::string message = pendingErrors_.front();
                pendingErrors_.erase(pendingErrors_.begin());
                Application().ShowException(message);
            }
            return 0;
    }
    return TForm::WndProc(msg, wParam, lParam);
}

LRESULT TKalvortMain::WMQueryEndSession() {
    FClosing = true;
    FQueryingEndSession = true;
    bool agreed = CloseQuery();
    FQueryingEndSession = false;
    if (agreed) {
        FSessionEnding = true;
        Timer1.SetEnabled(false);
    }
    return agreed ? TRUE : FALSE;
}

void TKalvortMain::WMEndSession(bool ending) {
    if (ending) return;
    // The logoff or shut-down did not happen: back to the resident life.
    FSessionEnding = false;
    FClosing = false;
    Timer1.SetEnabled(true);
}

LRESULT TKalvortMain::ReceiveActiveMessage(WPARAM wParam) {
    // A window that is closing takes nothing: a launcher made now would be
    // lost with the tree, and the window is not to come back. The second
    // start asks again, and once this instance has ended it runs itself.
    if (FClosing || FSessionEnding) return 0;
    // Only string atoms carry paths, and only an absolute path is what a
    // second start of ours sends: the atom of a window class or a registered
    // message is not ours to delete. Anything else only shows the window.
    std::optional<std::string> path;
    if (wParam >= MAXINTATOM && wParam <= 0xFFFF) {
        auto atom = static_cast<ATOM>(wParam);
        wchar_t name[256] = {};
        UINT length = GlobalGetAtomNameW(atom, name, 256);
        const std::string text = Narrow(std::wstring_view(name, length));
        if (length > 0 && IsHandedOverPath(text)) {
            GlobalDeleteAtom(atom);
            path = FirstLine(text);
        }
    }
    if (!FStarted) {
        // The window is still being made (an error box of its creation runs
        // messages): the path waits for the tree, the showing for the first
        // showing.
        if (path) FEarlyHandOvers.push_back(std::move(*path));
        FShowAsked = true;
        return kHandOverTaken;
    }
    if (path) AddLauncherFromPath(*path);
    KalvortProperty.Execute();
    return kHandOverTaken;
}

void TKalvortMain::FormDestroy() {
    // Whatever runs messages from here on (a launcher waits for its icon
    // worker) must not hand a path or a drop to a tree that is being freed.
    FClosing = true;
    LeaveDropTarget();
    // The icon leaves the notification area first.
    FTaskTray.reset();
    if (FIsNT) UnloadPSAPI();
    UnregisterHotKeyAtEnd();
    FMouseForm.reset();
    // The clip list's clones go before the tree they were taken from, and
    // the commands no longer look at the tree.
    FCommands->FreeClipList();
    FCommands->SetRoot(nullptr);
    // No menu row may name an item once the tree is gone.
    if (FLauncherMenu) FLauncherMenu->Items.Clear();
    if (FRoot) {
        FRoot->BeginDestroy();
        FRoot.reset();
    }
    FDragList.clear();
    // Revoked while the window still exists.
    FDropTarget.reset();
    TRoot::SetRegistry(nullptr);
    // The views and the icon services go after the tree, with the window.
    TRoot::SetIconServices(nullptr);
    TRoot::SetListView(nullptr);
    TRoot::SetTreeView(nullptr);
    TRoot::SetMenuImages(nullptr);
    TRoot::SetListImages(nullptr);
}

void TKalvortMain::KalvortPropertyExecute() {
    SetVisible(true);
    ListView1.SetTabStop(true);
    TreeView1.SetTabStop(true);
    // Under a modal dialog the dialog comes to the front, not the disabled window.
    HWND target = Handle();
    if (!IsWindowEnabled(target)) {
        HWND popup = GetLastActivePopup(target);
        if (popup && popup != target && IsWindowEnabled(popup)) target = popup;
    } else {
        ListView1.SetFocus();
    }
    ForceForegroundWindow(target);
}

void TKalvortMain::StationActionExecute() {
    SetVisible(false);
}

void TKalvortMain::ExitActionExecute() {
    // Never beneath an open dialog (the system menu stays open to it), nor
    // while the check for launchers without target walks the tree: that
    // check exits when it has ended.
    if (BringModalDialogForward()) return;
    if (FCommands->CheckingLinks()) {
        exitAfterCheck_ = true;
        return;
    }
    Timer1.SetEnabled(false);
    FClosing = true;
    // The list must not write back into a tree that is going away.
    listChangeWhileClosing_ = std::exchange(ListView1.OnChange, nullptr);
    Close();
}

void TKalvortMain::AboutActionExecute() {
    // From the system menu under an open dialog: that dialog comes forward.
    if (BringModalDialogForward()) return;
    ForceForegroundWindow(Handle());
    auto form = std::make_unique<TAboutForm>();
    AboutForm = form.get();
    struct Reset {
        TAboutForm*& form;
        ~Reset() { form = nullptr; }
    } reset{AboutForm};
    form->ShowModal();
}

void TKalvortMain::ScreenSaverExecuteExecute() {
    BOOL active = FALSE;
    if (SystemParametersInfoW(SPI_GETSCREENSAVEACTIVE, 0, &active, 0) && active)
        SendMessageW(Handle(), WM_SYSCOMMAND, SC_SCREENSAVE, 0);
}

void TKalvortMain::ExitWindowsActionExecute() {
    // Closing the taskbar opens the shell's shut-down dialog.
    if (HWND taskbar = FindWindowW(L"Shell_TrayWnd", nullptr)) SendMessageW(taskbar, WM_CLOSE, 0, 0);
}

void TKalvortMain::GoWebSiteActionExecute() {
    if (IShell* shell = TRoot::Shell()) shell->Execute(Handle(), "", KALVORT_WEB_SITE, "", "", SW_SHOW);
}

bool TKalvortMain::IsWindowsNT() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

}  // namespace kalvort
