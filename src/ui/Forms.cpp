/*
 * Runs top-level forms and the child controls on them over the Win32 API. A TForm registers its
 * window class, creates its window owned by the application window and builds its controls from
 * TControlDesc rows; a static window procedure finds the form through a handle map and passes each
 * message to WndProc, which routes commands, notifications, colours, owner drawing, focus and drag
 * messages to the matching TControl. Each TControl creates its child window, adds itself to its
 * form's control list and removes itself when destroyed, so every lookup by handle or id goes
 * through that list. Modal showing, closing, window state and keyboard navigation build on this.
 */
#include "ui/Forms.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>

#include "ui/Application.h"
#include "ui/ComCtrls.h"
#include "ui/ExtCtrls.h"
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
    // Shared by all forms of the process; an entry is added at WM_NCCREATE and erased when the
    // form or its window is destroyed.
    static std::unordered_map<HWND, TForm*> forms;
    return forms;
}

// Double-click messages, the program's MAINICON, the arrow cursor and the button-face background;
// COLOR_BTNFACE + 1 is the Win32 way to name a system colour brush here.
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

// The font handle is made in the member initializers, so it exists before the window gets
// WM_SETFONT; Application().Initialize() runs before the application window is used as owner
// below.
TForm::TForm(const TFormParams& params) : font_(params.Font), fontHandle_(MakeFont(params.Font)) {
    Application().Initialize();
    dialog_ = params.BorderStyle == TBorderStyle::bsDialog;
    std::wstring className = Widen(params.ClassName);
    RegisterFormClass(className, StaticWndProc);

    DWORD style = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
    DWORD exStyle = 0;
    // Dialogs get a modal frame and neither a sizing border nor minimize or maximize boxes; other
    // forms are sizable and get the boxes the parameters ask for.
    if (dialog_) {
        style |= WS_POPUP | DS_MODALFRAME;
        exStyle |= WS_EX_DLGMODALFRAME;
    } else {
        style |= WS_OVERLAPPED | WS_THICKFRAME;
        if (params.MinimizeBox) style |= WS_MINIMIZEBOX;
        if (params.MaximizeBox) style |= WS_MAXIMIZEBOX;
    }
    RECT rect{0, 0, params.Width, params.Height};
    // With ClientSize, Width and Height are the client area and the rectangle grows by the frame
    // and caption of this style before it is used as the window size.
    if (params.ClientSize) AdjustWindowRectEx(&rect, style, FALSE, exStyle);
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    int left = CW_USEDEFAULT, top = CW_USEDEFAULT;
    // Centring uses the whole screen, not the work area; without poScreenCenter the system picks
    // the position.
    if (params.Position == TPosition::poScreenCenter) {
        left = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
        top = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    }
    // Owned by the application window: no taskbar button of its own.
    handle_ =
        CreateWindowExW(exStyle, className.c_str(), Widen(params.Caption).c_str(), style, left, top, width,
                        height, Application().Handle(), nullptr, GetModuleHandleW(nullptr), this);
    // The form passes itself as the creation parameter, which StaticWndProc stores at WM_NCCREATE,
    // so the messages sent during creation already reach WndProc.
    if (!handle_) throw EWin32Error("CreateWindowEx", GetLastError());
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(fontHandle_.get()), FALSE);
    // Controls are built last, once the form window and its font exist, because each control is a
    // child of handle_ and takes the form's font.
    BuildControls(params.Controls);
}

TForm::~TForm() {
    // Pages and panels last: their controls go first.
    while (!owned_.empty()) owned_.pop_back();
    // Unlike DestroyHandle, this neither fires OnDestroy nor cancels a drag; it only unregisters
    // and destroys a window that is still there.
    if (handle_) {
        Forms().erase(handle_);
        DestroyWindow(handle_);
        handle_ = nullptr;
    }
}

// The drag is cancelled first so its source hears OnEndDrag while the window still exists; the map
// entry is erased before DestroyWindow, so the destruction messages find no form and go to
// DefWindowProcW, and handle_ = nullptr makes a second call return at once.
void TForm::DestroyHandle() {
    if (!handle_) return;
    CancelDrag();
    if (OnDestroy) OnDestroy();
    Forms().erase(handle_);
    DestroyWindow(handle_);
    handle_ = nullptr;
}

