#pragma once
// Drives a real pop-up menu from a timer while the menu runs its own loop:
// steps that wait for the menu windows and post keys to them.

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "ui/Menus.h"

namespace kalvort {

// What the timer does while the menu runs its own loop.
struct MenuDriver {
    static BOOL CALLBACK CollectMenu(HWND wnd, LPARAM param) {
        wchar_t name[16] = {};
        DWORD process = 0;
        GetWindowThreadProcessId(wnd, &process);
        if (process == GetCurrentProcessId() && GetClassNameW(wnd, name, 16) &&
            std::wstring(name) == L"#32768" && IsWindowVisible(wnd))
            reinterpret_cast<std::vector<HWND>*>(param)->push_back(wnd);
        return TRUE;
    }
    std::vector<HWND> Menus() const {
        std::vector<HWND> menus;
        EnumWindows(CollectMenu, reinterpret_cast<LPARAM>(&menus));
        return menus;
    }
    // The menu a menu window shows.
    static HMENU MenuOf(HWND menu) { return reinterpret_cast<HMENU>(SendMessageW(menu, MN_GETHMENU, 0, 0)); }
    static void Key(HWND menu, UINT vk) {
        LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(vk, MAPVK_VK_TO_VSC)) << 16;
        PostMessageW(menu, WM_KEYDOWN, vk, scan | 1);
        PostMessageW(menu, WM_KEYUP, vk, scan | 1 | (1u << 30) | (1u << 31));
    }

    // Steps run one per tick once Ready holds for them; a menu still open
    // after six seconds is closed.
    struct Step {
        std::function<bool(const MenuDriver&)> ready;
        std::function<void(const MenuDriver&)> act;
    };
    std::vector<Step> steps;
    size_t next = 0;
    int ticks = 0;
    bool timedOut = false;

    static inline MenuDriver* current = nullptr;
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD) {
        MenuDriver& d = *current;
        if (++d.ticks > 60) {
            d.timedOut = true;
            EndMenu();
            return;
        }
        if (d.next < d.steps.size() && d.steps[d.next].ready(d)) d.steps[d.next++].act(d);
    }
    void Run(TPopupMenu& menu, int x, int y) {
        current = this;
        UINT_PTR timer = SetTimer(nullptr, 0, 100, Tick);
        menu.Popup(x, y);
        KillTimer(nullptr, timer);
        current = nullptr;
    }
};

}  // namespace kalvort
