/*
 * Resolves the four process-listing entry points that the forwarding library hands its calls to.
 * It tries kernel32's K32 exports first, and only when one of them is missing does it load the
 * system folder's psapi.dll by its full path to fill in the gaps. ReleaseProcessListing frees any
 * library that was loaded and empties the struct.
 */
#include "PSAPIForward.h"

#include <wchar.h>

static FARPROC Find(HMODULE module, const char* name) {
    return module ? GetProcAddress(module, name) : NULL;
}

/* The system folder's psapi.dll, by its full path: a bare name would find
 * this library again, which is loaded under that very name. */
static HMODULE LoadSystemLibrary(const wchar_t* systemFolder, HMODULE self) {
    static const wchar_t name[] = L"\\psapi.dll";
    wchar_t path[MAX_PATH];
    size_t length = systemFolder ? wcslen(systemFolder) : 0;
    /* The name's count includes its null: 10 characters plus the null make 11, so a folder of 249
       characters gives exactly 260 and still fits. */
    if (length == 0 || length + sizeof name / sizeof name[0] > MAX_PATH) return NULL;
    wmemcpy(path, systemFolder, length);
    /* This copies the terminating null as well, so the path is a complete string. */
    wmemcpy(path + length, name, sizeof name / sizeof name[0]);
    HMODULE library = LoadLibraryExW(path, NULL, LOAD_WITH_ALTERED_SEARCH_PATH);
    /* Installed into the system folder itself, this file is that library. */
    if (library && library == self) {
        /* This drops only the reference that LoadLibraryExW just added, so this library itself
           stays loaded. */
        FreeLibrary(library);
        return NULL;
    }
    return library;
}

ProcessListing ResolveProcessListing(HMODULE kernel, const wchar_t* systemFolder, HMODULE self) {
    ProcessListing listing = {0};
    listing.enumProcesses = (EnumProcessesProc)(void (*)(void))Find(kernel, "K32EnumProcesses");
    listing.enumProcessModules =
        (EnumProcessModulesProc)(void (*)(void))Find(kernel, "K32EnumProcessModules");
    listing.getModuleFileNameExA =
        (GetModuleFileNameExAProc)(void (*)(void))Find(kernel, "K32GetModuleFileNameExA");
    listing.getModuleFileNameExW =
        (GetModuleFileNameExWProc)(void (*)(void))Find(kernel, "K32GetModuleFileNameExW");
    /* When all four come from kernel32, the library stays null and there is nothing to free later. */
    if (listing.enumProcesses && listing.enumProcessModules && listing.getModuleFileNameExA &&
        listing.getModuleFileNameExW)
        return listing;

    /* Systems before Windows 7 keep them in psapi.dll only. */
    listing.library = LoadSystemLibrary(systemFolder, self);
    if (!listing.library) return listing;
    /* Each slot is filled only if it is still empty, so kernel32's entries win; an entry found in
       neither place stays null. */
    if (!listing.enumProcesses)
        listing.enumProcesses = (EnumProcessesProc)(void (*)(void))Find(listing.library, "EnumProcesses");
    if (!listing.enumProcessModules)
        listing.enumProcessModules =
            (EnumProcessModulesProc)(void (*)(void))Find(listing.library, "EnumProcessModules");
    if (!listing.getModuleFileNameExA)
        listing.getModuleFileNameExA =
            (GetModuleFileNameExAProc)(void (*)(void))Find(listing.library, "GetModuleFileNameExA");
    if (!listing.getModuleFileNameExW)
        listing.getModuleFileNameExW =
            (GetModuleFileNameExWProc)(void (*)(void))Find(listing.library, "GetModuleFileNameExW");
    return listing;
}

void ReleaseProcessListing(ProcessListing* listing) {
    if (listing->library) FreeLibrary(listing->library);
    /* Zeroing the struct makes a second release do nothing and leaves no pointers into the freed
       library. */
    ProcessListing none = {0};
    *listing = none;
}
