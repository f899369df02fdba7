#include "ui/Dialogs.h"

#include <windows.h>

#include "ui/Application.h"

namespace kalvort {

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    UINT flags = 0;
    const char* caption = "";
    switch (type) {
        case TMsgDlgType::mtWarning:
            flags = MB_ICONWARNING;
            caption = "警告";
            break;
        case TMsgDlgType::mtError:
            flags = MB_ICONSTOP;
            caption = "エラー";
            break;
        case TMsgDlgType::mtInformation:
            flags = MB_ICONINFORMATION;
            caption = "情報";
            break;
        case TMsgDlgType::mtConfirmation:
            flags = MB_ICONQUESTION;
            caption = "確認";
            break;
    }
    switch (buttons) {
        case mbOK:
            flags |= MB_OK;
            break;
        case mbOKCancel:
            flags |= MB_OKCANCEL;
            break;
        case mbYesNo:
            flags |= MB_YESNO;
            break;
        case mbYesNoCancel:
            flags |= MB_YESNOCANCEL;
            break;
    }
    return Application().ShowMessageBox(text, caption, flags);
}

}  // namespace kalvort
