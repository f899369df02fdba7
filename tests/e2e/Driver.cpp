/*
 * Drives the launcher from tests: it copies the program into a fresh scratch folder under the temp
 * path, starts it there, finds its windows by process and class, works its main menu with keyboard
 * messages, and reads and writes the registry. Most waits are polls through WaitFor, which calls a
 * condition every 20 ms until it holds or time runs out. A Launcher keeps the process handle and
 * id set by Start; StartAgain and StartAnother spawn more copies from the same folder without
 * touching that state. Its destructor ends the process through the menu's Exit, or through end of
 * session when a query accepted it, and kills it when that does not finish it.
 */
#include "e2e/Driver.h"

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>

namespace kalvort::e2e {

// The condition is tried once before any time check, so a timeout of 0 still gives one try; the
// unsigned subtraction of tick counts stays right across the counter's wrap.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs) {
    DWORD start = GetTickCount();
    for (;;) {
        if (condition()) return true;
        if (GetTickCount() - start >= timeoutMs) return false;
        Sleep(20);
    }
}

// The result keeps its trailing backslash, so a file name can be appended directly.
std::wstring BinFolder() {
    wchar_t path[MAX_PATH];
    DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, n);
    return folder.substr(0, folder.find_last_of(L'\\') + 1);
}

namespace {

void RemoveTree(const std::wstring& folder) {
    // SHFileOperation wants a double-NUL-terminated list.
    std::wstring from = folder;
    while (!from.empty() && from.back() == L'\\') from.pop_back();
    // This NUL plus the one c_str adds make the double terminator.
    from.push_back(L'\0');
    SHFILEOPSTRUCTW op{};
    op.wFunc = FO_DELETE;
    op.pFrom = from.c_str();
    // FOF_NO_UI deletes without confirmation or progress dialogs; the result is not checked, so a
    // folder that does not exist is no failure.
    op.fFlags = FOF_NO_UI;
    SHFileOperationW(&op);
}

// Carries the filters and the results through EnumWindows' LPARAM; a processId of 0 or a null
// className means that filter is off.
struct FindContext {
    DWORD processId;
    const wchar_t* className;
    bool visibleOnly;
    std::vector<HWND> found;
};

// Always returns TRUE so the enumeration visits every window; a window is kept only when it passes
// each filter that is set.
BOOL CALLBACK CollectWindow(HWND wnd, LPARAM param) {
    auto* c = reinterpret_cast<FindContext*>(param);
    DWORD pid = 0;
    GetWindowThreadProcessId(wnd, &pid);
    if (c->processId && pid != c->processId) return TRUE;
    if (c->visibleOnly && !IsWindowVisible(wnd)) return TRUE;
    if (c->className) {
        wchar_t name[256];
        GetClassNameW(wnd, name, 256);
        if (lstrcmpW(name, c->className) != 0) return TRUE;
    }
    c->found.push_back(wnd);
    return TRUE;
}

std::vector<HWND> FindWindows(DWORD processId, const wchar_t* className, bool visibleOnly) {
    FindContext context{processId, className, visibleOnly, {}};
    // EnumWindows lists top-level windows only, so child controls are never found here.
    EnumWindows(CollectWindow, reinterpret_cast<LPARAM>(&context));
    return context.found;
}

// The program is quoted to survive spaces; arguments are joined as given, so a caller must quote
// any that contain spaces.
std::wstring CommandLine(const std::wstring& program, const std::vector<std::wstring>& arguments) {
    std::wstring line = L"\"" + program + L"\"";
    for (const auto& argument : arguments) line += L" " + argument;
    return line;
}

HANDLE Spawn(const std::wstring& program, const std::wstring& folder,
             const std::vector<std::wstring>& arguments, DWORD* processId) {
    std::wstring line = CommandLine(program, arguments);
    STARTUPINFOW si{};
    si.cb = sizeof si;
    PROCESS_INFORMATION pi{};
    // The command line goes in as a writable buffer because CreateProcessW may change it; the
    // working folder is the scratch folder.
    if (!CreateProcessW(program.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(),
                        &si, &pi))
        return nullptr;
    // Only the process handle is returned, and the caller owns it and must close it.
    CloseHandle(pi.hThread);
    if (processId) *processId = pi.dwProcessId;
    return pi.hProcess;
}

}  // namespace

