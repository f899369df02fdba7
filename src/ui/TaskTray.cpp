/*
 * Connects the tray icon list to Win32. TTrayShell fills the shell's notify-icon record, sleeps,
 * reads the cursor, creates the hidden window that receives tray callbacks, and pops up menus.
 * Trays() pairs one such shell with the ANSI codec in a single list. NotifyWindowProc routes the
 * callback message and the shell's "TaskbarCreated" broadcast to that list. TTaskTray keeps its
 * own copy of its icon and tracks the popup menus whose freeing it must hear of, detaching from
 * them when it goes.
 */
#include "ui/TaskTray.h"

#include <shellapi.h>

#include <algorithm>
#include <cwchar>
#include <utility>

#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

constexpr wchar_t kNotifyWindowClass[] = L"TNotifyWindow";

HWND notifyWindow = nullptr;

LRESULT CALLBACK NotifyWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);

class TTrayShell : public ITrayShell {
public:
    bool NotifyIcon(TNotifyMessage message, const TNotifyIconData& data, std::uint32_t& lastError) override {
        // The first version of the record: every shell knows it.
        NOTIFYICONDATAW record{};
        // With the first-version size, the shell reads only the original fields, so the tip is
        // limited to its 64-unit field.
        record.cbSize = NOTIFYICONDATAW_V1_SIZE;
        record.hWnd = static_cast<HWND>(data.Wnd);
        record.uID = data.ID;
        record.uFlags = data.Flags;
        record.uCallbackMessage = data.CallbackMessage;
        record.hIcon = static_cast<HICON>(data.Icon);
        std::wstring tip = Widen(data.Tip);
        // A tip of 63 ANSI bytes fits; a character outside the code page may
        // still take two UTF-16 units: cut, never inside a pair.
        size_t room = std::size(record.szTip) - 1;
        if (tip.size() > room) {
            tip.resize(room);
            // A high surrogate left last has lost its low half to the cut, so it goes too.
            if (!tip.empty() && tip.back() >= 0xD800 && tip.back() <= 0xDBFF) tip.pop_back();
        }
        std::wmemcpy(record.szTip, tip.c_str(), tip.size());
        // Cleared first, so lastError shows only what this call set.
        SetLastError(0);
        BOOL ok = Shell_NotifyIconW(static_cast<DWORD>(message), &record);
        lastError = GetLastError();
        return ok != FALSE;
    }

    void Sleep(int milliseconds) override { ::Sleep(static_cast<DWORD>(milliseconds)); }

    TPoint CursorPos() override {
        POINT p{};
        GetCursorPos(&p);
        return {p.x, p.y};
    }

    void* NotifyWindow(void* owner) override {
        // One window serves the whole process; it is created on the first call with that call's
        // owner, and later owners are ignored.
        if (notifyWindow) return notifyWindow;
        WNDCLASSEXW wc{};
        wc.lpfnWndProc = NotifyWindowProc;
        wc.lpszClassName = kNotifyWindowClass;
        RegisterWindowClass(wc);
        // A hidden child of the owner, so that it goes with the owner's window.
        HWND parent = static_cast<HWND>(owner);
        // Without an owner the window is a popup, never shown because WS_VISIBLE is absent.
        notifyWindow = CreateWindowExW(0, kNotifyWindowClass, L"", parent ? WS_CHILD : WS_POPUP, 0, 0, 0, 0,
                                       parent, nullptr, GetModuleHandleW(nullptr), nullptr);
        if (!notifyWindow) throw EWin32Error("CreateWindowEx", GetLastError());
        return notifyWindow;
    }

    void SetForegroundOwner(void* owner) override {
        SetForegroundWindow(static_cast<HWND>(owner));
        // Pending messages are handled here, so the activation is dispatched before this returns.
        Application().ProcessMessages();
    }

    void Popup(TPopupMenu& menu, int x, int y) override { menu.Popup(x, y); }
};

TTrayIconList& Trays() {
    static TTrayShell shell;
    // Both statics are built on first use, the shell before the list that refers to it, so the
    // shell outlives the list.
    static TTrayIconList trays(shell, AnsiCodec());
    return trays;
}

LRESULT CALLBACK NotifyWindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == kWMTrayNotify) {
        // Anyone may send it; it only opens a menu or fires an event.
        Guard([&] { Trays().TrayNotify(wParam, static_cast<std::uint64_t>(lParam)); });
        return 0;
    }
    // The msg != 0 test keeps message 0 from being taken for it when RegisterWindowMessageW
    // returned 0.
    if (msg == TTaskTray::TaskbarCreatedMessage() && msg != 0) {
        Guard([] { Trays().TaskbarCreated(); });
        return 0;
    }
    // The pointer is cleared when the window dies, so the next NotifyWindow call builds a new one.
    if (msg == WM_NCDESTROY && wnd == notifyWindow) notifyWindow = nullptr;
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace

TTaskTray::TTaskTray(TForm* owner) : TTrayIcon(Trays(), owner ? owner->Handle() : nullptr) {}

TTaskTray::~TTaskTray() {
    // While the image still exists.
    RemoveIcon();
    // Detaching keeps menus from calling back into a tray that no longer exists.
    for (TPopupMenu* menu : notifying_) menu->RemoveFreeNotification(this);
}

void TTaskTray::SetIcon(HICON icon) {
    // The same handle needs no copy and no shell call.
    if (icon == icon_.get()) return;
    UniqueIcon copy;
    if (icon) {
        // The copy lets the caller destroy its own icon; a null icon clears the image.
        copy.reset(CopyIcon(icon));
        if (!copy) throw EWin32Error("CopyIcon", GetLastError());
    }
    // The old image goes only after the shell has the new one.
    UniqueIcon old = std::exchange(icon_, std::move(copy));
    // old is destroyed only at the end of the scope, after the shell has the new image.
    TTrayIcon::SetIcon(icon_.get());
}

void TTaskTray::FreeNotification(TPopupMenu& menu) {
    menu.FreeNotification(this);
    // A menu is recorded once, however often it is registered.
    if (std::find(notifying_.begin(), notifying_.end(), &menu) == notifying_.end())
        notifying_.push_back(&menu);
}

void TTaskTray::MenuFreed(TPopupMenu* menu) {
    // The menu is forgotten before Notification runs, so the destructor will not touch a freed
    // menu.
    std::erase(notifying_, menu);
    Notification(menu);
}

HWND TTaskTray::NotifyWindow() {
    return notifyWindow;
}

UINT TTaskTray::TaskbarCreatedMessage() {
    // Registered once, when first asked for; the static keeps the number for later calls.
    static const UINT message = RegisterWindowMessageW(L"TaskbarCreated");
    return message;
}

void TTaskTray::ForwardTaskbarCreated() {
    // Sent to the tray's own window, so the icons are handled as for the shell's broadcast;
    // nothing happens while no window exists.
    if (notifyWindow) SendMessageW(notifyWindow, TaskbarCreatedMessage(), 0, 0);
}

}  // namespace kalvort
