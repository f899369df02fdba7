#pragma once
// Worker threads and their hand-over to the user-interface thread, for the
// model's IThreadHost. Make it on the user-interface thread: its hidden
// window belongs to that thread, and every synchronized call is a message
// sent to it, so it runs there whatever loop the thread is in.

#include <windows.h>

#include <deque>
#include <functional>
#include <memory>

#include "core/SeekIconThread.h"
#include "ui/Handles.h"

namespace kalvort {

class TThreadHost : public IThreadHost {
public:
    TThreadHost();
    ~TThreadHost() override;
    TThreadHost(const TThreadHost&) = delete;
    TThreadHost& operator=(const TThreadHost&) = delete;

    // The thread starts suspended and runs once it is set up; it has COM
    // (single-threaded apartment) for the shell's calls.
    std::unique_ptr<IWorkerThread> Start(std::function<void()> body) override;
    void Synchronize(const std::function<void()>& call) override;
    void Queue(std::function<void()> call) override;

    HWND Window() const { return window_.get(); }

private:
    static LRESULT CALLBACK WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    void RunQueued();

    UniqueWindow window_;
    std::deque<std::function<void()>> queued_;
};

}  // namespace kalvort
