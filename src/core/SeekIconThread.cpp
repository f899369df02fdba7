#include "core/SeekIconThread.h"

#include <chrono>
#include <thread>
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
    destroying_ = true;
    if (running_) running_->cancelled = true;
    // Its hand-overs, served while it is waited for, find the job cancelled.
    batchWorker_.reset();
    ended_->clear();
    if (running_) Drop(*running_);
    if (next_) Drop(*next_);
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

// ---------------------------------------------------------------- batches

TIconServices::TBatch::TBatch(TIconServices* services) : services_(services) {
    if (services_) ++services_->batchDepth_;
}

TIconServices::TBatch::~TBatch() {
    if (services_) services_->EndBatch();
}

std::uint32_t TIconServices::Request(TLauncher& launcher, const std::string& path) {
    if (!next_) next_ = std::make_unique<Job>();
    if (++lastTicket_ == 0) ++lastTicket_;
    auto [at, added] = next_->index.try_emplace(path, next_->paths.size());
    if (added) {
        next_->paths.push_back(path);
        next_->waiting.emplace_back();
    }
    next_->waiting[at->second].push_back({launcher.Ref(), lastTicket_});
    ++next_->pending;
    return lastTicket_;
}

int TIconServices::BatchPending() const {
    return (running_ ? running_->pending : 0) + (next_ ? next_->pending : 0);
}

void TIconServices::EndBatch() {
    // Ending a batch must not raise: it runs as the scope of a load ends.
    if (--batchDepth_ > 0 || running_ || !next_) return;
    try {
        StartBatchWorker();
    } catch (...) {
        if (running_) Drop(*running_);
        running_.reset();
    }
}

void TIconServices::StartBatchWorker() {
    running_ = std::move(next_);
    Job& job = *running_;
    batchWorker_ = host_.Start([this, &job] { RunJob(job); });
}

void TIconServices::RunJob(Job& job) {
    // On the worker: only the paths, the shell and the hand-over.
    using Clock = std::chrono::steady_clock;
    Fetched fetched;
    auto handOver = [&] {
        bool more = false;
        try {
            host_.Synchronize([&] { more = Deliver(job, fetched); });
            while (more && !job.cancelled) {
                std::this_thread::sleep_for(std::chrono::milliseconds(kPauseMilliseconds));
                host_.Synchronize([&] { more = GiveOut(job); });
            }
        } catch (...) {
        }
        // What the user-interface thread did not take goes here.
        fetched.clear();
    };
    auto since = Clock::now();
    for (std::size_t i = 0; i < job.paths.size() && !job.cancelled; ++i) {
        try {
            fetched.emplace_back(i, source_.SmallIcon(job.paths[i]));
        } catch (...) {
            fetched.emplace_back(i, nullptr);
        }
        if (fetched.size() >= kHandOverCount ||
            Clock::now() - since >= std::chrono::milliseconds(kHandOverMilliseconds)) {
            handOver();
            since = Clock::now();
        }
    }
    if (!fetched.empty()) handOver();
    // The last step: from here on the job may be gone.
    try {
        host_.Synchronize([this] { JobEnded(); });
    } catch (...) {
    }
}

bool TIconServices::Deliver(Job& job, Fetched& icons) {
    if (job.cancelled) return false;
    for (auto& [path, icon] : icons) job.arrived.push_back({path, std::move(icon)});
    icons.clear();
    return GiveOut(job);
}

bool TIconServices::GiveOut(Job& job) {
    using Clock = std::chrono::steady_clock;
    const auto until = Clock::now() + std::chrono::milliseconds(kSliceMilliseconds);
    int given = 0;
    while (job.given < job.arrived.size()) {
        if (job.cancelled) return false;
        Arrived& arrived = job.arrived[job.given];
        std::vector<Waiting>& waiting = job.waiting[arrived.path];
        IImageList* images = TRoot::MenuImages();
        const bool hasIcon = images && arrived.icon && arrived.icon->Handle();
        // A load may have cut the list back since the first image was made.
        if (images && arrived.image >= images->Count()) arrived.image = -1;
        while (arrived.next < waiting.size()) {
            const Waiting& w = waiting[arrived.next++];
            --job.pending;
            auto* launcher = dynamic_cast<TLauncher*>(w.launcher.Get());
            if (!launcher || !launcher->WantsBatchIcon(w.ticket)) continue;
            int image = -1;
            if (hasIcon) {
                image = arrived.image >= 0 ? images->AddCopy(arrived.image)
                                           : images->AddIcon(arrived.icon->Handle());
                if (arrived.image < 0) arrived.image = image;
            }
            launcher->TakeBatchImage(w.ticket, image);
            if (++given % 16 == 0 && Clock::now() >= until) return true;
        }
        // Every launcher of this path has its answer: the icon goes.
        waiting.clear();
        arrived.icon.reset();
        ++job.given;
    }
    job.arrived.clear();
    job.given = 0;
    return false;
}

void TIconServices::JobEnded() {
    if (destroying_) return;
    // Freed from the message loop: this runs inside the worker's own hand-over.
    ended_->push_back(std::move(batchWorker_));
    host_.Queue([weak = std::weak_ptr<EndedList>(ended_)] {
        if (auto ended = weak.lock()) std::exchange(*ended, {}).clear();
    });
    // A cancelled job may leave launchers waiting.
    Drop(*running_);
    running_.reset();
    if (next_ && batchDepth_ == 0) {
        try {
            StartBatchWorker();
        } catch (...) {
            if (running_) Drop(*running_);
            running_.reset();
        }
    }
}

void TIconServices::Drop(Job& job) {
    for (auto& waiting : job.waiting)
        for (const Waiting& w : std::exchange(waiting, {}))
            if (auto* launcher = dynamic_cast<TLauncher*>(w.launcher.Get()))
                launcher->BatchIconDropped(w.ticket);
    job.arrived.clear();
    job.given = 0;
    job.pending = 0;
}

}  // namespace kalvort
