#include "launcher/EnvSetColorPage.h"

#include <initializer_list>

#include "common/ControlIds.h"
#include "core/ExecObj.h"
#include "launcher/LauncherMenu.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/FileStore.h"
#include "ui/Fonts.h"
#include "ui/Handles.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

namespace id = ids::EnvSetForm;
using TRole = TEnvSetColorState::TRole;

class TBoxes : public IEnvSetColorAsk {
public:
    void Warn(const std::string& text) override { MessageDlg(text, TMsgDlgType::mtWarning, mbOK); }
    bool Confirm(const std::string& question) override {
        return MessageDlg(question, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
    }
};

TColor ColorOfRole(const TColorSet& colors, TRole role) {
    switch (role) {
        case TRole::Back:
            return colors.BackColor;
        case TRole::Font:
            return colors.FontColor;
        case TRole::SelectedBack:
            return colors.SelectedBackColor;
        case TRole::SelectedFont:
            break;
    }
    return colors.SelectedFontColor;
}

// The main window's row painter; the same painting without one (a dialog
// made before it, as in the tests).
void DrawSample(HDC canvas, const TEnvSetColorState::TPreviewRow& row, const TColorSet& colors,
                const TFont& font) {
    if (KalvortMain) {
        KalvortMain->DrawMenuItemSample(canvas, row.Left, row.Top, row.Width, colors.BackColor, colors.FontColor,
                                        colors.SelectedBackColor, colors.SelectedFontColor, font, row.Caption,
                                        row.Selected);
        return;
    }
    PaintMenuItemSample(canvas, row.Left, row.Top, row.Width, colors.BackColor, colors.FontColor,
                        colors.SelectedBackColor, colors.SelectedFontColor, font, row.Caption, row.Selected,
                        TRoot::MenuImages());
}

}  // namespace

TEnvSetColorPage::TEnvSetColorPage(TForm& form, TColorDialog& colorDialog, TFontDialog& fontDialog)
    : Label9(form.Control<TLabel>(id::Label9)),
      ColorSetListBox(form.Control<TListBox>(id::ColorSetListBox)),
      CommonColorCheck(form.Control<TCheckBox>(id::CommonColorCheck)),
      Label17(form.Control<TLabel>(id::Label17)),
      ColorExampleCombo(form.Control<TComboBox>(id::ColorExampleCombo)),
      AddColorExampleButton(form.Control<TButton>(id::AddColorExampleButton)),
      ColorExampleDeleteButton(form.Control<TButton>(id::ColorExampleDeleteButton)),
      BackColorLabel(form.Control<TLabel>(id::BackColorLabel)),
      BackColorPanel(form.Control<TPanel>(id::BackColorPanel)),
      FontColorLabel(form.Control<TLabel>(id::FontColorLabel)),
      FontColorPanel(form.Control<TPanel>(id::FontColorPanel)),
      GroupBox2(form.Control<TGroupBox>(id::GroupBox2)),
      SelectedBackColorLabel(form.Control<TLabel>(id::SelectedBackColorLabel)),
      SelectedBackColorPanel(form.Control<TPanel>(id::SelectedBackColorPanel)),
      SelectedFontColorLabel(form.Control<TLabel>(id::SelectedFontColorLabel)),
      SelectedFontColorPanel(form.Control<TPanel>(id::SelectedFontColorPanel)),
      Image1(form.Control<TPaintBox>(id::Image1)),
      FontButton(form.Control<TButton>(id::FontButton)),
      ResetButton(form.Control<TButton>(id::ResetButton)),
      form_(form),
      colorDialog_(colorDialog),
      fontDialog_(fontDialog) {
    ColorSetListBox.OnClick = [this] { ColorSetListBoxClick(); };
    CommonColorCheck.OnClick = [this] { CommonColorCheckClick(); };
    const struct {
        TLabel& label;
        TPanel& panel;
        TRole role;
    } colours[] = {
        {BackColorLabel, BackColorPanel, TRole::Back},
        {FontColorLabel, FontColorPanel, TRole::Font},
        {SelectedBackColorLabel, SelectedBackColorPanel, TRole::SelectedBack},
        {SelectedFontColorLabel, SelectedFontColorPanel, TRole::SelectedFont},
    };
    for (const auto& c : colours) {
        c.label.OnClick = [this, role = c.role] { ColorLabelClick(role); };
        c.panel.OnClick = [this, role = c.role] { ColorLabelClick(role); };
    }
    FontButton.OnClick = [this] { FontButtonClick(); };
    ResetButton.OnClick = [this] { ResetButtonClick(); };
    ColorExampleCombo.OnChange = [this] { ColorExampleComboChange(); };
    AddColorExampleButton.OnClick = [this] { AddColorExampleButtonClick(); };
    ColorExampleDeleteButton.OnClick = [this] { ColorExampleDeleteButtonClick(); };
}

void TEnvSetColorPage::Fill(const TRoot& root) {
    state_.LoadFrom(root);
    state_.LoadExamples(ColorExampleFileName(ProgramFolder()), FileStore(), AnsiCodec());
    // Told here, once; the dialog opens with an empty example box.
    if (!state_.LoadError().empty()) Application().ShowException(state_.LoadError());
    for (const std::string& name : state_.ExampleNames()) ColorExampleCombo.Add(name);
    Show();
}

