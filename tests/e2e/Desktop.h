#pragma once
// The desktop as a user drives it, for the tests that type keys, move the
// mouse, open the launcher's menus and watch the foreground: real key
// strokes and mouse events, the test's own window in front, and bounded
// waits that keep that window answering.

#include <windows.h>

#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

#include "e2e/Driver.h"
#include "e2e/Utf8.h"

namespace kalvort::e2e {

// The test's own windows answer the messages the launcher sends them (a
// change of the foreground sends some) while the test waits.
inline void Pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
}

inline bool WaitPumping(const std::function<bool()>& condition, DWORD timeoutMs = 5000) {
    return WaitFor(
        [&] {
            Pump();
            return condition();
        },
        timeoutMs);
}

// The open menu window of the launcher, waited for.
inline HWND WaitForMenu(const Launcher& kalvort, DWORD timeoutMs = 5000) {
    HWND menu = nullptr;
    WaitPumping(
        [&] {
            auto menus = kalvort.Menus();
            menu = menus.empty() ? nullptr : menus.front();
            return menu != nullptr;
        },
        timeoutMs);
    return menu;
}

inline bool MenuClosed(const Launcher& kalvort, DWORD timeoutMs = 5000) {
    return WaitPumping([&] { return kalvort.Menus().empty(); }, timeoutMs);
}

// A window for a failure message: its class and whose it is.
inline std::string Describe(HWND window) {
    if (!window) return "none";
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return Utf8(name) +
           (process == GetCurrentProcessId() ? " of the test" : " of process " + std::to_string(process));
}

// Real key strokes, as the keyboard gives them.
inline void Keys(std::initializer_list<std::pair<WORD, bool>> strokes) {
    std::vector<INPUT> inputs;
    for (auto [key, down] : strokes) {
        INPUT input{};
        input.type = INPUT_KEYBOARD;
        input.ki.wVk = key;
        input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
        input.ki.dwFlags = down ? 0 : KEYEVENTF_KEYUP;
        inputs.push_back(input);
    }
    SendInput(static_cast<UINT>(inputs.size()), inputs.data(), sizeof(INPUT));
}
inline void Press(WORD key) {
    Keys({{key, true}, {key, false}});
}

// One event of the real mouse; a move goes to screen point At.
inline void Mouse(DWORD flags, POINT at = {}) {
    INPUT input{};
    input.type = INPUT_MOUSE;
    input.mi.dwFlags = flags;
    if (flags & MOUSEEVENTF_MOVE) {
        input.mi.dwFlags |= MOUSEEVENTF_ABSOLUTE;
        input.mi.dx = at.x * 65535 / (GetSystemMetrics(SM_CXSCREEN) - 1);
        input.mi.dy = at.y * 65535 / (GetSystemMetrics(SM_CYSCREEN) - 1);
    }
    SendInput(1, &input, sizeof input);
}
inline void MouseTo(POINT at) {
    Mouse(MOUSEEVENTF_MOVE, at);
}
inline void LeftButton(bool down) {
    Mouse(down ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_LEFTUP);
}

inline POINT Centre(HWND window) {
    RECT rect;
    GetWindowRect(window, &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

// Time for a mouse event to reach the window under the cursor.
inline void Settle() {
    WaitPumping([] { return false; }, 60);
}

// A press at From, moves in steps to To, and the release there.
inline void MouseDrag(POINT from, POINT to) {
    MouseTo(from);
    Settle();
    LeftButton(true);
    Settle();
    constexpr int kSteps = 12;
    for (int step = 1; step <= kSteps; ++step) {
        MouseTo({from.x + (to.x - from.x) * step / kSteps, from.y + (to.y - from.y) * step / kSteps});
        Settle();
    }
    LeftButton(false);
    Settle();
}

// A click of its own at At, not the second of a double click.
inline void Click(POINT at) {
    WaitPumping([] { return false; }, GetDoubleClickTime() + 100);
    MouseTo(at);
    Settle();
    LeftButton(true);
    LeftButton(false);
    Settle();
}

// A window of the test itself, in front and focused, as the user's work.
class UsersWindow {
public:
    UsersWindow() {
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"KalvortUsersWindow";
        RegisterClassW(&wc);
        window_ = CreateWindowExW(0, wc.lpszClassName, L"作業中", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 700, 500,
                                  300, 200, nullptr, nullptr, wc.hInstance, nullptr);
        Activate();
    }
    ~UsersWindow() { DestroyWindow(window_); }
    UsersWindow(const UsersWindow&) = delete;
    UsersWindow& operator=(const UsersWindow&) = delete;

    HWND Handle() const { return window_; }
    void Activate() {
        SetForegroundWindow(window_);
        SetFocus(window_);
        Pump();
    }
    bool InFrontAndFocused() {
        Pump();
        return GetForegroundWindow() == window_ && GetFocus() == window_;
    }

private:
    HWND window_;
};

}  // namespace kalvort::e2e
