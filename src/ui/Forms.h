#pragma once
// Forms: top-level windows of the program with their child controls, owned
// by the hidden application window. A form's window class is named by the
// form (the main window's is "TKalvortMain"); its messages go to the virtual
// WndProc, which derived forms extend with the messages they handle.
//
// A form builds its controls from a description (FormDesc.h) and finds them
// by their fixed ids. Their notifications come back to the control that sent
// them, also from controls on pages and panels. Events follow the component
// library: a control's user events (an edit's or combo box's OnChange, a list
// box's OnClick, a page control's OnChange) fire for what the user does and
// never for a change made in code; a check box's OnClick fires for every
// change of its state, by the user or in code, and a radio button's when it
// becomes checked. A dialog form (bsDialog) takes Tab in the rows' order,
// Enter, Esc, arrows and mnemonics; a label's mnemonic focuses the next
// control that takes the focus.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/Graphics.h"
#include "ui/FormDesc.h"
#include "ui/Handles.h"

namespace kalvort {

class TControl;
class TMainMenu;
class TPopupMenu;

enum class TBorderStyle { bsSizeable, bsDialog };
enum class TPosition { poDefault, poScreenCenter };
enum class TWindowState { wsNormal, wsMinimized, wsMaximized };

enum TModalResult : int {
    mrNone = 0,
    mrOk = IDOK,
    mrCancel = IDCANCEL,
    mrAbort = IDABORT,
    mrRetry = IDRETRY,
    mrIgnore = IDIGNORE,
    mrYes = IDYES,
    mrNo = IDNO,
};

struct TFormParams {
    std::string ClassName;
    std::string Caption;
    int Width = 320;  // outer size, or the client area's with ClientSize
    int Height = 240;
    bool ClientSize = false;
    TBorderStyle BorderStyle = TBorderStyle::bsSizeable;
    bool MinimizeBox = true;
    bool MaximizeBox = true;
    TPosition Position = TPosition::poDefault;
    TFont Font;
    // Built in this order when the window is made.
    std::span<const TControlDesc> Controls;
};

class TForm {
public:
    explicit TForm(const TFormParams& params);
    virtual ~TForm();
    TForm(const TForm&) = delete;
    TForm& operator=(const TForm&) = delete;

    static TForm* FromHandle(HWND wnd);

    HWND Handle() const { return handle_; }
    // Runs OnDestroy while the window still exists, then destroys it. The
    // destructor destroys a window left over without running OnDestroy.
    void DestroyHandle();

    std::string Caption() const;
    void SetCaption(const std::string& caption);
    const TFont& Font() const { return font_; }
    HFONT FontHandle() const { return fontHandle_.get(); }
    RECT BoundsRect() const;  // screen coordinates of the normal (restored) window
    void SetBounds(int left, int top, int width, int height);
    int ClientWidth() const;
    int ClientHeight() const;

    bool Visible() const;
    void SetVisible(bool visible);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    TWindowState WindowState() const;
    void SetWindowState(TWindowState state);
    void BringToFront();

    // The closing query, then: the main form ends the application, a modal
    // form ends its loop with mrCancel, any other form hides.
    void Close();
    bool CloseQuery();

    int ShowModal();
    int ModalResult = mrNone;
    bool Modal() const { return modal_; }
    // Dialog forms take Tab, Enter, Esc, the arrows and mnemonics.
    bool IsDialog() const { return dialog_; }

    void SetMenu(TMainMenu* menu);
    TMainMenu* Menu() const { return menu_; }
    // A key pressed in the form, before its window sees it: the main menu's
    // short-cuts. True when it ran a command, which takes the key.
    virtual bool IsShortCut(const MSG& msg);

