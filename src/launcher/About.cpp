/*
 * Builds the version-information box from a fixed control table. The constructor passes the form
 * parameters to TForm, looks up each declared control by its id, gives the image the program's 32
 * by 32 main icon and fills the version label. The icon handle is kept in icon_ for the form's
 * lifetime.
 */
#include "launcher/About.h"

#include "common/ControlIds.h"
#include "launcher/Main.h"

namespace kalvort {

namespace {

namespace id = ids::AboutForm;

// Bounds are left, top, width and height, and all fit the 300 by 132 client area: for example, the
// button spans 92 to 117 vertically.
constexpr TControlDesc kControls[] = {
    desc::Image(id::Image1, "Image1", {16, 16, 32, 32}),
    desc::Label(id::Label1, "Label1", "カルボト for Windows", {64, 12, 224, 32})
        .Bold()
        .TextColor(clBlue)
        .WithFontHeight(27),
    desc::Label(id::VersionLabel, "VersionLabel", "", {64, 52, 224, 18}).Bold().ShowAmpersand(),
    desc::Button(id::Button1, "Button1", "&OK", {112, 92, 75, 25}).Default().Result(mrOk),
};

TFormParams AboutParams() {
    TFormParams params;
    params.ClassName = "TAboutForm";
    params.Caption = "バージョン情報";
    params.Width = 300;
    params.Height = 132;
    params.ClientSize = true;
    params.BorderStyle = TBorderStyle::bsDialog;
    params.Position = TPosition::poScreenCenter;
    params.Controls = kControls;
    return params;
}

}  // namespace

TAboutForm::TAboutForm()
    : TForm(AboutParams()),
      Image1(Control<TImage>(id::Image1)),
      Label1(Control<TLabel>(id::Label1)),
      VersionLabel(Control<TLabel>(id::VersionLabel)),
      Button1(Control<TButton>(id::Button1)) {
    icon_.reset(
        static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), L"MAINICON", IMAGE_ICON, 32, 32, 0)));
    Image1.SetIcon(icon_.get());
    FormCreate();
}

void TAboutForm::FormCreate() {
    VersionLabel.SetCaption(GetVersionText());
}

}  // namespace kalvort
