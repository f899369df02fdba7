/*
 * Builds the launcher property dialog's window from control descriptions and ties each control to
 * the core TLauncherProperty state, which holds every value and rule. TLauncherPropertyForm owns
 * the pickers, the state and a window made only on the first ShowModal, so its methods also work
 * while nothing is shown. Edits copy their text into the state as it changes. Actions that can
 * change several fields (the choosers and the Explorer boxes) let the state act and then redraw
 * the whole window through ShowState. While ShowState runs, the showing_ flag makes check-box
 * handlers ignore the clicks its own SetChecked calls may raise.
 */
#include "launcher/LauncherProperty.h"

#include <initializer_list>

#include "common/ControlIds.h"
#include "core/ExecObj.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/ComCtrls.h"
#include "ui/FileStore.h"
#include "ui/Shell.h"
#include "ui/TextCodec.h"

namespace kalvort {

namespace {

namespace id = ids::LauncherPropertyForm;

// The first page holds two sets of rows: the option rows used by most kinds, and the folder
// launcher's Explorer rows in the same place. The Explorer rows start hidden and ShowState picks
// which set is visible for the kind.
constexpr TControlDesc kOwnControls[] = {
    desc::PageControl(id::PageControl1, "PageControl1", {8, 8, 401, 248}),
    desc::TabSheet(id::TabSheet1, "TabSheet1", "基本", id::PageControl1),
    desc::TabSheet(id::TabSheet2, "TabSheet2", "色", id::PageControl1),

    desc::Label(id::Label1, "Label1", "名前(&N)", {12, 16, 108, 14}).On(id::TabSheet1),
    desc::Edit(id::NameEdit, "NameEdit", "", {122, 12, 258, 20}).On(id::TabSheet1),
    desc::Label(id::FileLabel, "FileLabel", "ファイル名(&F)", {12, 46, 108, 14}).On(id::TabSheet1),
    desc::Edit(id::FilenameEdit, "FilenameEdit", "", {122, 42, 184, 20}).On(id::TabSheet1),
    desc::Button(id::RefButton, "RefButton", "参照(&E)", {312, 41, 68, 22}).On(id::TabSheet1),
    desc::Label(id::OptionLabel, "OptionLabel", "起動オプション(&O)", {12, 76, 108, 14}).On(id::TabSheet1),
    desc::Edit(id::OptionEdit, "OptionEdit", "", {122, 72, 258, 20}).On(id::TabSheet1),
    desc::Label(id::ExecFolderLabel, "ExecFolderLabel", "作業フォルダ(&S)", {12, 106, 108, 14})
        .On(id::TabSheet1),
    desc::Edit(id::ExecFolderEdit, "ExecFolderEdit", "", {122, 102, 184, 20}).On(id::TabSheet1),
    desc::Button(id::ExecFolderRefButton, "ExecFolderRefButton", "参照(&V)", {312, 101, 68, 22})
        .On(id::TabSheet1),
    desc::CheckBox(id::FixPositionCheck, "FixPositionCheck", "順位の入れ替えをしない(&U)", {12, 170, 368, 17})
        .On(id::TabSheet1),
    // The folder launcher's rows lie where the other kinds' option rows do.
    desc::CheckBox(id::UseGeneralExplorerOptionCheck, "UseGeneralExplorerOptionCheck",
                   "カルボトの設定のエクスプローラオプションを使用する(&P)", {12, 76, 368, 17})
        .Check()
        .Hide()
        .On(id::TabSheet1),
    desc::GroupBox(id::GroupBox1, "GroupBox1", "エクスプローラオプション", {12, 98, 368, 64})
        .Hide()
        .On(id::TabSheet1),
    desc::CheckBox(id::DispTreeExplorerCheck, "DispTreeExplorerCheck", "ツリー表示枠をつけて表示(&T)",
                   {28, 116, 340, 17})
        .Disable()
        .Hide()
        .On(id::TabSheet1),
    desc::CheckBox(id::DispRootExplorerCheck, "DispRootExplorerCheck", "表示するフォルダをルートにする(&R)",
                   {28, 138, 340, 17})
        .Disable()
        .Hide()
        .On(id::TabSheet1),
};

// Button1 closes with mrOk unless its click handler resets ModalResult. Button3 has no result, so
// it leaves the dialog open.
constexpr TControlDesc kButtons[] = {
    desc::Button(id::Button1, "Button1", "OK", {174, 264, 75, 25}).Default().Result(mrOk),
    desc::Button(id::Button2, "Button2", "キャンセル", {254, 264, 75, 25}).Cancel().Result(mrCancel),
    desc::Button(id::Button3, "Button3", "ヘルプ", {334, 264, 75, 25}),
};

// The form's rows: its own, the colour page on its second page, the buttons.
const std::vector<TControlDesc>& Controls() {
    // Built once, on the first call: the form's own rows, then the colour page's rows placed on
    // TabSheet2, then the buttons last.
    static const std::vector<TControlDesc> rows = [] {
        std::vector<TControlDesc> all(std::begin(kOwnControls), std::end(kOwnControls));
        for (const TControlDesc& row : ColorPageRows(id::TabSheet2)) all.push_back(row);
        all.insert(all.end(), std::begin(kButtons), std::end(kButtons));
        return all;
    }();
    return rows;
}

TFormParams LauncherPropertyParams() {
    TFormParams params;
    params.ClassName = "TLauncherPropertyForm";
    params.Caption = "ランチャのプロパティ";
    params.Width = 417;
    params.Height = 296;
    params.ClientSize = true;
    params.BorderStyle = TBorderStyle::bsDialog;
    params.Position = TPosition::poScreenCenter;
    params.Controls = Controls();
    return params;
}

// Services is a copy, so the caller's value keeps its own Pickers. The state gets the form's
// pickers, whose owner the form sets while the dialog is shown.
TPropertyServices WithPickers(TPropertyServices services, IDialogPickers& pickers) {
    services.Pickers = &pickers;
    return services;
}

// An edit whose text already matches the state is left alone, so a ShowState after an action
// rewrites only the boxes that action changed.
void SetTextIfChanged(TEdit& edit, const std::string& text) {
    if (edit.Text() != text) edit.SetText(text);
}

}  // namespace

// The root's shell is used when one is set, else the program-wide shell.
TPropertyServices ProgramPropertyServices() {
    TPropertyServices services;
    services.Files = &FileStore();
    services.Codec = &AnsiCodec();
    services.ProgramFolder = ProgramFolder();
    services.Shell = TRoot::Shell() ? TRoot::Shell() : &Shell();
    return services;
}

// The window of the dialog: it shows the state and hands every edit to it.
class TLauncherPropertyWindow : public TForm {
public:
    // The control references come from the window TForm builds out of Controls(). The colour page
    // gets the state's colour part and the same pickers as the state.
    TLauncherPropertyWindow(TLauncherProperty& state, IDialogPickers& pickers)
        : TForm(LauncherPropertyParams()),
          PageControl1(Control<TPageControl>(id::PageControl1)),
          Label1(Control<TLabel>(id::Label1)),
          NameEdit(Control<TEdit>(id::NameEdit)),
          FileLabel(Control<TLabel>(id::FileLabel)),
          FilenameEdit(Control<TEdit>(id::FilenameEdit)),
          RefButton(Control<TButton>(id::RefButton)),
          OptionLabel(Control<TLabel>(id::OptionLabel)),
          OptionEdit(Control<TEdit>(id::OptionEdit)),
          ExecFolderLabel(Control<TLabel>(id::ExecFolderLabel)),
          ExecFolderEdit(Control<TEdit>(id::ExecFolderEdit)),
          ExecFolderRefButton(Control<TButton>(id::ExecFolderRefButton)),
          FixPositionCheck(Control<TCheckBox>(id::FixPositionCheck)),
          UseGeneralExplorerOptionCheck(Control<TCheckBox>(id::UseGeneralExplorerOptionCheck)),
          GroupBox1(Control<TGroupBox>(id::GroupBox1)),
          DispTreeExplorerCheck(Control<TCheckBox>(id::DispTreeExplorerCheck)),
          DispRootExplorerCheck(Control<TCheckBox>(id::DispRootExplorerCheck)),
          Button1(Control<TButton>(id::Button1)),
          Button3(Control<TButton>(id::Button3)),
          ColorPage(*this, state.ColorPage, pickers),
          state_(state) {
        // The plain text edits copy their text into the state on every change. Only the file box
        // also runs a rule; see FilenameEditChange.
        NameEdit.OnChange = [this] { state_.NameEdit = NameEdit.Text(); };
        FilenameEdit.OnChange = [this] { FilenameEditChange(); };
        OptionEdit.OnChange = [this] { state_.OptionEdit = OptionEdit.Text(); };
        ExecFolderEdit.OnChange = [this] { state_.ExecFolderEdit = ExecFolderEdit.Text(); };
        RefButton.OnClick = [this] { RefButtonClick(); };
        ExecFolderRefButton.OnClick = [this] { ExecFolderRefButtonClick(); };
        // SetChecked in ShowState can raise OnClick, so while showing_ is set the value is not
        // written back into the state.
        FixPositionCheck.OnClick = [this] {
            if (!showing_) state_.FixPositionCheck = FixPositionCheck.Checked();
        };
        UseGeneralExplorerOptionCheck.OnClick = [this] { UseGeneralExplorerOptionCheckClick(); };
        DispTreeExplorerCheck.OnClick = [this] { DispTreeExplorerCheckClick(); };
        DispRootExplorerCheck.OnClick = [this] {
            if (!showing_) state_.SetDispRootExplorer(DispRootExplorerCheck.Checked());
        };
        Button1.OnClick = [this] { Button1Click(); };
        // Help is the state's job; it gets the window's handle.
        Button3.OnClick = [this] { state_.Button3Click(Handle()); };
    }