// Gives nullptr for a null handle or for any window that is not a registered form, such as a
// control's window.
TForm* TForm::FromHandle(HWND wnd) {
    if (!wnd) return nullptr;
    auto it = Forms().find(wnd);
    return it == Forms().end() ? nullptr : it->second;
}

LRESULT CALLBACK TForm::StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // WM_NCCREATE is the first message that carries the creation parameter; registering here
    // routes it and every later message, WM_CREATE included, to the form.
    if (msg == WM_NCCREATE) {
        auto* form = static_cast<TForm*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->handle_ = wnd;
        Forms()[wnd] = form;
    }
    // The form is looked up before the WM_NCDESTROY erase below, so that last message still
    // reaches WndProc.
    TForm* form = FromHandle(wnd);
    // A window destroyed from outside its form leaves no entry behind.
    if (msg == WM_NCDESTROY) Forms().erase(wnd);
    // Messages that arrive before registration, or after the entry is gone, go to the default
    // procedure.
    if (!form) return DefWindowProcW(wnd, msg, wParam, lParam);
    LRESULT result = 0;
    Guard([&] { result = form->WndProc(msg, wParam, lParam); });
    return result;
}

LRESULT TForm::DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam) {
    return DefWindowProcW(handle_, msg, wParam, lParam);
}

LRESULT TForm::WndProc(UINT msg, WPARAM wParam, LPARAM lParam) {
    // While a drag runs, mouse and cancel messages go to the drag code first; those it consumes
    // end here with 0, the rest fall through to the normal handling below.
    if (dragSource_ && DragMessage(msg, wParam, lParam)) return 0;
    switch (msg) {
        case WM_CLOSE:
            // WM_CLOSE never reaches DefWindowProcW, which would destroy the window; Close decides
            // instead whether to end a modal loop, hide, or terminate.
            Close();
            return 0;
        case WM_QUERYENDSESSION:
            // FALSE refuses the end of the session when OnCloseQuery says no.
            return CloseQuery() ? TRUE : FALSE;
        case WM_COMMAND:
            if (HandleCommand(wParam, lParam)) return 0;
            break;
        case WM_NOTIFY: {
            auto* header = reinterpret_cast<NMHDR*>(lParam);
            LRESULT result = 0;
            TControl* control = FindControl(header->hwndFrom);
            // A notification from a window that is no control's own handle, such as one inside a
            // control, goes to the first control that claims it through OwnsWindow.
            for (size_t i = 0; !control && i < controls_.size(); ++i)
                if (controls_[i]->OwnsWindow(header->hwndFrom)) control = controls_[i];
            if (control && control->HandleNotify(header, result)) return result;
            break;
        }
        case WM_SETCURSOR:
            // The controls ask their form first.
            if (Application().BusyCursor() && LOWORD(lParam) == HTCLIENT) {
                SetCursor(LoadCursorW(nullptr, IDC_WAIT));
                return TRUE;
            }
            break;
        case WM_CONTEXTMENU:
            // wParam is the window clicked on and lParam the screen point, or -1,-1 when the menu
            // key was used.
            if (ShowPopupMenu(reinterpret_cast<HWND>(wParam), lParam)) return 0;
            break;
        case WM_INITMENUPOPUP:
            TMenuItem::InitMenuPopup(reinterpret_cast<HMENU>(wParam));
            return 0;
        case WM_MEASUREITEM:
            // wParam 0 marks a menu item; items of controls with a nonzero id are not measured
            // here and go to DefWindowProcW.
            if (wParam == 0 && TMenuItem::MeasureItem(reinterpret_cast<MEASUREITEMSTRUCT*>(lParam)))
                return TRUE;
            break;
        case WM_DRAWITEM:
            if (wParam == 0 && TMenuItem::DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) return TRUE;
            // Owner-drawn controls draw their own items once the menu code has declined.
            if (TControl* control = FindControl(reinterpret_cast<DRAWITEMSTRUCT*>(lParam)->hwndItem))
                if (control->DrawItem(reinterpret_cast<DRAWITEMSTRUCT*>(lParam))) return TRUE;
            break;
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
            // A null brush from ControlColor leaves the colours to DefWindowProcW.
            if (HBRUSH brush =
                    ControlColor(msg, reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam)))
                return reinterpret_cast<LRESULT>(brush);
            break;
        case DM_GETDEFID:
            // The id of the first button flagged Default, tagged DC_HASDEFID; 0 means no default
            // button.
            if (TControl* button = DefaultButton()) return MAKELRESULT(button->Id(), DC_HASDEFID);
            return 0;
        case WM_NEXTDLGCTL:
            // The dialog manager's request (a label's mnemonic, arrows): a
            // control of its own, or the next in our order.
            if (LOWORD(lParam))
                FocusControl(reinterpret_cast<HWND>(wParam));
            else
                SelectNext(GetFocus(), wParam != 0);
            return 0;
        case WM_ACTIVATE:
            // A form without controls leaves activation and focus to the default handler.
            if (controls_.empty()) break;
            if (LOWORD(wParam) == WA_INACTIVE) {
                HWND focus = GetFocus();
                // The focused control is remembered when the form loses activation, and only if it
                // lies inside this form.
                if (focus && IsChild(handle_, focus)) lastFocus_ = focus;
                break;
            }
            if (HIWORD(wParam)) break;  // minimized
            // Any other form gets back the control that had the focus, as
            // after a message box, when there is one.
            if (!dialog_ && !CanRestoreFocus()) break;
            // Returning 0 skips DefWindowProcW, which would set the focus to the form window
            // itself.
            RestoreFocus();
            return 0;
        case WM_SETFOCUS:
            // A dialog always puts the focus on a control, the remembered one or the first that
            // takes it; other forms do so only while the remembered control is still usable.
            if (controls_.empty() || (!dialog_ && !CanRestoreFocus())) break;
            RestoreFocus();
            return 0;
    }
    return DefaultHandler(msg, wParam, lParam);
}

