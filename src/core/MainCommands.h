#pragma once
// The main window's editing commands apart from Win32: which of them the
// views' selection enables, the copy-and-paste state with the clones it
// holds, and what each command does to the tree and the list. The window
// runs them through its actions and gives them what they need of the
// views, the boxes and the dialogs through ICommandHost.

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "core/ExecObj.h"

namespace kalvort {

class IFileSystem;

// The actions whose enabled state the commands decide. The first ten follow
// the selection; the others the clip state and the check for launchers
// without target.
enum class TEditAction : int {
    Rename,
    Delete,
    MoveRecycled,
    Open,
    Copy,
    Cut,
    Property,
    Up,
    Down,
    OpenExplorer,
    Paste,
    CheckNoLink,
    AddGroup,
    AddLauncher,
    AddLauncherURL,
    AddLauncherFolder,
};
constexpr int kSelectionActionCount = 10;
constexpr int kEditActionCount = 16;

// What the enabling looks at: the active view and what is selected there.
struct TViewSelection {
    // The list is the active control (its caption edit counts as the list).
    bool ListActive = false;
    // The list's selected rows and the item of the first of them.
    int SelectedRows = 0;
    const TExecItem* FirstRow = nullptr;
    // The item of the tree's selected node, or null.
    const TExecItem* Node = nullptr;
};

// The enabled states of the ten selection actions, in TEditAction order.
using TSelectionStates = std::array<bool, kSelectionActionCount>;
TSelectionStates SelectionActionStates(const TViewSelection& selection, bool cutPending);

// Explorer showing a launcher's target selected: the program by its full
// path in the Windows folder and its arguments; nothing when that folder
// is not known.
struct TShellCommand {
    std::string File;
    std::string Parameters;
};
std::optional<TShellCommand> ExplorerSelectCommand(const std::string& windowsFolder,
                                                   const std::string& fileName);

// The check for launchers without target: its question and its result.
extern const char* const kCheckNoLinkQuestion;
std::string CheckNoLinkResult(int removed);

// What the commands need of the window.
class ICommandHost {
public:
    virtual ~ICommandHost() = default;

    // The views beyond the rows and nodes the model writes.
    virtual bool ListActive() = 0;
    virtual TExecItem* TreeSelection() = 0;
    // A caption is being edited in place in either view.
    virtual bool Editing() = 0;
    // Opens a caption for editing in place; the list's gives the list the focus.
    virtual void EditListRow(IListItem& row) = 0;
    virtual void EditTreeNode(ITreeNode& node) = 0;

    virtual void SetEnabled(TEditAction action, bool enabled) = 0;
    // Runs the action as a menu row would, only while it is enabled; answers
    // whether it ran.
    virtual bool Run(TEditAction action) = 0;
    virtual void SetStatusText(const std::string& text) = 0;

    // An information box with OK and Cancel: true for OK.
    virtual bool Confirm(const std::string& text) = 0;
    // An information box with OK.
    virtual void Inform(const std::string& text) = 0;
    virtual void SetBusyCursor(bool busy) = 0;
    // Handles the waiting messages; false once the program is ending.
    virtual bool ProcessMessages() = 0;
    virtual IFileSystem& Files() = 0;

    // The launcher property dialog used unseen: its chooser (files for a
    // program launcher, folders for a folder launcher) fills Launcher, whose
    // file name stays empty when the chooser was cancelled.
    virtual void ChooseTarget(TLauncher& launcher) = 0;
    // The launcher or group property dialog, shown; the item takes its
    // values on OK.
    virtual void EditLauncher(TLauncher& launcher) = 0;
    virtual void EditGroup(TCompositeItem& group) = 0;
};

class TMainCommands {
public:
    explicit TMainCommands(ICommandHost& host) : host_(host) {}
    ~TMainCommands() = default;
    TMainCommands(const TMainCommands&) = delete;
    TMainCommands& operator=(const TMainCommands&) = delete;

    void SetRoot(TRoot* root) { root_ = root; }

    // The enabled states of the ten selection actions from the active view
    // and its selection; Cut stays off while a cut is pending.
    void UpdateActionStates();
    void SetCutPending(bool value);
    void SetClipFilled(bool value);
    bool CutPending() const { return cutPending_; }
    bool ClipFilled() const { return clipFilled_; }
    const std::vector<ItemPtr>& ClipList() const { return clipList_; }
    // The clones go before the tree they were taken from.
    void FreeClipList() { clipList_.clear(); }
    // At the exit or the logoff: cut items waiting to be pasted would be in
    // no group and lost, so they go into the recycle bin.
    void KeepPendingCut();

    // The handlers. Each one looks again at what it works on and does
    // nothing when that is not there (an enabled state may be stale); the
    // ones that change the tree do nothing while the check for launchers
    // without target runs.
    void AddGroup();
    void AddLauncher();
    void AddLauncherFolder();
    void AddLauncherURL();
    void Properties();
    void Delete();
    void MoveRecycled();
    void Copy();
    void Cut();
    void Paste();
    void Up();
    void Down();
    void Rename();
    void Open();
    // The tree's selected node, whichever view is active: a press in the
    // tree opens what the tree shows selected.
    void OpenTreeSelection();
    void UpperFolderOpen();
    // The item whose target Explorer shows: the list's first selected row
    // when it is a program or folder launcher.
    TLauncher* ExplorerTarget() const;
    void CheckNoLink();
    bool CheckingLinks() const { return checking_; }

private:
    struct TCollected {
        std::vector<TExecItem*> Items;
        // The list's first selected row, or -1 (the tree, or nothing).
        int FirstIndex = -1;
    };
    TViewSelection Selection() const;
    // The items of the list's selected rows in row order, or the tree's
    // selected node's item; none that lies below another one.
    TCollected Collect() const;
    // Raises Message for the recycle bin or a group that holds one.
    static void RefuseRecycleBin(const TCollected& collected, const char* message);
    // The row at Index, else the last row, selected and focused.
    static void Reselect(int index);
    void AddChosenLauncher(ItemPtr launcher);
    void MoveBy(int step);
    // The editing actions off while the check runs, or as they were again.
    void HoldOffEdits(bool holdOff);
    void ShowClipStates();

    ICommandHost& host_;
    TRoot* root_ = nullptr;
    std::vector<ItemPtr> clipList_;
    bool cutPending_ = false;
    bool clipFilled_ = false;
    bool checking_ = false;
};

}  // namespace kalvort
