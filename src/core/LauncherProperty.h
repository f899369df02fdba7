#pragma once
// The launcher and group property dialogs apart from their windows: what
// each shows of its item, the naming rule, the Explorer option boxes, the
// checks before anything is stored, and the writing back in the dialogs'
// order. The windows (launcher/LauncherProperty, launcher/GroupProperty)
// show this state and hand the user's edits to it; unseen, the state alone
// fills a new launcher, and AddPathAsLauncher makes one of a path.

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "core/ColorPage.h"
#include "core/Graphics.h"

namespace kalvort {

class IFileStore;
class IShell;
class ITextCodec;
class TCompositeItem;
class TLauncher;
class TRoot;

// What the property dialogs need of the system.
struct TPropertyServices {
    // "Color.dat" is read and written through these, in the program's folder.
    IFileStore* Files = nullptr;
    const ITextCodec* Codec = nullptr;
    // With its trailing backslash.
    std::string ProgramFolder;
    IDialogPickers* Pickers = nullptr;
    // Opens the help pages.
    IShell* Shell = nullptr;
};

// The show command of the help pages (the system's SW_SHOW).
constexpr int kShowHelp = 5;

// ------------------------------------------------------------- the naming rule

// Whether a name is to follow the file box: it is empty (blanks are a
// name) or holds "新規" anywhere, as the captions of new items do.
bool NameFollowsFile(std::string_view name);
// The name a file box's text gives: the part after its last backslash or
// colon, or the whole text when that part is empty (a drive root).
std::string NameFromFileText(std::string_view fileText);

// ---------------------------------------------------------- Explorer options

// A folder launcher's own option, as its three boxes show it.
struct TExplorerBoxes {
    bool UseGeneral = true;
    bool Tree = false;
    bool Root = false;
    friend bool operator==(const TExplorerBoxes&, const TExplorerBoxes&) = default;
};
// "" with the general option; else " " and "/e," and "/root," as ticked.
std::string ExplorerOptionOf(const TExplorerBoxes& boxes);

// ------------------------------------------------------------ storing texts

// Which edit a refused text came from.
enum class TPropertyField { Name, File, Parameters, WorkingFolder };

struct TRefusal {
    TPropertyField Field;
    // For the user: what cannot be stored, and why.
    std::string Message;
};

// The first of the texts (each as it will be stored: cut at its first line
// break) that the data file would not read back as it is: one equal to a
// tag line of the file, or one with characters the ANSI code page lacks.
// Label names the field for the user.
struct TStoredText {
    TPropertyField Field;
    const char* Label;
    std::string Text;
};
std::optional<TRefusal> StorageRefusal(std::initializer_list<TStoredText> texts, const ITextCodec& codec);

// ------------------------------------------------------------------- setters

// What GetItem writes, in its order. The program's target is the item
// itself; tests record the calls.
class IItemSetters {
public:
    virtual ~IItemSetters() = default;
    virtual void SetCaption(const std::string& value) = 0;
    virtual void SetUseOwnColors(bool value) = 0;
    virtual void SetBackColor(TColor value) = 0;
    virtual void SetFontColor(TColor value) = 0;
    virtual void SetSelectedBackColor(TColor value) = 0;
    virtual void SetSelectedFontColor(TColor value) = 0;
};

class ILauncherSetters : public IItemSetters {
public:
    virtual void SetFileName(const std::string& value) = 0;
    virtual void SetParameters(const std::string& value) = 0;
    virtual void SetWorkingFolder(const std::string& value) = 0;
    virtual void SetFixedPosition(bool value) = 0;
    // Folder launchers only.
    virtual void SetExplorerOption(const std::string& value) = 0;
};

// ------------------------------------------------------ the launcher dialog

enum class TLauncherKind { Program, Folder, URL };
TLauncherKind LauncherKindOf(const TLauncher& launcher);

// The first page's rows that a kind shows beyond the name, the file box
// and "順位の入れ替えをしない(&U)".
struct TLauncherLayout {
    const char* FileLabel;
    // The start parameters and the working folder with its chooser button.
    bool Options;
    // The chooser button beside the file box.
    bool RefButton;
    // "カルボトの設定のエクスプローラオプションを使用する(&P)" and its group box.
    bool ExplorerOptions;
};
TLauncherLayout LauncherLayout(TLauncherKind kind);

// The launcher property dialog's state. Made as the dialog is made (its
// colour examples read), filled once by SetItem, written back by GetItem.
class TLauncherProperty {
public:
    explicit TLauncherProperty(const TPropertyServices& services);
    TLauncherProperty(const TLauncherProperty&) = delete;
    TLauncherProperty& operator=(const TLauncherProperty&) = delete;

    // As the dialog goes (confirmed, cancelled or unseen): the colour
    // examples back to "Color.dat", unless its read failed. EInOutError.
    void SaveColorExamples();