bool TForm::CanRestoreFocus() const {
    // The remembered handle may be stale: it must still be a live, visible and enabled child of
    // this form.
    return lastFocus_ && IsWindow(lastFocus_) && IsChild(handle_, lastFocus_) &&
           IsWindowVisible(lastFocus_) && IsWindowEnabled(lastFocus_);
}

void TForm::RestoreFocus() {
    // Without a usable remembered control, the first control in tab order that takes the focus
    // gets it.
    if (CanRestoreFocus())
        ::SetFocus(lastFocus_);
    else
        SelectNext(nullptr, false);
}

bool TForm::TakesFocus(HWND wnd) const {
    // Only tab stops count, and a control inside a disabled page or panel is skipped because every
    // ancestor up to the form must be enabled.
    if (!(GetWindowLongW(wnd, GWL_STYLE) & WS_TABSTOP) || !IsWindowVisible(wnd)) return false;
    for (HWND w = wnd; w && w != handle_; w = GetParent(w))
        if (!IsWindowEnabled(w)) return false;
    return true;
}

void TForm::FocusControl(HWND wnd) {
    if (!wnd) return;
    // As the dialog manager does: an edit reached by the keyboard has its text selected.
    if (SendMessageW(wnd, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) SendMessageW(wnd, EM_SETSEL, 0, -1);
    ::SetFocus(wnd);
}

void TForm::SelectNext(HWND from, bool backward) {
    const int count = static_cast<int>(controls_.size());
    if (count == 0) return;
    // The control From belongs to (a combo box's edit belongs to its combo box).
    int at = -1;
    // Walks up from From to the first ancestor that is in controls_; at stays -1 when none is, as
    // for a null From.
    for (HWND w = from; w && w != handle_ && at < 0; w = GetParent(w))
        for (int i = 0; i < count; ++i)
            if (controls_[static_cast<size_t>(i)]->Handle() == w) at = i;
    // Tries each control once, starting next to the current one and wrapping, so the current one
    // comes last. With 5 controls and at = 1 backward, step 1 gives ((1 - 1) % 5 + 5) % 5 = 0 and
    // step 2 gives (-1 % 5 + 5) % 5 = 4. With no current control, forward starts at 0 and backward
    // at count - 1.
    for (int step = 1; step <= count; ++step) {
        int i = at < 0 ? (backward ? count - step : step - 1)
                       : ((at + (backward ? -step : step)) % count + count) % count;
        HWND candidate = controls_[static_cast<size_t>(i)]->Handle();
        if (TakesFocus(candidate)) {
            FocusControl(candidate);
            return;
        }
    }
}

bool TForm::DialogKey(const MSG& msg) {
    // Only key presses are handled; false means the key was not handled here.
    if (msg.message != WM_KEYDOWN) return false;
    MSG copy = msg;
    // lParam points to a copy of the message, so the control can answer for this particular key.
    const LRESULT code = SendMessageW(msg.hwnd, WM_GETDLGCODE, msg.wParam, reinterpret_cast<LPARAM>(&copy));
    const bool shift = GetKeyState(VK_SHIFT) < 0;
    // Tab leaves a memo too, as the component library's memos do unless they take tabs.
    if (msg.wParam == VK_TAB && !(code & DLGC_WANTTAB)) {
        // Ctrl+Tab turns the pages of the page control that has the focus, else
        // of the first one; without pages it is Tab.
        TPageControl* pages = nullptr;
        if (GetKeyState(VK_CONTROL) < 0)
            for (TControl* control : controls_)
                if (auto* candidate = dynamic_cast<TPageControl*>(control)) {
                    // The first page control found is the fallback; one that is, or contains, the
                    // focus window wins and ends the search.
                    if (!pages) pages = candidate;
                    if (candidate->Handle() == msg.hwnd || IsChild(candidate->Handle(), msg.hwnd)) {
                        pages = candidate;
                        break;
                    }
                }
        if (pages)
            pages->SelectNextPage(!shift);
        else
            SelectNext(msg.hwnd, shift);
        return true;
    }
    const bool arrow =
        msg.wParam == VK_UP || msg.wParam == VK_DOWN || msg.wParam == VK_LEFT || msg.wParam == VK_RIGHT;
    // Arrows are consumed even off a radio button, so only radio buttons react to them; controls
    // that ask for arrows or for the message get them.
    if (arrow && !(code & (DLGC_WANTARROWS | DLGC_WANTMESSAGE))) {
        // Within a radio group the arrows check the next button round; every
        // other control is a group of its own. (The system's walk through a
        // group does not reach into pages.)
        if (auto* radio = dynamic_cast<TRadioButton*>(FindControl(msg.hwnd)))
            radio->CheckNext(msg.wParam == VK_DOWN || msg.wParam == VK_RIGHT);
        return true;
    }
    // Returns false for anything but a focused button, so the key goes on to the normal handling.
    if (msg.wParam == VK_RETURN && !(code & DLGC_WANTMESSAGE)) {
        // Enter presses the focused button; elsewhere the default button.
        if (auto* button = dynamic_cast<TButton*>(FindControl(msg.hwnd))) {
            // The button's click handling is called directly rather than through a message to its
            // window.
            button->HandleCommand(BN_CLICKED);
            return true;
        }
    }
    return false;
}

namespace {

// Creates the TControl subclass for a row's kind; each constructor builds its window from the row.
std::unique_ptr<TControl> MakeControl(TForm& form, const TControlDesc& desc) {
    switch (desc.Kind) {
        case TControlKind::Label:
            return std::make_unique<TLabel>(form, desc);
        case TControlKind::Button:
            return std::make_unique<TButton>(form, desc);
        case TControlKind::Edit:
            return std::make_unique<TEdit>(form, desc);
        case TControlKind::Memo:
            return std::make_unique<TMemo>(form, desc);
        case TControlKind::CheckBox:
            return std::make_unique<TCheckBox>(form, desc);
        case TControlKind::RadioButton:
            return std::make_unique<TRadioButton>(form, desc);
        case TControlKind::GroupBox:
            return std::make_unique<TGroupBox>(form, desc);
        case TControlKind::ComboBox:
            return std::make_unique<TComboBox>(form, desc);
        case TControlKind::ListBox:
            return std::make_unique<TListBox>(form, desc);
        case TControlKind::PageControl:
            return std::make_unique<TPageControl>(form, desc);
        case TControlKind::TabSheet:
            return std::make_unique<TTabSheet>(form, desc);
        case TControlKind::Panel:
            return std::make_unique<TPanel>(form, desc);
        case TControlKind::UpDown:
            return std::make_unique<TUpDown>(form, desc);
        case TControlKind::PaintBox:
            return std::make_unique<TPaintBox>(form, desc);
        case TControlKind::Image:
            return std::make_unique<TImage>(form, desc);
    }
    // Reached only for a Kind value outside the listed enumerators.
    throw EInvalidOperation("Unknown control kind");
}

}  // namespace

// Rows are checked and built in order, so a page or panel must come before every row placed on it.
void TForm::BuildControls(std::span<const TControlDesc> controls) {
    // The kind of the last row on each parent: radio buttons that follow each
    // other there form a group; every other row starts a group of its own.
    std::unordered_map<int, TControlKind> lastKind;
    int group = 0;
    for (const TControlDesc& desc : controls) {
        // Names the row in every error below, e.g. "Control NameEdit (105)".
        const std::string what =
            std::string("Control ") + (desc.Name ? desc.Name : "") + " (" + std::to_string(desc.Id) + ")";
        // Below 100 stay IDOK, IDCANCEL and the like; from 0x8000 are the menu commands, as
        // FreeControlId also keeps.
        if (desc.Id < 100 || desc.Id > 0x7FFF) throw EInvalidOperation(what + ": id outside 100..32767");
        // Duplicates are found among the controls already built.
        if (ControlById(desc.Id)) throw EInvalidOperation(what + ": id given twice");
        if (desc.Parent) {
            TControl* host = ControlById(desc.Parent);
            const bool onPages = dynamic_cast<TPageControl*>(host) != nullptr;
            // A tab sheet must name a page control, and any other child must name a container that
            // is not a page control; a parent given only after its child is not found and fails
            // too.
            if (!host || !host->IsContainer() || onPages != (desc.Kind == TControlKind::TabSheet))
                throw EInvalidOperation(what + ": no page or panel " + std::to_string(desc.Parent) +
                                        " before it");
        } else if (desc.Kind == TControlKind::TabSheet) {
            throw EInvalidOperation(what + ": a page needs its page control");
        }
        // owned_ keeps construction order, which the destructor undoes from the back.
        owned_.push_back(MakeControl(*this, desc));
        TControl& control = *owned_.back();
        auto last = lastKind.find(desc.Parent);
        const bool radio = desc.Kind == TControlKind::RadioButton;
        // A radio continues the group only if the previous row on the same parent was a radio and
        // it does not ask for a new group. Radio A, radio B, check box C, radio D on one page put
        // A and B in group 1 and D in group 2, and A, C and D get WS_GROUP.
        const bool continues =
            radio && !desc.NewGroup && last != lastKind.end() && last->second == TControlKind::RadioButton;
        if (!continues) {
            SetWindowLongW(control.Handle(), GWL_STYLE,
                           GetWindowLongW(control.Handle(), GWL_STYLE) | WS_GROUP);
            if (radio) ++group;
        }
        // The group number counts across the whole form, so groups on different parents never
        // share a number.
        if (radio) static_cast<TRadioButton&>(control).JoinGroup(group);
        lastKind[desc.Parent] = desc.Kind;
    }
    // Loaded runs only after every row's control exists, so each control can rely on the others
    // there.
    for (auto& control : owned_) control->Loaded();
}

bool TForm::HandleCommand(WPARAM wParam, LPARAM lParam) {
    WORD id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    // lParam 0 means no control sent it: code 0 is a menu and 1 an accelerator; IDOK and IDCANCEL
    // are kept for the dialog keys below.
    if (lParam == 0 && (code == 0 || code == 1) && id != IDOK && id != IDCANCEL)
        return TMenuItem::DispatchCommand(id);
    if (id == IDCANCEL) {
        // Esc in a dialog: its cancel button while that can be pressed, else closing it.
        if (TControl* button = CancelButton()) {
            // A hidden or disabled cancel button still consumes Esc without closing anything.
            if (button->Enabled() && button->Visible()) button->HandleCommand(BN_CLICKED);
            return true;
        }
        // Without a cancel button only a dialog closes on Esc; for other forms the command is
        // still consumed.
        if (dialog_) Close();
        return true;
    }
    // A control's own notification goes to that control with the command id and the notification
    // code.
    if (TControl* control = FindControl(reinterpret_cast<HWND>(lParam)))
        return control->HandleCommandFrom(id, code);
    // IDOK that no control claims presses the first button flagged Default.
    if (id == IDOK)
        if (TControl* button = DefaultButton()) return button->HandleCommand(BN_CLICKED);
    return false;
}

HBRUSH TForm::ControlColor(UINT msg, HDC dc, HWND wnd) {
    // A combo box's edit and list speak for their combo box.
    TControl* control = FindControl(wnd);
    // Only one level up: a child window of a control is looked up through its parent.
    if (!control && wnd && GetParent(wnd) != handle_) control = FindControl(GetParent(wnd));
    return control ? control->CtlColor(msg, dc) : nullptr;
}

std::string TForm::Caption() const {
    return WindowText(handle_);
}

void TForm::SetCaption(const std::string& caption) {
    SetWindowTextW(handle_, Widen(caption).c_str());
}

// rcNormalPosition gives the restored position even while minimized or maximized.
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

// The client rectangle always starts at 0,0, so right and bottom are the width and height.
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
// Minimized shows without activating; any state other than minimized or maximized shows normal.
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
    // Returns at once when the visibility is already as asked, so OnShow fires only when the form
    // really becomes visible.
    if (visible == Visible()) return;
    if (!visible) {
        ShowWindow(handle_, SW_HIDE);
        return;
    }
    // A state set while hidden is applied now and then forgotten; a window left minimized or
    // maximized that should be normal is restored, because SW_SHOW would keep its old state.
    TWindowState state = WindowState();
    pendingState_.reset();
    bool restore = state == TWindowState::wsNormal && (IsIconic(handle_) || IsZoomed(handle_));
    ShowWindow(handle_, restore                           ? SW_RESTORE
                        : state == TWindowState::wsNormal ? SW_SHOW
                                                          : ShowCommand(state));
    if (OnShow) OnShow();
}

