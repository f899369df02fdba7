/*
 * Lays out and drives the launcher-menu colour page. ColorPageRows gives the page's control
 * descriptors, shifted to the page's origin. TColorPage looks those controls up by id and wires
 * their events. Each handler changes TColorPageState, then Show reads the whole state back into
 * the controls and repaints the preview. The showing_ flag makes handlers ignore the change events
 * that Show's own writes raise. TDialogPickers serves the state's requests for colours, files,
 * folders, warnings and confirmations through the platform's dialogs.
 */
#include "launcher/ColorPage.h"

#include "common/FldrDlg.h"
#include "core/ExecObj.h"
#include "launcher/LauncherMenu.h"
#include "launcher/Main.h"
#include "ui/Fonts.h"
#include "ui/Handles.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

namespace id = ids::ColorPage;

// The main window's sample painter, or the same painting without one (a
// dialog made before it, as in the tests).
void DrawSample(HDC canvas, const TPreviewRow& row, const TColorSet& colors, const TFont& font) {
    // With a main window, its painter is used. Otherwise the same arguments go to
    // PaintMenuItemSample, together with the tree's shared menu images.
    if (KalvortMain) {
        KalvortMain->DrawMenuItemSample(canvas, row.Left, row.Top, row.Width, colors.BackColor,
                                        colors.FontColor, colors.SelectedBackColor, colors.SelectedFontColor,
                                        font, row.Caption, row.Selected);
        return;
    }
    PaintMenuItemSample(canvas, row.Left, row.Top, row.Width, colors.BackColor, colors.FontColor,
                        colors.SelectedBackColor, colors.SelectedFontColor, font, row.Caption, row.Selected,
                        TRoot::MenuImages());
}

// Every colour swatch starts with the face colour and a lowered bevel; Show later sets its real
// colour from the state.
constexpr TControlDesc ColourPanel(int panelId, const char* name, TBounds bounds, int page) {
    return desc::Panel(panelId, name, bounds).BackColor(clBtnFace).BevelOuter(TBevelCut::bvLowered).On(page);
}

}  // namespace

// The descriptors are given relative to the page, and left and top are added to each one. For
// example, ResetButton at {310, 46} with left 8 and top 4 ends up at 318, 50.
std::array<TControlDesc, 17> ColorPageRows(int page, int left, int top) {
    std::array<TControlDesc, 17> rows = {
        desc::Label(id::Label9, "Label9", "ランチャメニューの色の設定をします。", {12, 6, 360, 14})
            .TextColor(clGreen)
            .On(page),
        desc::CheckBox(id::CommonColorCheck, "CommonColorCheck", "共通の設定を使う(&C)", {12, 24, 220, 17})
            .On(page),
        desc::PaintBox(id::Image1, "Image1", {12, 46, 177, 105}).On(page),
        desc::Label(id::BackColorLabel, "BackColorLabel", "背景色(&B)", {200, 50, 58, 14}).On(page),
        ColourPanel(id::BackColorPanel, "BackColorPanel", {260, 46, 44, 22}, page),
        desc::Label(id::FontColorLabel, "FontColorLabel", "文字色(&D)", {200, 78, 58, 14}).On(page),
        ColourPanel(id::FontColorPanel, "FontColorPanel", {260, 74, 44, 22}, page),
        desc::GroupBox(id::GroupBox2, "GroupBox2", "選択状態", {194, 100, 190, 70}).On(page),
        desc::Label(id::SelectedBackColorLabel, "SelectedBackColorLabel", "背景色(&S)", {204, 122, 54, 14})
            .On(page),
        ColourPanel(id::SelectedBackColorPanel, "SelectedBackColorPanel", {260, 118, 44, 22}, page),
        desc::Label(id::SelectedFontColorLabel, "SelectedFontColorLabel", "文字色(&T)", {204, 146, 54, 14})
            .On(page),
        ColourPanel(id::SelectedFontColorPanel, "SelectedFontColorPanel", {260, 142, 44, 22}, page),
        desc::Button(id::ResetButton, "ResetButton", "リセット(&R)", {310, 46, 74, 22}).On(page),
        desc::Label(id::Label17, "Label17", "色の例(&E)", {12, 180, 60, 14}).On(page),
        desc::ComboBox(id::ColorExampleCombo, "ColorExampleCombo", "", {74, 176, 140, 20}).On(page),
        desc::Button(id::AddColorExampleButton, "AddColorExampleButton", "例を保存(&R)", {220, 175, 80, 22})
            .On(page),
        desc::Button(id::ColorExampleDeleteButton, "ColorExampleDeleteButton", "例を削除(&Q)",
                     {304, 175, 80, 22})
            .Disable()
            .On(page),
    };
    for (TControlDesc& row : rows) {
        row.Bounds.Left += left;
        row.Bounds.Top += top;
    }
    return rows;
}

