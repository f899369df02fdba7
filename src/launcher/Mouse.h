#pragma once
// The chasing-mouse window: a small borderless ellipse with a cross that the
// main timer keeps near the cursor while the main window is hidden. It is
// never activated, so the window the user works in keeps the focus; a press
// on it asks the main window for a menu, as the hotkey does.

#include <windows.h>

#include "core/Graphics.h"
#include "core/Settings.h"

namespace kalvort {

class TMouseForm {
public:
    // Made hidden, owned by the application window. Its region is the
    // ellipse of Width x Height for its whole life: a new size needs a new
    // window. A press posts WM_HOTKEY to MainWindow.
    TMouseForm(HWND mainWindow, int width, int height, TColor color);
    ~TMouseForm();
    TMouseForm(const TMouseForm&) = delete;
    TMouseForm& operator=(const TMouseForm&) = delete;

    HWND Handle() const { return handle_; }
    TColor Color() const { return color_; }
    void SetColor(TColor color);

    // Shrinks to 0 x 0; the window stays visible.
    void Collapse();
    // Places the window at Bounds, shows it and puts it on top of every
    // window, all without activating it.
    void ShowAt(const TBounds& bounds);

private:
    static LRESULT CALLBACK StaticWndProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam);
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam);
    void FormPaint();
    void FormMouseDown(bool left);

    HWND handle_ = nullptr;
    HWND mainWindow_;
    TColor color_;
};

// The current chasing-mouse window, or null.
extern TMouseForm* MouseForm;

}  // namespace kalvort