void TEnvSetColorPage::WriteBack(TRoot& root) const {
    TRootColorTarget target(root);
    state_.WriteBack(target);
}

void TEnvSetColorPage::SaveColorExamples() {
    state_.SaveExamples(FileStore(), AnsiCodec());
}

void TEnvSetColorPage::Show() {
    showing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{showing_};
    if (ColorSetListBox.ItemIndex() != state_.Current()) ColorSetListBox.SetItemIndex(state_.Current());
    CommonColorCheck.SetVisible(state_.CommonBoxShown());
    CommonColorCheck.SetChecked(state_.CommonBoxChecked());
    const bool enabled = state_.ColorControlsEnabled();
    for (TControl* control : std::initializer_list<TControl*>{
             &BackColorLabel, &BackColorPanel, &FontColorLabel, &FontColorPanel, &SelectedBackColorLabel,
             &SelectedBackColorPanel, &SelectedFontColorLabel, &SelectedFontColorPanel, &FontButton, &ResetButton,
             &Label17, &ColorExampleCombo, &AddColorExampleButton})
        control->SetEnabled(enabled);
    ColorExampleDeleteButton.SetEnabled(state_.DeleteEnabled());
    const TColorSet& panels = state_.Panels();
    BackColorPanel.SetColor(panels.BackColor);
    FontColorPanel.SetColor(panels.FontColor);
    SelectedBackColorPanel.SetColor(panels.SelectedBackColor);
    SelectedFontColorPanel.SetColor(panels.SelectedFontColor);
    if (state_.ExampleBoxClears() != exampleBoxClears_) {
        exampleBoxClears_ = state_.ExampleBoxClears();
        ColorExampleCombo.SetItemIndex(-1);
        ColorExampleCombo.SetText("");
    } else if (state_.ExampleIndex() >= 0 && ColorExampleCombo.ItemIndex() != state_.ExampleIndex()) {
        // Without a choice the box is left alone: the user may be typing a name.
        ColorExampleCombo.SetItemIndex(state_.ExampleIndex());
    }
    DrawPreview();
}

void TEnvSetColorPage::DrawPreview() {
    // On the canvas, which keeps the picture for every painting.
    PaintPreview(Image1.Canvas());
    Image1.Repaint();
}

void TEnvSetColorPage::PaintPreview(HDC canvas) {
    RECT all{0, 0, Image1.Width(), Image1.Height()};
    SetDCBrushColor(canvas, ColorToRGB(clBackground));
    FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    // The painter takes the row height from the font it finds selected.
    const TFont& font = state_.PreviewFont();
    UniqueFont handle = MakeFont(font);
    SelectObjectScope select(canvas, handle.get());
    const std::wstring normal = Widen("通常の状態");
    SIZE size{};
    GetTextExtentPoint32W(canvas, normal.c_str(), static_cast<int>(normal.size()), &size);
    for (const auto& row : TEnvSetColorState::PreviewRows(FontPixelHeight(font), size.cx))
        DrawSample(canvas, row, state_.Panels(), font);
}

void TEnvSetColorPage::ColorSetListBoxClick() {
    state_.ChooseSet(ColorSetListBox.ItemIndex());
    Show();
}

void TEnvSetColorPage::CommonColorCheckClick() {
    if (showing_) return;
    state_.SetCommonColorChecked(CommonColorCheck.Checked());
    Show();
}

void TEnvSetColorPage::ColorLabelClick(TRole role) {
    if (!state_.ColorControlsEnabled()) return;
    colorDialog_.Color = ColorOfRole(state_.Panels(), role);
    if (!colorDialog_.Execute()) return;
    state_.SetColor(role, colorDialog_.Color);
    Show();
}

void TEnvSetColorPage::FontButtonClick() {
    fontDialog_.Font = state_.Font(state_.Current());
    if (fontDialog_.Execute()) state_.SetFont(fontDialog_.Font);
    DrawPreview();
}

void TEnvSetColorPage::ResetButtonClick() {
    state_.Reset(form_.Font());
    Show();
}

void TEnvSetColorPage::ColorExampleComboChange() {
    if (showing_) return;
    // Typing may leave the list's last choice standing (Wine does): a choice
    // shows its entry's name, or is being made in the open list.
    int index = ColorExampleCombo.ItemIndex();
    const bool dropped = SendMessageW(ColorExampleCombo.Handle(), CB_GETDROPPEDSTATE, 0, 0) != FALSE;
    if (index >= 0 && !dropped && ColorExampleCombo.Text() != ColorExampleCombo.Item(index)) index = -1;
    state_.ExampleChanged(index);
    Show();
}

void TEnvSetColorPage::AddColorExampleButtonClick() {
    TBoxes boxes;
    const std::string name = ColorExampleCombo.Text();
    if (state_.AddExample(name, boxes) == TEnvSetColorState::TAddOutcome::Added) ColorExampleCombo.Add(name);
    Show();
}

void TEnvSetColorPage::ColorExampleDeleteButtonClick() {
    const int index = state_.ExampleIndex();
    if (state_.DeleteExample(index)) {
        ColorExampleCombo.Delete(index);
        ColorExampleCombo.SetItemIndex(-1);
    }
    Show();
}

}  // namespace kalvort
