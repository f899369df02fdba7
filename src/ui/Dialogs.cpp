#include "ui/Dialogs.h"

#include <windows.h>

#include "ui/Application.h"

namespace kalvort {

namespace {

struct TMsgDlgKind {
    UINT icon;
    const char* caption;
};

// By TMsgDlgType.
constexpr TMsgDlgKind kKinds[] = {
    {MB_ICONWARNING, "警告"},
    {MB_ICONSTOP, "エラー"},
    {MB_ICONINFORMATION, "情報"},
    {MB_ICONQUESTION, "確認"},
};

// By TMsgDlgButtons.
constexpr UINT kButtons[] = {0, MB_OK, MB_OKCANCEL, MB_YESNO, MB_YESNOCANCEL};

}  // namespace

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    const TMsgDlgKind& kind = kKinds[static_cast<size_t>(type)];
    return Application().ShowMessageBox(text, kind.caption, kind.icon | kButtons[buttons]);
}

}  // namespace kalvort
