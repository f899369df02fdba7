#pragma once
// The settings dialog's page "色とフォント" over the controls of its form:
// shows the working copy of the core's colour page and hands the user's
// clicks to it (core/EnvSetColors.h).

#include "core/EnvSetColors.h"
#include "ui/ComCtrls.h"
#include "ui/Dialogs.h"
#include "ui/ExtCtrls.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace kalvort {

class TKalvortMain;

class TEnvSetColorPage {
public:
    // Over the page's controls of Form; the choosers are the form's.
    TEnvSetColorPage(TForm& form, TColorDialog& colorDialog, TFontDialog& fontDialog);
    TEnvSetColorPage(const TEnvSetColorPage&) = delete;
    TEnvSetColorPage& operator=(const TEnvSetColorPage&) = delete;

    TLabel& Label9;
    TListBox& ColorSetListBox;
    TCheckBox& CommonColorCheck;
    TLabel& Label17;
    TComboBox& ColorExampleCombo;
    TButton& AddColorExampleButton;
    TButton& ColorExampleDeleteButton;
    TLabel& BackColorLabel;
    TPanel& BackColorPanel;
    TLabel& FontColorLabel;
    TPanel& FontColorPanel;
    TGroupBox& GroupBox2;
    TLabel& SelectedBackColorLabel;
    TPanel& SelectedBackColorPanel;
    TLabel& SelectedFontColorLabel;
    TPanel& SelectedFontColorPanel;
    TPaintBox& Image1;
    TButton& FontButton;
    TButton& ResetButton;

    TEnvSetColorState& State() { return state_; }

    // Filling: the working copy from the root, the examples of the
    // program's "Color.dat" (a damaged file is told once), the common set.
    void Fill(const TRoot& root);
    // OK: the copy into the root.
    void WriteBack(TRoot& root) const;
    // Closing, after OK and Cancel alike: "Color.dat" written unless it was damaged.
    void SaveColorExamples();

    void DrawPreview();

    void ColorSetListBoxClick();
    void CommonColorCheckClick();
    void ColorLabelClick(TEnvSetColorState::TRole role);
    void FontButtonClick();
    void ResetButtonClick();
    void ColorExampleComboChange();
    void AddColorExampleButtonClick();
    void ColorExampleDeleteButtonClick();

private:
    // The state into the controls.
    void Show();
    void PaintPreview(HDC canvas);

    TForm& form_;
    TColorDialog& colorDialog_;
    TFontDialog& fontDialog_;
    TEnvSetColorState state_;
    // Set while Show writes the controls: their events are the program's.
    bool showing_ = false;
    int exampleBoxClears_ = 0;
};

}  // namespace kalvort