TWindowState TForm::WindowState() const {
    // The pending state answers only while hidden; once shown, the real window state counts.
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
    // ShowWindow is skipped when the state is already as asked.
    if (state != WindowState()) ShowWindow(handle_, ShowCommand(state));
}

void TForm::BringToFront() {
    // Top of the z-order without moving or sizing, then a request for the foreground, which the
    // system may refuse.
    SetWindowPos(handle_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetForegroundWindow(handle_);
}

bool TForm::CloseQuery() {
    // Closing is allowed unless OnCloseQuery sets its flag to false.
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(canClose);
    return canClose;
}

void TForm::Close() {
    if (!CloseQuery()) return;
    // Inside ShowModal, closing only sets mrCancel, which ends the modal loop; the loop then hides
    // the form.
    if (modal_) {
        ModalResult = mrCancel;
    } else if (Application().MainForm() == this) {
        Hide();
        Application().Terminate();
    } else {
        Hide();
    }
}

// Pumps messages through Application().HandleMessage until something sets ModalResult, such as a
// button or Close; termination or a false HandleMessage ends it with mrCancel. ModalScope covers
// the showing, the loop and the hiding.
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
    // Activation goes back to the window active before, if it still exists.
    if (previous && IsWindow(previous)) SetActiveWindow(previous);
    return ModalResult;
}

