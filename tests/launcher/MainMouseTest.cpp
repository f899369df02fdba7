// The chasing-mouse window on the real desktop, and the main window's
// setters and toggles of the chasing mouse and the shake gesture.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "e2e/Screenshot.h"
#include "launcher/Main.h"
#include "launcher/MainWindowFixture.h"
#include "launcher/Mouse.h"
#include "ui/Application.h"

namespace kalvort {
namespace {

// Copies the window's region into a scratch region and tests the point in window coordinates,
// where (0, 0) is the window's top-left corner. A window with no region set makes GetWindowRgn
// return ERROR, so the result is false. The scratch region is deleted on every path.
bool InRegion(HWND window, int x, int y) {
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    bool inside = GetWindowRgn(window, region) != ERROR && PtInRegion(region, x, y);
    DeleteObject(region);
    return inside;
}

// Gives the outer size from the screen rectangle, so a collapsed window reads as 0 by 0.
SIZE SizeOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return {rect.right - rect.left, rect.bottom - rect.top};
}

// Prints a COLORREF as six hex digits so a failed comparison shows readable colours. COLORREF
// holds blue, green, red from high to low, so RGB(255, 255, 0) prints as 00FFFF.
std::string Hex(COLORREF colour) {
    char text[16];
    snprintf(text, sizeof text, "%06lX", static_cast<unsigned long>(colour));
    return text;
}

// Make() builds the main window and its chasing window afresh for each test. The destructor clears
// the message hook because the press test's hook captures a local vector by reference.
class MainMouseTest : public test::MainWindowTest {
protected:
    MainMouseTest() { Make(); }
    ~MainMouseTest() override { Application().OnMessage = nullptr; }

