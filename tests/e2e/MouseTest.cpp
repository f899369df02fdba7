// The chasing mouse and the shake gesture, seen from outside: the real
// Kalvort.exe hidden in the notification area, the cursor moved with
// SetCursorPos, the chasing window clicked with SendInput, and what opened
// (a menu window, a launcher run by keys, the main window). A picture of
// the chasing window is kept in the build folder.

#include <windows.h>

#include <fstream>
#include <functional>
#include <string>

#include "e2e/DataFiles.h"
#include "e2e/Desktop.h"
#include "e2e/Fixture.h"
#include "e2e/Screenshot.h"

namespace kalvort::e2e {
namespace {

RECT RectOf(HWND window) {
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

// A press and release of a mouse button where the cursor is.
void Click(DWORD down, DWORD up) {
    INPUT inputs[2] = {};
    inputs[0].type = inputs[1].type = INPUT_MOUSE;
    inputs[0].mi.dwFlags = down;
    inputs[1].mi.dwFlags = up;
    SendInput(2, inputs, sizeof(INPUT));
}

class Mouse : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        SetWatching(false);
        program_ = *folder / L"記録する.exe";
        record_ = *folder / L"記録する.txt";
        ASSERT_TRUE(CopyFileW((BinFolder() + L"record_args.exe").c_str(), program_.c_str(), FALSE));
        // The recording program is the menu's first row.
        Lines children = LauncherLines(L"LAUNCHER", L"記録する(&K)", program_, true);
        Append(children, GroupLines(L"RECYCLEDFOLDER", L"ゴミ入れ", false, {}));
        WriteFileBytes(DataFileName(*folder), AnsiBytes(RootLines(children)));
        // Far from the user's window.
        SetCursorPos(300, 300);
    }

    void StartHidden() {
        ASSERT_TRUE(kalvort->Start());
        // The tray's callback window, through which the menus open, comes
        // with the first showing.
        ASSERT_TRUE(WaitFor([&] {
            return FindWindowExW(kalvort->MainWindow(), nullptr, L"TNotifyWindow", nullptr) != nullptr;
        }));
        ASSERT_TRUE(kalvort->WaitHidden());
    }

    // The launcher's chasing window, shown or not.
    HWND ChasingWindow() const {
        for (HWND window : WindowsOfClass(L"TMouseForm")) {
            DWORD process = 0;
            GetWindowThreadProcessId(window, &process);
            if (process == kalvort->ProcessId()) return window;
        }
        return nullptr;
    }
    bool ChasingWindowShown() const {
        HWND window = ChasingWindow();
        RECT rect = RectOf(window);
        return window && IsWindowVisible(window) && rect.right > rect.left && rect.bottom > rect.top;
    }

    // Moves the cursor by a few pixels to and fro until the chasing window
    // shows (the first ten ticks show none).
    bool MoveUntilShown(int x, int y) {
        int step = 0;
        return WaitPumping(
            [&] {
                SetCursorPos(x + (++step % 2) * 4, y);
                return ChasingWindowShown();
            },
            10000);
    }

