// The yardstick of tools/idle-cost.sh and tools/startup-cost.sh: a hidden
// top-level window with a 200 ms timer that does nothing, as cheap as a
// resident program can be. Started with "/tray" it also puts an icon (id 1
// of its window) into the notification area, as a resident launcher does.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cwchar>

namespace {

LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_TIMER:
            return 0;
        case WM_DESTROY:
            PostQuitMessage(0);
            return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

void AddTrayIcon(HWND wnd) {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = wnd;
    data.uID = 1;
    data.uFlags = NIF_ICON | NIF_MESSAGE | NIF_TIP;
    data.uCallbackMessage = WM_USER + 0x66;
    data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wcscpy(data.szTip, L"Idle");
    Shell_NotifyIconW(NIM_ADD, &data);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int) {
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = WindowProc;
    windowClass.hInstance = instance;
    windowClass.lpszClassName = L"IdleWindow";
    if (!RegisterClassW(&windowClass)) return 1;
    HWND wnd = CreateWindowExW(0, L"IdleWindow", L"Idle", WS_OVERLAPPEDWINDOW, CW_USEDEFAULT, CW_USEDEFAULT,
                               614, 446, nullptr, nullptr, instance, nullptr);
    if (!wnd) return 1;
    if (wcsstr(commandLine, L"/tray")) AddTrayIcon(wnd);
    SetTimer(wnd, 1, 200, nullptr);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return 0;
}
