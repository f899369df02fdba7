#pragma once
// The application object: the hidden application window that owns every
// form and pop-up menu of the program, the message loop, and the default
// error box that every place where Win32 calls us falls back on.

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace kalvort {

class TForm;

class TApplication {
public:
    // Initialises OLE for the calling thread, the user-interface thread (its
    // single-threaded apartment: the shell's verbs, icons and choosers and
    // drag and drop need it), then makes the hidden application window, the
    // program's first. Idempotent.
    void Initialize();
    // Undoes Initialize's OLE once the program's windows are gone; only an
    // initialisation that succeeded is undone.
    void Finalize();
    HWND Handle() const { return handle_; }
    HINSTANCE Instance() const;

    const std::string& Title() const { return title_; }
    void SetTitle(const std::string& title);

    TForm* MainForm() const { return mainForm_; }
    void SetMainForm(TForm* form) { mainForm_ = form; }

    // Shows the main form and runs the message loop until Terminate or WM_QUIT.
    void Run();
    // Handles the messages waiting in the queue, then returns.
    void ProcessMessages();
    // Waits for one message and handles it; false once WM_QUIT came (it is
    // posted again, so that every loop up to the outermost one ends).
    bool HandleMessage();
    void Terminate();
    bool Terminated() const { return terminated_; }

    // Every message the loop takes from the queue goes here first; setting
    // Handled keeps it from being dispatched.
    std::function<void(MSG& msg, bool& handled)> OnMessage;

    // The hourglass over every window of the program while Busy (the
    // component library's Screen.Cursor).
    void SetBusyCursor(bool busy);
    bool BusyCursor() const { return busy_; }

    // The default error box: the message, the title as caption, a stop icon, OK.
    void ShowException(const std::string& message);
    // Tests replace the box; when set, it gets the message instead.
    std::function<void(const std::string& message)> OnException;

    // Every message box of the program goes through here (Dialogs.h), so
    // that a test can answer it. Returns the button id (IDOK, IDYES, ...).
    int ShowMessageBox(const std::string& text, const std::string& caption, UINT flags);
    std::function<int(const std::string& text, const std::string& caption, UINT flags)> OnMessageBox;

    // The top-level window boxes and dialogs should sit on: the active window
    // of the program, else the application window.
    HWND ActiveOwner() const;
    // A shown window to own a dialog: Preferred when it is shown, else the
    // active window, else the main form; null when none is shown.
    HWND DialogOwner(HWND preferred) const;

private:
    void Dispatch(MSG& msg);

    HWND handle_ = nullptr;
    bool oleInitialized_ = false;
    std::string title_;
    TForm* mainForm_ = nullptr;
    bool terminated_ = false;
    bool busy_ = false;
};

TApplication& Application();

// Registers a window class of the program unless it already is; cbSize and
// hInstance are filled in here.
void RegisterWindowClass(WNDCLASSEXW wc);

// Runs F. An exception it raises is shown in the default error box and goes
// no further: call this at every place where Win32 calls into our code.
// Answers whether F ran to its end.
template <class F>
bool Guard(F&& f) noexcept {
    try {
        std::forward<F>(f)();
        return true;
    } catch (const std::exception& e) {
        try {
            Application().ShowException(e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            Application().ShowException("Unknown error");
        } catch (...) {
        }
    }
    return false;
}

// While it lives, every other enabled top-level window of this thread is
// disabled, as for a modal dialog; they are enabled again at its end.
class ModalScope {
public:
    explicit ModalScope(HWND except = nullptr);
    ~ModalScope();
    ModalScope(const ModalScope&) = delete;
    ModalScope& operator=(const ModalScope&) = delete;

private:
    std::vector<HWND> disabled_;
};

}  // namespace kalvort
