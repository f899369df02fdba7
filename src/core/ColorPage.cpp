/*
 * Keeps the colour page's state apart from its windows. TColorExamplePresets wraps a
 * TColorExampleList read from a file, and writes it back only when that read reached the end.
 * TColorPageState holds the four panel colours, the common-colour tick, the chosen example and
 * whether delete is enabled. Panels are filled from Inherited or Own when the box changes, from
 * the colour chooser, from kResetColors or from a chosen example; when an example is saved, they
 * go into Presets. PreviewRows places the two sample rows one menu-row height apart.
 */
#include "core/ColorPage.h"

#include "core/Exceptions.h"
#include "core/FileStore.h"
#include "core/Text.h"
#include "core/TextCodec.h"

namespace kalvort {

namespace {

std::string LoadErrorText(const std::string& fileName, const std::string& reason) {
    std::string text =
        "色の例のファイル " + fileName +
        " を最後まで読み込めませんでした。ファイルが壊れているか、ほかのプログラムが使用中のよう"
        "です。\nファイルの内容を守るため、今回は色の例を使わず、ファイルも書き換えません。";
    // The exception's message comes first, then a blank line and the fixed text; an incomplete
    // load that threw nothing shows the fixed text alone.
    return reason.empty() ? text : reason + "\n\n" + text;
}

}  // namespace

TColor ColorOf(const TColorSet& colors, TColorRole role) {
    switch (role) {
        case TColorRole::Back:
            return colors.BackColor;
        case TColorRole::Font:
            return colors.FontColor;
        case TColorRole::SelectedBack:
            return colors.SelectedBackColor;
        case TColorRole::SelectedFont:
            return colors.SelectedFontColor;
    }
    // Reached only for a value outside the four enumerators, which falls back to the back colour.
    return colors.BackColor;
}

void SetColorOf(TColorSet& colors, TColorRole role, TColor color) {
    switch (role) {
        case TColorRole::Back:
            colors.BackColor = color;
            break;
        case TColorRole::Font:
            colors.FontColor = color;
            break;
        case TColorRole::SelectedBack:
            colors.SelectedBackColor = color;
            break;
        case TColorRole::SelectedFont:
            colors.SelectedFontColor = color;
            break;
    }
}

// ------------------------------------------------------ TColorExamplePresets

void TColorExamplePresets::Load(const std::string& fileName, IFileStore& store, const ITextCodec& codec) {
    fileName_ = fileName;
    // Kept for Keeps; before any Load it is null and Keeps accepts every name.
    codec_ = &codec;
    std::string reason;
    try {
        // An exception is not passed on: its message only becomes the reason, and LoadIncomplete
        // alone decides whether the file may be written later.
        list_->LoadFromFile(fileName, store, codec);
    } catch (const std::exception& e) {
        reason = e.what();
    }
    if (!list_->LoadIncomplete()) {
        writable_ = true;
        return;
    }
    // The examples read so far would stand for the whole file: none are
    // offered, and the file stays as it is.
    list_ = std::make_unique<TColorExampleList>();
    writable_ = false;
    loadError_ = LoadErrorText(fileName, reason);
}

void TColorExamplePresets::Save(IFileStore& store, const ITextCodec& codec) const {
    // Before any Load, writable_ is still false, so nothing is written.
    if (writable_) list_->SaveToFile(fileName_, store, codec);
}

bool TColorExamplePresets::Keeps(const std::string& name) const {
    // A name is kept when converting it to ANSI and back gives the same UTF-8; ASCII names skip
    // that round trip.
    return !codec_ || IsAscii(name) || codec_->FromAnsi(codec_->ToAnsi(name)) == name;
}

std::vector<std::string> TColorExamplePresets::Names() const {
    std::vector<std::string> names;
    for (int i = 0; i < Count(); ++i) names.push_back(Item(i).Name());
    return names;
}

int TColorExamplePresets::Add(const std::string& name, const TColorSet& colors) {
    // The new example starts empty and Replace fills it, so adding and overwriting set the fields
    // the same way.
    const int index = list_->Add(std::make_unique<TColorExample>());
    Replace(index, name, colors);
    return index;
}

void TColorExamplePresets::Replace(int index, const std::string& name, const TColorSet& colors) {
    TColorExample& example = list_->GetItem(index);
    example.SetName(name);
    example.SetBackColor(colors.BackColor);
    example.SetFontColor(colors.FontColor);
    example.SetSelectedBackColor(colors.SelectedBackColor);
    example.SetSelectedFontColor(colors.SelectedFontColor);
}

void TColorExamplePresets::Delete(int index) {
    list_->Delete(index);
}

// ------------------------------------------------------------ TColorPageState

void TColorPageState::SetCommonColorChecked(bool checked) {
    common_ = checked;
    // Any change of the box drops the chosen example and refills the panels, which discards picked
    // colours that were not stored.
    exampleIndex_ = -1;
    deleteEnabled_ = false;
    panels_ = checked ? Inherited : Own;
}

bool TColorPageState::ColorLabelClick(TColorRole role, IDialogPickers& pickers) {
    // The labels and panels take no clicks while they are disabled.
    if (!ColorControlsEnabled()) return false;
    // A cancelled chooser leaves the panel as it was and answers false.
    const std::optional<TColor> chosen = pickers.PickColor(ColorOf(panels_, role));
    if (!chosen) return false;
    SetColorOf(panels_, role, *chosen);
    return true;
}

void TColorPageState::Reset() {
    panels_ = kResetColors;
}

void TColorPageState::ExampleChanged(int index) {
    // Typing (-1) and any out-of-range index clear the choice but leave the panels unchanged.
    if (index < 0 || index >= Presets.Count()) {
        exampleIndex_ = -1;
        deleteEnabled_ = false;
        return;
    }
    exampleIndex_ = index;
    deleteEnabled_ = true;
    const TColorExample& example = Presets.Item(index);
    // Brace order follows the TColorSet fields as kResetColors does: back, selected back, font,
    // selected font.
    panels_ = {example.BackColor(), example.SelectedBackColor(), example.FontColor(),
               example.SelectedFontColor()};
}

TColorPageState::TAddOutcome TColorPageState::AddExample(const std::string& text, IDialogPickers& pickers) {
    const std::string name = FirstLine(text);
    if (name.empty()) {
        pickers.Warn(kExampleNameMissing);
        return TAddOutcome::NoName;
    }
    // A name the file cannot keep ends like a missing one, as NoName, after its own warning.
    if (!Presets.Keeps(name)) {
        pickers.Warn(kExampleNameNotKept);
        return TAddOutcome::NoName;
    }
    const int existing = Presets.IndexOfName(name);
    if (existing < 0) {
        // The new example takes the current panels; exampleIndex_ stays as it was.
        Presets.Add(name, panels_);
        return TAddOutcome::Added;
    }
    // Answering No leaves the existing example untouched.
    if (!pickers.Confirm(ExampleExistsQuestion(name))) return TAddOutcome::Kept;
    Presets.Replace(existing, name, panels_);
    return TAddOutcome::Replaced;
}

int TColorPageState::DeleteExample() {
    const int index = exampleIndex_;
    // With nothing chosen, nothing is deleted.
    if (index < 0) return -1;
    Presets.Delete(index);
    exampleIndex_ = -1;
    return index;
}

// -------------------------------------------------------------------- preview

std::array<TPreviewRow, 2> PreviewRows(int fontHeight, int normalTextWidth) {
    // Both rows take their width from the normal caption, so the shorter selected caption fits.
    const int width = MenuRowWidth(normalTextWidth);
    // Both rows start at left 10; if MenuRowHeight gives 20, the rows' tops are 10 and 30.
    return {{
        {10, 10, width, kPreviewNormalCaption, false},
        {10, 10 + MenuRowHeight(fontHeight), width, kPreviewSelectedCaption, true},
    }};
}

std::string ExampleExistsQuestion(const std::string& name) {
    return name + " が存在します。上書きしますか";
}

}  // namespace kalvort
