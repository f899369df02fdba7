// Put into the user-interface thread of a running launcher by a message hook
// (SetWindowsHookEx with WH_GETMESSAGE): at the first message that thread
// takes, asks COM for the thread's apartment and posts the answer to the
// test's window "KalvortOleProbe" (wParam: the HRESULT, lParam: the thread).
// S_FALSE: the thread was in the single-threaded apartment already; S_OK:
// it was in none; RPC_E_CHANGED_MODE: in the multi-threaded one.
#include <windows.h>
// After windows.h, whose types it uses.
#include <objbase.h>

namespace {
bool asked = false;
}  // namespace

extern "C" __declspec(dllexport) LRESULT CALLBACK OleProbeGetMessage(int code, WPARAM wParam, LPARAM lParam) {
    if (code >= 0 && !asked) {
        asked = true;
        const HRESULT result = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        if (SUCCEEDED(result)) CoUninitialize();
        if (HWND test = FindWindowW(L"KalvortOleProbe", nullptr))
            PostMessageW(test, WM_APP, static_cast<WPARAM>(static_cast<DWORD>(result)),
                         static_cast<LPARAM>(GetCurrentThreadId()));
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
}
