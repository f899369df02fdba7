#pragma once
// Launcher icons: what the model needs of the shell's icons and of threads,
// and the worker that fetches the icon of a network path off the
// user-interface thread, where a slow or absent server cannot block the
// window.
//
// Threads: the worker only tests the path and asks the icon source. The
// append to the image list, the result and the termination event run on the
// user-interface thread through IThreadHost::Synchronize, so only that thread
// touches the image list, the views and the launchers; there are no locks.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/ExecObj.h"

namespace kalvort {

class IFileSystem;

// A platform icon; freeing the object destroys the handle.
class IIcon {
public:
    virtual ~IIcon() = default;
    virtual void* Handle() const = 0;
};

// The shell's icons. Called from the user-interface thread and from workers.
class IIconSource {
public:
    virtual ~IIconSource() = default;
    // The shell's small icon of Path; an empty icon (null handle) or null
    // when the shell gives none.
    virtual std::unique_ptr<IIcon> SmallIcon(const std::string& path) = 0;
};

// A thread started by IThreadHost. Freeing it waits for the thread to end.
class IWorkerThread {
public:
    virtual ~IWorkerThread() = default;
    // On the user-interface thread: waits for the thread to end, serving the
    // calls it synchronizes meanwhile, and nothing else (no input, no timer).
    virtual void WaitFor() = 0;
};

// The platform's threads and the hand-over to the user-interface thread.
class IThreadHost {
public:
    virtual ~IThreadHost() = default;
    // Runs Body on a thread of its own.
    virtual std::unique_ptr<IWorkerThread> Start(std::function<void()> body) = 0;
    // From a worker: runs Call on the user-interface thread and waits for it;
    // an exception of Call is raised again on the worker.
    virtual void Synchronize(const std::function<void()>& call) = 0;
    // On the user-interface thread: runs Call later, from its message loop.
    virtual void Queue(std::function<void()> call) = 0;
};

// One fetch of a network path's icon.
class TSeekIconThread {
public:
    TSeekIconThread(std::string fileName, IImageList* imageList, IIconSource& source, IFileSystem& files,
                    IThreadHost& host);
    // Waits for the thread when it still runs.
    ~TSeekIconThread();
    TSeekIconThread(const TSeekIconThread&) = delete;
    TSeekIconThread& operator=(const TSeekIconThread&) = delete;

    // Set OnTerminate first: it may run as soon as the user-interface thread
    // serves the worker.
    void Start();
    void WaitFor();

    const std::string& FileName() const { return fileName_; }
    // The index of the appended image; -1 when none was appended.
    int ResultIndex() const { return resultIndex_; }
    // The termination event has run.
    bool Terminated() const { return terminated_; }
    // Nobody wants the result any more: the hand-over appends nothing.
    void Ignore() { ignored_ = true; }

    // On the user-interface thread, once the fetch has ended.
    std::function<void(TSeekIconThread& sender)> OnTerminate;

private:
    void Run();
    void Execute();
    void AddIcon();
    void DoTerminate();

    const std::string fileName_;
    IImageList* const imageList_;
    IIconSource& source_;
    IFileSystem& files_;
    IThreadHost& host_;
    // Made and freed on the worker; read on the user-interface thread only
    // while the worker waits in Synchronize.
    std::unique_ptr<IIcon> icon_;
    // The user-interface thread's own.
    int resultIndex_ = -1;
    bool ignored_ = false;
    bool terminated_ = false;
    std::unique_ptr<IWorkerThread> thread_;
};

// What the launchers fetch their icons with, and the keeper of the workers
// no launcher owns any more: those of an older file name (their results are
// stale) and those that have ended. A worker that has ended is freed from
// the message loop, never from inside its own termination event.
//
// Batches: while a TBatch lives (the data-file load, the empty-icon pass),
// the local fetches the launchers ask for are collected instead of run; when
// it ends, one worker asks the shell once per path and hands the icons over
// to the user-interface thread, which gives each launcher that still wants
// its icon an image of its own: the first from the icon, the others as
// copies of that image, which cost next to nothing. The user-interface
// thread spends a bounded time per hand-over and the worker pauses between
// them, so a large tree starts, and keeps answering, while its icons arrive.
class TIconServices {
public:
    TIconServices(IIconSource& source, IFileSystem& files, IThreadHost& host);
    // Waits for every worker it still keeps; fetches not answered yet are dropped.
    ~TIconServices();
    TIconServices(const TIconServices&) = delete;
    TIconServices& operator=(const TIconServices&) = delete;

