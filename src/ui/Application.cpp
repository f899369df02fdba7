/*
 * Runs the program's window side. Application() gives the one TApplication, and Initialize joins
 * OLE and makes the hidden owner window. Run, ProcessMessages and HandleMessage all feed each
 * message through Dispatch. Dispatch offers a message to OnMessage first, then to the form's menu
 * short-cuts, then to its dialog keys, and only then translates and dispatches it. Message boxes
 * go through ShowMessageBox, which disables the thread's other windows with a ModalScope while the
 * box is up.
 */
#include "ui/Application.h"

#include <ole2.h>

#include "ui/Forms.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

constexpr wchar_t kApplicationClass[] = L"TApplication";

}  // namespace

TApplication& Application() {
    // The object is made on first use; a function-local static is initialised only once.
    static TApplication application;
    return application;
}

void RegisterWindowClass(WNDCLASSEXW wc) {
    wc.cbSize = sizeof wc;
    wc.hInstance = GetModuleHandleW(nullptr);
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    // Registering a class twice fails, so an existing registration is kept and callers may
    // register the same class more than once.
    if (!GetClassInfoExW(wc.hInstance, wc.lpszClassName, &existing)) RegisterClassExW(&wc);
}

HINSTANCE TApplication::Instance() const {
    return GetModuleHandleW(nullptr);
}

void TApplication::Initialize() {
    // Once the window exists, a second call does nothing.
    if (handle_) return;
    // Before any window: a thread that made windows before joining the
    // apartment would get its messages without OLE's help.
    if (!oleInitialized_) oleInitialized_ = SUCCEEDED(OleInitialize(nullptr));
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hIcon = LoadIconW(Instance(), L"MAINICON");
    wc.lpszClassName = kApplicationClass;
    RegisterWindowClass(wc);
    // A tool window, never shown: the program gets no taskbar button, and the
    // forms it owns get none either.
    handle_ = CreateWindowExW(WS_EX_TOOLWINDOW, kApplicationClass, Widen(title_).c_str(),
                              WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, 0, 0, 0, nullptr, nullptr, Instance(),
                              nullptr);
}

void TApplication::Finalize() {
    // Only an OleInitialize that succeeded is balanced. Clearing the flag keeps a second call from
    // uninitialising again.
    if (oleInitialized_) OleUninitialize();
    oleInitialized_ = false;
}

void TApplication::SetTitle(const std::string& title) {
    title_ = title;
    // Before Initialize the title is only stored; CreateWindowExW takes it when the window is
    // made.
    if (handle_) SetWindowTextW(handle_, Widen(title).c_str());
}

void TApplication::Dispatch(MSG& msg) {
    bool handled = false;
    // A handler that throws has its error shown, and the message goes on unless handled was
    // already set.
    if (OnMessage) Guard([&] { OnMessage(msg, handled); });
    if (handled) return;
    // Tab, Enter, Esc, arrows and mnemonics in the dialogs.
    HWND top = msg.hwnd ? GetAncestor(msg.hwnd, GA_ROOT) : nullptr;
    TForm* form = TForm::FromHandle(top);
    // The main menu's short-cuts act before the focused control sees the key.
    if (form && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN)) {
        bool taken = false;
        // False from Guard means IsShortCut threw; the key is then dropped rather than dispatched.
        if (!Guard([&] { taken = form->IsShortCut(msg); }) || taken) return;
    }
    if (form && form->IsDialog()) {
        // A key whose handler failed was still taken.
        bool taken = true;
        if (!Guard([&] { taken = form->DialogKey(msg); }) || taken) return;
        // A message that IsDialogMessageW handles for the dialog is not translated or dispatched
        // again.
        if (IsDialogMessageW(top, &msg)) return;
    }
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
}

