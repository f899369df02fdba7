/*
 * Implements the splitter, panel and paint box as windows of classes registered here. Each class
 * routes its messages through a static window procedure to the control object stored in
 * GWLP_USERDATA. Constructors store the pointer only after the window exists, so messages sent
 * during creation reach DefWindowProcW, and the panel and paint box clear it in their destructors.
 * Every handler runs inside Guard. The splitter turns a drag into OnMoving calls, the panel paints
 * its colour and bevel and turns a press and release inside it into OnClick, and the paint box
 * copies its memory bitmap to the screen on WM_PAINT.
 */
#include "ui/ExtCtrls.h"

#include <windowsx.h>

#include <algorithm>

#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

constexpr wchar_t kSplitterClass[] = L"TSplitter";
constexpr wchar_t kPanelClass[] = L"TPanel";
constexpr wchar_t kPaintBoxClass[] = L"TPaintBox";

// Returns the name so the call can sit directly in a TControl constructor. There is no background
// brush: both users answer WM_ERASEBKGND themselves and fill the whole client area when painting.
const wchar_t* OwnClass(const wchar_t* name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.lpfnWndProc = proc;
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = name;
    RegisterWindowClass(wc);
    return name;
}

// The control of a window of one of our own classes, once its constructor has run.
template <class T>
T* Self(HWND wnd) {
    // Null before the constructor stores the pointer, or after a destructor has cleared it.
    return reinterpret_cast<T*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
}

}  // namespace