    // The controls call these when they are made and freed.
    void AddControl(TControl* control);
    void RemoveControl(TControl* control);
    TControl* FindControl(HWND wnd) const;
    TControl* DefaultButton() const;
    TControl* CancelButton() const;
    // Every control, in the order they were made.
    const std::vector<TControl*>& Controls() const { return controls_; }
    // A control by its id, or null.
    TControl* ControlById(int id) const;
    // A control of the description by its id; raises when there is none of that class.
    template <class T>
    T& Control(int id) const {
        if (auto* control = dynamic_cast<T*>(ControlById(id))) return *control;
        throw EInvalidOperation("No control " + std::to_string(id) + " of that kind");
    }
    // An id no control of this form has: for controls made without a description.
    int FreeControlId() const;

    // While one lives, changes the controls get are the program's, not the
    // user's: their user events stay silent.
    class TCodeChange {
    public:
        explicit TCodeChange(TForm& form) : form_(form) { ++form_.codeChanges_; }
        ~TCodeChange() { --form_.codeChanges_; }
        TCodeChange(const TCodeChange&) = delete;
        TCodeChange& operator=(const TCodeChange&) = delete;

    private:
        TForm& form_;
    };
    bool ChangingByCode() const { return codeChanges_ > 0; }

    // The focus to the next (or previous) control after From that takes it, in
    // the description's order; as the Tab key does.
    void SelectNext(HWND from, bool backward);
    // Keys of a dialog form, before the dialog manager sees them; true when handled.
    bool DialogKey(const MSG& msg);

    // A drag of Source's items within the form (see TControl::OnStartDrag):
    // the form takes the mouse until the button is released, the drag is
    // cancelled, or another window takes the mouse. Nothing while a drag
    // is under way.
    void BeginDrag(TControl& source);
    // Ends the drag under way without a drop; nothing without one.
    void CancelDrag();
    TControl* DragSource() const { return dragSource_; }

    std::function<void()> OnShow;
    std::function<void(bool& canClose)> OnCloseQuery;
    std::function<void()> OnDestroy;

protected:
    // Messages not handled here go to DefWindowProc.
    virtual LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT DefaultHandler(UINT msg, WPARAM wParam, LPARAM lParam);

private:
    static LRESULT CALLBACK StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    bool HandleCommand(WPARAM wParam, LPARAM lParam);
    HBRUSH ControlColor(UINT msg, HDC dc, HWND control);
    void BuildControls(std::span<const TControlDesc> controls);
    bool TakesFocus(HWND wnd) const;
    // WM_CONTEXTMENU: the pop-up menu of the control it came from.
    bool ShowPopupMenu(HWND wnd, LPARAM position);
    void FocusControl(HWND wnd);
    bool CanRestoreFocus() const;
    void RestoreFocus();
    // The form's mouse while a drag is under way (FormDrag.cpp); true when
    // Msg was the drag's.
    bool DragMessage(UINT msg, WPARAM wParam, LPARAM lParam);
    // The control at Point of the form's client area that a drag may go to,
    // with Point in its own client area.
    TControl* DragTargetAt(POINT point, POINT& local) const;
    void DragMove(POINT point);
    void DragDrop(POINT point);
    // Takes the drag's state down: the mouse, the cursor, the drop mark.
    TControl* StopDragging();
    void MarkDropTarget(TControl* target, POINT local);

    HWND handle_ = nullptr;
    TFont font_;
    UniqueFont fontHandle_;
    std::vector<TControl*> controls_;
    // The controls built from the description, in their order.
    std::vector<std::unique_ptr<TControl>> owned_;
    int codeChanges_ = 0;
    // The focused control while another window is active.
    HWND lastFocus_ = nullptr;
    TMainMenu* menu_ = nullptr;
    // The control whose drag is under way, and the one that shows where it would drop.
    TControl* dragSource_ = nullptr;
    TControl* dropMark_ = nullptr;
    bool dialog_ = false;
    bool modal_ = false;
    std::optional<TWindowState> pendingState_;
};

// A child window of a form.
class TControl {
public:
    // A control made in code, straight on the form, with a free id.
    TControl(TForm& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle = 0);
    // A control of the form's description: on its page or panel, with its
    // id, name, bounds, caption, state and font.
    TControl(TForm& parent, const TControlDesc& desc, const wchar_t* windowClass, DWORD style,
             DWORD exStyle = 0);
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return handle_; }
    int Id() const { return id_; }
    const std::string& Name() const { return name_; }
    TForm& Parent() const { return parent_; }
    // The window it sits in: the form, a page or a panel.
    HWND ParentWindow() const { return GetParent(handle_); }