// The shared parent is created first, then any leftover folder of this name is removed, so each
// test starts with an empty one.
ScratchFolder::ScratchFolder(const std::wstring& name) {
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    path_ = std::wstring(temp) + L"kalvort-e2e\\";
    CreateDirectoryW(path_.c_str(), nullptr);
    path_ += name + L"\\";
    RemoveTree(path_);
    CreateDirectoryW(path_.c_str(), nullptr);
}

ScratchFolder::~ScratchFolder() {
    RemoveTree(path_);
}

Launcher::Launcher(const ScratchFolder& folder)
    : folder_(folder.Path()), program_(folder.Path() + L"Kalvort.exe") {
    // FALSE lets an existing copy be overwritten by the current build from the test's own folder.
    CopyFileW((BinFolder() + L"Kalvort.exe").c_str(), program_.c_str(), FALSE);
}

Launcher::~Launcher() {
    if (Running()) {
        // After an accepted end-of-session query the launcher is told the session ends and then
        // killed; otherwise it is asked to exit by menu and killed if that fails.
        if (sessionEnding_) {
            EndSession(true);
            Terminate();
        } else if (!Exit()) {
            Terminate();
        }
    }
    if (process_) CloseHandle(process_);
}

bool Launcher::Start(const std::vector<std::wstring>& arguments) {
    process_ = Spawn(program_, folder_, arguments, &processId_);
    if (!process_) return false;
    // The wait stops early if the process dies; the second MainWindow() call tells which of the
    // two ended it.
    if (!WaitFor([&] { return MainWindow() != nullptr || !Running(); }, 10000) || !MainWindow()) return false;
    // The first showing follows the window's creation.
    WaitFor([&] { return IsWindowVisible(MainWindow()) != FALSE; }, 3000);
    return true;
}

int Launcher::StartAgain(const std::vector<std::wstring>& arguments, DWORD timeoutMs, DWORD* elapsedMs) {
    DWORD start = GetTickCount();
    HANDLE process = Spawn(program_, folder_, arguments, nullptr);
    if (!process) return -1;
    // On timeout the process is killed and -1 returned; -1 also means the spawn failed.
    DWORD wait = WaitForSingleObject(process, timeoutMs);
    if (elapsedMs) *elapsedMs = GetTickCount() - start;
    DWORD code = static_cast<DWORD>(-1);
    if (wait == WAIT_OBJECT_0)
        GetExitCodeProcess(process, &code);
    else
        TerminateProcess(process, 1);
    CloseHandle(process);
    return wait == WAIT_OBJECT_0 ? static_cast<int>(code) : -1;
}

HANDLE Launcher::StartAnother(const std::vector<std::wstring>& arguments, DWORD* processId) {
    return Spawn(program_, folder_, arguments, processId);
}

// The first TKalvortMain window of the started process, hidden or not; null before Start.
HWND Launcher::MainWindow() const {
    if (!processId_) return nullptr;
    auto windows = FindWindows(processId_, L"TKalvortMain", false);
    return windows.empty() ? nullptr : windows.front();
}

bool Launcher::Running() const {
    return process_ && WaitForSingleObject(process_, 0) == WAIT_TIMEOUT;
}

bool Launcher::WaitForExit(DWORD timeoutMs) {
    // True when nothing was started.
    return !process_ || WaitForSingleObject(process_, timeoutMs) == WAIT_OBJECT_0;
}

DWORD Launcher::ExitCode() const {
    // STILL_ACTIVE is also what a process without a handle reports.
    DWORD code = STILL_ACTIVE;
    if (process_) GetExitCodeProcess(process_, &code);
    return code;
}

void Launcher::Terminate() {
    if (Running()) {
        TerminateProcess(process_, 1);
        WaitForSingleObject(process_, 5000);
    }
}

bool Launcher::WaitHidden(DWORD timeoutMs) const {
    return WaitFor([&] { return MainWindow() && !IsWindowVisible(MainWindow()); }, timeoutMs);
}

