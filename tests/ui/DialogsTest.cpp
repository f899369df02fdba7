// The system's common dialogs as the layer opens them: a timer, which runs
// inside the chooser's own loop, looks at the windows while the chooser is
// open and then answers it as the user would.

#include <windows.h>
// After windows.h: the ids of the choosers' fields.
#include <dlgs.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/PumpUntil.h"
#include "ui/Timer.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

// Tests the common choosers (open, save, colour, font) by running each Execute while a 50 ms
// TTimer looks for the chooser. The timer's ticks are dispatched by the chooser's own modal loop,
// so its handler runs while Execute is still blocked. The handler finds the thread's visible
// "#32770" window and records its owner and which windows were enabled in Seen. It can type into a
// field, then posts IDOK or IDCANCEL as the user's answer. The fixture shows two forms and makes
// one of them active, so each test can check which window owns the chooser, which windows were
// disabled, and what comes back afterwards.
TFormParams WindowParams(const char* className, const char* caption) {
    TFormParams params;
    params.ClassName = className;
    params.Caption = caption;
    params.Width = 300;
    params.Height = 200;
    return params;
}

// EnumThreadWindows callback. A class name longer than the 16-character buffer is cut short and
// then cannot match. Returning FALSE stops the enumeration at the first visible match; TRUE goes
// on to the next window.
BOOL CALLBACK MatchChooser(HWND wnd, LPARAM param) {
    wchar_t name[16] = {};
    GetClassNameW(wnd, name, 16);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(wnd)) return TRUE;
    *reinterpret_cast<HWND*>(param) = wnd;
    return FALSE;
}

// The shown dialog window ("#32770") of this thread, or null.
HWND OpenChooser() {
    HWND found = nullptr;
    // EnumThreadWindows lists only this thread's top-level windows, which is where the chooser's
    // dialog sits; found stays null if there is none.
    EnumThreadWindows(GetCurrentThreadId(), MatchChooser, reinterpret_cast<LPARAM>(&found));
    return found;
}

// What the timer saw while the chooser was open.
struct Seen {
    bool open = false;
    HWND owner = nullptr;
    // Starts true so that a run in which the chooser was never seen fails the EXPECT_FALSE checks
    // instead of passing them.
    bool ownerEnabled = true;
    bool otherEnabled = true;
};

class Chooser : public ::testing::Test {
protected:
    // Other is shown first and owner second, so owner ends up in front. Activation arrives through
    // messages, so the loop is pumped for up to 2000 until owner is active; the later "active
    // again" checks depend on this starting state.
    void SetUp() override {
        other.Show();
        owner.Show();
        SetForegroundWindow(owner.Handle());
        test::PumpUntil([&] { return GetActiveWindow() == owner.Handle(); }, 2000);
    }

    // Runs Open while the timer answers the chooser with Answer, after Fill(chooser).
    bool Run(const std::function<bool()>& open, UINT answer, const std::function<void(HWND)>& fill = {}) {
        TTimer timer(50);
        timer.OnTimer = [&] {
            HWND chooser = OpenChooser();
            // Ticks can come before the chooser exists, or after it has been answered while it is
            // still closing; seen.open makes the chooser get exactly one answer.
            if (!chooser || seen.open) return;
            seen.open = true;
            seen.owner = GetWindow(chooser, GW_OWNER);
            seen.ownerEnabled = IsWindowEnabled(owner.Handle()) != FALSE;
            seen.otherEnabled = IsWindowEnabled(other.Handle()) != FALSE;
            if (fill) fill(chooser);
            // Posted rather than sent, so the answer is handled by the chooser's own loop after
            // this tick returns. wParam carries the button id, with a notification code of 0.
            PostMessageW(chooser, WM_COMMAND, answer, 0);
        };
        timer.SetEnabled(true);
        // The timer lives only for this call; its destructor stops the ticks once open returns.
        return open();
    }

    // Declared before owner, so it is constructed first; SetUp also shows it first.
    TForm other{WindowParams("TOtherWindow", "ほかの窓")};
    TForm owner{WindowParams("TChooserOwner", "持ち主")};
    Seen seen;
};

