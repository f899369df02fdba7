#pragma once
// A timer that fires OnTimer on the user-interface thread, also while a
// modal loop (a message box, a menu) runs.

#include <windows.h>

#include <functional>

namespace kalvort {

class TTimer {
public:
    explicit TTimer(UINT interval = 1000) : interval_(interval) {}
    ~TTimer();
    TTimer(const TTimer&) = delete;
    TTimer& operator=(const TTimer&) = delete;

    bool Enabled() const { return id_ != 0; }
    void SetEnabled(bool enabled);

    std::function<void()> OnTimer;

private:
    static void CALLBACK TimerProc(HWND, UINT, UINT_PTR id, DWORD);

    UINT interval_;
    UINT_PTR id_ = 0;
};

}  // namespace kalvort
