/*
 * The settings dialog's colour-and-font page: a list of five colour sets and a font button around
 * the colour page that the property dialogs share. Rows lays out the controls, and the constructor
 * finds the list and button among them by id. Fill builds a TEnvSetColorState from the root and
 * the example file, then makes the shared TColorPage over it. Every click changes state_ first and
 * then calls Show, which copies the state back into the controls. Until Fill runs, page_ is null,
 * so Show does nothing and Page() must not be called.
 */
#include "launcher/EnvSetColorPage.h"

#include <algorithm>

#include "common/ControlIds.h"
#include "core/ExecObj.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/FileStore.h"
#include "ui/TextCodec.h"

namespace kalvort {

namespace {

namespace id = ids::EnvSetForm;
namespace cp = ids::ColorPage;

// Where this page puts each control, in its tab order; 0 for a shared row
// stands for the page's own two.
struct TPlace {
    int Id;
    TBounds Bounds;
};
constexpr TPlace kPlaces[] = {
    {cp::Label9, {8, 6, 390, 14}},
    {id::ColorSetListBox, {8, 24, 144, 72}},
    {cp::CommonColorCheck, {8, 100, 144, 17}},
    {cp::Label17, {8, 124, 80, 14}},
    {cp::ColorExampleCombo, {8, 140, 144, 20}},
    {cp::AddColorExampleButton, {8, 168, 70, 24}},
    {cp::ColorExampleDeleteButton, {82, 168, 70, 24}},
    {cp::BackColorLabel, {166, 28, 54, 14}},
    {cp::BackColorPanel, {222, 24, 40, 22}},
    {cp::FontColorLabel, {280, 28, 54, 14}},
    {cp::FontColorPanel, {336, 24, 40, 22}},
    {cp::GroupBox2, {160, 52, 238, 46}},
    {cp::SelectedBackColorLabel, {166, 74, 56, 14}},
    {cp::SelectedBackColorPanel, {222, 70, 40, 22}},
    {cp::SelectedFontColorLabel, {280, 74, 54, 14}},
    {cp::SelectedFontColorPanel, {336, 70, 40, 22}},
    {cp::Image1, {166, 108, 177, 105}},
    {id::FontButton, {8, 200, 70, 24}},
    {cp::ResetButton, {82, 200, 70, 24}},
};

}  // namespace

// Builds the 19 rows in kPlaces order. The set list and the font button are made here, and each
// other row is copied from the shared page's 17 and moved to its place. Every other id in kPlaces
// must be among the shared rows, because the find_if result is used as found.
std::array<TControlDesc, 19> TEnvSetColorPage::Rows(int page) {
    const std::array<TControlDesc, 17> shared = ColorPageRows(page);
    std::array<TControlDesc, 19> rows{};
    for (size_t i = 0; i < rows.size(); ++i) {
        const TPlace& place = kPlaces[i];
        if (place.Id == id::ColorSetListBox) {
            // The five lines are the sets, in the order of the indexes that ColorSetListBoxClick
            // passes to ChooseSet.
            rows[i] = desc::ListBox(place.Id, "ColorSetListBox",
                                    "共通\nグループ\nランチャ\nフォルダランチャ\nURLランチャ", place.Bounds)
                          .On(page);
            continue;
        }
        if (place.Id == id::FontButton) {
            rows[i] = desc::Button(place.Id, "FontButton", "フォント(&F)", place.Bounds).On(page);
            continue;
        }
        rows[i] = *std::find_if(shared.begin(), shared.end(),
                                [&](const TControlDesc& d) { return d.Id == place.Id; });
        // Only the place is replaced. Caption and the other fields stay as ColorPageRows built
        // them for Page.
        rows[i].Bounds = place.Bounds;
    }
    // This page edits fonts too, and the box shows for the kinds only.
    rows[0].Caption = "ランチャメニューの色とフォントの設定をします。";
    // These indexes follow kPlaces: 0 is Label9 and 2 is CommonColorCheck, so reordering kPlaces
    // moves these edits. Show later sets the box's visibility from the state.
    rows[2].Hidden = true;
    return rows;
}

// Form must already hold the controls made from Rows, because both references are looked up by id.
// The shared page's own controls are wired only in Fill.
TEnvSetColorPage::TEnvSetColorPage(TForm& form, TFontDialog& fontDialog)
    : ColorSetListBox(form.Control<TListBox>(id::ColorSetListBox)),
      FontButton(form.Control<TButton>(id::FontButton)),
      form_(form),
      fontDialog_(fontDialog) {
    pickers_.SetOwner(&form);
    ColorSetListBox.OnClick = [this] { ColorSetListBoxClick(); };
    FontButton.OnClick = [this] { FontButtonClick(); };
}

// The order is needed: the state is loaded from the root and the examples before TColorPage is
// made over state_.Page(). The two handlers are assigned after that construction so they replace
// anything the shared page set.
void TEnvSetColorPage::Fill(const TRoot& root) {
    state_.LoadFrom(root);
    state_.LoadExamples(ColorExampleFileName(ProgramFolder()), FileStore(), AnsiCodec());
    // The shared page lists the examples it finds.
    page_ = std::make_unique<TColorPage>(form_, state_.Page(), pickers_);
    // The box and reset act on the five sets here.
    page_->CommonColorCheck.OnClick = [this] { CommonColorCheckClick(); };
    page_->ResetButton.OnClick = [this] { ResetButtonClick(); };
    Show();
    // Told here, once; the dialog opens with an empty example box.
    if (!state_.Page().Presets.LoadError().empty())
        Application().ShowException(state_.Page().Presets.LoadError());
}

// The const copy goes into the root through TRootColorTarget. Nothing in the controls is read
// here, because every click has already updated state_.
void TEnvSetColorPage::WriteBack(TRoot& root) const {
    TRootColorTarget target(root);
    state_.WriteBack(target);
}

void TEnvSetColorPage::SaveColorExamples() {
    state_.SaveExamples(FileStore(), AnsiCodec());
}

// Before Fill there are no shared controls, so nothing is shown.
void TEnvSetColorPage::Show() {
    if (!page_) return;
    showing_ = true;
    // Done clears showing_ on every way out of Show, an exception included, so the box's click
    // handler never stays muted.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{showing_};
    // The list is moved only when it differs, so a click on the list does not set its own index
    // again.
    if (ColorSetListBox.ItemIndex() != state_.Current()) ColorSetListBox.SetItemIndex(state_.Current());
    // The box's rule empties the example box, a typed name too.
    if (state_.Page().CommonColorChecked() != shownChecked_) {
        shownChecked_ = state_.Page().CommonColorChecked();
        page_->ColorExampleCombo.SetItemIndex(-1);
        page_->ColorExampleCombo.SetText("");
    }
    page_->Show();
    // Visibility is set after page_->Show, so the set's CommonBoxShown rule has the last word over
    // the shared page.
    page_->CommonColorCheck.SetVisible(state_.CommonBoxShown());
    FontButton.SetEnabled(state_.Page().ColorControlsEnabled());
}

void TEnvSetColorPage::ColorSetListBoxClick() {
    state_.ChooseSet(ColorSetListBox.ItemIndex());
    Show();
}

void TEnvSetColorPage::CommonColorCheckClick() {
    // Ticks that Show makes while it writes the controls are ignored here. Only a user's tick
    // reaches the state.
    if (showing_) return;
    state_.SetCommonColorChecked(page_->CommonColorCheck.Checked());
    Show();
}

void TEnvSetColorPage::FontButtonClick() {
    // The chooser opens on the current set's font. On Cancel the state keeps its font, and the
    // preview is redrawn either way. The page_ test covers a click before Fill.
    fontDialog_.Font = state_.Font(state_.Current());
    if (fontDialog_.Execute()) state_.SetFont(fontDialog_.Font);
    if (page_) page_->DrawPreview();
}

void TEnvSetColorPage::ResetButtonClick() {
    // The form's font is the default that the reset goes back to.
    state_.Reset(form_.Font());
    Show();
}

}  // namespace kalvort
