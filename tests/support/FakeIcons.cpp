/*
 * Implements the gate, the icon source and the two thread hosts the header declares. DeferredHost
 * keeps each started body in a pending list and runs it only in RunWorkers, or when its thread
 * object is waited on or destroyed; queued calls run only in RunQueued. ThreadedHost runs each
 * body on a real std::thread. Synchronize posts a Job on a deque shared under one mutex and blocks
 * until the test's thread serves it in WaitFor or ServeUntil. Every change to jobs or finished
 * flags is announced on the host's condition variable.
 */
#include "support/FakeIcons.h"

#include <chrono>

namespace kalvort::test {

void Gate::Open() {
    {
        std::lock_guard lock(mutex_);
        // The flag is set under the lock, so a Wait that checks it just before the notify still
        // sees it.
        open_ = true;
    }
    opened_.notify_all();
}

void Gate::Wait() {
    std::unique_lock lock(mutex_);
    // The predicate makes a Wait after Open return at once and ignores spurious wakeups.
    opened_.wait(lock, [this] { return open_; });
}

// ------------------------------------------------------------------ icon source

namespace {

class FakeIcon : public IIcon {
public:
    // Live rises here and falls in the destructor, so it counts icons not yet freed.
    FakeIcon(bool empty, std::atomic<int>& live) : empty_(empty), live_(live) { ++live_; }
    ~FakeIcon() override { --live_; }
    // The object's own address serves as a handle, distinct per icon; an empty icon answers null.
    void* Handle() const override { return empty_ ? nullptr : const_cast<FakeIcon*>(this); }

private:
    bool empty_;
    std::atomic<int>& live_;
};

}  // namespace

std::shared_ptr<Gate> FakeIconSource::Block(const std::string& path) {
    // Replaces any earlier gate for the path; the old gate lives on for whoever still holds it.
    return gates[path] = std::make_shared<Gate>();
}

std::unique_ptr<IIcon> FakeIconSource::SmallIcon(const std::string& path) {
    ++calls_;
    // Calls is counted before the wait, so a test can see a fetch is blocked before opening its
    // gate.
    if (auto gate = gates.find(path); gate != gates.end()) gate->second->Wait();
    return std::make_unique<FakeIcon>(!withIcon.contains(path), live_);
}

// ---------------------------------------------------------------- deferred host

class DeferredHost::Thread : public IWorkerThread {
public:
    Thread(DeferredHost& host, std::function<void()> body) : host_(host), body_(std::move(body)) {
        ++host_.alive_;
    }
    ~Thread() override {
        WaitFor();
        // Runs a body not yet run, then leaves the pending list so RunWorkers never reaches a
        // freed object.
        std::erase(host_.pending_, this);
        --host_.alive_;
    }
    // A wait runs a body that has not run yet, as the thread would.
    void WaitFor() override { Run(); }
    void Run() {
        // Clearing the body before calling it makes it run at most once, however often Run or
        // WaitFor is called.
        if (auto body = std::exchange(body_, nullptr)) body();
    }

private:
    DeferredHost& host_;
    std::function<void()> body_;
};

std::unique_ptr<IWorkerThread> DeferredHost::Start(std::function<void()> body) {
    ++started_;
    auto thread = std::make_unique<Thread>(*this, std::move(body));
    pending_.push_back(thread.get());
    return thread;
}

void DeferredHost::RunWorkers() {
    while (!pending_.empty()) {
        Thread* next = pending_.front();
        // Taken off before it runs, so bodies started by this body are appended and run in the
        // same loop.
        pending_.erase(pending_.begin());
        next->Run();
    }
}

void DeferredHost::RunQueued() {
    while (!queued_.empty()) {
        // Calls queued while a round runs go into the fresh vector and run in the next round; the
        // loop ends when a round queues nothing.
        auto calls = std::exchange(queued_, {});
        for (auto& call : calls) call();
    }
}

// ---------------------------------------------------------------- threaded host

class ThreadedHost::Thread : public IWorkerThread {
public:
    Thread(ThreadedHost& host, std::function<void()> body) : host_(host) {
        // The lambda uses this, so the Thread object must outlive the thread; its destructor joins
        // through WaitFor.
        thread_ = std::thread([this, body = std::move(body)] {
            body();
            {
                std::lock_guard lock(host_.mutex_);
                finished_ = true;
                ++host_.finished_;
            }
            host_.changed_.notify_all();
        });
    }
    ~Thread() override { WaitFor(); }

    void WaitFor() override {
        // After a join the thread is no longer joinable, so a second WaitFor or the destructor
        // returns at once.
        if (!thread_.joinable()) return;
        if (host_.OnWaitFor) host_.OnWaitFor();
        std::unique_lock lock(host_.mutex_);
        for (;;) {
            // While waiting it serves jobs from any worker, not only its own; it leaves only once
            // its thread has finished and no job is waiting.
            host_.changed_.wait(lock, [this] { return finished_ || !host_.jobs_.empty(); });
            if (!host_.jobs_.empty())
                host_.ServeOne(lock);
            else
                break;
        }
        lock.unlock();
        thread_.join();
        --host_.running_;
    }

private:
    ThreadedHost& host_;
    bool finished_ = false;  // under the host's lock
    std::thread thread_;
};

ThreadedHost::~ThreadedHost() = default;

std::unique_ptr<IWorkerThread> ThreadedHost::Start(std::function<void()> body) {
    ++started_;
    ++running_;
    return std::make_unique<Thread>(*this, std::move(body));
}

void ThreadedHost::Synchronize(const std::function<void()>& call) {
    // The Job lives in this frame, which stays alive because the worker blocks until done is set.
    Job job{&call, nullptr};
    std::unique_lock lock(mutex_);
    jobs_.push_back(&job);
    changed_.notify_all();
    changed_.wait(lock, [&job] { return job.done; });
    // An exception from the call, caught on the serving thread, surfaces here on the worker.
    if (job.error) std::rethrow_exception(job.error);
}

void ThreadedHost::ServeOne(std::unique_lock<std::mutex>& lock) {
    Job* job = jobs_.front();
    jobs_.pop_front();
    // The call runs without the lock, so workers can post more jobs meanwhile.
    lock.unlock();
    try {
        (*job->call)();
    } catch (...) {
        job->error = std::current_exception();
    }
    lock.lock();
    job->done = true;
    changed_.notify_all();
}

bool ThreadedHost::ServeUntil(const std::function<bool()>& condition) {
    using namespace std::chrono;
    // False after ten seconds if Condition never held.
    const auto deadline = steady_clock::now() + seconds(10);
    while (!condition()) {
        if (steady_clock::now() > deadline) return false;
        std::unique_lock lock(mutex_);
        // The 5 ms wait rechecks Condition even when nothing is announced.
        if (changed_.wait_for(lock, milliseconds(5), [this] { return !jobs_.empty(); })) ServeOne(lock);
    }
    return true;
}

bool ThreadedHost::WaitForJob() {
    std::unique_lock lock(mutex_);
    // True once a job waits, false after ten seconds; the job is left for a later serve.
    return changed_.wait_for(lock, std::chrono::seconds(10), [this] { return !jobs_.empty(); });
}

int ThreadedHost::Finished() const {
    std::lock_guard lock(mutex_);
    return finished_;
}

void ThreadedHost::RunQueued() {
    while (!queued_.empty()) {
        auto calls = std::exchange(queued_, {});
        for (auto& call : calls) call();
    }
}

}  // namespace kalvort::test