TEST_F(Chooser, EachChooserSitsOnItsShownOwnerWithTheOtherWindowsDisabledAndCancelChangesNothing) {
    const struct {
        const char* name;
        std::function<bool(TForm*)> execute;
    } cases[] = {
        {"open",
         [](TForm* form) {
             TOpenDialog dialog(form);
             dialog.FileName = "前の.txt";
             const bool confirmed = dialog.Execute();
             // Each case returns true if the chooser was confirmed or if a cancel still changed
             // the value, so one EXPECT_FALSE checks both.
             return confirmed || dialog.FileName != "前の.txt";
         }},
        {"save",
         [](TForm* form) {
             TSaveDialog dialog(form);
             const bool confirmed = dialog.Execute();
             return confirmed || !dialog.FileName.empty();
         }},
        {"colour",
         [](TForm* form) {
             TColorDialog dialog(form);
             dialog.Color = clHighlight;
             const bool confirmed = dialog.Execute();
             return confirmed || dialog.Color != clHighlight;
         }},
        {"font",
         [](TForm* form) {
             TFontDialog dialog(form);
             const TFont before = dialog.Font;
             const bool confirmed = dialog.Execute();
             return confirmed || !(dialog.Font == before);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case recorded, so one case's observations cannot satisfy the
        // next.
        seen = {};
        EXPECT_FALSE(Run([&] { return c.execute(&owner); }, IDCANCEL)) << "cancelled: nothing changed";
        EXPECT_TRUE(seen.open);
        EXPECT_EQ(seen.owner, owner.Handle());
        EXPECT_FALSE(seen.ownerEnabled) << "its owner disabled";
        EXPECT_FALSE(seen.otherEnabled) << "every other window disabled";
        // After Execute returns, both windows must be enabled again, although the timer saw them
        // disabled.
        EXPECT_TRUE(IsWindowEnabled(owner.Handle()));
        EXPECT_TRUE(IsWindowEnabled(other.Handle()));
        EXPECT_EQ(GetActiveWindow(), owner.Handle()) << "active again";
    }
}

TEST_F(Chooser, AFormUsedUnseenGetsItsChooserOnAShownWindow) {
    // Never shown, so its window cannot own the chooser; the test expects the chooser to go to the
    // active window, owner.
    TForm hidden(WindowParams("THiddenOwner", "見えない"));
    EXPECT_FALSE(Run(
        [&] {
            TColorDialog dialog(&hidden);
            return dialog.Execute();
        },
        IDCANCEL));
    EXPECT_TRUE(seen.open);
    EXPECT_EQ(seen.owner, owner.Handle()) << "the active window";
    EXPECT_FALSE(seen.otherEnabled);
    // The chooser disabled windows while it ran, so the hidden form must be enabled again
    // afterwards, as the other windows are.
    EXPECT_TRUE(IsWindowEnabled(hidden.Handle())) << "enabled again";
}

TEST_F(Chooser, TheColourChooserGetsASystemColourAsTheColourItStandsForAndAnswersRGB) {
    const struct {
        const char* name;
        TColor color;
        COLORREF expected;
    } cases[] = {
        {"system colour", clBtnFace, GetSysColor(COLOR_BTNFACE)},
        {"RGB colour", clRed, RGB(255, 0, 0)},
    };
    // For example, clBtnFace is answered with IDOK unchanged, and Color comes back as the plain
    // value GetSysColor(COLOR_BTNFACE) instead of the system-colour constant.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen = {};
        TColorDialog dialog(&owner);
        dialog.Color = c.color;
        EXPECT_TRUE(Run([&] { return dialog.Execute(); }, IDOK));
        EXPECT_EQ(dialog.Color, static_cast<TColor>(c.expected));
    }
}

TEST_F(Chooser, TheFontChooserShowsAndAnswersFaceSizeStyleAndWithEffectsTheColour) {
    // Runs with and without effects; in both passes the test expects the colour, like the face,
    // size and style, to come back unchanged.
    for (bool effects : {true, false}) {
        SCOPED_TRACE(effects ? "effects" : "no effects");
        seen = {};
        TFontDialog dialog(&owner);
        dialog.Effects = effects;
        dialog.Font.Name = "Tahoma";
        dialog.Font.Size = 12;
        dialog.Font.Style = fsBold | fsItalic;
        dialog.Font.Color = clRed;
        EXPECT_TRUE(Run([&] { return dialog.Execute(); }, IDOK));
        EXPECT_EQ(dialog.Font.Name, "Tahoma");
        EXPECT_EQ(dialog.Font.Size, 12);
        // Only the bold and italic bits are compared; any other style bits the chooser returns are
        // ignored.
        EXPECT_EQ(dialog.Font.Style & (fsBold | fsItalic), fsBold | fsItalic);
        EXPECT_EQ(dialog.Font.Color, clRed);
    }
}

TEST_F(Chooser, TheFileChoosersAnswerTheNameTyped) {
    const std::wstring typed = L"C:\\ユーザーの書類.txt";
    // Runs inside the tick, after the chooser is found and before the answer is posted, so IDOK
    // confirms whatever was typed.
    const auto fill = [&](HWND chooser) {
        // The name field of the shell's chooser.
        HWND name = GetDlgItem(chooser, cmb13);
        // Tries the cmb13 field first and falls back to edt1 when the chooser has no cmb13.
        if (!name) name = GetDlgItem(chooser, edt1);
        SetWindowTextW(name, typed.c_str());
    };
    for (bool save : {false, true}) {
        SCOPED_TRACE(save ? "save" : "open");
        seen = {};
        // Both choosers are built on every pass, but only the one picked by save is executed.
        TSaveDialog saveDialog(&owner);
        TOpenDialog openDialog(&owner);
        EXPECT_TRUE(Run([&] { return save ? saveDialog.Execute() : openDialog.Execute(); }, IDOK, fill));
        EXPECT_EQ(save ? saveDialog.FileName : openDialog.FileName, Narrow(typed));
    }
}

}  // namespace
}  // namespace kalvort