bool TForm::IsShortCut(const MSG& msg) {
    // Only a form with a main menu has short cuts; WM_SYSKEYDOWN is taken too so Alt combinations
    // count.
    if (!menu_ || (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN)) return false;
    // The key code in the low byte and the modifier flags above it: Ctrl+S gives 'S' |
    // TMenuItem::kCtrl.
    std::uint16_t key = static_cast<std::uint16_t>(msg.wParam & 0xFF);
    if (GetKeyState(VK_SHIFT) < 0) key |= TMenuItem::kShift;
    if (GetKeyState(VK_CONTROL) < 0) key |= TMenuItem::kCtrl;
    if (GetKeyState(VK_MENU) < 0) key |= TMenuItem::kAlt;
    return menu_->IsShortCut(key);
}

bool TForm::ShowPopupMenu(HWND wnd, LPARAM position) {
    TControl* control = FindControl(wnd);
    // false sends the message on to the default handler when the window is no control or has no
    // popup menu.
    if (!control || !control->PopupMenu) return false;
    POINT at{GET_X_LPARAM(position), GET_Y_LPARAM(position)};
    // From the keyboard (-1, -1): at the control's top-left corner.
    if (at.x == -1 && at.y == -1) {
        at = {0, 0};
        ClientToScreen(wnd, &at);
    }
    control->PopupMenu->Popup(at.x, at.y);
    return true;
}

