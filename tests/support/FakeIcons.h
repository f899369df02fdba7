#pragma once
// Stand-ins for the shell's icons, the file system and the platform's
// threads, for the icon fetching of the launchers.
//
// DeferredHost runs a worker's body only when the test says so, on the
// test's own thread: the decisions without any real thread. ThreadedHost runs
// real threads; the test's thread plays the user-interface thread, serving
// synchronized calls only inside WaitFor and ServeUntil, and queued calls
// only in RunQueued.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "core/FileSystem.h"
#include "core/SeekIconThread.h"

namespace kalvort::test {

// A flag one thread waits for and another raises.
class Gate {
public:
    void Open();
    void Wait();

private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

// Icons whose handles are only counted. Configure it before any worker runs.
class FakeIconSource : public IIconSource {
public:
    // Paths the shell has an icon for; any other gives an empty icon.
    std::set<std::string> withIcon;
    // The fetch of such a path waits until its gate is opened.
    std::map<std::string, std::shared_ptr<Gate>> gates;

    std::shared_ptr<Gate> Block(const std::string& path);
    std::unique_ptr<IIcon> SmallIcon(const std::string& path) override;

    // Icon objects made and not yet freed.
    int Live() const { return live_; }
    int Calls() const { return calls_; }

private:
    std::atomic<int> live_ = 0;
    std::atomic<int> calls_ = 0;
};

// Files that exist; configure it before any worker runs.
class FakeFiles : public IFileSystem {
public:
    std::set<std::string> files;
    std::set<std::string> folders;
    bool FileExists(const std::string& path) override { return files.contains(path); }
    bool DirectoryExists(const std::string& path) override { return folders.contains(path); }
};

class DeferredHost : public IThreadHost {
public:
    std::unique_ptr<IWorkerThread> Start(std::function<void()> body) override;
    void Synchronize(const std::function<void()>& call) override { call(); }
    void Queue(std::function<void()> call) override { queued_.push_back(std::move(call)); }

    // Runs every body started and not yet run.
    void RunWorkers();
    void RunQueued();
    int Started() const { return started_; }
    // Started, and their object not yet freed.
    int Alive() const { return alive_; }

private:
    class Thread;
    std::vector<Thread*> pending_;
    std::vector<std::function<void()>> queued_;
    int started_ = 0;
    int alive_ = 0;
};

class ThreadedHost : public IThreadHost {
public:
    ~ThreadedHost() override;

    std::unique_ptr<IWorkerThread> Start(std::function<void()> body) override;
    void Synchronize(const std::function<void()>& call) override;
    void Queue(std::function<void()> call) override { queued_.push_back(std::move(call)); }

    // Serves synchronized calls until Condition holds (bounded); answers it.
    bool ServeUntil(const std::function<bool()>& condition);
    // Waits, without serving, until a worker waits in Synchronize.
    bool WaitForJob();
    void RunQueued();
    int Started() const { return started_; }
    // Threads whose body has returned.
    int Finished() const;
    // Threads not yet joined.
    int Running() const { return running_; }
    // Runs at the start of every wait for a thread, on the waiting thread.
    std::function<void()> OnWaitFor;

private:
    class Thread;
    struct Job {
        const std::function<void()>* call;
        std::exception_ptr error;
        bool done = false;
    };
    // With the lock held; runs one waiting job without it.
    void ServeOne(std::unique_lock<std::mutex>& lock);

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Job*> jobs_;
    int finished_ = 0;
    std::vector<std::function<void()>> queued_;
    int started_ = 0;
    int running_ = 0;
};

}  // namespace kalvort::test