    std::wstring program_, record_;
};

TEST_F(Mouse, MovingTheCursorBringsTheEllipseOnTopAtTheCursorPlusTheOffsetAndTheFocusStays) {
    WriteRegistryDword(kProductKey, L"MouseFormEnabled", 1);
    WriteRegistryDword(kProductKey, L"MouseFormOffsetX", 30);
    WriteRegistryDword(kProductKey, L"MouseFormOffsetY", 25);
    WriteRegistryDword(kProductKey, L"MouseAppearInterval", 3);
    StartHidden();
    UsersWindow users;
    ASSERT_TRUE(users.InFrontAndFocused());

    ASSERT_TRUE(MoveUntilShown(300, 300)) << "no chasing window";
    // Still: it collapses after its three ticks and stays so.
    ASSERT_TRUE(WaitPumping([&] { return !ChasingWindowShown(); }));
    // One move: it shows at the new place plus the offset.
    SetCursorPos(500, 400);
    ASSERT_TRUE(WaitPumping([&] { return ChasingWindowShown(); }));
    HWND window = ChasingWindow();
    RECT rect = RectOf(window);
    EXPECT_EQ(rect.left, 530);
    EXPECT_EQ(rect.top, 425);
    EXPECT_EQ(rect.right - rect.left, 15);
    EXPECT_EQ(rect.bottom - rect.top, 15);
    EXPECT_TRUE(GetWindowLongPtrW(window, GWL_EXSTYLE) & WS_EX_TOPMOST);
    EXPECT_TRUE(users.InFrontAndFocused()) << "in front: " << Describe(GetForegroundWindow());

    // Elliptic: drawn inside the ellipse with the cross, the corners not.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    ASSERT_NE(GetWindowRgn(window, region), ERROR);
    EXPECT_TRUE(PtInRegion(region, 7, 7));
    EXPECT_FALSE(PtInRegion(region, 0, 0));
    DeleteObject(region);
    const RECT area{rect.left - 10, rect.top - 10, rect.right + 10, rect.bottom + 10};
    Screenshot shot(area);
    ASSERT_TRUE(shot.Copied());
    EXPECT_TRUE(shot.SavePng(BinFolder() + L"mouse-e2e-chasing-window.png"));
    EXPECT_EQ(shot.At(rect.left + 7, rect.top + 7), RGB(0, 0, 0)) << "the cross";
    EXPECT_EQ(shot.At(rect.left + 4, rect.top + 4), RGB(255, 255, 0)) << "yellow inside";
    EXPECT_NE(shot.At(rect.left, rect.top), RGB(255, 255, 0)) << "a corner outside the ellipse";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Mouse, ALeftClickOnTheChasingWindowOpensTheLauncherMenuAtTheCursorAndGivesTheFocusBack) {
    StartHidden();
    UsersWindow users;
    ASSERT_TRUE(MoveUntilShown(300, 300)) << "no chasing window";
    RECT rect = RectOf(ChasingWindow());
    const POINT middle{rect.left + 7, rect.top + 7};
    SetCursorPos(middle.x, middle.y);
    Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);

    HWND menu = WaitForMenu(*kalvort);
    ASSERT_NE(menu, nullptr) << "the click opened no menu";
    EXPECT_FALSE(ChasingWindowShown()) << "collapsed by the click";
    RECT menuRect = RectOf(menu);
    EXPECT_EQ(menuRect.left, middle.x);
    EXPECT_EQ(menuRect.top, middle.y);
    Press(VK_ESCAPE);
    EXPECT_TRUE(MenuClosed(*kalvort));
    EXPECT_TRUE(WaitPumping([&] { return users.InFrontAndFocused(); }))
        << "the window in front before the click gets the focus back; in front: "
        << Describe(GetForegroundWindow());

