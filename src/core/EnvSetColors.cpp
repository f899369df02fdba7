#include "core/EnvSetColors.h"

#include <exception>

#include "core/ExecObj.h"
#include "core/FileStore.h"

namespace kalvort {

const std::array<const char*, TEnvSetColorState::kSetCount> TEnvSetColorState::kSetNames = {
    "共通", "グループ", "ランチャ", "フォルダランチャ", "URLランチャ"};

// ------------------------------------------------------------ the root

void TRootColorTarget::SetBackColor(int set, TColor color) {
    switch (set) {
        case 0: return root_.SetBackColor(color);
        case 1: return root_.SetGroupBackColor(color);
        case 2: return root_.SetLauncherBackColor(color);
        case 3: return root_.SetFolderLauncherBackColor(color);
        case 4: return root_.SetURLLauncherBackColor(color);
    }
}

void TRootColorTarget::SetFontColor(int set, TColor color) {
    switch (set) {
        case 0: return root_.SetFontColor(color);
        case 1: return root_.SetGroupFontColor(color);
        case 2: return root_.SetLauncherFontColor(color);
        case 3: return root_.SetFolderLauncherFontColor(color);
        case 4: return root_.SetURLLauncherFontColor(color);
    }
}

void TRootColorTarget::SetSelectedBackColor(int set, TColor color) {
    switch (set) {
        case 0: return root_.SetSelectedBackColor(color);
        case 1: return root_.SetGroupSelectedBackColor(color);
        case 2: return root_.SetLauncherSelectedBackColor(color);
        case 3: return root_.SetFolderLauncherSelectedBackColor(color);
        case 4: return root_.SetURLLauncherSelectedBackColor(color);
    }
}

void TRootColorTarget::SetSelectedFontColor(int set, TColor color) {
    switch (set) {
        case 0: return root_.SetSelectedFontColor(color);
        case 1: return root_.SetGroupSelectedFontColor(color);
        case 2: return root_.SetLauncherSelectedFontColor(color);
        case 3: return root_.SetFolderLauncherSelectedFontColor(color);
        case 4: return root_.SetURLLauncherSelectedFontColor(color);
    }
}

// The root keeps its own font objects: each takes a copy.
void TRootColorTarget::SetFont(int set, const TFont& font) {
    switch (set) {
        case 0: return root_.Font().Assign(font);
        case 1: return root_.GroupFont().Assign(font);
        case 2: return root_.LauncherFont().Assign(font);
        case 3: return root_.FolderLauncherFont().Assign(font);
        case 4: return root_.URLLauncherFont().Assign(font);
    }
}

void TRootColorTarget::SetUseColors(int kind, bool use) {
    switch (kind) {
        case 1: return root_.SetUseGroupColors(use);
        case 2: return root_.SetUseLauncherColors(use);
        case 3: return root_.SetUseFolderLauncherColors(use);
        case 4: return root_.SetUseURLLauncherColors(use);
    }
}

// ------------------------------------------------------ the working copy

void TEnvSetColorState::LoadFrom(const TRoot& root) {
    colors_[0] = {root.BackColor(), root.SelectedBackColor(), root.FontColor(), root.SelectedFontColor()};
    colors_[1] = {root.GroupBackColor(), root.GroupSelectedBackColor(), root.GroupFontColor(),
                  root.GroupSelectedFontColor()};
    colors_[2] = {root.LauncherBackColor(), root.LauncherSelectedBackColor(), root.LauncherFontColor(),
                  root.LauncherSelectedFontColor()};
    colors_[3] = {root.FolderLauncherBackColor(), root.FolderLauncherSelectedBackColor(),
                  root.FolderLauncherFontColor(), root.FolderLauncherSelectedFontColor()};
    colors_[4] = {root.URLLauncherBackColor(), root.URLLauncherSelectedBackColor(), root.URLLauncherFontColor(),
                  root.URLLauncherSelectedFontColor()};
    fonts_ = {root.Font(), root.GroupFont(), root.LauncherFont(), root.FolderLauncherFont(), root.URLLauncherFont()};
    switches_ = {root.UseGroupColors(), root.UseLauncherColors(), root.UseFolderLauncherColors(),
                 root.UseURLLauncherColors()};
    current_ = 0;
    boxChecked_ = false;
    deleteEnabled_ = false;
    exampleIndex_ = -1;
}

void TEnvSetColorState::WriteBack(IEnvSetColorTarget& target) const {
    for (int set = 0; set < kSetCount; ++set) target.SetBackColor(set, Colors(set).BackColor);
    for (int set = 0; set < kSetCount; ++set) target.SetFontColor(set, Colors(set).FontColor);
    for (int set = 0; set < kSetCount; ++set) target.SetSelectedBackColor(set, Colors(set).SelectedBackColor);
    for (int set = 0; set < kSetCount; ++set) target.SetSelectedFontColor(set, Colors(set).SelectedFontColor);
    for (int set = 0; set < kSetCount; ++set) target.SetFont(set, Font(set));
    for (int kind = 1; kind < kSetCount; ++kind) target.SetUseColors(kind, Switch(kind));
}

// ------------------------------------------------------------ examples

void TEnvSetColorState::LoadExamples(const std::string& fileName, IFileStore& store, const ITextCodec& codec) {
    examples_ = std::make_unique<TColorExampleList>();
    examplesFile_ = fileName;
    loadError_.clear();
    try {
        examples_->LoadFromFile(fileName, store, codec);
        if (examples_->LoadIncomplete()) loadError_ = "\"" + fileName + "\" の色の例を最後まで読めませんでした";
    } catch (const std::exception& e) {
        loadError_ = e.what();
    }
    examplesWritable_ = loadError_.empty();
    // A list cut short would offer only some examples, and deletions from
    // it could not be stored: none is offered.
    if (!examplesWritable_) examples_ = std::make_unique<TColorExampleList>();
}

void TEnvSetColorState::SaveExamples(IFileStore& store, const ITextCodec& codec) const {
    if (!examplesWritable_) return;
    examples_->SaveToFile(examplesFile_, store, codec);
}

std::vector<std::string> TEnvSetColorState::ExampleNames() const {
    std::vector<std::string> names;
    for (int i = 0; i < examples_->GetCount(); ++i) names.push_back(examples_->GetItem(i).Name());
    return names;
}

std::string TEnvSetColorState::ExistsQuestion(const std::string& name) {
    return name + " が存在します。上書きしますか";
}

// ---------------------------------------------------------- transitions

const TColorSet& TEnvSetColorState::Panels() const {
    return boxChecked_ ? Colors(0) : Colors(current_);
}

const TFont& TEnvSetColorState::PreviewFont() const {
    return current_ == 0 || Switch(current_) ? Font(current_) : Font(0);
}

void TEnvSetColorState::ChooseSet(int set) {
    if (set < 0 || set >= kSetCount) return;
    // The new set is current before the box's rule runs for it.
    current_ = set;
    const bool checked = set > 0 && !Switch(set);
    if (checked != boxChecked_) SetCommonColorChecked(checked);
}

void TEnvSetColorState::SetCommonColorChecked(bool checked) {
    boxChecked_ = checked;
    if (current_ > 0) switches_.at(static_cast<size_t>(current_ - 1)) = !checked;
    // Checked, the delete button is off with the other controls; unchecked,
    // it stays as it was: only choosing an example turns it on.
    if (checked) deleteEnabled_ = false;
    exampleIndex_ = -1;
    ++exampleBoxClears_;
}

void TEnvSetColorState::SetColor(TRole role, TColor color) {
    if (boxChecked_) return;
    TColorSet& own = Own();
    switch (role) {
        case TRole::Back:
            own.BackColor = color;
            break;
        case TRole::Font:
            own.FontColor = color;
            break;
        case TRole::SelectedBack:
            own.SelectedBackColor = color;
            break;
        case TRole::SelectedFont:
            own.SelectedFontColor = color;
            break;
    }
}

void TEnvSetColorState::SetFont(const TFont& font) {
    fonts_.at(static_cast<size_t>(current_)).Assign(font);
}

void TEnvSetColorState::Reset(const TFont& dialogFont) {
    if (boxChecked_) return;
    Own() = TColorSet{clBtnFace, clHighlight, clBtnText, clHighlightText};
    fonts_.at(static_cast<size_t>(current_)).Assign(dialogFont);
}

void TEnvSetColorState::ExampleChanged(int index) {
    // The box is disabled while the set follows the common one.
    if (boxChecked_) return;
    if (index < 0 || index >= examples_->GetCount()) {
        deleteEnabled_ = false;
        exampleIndex_ = -1;
        return;
    }
    deleteEnabled_ = true;
    exampleIndex_ = index;
    // Colours only: the set's font and switch stay.
    const TColorExample& example = examples_->GetItem(index);
    Own() = {example.BackColor(), example.SelectedBackColor(), example.FontColor(), example.SelectedFontColor()};
}

TEnvSetColorState::TAddOutcome TEnvSetColorState::AddExample(const std::string& name, IEnvSetColorAsk& ask) {
    if (name.empty()) {
        ask.Warn(kNameMissing);
        return TAddOutcome::NoName;
    }
    TColorExample* example = nullptr;
    TAddOutcome outcome = TAddOutcome::Added;
    if (const int found = examples_->IndexOfName(name); found >= 0) {
        if (!ask.Confirm(ExistsQuestion(name))) return TAddOutcome::Kept;
        example = &examples_->GetItem(found);
        outcome = TAddOutcome::Replaced;
    } else {
        example = &examples_->GetItem(examples_->Add(std::make_unique<TColorExample>()));
    }
    const TColorSet& panels = Panels();
    example->SetName(name);
    example->SetBackColor(panels.BackColor);
    example->SetFontColor(panels.FontColor);
    example->SetSelectedBackColor(panels.SelectedBackColor);
    example->SetSelectedFontColor(panels.SelectedFontColor);
    return outcome;
}

bool TEnvSetColorState::DeleteExample(int index) {
    if (index < 0 || index >= examples_->GetCount()) return false;
    examples_->Delete(index);
    exampleIndex_ = -1;
    return true;
}

std::array<TEnvSetColorState::TPreviewRow, 2> TEnvSetColorState::PreviewRows(int fontHeight,
                                                                            int normalTextWidth) {
    const int width = MenuRowWidth(normalTextWidth);
    return {{{10, 10, width, "通常の状態", false},
             {10, 10 + MenuRowHeight(fontHeight), width, "選択状態", true}}};
}

}  // namespace kalvort
