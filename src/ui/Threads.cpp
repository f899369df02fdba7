/*
 * Runs worker bodies on their own Win32 threads and brings calls back to the thread that made the
 * host, through a hidden message-only window. Synchronize sends a message, so the worker blocks
 * until the call has run on the window's thread; an exception from the call is carried back in a
 * SyncCall and rethrown on the worker. Queue appends to a deque and posts a wake-up message, and
 * the window procedure then drains the whole deque, so one post can run several calls. The window
 * finds its host through GWLP_USERDATA, which the destructor clears, so a wake-up that arrives
 * later runs nothing.
 */
#include "ui/Threads.h"

#include <objbase.h>
#include <process.h>

#include <exception>
#include <utility>

#include "ui/Application.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

constexpr wchar_t kHostClass[] = L"TThreadHost";
// Private message numbers above WM_APP, read only by this host's window procedure.
constexpr UINT kSynchronize = WM_APP + 1;
constexpr UINT kRunQueued = WM_APP + 2;

// Lives on the calling worker's stack for the length of the SendMessageW, so the call pointer and
// the captured exception stay valid until the send returns.
struct SyncCall {
    const std::function<void()>* call;
    std::exception_ptr error;
};

class TWin32Thread : public IWorkerThread {
public:
    explicit TWin32Thread(std::function<void()> body) : body_(std::move(body)) {
        // The thread is created suspended and resumed only once thread_ holds its handle.
        auto handle = _beginthreadex(nullptr, 0, Entry, this, CREATE_SUSPENDED, nullptr);
        if (!handle) throw EWin32Error("_beginthreadex", GetLastError());
        thread_.reset(reinterpret_cast<HANDLE>(handle));
        ResumeThread(thread_.get());
    }
    ~TWin32Thread() override { WaitFor(); }

    void WaitFor() override {
        // Serves the messages the thread sends meanwhile, and nothing else:
        // no input, no timer, no posted command runs inside a teardown.
        while (thread_) {
            HANDLE handle = thread_.get();
            // Wakes when the thread ends (WAIT_OBJECT_0) or when a message is sent to this thread
            // (WAIT_OBJECT_0 + 1); a worker blocked in Synchronize could otherwise never finish
            // while this thread waits for it.
            DWORD r = MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, QS_SENDMESSAGE);
            if (r == WAIT_OBJECT_0 + 1) {
                MSG msg;
                // Peeking with PM_QS_SENDMESSAGE delivers the pending sent messages without
                // removing any posted one.
                PeekMessageW(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
                continue;
            }
            // On any other wait result the handle is still waited on plainly, so thread_ is
            // released only after the thread has ended.
            if (r != WAIT_OBJECT_0) WaitForSingleObject(handle, INFINITE);
            thread_.reset();
        }
    }

private:
    static unsigned __stdcall Entry(void* self) {
        // Each worker enters its own single-threaded apartment; CoUninitialize is paired only with
        // a CoInitializeEx that succeeded, S_FALSE included.
        HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        // Nothing may leave the thread.
        try {
            static_cast<TWin32Thread*>(self)->body_();
        } catch (...) {
        }
        if (SUCCEEDED(com)) CoUninitialize();
        return 0;
    }

    std::function<void()> body_;
    UniqueHandle thread_;
};

}  // namespace

TThreadHost::TThreadHost() {
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = WndProc;
    wc.lpszClassName = kHostClass;
    RegisterWindowClass(wc);
    window_.reset(CreateWindowExW(0, kHostClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                  GetModuleHandleW(nullptr), nullptr));
    if (!window_) throw EWin32Error("CreateWindowEx", GetLastError());
    // Until this line WndProc sees a null host, and a kRunQueued message then runs nothing.
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TThreadHost::~TThreadHost() {
    SetWindowLongPtrW(window_.get(), GWLP_USERDATA, 0);
}

std::unique_ptr<IWorkerThread> TThreadHost::Start(std::function<void()> body) {
    return std::make_unique<TWin32Thread>(std::move(body));
}

void TThreadHost::Synchronize(const std::function<void()>& call) {
    SyncCall sync{&call, nullptr};
    // Sent, not posted: the worker waits until the call has run.
    SendMessageW(window_.get(), kSynchronize, 0, reinterpret_cast<LPARAM>(&sync));
    // An exception thrown by the call on the window's thread is rethrown here, on the calling
    // thread.
    if (sync.error) std::rethrow_exception(sync.error);
}

void TThreadHost::Queue(std::function<void()> call) {
    queued_.push_back(std::move(call));
    PostMessageW(window_.get(), kRunQueued, 0, 0);
}

void TThreadHost::RunQueued() {
    while (!queued_.empty()) {
        // Each call is moved out and popped before it runs, so a call that queues another only
        // extends this same drain; Guard receives whatever the call throws.
        std::function<void()> call = std::move(queued_.front());
        queued_.pop_front();
        Guard(call);
    }
}

LRESULT CALLBACK TThreadHost::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* host = reinterpret_cast<TThreadHost*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    switch (msg) {
        case kSynchronize: {
            auto* sync = reinterpret_cast<SyncCall*>(lParam);
            // The exception goes back to the worker, never through this frame.
            try {
                (*sync->call)();
            } catch (...) {
                sync->error = std::current_exception();
            }
            return 0;
        }
        case kRunQueued:
            // A null host means the destructor has already run; leftover wake-ups are dropped.
            if (host) host->RunQueued();
            return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace kalvort
