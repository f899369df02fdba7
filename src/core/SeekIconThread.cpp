#include "core/SeekIconThread.h"

#include <utility>

#include "core/FileSystem.h"

namespace kalvort {

void SeekIconThreadDeleter::operator()(TSeekIconThread* worker) const {
    delete worker;
}

// --------------------------------------------------------------- TSeekIconThread

TSeekIconThread::TSeekIconThread(std::string fileName, IImageList* imageList, IIconSource& source,
                                 IFileSystem& files, IThreadHost& host)
    : fileName_(std::move(fileName)), imageList_(imageList), source_(source), files_(files), host_(host) {}

TSeekIconThread::~TSeekIconThread() {
    WaitFor();
}

void TSeekIconThread::Start() {
    thread_ = host_.Start([this] { Run(); });
}

void TSeekIconThread::WaitFor() {
    if (thread_) thread_->WaitFor();
}

void TSeekIconThread::Run() {
    // Nothing may leave the thread; a failed fetch simply appends nothing.
    try {
        Execute();
    } catch (...) {
    }
    try {
        host_.Synchronize([this] { DoTerminate(); });
    } catch (...) {
    }
    // From here on the object may be freed at any moment: touch nothing.
}

void TSeekIconThread::Execute() {
    if (!files_.FileExists(fileName_) && !files_.DirectoryExists(fileName_)) return;
    // The icon goes on this thread, also when the hand-over raised.
    struct FreeIcon {
        std::unique_ptr<IIcon>& icon;
        ~FreeIcon() { icon.reset(); }
    } freeIcon{icon_};
    icon_ = source_.SmallIcon(fileName_);
    host_.Synchronize([this] { AddIcon(); });
}

void TSeekIconThread::AddIcon() {
    if (ignored_ || !imageList_ || !icon_ || !icon_->Handle()) return;
    resultIndex_ = imageList_->AddIcon(icon_->Handle());
}

void TSeekIconThread::DoTerminate() {
    terminated_ = true;
    // A copy: the handler may hand this worker over and replace the event.
    auto handler = OnTerminate;
    if (handler) handler(*this);
}

// ----------------------------------------------------------------- TIconServices

TIconServices::TIconServices(IIconSource& source, IFileSystem& files, IThreadHost& host)
    : source_(source), files_(files), host_(host) {}

TIconServices::~TIconServices() {
    // Waiting serves the workers' hand-overs, and a termination served then
    // may hand over yet another worker: take them out before each wait.
    while (!kept_->empty()) {
        KeptList waiting = std::exchange(*kept_, {});
        for (auto& worker : waiting) {
            worker->Ignore();
            worker->OnTerminate = nullptr;
        }
        waiting.clear();
    }
}

bool TIconServices::StartsWithTwoBackslashes(const std::string& path) {
    return path.size() >= 2 && path[0] == '\\' && path[1] == '\\';
}

void TIconServices::Retire(SeekIconThreadPtr worker) {
    if (!worker) return;
    worker->Ignore();
    if (!worker->Terminated()) worker->OnTerminate = [this](TSeekIconThread&) { ReapLater(); };
    kept_->push_back(std::move(worker));
    if (kept_->back()->Terminated()) ReapLater();
}

void TIconServices::ReapLater() {
    host_.Queue([weak = std::weak_ptr<KeptList>(kept_)] {
        if (auto kept = weak.lock()) Reap(*kept);
    });
}

void TIconServices::Reap(KeptList& kept) {
    // Freeing waits for the thread's last steps and serves other workers
    // meanwhile, which may hand over more: take the ended ones out first.
    KeptList ended;
    for (auto& worker : kept)
        if (worker->Terminated()) ended.push_back(std::move(worker));
    std::erase_if(kept, [](const SeekIconThreadPtr& worker) { return !worker; });
    ended.clear();
}

}  // namespace kalvort