    TPageControl& PageControl1;
    TLabel& Label1;
    TEdit& NameEdit;
    TLabel& FileLabel;
    TEdit& FilenameEdit;
    TButton& RefButton;
    TLabel& OptionLabel;
    TEdit& OptionEdit;
    TLabel& ExecFolderLabel;
    TEdit& ExecFolderEdit;
    TButton& ExecFolderRefButton;
    TCheckBox& FixPositionCheck;
    TCheckBox& UseGeneralExplorerOptionCheck;
    TGroupBox& GroupBox1;
    TCheckBox& DispTreeExplorerCheck;
    TCheckBox& DispRootExplorerCheck;
    TButton& Button1;
    TButton& Button3;
    TColorPage ColorPage;

    // The state into the controls: the kind's layout, the texts, the boxes
    // and their enabling, the colour page.
    void ShowState() {
        // Done clears showing_ on every way out of ShowState, an exception included, so later
        // clicks are never ignored.
        showing_ = true;
        struct Done {
            bool& flag;
            ~Done() { flag = false; }
        } done{showing_};
        // The layout follows the launcher's kind: the file label's caption, and whether the option
        // rows, the browse button and the Explorer rows show.
        const TLauncherLayout layout = state_.Layout();
        FileLabel.SetCaption(layout.FileLabel);
        for (TControl* control : std::initializer_list<TControl*>{&OptionLabel, &OptionEdit, &ExecFolderLabel,
                                                                  &ExecFolderEdit, &ExecFolderRefButton})
            control->SetVisible(layout.Options);
        RefButton.SetVisible(layout.RefButton);
        for (TControl* control : std::initializer_list<TControl*>{
                 &UseGeneralExplorerOptionCheck, &GroupBox1, &DispTreeExplorerCheck, &DispRootExplorerCheck})
            control->SetVisible(layout.ExplorerOptions);

        SetTextIfChanged(NameEdit, state_.NameEdit);
        SetTextIfChanged(FilenameEdit, state_.FilenameEdit);
        SetTextIfChanged(OptionEdit, state_.OptionEdit);
        SetTextIfChanged(ExecFolderEdit, state_.ExecFolderEdit);
        FixPositionCheck.SetChecked(state_.FixPositionCheck);
        // The three Explorer boxes and their enabling come from the state, because the tree and
        // root boxes depend on the general-option box.
        const TExplorerBoxes& boxes = state_.ExplorerBoxes();
        UseGeneralExplorerOptionCheck.SetChecked(boxes.UseGeneral);
        DispTreeExplorerCheck.SetChecked(boxes.Tree);
        DispRootExplorerCheck.SetChecked(boxes.Root);
        DispTreeExplorerCheck.SetEnabled(state_.DispTreeExplorerEnabled());
        DispRootExplorerCheck.SetEnabled(state_.DispRootExplorerEnabled());
        ColorPage.Show();
    }

private:
    // The state's naming rule may change the name from the new file text, so only the name box is
    // refreshed here.
    void FilenameEditChange() {
        state_.FilenameEdit = FilenameEdit.Text();
        state_.FilenameEditChange();
        SetTextIfChanged(NameEdit, state_.NameEdit);
    }