void TForm::SetMenu(TMainMenu* menu) {
    // The form keeps only a pointer; nullptr also removes the menu bar.
    menu_ = menu;
    ::SetMenu(handle_, menu ? menu->Handle() : nullptr);
}

// Called by each TControl once its window exists; this creation order is the tab order SelectNext
// walks.
void TForm::AddControl(TControl* control) {
    controls_.push_back(control);
}

void TForm::RemoveControl(TControl* control) {
    std::erase(controls_, control);
    // A control that goes hears nothing more of a drag.
    if (dropMark_ == control) dropMark_ = nullptr;
    // StopDragging rather than CancelDrag: a source that is going gets no OnEndDrag.
    if (dragSource_ == control) StopDragging();
}

// Linear search by exact handle; windows inside a control are not matched.
TControl* TForm::FindControl(HWND wnd) const {
    if (!wnd) return nullptr;
    for (TControl* control : controls_)
        if (control->Handle() == wnd) return control;
    return nullptr;
}

// The first control flagged Default, in creation order, wins.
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

TControl* TForm::ControlById(int id) const {
    for (TControl* control : controls_)
        if (control->Id() == id) return control;
    return nullptr;
}

// The lowest free id in 100..0x7FFF, for controls made in code without a row.
int TForm::FreeControlId() const {
    // Between IDOK/IDCANCEL and the menu commands (from 0x8000).
    for (int id = 100; id < 0x8000; ++id)
        if (!ControlById(id)) return id;
    throw EInvalidOperation("No control id left");
}

