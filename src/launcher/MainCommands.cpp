// The main window's commands: the editing commands on the tree, the tools
// and the help, their menus, pop-up menus and tool bar, and what the
// window-free commands need of the window.

#include "core/Exceptions.h"
#include "core/Text.h"
#include "launcher/EnvSet.h"
#include "launcher/FixedImages.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FileSystem.h"
#include "ui/Shell.h"

namespace kalvort {

namespace {

// The system's SW_SHOW: the help and Explorer are shown as they are.
constexpr int kShow = SW_SHOW;

}  // namespace

// What the commands see of the window: its views, actions, boxes and dialogs.
class TKalvortMain::TCommandHost : public ICommandHost {
public:
    // Holds a reference to the window without owning it. The host is kept in commandHost_ and
    // reaches into the window's views, actions and dialogs, so it must not be used after that
    // window is gone.
    explicit TCommandHost(TKalvortMain& main) : main_(main) {}

    // Only the List value of activeView_ counts as active. Any other view, the tree included,
    // reports false.
    bool ListActive() override { return main_.activeView_ == TActiveView::List; }
    // Yields nullptr when nothing is selected or the selected node carries no data, so callers
    // must handle an empty selection.
    TExecItem* TreeSelection() override {
        TTreeNode* node = main_.TreeView1.Selected();
        return node ? node->Data() : nullptr;
    }
    // True while the caption edit box of either view is open, not just the one that is active.
    bool Editing() override { return main_.ListView1.IsEditing() || main_.TreeView1.IsEditing(); }
    void EditListRow(IListItem& row) override { main_.ListView1.EditCaption(row); }
    void EditTreeNode(ITreeNode& node) override { main_.TreeView1.EditText(node); }

    void SetEnabled(TEditAction action, bool enabled) override { Action(action).Enabled = enabled; }
    bool Run(TEditAction action) override { return Action(action).Execute(); }
    void SetStatusText(const std::string& text) override { main_.StatusBar1.SetSimpleText(text); }

    // Only OK counts as consent. Cancel or any other result of the box returns false.
    bool Confirm(const std::string& text) override {
        return MessageDlg(text, TMsgDlgType::mtInformation, mbOKCancel) == mrOk;
    }
    void Inform(const std::string& text) override { MessageDlg(text, TMsgDlgType::mtInformation, mbOK); }
    void SetBusyCursor(bool busy) override { Application().SetBusyCursor(busy); }
    // Runs the pending messages, then reports false once the application has been told to
    // terminate, so a caller looping over many items can stop.
    bool ProcessMessages() override {
        Application().ProcessMessages();
        return !Application().Terminated();
    }
    IFileSystem& Files() override { return FileSystem(); }

    void ChooseTarget(TLauncher& launcher) override { main_.ChooseLauncherTarget(launcher); }
    void EditLauncher(TLauncher& launcher) override { main_.EditLauncherProperties(launcher); }
    void EditGroup(TCompositeItem& group) override { main_.EditGroupProperties(group); }

private:
    // Maps each TEditAction to the window's own TAction member. Every enumerator listed returns,
    // so the throw after the switch is reached only for a value outside them, such as one cast
    // from an integer.
    TAction& Action(TEditAction action) {
        switch (action) {
            case TEditAction::Rename:
                return main_.RenameAction;
            case TEditAction::Delete:
                return main_.DeleteObj;
            case TEditAction::MoveRecycled:
                return main_.MoveRecycled;
            case TEditAction::Open:
                return main_.OpenObject;
            case TEditAction::Copy:
                return main_.CopyObject;
            case TEditAction::Cut:
                return main_.CutObject;
            case TEditAction::Property:
                return main_.ObjPropertyAction;
            case TEditAction::Up:
                return main_.UpObjectAction;
            case TEditAction::Down:
                return main_.DownObjectAction;
            case TEditAction::OpenExplorer:
                return main_.OpenExplorerAction;
            case TEditAction::Paste:
                return main_.PasteObject;
            case TEditAction::CheckNoLink:
                return main_.CheckNoLinkAction;
            case TEditAction::AddGroup:
                return main_.AddGroup;
            case TEditAction::AddLauncher:
                return main_.AddLauncher;
            case TEditAction::AddLauncherURL:
                return main_.AddLauncherURL;
            case TEditAction::AddLauncherFolder:
                return main_.AddLauncherFolder;
        }
        throw EInvalidOperation("No such action");
    }

