#include "ui/Forms.h"

#include <algorithm>
#include <unordered_map>

#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/Menus.h"
#include "ui/StdCtrls.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

// The form of each window of ours. A window property would do, but under
// Wine every property read is a round trip to the window server, and the
// lookup runs at every message: the list view alone sends several per row.
std::unordered_map<HWND, TForm*>& Forms() {
    static std::unordered_map<HWND, TForm*> forms;
    return forms;
}

void RegisterFormClass(const std::wstring& name, WNDPROC proc) {
    WNDCLASSEXW wc{};
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = proc;
    wc.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = name.c_str();
    RegisterWindowClass(wc);
}

}  // namespace

TForm::TForm(const TFormParams& params) : font_(params.Font), fontHandle_(MakeFont(params.Font)) {
    Application().Initialize();
    dialog_ = params.BorderStyle == TBorderStyle::bsDialog;
    std::wstring className = Widen(params.ClassName);
    RegisterFormClass(className, StaticWndProc);

    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    if (dialog_) {
        style |= WS_POPUP | DS_MODALFRAME;
        exStyle |= WS_EX_DLGMODALFRAME;
    } else {
        style |= WS_OVERLAPPED | WS_THICKFRAME;
        if (params.MinimizeBox) style |= WS_MINIMIZEBOX;
        if (params.MaximizeBox) style |= WS_MAXIMIZEBOX;
    }
    RECT rect{0, 0, params.Width, params.Height};
    if (params.ClientSize) AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    int left = CW_USEDEFAULT, top = CW_USEDEFAULT;
    if (params.Position == TPosition::poScreenCenter) {
        left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    // Owned by the application window: no taskbar button of its own.
    handle_ =
        CreateWindowExW(exStyle, className.c_str(), Widen(params.Caption).c_str(), style, left, top, width,
                        height, Application().Handle(), nullptr, GetModuleHandleW(nullptr), this);
    if (!handle_) throw EWin32Error("CreateWindowEx", GetLastError());
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle_.get()), FALSE);
}

TForm::~TForm() {
    if (handle_) {
        Forms().erase(handle_);
        DestroyWindow(handle_);
        handle_ = nullptr;
    }
}

void TForm::DestroyHandle() {
    if (!handle_) return;
    if (OnDestroy) OnDestroy();
    Forms().erase(handle_);
    DestroyWindow(handle_);
    handle_ = nullptr;
}

TForm* TForm::FromHandle(HWND wnd) {
    if (!wnd) return nullptr;
    auto it = Forms().find(wnd);
    return it == Forms().end() ? nullptr : it->second;
}

LRESULT CALLBACK TForm::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->handle_ = wnd;
        Forms()[wnd] = form;
    }
    TForm* form = FromHandle(wnd);
    // A window destroyed from outside its form leaves no entry behind.
    if (msg == WM_NCDESTROY) Forms().erase(wnd);
    if (!form) return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    Guard([&] { result = form->WndProc(msg, wParam, lParam); });
    return result;
}