bool Launcher::WaitAnswering(DWORD timeoutMs) const {
    // A sent message is handled before the posted ones that wait, so its
    // answer says nothing of them. A posted message is handled in its turn
    // but has no answer: this one leaves a mark that a sent one reads back,
    // the hover time of the window's list (which selects nothing by hovering,
    // so the time means nothing to it), put back as it was afterwards.
    HWND list = MainWindow() ? FindWindowExW(MainWindow(), nullptr, L"SysListView32", nullptr) : nullptr;
    if (!list) return false;
    const auto hoverTime = [&](DWORD_PTR& time) {
        return SendMessageTimeoutW(list, LVM_GETHOVERTIME, 0, 0, SMTO_NORMAL, timeoutMs, &time) != 0;
    };
    DWORD_PTR before = 0;
    if (!hoverTime(before)) return false;
    // The mark always differs from the current time, so its arrival is visible: a time of 4321
    // gives a mark of 4322.
    const DWORD_PTR mark = before == 4321 ? 4322 : 4321;
    if (!PostMessageW(list, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(mark))) return false;
    DWORD_PTR now = before;
    // Each poll reads back with a sent message until the posted set has been handled.
    const bool handled = WaitFor([&] { return hoverTime(now) && now == mark; }, timeoutMs);
    // The old time is restored even after a timeout.
    SendMessageTimeoutW(list, LVM_SETHOVERTIME, 0, static_cast<LPARAM>(before), SMTO_NORMAL, timeoutMs, &now);
    return handled;
}

bool Launcher::WaitShown(DWORD timeoutMs) const {
    return WaitFor([&] { return MainWindow() && IsWindowVisible(MainWindow()); }, timeoutMs);
}

std::vector<HWND> Launcher::VisibleWindows() const {
    return FindWindows(processId_, nullptr, true);
}

std::vector<HWND> Launcher::Dialogs() const {
    // #32770 is the class of standard dialog boxes.
    return FindWindows(processId_, L"#32770", true);
}

HWND Launcher::WaitForDialog(DWORD timeoutMs) const {
    HWND dialog = nullptr;
    WaitFor(
        [&] {
            auto dialogs = Dialogs();
            dialog = dialogs.empty() ? nullptr : dialogs.front();
            return dialog != nullptr;
        },
        timeoutMs);
    return dialog;
}

std::vector<HWND> Launcher::Menus() const {
    // #32768 is the class of popup menu windows.
    return FindWindows(processId_, L"#32768", true);
}

std::wstring Launcher::DialogText(HWND dialog) {
    std::wstring text;
    // Texts of Static children are joined in z-order with no separator; each is cut to at most
    // 1023 characters.
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64];
        GetClassNameW(child, name, 64);
        if (lstrcmpiW(name, L"Static") != 0) continue;
        wchar_t buffer[1024];
        int n = GetWindowTextW(child, buffer, 1024);
        if (n > 0) text += std::wstring(buffer, static_cast<size_t>(n));
    }
    return text;
}

bool Launcher::ChooseMainMenu(wchar_t menuKey, wchar_t itemKey) {
    HWND menu = OpenMainMenu(menuKey);
    if (!menu) return false;
    // The character picks the item with that mnemonic; true only says the menu opened, not that
    // the item ran.
    PostMessageW(menu, WM_CHAR, itemKey, 0);
    return true;
}

HWND Launcher::OpenMainMenu(wchar_t menuKey) {
    HWND main = MainWindow();
    if (!main) return nullptr;
    // Up to three tries, each waiting up to 2 s for the menu.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A start without arguments shows the window minimized until the
        // first tick hides it; a hidden window is shown by a second start.
        if (IsIconic(main)) WaitHidden();
        if (!IsWindowVisible(main)) {
            StartAgain({});
            WaitShown();
        }
        // A window still minimized or hidden gets another try.
        if (IsIconic(main) || !IsWindowVisible(main)) continue;
        // SC_KEYMENU with a character opens the menu bar item with that mnemonic, as Alt plus that
        // key does.
        PostMessageW(main, WM_SYSCOMMAND, SC_KEYMENU, menuKey);
        HWND menu = nullptr;
        bool opened = WaitFor(
            [&] {
                auto menus = Menus();
                menu = menus.empty() ? nullptr : menus.front();
                return menu != nullptr;
            },
            2000);
        if (opened) return menu;
    }
    return nullptr;
}

bool Launcher::Exit() {
    // The File menu's Exit item; success needs the process gone within 10 s.
    if (!ChooseMainMenu(L'f', L'x')) return false;
    return WaitForExit(10000);
}

std::optional<LRESULT> Launcher::QueryEndSession() {
    DWORD_PTR result = 0;
    // SMTO_ABORTIFHUNG returns at once for a hung window; a hung or slow window gives nullopt and
    // leaves the flag as it was.
    if (!SendMessageTimeoutW(MainWindow(), WM_QUERYENDSESSION, 0, 0, SMTO_ABORTIFHUNG, 10000, &result))
        return std::nullopt;
    sessionEnding_ = result != 0;
    return static_cast<LRESULT>(result);
}

