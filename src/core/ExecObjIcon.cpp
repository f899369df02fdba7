// Launcher icons: which launcher fetches what, and where its image goes.

#include <utility>

#include "core/ExecObj.h"
#include "core/SeekIconThread.h"

namespace kalvort {

namespace {

// Appends the shell's small icon of Path; the index, or -1 when nothing was
// appended. The icon is destroyed on every path.
int AppendShellIcon(IIconSource& source, const std::string& path) {
    std::unique_ptr<IIcon> icon = source.SmallIcon(path);
    IImageList* images = TRoot::MenuImages();
    if (!images || !icon || !icon->Handle()) return -1;
    return images->AddIcon(icon->Handle());
}

}  // namespace

void TLauncher::UpdateIcon() {
    if (InRecycleBin()) return;
    TIconServices* services = TRoot::IconServices();
    if (!services) return;

    if (!services->IsNetworkPath(FileName())) {
        // A worker for an earlier name would report a stale icon.
        services->Retire(std::move(iconThread_));
        StoreImageIndex(AppendShellIcon(services->Source(), FileName()));
        if (IListItem* row = ListItem()) row->SetImageIndex(ImageIndex());
        return;
    }
    // One fetch per name: the empty-icon pass asks again while it runs.
    if (iconThread_ && iconThread_->FileName() == FileName()) return;
    services->Retire(std::move(iconThread_));
    iconThread_.reset(new TSeekIconThread(FileName(), TRoot::MenuImages(), services->Source(),
                                          services->Files(), services->Host()));
    iconThread_->OnTerminate = [this](TSeekIconThread& sender) { IconThreadTerminated(sender); };
    try {
        iconThread_->Start();
    } catch (...) {
        iconThread_.reset();
        throw;
    }
}

void TLauncher::IconThreadTerminated(TSeekIconThread& sender) {
    if (&sender != iconThread_.get()) return;
    const int previous = ImageIndex();
    StoreImageIndex(sender.ResultIndex());
    // Freed later from the message loop, not from inside its own event.
    if (TIconServices* services = TRoot::IconServices()) services->Retire(std::move(iconThread_));
    if (IListItem* row = ListItem()) row->SetImageIndex(ImageIndex());
    // The menu was built with the image the launcher had then.
    if (ImageIndex() != previous) NotifyMenuChanged();
}

void TLauncher::ReleaseIconThread() {
    if (!iconThread_) return;
    iconThread_->Ignore();
    iconThread_->OnTerminate = nullptr;
    // Waiting serves the worker's hand-over, which finds nothing to do.
    iconThread_.reset();
}

void TLauncherURL::UpdateIcon() {
    StoreImageIndex(4);
}

void FetchMissingIcons(TRoot* root) {
    if (!root) return;
    bool changed = false;
    for (TExecItemIterator it(root); !it.Eof(); it.Next()) {
        auto* launcher = dynamic_cast<TLauncher*>(it.Current());
        if (!launcher || launcher->ImageIndex() != -1) continue;
        launcher->UpdateIcon();
        changed = changed || launcher->ImageIndex() != -1;
    }
    // The menu was built without these icons.
    if (changed) root->SetMenuChanged(true);
}

}  // namespace kalvort