// Controls

TControl::TControl(TForm& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle)
    : parent_(parent), id_(parent.FreeControlId()) {
    // The id is taken before Create, which uses it as the window's control id; the window starts
    // with empty bounds until placed.
    Create(parent.Handle(), windowClass, WS_VISIBLE | style, exStyle, {}, {});
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(parent.FontHandle()), FALSE);
}

TControl::TControl(TForm& parent, const TControlDesc& desc, const wchar_t* windowClass, DWORD style,
                   DWORD exStyle)
    : parent_(parent), id_(desc.Id), name_(desc.Name ? desc.Name : "") {
    // BuildControls checks before construction that a parent id names an earlier container.
    HWND window = desc.Parent ? parent.ControlById(desc.Parent)->Handle() : parent.Handle();
    style |= (desc.Hidden ? 0 : WS_VISIBLE) | (desc.Disabled ? WS_DISABLED : 0);
    // Combo and list boxes get no window text, since their caption lists items rather than text.
    const bool hasText = desc.Kind != TControlKind::ComboBox && desc.Kind != TControlKind::ListBox;
    Create(window, windowClass, style, exStyle, hasText && desc.Caption ? DosLines(desc.Caption) : "",
           desc.Bounds);
    // A row asking for its own style, height or colour gets a font of its own built from the
    // form's; any other row shares the form's font handle.
    if (desc.FontStyle || desc.FontHeight || desc.FontColor != clDefault) {
        TFont font = parent.Font();
        // The row's style replaces the form's style rather than adding to it.
        font.Style = desc.FontStyle;
        if (desc.FontColor != clDefault) font.Color = desc.FontColor;
        SetFont(font, desc.FontHeight);
    } else {
        SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(parent.FontHandle()), FALSE);
    }
    if (desc.Color != clDefault) SetColor(desc.Color);
}