LRESULT TForm::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle_, msg, wParam, lParam);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_CLOSE:
            Close();
            return 0;
        case WM_QUERYENDSESSION:
            return CloseQuery() ? TRUE : FALSE;
        case WM_COMMAND:
            if (HandleCommand(wParam, lParam)) return 0;
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            LRESULT result = 0;
            if (TControl* control = FindControl(header->hwndFrom))
                if (control->HandleNotify(header, result)) return result;
            break;
        }
        case WM_INITMENUPOPUP:
            TMenuItem::InitMenuPopup(reinterpret_cast<HMENU>(wParam));
            return 0;
        case WM_MEASUREITEM:
            if (wParam == 0 && TMenuItem::MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
                return TRUE;
            break;
        case WM_DRAWITEM:
            if (wParam == 0 && TMenuItem::DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) return TRUE;
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
            if (HBRUSH brush = ControlColor(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        case DM_GETDEFID:
            if (TControl* button = DefaultButton()) return MAKELRESULT(button->Id(), DC_HASDEFID);
            return 0;
    }
    return DefaultHandler(msg, wParam, lParam);
}

bool TForm::HandleCommand(WPARAM wParam, LPARAM lParam) {
    WORD id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    if (lParam == 0 && (code == 0 || code == 1) && id != IDOK && id != IDCANCEL)
        return TMenuItem::DispatchCommand(id);
    if (id == IDCANCEL) {
        // Esc in a dialog: its cancel button, else closing it.
        if (TControl* button = CancelButton()) return button->HandleCommand(BN_CLICKED);
        if (dialog_) Close();
        return true;
    }
    if (TControl* control = FindControl(reinterpret_cast<HWND>(lParam))) return control->HandleCommand(code);
    if (id == IDOK)
        if (TControl* button = DefaultButton()) return button->HandleCommand(BN_CLICKED);
    return false;
}

HBRUSH TForm::ControlColor(HDC dc, HWND wnd) {
    TControl* control = FindControl(wnd);
    if (!control || control->FontColor() == clWindowText) return nullptr;
    SetTextColor(dc, ColorToRGB(control->FontColor()));
    SetBkMode(dc, TRANSPARENT);
    return GetSysColorBrush(COLOR_BTNFACE);
}

std::string TForm::Caption() const {
    return WindowText(handle_);
}

void TForm::SetCaption(const std::string& caption) {
    SetWindowTextW(handle_, Widen(caption).c_str());
}

RECT TForm::BoundsRect() const {
    WINDOWPLACEMENT placement{};
    placement.length = sizeof placement;
    GetWindowPlacement(handle_, &placement);
    RECT rect = placement.rcNormalPosition;
    // The placement is in workspace coordinates: shift it by the work area's offset.
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoW(MonitorFromRect(&rect, MONITOR_DEFAULTTONEAREST), &info))
        OffsetRect(&rect, info.rcWork.left - info.rcMonitor.left, info.rcWork.top - info.rcMonitor.top);
    return rect;
}

void TForm::SetBounds(int left, int top, int width, int height) {
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

int TForm::ClientWidth() const {
    RECT rect;
    GetClientRect(handle_, &rect);
    return rect.right;
}

int TForm::ClientHeight() const {
    RECT rect;
    GetClientRect(handle_, &rect);
    return rect.bottom;
}

bool TForm::Visible() const {
    return IsWindowVisible(handle_) != FALSE;
}

namespace {
int ShowCommand(TWindowState state) {
    switch (state) {
        case TWindowState::wsMinimized:
            return SW_SHOWMINNOACTIVE;
        case TWindowState::wsMaximized:
            return SW_SHOWMAXIMIZED;
        default:
            return SW_SHOWNORMAL;
    }
}
}  // namespace

void TForm::SetVisible(bool visible) {
    if (visible == Visible()) return;
    if (!visible) {
        ShowWindow(handle_, SW_HIDE);
        return;
    }
    TWindowState state = WindowState();
    pendingState_.reset();
    bool restore = state == TWindowState::wsNormal && (IsIconic(handle_) || IsZoomed(handle_));
    ShowWindow(handle_, restore                           ? SW_RESTORE
                        : state == TWindowState::wsNormal ? SW_SHOW
                                                          : ShowCommand(state));
    if (OnShow) OnShow();
}

TWindowState TForm::WindowState() const {
    if (pendingState_ && !Visible()) return *pendingState_;
    if (IsIconic(handle_)) return TWindowState::wsMinimized;
    if (IsZoomed(handle_)) return TWindowState::wsMaximized;
    return TWindowState::wsNormal;
}

void TForm::SetWindowState(TWindowState state) {
    // A hidden window takes its state when it is shown next.
    if (!Visible()) {
        pendingState_ = state;
        return;
    }
    pendingState_.reset();
    if (state != WindowState()) ShowWindow(handle_, ShowCommand(state));
}

void TForm::BringToFront() {
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(handle_);
}

bool TForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    return canClose;
}

