// Opening items and starting launchers: which shell call each launcher kind
// makes, and what it counts.

#include <exception>
#include <string>

#include "core/ExecObj.h"
#include "core/Explorer.h"
#include "core/FileSystem.h"
#include "core/Shell.h"
#include "core/StartUp.h"
#include "core/Text.h"

namespace kalvort {

namespace {

// A start runs inside a menu click or a command: whatever goes wrong in it
// is shown and goes no further.
template <class F>
void Guarded(F&& start) noexcept {
    try {
        start();
        return;
    } catch (const std::exception& e) {
        try {
            if (IShell* shell = TRoot::Shell()) shell->ShowException(e.what());
        } catch (...) {
        }
    } catch (...) {
    }
}

// What a shell call answers when the file is not found.
constexpr int kFileNotFound = 2;

}  // namespace

void TExecItem::Open() {}

void TCompositeItem::Open() {
    // Nothing happens for the group that already is current.
    if (TRoot* root = OwningRoot()) root->SetCurrentFolder(this);
}

void TLauncher::Open() {
    Execute(nullptr);
}

void TLauncher::Execute(void*) noexcept {
    Guarded([this] {
        IShell* shell = TRoot::Shell();
        IFileSystem* files = TRoot::FileSystem();
        if (!shell || !files) return;
        // A missing target does nothing at all: no box, no count.
        if (!files->FileExists(FileName()) && !files->DirectoryExists(FileName())) return;
        // The typed working folder goes as typed; a blank one means the
        // target's own folder.
        const std::string folder = IsBlank(WorkingFolder()) ? ExtractFilePath(FileName()) : WorkingFolder();
        // The watcher counts program starts; a failing start is silent.
        shell->Execute(TRoot::OwnerWindow(), "", FileName(), Parameters(), folder, kShowNormal);
    });
}

void TLauncherFolder::Execute(void*) noexcept {
    Guarded([this] {
        IShell* shell = TRoot::Shell();
        IFileSystem* files = TRoot::FileSystem();
        if (!shell || !files) return;
        // Only an empty own option defers to the general one; a single blank
        // is an option of its own (the plain open).
        const std::string& option =
            ExplorerOption().empty() ? TRoot::GetGeneralExplorerOption() : ExplorerOption();
        const std::string& folder = FileName();
        if (!files->DirectoryExists(folder)) return;
        void* owner = TRoot::OwnerWindow();
        int code;
        if (option.find("/root") != std::string::npos) {
            const std::string explorer = ExplorerProgram(shell->WindowsFolder());
            code = explorer.empty() ? kFileNotFound
                                    : shell->Execute(owner, "", explorer, ExplorerArguments(option, folder),
                                                     "", kShowNormal);
        } else if (option.find("/e") != std::string::npos)
            code = shell->Execute(owner, "explore", folder, "", "", kShowNormal);
        else
            code = shell->Execute(owner, "", folder, "", "", kShowNormal);
        if (code <= 32) shell->ShowMessage("Execution Error = " + std::to_string(code));
        // Counted whether or not the shell managed.
        SetUseCount(NextUseCount(UseCount()));
    });
}

void TLauncherURL::Execute(void*) noexcept {
    Guarded([this] {
        IShell* shell = TRoot::Shell();
        if (!shell) return;
        // An address has no folder part: without a working folder of its own
        // the shell gets none.
        const std::string folder = IsBlank(WorkingFolder()) ? std::string() : WorkingFolder();
        shell->Execute(TRoot::OwnerWindow(), "", FileName(), Parameters(), folder, kShowNormal);
    });
}

}  // namespace kalvort
