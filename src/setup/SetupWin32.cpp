/*
 * Implements the setup's system interfaces on Win32. Files go through the wide-character file
 * calls, the running system through module, window and version queries, shortcuts through
 * TShellLink, and the user's boxes through MessageBoxW or the library's MessageDlg. Every UTF-8
 * path is widened before a call, and every name the system returns is narrowed back. Owner is set
 * by wWinMain while the dialog runs and cleared after. It decides whether boxes, the folder
 * browser and the shell start are parented on the dialog. The unnamed namespace holds owners for
 * find handles, COM pointers and variants, and the COM chain that starts a program through the
 * desktop shell.
 */
#include "setup/SetupWin32.h"

#include <windows.h>
// windows.h first.
#include <exdisp.h>
#include <shellapi.h>
#include <shldisp.h>
#include <shlguid.h>
#include <shlobj.h>

#include <memory>

#include "common/FldrDlg.h"
#include "setup/SetupRules.h"
#include "setup/ShellLink.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/Handles.h"
#include "ui/WinText.h"

namespace kalvort::setup {

namespace {

DWORD Attributes(const std::string& path) {
    // The empty path and any path with '*' or '?' count as missing, so FileExists and
    // DirectoryExists both answer false for them.
    if (path.empty() || path.find_first_of("*?") != std::string::npos) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(Widen(path).c_str());
}

// Opens a file or folder only to ask who it is.
UniqueHandle OpenForIdentity(const std::wstring& path) {
    // Access 0 with every sharing mode opens even files that other processes hold open.
    // FILE_FLAG_BACKUP_SEMANTICS is what lets a folder be opened at all.
    return OwnHandle(CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                 nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
}

std::wstring LongFullPath(const std::wstring& path) {
    std::wstring full = GrowingText(
        [&](wchar_t* buffer, DWORD size) { return GetFullPathNameW(path.c_str(), size, buffer, nullptr); });
    std::wstring longPath = GrowingText(
        [&](wchar_t* buffer, DWORD size) { return GetLongPathNameW(full.c_str(), buffer, size); });
    // GetLongPathNameW fails for a path that does not exist; when the long form comes back empty,
    // the full form is compared instead.
    return longPath.empty() ? full : longPath;
}

struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};

struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using ComPtr = std::unique_ptr<T, Releaser>;

template <class T>
ComPtr<T> Query(IUnknown* object) {
    T* found = nullptr;
    // A null object and an unsupported interface both give an empty pointer. The result owns only
    // the reference QueryInterface added, and the caller's object keeps its own.
    if (!object || FAILED(object->QueryInterface(__uuidof(T), reinterpret_cast<void**>(&found))))
        found = nullptr;
    return ComPtr<T>(found);
}

// A variant that owns its string.
struct Variant {
    VARIANT value;
    // VariantInit makes the value VT_EMPTY, so a default Variant passes as an omitted argument.
    Variant() { VariantInit(&value); }
    explicit Variant(const std::wstring& text) : Variant() {
        value.vt = VT_BSTR;
        value.bstrVal = SysAllocStringLen(text.data(), static_cast<UINT>(text.size()));
    }
    explicit Variant(int number) : Variant() {
        value.vt = VT_I4;
        value.lVal = number;
    }
    // VariantClear frees the BSTR a text variant holds. Copies are deleted, since two copies would
    // free the same string.
    ~Variant() { VariantClear(&value); }
    Variant(const Variant&) = delete;
    Variant& operator=(const Variant&) = delete;
};

bool Shown(const TForm* form) {
    // An Owner whose window is gone or hidden is treated like no owner.
    return form && form->Handle() && form->Visible();
}

// The boxes' captions and icons by TBoxType, as the program's other boxes have them.
struct TBoxKind {
    TMsgDlgType type;
    UINT icon;
    const char* caption;
};
// Indexed by TBoxType's value, so the entries must keep the enum's order: Warning, Error,
// Information, Confirmation.
constexpr TBoxKind kBoxKinds[] = {
    {TMsgDlgType::mtWarning, MB_ICONWARNING, "警告"},
    {TMsgDlgType::mtError, MB_ICONSTOP, "エラー"},
    {TMsgDlgType::mtInformation, MB_ICONINFORMATION, "情報"},
    {TMsgDlgType::mtConfirmation, MB_ICONQUESTION, "確認"},
};

bool Elevated() {
    HANDLE token = nullptr;
    // A failure to open or query the token counts as not elevated, as on systems that know no
    // TokenElevation. StartLauncher then calls ShellExecuteW itself.
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token)) return false;
    UniqueHandle owned(token);
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    return GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size) &&
           elevation.TokenIsElevated;
}

