#include "ui/ExtCtrls.h"

#include <windowsx.h>

#include "ui/Application.h"

namespace kalvort {

namespace {

constexpr wchar_t kSplitterClass[] = L"TSplitter";

}  // namespace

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
    if (!self) return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    Guard([&] { result = self->OnMessage(msg, wParam, lParam); });
    return result;
}

LRESULT TSplitter::OnMessage(UINT msg, WPARAM wParam, LPARAM lParam) {
    HWND wnd = Handle();
    switch (msg) {
        case WM_LBUTTONDOWN:
            grab_ = GET_X_LPARAM(lParam);
            SetCapture(wnd);
            return 0;
        case WM_MOUSEMOVE:
            if (grab_ >= 0 && GetCapture() == wnd && OnMoving) {
                POINT point{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
                MapWindowPoints(wnd, Parent().Handle(), &point, 1);
                OnMoving(point.x - grab_);
            }
            return 0;
        case WM_LBUTTONUP:
            if (GetCapture() == wnd) ReleaseCapture();
            return 0;
        case WM_CAPTURECHANGED:
            grab_ = -1;
            return 0;
    }
    return DefWindowProcW(wnd, msg, wParam, lParam);
}

}  // namespace kalvort
