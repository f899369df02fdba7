#include "launcher/PSAPIInit.h"

#include <windows.h>
// After windows.h, whose types it uses.
#include <tlhelp32.h>

#include <memory>
#include <type_traits>
#include <unordered_map>

#include "core/Exceptions.h"
#include "launcher/Main.h"
#include "ui/FileSystem.h"
#include "ui/Handles.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

using EnumProcessesProc = BOOL(WINAPI*)(DWORD* ids, DWORD bytes, DWORD* returned);
using EnumProcessModulesProc = BOOL(WINAPI*)(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* needed);
using GetModuleFileNameExProc = DWORD(WINAPI*)(HANDLE process, HMODULE module, LPWSTR name, DWORD size);
using CreateSnapshotProc = HANDLE(WINAPI*)(DWORD flags, DWORD processId);
using Process32Proc = BOOL(WINAPI*)(HANDLE snapshot, PROCESSENTRY32W* entry);

struct PSAPI {
    UniqueLibrary library;
    EnumProcessesProc enumProcesses = nullptr;
    EnumProcessModulesProc enumProcessModules = nullptr;
    GetModuleFileNameExProc getModuleFileNameEx = nullptr;
    bool loaded = false;
};

PSAPI& Library() {
    static PSAPI psapi;
    return psapi;
}

// An exported function as the type it has.
template <class Proc>
Proc Lookup(HMODULE module, const char* name) {
    static_assert(std::is_pointer_v<Proc>);
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(GetProcAddress(module, name)));
}

// The system folder with its trailing backslash.
std::string SystemFolder() {
    std::string folder =
        Narrow(GrowingText([](wchar_t* buffer, DWORD size) { return GetSystemDirectoryW(buffer, size); }));
    if (!folder.empty() && folder.back() != '\\') folder += '\\';
    return folder;
}

// The processes of the last listing with their programs. Reading a
// process's program is the slow part of a listing, and it never changes:
// each process found is kept open until it is no longer listed, and an open
// handle keeps its identifier from going to another process, so a listed
// identifier that is kept is the same process.
struct KnownProcess {
    UniqueHandle process;
    std::string path;
};
using KnownProcesses = std::unordered_map<DWORD, KnownProcess>;

KnownProcesses& LastListing() {
    static KnownProcesses known;
    return known;
}

// The program's path of one process, or empty when it cannot be read; a
// process whose path was read is added to Listed.
std::string ProgramPath(const PSAPI& psapi, DWORD processId, KnownProcesses& known, KnownProcesses& listed) {
    if (auto it = known.find(processId); it != known.end()) {
        std::string path = it->second.path;
        listed.emplace(processId, std::move(it->second));
        return path;
    }
    UniqueHandle process(OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, processId));
    if (!process) return {};
    HMODULE module = nullptr;
    DWORD needed = 0;
    if (!psapi.enumProcessModules(process.get(), &module, sizeof module, &needed) || !module) return {};
    std::string path = Narrow(GrowingText([&](wchar_t* buffer, DWORD size) {
        return psapi.getModuleFileNameEx(process.get(), module, buffer, size);
    }));
    // A process that has only just started may not show its program yet.
    if (!path.empty()) listed.emplace(processId, KnownProcess{std::move(process), path});
    return path;
}

struct FindCloser {
    void operator()(HANDLE find) const { FindClose(find); }
};

}  // namespace

bool LoadPSAPI() {
    PSAPI& psapi = Library();
    if (psapi.loaded) return true;
    std::string path = ProgramFolder() + "PSAPI.DLL";
    if (!FileSystem().FileExists(path)) path = SystemFolder() + "PSAPI.DLL";
    UniqueLibrary library(LoadLibraryW(Widen(path).c_str()));
    if (!library) throw Exception("PSAPI.DLL がロードできません。");
    auto enumProcesses = Lookup<EnumProcessesProc>(library.get(), "EnumProcesses");
    auto enumProcessModules = Lookup<EnumProcessModulesProc>(library.get(), "EnumProcessModules");
    auto getModuleFileNameEx = Lookup<GetModuleFileNameExProc>(library.get(), "GetModuleFileNameExW");
    // A missing one frees the library again as the exception leaves.
    if (!enumProcesses || !enumProcessModules || !getModuleFileNameEx)
        throw Exception("PSAPI のアドレスを取得できません。");
    psapi.library = std::move(library);
    psapi.enumProcesses = enumProcesses;
    psapi.enumProcessModules = enumProcessModules;
    psapi.getModuleFileNameEx = getModuleFileNameEx;
    psapi.loaded = true;
    return true;
}

