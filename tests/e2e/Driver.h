#pragma once
// Drives the real Kalvort.exe from outside, as a user or the system would:
// starts it in a scratch folder, finds its windows, posts and sends it
// messages, and reads what it left in the registry and on disk. Every wait
// is bounded.

#include <windows.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kalvort::e2e {

// Waits until Condition holds, up to Timeout milliseconds.
bool WaitFor(const std::function<bool()>& condition, DWORD timeoutMs = 5000);

// The folder of the test programs, where Kalvort.exe is built as well.
std::wstring BinFolder();

// An empty folder of its own for a test, removed at the end.
class ScratchFolder {
public:
    explicit ScratchFolder(const std::wstring& name);
    ~ScratchFolder();
    const std::wstring& Path() const { return path_; }  // with a trailing backslash
    std::wstring operator/(const std::wstring& name) const { return path_ + name; }

private:
    std::wstring path_;
};

// One Kalvort.exe: a copy of the built program in a folder of its own, so
// that the files it keeps beside itself belong to the test.
class Launcher {
public:
    explicit Launcher(const ScratchFolder& folder);
    ~Launcher();
    Launcher(const Launcher&) = delete;
    Launcher& operator=(const Launcher&) = delete;

    const std::wstring& ProgramPath() const { return program_; }

    // Starts the first instance and waits for its main window.
    bool Start(const std::vector<std::wstring>& arguments = {});
    // Starts the program once more and waits for that process to end.
    // Answers its exit code, or -1 when it did not end in time.
    int StartAgain(const std::vector<std::wstring>& arguments, DWORD timeoutMs = 10000,
                   DWORD* elapsedMs = nullptr);

    // Starts the program once more without waiting for it; the caller owns
    // the process handle (null when it could not be started).
    HANDLE StartAnother(const std::vector<std::wstring>& arguments, DWORD* processId = nullptr);

    DWORD ProcessId() const { return processId_; }
    HWND MainWindow() const;
    bool Running() const;
    bool WaitForExit(DWORD timeoutMs = 10000);
    DWORD ExitCode() const;
    void Terminate();

    // Waits for the main window to be hidden (the first tick hides it).
    bool WaitHidden(DWORD timeoutMs = 5000) const;
    // Waits until the program's user-interface thread has handled every
    // message posted to it before (a box it posted for itself among them)
    // and answers: whatever it was doing when asked (a tick, a hand-over,
    // the first showing) has ended, or it waits in a box that is already
    // shown. The witness for "no box appeared".
    bool WaitAnswering(DWORD timeoutMs = 5000) const;
    bool WaitShown(DWORD timeoutMs = 5000) const;

    // Every visible top-level window of the process.
    std::vector<HWND> VisibleWindows() const;
    // The message boxes and dialogs ("#32770") the process shows.
    std::vector<HWND> Dialogs() const;
    // The first of them once there is one, or null.
    HWND WaitForDialog(DWORD timeoutMs = 5000) const;
    // The open menu windows ("#32768") of the process.
    std::vector<HWND> Menus() const;
    static std::wstring DialogText(HWND dialog);

    // A command of the main menu, chosen by its mnemonics, as a user would
    // with the keyboard (the window is shown first).
    bool ChooseMainMenu(wchar_t menuKey, wchar_t itemKey);
    // The menu of the menu bar with that mnemonic, opened as the keyboard
    // opens it (on its first row); its window, or null.
    HWND OpenMainMenu(wchar_t menuKey);
    // The exit command; waits for the process to end.
    bool Exit();
    // The system's query before logoff; answers the window's reply. Once
    // it was agreed to, the program takes no more commands until
    // EndSession(false) says the logoff did not happen; otherwise the end of
    // the test ends the process as the system would.
    std::optional<LRESULT> QueryEndSession();
    void EndSession(bool ending);

private:
    std::wstring folder_;
    std::wstring program_;
    HANDLE process_ = nullptr;
    DWORD processId_ = 0;
    bool sessionEnding_ = false;
};

// Registry of the current user (or another root).
struct RegistryValue {
    DWORD type = REG_NONE;
    std::vector<std::uint8_t> data;
    std::wstring String() const;  // REG_SZ / REG_EXPAND_SZ without the terminator
    std::uint32_t Dword() const;
};
std::optional<RegistryValue> ReadRegistryValue(const std::wstring& key, const std::wstring& name,
                                               HKEY root = HKEY_CURRENT_USER);
std::vector<std::wstring> RegistryValueNames(const std::wstring& key, HKEY root = HKEY_CURRENT_USER);
bool RegistryKeyExists(const std::wstring& key, HKEY root = HKEY_CURRENT_USER);
void DeleteRegistryKey(const std::wstring& key, HKEY root = HKEY_CURRENT_USER);
void WriteRegistryValue(const std::wstring& key, const std::wstring& name, DWORD type, const void* data,
                        DWORD size, HKEY root = HKEY_CURRENT_USER);
void WriteRegistryString(const std::wstring& key, const std::wstring& name, const std::wstring& value);
void WriteRegistryDword(const std::wstring& key, const std::wstring& name, DWORD value);

constexpr wchar_t kProductKey[] = L"Software\\Moxen\\Kalvort";
constexpr wchar_t kFilterKey[] = L"Software\\Moxen\\Kalvort\\Filter";

bool MutexExists(const wchar_t* name = L"hKalvort for Windows");
// Top-level windows of a class, in every process of the session.
std::vector<HWND> WindowsOfClass(const wchar_t* className);
// The first visible top-level window of a class once there is one, or null.
HWND WaitForShownWindow(const wchar_t* className, DWORD timeoutMs = 5000);

}  // namespace kalvort::e2e
