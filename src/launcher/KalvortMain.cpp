// Kalvort.exe: the single-instance test, the hand-over of the command line
// to a running instance, and the life of the first one.

#include <windows.h>

#include <memory>

#include "core/StartUp.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/WinText.h"

using namespace kalvort;

namespace {

// A second start: every argument goes to the running instance as a global
// atom (made absolute first: the two processes have different working
// folders); without arguments the running instance only shows its window.
void HandOver(const std::vector<std::string>& arguments) {
    HWND target = nullptr;
    // The first instance may still be making its window.
    for (int i = 0; i < 20 && !target; ++i) {
        target = FindWindowW(L"TKalvortMain", nullptr);
        if (!target) Sleep(100);
    }
    if (!target) return;
    DWORD process = 0;
    GetWindowThreadProcessId(target, &process);
    AllowSetForegroundWindow(process);
    if (arguments.empty()) {
        PostMessageW(target, ActiveMessage, 0, 0);
        return;
    }
    for (const std::string& argument : arguments) {
        std::wstring path = Widen(argument);
        wchar_t full[MAX_PATH * 2];
        DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
        if (n > 0 && n < MAX_PATH * 2) path.assign(full, n);
        // A path that does not fit into an atom arrives as 0.
        ATOM atom = GlobalAddAtomW(path.c_str());
        if (!PostMessageW(target, ActiveMessage, atom, 0) && atom) GlobalDeleteAtom(atom);
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ActiveMessage = RegisterWindowMessageW(L"Moxen Kalvort Active");
    std::vector<std::string> arguments = ProgramArguments(Narrow(GetCommandLineW()));

    // Created first, so that two starts at once cannot both be the first.
    HANDLE mutex = CreateMutexW(nullptr, FALSE, L"hKalvort for Windows");
    if (!mutex || GetLastError() == ERROR_ALREADY_EXISTS) {
        HandOver(arguments);
        if (mutex) CloseHandle(mutex);
        return 0;
    }
    // The mutex stays open for the life of the process.

    Application().Initialize();
    HWND app = Application().Handle();
    SetWindowLongPtrW(app, GWL_EXSTYLE, GetWindowLongPtrW(app, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    Application().SetTitle(kApplicationTitle);

    std::unique_ptr<TKalvortMain> mainForm;
    if (!Guard([&] { mainForm = std::make_unique<TKalvortMain>(std::move(arguments)); })) {
        Application().Finalize();
        return 1;
    }
    Application().SetMainForm(mainForm.get());
    Guard([] { Application().Run(); });
    // The window's handle is still there for its destruction steps.
    Guard([&] { mainForm.reset(); });
    Application().Finalize();
    CloseHandle(mutex);
    return 0;
}