// Starts File through the desktop's own shell, which runs as the user
// without elevation: started from here, the launcher and everything it
// starts would run as administrator. False when the desktop cannot be had.
bool StartThroughDesktop(const std::wstring& file, const std::wstring& folder) {
    IShellWindows* found = nullptr;
    // The chain runs from the shell windows object, through the desktop window, its top-level
    // browser, the active view and the view's background dispatch, to the shell application. Each
    // step that fails returns false, and the ComPtrs release what was gained so far.
    if (FAILED(CoCreateInstance(CLSID_ShellWindows, nullptr, CLSCTX_LOCAL_SERVER, IID_IShellWindows,
                                reinterpret_cast<void**>(&found))))
        return false;
    ComPtr<IShellWindows> windows(found);
    Variant none;
    long desktop = 0;
    IDispatch* dispatch = nullptr;
    // FindWindowSW answers S_FALSE when it finds no desktop, so only S_OK goes on.
    if (windows->FindWindowSW(&none.value, &none.value, SWC_DESKTOP, &desktop, SWFO_NEEDDISPATCH,
                              &dispatch) != S_OK)
        return false;
    ComPtr<IDispatch> desktopWindow(dispatch);
    ComPtr<IServiceProvider> provider = Query<IServiceProvider>(desktopWindow.get());
    IShellBrowser* browser = nullptr;
    if (!provider || FAILED(provider->QueryService(SID_STopLevelBrowser, IID_IShellBrowser,
                                                   reinterpret_cast<void**>(&browser))))
        return false;
    ComPtr<IShellBrowser> topLevel(browser);
    IShellView* view = nullptr;
    if (FAILED(topLevel->QueryActiveShellView(&view))) return false;
    ComPtr<IShellView> shellView(view);
    IDispatch* background = nullptr;
    if (FAILED(
            shellView->GetItemObject(SVGIO_BACKGROUND, IID_IDispatch, reinterpret_cast<void**>(&background))))
        return false;
    ComPtr<IShellFolderViewDual> folderView =
        Query<IShellFolderViewDual>(ComPtr<IDispatch>(background).get());
    IDispatch* application = nullptr;
    if (!folderView || FAILED(folderView->get_Application(&application))) return false;
    ComPtr<IShellDispatch2> shell = Query<IShellDispatch2>(ComPtr<IDispatch>(application).get());
    if (!shell) return false;
    // The BSTR stays owned here and is freed after the call.
    BSTR target = SysAllocStringLen(file.data(), static_cast<UINT>(file.size()));
    // Empty arguments and an empty verb; the show value travels as a VT_I4 variant.
    Variant arguments, directory(folder), verb, show(SW_SHOW);
    HRESULT result = shell->ShellExecute(target, arguments.value, directory.value, verb.value, show.value);
    SysFreeString(target);
    return SUCCEEDED(result);
}

}  // namespace