// ------------------------------------------------------------- TDialogPickers

std::optional<TColor> TDialogPickers::PickColor(TColor color) {
    // The custom colours are handed in and read back even when the user cancels, so the palette
    // the user built carries over to the next pick.
    TColorDialog dialog(owner_);
    dialog.CustomColors = customColors_;
    dialog.Color = color;
    const bool confirmed = dialog.Execute();
    customColors_ = dialog.CustomColors;
    if (!confirmed) return std::nullopt;
    return dialog.Color;
}

// An empty optional means the user cancelled.
std::optional<std::string> TDialogPickers::PickFile() {
    TOpenDialog dialog(owner_);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.FileName;
}

std::optional<std::string> TDialogPickers::PickFolder() {
    TFolderDialog dialog(owner_);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.FolderName;
}

void TDialogPickers::Warn(const std::string& text) {
    MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
}

// This is true only for a Yes answer; closing the box counts as No.
bool TDialogPickers::Confirm(const std::string& question) {
    return MessageDlg(question, TMsgDlgType::mtConfirmation, mbYesNo) == mrYes;
}

// ----------------------------------------------------------------- TColorPage

TColorPage::TColorPage(TForm& form, TColorPageState& state, IDialogPickers& pickers)
    : Label9(form.Control<TLabel>(id::Label9)),
      CommonColorCheck(form.Control<TCheckBox>(id::CommonColorCheck)),
      Image1(form.Control<TPaintBox>(id::Image1)),
      BackColorLabel(form.Control<TLabel>(id::BackColorLabel)),
      BackColorPanel(form.Control<TPanel>(id::BackColorPanel)),
      FontColorLabel(form.Control<TLabel>(id::FontColorLabel)),
      FontColorPanel(form.Control<TPanel>(id::FontColorPanel)),
      GroupBox2(form.Control<TGroupBox>(id::GroupBox2)),
      SelectedBackColorLabel(form.Control<TLabel>(id::SelectedBackColorLabel)),
      SelectedBackColorPanel(form.Control<TPanel>(id::SelectedBackColorPanel)),
      SelectedFontColorLabel(form.Control<TLabel>(id::SelectedFontColorLabel)),
      SelectedFontColorPanel(form.Control<TPanel>(id::SelectedFontColorPanel)),
      ResetButton(form.Control<TButton>(id::ResetButton)),
      Label17(form.Control<TLabel>(id::Label17)),
      ColorExampleCombo(form.Control<TComboBox>(id::ColorExampleCombo)),
      AddColorExampleButton(form.Control<TButton>(id::AddColorExampleButton)),
      ColorExampleDeleteButton(form.Control<TButton>(id::ColorExampleDeleteButton)),
      state_(state),
      pickers_(pickers) {
    CommonColorCheck.OnClick = [this] { CommonColorCheckClick(); };
    // A label and its panel share one role, so clicking either opens the same pick for the same
    // colour.
    const struct {
        TLabel& label;
        TPanel& panel;
        TColorRole role;
    } colours[] = {
        {BackColorLabel, BackColorPanel, TColorRole::Back},
        {FontColorLabel, FontColorPanel, TColorRole::Font},
        {SelectedBackColorLabel, SelectedBackColorPanel, TColorRole::SelectedBack},
        {SelectedFontColorLabel, SelectedFontColorPanel, TColorRole::SelectedFont},
    };
    // Each lambda captures its role by value; the table is gone by the time a click arrives.
    for (const auto& c : colours) {
        c.label.OnClick = [this, role = c.role] { ColorLabelClick(role); };
        c.panel.OnClick = [this, role = c.role] { ColorLabelClick(role); };
    }
    ResetButton.OnClick = [this] { ResetButtonClick(); };
    ColorExampleCombo.OnChange = [this] { ColorExampleComboChange(); };
    AddColorExampleButton.OnClick = [this] { AddColorExampleButtonClick(); };
    ColorExampleDeleteButton.OnClick = [this] { ColorExampleDeleteButtonClick(); };
    // The box's entries are the examples in list order: an entry's index is
    // the example's.
    for (const std::string& name : state_.Presets.Names()) ColorExampleCombo.Add(name);
}

