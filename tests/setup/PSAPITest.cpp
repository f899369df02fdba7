// Our PSAPI.dll: where its functions come from (kernel32, else the system
// folder's library, never itself), and the built library answering as the
// system's does.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "PSAPIForward.h"
#include "e2e/Driver.h"

namespace kalvort {
namespace {

std::wstring SystemFolder() {
    wchar_t folder[MAX_PATH];
    // The returned count is the length without terminator and without a trailing backslash.
    UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, n);
}

std::wstring BinFolderWithoutBackslash() {
    std::wstring folder = e2e::BinFolder();
    folder.pop_back();
    return folder;
}

// Function pointers of other types, through the one type every cast allows.
template <class Proc>
Proc As(FARPROC function) {
    // The plain function pointer type sits between the two casts, so the cast converts from one
    // function pointer type to another.
    return reinterpret_cast<Proc>(reinterpret_cast<void (*)()>(function));
}
template <class Proc>
FARPROC Raw(Proc function) {
    return reinterpret_cast<FARPROC>(reinterpret_cast<void (*)()>(function));
}

FARPROC Kernel(const char* name) {
    // kernel32 is loaded in every process, so a module handle is enough and no reference is taken.
    return GetProcAddress(GetModuleHandleW(L"kernel32.dll"), name);
}

bool ListsThisProcess(EnumProcessesProc enumProcesses) {
    std::vector<DWORD> ids(4096);
    DWORD bytes = 0;
    if (!enumProcesses(ids.data(), static_cast<DWORD>(ids.size() * sizeof(DWORD)), &bytes)) return false;
    // The call reports bytes written, not a count of ids, so it is divided by sizeof(DWORD).
    ids.resize(bytes / sizeof(DWORD));
    return std::find(ids.begin(), ids.end(), GetCurrentProcessId()) != ids.end();
}

// Wine takes its own psapi.dll for any file of that name unless told to
// load the file itself: for this program only, while this lives.
class NativePSAPI {
public:
    // The override is written under the app defaults of psapi_tests.exe, so it applies only to an
    // executable of that name.
    NativePSAPI() { e2e::WriteRegistryString(kOverrides, L"psapi", L"native"); }
    // The destructor removes the app key that holds the override subkey.
    ~NativePSAPI() { e2e::DeleteRegistryKey(kApp); }

private:
    static constexpr wchar_t kApp[] = L"Software\\Wine\\AppDefaults\\psapi_tests.exe";
    static constexpr wchar_t kOverrides[] = L"Software\\Wine\\AppDefaults\\psapi_tests.exe\\DllOverrides";
};

// The resolver takes the module to search for K32 functions, the folder to load psapi.dll from,
// and a module it must not accept.
TEST(PSAPIForward, KernelsOwnFunctionsServeFirst) {
    // Without K32EnumProcesses in kernel32 the comparisons below would mean nothing.
    ASSERT_TRUE(Kernel("K32EnumProcesses")) << "a system with its listing in kernel32";
    ProcessListing listing =
        ResolveProcessListing(GetModuleHandleW(L"kernel32.dll"), SystemFolder().c_str(), nullptr);
    EXPECT_EQ(Raw(listing.enumProcesses), Kernel("K32EnumProcesses"));
    EXPECT_EQ(Raw(listing.enumProcessModules), Kernel("K32EnumProcessModules"));
    EXPECT_EQ(Raw(listing.getModuleFileNameExA), Kernel("K32GetModuleFileNameExA"));
    EXPECT_EQ(Raw(listing.getModuleFileNameExW), Kernel("K32GetModuleFileNameExW"));
    // When kernel32 supplies every function, nothing is loaded, so there is nothing to free.
    EXPECT_EQ(listing.library, nullptr) << "no library loaded";
    ReleaseProcessListing(&listing);
}

TEST(PSAPIForward, WithoutThemTheSystemFoldersLibraryServes) {
    // This program's own module has no K32 functions.
    ProcessListing listing =
        ResolveProcessListing(GetModuleHandleW(nullptr), SystemFolder().c_str(), nullptr);
    ASSERT_NE(listing.library, nullptr);
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(listing.library, path, MAX_PATH);
    // The compare ignores case, since the loader may report the file name in a different case.
    EXPECT_EQ(CompareStringOrdinal(path, -1, (SystemFolder() + L"\\psapi.dll").c_str(), -1, TRUE), CSTR_EQUAL)
        << "loaded by its full path";
    ASSERT_TRUE(listing.enumProcesses && listing.enumProcessModules && listing.getModuleFileNameExA &&
                listing.getModuleFileNameExW);
    EXPECT_TRUE(ListsThisProcess(listing.enumProcesses));
    ReleaseProcessListing(&listing);
    // The release clears the library field as well as freeing it.
    EXPECT_EQ(listing.library, nullptr);
}

TEST(PSAPIForward, ALibraryNeverServesAsItsOwnForward) {
    NativePSAPI native;
    const std::wstring folder = BinFolderWithoutBackslash();
    HMODULE ours = LoadLibraryW((folder + L"\\PSAPI.dll").c_str());
    ASSERT_NE(ours, nullptr);
    // Our file where the system's library should be: it is the one loaded.
    ProcessListing listing = ResolveProcessListing(GetModuleHandleW(nullptr), folder.c_str(), ours);
    EXPECT_EQ(listing.library, nullptr);
    EXPECT_EQ(listing.enumProcesses, nullptr);
    EXPECT_EQ(listing.getModuleFileNameExW, nullptr);
    ReleaseProcessListing(&listing);
    FreeLibrary(ours);
}

TEST(PSAPIForward, ANameTooLongForAPathLoadsNothing) {
    // MAX_PATH characters of folder plus "\\psapi.dll" cannot fit in a MAX_PATH path.
    const std::wstring folder(MAX_PATH, L'x');
    ProcessListing listing = ResolveProcessListing(GetModuleHandleW(nullptr), folder.c_str(), nullptr);
    EXPECT_EQ(listing.library, nullptr);
    EXPECT_EQ(listing.enumProcesses, nullptr);
}

TEST(PSAPILibrary, ItsFunctionsAnswerAsTheSystemsDo) {
    NativePSAPI native;
    const std::wstring file = e2e::BinFolder() + L"PSAPI.dll";
    HMODULE ours = LoadLibraryW(file.c_str());
    ASSERT_NE(ours, nullptr);
    wchar_t loaded[MAX_PATH];
    GetModuleFileNameW(ours, loaded, MAX_PATH);
    // Fails if Wine's override did not take effect and its own library was loaded instead.
    ASSERT_EQ(CompareStringOrdinal(loaded, -1, file.c_str(), -1, TRUE), CSTR_EQUAL)
        << "our file, not Wine's own";

    auto enumProcesses = As<EnumProcessesProc>(GetProcAddress(ours, "EnumProcesses"));
    auto enumModules = As<EnumProcessModulesProc>(GetProcAddress(ours, "EnumProcessModules"));
    auto nameW = As<GetModuleFileNameExWProc>(GetProcAddress(ours, "GetModuleFileNameExW"));
    auto nameA = As<GetModuleFileNameExAProc>(GetProcAddress(ours, "GetModuleFileNameExA"));
    ASSERT_TRUE(enumProcesses && enumModules && nameW && nameA);
    EXPECT_TRUE(ListsThisProcess(enumProcesses));

    HANDLE self = OpenProcess(PROCESS_QUERY_INFORMATION | PROCESS_VM_READ, FALSE, GetCurrentProcessId());
    HMODULE first = nullptr;
    DWORD needed = 0;
    // Room for one handle; the first module listed is the executable, and a larger `needed` does
    // not make the call fail.
    ASSERT_TRUE(enumModules(self, &first, sizeof first, &needed));
    wchar_t viaOurs[MAX_PATH] = {}, own[MAX_PATH] = {};
    EXPECT_GT(nameW(self, first, viaOurs, MAX_PATH), 0u);
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    // Our library must name the executable exactly as the system's own GetModuleFileNameW does.
    EXPECT_STREQ(viaOurs, own);
    char ansi[MAX_PATH] = {};
    // The ANSI variant is only required to return some text.
    EXPECT_GT(nameA(self, first, ansi, MAX_PATH), 0u);
    CloseHandle(self);
    FreeLibrary(ours);
}

}  // namespace
}  // namespace kalvort