    // Launcher: already in the tree, or new with its parent set (the
    // colours it would take come from the root above it).
    void SetItem(TLauncher& launcher);
    // Writes into the launcher given to SetItem and answers it; null
    // without SetItem.
    TLauncher* GetItem();
    void GetItem(ILauncherSetters& target) const;
    // The first text GetItem would write that the data file cannot keep.
    std::optional<TRefusal> Refusal() const;

    TLauncherKind Kind() const { return kind_; }
    TLauncherLayout Layout() const { return LauncherLayout(kind_); }

    // The edits' texts and the position box, as the window shows them.
    std::string NameEdit;
    std::string FilenameEdit;
    std::string OptionEdit;
    std::string ExecFolderEdit;
    bool FixPositionCheck = false;

    // The file box's text set as typing sets it: the naming rule runs.
    void SetFilenameEdit(const std::string& text);
    // The naming rule, at every change of the file box.
    void FilenameEditChange();
    // The chooser for the file box: the folder chooser for a folder
    // launcher, else the file chooser. Cancelled, the box keeps its text.
    void RefButtonClick();
    void ExecFolderRefButtonClick();
    // The unseen use for a new program or folder launcher: the chooser,
    // then GetItem. A chosen path or name the data file could not keep is
    // told in a warning and nothing is written, so the launcher keeps its
    // empty file name, as after a cancelled chooser. Answers the launcher
    // written into, or null.
    TLauncher* ChooseTarget();

    // The Explorer boxes; a change of the first two runs their enabling.
    const TExplorerBoxes& ExplorerBoxes() const { return boxes_; }
    void SetUseGeneralExplorerOption(bool checked);
    void SetDispTreeExplorer(bool checked);
    void SetDispRootExplorer(bool checked) { boxes_.Root = checked; }
    bool DispTreeExplorerEnabled() const { return treeEnabled_; }
    bool DispRootExplorerEnabled() const { return rootEnabled_; }

    TColorPageState ColorPage;
    void CommonColorCheckClick(bool checked) { ColorPage.SetCommonColorChecked(checked); }

    // "ヘルプ": the folder launcher's page or the launcher page, in the
    // program's folder, opened through the shell on Owner.
    std::string HelpFile() const;
    void Button3Click(void* owner) const;

private:
    void UpdateExplorerOptionControls();

    TPropertyServices services_;
    TLauncher* launcher_ = nullptr;
    TLauncherKind kind_ = TLauncherKind::Program;
    TExplorerBoxes boxes_;
    bool treeEnabled_ = false;
    bool rootEnabled_ = false;
};

// --------------------------------------------------------- the group dialog

class TGroupProperty {
public:
    explicit TGroupProperty(const TPropertyServices& services);
    TGroupProperty(const TGroupProperty&) = delete;
    TGroupProperty& operator=(const TGroupProperty&) = delete;

    void SaveColorExamples();

    // A user group or the recycle bin, in the tree.
    void SetItem(TCompositeItem& group);
    // Writes into the group given to SetItem and answers it; without
    // SetItem nothing is written and the answer is null.
    TCompositeItem* GetItem();
    void GetItem(IItemSetters& target) const;
    std::optional<TRefusal> Refusal() const;

    std::string NameEdit;
    TColorPageState ColorPage;
    void CommonColorCheckClick(bool checked) { ColorPage.SetCommonColorChecked(checked); }

    // There is no page of its own for groups: the contents page.
    std::string HelpFile() const;
    void Button3Click(void* owner) const;

private:
    TPropertyServices services_;
    TCompositeItem* group_ = nullptr;
};

// ------------------------------------------------------ paths handed over

// An existing file or folder as a launcher keeps it: its long form, in a
// form the data file holds; nothing when there is none.
using TLauncherPathOf = std::function<std::optional<std::string>(const std::string& path)>;

struct TPathLauncher {
    // The new launcher, at the end of the root; null when none was made.
    TLauncher* Launcher = nullptr;
    // Why none was made, for the user; empty for a path that names nothing.
    std::string Refusal;
    // "Color.dat" could not be written (the launcher was made all the same).
    std::string Error;
};

// The refusal of a path (or a link) that made no launcher, and why.
std::string PathRefusal(const std::string& path, const std::string& reason);

// A path from the command line or a second start as a launcher at the top
// level: a ".url" file with an address as a URL launcher named after the
// file, any other file as a program launcher and a folder as a folder
// launcher, both filled by the unseen property dialog (which names them by
// the naming rule). The files are the services' (the shortcut read there
// too). The root becomes the current group and the new row is selected,
// focused and shown.
TPathLauncher AddPathAsLauncher(TRoot& root, const std::string& path, const TPropertyServices& services,
                                const TLauncherPathOf& launcherPath);

}  // namespace kalvort