// While Show runs, the change events it raises itself reach CommonColorCheckClick and
// ColorExampleComboChange, which return early. Done clears the flag on every exit, an exception
// included, so later clicks are not ignored.
void TColorPage::Show() {
    showing_ = true;
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{showing_};
    CommonColorCheck.SetChecked(state_.CommonColorChecked());
    // The delete button is left out of this list, because it follows its own rule just below.
    const bool enabled = state_.ColorControlsEnabled();
    for (TControl* control : std::initializer_list<TControl*>{
             &BackColorLabel, &BackColorPanel, &FontColorLabel, &FontColorPanel, &SelectedBackColorLabel,
             &SelectedBackColorPanel, &SelectedFontColorLabel, &SelectedFontColorPanel, &ResetButton,
             &Label17, &ColorExampleCombo, &AddColorExampleButton})
        control->SetEnabled(enabled);
    ColorExampleDeleteButton.SetEnabled(state_.DeleteEnabled());
    const TColorSet& panels = state_.Panels();
    BackColorPanel.SetColor(panels.BackColor);
    FontColorPanel.SetColor(panels.FontColor);
    SelectedBackColorPanel.SetColor(panels.SelectedBackColor);
    SelectedFontColorPanel.SetColor(panels.SelectedFontColor);
    // No choice empties the edit; while the user types there is none either,
    // and the typed text stays.
    if (ColorExampleCombo.ItemIndex() != state_.ExampleIndex())
        ColorExampleCombo.SetItemIndex(state_.ExampleIndex());
    // The preview comes last, so it paints the colours that were just set.
    DrawPreview();
}

void TColorPage::DrawPreview() {
    // On the canvas, which keeps the picture for every painting.
    PaintPreview(Image1.Canvas());
    Image1.Repaint();
}

// The function fills the box, selects the preview font and measures the normal caption.
// PreviewRows then turns the font's pixel height and that width into rows, and each row is painted
// with the panel colours.
void TColorPage::PaintPreview(HDC canvas) {
    RECT all{0, 0, Image1.Width(), Image1.Height()};
    SetDCBrushColor(canvas, ColorToRGB(clBackground));
    FillRect(canvas, &all, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
    // The painter takes the row height from the font it finds selected.
    const TFont& font = state_.PreviewFont;
    UniqueFont handle = MakeFont(font);
    // The font handle is declared before this selection, so it is destroyed after the selection's
    // scope ends.
    SelectObjectScope select(canvas, handle.get());
    const std::wstring normal = Widen(kPreviewNormalCaption);
    SIZE size{};
    GetTextExtentPoint32W(canvas, normal.c_str(), static_cast<int>(normal.size()), &size);
    for (const TPreviewRow& row : PreviewRows(FontPixelHeight(font), size.cx))
        DrawSample(canvas, row, state_.Panels(), font);
}

// This is the path for a user's click; a click raised by Show's SetChecked is ignored.
void TColorPage::CommonColorCheckClick() {
    if (showing_) return;
    state_.SetCommonColorChecked(CommonColorCheck.Checked());
    Show();
}

// Show runs only when the state reports a change; a cancelled pick leaves the page as it is.
void TColorPage::ColorLabelClick(TColorRole role) {
    if (state_.ColorLabelClick(role, pickers_)) Show();
}

void TColorPage::ResetButtonClick() {
    state_.Reset();
    Show();
}

// The index can be -1 while the user types a name of their own.
void TColorPage::ColorExampleComboChange() {
    if (showing_) return;
    state_.ExampleChanged(ColorExampleCombo.ItemIndex());
    Show();
}

void TColorPage::AddColorExampleButtonClick() {
    // Only a new preset gains an entry, the name of the last preset, so entry indexes keep
    // matching preset indexes. Any other outcome leaves the box unchanged.
    if (state_.AddExample(ColorExampleCombo.Text(), pickers_) == TColorPageState::TAddOutcome::Added)
        ColorExampleCombo.Add(state_.Presets.Item(state_.Presets.Count() - 1).Name());
    Show();
}

void TColorPage::ColorExampleDeleteButtonClick() {
    // DeleteExample answers the removed preset's index, or a negative value when nothing was
    // removed. The box entry at that same index goes with it, so the two stay aligned.
    const int index = state_.DeleteExample();
    if (index >= 0) ColorExampleCombo.Delete(index);
    Show();
}

}  // namespace kalvort
