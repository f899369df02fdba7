/*
 * Maps the ids that SetTimer hands out for window-less timers to their TTimer objects, so the one
 * shared TimerProc can find the timer that fired and run its OnTimer under Guard.
 */
#include "ui/Timer.h"

#include <map>

#include "ui/Application.h"

namespace kalvort {

namespace {
std::map<UINT_PTR, TTimer*>& Timers() {
    static std::map<UINT_PTR, TTimer*> timers;
    return timers;
}
}  // namespace

TTimer::~TTimer() {
    SetEnabled(false);
}

void TTimer::SetEnabled(bool enabled) {
    if (enabled == Enabled()) return;
    if (enabled) {
        // With no window the system picks the id; a zero id leaves the timer disabled.
        id_ = SetTimer(nullptr, 0, interval_, TimerProc);
        if (id_) Timers()[id_] = this;
    } else {
        KillTimer(nullptr, id_);
        Timers().erase(id_);
        id_ = 0;
    }
}

void CALLBACK TTimer::TimerProc(HWND, UINT, UINT_PTR id, DWORD) {
    auto it = Timers().find(id);
    if (it == Timers().end() || !it->second->OnTimer) return;
    TTimer* timer = it->second;
    Guard([&] { timer->OnTimer(); });
}

}  // namespace kalvort
