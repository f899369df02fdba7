#pragma once
// The desktop as a user drives it, for the tests that type keys, open the
// launcher's menus and watch the foreground: real key strokes, the test's
// own window in front, and bounded waits that keep that window answering.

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
