/*
 * The group property dialog: a name page and the shared colour page, over a TGroupProperty state
 * that the form owns. TGroupPropertyForm creates its TGroupPropertyWindow at the first ShowModal
 * and keeps it for later calls. The window pushes every name edit into the state and pulls the
 * state back in through ShowState. The pickers' owner is the window only while it is shown
 * modally. On destruction the form drops that owner, destroys the window and saves the colour
 * examples.
 */
#include "launcher/GroupProperty.h"

#include "common/ControlIds.h"
#include "launcher/LauncherProperty.h"
#include "ui/Application.h"
#include "ui/ComCtrls.h"

namespace kalvort {

namespace {

namespace id = ids::GroupPropertyForm;

constexpr TControlDesc kOwnControls[] = {
    desc::PageControl(id::PageControl1, "PageControl1", {8, 8, 403, 234}),
    desc::TabSheet(id::TabSheet1, "TabSheet1", "基本設定", id::PageControl1),
    desc::TabSheet(id::TabSheet2, "TabSheet2", "色", id::PageControl1),
    desc::Label(id::Label1, "Label1", "名前(&C)", {12, 16, 60, 14}).On(id::TabSheet1),
    desc::Edit(id::NameEdit, "NameEdit", "", {76, 12, 306, 20}).On(id::TabSheet1),
};

constexpr TControlDesc kButtons[] = {
    desc::Button(id::Button1, "Button1", "&OK", {176, 250, 75, 25}).Default().Result(mrOk),
    desc::Button(id::Button2, "Button2", "キャンセル", {256, 250, 75, 25}).Cancel().Result(mrCancel),
    desc::Button(id::Button3, "Button3", "ヘルプ(&H)", {336, 250, 75, 25}),
};

// The rows are built once and kept in a static: the form's own controls, then the colour page's
// rows on TabSheet2, then the three buttons.
const std::vector<TControlDesc>& Controls() {
    static const std::vector<TControlDesc> rows = [] {
        std::vector<TControlDesc> all(std::begin(kOwnControls), std::end(kOwnControls));
        for (const TControlDesc& row : ColorPageRows(id::TabSheet2)) all.push_back(row);
        all.insert(all.end(), std::begin(kButtons), std::end(kButtons));
        return all;
    }();
    return rows;
}

TFormParams GroupPropertyParams() {
    TFormParams params;
    params.ClassName = "TGroupPropertyForm";
    params.Caption = "グループのプロパティ";
    params.Width = 419;
    params.Height = 280;
    params.ClientSize = true;
    params.BorderStyle = TBorderStyle::bsDialog;
    params.Position = TPosition::poScreenCenter;
    params.Controls = Controls();
    return params;
}

// Returns a copy of Services whose pickers are this form's pickers_, so the state's colour page
// uses the pickers that ShowModal gives an owner.
TPropertyServices WithPickers(TPropertyServices services, IDialogPickers& pickers) {
    services.Pickers = &pickers;
    return services;
}

}  // namespace

class TGroupPropertyWindow : public TForm {
public:
    TGroupPropertyWindow(TGroupProperty& state, IDialogPickers& pickers)
        : TForm(GroupPropertyParams()),
          PageControl1(Control<TPageControl>(id::PageControl1)),
          NameEdit(Control<TEdit>(id::NameEdit)),
          Button1(Control<TButton>(id::Button1)),
          Button3(Control<TButton>(id::Button3)),
          ColorPage(*this, state.ColorPage, pickers),
          state_(state) {
        // Every change of the edit is written into the state at once, so Refusal at OK judges the
        // text as typed.
        NameEdit.OnChange = [this] { state_.NameEdit = NameEdit.Text(); };
        Button1.OnClick = [this] { Button1Click(); };
        Button3.OnClick = [this] { state_.Button3Click(Handle()); };
    }

    TPageControl& PageControl1;
    TEdit& NameEdit;
    TButton& Button1;
    TButton& Button3;
    TColorPage ColorPage;

    void ShowState() {
        // The text is set only when it differs from the state, leaving an edit that already
        // matches untouched.
        if (NameEdit.Text() != state_.NameEdit) NameEdit.SetText(state_.NameEdit);
        ColorPage.Show();
    }

private:
    void Button1Click() {
        // With no refusal, the button's result mrOk stands and the dialog closes.
        const std::optional<TRefusal> refusal = state_.Refusal();
        if (!refusal) return;
        // mrNone keeps the modal loop running. Then the first page is shown so NameEdit can take
        // the focus after the warning.
        ModalResult = mrNone;
        PageControl1.SetActivePageIndex(0);
        MessageDlg(refusal->Message, TMsgDlgType::mtWarning, mbOK);
        NameEdit.SetFocus();
    }

    TGroupProperty& state_;
};

TGroupPropertyForm::TGroupPropertyForm() : TGroupPropertyForm(ProgramPropertyServices()) {}

TGroupPropertyForm::TGroupPropertyForm(const TPropertyServices& services)
    : state_(WithPickers(services, pickers_)) {}

TGroupPropertyForm::~TGroupPropertyForm() {
    // The pickers stop pointing at the window before it is destroyed.
    pickers_.SetOwner(nullptr);
    // The handle destruction and the example save run under Guard. The save happens on every close
    // of the form, after OK and Cancel alike.
    if (window_) Guard([this] { window_->DestroyHandle(); });
    window_.reset();
    Guard([this] { state_.SaveColorExamples(); });
}

void TGroupPropertyForm::SetItem(TCompositeItem& group) {
    state_.SetItem(group);
    // A window that already exists is refreshed at once. Without one, ShowModal shows the state
    // when it makes the window.
    if (window_) window_->ShowState();
}

TCompositeItem* TGroupPropertyForm::GetItem() {
    return state_.GetItem();
}

int TGroupPropertyForm::ShowModal() {
    // The window is made on the first call and reused, and ShowState brings each opening up to
    // date with the state.
    if (!window_) window_ = std::make_unique<TGroupPropertyWindow>(state_, pickers_);
    window_->ShowState();
    // loadErrorShown_ reports a damaged example file once for this form, not at every opening.
    if (!loadErrorShown_ && !state_.ColorPage.Presets.LoadError().empty()) {
        loadErrorShown_ = true;
        Application().ShowException(state_.ColorPage.Presets.LoadError());
    }
    pickers_.SetOwner(window_.get());
    // Unseen drops the pickers' owner when ShowModal returns or throws, so no picker opens over a
    // window that is not showing.
    struct Unseen {
        TDialogPickers& pickers;
        ~Unseen() { pickers.SetOwner(nullptr); }
    } unseen{pickers_};
    return window_->ShowModal();
}

TForm* TGroupPropertyForm::Window() const {
    return window_.get();
}

}  // namespace kalvort
