#pragma once
// The colour page "色" that the launcher and group property dialogs share:
// its rows for a form's description (on the form's page), the page over
// those controls, and the user's side of the dialogs (the choosers and the
// message boxes). The rules are the core's (core/ColorPage.h); this shows
// them and hands the clicks to them.

#include <array>
#include <optional>
#include <string>

#include "common/ControlIds.h"
#include "core/ColorPage.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace kalvort {

// The page's seventeen rows, placed on Page, in their tab order; Left and
// Top move them all (a page with more on it puts them beside its own).
std::array<TControlDesc, 17> ColorPageRows(int page, int left = 0, int top = 0);

// The choosers and boxes of the program. The choosers sit on Owner while
// it is shown (a dialog used unseen has none: they go on the program's
// shown window).
class TDialogPickers : public IDialogPickers {
public:
    void SetOwner(TForm* owner) { owner_ = owner; }

    std::optional<TColor> PickColor(TColor color) override;
    std::optional<std::string> PickFile() override;
    std::optional<std::string> PickFolder() override;
    void Warn(const std::string& text) override;
    bool Confirm(const std::string& question) override;

private:
    TForm* owner_ = nullptr;
    // The colour chooser's own colours, kept from one opening to the next.
    std::array<TColor, 16> customColors_ = TColorDialog().CustomColors;
};

// The page over the controls of Form made from ColorPageRows.
class TColorPage {
public:
    TColorPage(TForm& form, TColorPageState& state, IDialogPickers& pickers);
    TColorPage(const TColorPage&) = delete;
    TColorPage& operator=(const TColorPage&) = delete;

    TLabel& Label9;
    TCheckBox& CommonColorCheck;
    TPaintBox& Image1;
    TLabel& BackColorLabel;
    TPanel& BackColorPanel;
    TLabel& FontColorLabel;
    TPanel& FontColorPanel;
    TGroupBox& GroupBox2;
    TLabel& SelectedBackColorLabel;
    TPanel& SelectedBackColorPanel;
    TLabel& SelectedFontColorLabel;
    TPanel& SelectedFontColorPanel;
    TButton& ResetButton;
    TLabel& Label17;
    TComboBox& ColorExampleCombo;
    TButton& AddColorExampleButton;
    TButton& ColorExampleDeleteButton;

    // The state into the controls: the box, the enabling, the panels, the
    // example box's choice, the preview.
    void Show();
    void DrawPreview();

    void CommonColorCheckClick();
    void ColorLabelClick(TColorRole role);
    void ResetButtonClick();
    void ColorExampleComboChange();
    void AddColorExampleButtonClick();
    void ColorExampleDeleteButtonClick();

private:
    void PaintPreview(HDC canvas);

    TColorPageState& state_;
    IDialogPickers& pickers_;
    // Set while Show writes the controls: their events are the program's.
    bool showing_ = false;
};

}  // namespace kalvort
