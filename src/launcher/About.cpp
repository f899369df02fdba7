#include "launcher/About.h"

#include "launcher/Main.h"

namespace kalvort {

namespace {
TFormParams AboutParams() {
    TFormParams params;
    params.ClassName = "TAboutForm";
    params.Caption = "バージョン情報";
    params.Width = 300;
    params.Height = 132;
    params.ClientSize = true;
    params.BorderStyle = TBorderStyle::bsDialog;
    params.Position = TPosition::poScreenCenter;
    return params;
}
}  // namespace

TAboutForm::TAboutForm()
    : TForm(AboutParams()), Image1(*this), Label1(*this), VersionLabel(*this), Button1(*this, true) {
    Image1.SetBounds(16, 16, 32, 32);
    Label1.SetBounds(64, 12, 224, 32);
    VersionLabel.SetBounds(64, 52, 224, 18);
    Button1.SetBounds(112, 92, 75, 25);

    TFont title = Font();
    title.Style = fsBold;
    title.Color = clBlue;
    Label1.SetFont(title, 27);
    Label1.SetCaption("カルボト for Windows");
    TFont bold = Font();
    bold.Style = fsBold;
    VersionLabel.SetFont(bold);
    Button1.SetCaption("&OK");
    Button1.ModalResult = mrOk;

    icon_.reset(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 32, 32, 0)));
    Image1.SetIcon(icon_.get());
    FormCreate();
}

void TAboutForm::FormCreate() {
    VersionLabel.SetCaption(GetVersionText());
}

}  // namespace kalvort
