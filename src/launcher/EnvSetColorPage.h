#pragma once
// The settings dialog's page "色とフォント": the colour page that the
// property dialogs share (launcher/ColorPage.h), for the set chosen in a
// list of five, with a font button of its own. The rules are the core's
// (core/EnvSetColors.h over core/ColorPage.h).

#include <array>
#include <memory>

#include "core/EnvSetColors.h"
#include "launcher/ColorPage.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/StdCtrls.h"

namespace kalvort {

class TEnvSetColorPage {
public:
    // The page's rows on Page, in their tab order: the shared page's
    // seventeen around the set list and the font button.
    static std::array<TControlDesc, 19> Rows(int page);

    // Over the page's controls of Form; the font chooser is the form's.
    TEnvSetColorPage(TForm& form, TFontDialog& fontDialog);
    TEnvSetColorPage(const TEnvSetColorPage&) = delete;
    TEnvSetColorPage& operator=(const TEnvSetColorPage&) = delete;

    TListBox& ColorSetListBox;
    TButton& FontButton;
    // The shared page's controls; there once the page is filled.
    TColorPage& Page() const { return *page_; }
    TEnvSetColorState& State() { return state_; }

    // Filling: the working copy from the root, the examples of the
    // program's "Color.dat" (a damaged file is told once), the common set.
    void Fill(const TRoot& root);
    // OK: the copy into the root.
    void WriteBack(TRoot& root) const;
    // Closing, after OK and Cancel alike: "Color.dat" written unless it was damaged.
    void SaveColorExamples();

    void ColorSetListBoxClick();
    void CommonColorCheckClick();
    void FontButtonClick();
    void ResetButtonClick();

private:
    // The state into the controls.
    void Show();

    TForm& form_;
    TFontDialog& fontDialog_;
    TEnvSetColorState state_;
    TDialogPickers pickers_;
    std::unique_ptr<TColorPage> page_;
    // Set while Show writes the controls: their events are the program's.
    bool showing_ = false;
    bool shownChecked_ = false;
};

}  // namespace kalvort