    // The window as it painted itself once shown at (300, 200).
    e2e::Screenshot Painted() {
        // The rectangle is left, top, width, height, as the first test checks.
        MouseForm->ShowAt({300, 200, 15, 15});
        // RDW_UPDATENOW paints at once, so the screenshot taken next sees the painted pixels.
        RedrawWindow(MouseForm->Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        return e2e::Screenshot(MouseForm->Handle());
    }

    // A missing value reads as 0xFFFFFFFF, so it cannot be mistaken for a stored 0 or 1.
    DWORD Stored(const wchar_t* name) {
        auto value = e2e::ReadRegistryValue(e2e::kProductKey, name);
        return value ? value->Dword() : 0xFFFFFFFF;
    }
};

TEST_F(MainMouseTest, TheChasingWindowIsAnEllipseWithACrossOnTopOfAllThatNeverTakesTheFocus) {
    ASSERT_NE(MouseForm, nullptr) << "made with the main window";
    HWND form = MouseForm->Handle();
    EXPECT_FALSE(IsWindowVisible(form)) << "made hidden";
    EXPECT_EQ(GetWindow(form, GW_OWNER), Application().Handle());
    const LONG_PTR style = GetWindowLongPtrW(form, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    EXPECT_FALSE(style & (WS_CAPTION | WS_THICKFRAME | WS_BORDER));

    // Noted before showing, so the test can check that ShowAt leaves the foreground window alone.
    HWND before = GetForegroundWindow();
    MouseForm->ShowAt({300, 200, 15, 15});
    EXPECT_TRUE(IsWindowVisible(form));
    RECT rect;
    GetWindowRect(form, &rect);
    EXPECT_EQ(rect.left, 300);
    EXPECT_EQ(rect.top, 200);
    EXPECT_EQ(SizeOf(form).cx, 15);
    EXPECT_EQ(SizeOf(form).cy, 15);
    EXPECT_TRUE(GetWindowLongPtrW(form, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_EQ(GetForegroundWindow(), before);
    // Answering MA_NOACTIVATE means a click on the window does not activate it.
    EXPECT_EQ(SendMessageW(form, WM_MOUSEACTIVATE, reinterpret_cast<WPARAM>(form), MAKELPARAM(HTCLIENT, 0)),
              MA_NOACTIVATE);

    // The ellipse: its middle and the middles of its sides, not its corners.
    for (POINT p : {POINT{7, 7}, POINT{7, 1}, POINT{1, 7}, POINT{13, 7}, POINT{7, 13}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_TRUE(InRegion(form, p.x, p.y));
    }
    // The corners of the 15 by 15 box lie outside the ellipse.
    for (POINT p : {POINT{0, 0}, POINT{14, 0}, POINT{0, 14}, POINT{14, 14}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_FALSE(InRegion(form, p.x, p.y));
    }

    // A black cross through (7, 7) from 2 to 11 each way, on yellow.
    e2e::Screenshot shot = Painted();
    ASSERT_TRUE(shot.Copied());
    const COLORREF black = RGB(0, 0, 0), yellow = RGB(255, 255, 0);
    struct Pixel {
        int x, y;
        COLORREF colour;
    };
    // The arms end at 2 and 11, so 1 and 12 on the same lines are yellow. The screenshot uses
    // screen coordinates, so each point is offset by the window's position (300, 200).
    for (Pixel p : {Pixel{7, 7, black}, Pixel{7, 2, black}, Pixel{7, 11, black}, Pixel{2, 7, black},
                    Pixel{11, 7, black}, Pixel{7, 12, yellow}, Pixel{12, 7, yellow}, Pixel{7, 1, yellow},
                    Pixel{1, 7, yellow}, Pixel{4, 4, yellow}, Pixel{10, 10, yellow}}) {
        SCOPED_TRACE(std::to_string(p.x) + "," + std::to_string(p.y));
        EXPECT_EQ(Hex(shot.At(300 + p.x, 200 + p.y)), Hex(p.colour));
    }

    // Collapsed, it stays a visible window of no size.
    MouseForm->Collapse();
    // Collapsing shrinks the window to nothing but keeps it shown.
    EXPECT_TRUE(IsWindowVisible(form));
    EXPECT_EQ(SizeOf(form).cx, 0);
    EXPECT_EQ(SizeOf(form).cy, 0);
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainMouseTest, APressAsksTheMainWindowForTheLauncherMenuOrElseTheSystemMenuAndCollapses) {
    std::vector<WPARAM> asked;
    // Catches WM_HOTKEY messages bound for the main window and records their wParam. Setting
    // handled stops them there, so no real menu pops up.
    Application().OnMessage = [&](MSG& msg, bool& handled) {
        if (msg.message == WM_HOTKEY && msg.hwnd == main->Handle()) {
            asked.push_back(msg.wParam);
            handled = true;
        }
    };
    struct Case {
        UINT message;
        WPARAM which;
    };
    // The left button asks for 0. Each other button asks for 1.
    for (Case c : {Case{WM_LBUTTONDOWN, 0}, Case{WM_RBUTTONDOWN, 1}, Case{WM_MBUTTONDOWN, 1},
                   Case{WM_XBUTTONDOWN, 1}}) {
        SCOPED_TRACE(c.message);
        asked.clear();
        MouseForm->ShowAt({300, 200, 15, 15});
        // SendMessage returns only after the handler has run, so the collapse is checked at once.
        // The request is queued instead, and it arrives only after ProcessMessages.
        SendMessageW(MouseForm->Handle(), c.message, 0, MAKELPARAM(7, 7));
        EXPECT_EQ(SizeOf(MouseForm->Handle()).cx, 0);
        Application().ProcessMessages();
        EXPECT_EQ(asked, std::vector<WPARAM>{c.which});
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainMouseTest, AColourShowsAtOnceInTheSameWindowAndASizeMakesANewOne) {
    HWND first = MouseForm->Handle();
    // A colour change repaints the same window. Point (4, 4) is inside the ellipse and off the
    // cross, which is (304, 204) on screen.
    main->SetMouseFormColor(clAqua);
    EXPECT_EQ(MouseForm->Handle(), first);
    EXPECT_EQ(Hex(Painted().At(304, 204)), Hex(RGB(0, 255, 255)));

    // A size change replaces the window. Point (25, 7) lies inside only because the width is now
    // 30, and (29, 0) is an outside corner.
    main->SetMouseFormWidth(30);
    HWND wide = MouseForm->Handle();
    EXPECT_NE(wide, first);
    EXPECT_FALSE(IsWindow(first)) << "the old window is gone";
    EXPECT_FALSE(IsWindowVisible(wide)) << "made hidden";
    EXPECT_TRUE(InRegion(wide, 25, 7));
    EXPECT_FALSE(InRegion(wide, 29, 0));
    // The new window keeps the colour set on the old one.
    EXPECT_EQ(MouseForm->Color(), clAqua);

    // The same size again: a new window all the same.
    main->SetMouseFormWidth(30);
    EXPECT_NE(MouseForm->Handle(), wide);
    EXPECT_TRUE(InRegion(MouseForm->Handle(), 25, 7));

    // No larger than 100.
    main->SetMouseFormHeight(5000);
    // The height is clamped to 100, so y = 95 is inside and y = 101 is outside.
    EXPECT_TRUE(InRegion(MouseForm->Handle(), 15, 95));
    EXPECT_FALSE(InRegion(MouseForm->Handle(), 15, 101));
    EXPECT_TRUE(errors.empty());
}

TEST_F(MainMouseTest, EachToggleSwitchesTheOtherOffShowsItsCheckAndWritesTheRegistryAtOnce) {
    // A first start: the chasing mouse is on and its action checked.
    EXPECT_TRUE(main->MouseFormToggleAction.Checked);
    EXPECT_FALSE(main->UchidenoKodutiToggleAction.Checked);
    EXPECT_FALSE(e2e::ReadRegistryValue(e2e::kProductKey, L"MouseFormEnabled").has_value());

    struct Step {
        TAction* action;
        bool mouseForm, uchide;
    };
    // Turning either mode on turns the other off. Turning the chasing mouse off leaves both off.
    for (Step step : {Step{&main->UchidenoKodutiToggleAction, false, true},
                      Step{&main->UchidenoKodutiToggleAction, false, false},
                      Step{&main->MouseFormToggleAction, true, false},
                      Step{&main->UchidenoKodutiToggleAction, false, true},
                      Step{&main->MouseFormToggleAction, true, false},
                      Step{&main->MouseFormToggleAction, false, false}}) {
        SCOPED_TRACE(step.action->Name + " to " + std::to_string(step.mouseForm) +
                     std::to_string(step.uchide));
        EXPECT_TRUE(step.action->Execute());
        EXPECT_EQ(main->MouseFormEnabled(), step.mouseForm);
        EXPECT_EQ(main->UchidenoKoduti(), step.uchide);
        EXPECT_EQ(main->MouseFormToggleAction.Checked, step.mouseForm);
        EXPECT_EQ(main->UchidenoKodutiToggleAction.Checked, step.uchide);
        // The registry holds each flag as a DWORD of 0 or 1, written as soon as the action runs.
        EXPECT_EQ(Stored(L"MouseFormEnabled"), DWORD{step.mouseForm});
        EXPECT_EQ(Stored(L"UchidenoKoduti"), DWORD{step.uchide});
    }

    // Both stored on: the shake, read last, wins.
    e2e::WriteRegistryDword(e2e::kProductKey, L"MouseFormEnabled", 1);
    e2e::WriteRegistryDword(e2e::kProductKey, L"UchidenoKoduti", 1);
    // Rebuilding reads the stored values. With both stored as 1, the shake is read after the
    // chasing mouse, so the shake ends up on.
    Make();
    EXPECT_FALSE(main->MouseFormToggleAction.Checked);
    EXPECT_TRUE(main->UchidenoKodutiToggleAction.Checked);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kalvort
