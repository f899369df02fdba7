/*
 * Maps the program's message-box types and button sets onto MessageBox flags, and runs the open,
 * save, colour and font choosers through RunCommonDialog. Each Execute fills the Win32 structure
 * from its public fields, lets RunCommonDialog choose the owner and hold a ModalScope while the
 * chooser runs, and writes the result back only when the user confirmed. The colour dialog is the
 * one exception: its custom colours are copied back even on cancel.
 */
#include "ui/Dialogs.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <commdlg.h>

#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/Forms.h"
#include "ui/WinText.h"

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

// Runs a common dialog, Show(owner), as the program's modal windows run.
template <class Show>
bool RunCommonDialog(TForm* form, Show show) {
    HWND owner = Application().DialogOwner(form ? form->Handle() : nullptr);
    // Noted before the dialog opens so that it can be made active again once the ModalScope has
    // ended.
    HWND active = GetActiveWindow();
    bool confirmed;
    {
        // The dialog disables its owner itself.
        ModalScope modal(owner);
        confirmed = show(owner);
    }
    // Only a window that still exists and is still shown is reactivated, since it may have been
    // destroyed or hidden while the dialog ran.
    if (active && IsWindow(active) && IsWindowVisible(active)) SetActiveWindow(active);
    return confirmed;
}

}  // namespace

int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons) {
    // Type indexes kKinds in enum order, so mtError (1) gives MB_ICONSTOP. Buttons indexes
    // kButtons by its value, so mbYesNo (3) gives MB_YESNO, and slot 0 matches no defined value.
    const TMsgDlgKind& kind = kKinds[static_cast<size_t>(type)];
    return Application().ShowMessageBox(text, kind.caption, kind.icon | kButtons[buttons]);
}

bool TOpenDialog::Execute() {
    return RunCommonDialog(owner_, [&](HWND owner) {
        // Room for the longest path the system takes.
        std::wstring buffer = Widen(FileName);
        // Keeps FileName at the front and pads with nulls, so the chooser opens on it; nMaxFile
        // counts these wide characters.
        buffer.resize(32768);
        OPENFILENAMEW ofn{};
        ofn.lStructSize = sizeof ofn;
        ofn.hwndOwner = owner;
        ofn.lpstrFile = buffer.data();
        ofn.nMaxFile = static_cast<DWORD>(buffer.size());
        ofn.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
        if (!(save_ ? GetSaveFileNameW(&ofn) : GetOpenFileNameW(&ofn))) return false;
        // c_str stops at the first null, so the padding is dropped.
        FileName = Narrow(buffer.c_str());
        return true;
    });
}

TColorDialog::TColorDialog(TForm* owner) : owner_(owner) {
    CustomColors.fill(clWhite);
}

bool TColorDialog::Execute() {
    return RunCommonDialog(owner_, [&](HWND owner) {
        COLORREF custom[16];
        // The chooser edits this sixteen-entry array in place.
        for (size_t i = 0; i < 16; ++i) custom[i] = ColorToRGB(CustomColors[i]);
        CHOOSECOLORW cc{};
        cc.lStructSize = sizeof cc;
        cc.hwndOwner = owner;
        // The chooser knows no system colours: it gets the colour one stands for.
        cc.rgbResult = ColorToRGB(Color);
        cc.lpCustColors = custom;
        cc.Flags = CC_RGBINIT;
        const bool confirmed = ChooseColorW(&cc) != FALSE;
        // Copied back whether or not the user confirmed, because edits to the custom colours
        // happen inside the chooser either way.
        for (size_t i = 0; i < 16; ++i) CustomColors[i] = static_cast<TColor>(custom[i]);
        // Only the low 24 RGB bits are kept.
        if (confirmed) Color = static_cast<TColor>(cc.rgbResult & 0xFFFFFF);
        return confirmed;
    });
}

bool TFontDialog::Execute() {
    return RunCommonDialog(owner_, [&](HWND owner) {
        LOGFONTW lf = LogFontOf(Font);
        CHOOSEFONTW cf{};
        cf.lStructSize = sizeof cf;
        cf.hwndOwner = owner;
        cf.lpLogFont = &lf;
        // CF_INITTOLOGFONTSTRUCT starts the chooser from lf; CF_EFFECTS adds the colour, underline
        // and strike-out choices.
        cf.Flags = CF_SCREENFONTS | CF_INITTOLOGFONTSTRUCT | (Effects ? CF_EFFECTS : 0);
        cf.rgbColors = ColorToRGB(Font.Color);
        if (!ChooseFontW(&cf)) return false;
        // iPointSize is in tenths of a point; without Effects the font keeps its old colour.
        Font = FontOf(lf, cf.iPointSize, Effects ? static_cast<TColor>(cf.rgbColors & 0xFFFFFF) : Font.Color);
        return true;
    });
}

}  // namespace kalvort