    TKalvortMain& main_;
};

// delete needs the complete type, and TCommandHost is defined above. The owning pointer's deleter
// therefore does its work here.
void TKalvortMain::TCommandHostDeleter::operator()(TCommandHost* host) const {
    delete host;
}

void TKalvortMain::MakeCommands() {
    // The menus show the actions' images from the start.
    AddButtonImages(ButtonImage);
    // The host has to exist before TMainCommands, which is built with a reference to it and keeps
    // using it through commandHost_.
    commandHost_.reset(new TCommandHost(*this));
    FCommands = std::make_unique<TMainCommands>(*commandHost_);
    // The selection's actions and Paste wait for a selection and a copy.
    for (TAction* action :
         {&MoveRecycled, &OpenObject, &DeleteObj, &RenameAction, &CopyObject, &CutObject, &PasteObject,
          &ObjPropertyAction, &UpObjectAction, &DownObjectAction, &OpenExplorerAction})
        action->Enabled = false;
}

void TKalvortMain::MakeMenus() {
    // Items are added with an empty caption and their action. A shortCut of 0, the default, leaves
    // the item without a key.
    auto add = [](TMenuItem& menu, TAction& action, std::uint16_t shortCut = 0) {
        menu.Add("", &action).ShortCut = shortCut;
    };
    // The menus use the image list that MakeCommands fills with AddButtonImages.
    MainMenu2.Images = ButtonImage.Handle();
    TMenuItem& file = MainMenu2.Items.Add("ファイル(&F)");
    add(file, StationAction);
    add(file, ExitAction);
    TMenuItem& edit = MainMenu2.Items.Add("編集(&E)");
    for (TAction* action : {&OpenObject, &AddGroup, &AddLauncher, &AddLauncherFolder, &AddLauncherURL})
        add(edit, *action);
    edit.AddSeparator();
    for (TAction* action : {&CopyObject, &CutObject, &PasteObject}) add(edit, *action);
    edit.AddSeparator();
    // The short-cut is the shift flag ORed with the virtual key, so kShift | VK_UP means Shift+Up.
    add(edit, UpObjectAction, TMenuItem::kShift | VK_UP);
    add(edit, DownObjectAction, TMenuItem::kShift | VK_DOWN);
    edit.AddSeparator();
    add(edit, ObjPropertyAction);
    add(edit, RenameAction, VK_F2);
    add(edit, MoveRecycled);
    add(edit, DeleteObj);
    TMenuItem& tool = MainMenu2.Items.Add("ツール(&T)");
    add(tool, CheckNoLinkAction);
    add(tool, OpenExplorerAction);
    tool.AddSeparator();
    add(tool, MouseFormToggleAction);
    add(tool, UchidenoKodutiToggleAction);
    tool.AddSeparator();
    add(tool, EnvSetAction);
    TMenuItem& help = MainMenu2.Items.Add("ヘルプ(&H)");
    for (TAction* action : {&HelpAction, &GoWebSiteAction, &AboutAction}) add(help, *action);
    // The menu is attached to the window only after every item is in place.
    SetMenu(&MainMenu2);

    // The list's: opening a row is what a double click does.
    ListViewPopup.Items.Add("", &OpenObject).Default = true;
    for (TAction* action : {&UpperFolderOpen, &AddGroup, &AddLauncher, &AddLauncherFolder, &AddLauncherURL})
        ListViewPopup.Items.Add("", action);
    ListViewPopup.Items.AddSeparator();
    for (TAction* action : {&CopyObject, &CutObject, &PasteObject}) ListViewPopup.Items.Add("", action);
    ListViewPopup.Items.AddSeparator();
    ListViewPopup.Items.Add("", &MoveRecycled);
    ListViewPopup.Items.Add("", &DeleteObj);
    ListViewPopup.Items.AddSeparator();
    for (TAction* action : {&RenameAction, &OpenExplorerAction, &ObjPropertyAction})
        ListViewPopup.Items.Add("", action);
    // The list's pop-up also offers UpperFolderOpen and the row commands, which the tree's pop-up
    // leaves out.
    ListView1.PopupMenu = &ListViewPopup;

    TreeViewPopup.Items.Add("", &OpenObject);
    TreeViewPopup.Items.AddSeparator();
    for (TAction* action : {&AddGroup, &MoveRecycled, &DeleteObj}) TreeViewPopup.Items.Add("", action);
    TreeViewPopup.Items.AddSeparator();
    for (TAction* action : {&RenameAction, &ObjPropertyAction}) TreeViewPopup.Items.Add("", action);
    TreeView1.PopupMenu = &TreeViewPopup;

    MakeToolBar();
    // The font is built by a lambda that is called at once, giving a TFont whose colour is red.
    StatusBar1.SetTextFont(
        [] {
            TFont font;
            font.Color = clRed;
            return font;
        }(),
        -12);
}

void TKalvortMain::MakeToolBar() {
    ToolBar1.SetImages(ButtonImage.Handle());
    ToolBar1.AddSeparator();
    for (TAction* action : {&AddGroup, &AddLauncher, &AddLauncherFolder, &AddLauncherURL})
        ToolBar1.AddButton(*action);
    ToolBar1.AddSeparator();
    for (TAction* action : {&CopyObject, &CutObject, &PasteObject, &UpObjectAction, &DownObjectAction,
                            &OpenExplorerAction, &MoveRecycled})
        ToolBar1.AddButton(*action);
    ToolBar1.AddSeparator();
    ToolBar1.AddButton(MouseFormToggleAction);
    ToolBar1.AddButton(UchidenoKodutiToggleAction);
    // Sizes the bar after all the buttons and separators are added.
    ToolBar1.AutoSize();
}

// Safe to call before MakeCommands: with no FCommands it does nothing.
void TKalvortMain::UpdateActionStates() {
    if (FCommands) FCommands->UpdateActionStates();
}

namespace {

// Shift, Alt and Ctrl as they were held when the key came.
TShiftState KeyShiftState(const MSG& msg) {
    // A negative GetKeyState value means the key's high bit is set, that is, the key is down.
    TShiftState shift = 0;
    if (GetKeyState(VK_SHIFT) < 0) shift |= ssShift;
    if (GetKeyState(VK_CONTROL) < 0) shift |= ssCtrl;
    // A system key says in its context bit that Alt is held.
    if (GetKeyState(VK_MENU) < 0 || (msg.message == WM_SYSKEYDOWN && (msg.lParam & (1 << 29))))
        shift |= ssAlt;
    return shift;
}

}  // namespace

bool TKalvortMain::IsShortCut(const MSG& msg) {
    // Only key-down messages are examined. Key-up and character messages return false and go on to
    // normal dispatch.
    if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
    const TShiftState shift = KeyShiftState(msg);
    // A drag inside the window takes every key before the menu's short-cuts
    // could change the tree under it; Esc ends it.
    if (FDragging) {
        // During a drag every key goes through ViewKeyDown as TKeyView::Other. Its Consumed field
        // alone decides whether the message is swallowed, and only the CancelDrag action ends the
        // drag.
        const TViewKey key = ViewKeyDown(TKeyView::Other, static_cast<int>(msg.wParam), shift, false, true);
        if (key.Action == TViewKeyAction::CancelDrag) CancelDrag();
        return key.Consumed;
    }
    // The edit box of a caption takes every key.
    if (ListView1.IsEditing() || TreeView1.IsEditing()) return false;
    // The main menu's short-cuts come before the views' keys.
    if (TForm::IsShortCut(msg)) return true;
    // key is a copy the view handlers may change. Setting it to 0 marks the key as handled, which
    // the return below tests.
    auto key = static_cast<std::uint16_t>(msg.wParam);
    // Only messages addressed to one of the two views are routed. A key for any other window is
    // reported as no short-cut.
    if (msg.hwnd == ListView1.Handle())
        ListView1KeyDown(key, shift);
    else if (msg.hwnd == TreeView1.Handle())
        TreeView1KeyDown(key, shift);
    else
        return false;
    // True only when the handler zeroed the key. A key the handler left alone keeps its code, so
    // false is returned and the message is dispatched as usual.
    return key == 0;
}

// --------------------------------------------------------------- commands

void TKalvortMain::AddGroupExecute() {
    // Each Execute handler below forwards to FCommands without checking it, so MakeCommands must
    // have run before any action fires.
    FCommands->AddGroup();
}

void TKalvortMain::AddLauncherExecute() {
    FCommands->AddLauncher();
}

void TKalvortMain::AddLauncherURLExecute() {
    FCommands->AddLauncherURL();
}

void TKalvortMain::AddLauncherFolderExecute() {
    FCommands->AddLauncherFolder();
}

void TKalvortMain::MoveRecycledExecute() {
    FCommands->MoveRecycled();
}

void TKalvortMain::OpenObjectExecute() {
    FCommands->Open();
}

void TKalvortMain::DeleteObjExecute() {
    FCommands->Delete();
}

void TKalvortMain::UpperFolderOpenExecute() {
    FCommands->UpperFolderOpen();
}

void TKalvortMain::RenameActionExecute() {
    FCommands->Rename();
}

void TKalvortMain::CopyObjectExecute() {
    FCommands->Copy();
}

void TKalvortMain::CutObjectExecute() {
    FCommands->Cut();
}

void TKalvortMain::PasteObjectExecute() {
    FCommands->Paste();
}

void TKalvortMain::ObjPropertyActionExecute() {
    FCommands->Properties();
}

void TKalvortMain::UpObjectActionExecute() {
    FCommands->Up();
}

void TKalvortMain::DownObjectActionExecute() {
    FCommands->Down();
}

void TKalvortMain::CheckNoLinkActionExecute() {
    // AfterCheck's destructor runs when the method leaves, whether CheckNoLink returns or throws,
    // so a waiting exit is still carried out.
    struct AfterCheck {
        TKalvortMain& main;
        ~AfterCheck() {
            // An exit chosen meanwhile waited for the check.
            Guard([this] {
                // std::exchange clears exitAfterCheck_ before ExitAction runs, so one request
                // causes at most one exit, even if the exit comes back here.
                if (std::exchange(main.exitAfterCheck_, false)) main.ExitAction.Execute();
            });
        }
    } after{*this};
    FCommands->CheckNoLink();
}

void TKalvortMain::EnvSetActionExecute() {
    // From the system menu under an open dialog: that dialog comes forward.
    if (BringModalDialogForward()) return;
    // The main window is brought to the front first, so the modal dialog opens over it.
    ForceForegroundWindow(Handle());
    {
        // The dialog is owned by this unique_ptr and deleted as the inner block ends. EnvSetForm
        // points at it only during that time.
        auto form = std::make_unique<TEnvSetForm>(*this);
        EnvSetForm = form.get();
        // Reset is declared after form, so it is destroyed first. EnvSetForm is therefore null
        // again before the dialog is deleted, on a normal return and on an exception alike.
        struct Reset {
            TEnvSetForm*& form;
            ~Reset() { form = nullptr; }
        } reset{EnvSetForm};
        form->ShowModal();
    }
    // Confirmed or cancelled alike; not after a dialog that failed.
    SaveSettings();
}

void TKalvortMain::HelpActionExecute() {
    // Without a shell nothing happens. The page is the program folder joined with Help\Top.html.
    if (IShell* shell = TRoot::Shell())
        shell->Execute(Handle(), "", ProgramFolder() + "Help\\Top.html", "", "", kShow);
}

void TKalvortMain::OpenExplorerActionExecute() {
    IShell* shell = TRoot::Shell();
    TLauncher* target = FCommands->ExplorerTarget();
    // Both a shell and a target launcher are needed. If either is missing the command ends
    // silently.
    if (!shell || !target) return;
    // When ExplorerSelectCommand yields nothing, no program is started. Otherwise its File and
    // Parameters go to the shell unchanged.
    if (auto command = ExplorerSelectCommand(shell->WindowsFolder(), target->FileName()))
        shell->Execute(Handle(), "", command->File, command->Parameters, "", kShow);
}

}  // namespace kalvort