bool TWin32SetupFiles::FileExists(const std::string& path) {
    DWORD attributes = Attributes(path);
    // A folder gives false here, as does a missing path.
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TWin32SetupFiles::DirectoryExists(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

void TWin32SetupFiles::ForceDirectories(const std::string& folder) {
    std::wstring path = Widen(folder);
    while (!path.empty() && path.back() == L'\\') path.pop_back();
    // Trailing backslashes are removed before the call. Its result is not read, so no failure
    // surfaces from this method.
    SHCreateDirectoryExW(nullptr, path.c_str(), nullptr);
}

bool TWin32SetupFiles::Copy(const std::string& from, const std::string& to) {
    // CopyFileW refuses to copy a file onto itself.
    return CopyFileW(Widen(from).c_str(), Widen(to).c_str(), FALSE) != FALSE;
}

void TWin32SetupFiles::MakeWritable(const std::string& path) {
    const std::wstring file = Widen(path);
    DWORD attributes = GetFileAttributesW(file.c_str());
    // Only the read-only bit is cleared and the other attributes are kept; folders and missing
    // paths are left alone.
    if (attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
        (attributes & FILE_ATTRIBUTE_READONLY))
        SetFileAttributesW(file.c_str(), attributes & ~FILE_ATTRIBUTE_READONLY);
}

bool TWin32SetupFiles::SameFile(const std::string& a, const std::string& b) {
    const std::wstring first = Widen(a);
    const std::wstring second = Widen(b);
    UniqueHandle one = OpenForIdentity(first);
    UniqueHandle other = OpenForIdentity(second);
    // Both paths must open, so a missing path gives false even against itself.
    if (!one || !other) return false;
    BY_HANDLE_FILE_INFORMATION x{}, y{};
    // The volume serial and 64-bit file index name one file, whatever path, case, short name or
    // link leads to it.
    if (GetFileInformationByHandle(one.get(), &x) && GetFileInformationByHandle(other.get(), &y))
        return x.dwVolumeSerialNumber == y.dwVolumeSerialNumber && x.nFileIndexHigh == y.nFileIndexHigh &&
               x.nFileIndexLow == y.nFileIndexLow;
    // A file system without identities: the paths in their long forms.
    return CompareStringOrdinal(LongFullPath(first).c_str(), -1, LongFullPath(second).c_str(), -1, TRUE) ==
           CSTR_EQUAL;
}

std::vector<TFolderEntry> TWin32SetupFiles::List(const std::string& folder) {
    std::vector<TFolderEntry> entries;
    WIN32_FIND_DATAW data{};
    // Folder must end with a backslash, since the pattern is appended directly. A missing or
    // unreadable folder gives an empty list.
    HANDLE handle = FindFirstFileW(Widen(folder + "*.*").c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) return entries;
    std::unique_ptr<void, FindCloser> find(handle);
    do {
        TFolderEntry entry;
        // wcsnlen keeps the name within the array even without a terminator.
        entry.Name =
            Narrow(std::wstring_view(data.cFileName, wcsnlen(data.cFileName, std::size(data.cFileName))));
        entry.Directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entry.ReparsePoint = (data.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
        entries.push_back(std::move(entry));
    } while (FindNextFileW(handle, &data));
    return entries;
}

bool TWin32SetupFiles::Delete(const std::string& path) {
    return DeleteFileW(Widen(path).c_str()) != FALSE;
}

std::optional<std::string> TWin32SetupFiles::Read(const std::string& path) {
    UniqueHandle file = OwnHandle(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) return std::nullopt;
    LARGE_INTEGER size{};
    // Files over 1 << 24 bytes (16 MiB) count as unreadable, which also keeps the size within
    // ReadFile's DWORD.
    if (!GetFileSizeEx(file.get(), &size) || size.QuadPart > (1 << 24)) return std::nullopt;
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // A short read counts as failure too.
    if (!::ReadFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) ||
        read != bytes.size())
        return std::nullopt;
    return bytes;
}

bool TWin32SetupFiles::Write(const std::string& path, const std::string& bytes) {
    const std::wstring target = Widen(path);
    // Bytes go to a sibling temporary, are flushed, and then replace the target in one move, so
    // the target holds either the old or the new bytes.
    const std::wstring temporary = target + L".kalvort-tmp";
    {
        // CREATE_ALWAYS overwrites a temporary left behind earlier.
        UniqueHandle file = OwnHandle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file) return false;
        DWORD written = 0;
        bool whole =
            ::WriteFile(file.get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
            written == bytes.size() && FlushFileBuffers(file.get());
        if (!whole) {
            // The handle is closed first, because a file open without delete sharing cannot be
            // deleted.
            file.reset();
            DeleteFileW(temporary.c_str());
            return false;
        }
    }
    if (MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return true;
    DeleteFileW(temporary.c_str());
    return false;
}

std::optional<std::string> TWin32SetupFiles::ShortPath(const std::string& path) {
    // The buffer the deferred deletion has always had room for.
    wchar_t buffer[255];
    DWORD length = GetShortPathNameW(Widen(path).c_str(), buffer, std::size(buffer));
    // 0 means failure. A length of 255 or more is the size that was needed, so such a path is
    // refused rather than cut.
    if (length == 0 || length >= std::size(buffer)) return std::nullopt;
    return Narrow(std::wstring_view(buffer, length));
}

bool TWin32SetupFiles::DeleteAtRestart(const std::string& path) {
    // A null target with MOVEFILE_DELAY_UNTIL_REBOOT records a deletion, not a move.
    return MoveFileExW(Widen(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE;
}

std::string TWin32SetupSystem::ProgramPath() {
    return Narrow(
        GrowingText([](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); }));
}

bool TWin32SetupSystem::LauncherRunning() {
    // Any top-level window of that class counts, whichever process made it.
    return FindWindowW(Widen(kLauncherWindowClass).c_str(), nullptr) != nullptr;
}

void TWin32SetupSystem::StartLauncher(const std::string& file, const std::string& folder) {
    const std::wstring target = Widen(file), directory = Widen(folder);
    // Only an elevated setup tries the desktop. When that fails, or the setup is not elevated, the
    // shell starts the launcher from here, parented on the dialog or the application's active
    // owner.
    if (Elevated() && StartThroughDesktop(target, directory)) return;
    ShellExecuteW(Shown(Owner) ? Owner->Handle() : Application().ActiveOwner(), nullptr, target.c_str(),
                  nullptr, directory.c_str(), SW_SHOW);
}

bool TWin32SetupSystem::IsNT() {
    OSVERSIONINFOW info{};
    info.dwOSVersionInfoSize = sizeof info;
    // Only the platform id is read, which tells the NT family from the others.
    return GetVersionExW(&info) && info.dwPlatformId == VER_PLATFORM_WIN32_NT;
}

std::string TWin32SetupSystem::WindowsFolder() {
    std::string folder =
        Narrow(GrowingText([](wchar_t* buffer, DWORD size) { return GetWindowsDirectoryW(buffer, size); }));
    // The folder comes without a trailing backslash except at a drive's root, so the test keeps
    // "C:\" from becoming "C:\\".
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// Builds the link exactly as DeleteLink does, so both name the same shortcut. Nothing is caught
// here.
void TWin32ShellLinks::CreateLink(TShellLinkType folder, const std::string& name, const std::string& target) {
    TShellLink link;
    link.SetFileName(target);
    link.SetName(name);
    link.LinkType = folder;
    link.CreateLink();
}

void TWin32ShellLinks::DeleteLink(TShellLinkType folder, const std::string& name, const std::string& target) {
    TShellLink link;
    link.SetFileName(target);
    link.SetName(name);
    link.LinkType = folder;
    link.DeleteLink();
}

void TWin32SetupUI::Beep(TBeep sound) {
    // A value outside the enum plays nothing.
    switch (sound) {
        case TBeep::Asterisk:
            MessageBeep(MB_ICONASTERISK);
            break;
        case TBeep::Question:
            MessageBeep(MB_ICONQUESTION);
            break;
        case TBeep::Default:
            MessageBeep(MB_OK);
            break;
    }
}

TAnswer TWin32SetupUI::Box(const std::string& text, TBoxType type, TBoxButtons buttons) {
    const TBoxKind& kind = kBoxKinds[static_cast<size_t>(type)];
    const bool yesNo = buttons == TBoxButtons::YesNo;
    int answer;
    // With no shown dialog, or with an OnMessageBox handler set, the library's MessageDlg takes
    // the box.
    if (Shown(Owner) && !Application().OnMessageBox) {
        // On the dialog, also when the user has gone to another program in
        // the meantime: the program's own boxes sit on the active window,
        // and then there is none.
        const HWND owner = Owner->Handle();
        ModalScope modal(owner);
        answer = MessageBoxW(owner, Widen(text).c_str(), Widen(kind.caption).c_str(),
                             kind.icon | (yesNo ? MB_YESNO : MB_OK) | MB_SETFOREGROUND);
    } else {
        answer = MessageDlg(text, kind.type, yesNo ? mbYesNo : mbOK);
    }
    // IDOK and any other value map to OK.
    if (answer == IDYES) return TAnswer::Yes;
    if (answer == IDNO) return TAnswer::No;
    return TAnswer::OK;
}

std::optional<std::string> TWin32SetupUI::ChooseFolder() {
    // Owner may be null when no dialog runs.
    TFolderDialog dialog(Owner);
    if (!dialog.Execute()) return std::nullopt;
    return dialog.FolderName;
}

TMachineRegistry::TMachineRegistry() {
    // Every key this object opens lies under HKEY_LOCAL_MACHINE.
    SetRootKey(HKEY_LOCAL_MACHINE);
}

bool TMachineRegistry::OpenKey(const std::string& key, bool canCreate) {
    // Only an open that may create asks for KEY_WRITE, so a read-only open does not fail for lack
    // of write access.
    SetAccess(canCreate ? KEY_READ | KEY_WRITE : KEY_READ);
    return TRegistry::OpenKey(key, canCreate);
}

}  // namespace kalvort::setup
