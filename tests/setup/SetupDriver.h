#pragma once
// Drives the real Setup.exe from outside: starts it in a folder of the
// test's choosing, finds its dialog and the boxes it shows, works the
// dialog's controls by their fixed ids and presses the boxes' buttons, and
// makes and reads shortcuts with the shell's own link object.

#include <windows.h>
// windows.h first.
#include <shlobj.h>

#include <optional>
#include <string>
#include <vector>

#include "e2e/Driver.h"

namespace kalvort::e2e {

// The machine's entry for the launcher in its list of installed programs.
constexpr wchar_t kUninstallKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kalvort";

class SetupProgram {
public:
    explicit SetupProgram(std::wstring program) : program_(std::move(program)) {}
    ~SetupProgram() {
        if (process_) {
            if (WaitForSingleObject(process_, 0) == WAIT_TIMEOUT) TerminateProcess(process_, 1);
            CloseHandle(process_);
        }
    }
    SetupProgram(const SetupProgram&) = delete;
    SetupProgram& operator=(const SetupProgram&) = delete;

    // Starts the program with Arguments in Folder, its current folder.
    bool Start(const std::wstring& arguments, const std::wstring& folder) {
        std::wstring line = L"\"" + program_ + L"\" " + arguments;
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(program_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            folder.c_str(), &si, &pi))
            return false;
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        processId_ = pi.dwProcessId;
        return true;
    }

    // The next box the program shows, once there is one.
    HWND WaitForBox(DWORD timeoutMs = 10000) {
        HWND box = nullptr;
        WaitFor(
            [&] {
                for (HWND wnd : WindowsOfClass(L"#32770")) {
                    DWORD pid = 0;
                    GetWindowThreadProcessId(wnd, &pid);
                    if (pid == processId_ && IsWindowVisible(wnd) && wnd != pressed_) box = wnd;
                }
                return box != nullptr || Ended();
            },
            timeoutMs);
        return box;
    }

    // The program's shown top-level window of Class, once there is one.
    HWND WaitForWindow(const wchar_t* className, DWORD timeoutMs = 10000) {
        HWND found = nullptr;
        WaitFor(
            [&] {
                for (HWND wnd : WindowsOfClass(className)) {
                    DWORD pid = 0;
                    GetWindowThreadProcessId(wnd, &pid);
                    if (pid == processId_ && IsWindowVisible(wnd)) found = wnd;
                }
                return found != nullptr || Ended();
            },
            timeoutMs);
        return found;
    }

    // Presses the box's button as a click would, and waits for the box to go.
    bool Press(HWND box, int button) {
        HWND control = GetDlgItem(box, button);
        if (!control) return false;
        PostMessageW(control, BM_CLICK, 0, 0);
        pressed_ = box;
        return WaitFor([&] { return !IsWindow(box) || !IsWindowVisible(box); });
    }

    bool Ended() const { return !process_ || WaitForSingleObject(process_, 0) == WAIT_OBJECT_0; }
    bool WaitForExit(DWORD timeoutMs = 15000) const {
        return !process_ || WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
    }
    DWORD ExitCode() const {
        DWORD code = STILL_ACTIVE;
        if (process_) GetExitCodeProcess(process_, &code);
        return code;
    }

private:
    std::wstring program_;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    HWND pressed_ = nullptr;
};

// A control of a window by its fixed id, searched as any outside program can.
inline HWND ControlById(HWND window, int id) {
    struct Search {
        int id;
        HWND found = nullptr;
    } search{id};
    EnumChildWindows(
        window,
        [](HWND wnd, LPARAM param) -> BOOL {
            auto* s = reinterpret_cast<Search*>(param);
            if (GetDlgCtrlID(wnd) != s->id) return TRUE;
            s->found = wnd;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// A window's text as the window itself answers it (an edit's current text).
inline std::wstring TextOf(HWND wnd) {
    DWORD_PTR length = 0;
    if (!SendMessageTimeoutW(wnd, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length)) return {};
    std::wstring text(length + 1, L'\0');
    DWORD_PTR copied = 0;
    SendMessageTimeoutW(wnd, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()), SMTO_ABORTIFHUNG,
                        5000, &copied);
    text.resize(copied);
    return text;
}

inline std::wstring ClassOf(HWND wnd) {
    wchar_t name[64] = {};
    GetClassNameW(wnd, name, 64);
    return name;
}

// A control's place in its window's client area.
inline RECT PlaceIn(HWND window, HWND control) {
    RECT rect{};
    GetWindowRect(control, &rect);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

// The control that has the keyboard focus in the thread of Window.
inline HWND FocusIn(HWND window) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

inline bool Checked(HWND box) {
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

// A window of the launcher's class, as if it ran.
class LauncherWindow {
public:
    LauncherWindow() {
        WNDCLASSEXW wc{};
        wc.cbSize = sizeof wc;
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"TKalvortMain";
        RegisterClassExW(&wc);
        wnd_ = CreateWindowExW(0, L"TKalvortMain", L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance,
                               nullptr);
    }
    ~LauncherWindow() { DestroyWindow(wnd_); }
    LauncherWindow(const LauncherWindow&) = delete;
    LauncherWindow& operator=(const LauncherWindow&) = delete;

private:
    HWND wnd_;
};

inline std::wstring SpecialFolder(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

inline bool FileThere(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

inline std::wstring ShortPathOf(const std::wstring& path) {
    wchar_t buffer[MAX_PATH];
    DWORD n = GetShortPathNameW(path.c_str(), buffer, MAX_PATH);
    return std::wstring(buffer, n < MAX_PATH ? n : 0);
}

// What a shortcut holds, read with the shell's link object.
struct ShortcutRead {
    std::wstring target, workDir, arguments, description;
};

inline bool MakeShortcut(const std::wstring& file, const std::wstring& target) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return false;
    link->SetPath(target.c_str());
    IPersistFile* persist = nullptr;
    bool saved = SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
                 SUCCEEDED(persist->Save(file.c_str(), TRUE));
    if (persist) persist->Release();
    link->Release();
    return saved;
}

inline std::optional<ShortcutRead> ReadShortcut(const std::wstring& file) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return std::nullopt;
    IPersistFile* persist = nullptr;
    std::optional<ShortcutRead> read;
    if (SUCCEEDED(link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist))) &&
        SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
        wchar_t buffer[1024];
        ShortcutRead r;
        link->GetPath(buffer, 1024, nullptr, SLGP_RAWPATH);
        r.target = buffer;
        link->GetWorkingDirectory(buffer, 1024);
        r.workDir = buffer;
        link->GetArguments(buffer, 1024);
        r.arguments = buffer;
        link->GetDescription(buffer, 1024);
        r.description = buffer;
        read = r;
    }
    if (persist) persist->Release();
    link->Release();
    return read;
}

// The four folders the setup makes its shortcut in.
inline std::vector<std::wstring> ShortcutFolders() {
    return {SpecialFolder(CSIDL_DESKTOP), SpecialFolder(CSIDL_PROGRAMS), SpecialFolder(CSIDL_STARTUP),
            SpecialFolder(CSIDL_SENDTO)};
}

inline std::wstring ShortcutIn(const std::wstring& folder) {
    return folder + L"\\カルボト for Windows.lnk";
}

}  // namespace kalvort::e2e