void TForm::Close() {
    if (!CloseQuery()) return;
    if (modal_) {
        ModalResult = mrCancel;
    } else if (Application().MainForm() == this) {
        Hide();
        Application().Terminate();
    } else {
        Hide();
    }
}

int TForm::ShowModal() {
    ModalResult = mrNone;
    modal_ = true;
    HWND previous = GetActiveWindow();
    {
        ModalScope scope(handle_);
        SetVisible(true);
        SetForegroundWindow(handle_);
        while (ModalResult == mrNone) {
            if (Application().Terminated() || !Application().HandleMessage()) ModalResult = mrCancel;
        }
        SetVisible(false);
    }
    modal_ = false;
    if (previous && IsWindow(previous)) SetActiveWindow(previous);
    return ModalResult;
}

void TForm::SetMenu(TMainMenu* menu) {
    menu_ = menu;
    ::SetMenu(handle_, menu ? menu->Handle() : nullptr);
}

void TForm::AddControl(TControl* control) {
    controls_.push_back(control);
}

void TForm::RemoveControl(TControl* control) {
    std::erase(controls_, control);
}

TControl* TForm::FindControl(HWND wnd) const {
    if (!wnd) return nullptr;
    for (TControl* control : controls_)
        if (control->Handle() == wnd) return control;
    return nullptr;
}

TControl* TForm::DefaultButton() const {
    for (TControl* control : controls_)
        if (auto* button = dynamic_cast<TButton*>(control); button && button->Default) return button;
    return nullptr;
}

TControl* TForm::CancelButton() const {
    for (TControl* control : controls_)
        if (auto* button = dynamic_cast<TButton*>(control); button && button->Cancel) return button;
    return nullptr;
}

// Controls

TControl::TControl(TForm& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle) : parent_(parent) {
    // Control ids lie between IDOK/IDCANCEL and the menu commands (from 0x8000).
    static int nextId = 100;
    id_ = nextId < 0x7FFF ? ++nextId : (nextId = 101);
    handle_ = CreateWindowExW(exStyle, windowClass, L"", WS_CHILD | WS_VISIBLE | style, 0, 0, 0, 0,
                              parent.Handle(), reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)),
                              GetModuleHandleW(nullptr), nullptr);
    if (!handle_) throw EWin32Error("CreateWindowEx", GetLastError());
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(parent.FontHandle()), FALSE);
    parent_.AddControl(this);
}

TControl::~TControl() {
    parent_.RemoveControl(this);
    if (IsWindow(handle_)) DestroyWindow(handle_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

std::string TControl::Caption() const {
    return WindowText(handle_);
}

void TControl::SetCaption(const std::string& text) {
    SetWindowTextW(handle_, Widen(text).c_str());
}

void TControl::SetFont(const TFont& font, int height) {
    font_ = MakeFont(font, height);
    fontColor_ = font.Color;
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

bool TControl::Enabled() const {
    return IsWindowEnabled(handle_) != FALSE;
}
void TControl::SetEnabled(bool enabled) {
    EnableWindow(handle_, enabled ? TRUE : FALSE);
}
bool TControl::Visible() const {
    return IsWindowVisible(handle_) != FALSE;
}
void TControl::SetVisible(bool visible) {
    ShowWindow(handle_, visible ? SW_SHOW : SW_HIDE);
}
void TControl::SetFocus() {
    ::SetFocus(handle_);
}

void TControl::SetTabStop(bool tabStop) {
    LONG style = GetWindowLongW(handle_, GWL_STYLE);
    SetWindowLongW(handle_, GWL_STYLE, tabStop ? (style | WS_TABSTOP) : (style & ~WS_TABSTOP));
}

bool TControl::HandleCommand(WORD) {
    return false;
}
bool TControl::HandleNotify(NMHDR*, LRESULT&) {
    return false;
}

}  // namespace kalvort
