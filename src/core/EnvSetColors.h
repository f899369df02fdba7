#pragma once
// The settings dialog's page "色とフォント" apart from its window: a working
// copy of the launcher menu's five colour sets with their fonts and the four
// kinds' switches over the colour page that the property dialogs share
// (core/ColorPage.h), which shows one set at a time. The page's state holds
// the panels, the box "共通の設定を使う(&C)", the examples of "Color.dat"
// and the preview's font; this keeps the sets around it: which set is
// shown, its font, its switch, and the copy's way back into the root on OK.
//
// The panels are the working copy of the set shown while it uses its own
// colours: what the user picks there is the set's at once, also when the box
// is ticked afterwards or another set is chosen.

#include <array>
#include <string>
#include <vector>

#include "core/ColorPage.h"
#include "core/Graphics.h"
#include "core/MenuModel.h"

namespace kalvort {

class IFileStore;
class ITextCodec;
class TRoot;

// Where OK writes the working copy: the root's setters. Set 0 is the common
// set, 1 to 4 the groups', program launchers', folder launchers' and URL
// launchers'; switches exist for the kinds only.
class IEnvSetColorTarget {
public:
    virtual ~IEnvSetColorTarget() = default;
    virtual void SetBackColor(int set, TColor color) = 0;
    virtual void SetFontColor(int set, TColor color) = 0;
    virtual void SetSelectedBackColor(int set, TColor color) = 0;
    virtual void SetSelectedFontColor(int set, TColor color) = 0;
    virtual void SetFont(int set, const TFont& font) = 0;
    virtual void SetUseColors(int kind, bool use) = 0;
};

// The root's own setters behind the target.
class TRootColorTarget : public IEnvSetColorTarget {
public:
    explicit TRootColorTarget(TRoot& root) : root_(root) {}
    void SetBackColor(int set, TColor color) override;
    void SetFontColor(int set, TColor color) override;
    void SetSelectedBackColor(int set, TColor color) override;
    void SetSelectedFontColor(int set, TColor color) override;
    void SetFont(int set, const TFont& font) override;
    void SetUseColors(int kind, bool use) override;

private:
    TRoot& root_;
};

class TEnvSetColorState {
public:
    static constexpr int kSetCount = 5;
    // The rows of the set list, by set index.
    static const std::array<const char*, kSetCount> kSetNames;

    // The shared page's state for the set shown: its panels, box and
    // examples. Its own rules (a colour picked, an example applied, saved
    // or deleted) are used on it directly.
    TColorPageState& Page() { return page_; }
    const TColorPageState& Page() const { return page_; }

    // The working copy of the root's twenty colours, five fonts and four
    // switches; the common set shown, no example chosen.
    void LoadFrom(const TRoot& root);
    // OK: every back colour, then every text colour, every selected back
    // colour, every selected text colour, the fonts, the switches.
    void WriteBack(IEnvSetColorTarget& target) const;

    // The examples of File; a damaged file leaves none and is never written
    // over (the shared presets' rule). At closing, SaveExamples.
    void LoadExamples(const std::string& fileName, IFileStore& store, const ITextCodec& codec);
    void SaveExamples(IFileStore& store, const ITextCodec& codec) const;

    int Current() const { return current_; }
    // A set's colours in the working copy (the panels for the set shown
    // while it uses its own).
    TColorSet Colors(int set) const;
    const TFont& Font(int set) const { return fonts_.at(static_cast<size_t>(set)); }
    // Kinds 1 to 4: true when the kind uses its own set.
    bool Switch(int kind) const { return kind > 0 && switches_.at(static_cast<size_t>(kind - 1)); }
    // "共通の設定を使う(&C)" is shown for the kinds only.
    bool CommonBoxShown() const { return current_ > 0; }

    // A row of the set list chosen (-1, no row, changes nothing). The box
    // takes the new set's state; its rule runs only when that state changes.
    void ChooseSet(int set);
    // The box clicked: the kind's switch, then the box's rule.
    void SetCommonColorChecked(bool checked);
    // A font chooser confirmed.
    void SetFont(const TFont& font);
    // "リセット(&R)": the system's colours and the dialog's font; the switch stays.
    void Reset(const TFont& dialogFont);

private:
    // What the panels hold goes into the set shown, while it uses its own.
    void KeepPanels();
    // The page shows the set now current, with the box as it stands.
    void ShowCurrent();
    const TFont& PreviewFont() const;

    TColorPageState page_;
    std::array<TColorSet, kSetCount> colors_{};
    std::array<TFont, kSetCount> fonts_{};
    std::array<bool, kSetCount - 1> switches_{};
    int current_ = 0;
};

}  // namespace kalvort