    // A chooser can change several fields at once, so the whole window is redrawn after it.
    void RefButtonClick() {
        state_.RefButtonClick();
        ShowState();
    }

    void ExecFolderRefButtonClick() {
        state_.ExecFolderRefButtonClick();
        ShowState();
    }

    // Ignored while ShowState sets the box. Otherwise the state takes the new value and the redraw
    // updates the enabling of the tree and root boxes.
    void UseGeneralExplorerOptionCheckClick() {
        if (showing_) return;
        state_.SetUseGeneralExplorerOption(UseGeneralExplorerOptionCheck.Checked());
        ShowState();
    }

    void DispTreeExplorerCheckClick() {
        if (showing_) return;
        state_.SetDispTreeExplorer(DispTreeExplorerCheck.Checked());
        ShowState();
    }

    // OK: nothing goes back that the data file would read otherwise.
    void Button1Click() {
        // With no refusal, OK closes the dialog with the button's mrOk. A refusal resets
        // ModalResult so the dialog stays open, shows the first page where the four edits lie,
        // warns, and focuses the field at fault.
        const std::optional<TRefusal> refusal = state_.Refusal();
        if (!refusal) return;
        ModalResult = mrNone;
        PageControl1.SetActivePageIndex(0);
        MessageDlg(refusal->Message, TMsgDlgType::mtWarning, mbOK);
        TEdit* edits[] = {&NameEdit, &FilenameEdit, &OptionEdit, &ExecFolderEdit};
        // The refusal's Field value indexes the four edits in this order. A hidden edit, such as
        // an option row of a folder launcher, is not focused.
        TEdit& edit = *edits[static_cast<int>(refusal->Field)];
        if (edit.Visible()) edit.SetFocus();
    }

