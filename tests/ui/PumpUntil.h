#pragma once
// Runs the program's message loop in a test until a condition holds.

#include <windows.h>

#include <functional>

#include "ui/Application.h"

namespace kalvort::test {

// False when Condition still fails after TimeoutMs.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD timeoutMs = 10000) {
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs) return false;
        Application().ProcessMessages();
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
    return true;
}

}  // namespace kalvort::test
