#pragma once
// The settings dialog's page "色とフォント" apart from its window: a working
// copy of the launcher menu's five colour sets with their fonts and the
// four kinds' switches, which set the page shows and what its controls then
// allow, the colour examples of "Color.dat", the preview's two rows, and the
// copy's way back into the root on OK. The window shows this state and
// hands the user's clicks to it.

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "core/ColorExample.h"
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

// What the page asks of the user: a warning with OK, a question with Yes and No.
class IEnvSetColorAsk {
public:
    virtual ~IEnvSetColorAsk() = default;
    virtual void Warn(const std::string& text) = 0;
    virtual bool Confirm(const std::string& question) = 0;
};

class TEnvSetColorState {
public:
    static constexpr int kSetCount = 5;
    // The rows of the set list, by set index.
    static const std::array<const char*, kSetCount> kSetNames;

    enum class TRole { Back, Font, SelectedBack, SelectedFont };

    // The working copy of the root's twenty colours, five fonts and four
    // switches; the common set shown, no example chosen.
    void LoadFrom(const TRoot& root);
    // OK: every back colour, then every text colour, every selected back
    // colour, every selected text colour, the fonts, the switches.
    void WriteBack(IEnvSetColorTarget& target) const;

    // The examples of File. A file that could not be read to its end (a
    // colour that is no number, a record cut short) leaves no examples and
    // is never written over, since the examples that were not read would
    // be lost; LoadError tells why, for the user, once.
    void LoadExamples(const std::string& fileName, IFileStore& store, const ITextCodec& codec);
    const std::string& LoadError() const { return loadError_; }
    // At closing: the whole list as the file's new content, unless the file
    // was damaged. EInOutError when the write fails; the old file stays.
    void SaveExamples(IFileStore& store, const ITextCodec& codec) const;
    std::vector<std::string> ExampleNames() const;

    // The set shown and its state.
    int Current() const { return current_; }
    const TColorSet& Colors(int set) const { return colors_.at(static_cast<size_t>(set)); }
    const TFont& Font(int set) const { return fonts_.at(static_cast<size_t>(set)); }
    // Kinds 1 to 4: true when the kind uses its own set.
    bool Switch(int kind) const { return kind > 0 && switches_.at(static_cast<size_t>(kind - 1)); }

    // "共通の設定を使う(&C)": shown for a kind set, ticked while it follows the common set.
    bool CommonBoxShown() const { return current_ > 0; }
    bool CommonBoxChecked() const { return boxChecked_; }
    // The four colour labels and panels, the font and reset buttons, the
    // example caption, box and save button.
    bool ColorControlsEnabled() const { return !boxChecked_; }
    // "例を削除(&Q)".
    bool DeleteEnabled() const { return !boxChecked_ && deleteEnabled_; }
    // The example chosen in the box, or -1.
    int ExampleIndex() const { return exampleIndex_; }
    // Counts the times the box's rule emptied the example box, choice and
    // text: the window empties it whenever this has grown.
    int ExampleBoxClears() const { return exampleBoxClears_; }
    // The panels' colours: the common set's while the set shown follows it,
    // else the set's own.
    const TColorSet& Panels() const;
    const TFont& PreviewFont() const;

    // A row of the set list chosen (-1, no row, changes nothing).
    void ChooseSet(int set);
    // The box's rule, for the user's click and for every change of its state.
    void SetCommonColorChecked(bool checked);
    // A colour chooser confirmed for a role, a font chooser confirmed.
    void SetColor(TRole role, TColor color);
    void SetFont(const TFont& font);
    // "リセット(&R)": the system's colours and the dialog's font; the switch stays.
    void Reset(const TFont& dialogFont);
    // The example box changed by a choice (Index) or by typing (-1). A
    // choice applies the example's colours, also when it was chosen before.
    void ExampleChanged(int index);

    enum class TAddOutcome { NoName, Added, Replaced, Kept };
    // "例を保存(&R)" under Name, the box's text. The box's choice stays.
    TAddOutcome AddExample(const std::string& name, IEnvSetColorAsk& ask);
    // "例を削除(&Q)" for the example chosen (Index, -1 for none): deleted
    // without a question; answers whether one was.
    bool DeleteExample(int index);

    struct TPreviewRow {
        int Left;
        int Top;
        int Width;
        const char* Caption;
        bool Selected;
    };
    // The preview's rows for a font of that pixel height whose width of
    // "通常の状態" is NormalTextWidth.
    static std::array<TPreviewRow, 2> PreviewRows(int fontHeight, int normalTextWidth);

    static constexpr const char* kNameMissing = "色の例につける名前を入力してください";
    static std::string ExistsQuestion(const std::string& name);

private:
    TColorSet& Own() { return colors_.at(static_cast<size_t>(current_)); }

    std::array<TColorSet, kSetCount> colors_{};
    std::array<TFont, kSetCount> fonts_{};
    std::array<bool, kSetCount - 1> switches_{};
    int current_ = 0;
    bool boxChecked_ = false;
    bool deleteEnabled_ = false;
    int exampleIndex_ = -1;
    int exampleBoxClears_ = 0;

    std::unique_ptr<TColorExampleList> examples_ = std::make_unique<TColorExampleList>();
    std::string examplesFile_;
    std::string loadError_;
    bool examplesWritable_ = false;
};

}  // namespace kalvort