void UnloadPSAPI() {
    ForgetListedProcesses();
    Library() = PSAPI{};
}

void ForgetListedProcesses() {
    LastListing().clear();
}

bool PSAPILoaded() {
    return Library().loaded;
}

std::optional<std::vector<std::string>> TPSAPIProcessList::ProgramPaths() {
    const PSAPI& psapi = Library();
    if (!psapi.loaded) return std::nullopt;
    // The buffer grows until the identifiers leave room in it: a full buffer
    // may have been cut.
    std::vector<DWORD> ids(1024);
    for (;;) {
        const auto bytes = static_cast<DWORD>(ids.size() * sizeof(DWORD));
        DWORD returned = 0;
        if (!psapi.enumProcesses(ids.data(), bytes, &returned)) return std::nullopt;
        if (returned < bytes) {
            ids.resize(returned / sizeof(DWORD));
            break;
        }
        ids.resize(ids.size() * 2);
    }
    std::vector<std::string> paths;
    paths.reserve(ids.size());
    // Ended processes are closed with the old listing.
    KnownProcesses listed;
    for (DWORD id : ids) paths.push_back(ProgramPath(psapi, id, LastListing(), listed));
    LastListing() = std::move(listed);
    return paths;
}

std::optional<std::vector<std::string>> TToolHelpProcessList::ProgramPaths() {
    HMODULE kernel = GetModuleHandleW(L"kernel32.dll");
    if (!kernel) return std::nullopt;
    auto createSnapshot = Lookup<CreateSnapshotProc>(kernel, "CreateToolhelp32Snapshot");
    auto first = Lookup<Process32Proc>(kernel, "Process32FirstW");
    auto next = Lookup<Process32Proc>(kernel, "Process32NextW");
    if (!createSnapshot || !first || !next) return std::nullopt;
    UniqueHandle snapshot = OwnHandle(createSnapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot) return std::nullopt;
    std::vector<std::string> paths;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = first(snapshot.get(), &entry); more; more = next(snapshot.get(), &entry)) {
        const size_t length = wcsnlen(entry.szExeFile, std::size(entry.szExeFile));
        paths.push_back(Narrow(std::wstring_view(entry.szExeFile, length)));
    }
    return paths;
}

bool TWin32WatchSystem::FileExists(const std::string& path) {
    return FileSystem().FileExists(path);
}

bool TWin32WatchSystem::DirectoryExists(const std::string& path) {
    return FileSystem().DirectoryExists(path);
}

std::string TWin32WatchSystem::FindFileName(const std::string& path) {
    WIN32_FIND_DATAW data{};
    HANDLE handle = FindFirstFileW(Widen(path).c_str(), &data);
    if (handle == INVALID_HANDLE_VALUE) return {};
    std::unique_ptr<void, FindCloser> find(handle);
    return Narrow(std::wstring_view(data.cFileName, wcsnlen(data.cFileName, std::size(data.cFileName))));
}

TDriveType TWin32WatchSystem::DriveType(const std::string& root) {
    return static_cast<TDriveType>(GetDriveTypeW(Widen(root).c_str()));
}

std::string TWin32WatchSystem::UpperCase(const std::string& text) {
    std::wstring wide = Widen(text);
    if (!wide.empty()) CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return Narrow(wide);
}

std::string TWin32WatchSystem::ShortPathName(const std::string& path) {
    const std::wstring wide = Widen(path);
    return Narrow(GrowingText(
        [&](wchar_t* buffer, DWORD size) { return GetShortPathNameW(wide.c_str(), buffer, size); }));
}

const ITextCodec& TWin32WatchSystem::Codec() {
    return AnsiCodec();
}

TWin32WatchSystem& WatchSystem() {
    static TWin32WatchSystem system;
    return system;
}

}  // namespace kalvort
