// Launcher icons: which launcher fetches what, and where its image goes.

#include <utility>

#include "core/ExecObj.h"
#include "core/SeekIconThread.h"

namespace kalvort {

namespace {

// Appends a copy of Icon; the index, or -1 when nothing was appended.
int AppendIcon(const IIcon* icon) {
    IImageList* images = TRoot::MenuImages();
    if (!images || !icon || !icon->Handle()) return -1;
    return images->AddIcon(icon->Handle());
}

}  // namespace

void TLauncher::UpdateIcon() {
    if (InRecycleBin()) return;
    TIconServices* services = TRoot::IconServices();
    if (!services) return;

    // An answer still to come for an earlier fetch would be stale.
    batchTicket_ = 0;
    if (!services->IsNetworkPath(FileName())) {
        services->Retire(std::move(iconThread_));
        if (services->Batching()) {
            // The batch's worker asks the shell; the image stays until it answers.
            batchTicket_ = services->Request(*this, FileName());
            return;
        }
        // The icon is destroyed on every path.
        std::unique_ptr<IIcon> icon = services->Source().SmallIcon(FileName());
        StoreImageIndex(AppendIcon(icon.get()));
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

void TLauncher::TakeBatchImage(std::uint32_t ticket, int image) {
    if (!WantsBatchIcon(ticket)) return;
    batchTicket_ = 0;
    const int previous = ImageIndex();
    StoreImageIndex(image);
    if (IListItem* row = ListItem()) row->SetImageIndex(ImageIndex());
    // The menu was built with the image the launcher had then.
    if (ImageIndex() != previous) NotifyMenuChanged();
}

void TLauncher::BatchIconDropped(std::uint32_t ticket) {
    if (ticket == batchTicket_) batchTicket_ = 0;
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
    // The walk only asks; the shell answers on the batch's worker, so a tree
    // of many missing targets does not stop the message loop. A launcher
    // whose earlier fetch has not answered is not asked twice.
    TIconServices::TBatch batch(TRoot::IconServices());
    for (TExecItemIterator it(root); !it.Eof(); it.Next()) {
        auto* launcher = dynamic_cast<TLauncher*>(it.Current());
        if (!launcher || launcher->ImageIndex() != -1 || launcher->IconPending()) continue;
        launcher->UpdateIcon();
    }
}

}  // namespace kalvort
