/* A "PSAPI.DLL" that lacks two of the three entry points the launcher needs. */
#include <windows.h>

__declspec(dllexport) BOOL WINAPI EnumProcesses(DWORD* ids, DWORD bytes, DWORD* returned) {
    (void)ids;
    (void)bytes;
    *returned = 0;
    return FALSE;
}
