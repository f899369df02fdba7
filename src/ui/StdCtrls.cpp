#include "ui/StdCtrls.h"

namespace kalvort {

TLabel::TLabel(TForm& parent) : TControl(parent, L"STATIC", SS_LEFT | SS_NOPREFIX) {}

TButton::TButton(TForm& parent, bool isDefault)
    : TControl(parent, L"BUTTON", WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON)),
      Default(isDefault) {}

bool TButton::HandleCommand(WORD code) {
    if (code != BN_CLICKED) return false;
    if (OnClick) OnClick();
    if (ModalResult != mrNone) Parent().ModalResult = ModalResult;
    return true;
}

TImage::TImage(TForm& parent) : TControl(parent, L"STATIC", SS_ICON | SS_CENTERIMAGE) {}

void TImage::SetIcon(HICON icon) {
    SendMessageW(Handle(), STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);
}

}  // namespace kalvort
