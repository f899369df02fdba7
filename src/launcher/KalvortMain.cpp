// Kalvort.exe: the single-instance test, the hand-over of the command line
// to a running instance, and the life of the first one.

#include <windows.h>
// After windows.h, whose types it uses.
#include <shlobj.h>

#include <memory>

#include "core/StartUp.h"
#include "launcher/DropSource.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/WinText.h"

using namespace kalvort;

namespace {

// How long a running instance may take to answer one message.
constexpr UINT kAnswerMs = 5000;

// Creates the single-instance mutex; true when this start is the first
// instance (Mutex then holds it for the life of the process).
bool BecomeFirst(HANDLE& mutex) {
    HANDLE created = CreateMutexW(nullptr, FALSE, L"hKalvort for Windows");
    if (created && GetLastError() != ERROR_ALREADY_EXISTS) {
        mutex = created;
        return true;
    }
    if (created) CloseHandle(created);
    return false;
}

// One hand-over message to the running instance: the path as a global atom
// in wParam, made absolute first (the two processes have different working
// folders); a path that does not fit into an atom, or none, goes as 0 and
// only shows the window. The atom is the receiver's once it took the
// message, else it is deleted here again.
THandOverAnswer SendToRunningInstance(const std::string* argument, bool wait) {
    HWND target = FindWindowW(L"TKalvortMain", nullptr);
    if (!target) return THandOverAnswer::Gone;
    DWORD process = 0;
    GetWindowThreadProcessId(target, &process);
    AllowSetForegroundWindow(process);
    ATOM atom = 0;
    if (argument) {
        std::wstring path = Widen(*argument);
        wchar_t full[MAX_PATH * 2];
        DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
        if (n > 0 && n < MAX_PATH * 2) path.assign(full, n);
        // The receiver takes only absolute paths from an atom.
        if (IsHandedOverPath(Narrow(path))) atom = GlobalAddAtomW(path.c_str());
    }
    auto dropAtom = [&] {
        if (atom) GlobalDeleteAtom(atom);
    };
    if (!wait) {
        if (PostMessageW(target, ActiveMessage, atom, 0)) return THandOverAnswer::Taken;
        dropAtom();
        return THandOverAnswer::Gone;
    }
    DWORD_PTR answer = 0;
    SetLastError(0);
    if (SendMessageTimeoutW(target, ActiveMessage, atom, 0, SMTO_NORMAL, kAnswerMs, &answer)) {
        if (static_cast<std::intptr_t>(answer) == kHandOverTaken) return THandOverAnswer::Taken;
        dropAtom();
        return THandOverAnswer::Refused;
    }
    // Still in its queue: the message, and its atom, are the receiver's.
    if (GetLastError() == ERROR_TIMEOUT) return THandOverAnswer::Late;
    dropAtom();
    return THandOverAnswer::Gone;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    ActiveMessage = RegisterWindowMessageW(L"Moxen Kalvort Active");
    std::vector<std::string> arguments = ProgramArguments(Narrow(GetCommandLineW()));

    // Created first, so that two starts at once cannot both be the first.
    // The mutex stays open for the life of the process.
    HANDLE mutex = nullptr;
    if (!BecomeFirst(mutex)) {
        // A second start: the running instance gets the arguments. One that
        // is closing refuses them; once it has ended, this start runs itself.
        THandOverSteps steps;
        steps.BecomeFirst = [&] { return BecomeFirst(mutex); };
        steps.Send = SendToRunningInstance;
        steps.Sleep = [](int milliseconds) { Sleep(static_cast<DWORD>(milliseconds)); };
        THandOverResult handed = HandOver(arguments, steps);
        if (handed.Kind == THandOverResult::TKind::Delivered) return 0;
        if (handed.Kind == THandOverResult::TKind::GaveUp) {
            MessageBoxW(nullptr, Widen(HandOverFailureText(handed)).c_str(), Widen(kApplicationTitle).c_str(),
                        MB_OK | MB_ICONWARNING);
            return 1;
        }
        arguments = std::move(handed.Remaining);
    }

    Application().Initialize();
    HWND app = Application().Handle();
    SetWindowLongPtrW(app, GWL_EXSTYLE, GetWindowLongPtrW(app, GWL_EXSTYLE) | WS_EX_TOOLWINDOW);
    Application().SetTitle(kApplicationTitle);
    // The shell's task allocator, held for the life of the program.
    TComRef<IMalloc> shellAllocator;
    if (IMalloc* allocator = nullptr; SUCCEEDED(SHGetMalloc(&allocator)))
        shellAllocator = TComRef<IMalloc>::Adopt(allocator);

    std::unique_ptr<TKalvortMain> mainForm;
    if (!Guard([&] { mainForm = std::make_unique<TKalvortMain>(std::move(arguments)); })) {
        shellAllocator.Reset();
        Application().Finalize();
        return 1;
    }
    Application().SetMainForm(mainForm.get());
    Guard([] { Application().Run(); });
    // The window's handle is still there for its destruction steps.
    Guard([&] { mainForm.reset(); });
    // Released while OLE is still there.
    shellAllocator.Reset();
    Application().Finalize();
    CloseHandle(mutex);
    return 0;
}
