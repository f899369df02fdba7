/* PSAPI.dll of Kalvort: the process listing the launcher loads from its own
 * folder. Each function hands its call to the system's own process listing,
 * which is found at the first call. */
#include <windows.h>

#include "PSAPIForward.h"

static HMODULE self;
static INIT_ONCE once = INIT_ONCE_STATIC_INIT;
static ProcessListing listing;

static BOOL CALLBACK Resolve(INIT_ONCE* initOnce, void* parameter, void** context) {
    (void)initOnce;
    (void)parameter;
    (void)context;
    wchar_t folder[MAX_PATH];
    UINT length = GetSystemDirectoryW(folder, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) folder[0] = L'\0';
    listing = ResolveProcessListing(GetModuleHandleW(L"kernel32.dll"), folder, self);
    return TRUE;
}

/* Loading another library is not allowed while the loader runs DllMain, so
 * the listing is found at the first call instead. */
static const ProcessListing* Listing(void) {
    InitOnceExecuteOnce(&once, Resolve, NULL, NULL);
    return &listing;
}

BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, void* reserved) {
    (void)reserved;
    if (reason == DLL_PROCESS_ATTACH) {
        self = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}

__declspec(dllexport) BOOL WINAPI EnumProcesses(DWORD* ids, DWORD bytes, DWORD* returned) {
    const ProcessListing* l = Listing();
    if (!l->enumProcesses) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return l->enumProcesses(ids, bytes, returned);
}

__declspec(dllexport) BOOL WINAPI
    EnumProcessModules(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* needed) {
    const ProcessListing* l = Listing();
    if (!l->enumProcessModules) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return FALSE;
    }
    return l->enumProcessModules(process, modules, bytes, needed);
}

__declspec(dllexport) DWORD WINAPI
    GetModuleFileNameExA(HANDLE process, HMODULE module, LPSTR name, DWORD size) {
    const ProcessListing* l = Listing();
    if (!l->getModuleFileNameExA) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return 0;
    }
    return l->getModuleFileNameExA(process, module, name, size);
}

__declspec(dllexport) DWORD WINAPI
    GetModuleFileNameExW(HANDLE process, HMODULE module, LPWSTR name, DWORD size) {
    const ProcessListing* l = Listing();
    if (!l->getModuleFileNameExW) {
        SetLastError(ERROR_PROC_NOT_FOUND);
        return 0;
    }
    return l->getModuleFileNameExW(process, module, name, size);
}
