/*
 * Carries out TShellLink's writing and deleting of shortcuts. LinkPath asks the shell for the
 * special folder's path, checks that it names a real folder, and joins it with the file name from
 * LinkFileName. CreateLink then fills a link object from the properties and saves it through the
 * object's IPersistFile. The link object comes from CreateObject. Each COM pointer and item list
 * is held in a unique_ptr, so it is released when the method leaves, also when it leaves by an
 * exception.
 */
#include "setup/ShellLink.h"

#include <memory>

#include "ui/Application.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

// Releases a COM interface when its holder goes out of scope, so a throw after QueryInterface
// still releases both the link and its IPersistFile.
struct Releaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <class T>
using ComPtr = std::unique_ptr<T, Releaser>;

// The item list that SHGetSpecialFolderLocation hands out belongs to the caller and is freed with
// CoTaskMemFree.
struct ItemListFreer {
    void operator()(ITEMIDLIST* list) const { CoTaskMemFree(list); }
};

// A folder the file system knows: a drive or a share, and there. Virtual
// folders have none, and some answer with text that is no path at all.
bool IsFolderPath(const std::wstring& path) {
    // For example, "C:\Users" passes as a drive path and "\\server\share" as a share. Text shorter
    // than three characters fails both tests.
    bool drive = path.size() >= 3 && path[1] == L':' && path[2] == L'\\';
    bool share = path.size() >= 3 && path[0] == L'\\' && path[1] == L'\\';
    if (!drive && !share) return false;
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring SpecialFolderPath(TShellLinkType type) {
    ITEMIDLIST* found = nullptr;
    // The enum's ordinal is passed as the CSIDL, so lnkPrograms, ordinal 2, asks for the Programs
    // folder.
    HRESULT result = SHGetSpecialFolderLocation(Application().Handle(), static_cast<int>(type), &found);
    // The list is taken into the holder before the result is checked, so a list handed back with a
    // failing result is still freed.
    std::unique_ptr<ITEMIDLIST, ItemListFreer> list(found);
    if (result != S_OK || !list) throw EShellLinkError("Error in GetSpecialFolderLocation");
    wchar_t buffer[MAX_PATH] = {};
    if (!SHGetPathFromIDListW(list.get(), buffer)) throw EShellLinkError("Error in GetPathFromIDList");
    // wcsnlen stops at the terminator, or at MAX_PATH when the buffer holds none.
    std::wstring path(buffer, wcsnlen(buffer, MAX_PATH));
    if (!IsFolderPath(path)) throw EShellLinkError("Error in GetPathFromIDList");
    return path;
}

// Any state other than minimized or maximized opens the target normally.
int ShowCommand(TWindowState state) {
    switch (state) {
        case TWindowState::wsMinimized:
            return SW_MINIMIZE;
        case TWindowState::wsMaximized:
            return SW_SHOWMAXIMIZED;
        default:
            return SW_SHOWNORMAL;
    }
}

// The running program's own file is used as the target when none is set.
std::string OwnPath() {
    return Narrow(
        GrowingText([](wchar_t* buffer, DWORD size) { return GetModuleFileNameW(nullptr, buffer, size); }));
}

}  // namespace

EOleSysError::EOleSysError(HRESULT result)
    : Exception(SystemErrorMessage(static_cast<DWORD>(result))), result_(result) {}

HRESULT TShellLink::ShellLinkObject(IShellLinkW** link) {
    return CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                            reinterpret_cast<void**>(link));
}

void TShellLink::SetFileName(const std::string& fileName) {
    // The same target again does not refill anything. A new target fills only a Description or
    // WorkDir that is still empty, so values set earlier stay.
    if (fileName == fileName_) return;
    fileName_ = fileName;
    TLinkDefaults defaults = LinkDefaults(fileName);
    if (Description.empty()) Description = defaults.Description;
    if (WorkDir.empty()) WorkDir = defaults.WorkDir;
}

std::wstring TShellLink::LinkPath() const {
    std::wstring folder = SpecialFolderPath(LinkType);
    // LinkFileName starts with a backslash, so "C:\" would otherwise become "C:\\App.lnk".
    // IsFolderPath guarantees at least three characters, so back() is never read on an empty
    // string.
    if (folder.back() == L'\\') folder.pop_back();
    std::string name = LinkFileName(name_, fileName_);
    // With no Name, a target that ends in a backslash or a colon yields no file name, and callers
    // get an empty path.
    if (name.empty()) return {};
    std::wstring path = folder + Widen(name);
    // The shell's own functions take no longer path.
    if (path.size() >= MAX_PATH) throw EShellLinkError("Error in shortcut path: too long");
    return path;
}

void TShellLink::CreateLink() {
    // Without a target the shortcut points at this program, and SetFileName fills its Description
    // and WorkDir.
    if (fileName_.empty()) SetFileName(OwnPath());
    const WORD hotKey = ShellHotKey(HotKey);
    // The path is worked out before any COM object is made, so a folder without a path, or a path
    // that is too long, throws first.
    const std::wstring path = LinkPath();

    IShellLinkW* made = nullptr;
    HRESULT result = CreateObject(&made);
    ComPtr<IShellLinkW> link(made);
    // A failing result is reported as itself. A success that returned no object is reported as
    // E_NOINTERFACE.
    if (FAILED(result) || !link) throw EOleSysError(FAILED(result) ? result : E_NOINTERFACE);
    IPersistFile* persist = nullptr;
    result = link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
    ComPtr<IPersistFile> file(persist);
    if (FAILED(result) || !file) throw EShellLinkError("Error in QueryInterface");

    const std::wstring target = Widen(fileName_);
    link->SetDescription(Widen(Description).c_str());
    link->SetPath(target.c_str());
    link->SetWorkingDirectory(Widen(WorkDir).c_str());
    link->SetArguments(Widen(Arguments).c_str());
    link->SetHotkey(hotKey);
    link->SetShowCmd(ShowCommand(WindowState));
    link->SetIconLocation(target.c_str(), 0);
    // With TRUE, the path becomes the object's current file. A failure to save raises
    // EShellLinkError.
    if (FAILED(file->Save(path.c_str(), TRUE))) throw EShellLinkError("Error in Save");
}

void TShellLink::DeleteLink() {
    // Without a name or a target the path would be "\.lnk", some other file.
    if (name_.empty() && fileName_.empty()) return;
    const std::wstring path = LinkPath();
    // DeleteFileW's result is ignored, so a shortcut that is already gone is no error.
    if (!path.empty()) DeleteFileW(path.c_str());
}

}  // namespace kalvort