void TApplication::Run() {
    if (mainForm_) mainForm_->Show();
    MSG msg;
    while (!terminated_) {
        BOOL r = GetMessageW(&msg, nullptr, 0, 0);
        // GetMessageW answers 0 for WM_QUIT and -1 on error, and both end the loop.
        if (r == 0 || r == -1) {
            terminated_ = true;
            break;
        }
        Dispatch(msg);
    }
}

void TApplication::ProcessMessages() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        // WM_QUIT is posted again, so a loop running outside this one, such as Run, also sees it
        // and ends.
        if (msg.message == WM_QUIT) {
            terminated_ = true;
            PostQuitMessage(static_cast<int>(msg.wParam));
            return;
        }
        Dispatch(msg);
    }
}

bool TApplication::HandleMessage() {
    MSG msg;
    BOOL r = GetMessageW(&msg, nullptr, 0, 0);
    if (r == 0 || r == -1) {
        terminated_ = true;
        // An error carries no exit code, so 0 is posted.
        PostQuitMessage(r == 0 ? static_cast<int>(msg.wParam) : 0);
        return false;
    }
    Dispatch(msg);
    return true;
}

void TApplication::Terminate() {
    // Only the first call posts WM_QUIT; later calls just keep the flag set.
    if (!terminated_) PostQuitMessage(0);
    terminated_ = true;
}

void TApplication::SetBusyCursor(bool busy) {
    busy_ = busy;
    // At once where the cursor is; the forms keep it while it moves.
    SetCursor(LoadCursorW(nullptr, busy ? IDC_WAIT : IDC_ARROW));
}

HWND TApplication::ActiveOwner() const {
    HWND active = GetActiveWindow();
    // An invisible active window is passed over, and the hidden application window owns the box
    // instead.
    if (active && IsWindowVisible(active)) return active;
    return handle_;
}

HWND TApplication::DialogOwner(HWND preferred) const {
    if (preferred && IsWindowVisible(preferred)) return preferred;
    HWND active = GetActiveWindow();
    if (active && IsWindowVisible(active)) return active;
    if (mainForm_ && mainForm_->Visible()) return mainForm_->Handle();
    return nullptr;
}

void TApplication::ShowException(const std::string& message) {
    if (OnException) {
        OnException(message);
        return;
    }
    ShowMessageBox(message, title_, MB_OK | MB_ICONSTOP);
}

int TApplication::ShowMessageBox(const std::string& text, const std::string& caption, UINT flags) {
    if (OnMessageBox) return OnMessageBox(text, caption, flags);
    HWND owner = ActiveOwner();
    // The thread's other windows stay disabled until MessageBoxW returns and the scope ends.
    ModalScope modal(owner);
    // MB_SETFOREGROUND asks for the box to be brought to the foreground.
    return MessageBoxW(owner, Widen(text).c_str(), Widen(caption).c_str(), flags | MB_SETFOREGROUND);
}

namespace {
struct ModalContext {
    HWND except;
    std::vector<HWND>* list;
};

BOOL CALLBACK CollectEnabled(HWND wnd, LPARAM param) {
    auto* c = reinterpret_cast<ModalContext*>(param);
    // Only windows that are enabled now are collected, so the destructor enables just those and
    // leaves alone any that were disabled before.
    if (wnd != c->except && IsWindowEnabled(wnd)) c->list->push_back(wnd);
    return TRUE;
}
}  // namespace

ModalScope::ModalScope(HWND except) {
    ModalContext context{except, &disabled_};
    // EnumThreadWindows visits only the top-level windows of this thread.
    EnumThreadWindows(GetCurrentThreadId(), CollectEnabled, reinterpret_cast<LPARAM>(&context));
    // A message box disables its owner (the excepted window) itself.
    for (HWND wnd : disabled_) EnableWindow(wnd, FALSE);
}

ModalScope::~ModalScope() {
    for (HWND wnd : disabled_)
        if (IsWindow(wnd)) EnableWindow(wnd, TRUE);
}

}  // namespace kalvort
