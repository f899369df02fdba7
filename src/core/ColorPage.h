#pragma once
// The colour page of the colour dialogs (a launcher's and a group's
// properties, and later the settings' colours), apart from Win32: what the
// four colour panels show, which of the page's controls take input, the
// colour examples of "Color.dat", and where the preview puts its two
// sample rows. The dialogs' windows show this state and hand the user's
// clicks to it.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ColorExample.h"
#include "core/Graphics.h"
#include "core/MenuModel.h"

namespace kalvort {

class IFileStore;
class ITextCodec;

// What the dialogs ask of the user beyond their own controls: the system's
// choosers and the message boxes. The program's are the real ones; tests
// answer them.
class IDialogPickers {
public:
    virtual ~IDialogPickers() = default;
    // The colour chooser, starting at Color; nothing when it was cancelled.
    virtual std::optional<TColor> PickColor(TColor color) = 0;
    // The file chooser (no filter, no starting folder).
    virtual std::optional<std::string> PickFile() = 0;
    // The folder chooser (file-system folders only, starting at the desktop).
    virtual std::optional<std::string> PickFolder() = 0;
    // A warning box with its OK button.
    virtual void Warn(const std::string& text) = 0;
    // A question with Yes and No; true for Yes.
    virtual bool Confirm(const std::string& question) = 0;
};

// The four colours of a menu row, by their role on the page.
enum class TColorRole { Back, Font, SelectedBack, SelectedFont };
TColor ColorOf(const TColorSet& colors, TColorRole role);
void SetColorOf(TColorSet& colors, TColorRole role, TColor color);

// What "リセット(&R)" gives: the system's button and highlight colours.
constexpr TColorSet kResetColors{clBtnFace, clHighlight, clBtnText, clHighlightText};

// The colour examples of one dialog: read from "Color.dat" when the dialog
// is made, written back whole when it goes. A file that could not be read
// to its end is never written over: the dialog offers no examples then and
// tells the user why, once.
class TColorExamplePresets {
public:
    // A missing file gives no examples and is made at the save.
    void Load(const std::string& fileName, IFileStore& store, const ITextCodec& codec);
    // Why the file was not read whole, for the user; empty when it was.
    const std::string& LoadError() const { return loadError_; }
    // The file keeps Name exactly (its code page holds every character).
    bool Keeps(const std::string& name) const;
    // The whole list as the file's new content, unless nothing was loaded or
    // the load failed. EInOutError when the write fails; the old file stays.
    void Save(IFileStore& store, const ITextCodec& codec) const;

    int Count() const { return list_->GetCount(); }
    // The names in list order: the example box's entries.
    std::vector<std::string> Names() const;
    const TColorExample& Item(int index) const { return list_->GetItem(index); }
    int IndexOfName(const std::string& name) const { return list_->IndexOfName(name); }
    // A new example at the end; answers its index.
    int Add(const std::string& name, const TColorSet& colors);
    // The example takes Name and Colors.
    void Replace(int index, const std::string& name, const TColorSet& colors);
    void Delete(int index);

private:
    std::unique_ptr<TColorExampleList> list_ = std::make_unique<TColorExampleList>();
    std::string fileName_;
    std::string loadError_;
    bool writable_ = false;
    const ITextCodec* codec_ = nullptr;
};

// The page's state. The panels show Inherited while "共通の設定を使う(&C)"
// is ticked, else Own, refilled at every change of the box (colours picked
// and not stored are dropped then).
class TColorPageState {
public:
    // The colours the menu takes without the item's own, and the item's own
    // stored ones; set before the box's rule first runs.
    TColorSet Inherited;
    TColorSet Own;
    // The preview rows' font.
    TFont PreviewFont;
    TColorExamplePresets Presets;

    const TColorSet& Panels() const { return panels_; }
    bool CommonColorChecked() const { return common_; }
    // The four colour labels and panels, "リセット(&R)", "色の例(&E)" with
    // its box, and "例を保存(&R)".
    bool ColorControlsEnabled() const { return !common_; }
    // "例を削除(&Q)": only while an example is chosen.
    bool DeleteEnabled() const { return deleteEnabled_; }
    // The example chosen in the box, or -1.
    int ExampleIndex() const { return exampleIndex_; }

    // The box takes Checked and its rule runs, also when it had that state:
    // the controls' enabling, no example chosen, the panels refilled.
    void SetCommonColorChecked(bool checked);
    // A colour label or panel clicked: the colour chooser, starting at the
    // panel's colour; a confirmed colour goes into the panel. Answers
    // whether the panels changed.
    bool ColorLabelClick(TColorRole role, IDialogPickers& pickers);
    void Reset();
    // The example box changed, by a choice (Index) or by typing (-1). A
    // choice applies the example, also when it was chosen before.
    void ExampleChanged(int index);

    enum class TAddOutcome { NoName, Added, Replaced, Kept };
    // "例を保存(&R)" with the box's text (up to its first line break): a new
    // name makes a new example at the end, an existing one (compared
    // exactly) is replaced once the user agrees; a name the file could not
    // keep is refused with a warning. The box's choice stays as it was.
    TAddOutcome AddExample(const std::string& name, IDialogPickers& pickers);
    // "例を削除(&Q)": deletes the chosen example without a question and
    // answers its index, or -1 when none is chosen. The box is left without
    // a choice.
    int DeleteExample();

private:
    TColorSet panels_ = kResetColors;
    bool common_ = false;
    bool deleteEnabled_ = false;
    int exampleIndex_ = -1;
};

// The preview: two sample rows, "通常の状態" plain and "選択状態" selected
// below it, both as wide as the first caption plus the row's margins.
inline constexpr const char* kPreviewNormalCaption = "通常の状態";
inline constexpr const char* kPreviewSelectedCaption = "選択状態";

struct TPreviewRow {
    int Left;
    int Top;
    int Width;
    const char* Caption;
    bool Selected;
};

// FontHeight is the preview font's pixel height, NormalTextWidth the width
// of kPreviewNormalCaption in it.
std::array<TPreviewRow, 2> PreviewRows(int fontHeight, int normalTextWidth);

// The messages of the example buttons.
inline constexpr const char* kExampleNameMissing = "色の例につける名前を入力してください";
inline constexpr const char* kExampleNameNotKept =
    "色の例の名前に、Color.dat に保存できない文字があります。その文字を除いてください。";
std::string ExampleExistsQuestion(const std::string& name);

}  // namespace kalvort