void Launcher::EndSession(bool ending) {
    DWORD_PTR result = 0;
    SendMessageTimeoutW(MainWindow(), WM_ENDSESSION, ending, 0, SMTO_ABORTIFHUNG, 10000, &result);
    // Only a session that does not end clears the flag; after a true end the destructor still
    // kills the process.
    if (!ending) sessionEnding_ = false;
}

std::wstring RegistryValue::String() const {
    // The bytes are read as UTF-16, an odd last byte is dropped, and trailing NULs are stripped:
    // six bytes holding "ab" and a NUL give "ab".
    std::wstring text(reinterpret_cast<const wchar_t*>(data.data()), data.size() / sizeof(wchar_t));
    while (!text.empty() && text.back() == L'\0') text.pop_back();
    return text;
}

std::uint32_t RegistryValue::Dword() const {
    std::uint32_t value = 0;
    // Fewer than 4 bytes give 0.
    if (data.size() >= 4) memcpy(&value, data.data(), 4);
    return value;
}

std::optional<RegistryValue> ReadRegistryValue(const std::wstring& key, const std::wstring& name, HKEY root) {
    HKEY handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return std::nullopt;
    RegistryValue value;
    DWORD size = 0;
    // The first call only learns the size; a value that grows before the second call makes it
    // fail, giving nullopt.
    LONG r = RegQueryValueExW(handle, name.c_str(), nullptr, &value.type, nullptr, &size);
    if (r == ERROR_SUCCESS) {
        value.data.resize(size);
        r = RegQueryValueExW(handle, name.c_str(), nullptr, &value.type, value.data.data(), &size);
    }
    RegCloseKey(handle);
    if (r != ERROR_SUCCESS) return std::nullopt;
    return value;
}

std::vector<std::wstring> RegistryValueNames(const std::wstring& key, HKEY root) {
    std::vector<std::wstring> names;
    HKEY handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        // 16384 characters hold the longest value name the registry allows; length is read back as
        // the name's size.
        wchar_t name[16384];
        DWORD length = 16384;
        // The loop ends at the first error, including the one for no more items.
        if (RegEnumValueW(handle, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(handle);
    // Sorted so tests can compare lists regardless of enumeration order.
    std::sort(names.begin(), names.end());
    return names;
}

bool RegistryKeyExists(const std::wstring& key, HKEY root) {
    HKEY handle;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS) return false;
    RegCloseKey(handle);
    return true;
}

void DeleteRegistryKey(const std::wstring& key, HKEY root) {
    // Both results are ignored, so deleting a key that does not exist is no failure.
    RegDeleteTreeW(root, key.c_str());
    RegDeleteKeyW(root, key.c_str());
}

void WriteRegistryValue(const std::wstring& key, const std::wstring& name, DWORD type, const void* data,
                        DWORD size, HKEY root) {
    HKEY handle;
    // Creates the key and any missing parents; any failure is silent.
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) !=
        ERROR_SUCCESS)
        return;
    RegSetValueExW(handle, name.c_str(), 0, type, static_cast<const BYTE*>(data), size);
    RegCloseKey(handle);
}

void WriteRegistryString(const std::wstring& key, const std::wstring& name, const std::wstring& value) {
    WriteRegistryValue(key, name, REG_SZ, value.c_str(),
                       static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
}

void WriteRegistryDword(const std::wstring& key, const std::wstring& name, DWORD value) {
    WriteRegistryValue(key, name, REG_DWORD, &value, sizeof value);
}

bool MutexExists(const wchar_t* name) {
    // Only SYNCHRONIZE is asked for; a mutex that exists but cannot be opened reads as absent.
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, name);
    if (!mutex) return false;
    CloseHandle(mutex);
    return true;
}

std::vector<HWND> WindowsOfClass(const wchar_t* className) {
    // Process 0 turns off the process filter; hidden windows are included.
    return FindWindows(0, className, false);
}

HWND WaitForShownWindow(const wchar_t* className, DWORD timeoutMs) {
    HWND shown = nullptr;
    WaitFor(
        [&] {
            auto windows = WindowsOfClass(className);
            // Only the first window of the class is checked for visibility.
            shown = windows.empty() || !IsWindowVisible(windows.front()) ? nullptr : windows.front();
            return shown != nullptr;
        },
        timeoutMs);
    return shown;
}

}  // namespace kalvort::e2e
