/*
 * Maps the settings dialog's colour page onto the launcher menu's five colour sets. LoadFrom
 * copies the root's colours, fonts and kind switches into arrays indexed by set, and the shared
 * page state shows one set at a time. WriteBack hands the copy to an IEnvSetColorTarget, whose
 * root version sends each set index to the matching root setter. While the shown set uses its own
 * colours, the page's panels hold its live values: KeepPanels stores them into colors_ before the
 * shown set or the box changes, and Colors reads them straight from the panels for the shown set.
 */
#include "core/EnvSetColors.h"

#include "core/ExecObj.h"
#include "core/FileStore.h"

namespace kalvort {

const std::array<const char*, TEnvSetColorState::kSetCount> TEnvSetColorState::kSetNames = {
    "共通", "グループ", "ランチャ", "フォルダランチャ", "URLランチャ"};

// ------------------------------------------------------------ the root

void TRootColorTarget::SetBackColor(int set, TColor color) {
    // A set outside 0 to 4 matches no case, so nothing changes.
    switch (set) {
        case 0:
            return root_.SetBackColor(color);
        case 1:
            return root_.SetGroupBackColor(color);
        case 2:
            return root_.SetLauncherBackColor(color);
        case 3:
            return root_.SetFolderLauncherBackColor(color);
        case 4:
            return root_.SetURLLauncherBackColor(color);
    }
}

void TRootColorTarget::SetFontColor(int set, TColor color) {
    switch (set) {
        case 0:
            return root_.SetFontColor(color);
        case 1:
            return root_.SetGroupFontColor(color);
        case 2:
            return root_.SetLauncherFontColor(color);
        case 3:
            return root_.SetFolderLauncherFontColor(color);
        case 4:
            return root_.SetURLLauncherFontColor(color);
    }
}

void TRootColorTarget::SetSelectedBackColor(int set, TColor color) {
    switch (set) {
        case 0:
            return root_.SetSelectedBackColor(color);
        case 1:
            return root_.SetGroupSelectedBackColor(color);
        case 2:
            return root_.SetLauncherSelectedBackColor(color);
        case 3:
            return root_.SetFolderLauncherSelectedBackColor(color);
        case 4:
            return root_.SetURLLauncherSelectedBackColor(color);
    }
}

void TRootColorTarget::SetSelectedFontColor(int set, TColor color) {
    switch (set) {
        case 0:
            return root_.SetSelectedFontColor(color);
        case 1:
            return root_.SetGroupSelectedFontColor(color);
        case 2:
            return root_.SetLauncherSelectedFontColor(color);
        case 3:
            return root_.SetFolderLauncherSelectedFontColor(color);
        case 4:
            return root_.SetURLLauncherSelectedFontColor(color);
    }
}

// The root keeps its own font objects: each takes a copy.
void TRootColorTarget::SetFont(int set, const TFont& font) {
    switch (set) {
        case 0:
            return root_.Font().Assign(font);
        case 1:
            return root_.GroupFont().Assign(font);
        case 2:
            return root_.LauncherFont().Assign(font);
        case 3:
            return root_.FolderLauncherFont().Assign(font);
        case 4:
            return root_.URLLauncherFont().Assign(font);
    }
}

// Only kinds 1 to 4 have a case, matching switches_; a kind of 0 changes nothing.
void TRootColorTarget::SetUseColors(int kind, bool use) {
    switch (kind) {
        case 1:
            return root_.SetUseGroupColors(use);
        case 2:
            return root_.SetUseLauncherColors(use);
        case 3:
            return root_.SetUseFolderLauncherColors(use);
        case 4:
            return root_.SetUseURLLauncherColors(use);
    }
}

// ------------------------------------------------------ the working copy

void TEnvSetColorState::LoadFrom(const TRoot& root) {
    // Each set is listed as back, selected back, text, selected text, read from the root's
    // getters.
    colors_[0] = {root.BackColor(), root.SelectedBackColor(), root.FontColor(), root.SelectedFontColor()};
    colors_[1] = {root.GroupBackColor(), root.GroupSelectedBackColor(), root.GroupFontColor(),
                  root.GroupSelectedFontColor()};
    colors_[2] = {root.LauncherBackColor(), root.LauncherSelectedBackColor(), root.LauncherFontColor(),
                  root.LauncherSelectedFontColor()};
    colors_[3] = {root.FolderLauncherBackColor(), root.FolderLauncherSelectedBackColor(),
                  root.FolderLauncherFontColor(), root.FolderLauncherSelectedFontColor()};
    colors_[4] = {root.URLLauncherBackColor(), root.URLLauncherSelectedBackColor(),
                  root.URLLauncherFontColor(), root.URLLauncherSelectedFontColor()};
    // The array holds TFont values, so these are copies; edits here leave the root's fonts alone
    // until WriteBack.
    fonts_ = {root.Font(), root.GroupFont(), root.LauncherFont(), root.FolderLauncherFont(),
              root.URLLauncherFont()};
    // Indexed by kind minus one: switches_[0] is the groups' switch.
    switches_ = {root.UseGroupColors(), root.UseLauncherColors(), root.UseFolderLauncherColors(),
                 root.UseURLLauncherColors()};
    // After loading, the common set is shown, with the same colours as own and inherited, and its
    // box is cleared.
    current_ = 0;
    page_.Inherited = colors_[0];
    page_.Own = colors_[0];
    page_.PreviewFont = fonts_[0];
    page_.SetCommonColorChecked(false);
}

void TEnvSetColorState::WriteBack(IEnvSetColorTarget& target) const {
    std::array<TColorSet, kSetCount> colors;
    // Colors is read first so that the shown set's panels count without KeepPanels, which this
    // const method cannot call. For example, with current_ 2 and the box cleared, colors[2] is
    // page_.Panels().
    for (int set = 0; set < kSetCount; ++set) colors[static_cast<size_t>(set)] = Colors(set);
    for (int set = 0; set < kSetCount; ++set)
        target.SetBackColor(set, colors[static_cast<size_t>(set)].BackColor);
    for (int set = 0; set < kSetCount; ++set)
        target.SetFontColor(set, colors[static_cast<size_t>(set)].FontColor);
    for (int set = 0; set < kSetCount; ++set)
        target.SetSelectedBackColor(set, colors[static_cast<size_t>(set)].SelectedBackColor);
    for (int set = 0; set < kSetCount; ++set)
        target.SetSelectedFontColor(set, colors[static_cast<size_t>(set)].SelectedFontColor);
    for (int set = 0; set < kSetCount; ++set) target.SetFont(set, Font(set));
    // Kind starts at 1, since the common set has no switch.
    for (int kind = 1; kind < kSetCount; ++kind) target.SetUseColors(kind, Switch(kind));
}

void TEnvSetColorState::LoadExamples(const std::string& fileName, IFileStore& store,
                                     const ITextCodec& codec) {
    // Loading and saving the examples are left entirely to the shared presets.
    page_.Presets.Load(fileName, store, codec);
}

void TEnvSetColorState::SaveExamples(IFileStore& store, const ITextCodec& codec) const {
    page_.Presets.Save(store, codec);
}

TColorSet TEnvSetColorState::Colors(int set) const {
    // With current_ 3 and the box ticked, this returns colors_[3], the set's own colours kept
    // aside while it uses the common ones.
    if (set == current_ && !page_.CommonColorChecked()) return page_.Panels();
    return colors_.at(static_cast<size_t>(set));
}

const TFont& TEnvSetColorState::PreviewFont() const {
    // A kind that uses the common colours previews the common font. For example, current_ 2 with
    // Switch(2) false gives Font(0).
    return current_ == 0 || Switch(current_) ? Font(current_) : Font(0);
}

void TEnvSetColorState::KeepPanels() {
    // With the box ticked nothing is stored, so the set's own colours stay as they were.
    if (!page_.CommonColorChecked()) colors_.at(static_cast<size_t>(current_)) = page_.Panels();
}

void TEnvSetColorState::ShowCurrent() {
    // Inherited is always the common set; Own is the shown set's stored colours.
    page_.Inherited = colors_[0];
    page_.Own = colors_.at(static_cast<size_t>(current_));
    page_.PreviewFont = PreviewFont();
}

void TEnvSetColorState::ChooseSet(int set) {
    // -1 or any index past the last set returns before the panels are kept or anything else
    // changes.
    if (set < 0 || set >= kSetCount) return;
    KeepPanels();
    // The new set is current before the box's rule runs for it.
    current_ = set;
    ShowCurrent();
    // Ticked for a kind that uses the common colours; the common set itself never shows it ticked.
    const bool checked = set > 0 && !Switch(set);
    if (checked != page_.CommonColorChecked())
        page_.SetCommonColorChecked(checked);
    else
        page_.RefillPanels();
}

void TEnvSetColorState::SetCommonColorChecked(bool checked) {
    KeepPanels();
    // The switch is the box inverted: ticking it for set 1 stores false in switches_[0]. Set 0 has
    // no switch to change.
    if (current_ > 0) switches_.at(static_cast<size_t>(current_ - 1)) = !checked;
    ShowCurrent();
    page_.SetCommonColorChecked(checked);
}

void TEnvSetColorState::SetFont(const TFont& font) {
    fonts_.at(static_cast<size_t>(current_)).Assign(font);
    // The preview is chosen again, since it may be the font just changed.
    page_.PreviewFont = PreviewFont();
}

void TEnvSetColorState::Reset(const TFont& dialogFont) {
    // Does nothing while the page's colour controls are disabled.
    if (!page_.ColorControlsEnabled()) return;
    page_.Reset();
    // Goes through SetFont so that the preview follows the reset font.
    SetFont(dialogFont);
}

}  // namespace kalvort
