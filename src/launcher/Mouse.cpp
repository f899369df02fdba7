/*
 * An ellipse-shaped popup filled with the chosen colour and crossed by two black lines; it never
 * takes activation, and a click becomes a WM_HOTKEY posted to the main window before the popup
 * shrinks to nothing. The constructor creates the window and hands this object to it;
 * StaticWndProc ties the two together through GWLP_USERDATA at WM_NCCREATE and passes each message
 * to WndProc under Guard. The global MouseForm points to the most recently constructed window, and
 * a destructor clears it only while it still points to its own object.
 */
#include "launcher/Mouse.h"

#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/Handles.h"
#include "ui/WinText.h"

namespace kalvort {

TMouseForm* MouseForm = nullptr;

namespace {

constexpr wchar_t kMouseFormClass[] = L"TMouseForm";

}  // namespace

TMouseForm::TMouseForm(HWND mainWindow, int width, int height, TColor color)
    : mainWindow_(mainWindow), color_(color) {
    Application().Initialize();
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = StaticWndProc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kMouseFormClass;
    RegisterWindowClass(wc);
    // Never activated, by a click neither: the foreground the hotkey's menu
    // gives back afterwards stays the user's window.
    handle_ = CreateWindowExW(WS_EX_NOACTIVATE, kMouseFormClass, L"", WS_POPUP, 0, 0, width, height,
                              Application().Handle(), nullptr, GetModuleHandleW(nullptr), this);
    // Throwing leaves no half-made object, so a caller replacing an old window keeps the old one.
    if (!handle_) throw EWin32Error("CreateWindowEx", GetLastError());
    HRGN region = CreateEllipticRgn(0, 0, width, height);
    // The system owns the region once it took it.
    if (region && !SetWindowRgn(handle_, region, TRUE)) DeleteObject(region);
    MouseForm = this;
}

TMouseForm::~TMouseForm() {
    if (MouseForm == this) MouseForm = nullptr;
    if (handle_) {
        // Cleared before destruction so that messages sent while the window is torn down go to
        // DefWindowProcW instead of reaching this object.
        SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
        DestroyWindow(handle_);
    }
}

void TMouseForm::SetColor(TColor color) {
    color_ = color;
    InvalidateRect(handle_, nullptr, TRUE);
}

void TMouseForm::Collapse() {
    RECT rect{};
    GetWindowRect(handle_, &rect);
    // Every tick collapses an expired window: only a change costs a call.
    if (rect.right == rect.left && rect.bottom == rect.top) return;
    SetWindowPos(handle_, nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TMouseForm::ShowAt(const TBounds& bounds) {
    // Moves and sizes first, shows without activating only when hidden, then puts the window among
    // the topmost ones on every call.
    SetWindowPos(handle_, nullptr, bounds.Left, bounds.Top, bounds.Width, bounds.Height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    if (!IsWindowVisible(handle_)) ShowWindow(handle_, SW_SHOWNOACTIVATE);
    SetWindowPos(handle_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
}

LRESULT CALLBACK TMouseForm::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        // Messages arrive before CreateWindowExW returns, so the handle and the object pointer are
        // stored on the first one, taken from the this passed as creation data.
        auto* form = static_cast<TMouseForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->handle_ = wnd;
        SetWindowLongPtrW(wnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TMouseForm*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    if (!form) return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    // Guard reports a thrown exception as false; the message then gets default processing.
    if (!Guard([&] { result = form->WndProc(msg, wParam, lParam); }))
        result = DefWindowProcW(wnd, msg, wParam, lParam);
    return result;
}

LRESULT TMouseForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_MOUSEACTIVATE:
            return MA_NOACTIVATE;
        case WM_ERASEBKGND:
            // WM_PAINT fills the whole window.
            return 1;
        case WM_PAINT:
            FormPaint();
            return 0;
        case WM_LBUTTONDOWN:
            FormMouseDown(true);
            return 0;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
            FormMouseDown(false);
            return 0;
        // Win32 expects TRUE from a handled WM_XBUTTONDOWN.
        case WM_XBUTTONDOWN:
            FormMouseDown(false);
            return TRUE;
    }
    return DefWindowProcW(handle_, msg, wParam, lParam);
}

void TMouseForm::FormPaint() {
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(handle_, &paint);
    RECT client;
    GetClientRect(handle_, &client);
    UniqueBrush brush(CreateSolidBrush(ColorToRGB(color_)));
    FillRect(dc, &client, brush.get());
    // A black cross through the middle, two pixels short of each edge; the
    // line functions leave out the end point.
    const int w = client.right;
    const int h = client.bottom;
    {
        SelectObjectScope pen(dc, GetStockObject(BLACK_PEN));
        MoveToEx(dc, (w - 1) / 2, 2, nullptr);
        LineTo(dc, (w - 1) / 2, h - 3);
        MoveToEx(dc, 2, (h - 1) / 2, nullptr);
        LineTo(dc, w - 3, (h - 1) / 2);
    }
    EndPaint(handle_, &paint);
}

void TMouseForm::FormMouseDown(bool left) {
    // 0 asks for the launcher menu, 1 for the system menu.
    PostMessageW(mainWindow_, WM_HOTKEY, left ? 0 : 1, 0);
    // Shrinks at once after the click, before the main window handles the posted message.
    Collapse();
}

}  // namespace kalvort
