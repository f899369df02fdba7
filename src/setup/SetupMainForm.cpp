#include "setup/SetupMainForm.h"

#include "common/ControlIds.h"
#include "ui/Application.h"

namespace kalvort::setup {

namespace {

namespace id = ids::SetupMainForm;

// Sent to itself at the first activation, so that the running check and
// the removal run after the activation, not inside it.
constexpr UINT WM_FIRSTACTIVATE = WM_APP + 1;

// In tab order. The labels and the check boxes reach to the dialog's right
// margin: a Japanese font wider than the one the dialog was drawn with
// (Wine's, a larger system font) must not cut their texts.
constexpr TControlDesc kControls[] = {
    desc::Label(id::SubjectLabel, "SubjectLabel", "カルボトのインストールを行います", {8, 8, 385, 12}).Bold(),
    desc::Label(id::InstallNoteLabel, "InstallNoteLabel",
                "常用するアプリケーション以外は、必ずすべて終了してください", {8, 24, 385, 12})
        .Bold()
        .TextColor(clRed),
    desc::Label(id::Label2, "Label2", "インストールするフォルダ(&F)", {8, 44, 305, 12}),
    desc::Edit(id::InstallFolderEdit, "InstallFolderEdit", "", {8, 64, 305, 20}),
    desc::Button(id::RefButton, "RefButton", "参照(&R)", {328, 56, 59, 25}),
    desc::CheckBox(id::AutoExecuteCheck, "AutoExecuteCheck", "ログオン時に自動起動する(&E)",
                   {24, 136, 369, 17})
        .Check(),
    desc::CheckBox(id::ShortCutCheck, "ShortCutCheck", "デスクトップにショートカットを作成する(&D)",
                   {24, 88, 369, 17}),
    desc::CheckBox(id::StartMenuCheck, "StartMenuCheck", "スタートメニューにショートカットを作成する(&S)",
                   {24, 112, 369, 17}),
    desc::CheckBox(id::SendToCheck, "SendToCheck", "コンテキストメニューの「送る」にカルボトを追加する(&X)",
                   {24, 160, 369, 17})
        .Check(),
    desc::Button(id::OKButton, "OKButton", "&OK", {224, 192, 75, 25}).Default(),
    desc::Button(id::CancelButton, "CancelButton", "キャンセル", {304, 192, 75, 25}).Cancel(),
};

TFormParams SetupParams() {
    TFormParams params;
    params.ClassName = "TSetupMainForm";
    params.Caption = "カルボトのセットアップ";
    params.Width = 401;
    params.Height = 224;
    params.ClientSize = true;
    params.BorderStyle = TBorderStyle::bsDialog;
    params.Position = TPosition::poScreenCenter;
    params.Controls = kControls;
    return params;
}

}  // namespace

TSetupMainForm::TSetupMainForm(TSetup& setup)
    : TForm(SetupParams()),
      SubjectLabel(Control<TLabel>(id::SubjectLabel)),
      InstallNoteLabel(Control<TLabel>(id::InstallNoteLabel)),
      Label2(Control<TLabel>(id::Label2)),
      InstallFolderEdit(Control<TEdit>(id::InstallFolderEdit)),
      RefButton(Control<TButton>(id::RefButton)),
      AutoExecuteCheck(Control<TCheckBox>(id::AutoExecuteCheck)),
      ShortCutCheck(Control<TCheckBox>(id::ShortCutCheck)),
      StartMenuCheck(Control<TCheckBox>(id::StartMenuCheck)),
      SendToCheck(Control<TCheckBox>(id::SendToCheck)),
      OKButton(Control<TButton>(id::OKButton)),
      CancelButton(Control<TButton>(id::CancelButton)),
      setup_(setup) {
    // The program's only window: the application window has no taskbar
    // button, so the dialog takes one of its own and cannot be lost behind
    // other windows.
    SetWindowLongPtrW(Handle(), GWL_EXSTYLE, GetWindowLongPtrW(Handle(), GWL_EXSTYLE) | WS_EX_APPWINDOW);
    OKButton.OnClick = [this] { OKButtonClick(); };
    CancelButton.OnClick = [this] { CancelButtonClick(); };
    RefButton.OnClick = [this] { RefButtonClick(); };
    // A failure is shown, and the dialog comes up all the same.
    Guard([this] { FormCreate(); });
}

LRESULT TSetupMainForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_ACTIVATE:
            // Every message box gives the activation back to the dialog when
            // it closes (under Wine even while it is still open).
            if (LOWORD(wParam) != WA_INACTIVE && !activated_) {
                activated_ = true;
                PostMessageW(Handle(), WM_FIRSTACTIVATE, 0, 0);
            }
            break;
        case WM_FIRSTACTIVATE:
            FormActivate();
            return 0;
    }
    return TForm::WndProc(msg, wParam, lParam);
}

template <class F>
bool TSetupMainForm::OnState(F handler) {
    ReadState();
    bool close = false;
    try {
        close = handler();
    } catch (...) {
        ShowState();
        throw;
    }
    ShowState();
    return close;
}

void TSetupMainForm::ReadState() {
    TSetupForm& form = setup_.Form;
    form.InstallFolder = InstallFolderEdit.Text();
    form.ShortCut = ShortCutCheck.Checked();
    form.StartMenu = StartMenuCheck.Checked();
    form.AutoExecute = AutoExecuteCheck.Checked();
    form.SendTo = SendToCheck.Checked();
}

void TSetupMainForm::ShowState() {
    const TSetupForm& form = setup_.Form;
    TCodeChange byCode(*this);
    SubjectLabel.SetCaption(form.Subject);
    InstallNoteLabel.SetVisible(form.InstallNoteVisible);
    // Rewritten only when it changed, so that the caret stays where it was.
    if (InstallFolderEdit.Text() != form.InstallFolder) InstallFolderEdit.SetText(form.InstallFolder);
    ShortCutCheck.SetChecked(form.ShortCut);
    StartMenuCheck.SetChecked(form.StartMenu);
    AutoExecuteCheck.SetChecked(form.AutoExecute);
    SendToCheck.SetChecked(form.SendTo);
}

void TSetupMainForm::FormCreate() {
    OnState([this] {
        setup_.FormCreate();
        return false;
    });
}

void TSetupMainForm::FormActivate() {
    if (OnState([this] { return setup_.FirstActivate(); })) Close();
}

void TSetupMainForm::OKButtonClick() {
    if (OnState([this] { return setup_.OKButtonClick(); })) Close();
}

void TSetupMainForm::CancelButtonClick() {
    // Nothing has been changed.
    Close();
}

void TSetupMainForm::RefButtonClick() {
    OnState([this] {
        setup_.RefButtonClick();
        return false;
    });
}

}  // namespace kalvort::setup