// Its class has the west-east sizing cursor and the system button-face brush, which is
// COLOR_BTNFACE + 1 by Win32 convention.
TSplitter::TSplitter(TForm& parent)
    : TControl(
          parent,
          [] {
              WNDCLASSEXW wc{};
              wc.lpfnWndProc = WndProc;
              wc.hCursor = LoadCursorW(nullptr, IDC_SIZEWE);
              wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
              wc.lpszClassName = kSplitterClass;
              RegisterWindowClass(wc);
              return kSplitterClass;
          }(),
          0) {
    SetWindowLongPtrW(Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

LRESULT CALLBACK TSplitter::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<TSplitter*>(GetWindowLongPtrW(wnd, GWLP_USERDATA));
    // No object yet means the window is still being created.
    if (!self) return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    Guard([&] { result = self->OnMessage(msg, wParam, lParam); });
    return result;
}

LRESULT TSplitter::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND wnd = Handle();
    switch (msg) {
        case WM_LBUTTONDOWN:
            // Grab_ is the x offset inside the bar where it was pressed; capture keeps mouse moves
            // coming after the pointer leaves the bar.
            grab_ = GET_X_LPARAM(lParam);
            SetCapture(wnd);
            return 0;
        case WM_MOUSEMOVE:
            // Grab_ is -1 until a press and again once capture is lost, so only a drag that is
            // still held moves the bar.
            if (grab_ >= 0 && GetCapture() == wnd && OnMoving) {
                POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                MapWindowPoints(wnd, Parent().Handle(), &point, 1);
                // Example: grabbed at x 3 and moved to bar x 50 while the bar sits at parent x 200
                // gives point.x 250 and OnMoving(247), so the grab offset is kept.
                OnMoving(point.x - grab_);
            }
            return 0;
        case WM_LBUTTONUP:
            // ReleaseCapture sends WM_CAPTURECHANGED, which ends the drag below.
            if (GetCapture() == wnd) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            // Also reached when another window takes the capture, which ends the drag the same
            // way.
            grab_ = -1;
            return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// ------------------------------------------------------------------------ TPanel

TPanel::TPanel(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, OwnClass(kPanelClass, WndProc), WS_CLIPCHILDREN, WS_EX_CONTROLPARENT),
      bevel_(desc.Bevel) {
    // ClDefault becomes clBtnFace, so painting always has a real colour.
    if (Color() == clDefault) SetColor(clBtnFace);
    SetWindowLongPtrW(Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TPanel::~TPanel() {
    // Later messages to a window that outlives the object then fall through to DefWindowProcW.
    if (IsWindow(Handle())) SetWindowLongPtrW(Handle(), GWLP_USERDATA, 0);
}

LRESULT CALLBACK TPanel::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    bool handled = false;
    Guard([&] {
        // Messages ForwardToForm handles are answered with its result; the rest go to the panel,
        // or to DefWindowProcW when no panel is attached.
        if (ForwardToForm(wnd, msg, wParam, lParam, result)) {
            handled = true;
        } else if (TPanel* self = Self<TPanel>(wnd)) {
            result = self->OnMessage(msg, wParam, lParam);
            handled = true;
        }
    });
    return handled ? result : DefWindowProcW(wnd, msg, wParam, lParam);
}

LRESULT TPanel::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND wnd = Handle();
    switch (msg) {
        case WM_ERASEBKGND:
            // Claims the erase because WM_PAINT fills the whole client area itself.
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(wnd, &paint);
            RECT rect;
            GetClientRect(wnd, &rect);
            // A brush is made for each paint and deleted right after the fill.
            HBRUSH brush = CreateSolidBrush(ColorToRGB(Color()));
            FillRect(dc, &rect, brush);
            DeleteObject(brush);
            // A raised bevel draws the inner raised edge, any other non-none value the outer
            // sunken edge.
            if (bevel_ != TBevelCut::bvNone)
                DrawEdge(dc, &rect, bevel_ == TBevelCut::bvRaised ? BDR_RAISEDINNER : BDR_SUNKENOUTER,
                         BF_RECT);
            EndPaint(wnd, &paint);
            return 0;
        }
        case WM_LBUTTONDOWN:
            // Capture makes the release arrive even outside the panel.
            pressed_ = true;
            SetCapture(wnd);
            return 0;
        case WM_LBUTTONUP: {
            // A release with no press of ours, such as after capture was lost, does nothing.
            if (!pressed_) return 0;
            RECT rect;
            GetClientRect(wnd, &rect);
            // The casts to short keep negative coordinates, so a release left of or above the
            // panel counts as outside.
            POINT point{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
            const bool inside = PtInRect(&rect, point) != FALSE;
            // Released first: the handler may open a dialog.
            ReleaseCapture();
            pressed_ = false;
            // Dragging off the panel before releasing cancels the click.
            if (inside && OnClick) OnClick();
            return 0;
        }
        case WM_CAPTURECHANGED:
            pressed_ = false;
            return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

// --------------------------------------------------------------------- TPaintBox

TPaintBox::TPaintBox(TForm& parent, const TControlDesc& desc)
    : TControl(parent, desc, OwnClass(kPaintBoxClass, WndProc), 0),
      width_(std::max(desc.Bounds.Width, 1)),
      height_(std::max(desc.Bounds.Height, 1)) {
    // A top-down (negative height) 32-bit DIB of the box's size, at least 1 by 1 because of the
    // clamps in the initialisers.
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width_;
    info.bmiHeader.biHeight = -height_;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    bitmap_.reset(CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap_) throw EWin32Error("CreateDIBSection", GetLastError());
    // A memory DC holding the bitmap; the bitmap it held before is kept so that it can be restored
    // before DeleteDC.
    canvas_ = CreateCompatibleDC(nullptr);
    oldBitmap_ = SelectObject(canvas_, bitmap_.get());
    RECT rect{0, 0, width_, height_};
    // The picture starts in the button-face colour.
    FillRect(canvas_, &rect, GetSysColorBrush(COLOR_BTNFACE));
    SetWindowLongPtrW(Handle(), GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

TPaintBox::~TPaintBox() {
    if (IsWindow(Handle())) SetWindowLongPtrW(Handle(), GWLP_USERDATA, 0);
    // Restored so that bitmap_, which is destroyed after this body as a member, is no longer
    // selected into a DC.
    SelectObject(canvas_, oldBitmap_);
    DeleteDC(canvas_);
}

void TPaintBox::Repaint() {
    // FALSE skips erasing, and UpdateWindow sends WM_PAINT now rather than when the queue empties.
    InvalidateRect(Handle(), nullptr, FALSE);
    UpdateWindow(Handle());
}

LRESULT CALLBACK TPaintBox::WndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    TPaintBox* self = Self<TPaintBox>(wnd);
    if (!self) return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    Guard([&] { result = self->OnMessage(msg, wParam, lParam); });
    return result;
}

LRESULT TPaintBox::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND wnd = Handle();
    switch (msg) {
        case WM_ERASEBKGND:
            return 1;
        case WM_PAINT: {
            PAINTSTRUCT paint;
            HDC dc = BeginPaint(wnd, &paint);
            // Shown even when the handler fails.
            Guard([&] {
                if (OnPaint) OnPaint(canvas_);
            });
            // The whole bitmap is copied from its origin, whatever part was invalidated.
            BitBlt(dc, 0, 0, width_, height_, canvas_, 0, 0, SRCCOPY);
            EndPaint(wnd, &paint);
            return 0;
        }
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace kalvort
