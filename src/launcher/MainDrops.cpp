// Files, folders and links dropped on the main window from the shell: the
// window's drop target, and what each dropped thing becomes.

#include "core/MainDrops.h"

#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FileStore.h"
#include "ui/FileSystem.h"
#include "ui/TextCodec.h"

namespace kalvort {

namespace {

// What a drop needs of the window: the files, the code page of the data
// file, the warning box and the front.
class TMainDropHost : public IDropHost {
public:
    explicit TMainDropHost(HWND window) : window_(window) {}

    IFileSystem& Files() override { return FileSystem(); }
    const ITextCodec& Codec() override { return AnsiCodec(); }
    void Warn(const std::string& text) override { MessageDlg(text, TMsgDlgType::mtWarning, mbOK); }
    void BringToFront() override { ForceForegroundWindow(window_); }

private:
    HWND window_;
};

}  // namespace

void TKalvortMain::MakeDropTarget() {
    FDropTarget = TDropFileTarget::Create(FileStore(), AnsiCodec());
    FDropTarget->OnDropFile = [this](const std::string& fileName) { DropFile(fileName); };
    FDropTarget->OnDropURL = [this](const std::string& title, const std::string& url) {
        DropURL(title, url);
    };
    // A drop held off is refused while it hovers and at its end: the source
    // is told that nothing was dropped.
    const auto holdOff = [this](TShiftState, TPoint, DWORD& effect) {
        if (DropsHeldOff()) effect = DROPEFFECT_NONE;
    };
    FDropTarget->OnEnter = holdOff;
    FDropTarget->OnDragOver = holdOff;
    FDropTarget->OnDrop = holdOff;
    try {
        FDropTarget->Register(Handle(), "KalvortMain");
    } catch (const std::exception& e) {
        // The window does all the rest without the shell's drops.
        FDropTarget.reset();
        Application().ShowException(e.what());
    }
}

void TKalvortMain::LeaveDropTarget() {
    if (!FDropTarget) return;
    FDropTarget->OnDropFile = nullptr;
    FDropTarget->OnDropURL = nullptr;
    // Without the window: a target that cannot be revoked outlives it.
    const auto refuse = [](TShiftState, TPoint, DWORD& effect) { effect = DROPEFFECT_NONE; };
    FDropTarget->OnEnter = refuse;
    FDropTarget->OnDragOver = refuse;
    FDropTarget->OnDrop = refuse;
}

bool TKalvortMain::DropsReachTheTree() const {
    // No tree to drop into (yet or any more), or the window closing.
    return FRoot && !FClosing && !FSessionEnding;
}

bool TKalvortMain::DropsHeldOff() const {
    // Also while the check for launchers without target walks the tree.
    return !DropsReachTheTree() || FCommands->CheckingLinks();
}

void TKalvortMain::DropURL(const std::string& title, const std::string& url) {
    if (!DropsReachTheTree()) return;
    TMainDropHost host(Handle());
    TellOfPath(DropURLAsLauncher(*FRoot, title, url, host).Refusal, {});
}

void TKalvortMain::DropFile(const std::string& fileName) {
    if (!DropsReachTheTree()) return;
    TMainDropHost host(Handle());
    TellOfPath(DropFileAsLauncher(*FRoot, fileName, host).Refusal, {});
}

}  // namespace kalvort
