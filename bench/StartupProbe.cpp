// The stopwatch of tools/startup-cost.sh, run under the same Wine as the
// program it times:
//   startup_probe CLASS SECONDS PROGRAM [ARGUMENTS]
// starts PROGRAM and takes, from outside, the time until its notification
// area icon (id 1 of any of its windows) is there and its top-level window
// of class CLASS answers a sent message: the tray icon and an idle message
// loop. Then, for SECONDS, it sends that window a message every 10 ms and
// takes each round trip: a long one is a stall of the program's message
// loop. The program is ended at the end. Prints one line:
//   ready_ms=… tray_ms=… max_stall_ms=… stalls_over_100ms=… round_trips=…
// and, on further lines, every round trip over 50 ms with its time.
#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

double Now() {
    static LARGE_INTEGER frequency = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER counter;
    QueryPerformanceCounter(&counter);
    return 1000.0 * static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

struct Windows {
    DWORD process;
    std::vector<HWND> all;
};

BOOL CALLBACK CollectChild(HWND wnd, LPARAM param) {
    reinterpret_cast<Windows*>(param)->all.push_back(wnd);
    return TRUE;
}

BOOL CALLBACK CollectTop(HWND wnd, LPARAM param) {
    auto* windows = reinterpret_cast<Windows*>(param);
    DWORD process = 0;
    GetWindowThreadProcessId(wnd, &process);
    if (process != windows->process) return TRUE;
    windows->all.push_back(wnd);
    EnumChildWindows(wnd, CollectChild, param);
    return TRUE;
}

std::vector<HWND> WindowsOf(DWORD process) {
    Windows windows{process, {}};
    EnumWindows(CollectTop, reinterpret_cast<LPARAM>(&windows));
    return windows.all;
}

// A modify that changes nothing succeeds only for an icon the shell holds.
bool HasTrayIcon(const std::vector<HWND>& windows) {
    for (HWND wnd : windows) {
        NOTIFYICONDATAW data{};
        data.cbSize = NOTIFYICONDATAW_V1_SIZE;
        data.hWnd = wnd;
        data.uID = 1;
        if (Shell_NotifyIconW(NIM_MODIFY, &data)) return true;
    }
    return false;
}

HWND TopWindowOfClass(const std::vector<HWND>& windows, const wchar_t* className) {
    for (HWND wnd : windows) {
        wchar_t name[64] = {};
        if (GetParent(wnd) == nullptr && GetClassNameW(wnd, name, 64) && wcscmp(name, className) == 0)
            return wnd;
    }
    return nullptr;
}

// Milliseconds for one sent message to come back; -1 when the window is gone.
double RoundTrip(HWND wnd) {
    const double start = Now();
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(wnd, WM_NULL, 0, 0, SMTO_NORMAL, 600000, &result)) return -1;
    return Now() - start;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    if (argc < 4) {
        fwprintf(stderr, L"usage: startup_probe CLASS SECONDS PROGRAM [ARGUMENTS]\n");
        return 2;
    }
    const wchar_t* className = argv[1];
    const double seconds = _wtof(argv[2]);
    std::wstring commandLine = L"\"" + std::wstring(argv[3]) + L"\"";
    for (int i = 4; i < argc; ++i) commandLine += L" " + std::wstring(argv[i]);

    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    const double started = Now();
    if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &process)) {
        fwprintf(stderr, L"cannot start %ls (%lu)\n", argv[3], GetLastError());
        return 1;
    }
    CloseHandle(process.hThread);

    // Both looked for every millisecond; an hour is as long as it may take.
    double trayAt = -1;
    HWND window = nullptr;
    while (Now() - started < 3600000.0) {
        if (WaitForSingleObject(process.hProcess, 0) == WAIT_OBJECT_0) {
            fwprintf(stderr, L"the program ended before it was ready\n");
            return 1;
        }
        std::vector<HWND> windows = WindowsOf(process.dwProcessId);
        if (trayAt < 0 && HasTrayIcon(windows)) trayAt = Now() - started;
        if (!window) window = TopWindowOfClass(windows, className);
        if (trayAt >= 0 && window) break;
        Sleep(1);
    }
    if (trayAt < 0 || !window) {
        fwprintf(stderr, L"no tray icon or no window of class %ls\n", className);
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    if (RoundTrip(window) < 0) {
        fwprintf(stderr, L"the window did not answer\n");
        TerminateProcess(process.hProcess, 1);
        return 1;
    }
    const double readyAt = Now() - started;

    double maxStall = 0;
    int over100 = 0;
    int trips = 0;
    std::vector<std::pair<double, double>> longTrips;
    const double watchEnd = Now() + 1000.0 * seconds;
    while (Now() < watchEnd) {
        const double at = Now() - started;
        const double trip = RoundTrip(window);
        if (trip < 0) {
            fwprintf(stderr, L"the window went away at %.0f ms\n", at);
            return 1;
        }
        ++trips;
        if (trip > maxStall) maxStall = trip;
        if (trip > 100) ++over100;
        if (trip > 50) longTrips.emplace_back(at, trip);
        Sleep(10);
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hProcess);

    wprintf(L"ready_ms=%.0f tray_ms=%.0f max_stall_ms=%.1f stalls_over_100ms=%d round_trips=%d\n", readyAt,
            trayAt, maxStall, over100, trips);
    for (auto [at, trip] : longTrips) wprintf(L"  stall of %.0f ms at %.0f ms\n", trip, at);
    return 0;
}