    TLauncherProperty& state_;
    bool showing_ = false;
};

// Uses the program's own folder, disk, code page and shell.
TLauncherPropertyForm::TLauncherPropertyForm() : TLauncherPropertyForm(ProgramPropertyServices()) {}

// pickers_ is declared before state_, so it already exists when the state is given its address.
TLauncherPropertyForm::TLauncherPropertyForm(const TPropertyServices& services)
    : state_(WithPickers(services, pickers_)) {}

// Clearing the pickers' owner means no chooser is left tied to a window that is going. The handle
// is destroyed and the window freed before the examples are saved, so an error box about them has
// no dead owner. Guard shows failures instead of raising them out of the destructor.
TLauncherPropertyForm::~TLauncherPropertyForm() {
    // The window goes first: an error box about the examples comes after it.
    pickers_.SetOwner(nullptr);
    if (window_) Guard([this] { window_->DestroyHandle(); });
    window_.reset();
    Guard([this] { state_.SaveColorExamples(); });
}

// The window, if it has been made, is redrawn for the new item at once.
void TLauncherPropertyForm::SetItem(TLauncher& launcher) {
    state_.SetItem(launcher);
    if (window_) window_->ShowState();
}

TLauncher* TLauncherPropertyForm::GetItem() {
    return state_.GetItem();
}

// The window is made on the first call and reused afterwards, and the state is shown afresh each
// time. The pickers are owned by the window only while it is modal; Unseen clears that owner on
// return and on an exception alike.
int TLauncherPropertyForm::ShowModal() {
    if (!window_) window_ = std::make_unique<TLauncherPropertyWindow>(state_, pickers_);
    window_->ShowState();
    // A file that could not be read whole is reported once, as the dialog opens.
    if (!loadErrorShown_ && !state_.ColorPage.Presets.LoadError().empty()) {
        loadErrorShown_ = true;
        Application().ShowException(state_.ColorPage.Presets.LoadError());
    }
    pickers_.SetOwner(window_.get());
    struct Unseen {
        TDialogPickers& pickers;
        ~Unseen() { pickers.SetOwner(nullptr); }
    } unseen{pickers_};
    return window_->ShowModal();
}

// Also usable unseen; the window is redrawn only if it exists.
void TLauncherPropertyForm::RefButtonClick() {
    state_.RefButtonClick();
    if (window_) window_->ShowState();
}

// Returns what the state's chooser wrote, possibly null, after redrawing any window.
TLauncher* TLauncherPropertyForm::ChooseTarget() {
    TLauncher* written = state_.ChooseTarget();
    if (window_) window_->ShowState();
    return written;
}

// Goes through the state's setter, so the naming rule runs just as it does for typing.
void TLauncherPropertyForm::SetFilenameEdit(const std::string& text) {
    state_.SetFilenameEdit(text);
    if (window_) window_->ShowState();
}

TForm* TLauncherPropertyForm::Window() const {
    return window_.get();
}

}  // namespace kalvort