void TControl::Create(HWND parentWindow, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                      const std::string& caption, const TBounds& bounds) {
    // The control id travels in the menu parameter, as child windows take it; WS_CHILD is always
    // added.
    handle_ = CreateWindowExW(exStyle, windowClass, Widen(caption).c_str(), WS_CHILD | style, bounds.Left,
                              bounds.Top, bounds.Width, bounds.Height, parentWindow,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id_)), GetModuleHandleW(nullptr),
                              nullptr);
    if (!handle_) throw EWin32Error("CreateWindowEx", GetLastError());
    // Registration comes only after the window exists, so a failed creation leaves nothing in the
    // form's list.
    parent_.AddControl(this);
}

TControl::~TControl() {
    // Removed from the form before its window goes, so the form no longer finds it during the
    // destruction.
    parent_.RemoveControl(this);
    // The window may already be gone with a destroyed parent, hence the IsWindow check.
    if (IsWindow(handle_)) DestroyWindow(handle_);
}

void TControl::SetBounds(int left, int top, int width, int height) {
    SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

TBounds TControl::Bounds() const {
    RECT rect;
    GetWindowRect(handle_, &rect);
    // The screen rectangle mapped into the parent's client coordinates, two points for its two
    // corners.
    MapWindowPoints(nullptr, GetParent(handle_), reinterpret_cast<POINT*>(&rect), 2);
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

std::string TControl::Caption() const {
    return WindowText(handle_);
}

void TControl::SetCaption(const std::string& text) {
    TForm::TCodeChange change(parent_);
    SetWindowTextW(handle_, Widen(text).c_str());
}

void TControl::SetFont(const TFont& font, int height) {
    LOGFONTW logFont = LogFontOf(font, height);
    // The Japanese dialog faces have no bold of their own. The bold the
    // system makes up comes out thin and grey when smoothed at dialog
    // sizes, no heavier than the plain text beside it; unsmoothed it is bold.
    if (font.Style & fsBold) logFont.lfQuality = NONANTIALIASED_QUALITY;
    font_ = UniqueFont(CreateFontIndirectW(&logFont));
    fontColor_ = font.Color;
    // TRUE makes the control redraw with the new font at once.
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font_.get()), TRUE);
}

void TControl::SetColor(TColor color) {
    color_ = color;
    // clDefault drops the brush, so CtlColor falls back to the system colours.
    brush_.reset(color == clDefault ? nullptr : CreateSolidBrush(ColorToRGB(color)));
    InvalidateRect(handle_, nullptr, TRUE);
}

HBRUSH TControl::CtlColor(UINT msg, HDC dc) {
    // clWindowText counts as no text colour of its own.
    const bool ownText = fontColor_ != clWindowText && fontColor_ != clDefault;
    // With neither colour set, nullptr leaves the colours to the default handler.
    if (!ownText && color_ == clDefault) return nullptr;
    if (ownText) SetTextColor(dc, ColorToRGB(fontColor_));
    if (color_ != clDefault) {
        SetBkColor(dc, ColorToRGB(color_));
        // The brush paints the background and the text background matches it.
        return brush_.get();
    }
    // Only a text colour set: edits and lists keep the window colour, other controls draw
    // transparent on the button face.
    if (msg == WM_CTLCOLOREDIT || msg == WM_CTLCOLORLISTBOX) {
        SetBkColor(dc, GetSysColor(COLOR_WINDOW));
        return GetSysColorBrush(COLOR_WINDOW);
    }
    SetBkMode(dc, TRANSPARENT);
    return GetSysColorBrush(COLOR_BTNFACE);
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

// For a container window such as a page or panel: child commands, notifications, colour and
// drawing questions and scrolls go to the top-level form, whose WndProc handles them; true means
// the container must return result.
bool ForwardToForm(HWND container, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result) {
    switch (msg) {
        case WM_COMMAND:
        case WM_NOTIFY:
        case WM_CTLCOLORSTATIC:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_DRAWITEM:
        case WM_MEASUREITEM:
        case WM_VSCROLL:
        case WM_HSCROLL:
        case WM_NEXTDLGCTL:
            result = SendMessageW(GetAncestor(container, GA_ROOT), msg, wParam, lParam);
            return true;
    }
    return false;
}

// Puts a \r before each \n that lacks one and keeps existing \r\n pairs: "a\nb\r\nc" becomes
// "a\r\nb\r\nc".
std::string DosLines(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) out += '\r';
        out += text[i];
    }
    return out;
}

}  // namespace kalvort