    void SetBounds(int left, int top, int width, int height);
    // In the parent window's client area.
    TBounds Bounds() const;
    std::string Caption() const;
    void SetCaption(const std::string& text);
    // A font of the control's own; without one it uses the form's.
    void SetFont(const TFont& font, int height = 0);
    void SetFontColor(TColor color) { fontColor_ = color; }
    TColor FontColor() const { return fontColor_; }
    // The background; clDefault: the system's.
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    void SetFocus();
    void SetTabStop(bool tabStop);
    bool Focused() const { return GetFocus() == handle_; }

    // WM_COMMAND and WM_NOTIFY of the control, sent back to it by the form.
    virtual bool HandleCommand(WORD code);
    // WM_COMMAND with the id it carries (a tool bar's button); HandleCommand by default.
    virtual bool HandleCommandFrom(WORD id, WORD code) {
        (void)id;
        return HandleCommand(code);
    }
    virtual bool HandleNotify(NMHDR* header, LRESULT& result);
    // A window the control made that speaks for it (a tool bar's tips).
    virtual bool OwnsWindow(HWND wnd) const {
        (void)wnd;
        return false;
    }
    // WM_DRAWITEM of an owner-drawn control.
    virtual bool DrawItem(DRAWITEMSTRUCT* draw) {
        (void)draw;
        return false;
    }
    // Opened by the right button, or by the menu key at the control's corner.
    TPopupMenu* PopupMenu = nullptr;
    // WM_CTLCOLOR* of the control: the brush to paint with, or null for the system's.
    virtual HBRUSH CtlColor(UINT msg, HDC dc);
    // Once every control of the description exists.
    virtual void Loaded() {}
    // Pages and panels hold controls of their own.
    virtual bool IsContainer() const { return false; }

    // Dragging within the form, as the component library's automatic drag
    // mode has it. The control that starts a drag (its form's BeginDrag)
    // hears OnStartDrag; each control the mouse then passes is asked
    // OnDragOver whether it takes a drop from Source at (X, Y) of its own
    // client area; releasing the button over one that does drops there
    // (OnDragDrop); and the source hears OnEndDrag, with the control dropped
    // on or null, after a drop, a refused drop and a cancelled drag alike.
    std::function<void()> OnStartDrag;
    std::function<bool(TControl& source, int x, int y)> OnDragOver;
    std::function<void(TControl& source, int x, int y)> OnDragDrop;
    std::function<void(TControl* target, int x, int y)> OnEndDrag;
    // Shows where a drop at (X, Y) would go, or (Show false) no longer.
    virtual void ShowDropTarget(bool show, int x, int y) {
        (void)show;
        (void)x;
        (void)y;
    }

protected:
    // A change of the control made by the program (see TForm::TCodeChange).
    bool ByCode() const { return parent_.ChangingByCode(); }

private:
    void Create(HWND parentWindow, const wchar_t* windowClass, DWORD style, DWORD exStyle,
                const std::string& caption, const TBounds& bounds);

    TForm& parent_;
    HWND handle_ = nullptr;
    int id_;
    std::string name_;
    UniqueFont font_;
    TColor fontColor_ = clWindowText;
    TColor color_ = clDefault;
    UniqueBrush brush_;
};

// For pages and panels: the notifications of the controls they hold go on to
// the form, which hands them back to the control that sent them. True when
// Msg is one of them; Result is the form's answer.
bool ForwardToForm(HWND container, UINT msg, WPARAM wParam, LPARAM lParam, LRESULT& result);

// Turns the description's "\n" into the "\r\n" of the edit controls.
std::string DosLines(const std::string& text);

}  // namespace kalvort
