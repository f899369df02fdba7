/* Where the process listing of our PSAPI.dll comes from: the system's own
 * functions, kernel32's where it has them, else those of the system
 * folder's psapi.dll, loaded by its full path and never this library. */
#ifndef KALVORT_PSAPI_FORWARD_H
#define KALVORT_PSAPI_FORWARD_H

#include <windows.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef BOOL(WINAPI* EnumProcessesProc)(DWORD* ids, DWORD bytes, DWORD* returned);
typedef BOOL(WINAPI* EnumProcessModulesProc)(HANDLE process, HMODULE* modules, DWORD bytes, DWORD* needed);
typedef DWORD(WINAPI* GetModuleFileNameExAProc)(HANDLE process, HMODULE module, LPSTR name, DWORD size);
typedef DWORD(WINAPI* GetModuleFileNameExWProc)(HANDLE process, HMODULE module, LPWSTR name, DWORD size);

typedef struct ProcessListing {
    EnumProcessesProc enumProcesses;
    EnumProcessModulesProc enumProcessModules;
    GetModuleFileNameExAProc getModuleFileNameExA;
    GetModuleFileNameExWProc getModuleFileNameExW;
    /* The system's library when one of them had to come from it, else null. */
    HMODULE library;
} ProcessListing;

/* Kernel: the module asked first (kernel32). SystemFolder: where the
 * system's psapi.dll lies, without a trailing backslash. Self: this
 * library, which must never serve as its own forward. A function found
 * nowhere stays null. */
ProcessListing ResolveProcessListing(HMODULE kernel, const wchar_t* systemFolder, HMODULE self);

/* Frees what ResolveProcessListing loaded. */
void ReleaseProcessListing(ProcessListing* listing);

#ifdef __cplusplus
}
#endif

#endif
