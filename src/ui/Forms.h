#pragma once
// Forms: top-level windows of the program with their child controls, owned
// by the hidden application window. A form's window class is named by the
// form (the main window's is "TKalvortMain"); its messages go to the virtual
// WndProc, which derived forms extend with the messages they handle.

#include <windows.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Graphics.h"
#include "ui/Handles.h"

namespace kalvort {

class TControl;
class TMainMenu;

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
    // Dialog forms get Tab, Enter and Esc handling.
    bool IsDialog() const { return dialog_; }

    void SetMenu(TMainMenu* menu);
    TMainMenu* Menu() const { return menu_; }

    // The controls call these when they are made and freed.
    void AddControl(TControl* control);
    void RemoveControl(TControl* control);
    TControl* FindControl(HWND wnd) const;
    TControl* DefaultButton() const;
    TControl* CancelButton() const;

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
    HBRUSH ControlColor(HDC dc, HWND control);

    HWND handle_ = nullptr;
    TFont font_;
    UniqueFont fontHandle_;
    std::vector<TControl*> controls_;
    TMainMenu* menu_ = nullptr;
    bool dialog_ = false;
    bool modal_ = false;
    std::optional<TWindowState> pendingState_;
};

// A child window of a form.
class TControl {
public:
    TControl(TForm& parent, const wchar_t* windowClass, DWORD style, DWORD exStyle = 0);
    virtual ~TControl();
    TControl(const TControl&) = delete;
    TControl& operator=(const TControl&) = delete;

    HWND Handle() const { return handle_; }
    int Id() const { return id_; }
    TForm& Parent() const { return parent_; }

    void SetBounds(int left, int top, int width, int height);
    std::string Caption() const;
    void SetCaption(const std::string& text);
    // A font of the control's own; without one it uses the form's.
    void SetFont(const TFont& font, int height = 0);
    void SetFontColor(TColor color) { fontColor_ = color; }
    TColor FontColor() const { return fontColor_; }
    bool Enabled() const;
    void SetEnabled(bool enabled);
    bool Visible() const;
    void SetVisible(bool visible);
    void SetFocus();
    void SetTabStop(bool tabStop);

    // WM_COMMAND and WM_NOTIFY of the control, sent back to it by the form.
    virtual bool HandleCommand(WORD code);
    virtual bool HandleNotify(NMHDR* header, LRESULT& result);

private:
    TForm& parent_;
    HWND handle_ = nullptr;
    int id_;
    UniqueFont font_;
    TColor fontColor_ = clWindowText;
};

}  // namespace kalvort