    IIconSource& Source() const { return source_; }
    IFileSystem& Files() const { return files_; }
    IThreadHost& Host() const { return host_; }

    // Paths whose icon is fetched on a worker: those beginning with "\\".
    std::function<bool(const std::string& path)> IsNetworkPath = StartsWithTwoBackslashes;
    static bool StartsWithTwoBackslashes(const std::string& path);

    // Takes a worker over from its launcher. One still running is stale: its
    // result is ignored.
    void Retire(SeekIconThreadPtr worker);
    // Workers taken over and not yet freed.
    int Kept() const { return static_cast<int>(kept_->size()); }

    // Collects the local fetches asked for while it lives; null services: none.
    class TBatch {
    public:
        explicit TBatch(TIconServices* services);
        ~TBatch();
        TBatch(const TBatch&) = delete;
        TBatch& operator=(const TBatch&) = delete;

    private:
        TIconServices* services_;
    };
    bool Batching() const { return batchDepth_ > 0; }
    // In a batch: Launcher's icon of Path, answered later through
    // TLauncher::TakeBatchImage with the ticket answered here (never 0).
    std::uint32_t Request(TLauncher& launcher, const std::string& path);
    // Fetches asked of batches and not answered yet.
    int BatchPending() const;
    // The worker hands over what it fetched after this many icons or this
    // long; the user-interface thread works on them this long at a time, and
    // the worker lets it rest this long before it hands over again.
    static constexpr std::size_t kHandOverCount = 32;
    static constexpr int kHandOverMilliseconds = 30;
    static constexpr int kSliceMilliseconds = 20;
    static constexpr int kPauseMilliseconds = 10;

private:
    using KeptList = std::vector<SeekIconThreadPtr>;
    void ReapLater();
    static void Reap(KeptList& kept);

    struct Waiting {
        TItemRef launcher;
        std::uint32_t ticket;
    };
    // An icon on the user-interface thread, given to the launchers waiting
    // for its path one after another.
    struct Arrived {
        std::size_t path;
        std::unique_ptr<IIcon> icon;
        // The next waiting launcher, and the image the first one took.
        std::size_t next = 0;
        int image = -1;
    };
    // One worker's share: the paths are fixed before it starts; the rest is
    // the user-interface thread's own.
    struct Job {
        std::vector<std::string> paths;
        std::vector<std::vector<Waiting>> waiting;
        std::unordered_map<std::string, std::size_t> index;
        std::vector<Arrived> arrived;
        std::size_t given = 0;  // arrived entries already given out
        std::atomic<bool> cancelled = false;
        int pending = 0;
    };
    using Fetched = std::vector<std::pair<std::size_t, std::unique_ptr<IIcon>>>;
    void EndBatch();
    void StartBatchWorker();
    void RunJob(Job& job);
    // On the user-interface thread: takes the icons over and gives them out
    // for a slice of time; answers whether some are left for the next slice.
    bool Deliver(Job& job, Fetched& icons);
    bool GiveOut(Job& job);
    void JobEnded();
    // Tells every launcher still waiting in Job that no answer comes.
    static void Drop(Job& job);

    IIconSource& source_;
    IFileSystem& files_;
    IThreadHost& host_;
    // Shared with the queued reaps, which find it gone when they come late.
    std::shared_ptr<KeptList> kept_ = std::make_shared<KeptList>();

    int batchDepth_ = 0;
    std::uint32_t lastTicket_ = 0;
    // Collected and not handed to a worker yet.
    std::unique_ptr<Job> next_;
    // The job its worker runs, and that worker.
    std::unique_ptr<Job> running_;
    std::unique_ptr<IWorkerThread> batchWorker_;
    // Batch workers that have ended, freed from the message loop.
    using EndedList = std::vector<std::unique_ptr<IWorkerThread>>;
    std::shared_ptr<EndedList> ended_ = std::make_shared<EndedList>();
    bool destroying_ = false;
};

}  // namespace kalvort