    // Once more: the menu's row runs its launcher.
    ASSERT_TRUE(MoveUntilShown(320, 320)) << "no chasing window after the menu";
    rect = RectOf(ChasingWindow());
    SetCursorPos(rect.left + 7, rect.top + 7);
    Click(MOUSEEVENTF_LEFTDOWN, MOUSEEVENTF_LEFTUP);
    ASSERT_NE(WaitForMenu(*kalvort), nullptr);
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_TRUE(MenuClosed(*kalvort));
    EXPECT_TRUE(
        WaitPumping([&] { return GetFileAttributesW(record_.c_str()) != INVALID_FILE_ATTRIBUTES; }, 10000))
        << "the launcher did not run";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Mouse, TheRightButtonOnTheChasingWindowOpensTheSystemMenu) {
    StartHidden();
    UsersWindow users;
    ASSERT_TRUE(MoveUntilShown(300, 300)) << "no chasing window";
    RECT rect = RectOf(ChasingWindow());
    SetCursorPos(rect.left + 7, rect.top + 7);
    Click(MOUSEEVENTF_RIGHTDOWN, MOUSEEVENTF_RIGHTUP);
    ASSERT_NE(WaitForMenu(*kalvort), nullptr) << "the click opened no menu";
    // "カルボトのメイン画面(&P)"
    Press('P');
    EXPECT_TRUE(MenuClosed(*kalvort));
    EXPECT_TRUE(kalvort->WaitShown());
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Mouse, AShakeLeftThenRightOpensTheLauncherMenuAndGivesTheFocusBack) {
    WriteRegistryDword(kProductKey, L"UchidenoKoduti", 1);
    StartHidden();
    UsersWindow users;
    ASSERT_TRUE(users.InFrontAndFocused());

    // Samples come every 400 ms: a stay on the left shorter than that is
    // caught by one sample at most, between two on the right, so it makes
    // a swing 200 pixels left and one 200 pixels back.
    HWND menu = nullptr;
    DWORD start = GetTickCount();
    while (!menu && GetTickCount() - start < 15000) {
        for (auto [x, stay] : {std::pair{500, 500}, std::pair{300, 300}}) {
            SetCursorPos(x, 400);
            if ((menu = WaitForMenu(*kalvort, stay)) != nullptr) break;
        }
    }
    ASSERT_NE(menu, nullptr) << "the shake opened no menu";
    RECT menuRect = RectOf(menu);
    EXPECT_EQ(menuRect.top, 400) << "at the cursor";
    EXPECT_FALSE(ChasingWindowShown()) << "the shake switched the chasing mouse off";
    Press(VK_ESCAPE);
    EXPECT_TRUE(MenuClosed(*kalvort));
    EXPECT_TRUE(WaitPumping([&] { return users.InFrontAndFocused(); }))
        << "in front: " << Describe(GetForegroundWindow());
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

// The toggles as the main menu's "ツール(&T)" holds them: the chasing mouse
// after the first row and the Explorer row (whose "&O" it shares), the shake
// by its own mnemonic.
TEST_F(Mouse, EachToggleChosenFromTheMainMenuWritesTheRegistryAtOnceAndSwitchingOneOnSwitchesTheOtherOff) {
    StartHidden();
    // The first tick has saved the settings; from here on only a toggle saves.
    ASSERT_TRUE(kalvort->WaitAnswering());
    const auto chasingMouse = [&] {
        HWND menu = kalvort->OpenMainMenu(L't');
        if (!menu) return false;
        for (WORD key : {VK_DOWN, VK_DOWN, VK_RETURN}) {
            const LPARAM scan = static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16;
            PostMessageW(menu, WM_KEYDOWN, key, scan | 1);
        }
        return true;
    };
    const auto shake = [&] { return kalvort->ChooseMainMenu(L't', L'u'); };
    const struct {
        const char* chosen;
        std::function<bool()> choose;
        DWORD mouseFormEnabled, uchidenoKoduti;
    } steps[] = {
        {"the shake on", shake, 0, 1},
        {"the chasing mouse on", chasingMouse, 1, 0},
        {"the chasing mouse off, the shake stays off", chasingMouse, 0, 0},
        {"the shake on again", shake, 0, 1},
        {"the shake off, the chasing mouse stays off", shake, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.chosen);
        // The opposite of what the toggle is to write.
        WriteRegistryDword(kProductKey, L"MouseFormEnabled", !step.mouseFormEnabled);
        WriteRegistryDword(kProductKey, L"UchidenoKoduti", !step.uchidenoKoduti);
        ASSERT_TRUE(step.choose());
        ASSERT_TRUE(MenuClosed(*kalvort));
        // The chosen row's command was posted as the menu closed.
        ASSERT_TRUE(kalvort->WaitAnswering());
        EXPECT_EQ(ReadRegistryValue(kProductKey, L"MouseFormEnabled").value_or(RegistryValue{}).Dword(),
                  step.mouseFormEnabled);
        EXPECT_EQ(ReadRegistryValue(kProductKey, L"UchidenoKoduti").value_or(RegistryValue{}).Dword(),
                  step.uchidenoKoduti);
    }
    EXPECT_TRUE(kalvort->Dialogs().empty());
    EXPECT_TRUE(kalvort->Running());
}

}  // namespace
}  // namespace kalvort::e2e
