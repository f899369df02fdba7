// The tray icon, the hotkey and the menus they open, seen from outside: the
// real Kalvort.exe with a data file written here, its icon asked after
// through the shell, its callback window pressed on, its hotkey typed with
// SendInput, and a launcher of the menu starting a recording program. A
// picture of the launcher menu is kept in the build folder.

#include <windows.h>
// After windows.h, whose types it uses.
#include <shellapi.h>

#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "e2e/DataFiles.h"
#include "e2e/Desktop.h"
#include "e2e/Fixture.h"
#include "e2e/Screenshot.h"
#include "e2e/Utf8.h"

namespace kalvort::e2e {
namespace {

constexpr UINT kTrayNotify = WM_USER + 0x66;

// The tray's icon 1 of Window is in the notification area: the shell
// modifies only an icon it has.
bool IconShown(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window;
    data.uID = 1;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// Takes the icon away, as a shell that is made anew does.
void ForgetIcon(HWND window) {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window;
    data.uID = 1;
    Shell_NotifyIconW(NIM_DELETE, &data);
}

// How many images lie one below the other in Column: runs of pixel rows
// that are not all of one colour.
int ImageRows(const Screenshot& shot, const RECT& column) {
    int runs = 0;
    bool inRun = false;
    for (int y = column.top; y < column.bottom; ++y) {
        bool drawn = shot.Colours({column.left, y, column.right, y + 1}) > 1;
        if (drawn && !inRun) ++runs;
        inRun = drawn;
    }
    return runs;
}

class Tray : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        SetWatching(false);
        program_ = *folder / L"記録する.exe";
        record_ = *folder / L"記録する.txt";
        work_ = *folder / L"作業フォルダ";
        ASSERT_TRUE(CopyFileW((BinFolder() + L"record_args.exe").c_str(), program_.c_str(), FALSE));
        CreateDirectoryW(work_.c_str(), nullptr);
        // A group first, then the launchers of the top level: the recording
        // program is the second row.
        Lines children = GroupLines(L"FOLDER", L"ツール", true,
                                    LauncherLines(L"LAUNCHER", L"メモ帳", L"C:\\windows\\notepad.exe", true));
        Append(children, LauncherLines(L"LAUNCHER", L"記録する(&K)", program_, true, kParameters, work_));
        Append(children, FolderLauncherLines(L"Windows フォルダ", L"C:\\windows", true));
        Append(children, LauncherLines(L"LAUNCHERURL", L"予定表", L"http://example.jp/予定", true));
        Append(children, LauncherLines(L"LAUNCHER", L"見えない", L"C:\\windows\\notepad.exe", false));
        Append(children, GroupLines(L"RECYCLEDFOLDER", L"ゴミ入れ", false, {}));
        WriteFileBytes(DataFileName(*folder), AnsiBytes(RootLines(children)));
    }

    void StartHidden() {
        ASSERT_TRUE(kalvort->Start());
        ASSERT_TRUE(WaitForNotifyWindow());
        ASSERT_TRUE(kalvort->WaitHidden());
    }

    // The tray's callback window, a child of the main window made at the first showing.
    bool WaitForNotifyWindow() {
        return WaitFor([&] {
            notify_ = FindWindowExW(kalvort->MainWindow(), nullptr, L"TNotifyWindow", nullptr);
            return notify_ != nullptr;
        });
    }

    // What the recording program wrote: its command line and its folder.
    std::optional<std::pair<std::string, std::string>> WaitForRecord() {
        if (!WaitPumping([&] { return GetFileAttributesW(record_.c_str()) != INVALID_FILE_ATTRIBUTES; },
                         10000))
            return std::nullopt;
        std::ifstream in(record_.c_str(), std::ios::binary);
        std::pair<std::string, std::string> lines;
        std::getline(in, lines.first);
        std::getline(in, lines.second);
        return lines;
    }

    static constexpr const wchar_t* kParameters = L"一 \"二 三\"";
    std::wstring program_, record_, work_;
    HWND notify_ = nullptr;
};

TEST_F(Tray, TheIconIsAddedAtStartAndAddedAgainForANewNotificationArea) {
    StartHidden();
    EXPECT_TRUE(WaitFor([&] { return IconShown(notify_); }));

    // A broadcast reaches the main window, which hands it to the tray.
    ForgetIcon(notify_);
    ASSERT_FALSE(IconShown(notify_));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG,
                        5000, &result);
    EXPECT_TRUE(WaitFor([&] { return IconShown(notify_); }));

    // Sent to the callback window itself.
    ForgetIcon(notify_);
    SendMessageW(notify_, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(IconShown(notify_));

    // The exit takes the icon away.
    ASSERT_TRUE(kalvort->Exit());
    EXPECT_FALSE(IconShown(notify_));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

// Any program may broadcast "TaskbarCreated" while the shell still holds
// the icon: the icon stays, and the exit still takes it away.
TEST_F(Tray, AStrayNewNotificationAreaMessageLeavesTheIconThatTheExitTakesAway) {
    StartHidden();
    ASSERT_TRUE(WaitFor([&] { return IconShown(notify_); }));
    DWORD_PTR result = 0;
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0, SMTO_ABORTIFHUNG,
                        5000, &result);
    SendMessageW(notify_, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_TRUE(IconShown(notify_));

    ASSERT_TRUE(kalvort->Exit());
    EXPECT_FALSE(IconShown(notify_)) << "the icon outlived the program";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Tray, WithTheTraySettingOffTheIconIsNotShown) {
    WriteRegistryDword(kProductKey, L"DispRegisterIcon", 0);
    StartHidden();
    // Hidden: the first showing, which made the callback window and took
    // the icon away again, is over.
    EXPECT_FALSE(IconShown(notify_));
    // Not even a new notification area brings it.
    SendMessageW(notify_, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0);
    EXPECT_FALSE(IconShown(notify_));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Tray, ALeftPressOpensTheLauncherMenuAtTheCursorAndARowStartsItsProgram) {
    StartHidden();
    UsersWindow users;
    SetCursorPos(400, 300);
    PostMessageW(notify_, kTrayNotify, 1, WM_LBUTTONDOWN);
    HWND menu = WaitForMenu(*kalvort);
    ASSERT_NE(menu, nullptr) << "no launcher menu";
    RECT rect;
    GetWindowRect(menu, &rect);
    EXPECT_EQ(rect.left, 400);
    EXPECT_EQ(rect.top, 300);

    // Four rows, each with its image: the group, then the three ticked
    // launchers (the unticked launcher and the unticked bin are left out).
    RECT column{rect.left + 3, rect.top + 2, rect.left + 19, rect.bottom - 2};
    WaitPumping([&] { return ImageRows(Screenshot(rect), column) == 4; });  // painted
    Screenshot shot(rect);
    ASSERT_TRUE(shot.Copied());
    EXPECT_TRUE(shot.SavePng(BinFolder() + L"tray-e2e-launcher-menu.png"));
    EXPECT_EQ(ImageRows(shot, column), 4);
    // The captions in the text area.
    RECT text{rect.left + 24, rect.top + 2, rect.right - 12, rect.bottom - 2};
    EXPECT_GE(shot.Colours(text), 2);

    // The second row is the recording program.
    Press(VK_DOWN);
    Press(VK_DOWN);
    Press(VK_RETURN);
    EXPECT_TRUE(MenuClosed(*kalvort));
    auto record = WaitForRecord();
    ASSERT_TRUE(record) << "the program did not start";
    const std::string parameters = Utf8(kParameters);
    ASSERT_GE(record->first.size(), parameters.size());
    EXPECT_EQ(record->first.substr(record->first.size() - parameters.size()), parameters) << record->first;
    EXPECT_NE(record->first.find(Utf8(L"記録する.exe")), std::string::npos) << record->first;
    EXPECT_EQ(record->second, Utf8(work_));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Tray, TheHotkeyOpensTheMenuAtItsFixedPlaceAndGivesTheFocusBack) {
    WriteRegistryDword(kProductKey, L"FixMenuPos", 1);
    WriteRegistryDword(kProductKey, L"MenuXPos", 300);
    WriteRegistryDword(kProductKey, L"MenuYPos", 200);
    StartHidden();
    UsersWindow users;
    ASSERT_TRUE(users.InFrontAndFocused());

    Keys({{VK_SHIFT, true}, {VK_ESCAPE, true}, {VK_ESCAPE, false}, {VK_SHIFT, false}});
    HWND menu = WaitForMenu(*kalvort);
    ASSERT_NE(menu, nullptr) << "Shift+Esc opened no menu";
    RECT rect;
    GetWindowRect(menu, &rect);
    EXPECT_EQ(rect.left, 300);
    EXPECT_EQ(rect.top, 200);

    // Another hotkey brings the open menu forward and opens no second one
    // (sent: its handling is over when the call returns).
    DWORD_PTR answer = 0;
    EXPECT_TRUE(SendMessageTimeoutW(kalvort->MainWindow(), WM_HOTKEY, 0, 0, SMTO_NORMAL, 5000, &answer));
    EXPECT_EQ(kalvort->Menus(), std::vector<HWND>{menu});

    Press(VK_ESCAPE);
    EXPECT_TRUE(MenuClosed(*kalvort));
    EXPECT_TRUE(WaitPumping([&] { return users.InFrontAndFocused(); }))
        << "the window in front before the hotkey gets the focus back; in front: "
        << Describe(GetForegroundWindow());
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Tray, TheRightButtonOpensTheSystemMenuWhoseFirstItemShowsTheMainWindow) {
    StartHidden();
    UsersWindow users;
    PostMessageW(notify_, kTrayNotify, 1, WM_RBUTTONDOWN);
    HWND menu = WaitForMenu(*kalvort);
    ASSERT_NE(menu, nullptr) << "no system menu";
    WaitPumping([] { return false; }, 300);
    RECT rect;
    GetWindowRect(menu, &rect);
    Screenshot(rect).SavePng(BinFolder() + L"tray-e2e-system-menu.png");
    // "カルボトのメイン画面(&P)"
    Press('P');
    EXPECT_TRUE(MenuClosed(*kalvort));
    EXPECT_TRUE(kalvort->WaitShown());
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(Tray, UnderTheVersionBoxTheSystemMenusExitBringsTheBoxForward) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->ChooseMainMenu(L'h', L'a'));
    HWND box = WaitForShownWindow(L"TAboutForm");
    ASSERT_TRUE(box);

    // The hotkey's request for the system menu, then its last item.
    PostMessageW(kalvort->MainWindow(), WM_HOTKEY, 1, 0);
    ASSERT_NE(WaitForMenu(*kalvort), nullptr);
    Press('X');
    EXPECT_TRUE(MenuClosed(*kalvort));
    WaitPumping([] { return false; }, 500);
    EXPECT_TRUE(kalvort->Running()) << "no exit under an open dialog";
    EXPECT_TRUE(IsWindowVisible(box));
    EXPECT_EQ(GetForegroundWindow(), box);

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    EXPECT_TRUE(WaitFor([&] { return WindowsOfClass(L"TAboutForm").empty(); }));
}

TEST_F(Tray, AHotkeyThatAnotherProgramHoldsIsReportedAndTheProgramGoesOn) {
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_SHIFT, VK_ESCAPE));
    ASSERT_TRUE(kalvort->Start());
    HWND box = kalvort->WaitForDialog();
    EXPECT_TRUE(box);
    if (box) {
        EXPECT_NE(Launcher::DialogText(box).find(L"ホットキーを登録できませんでした。"), std::wstring::npos)
            << Utf8(Launcher::DialogText(box));
        PostMessageW(box, WM_COMMAND, IDOK, 0);
    }
    UnregisterHotKey(nullptr, 1);
    ASSERT_TRUE(WaitForNotifyWindow()) << "the start goes on";
    EXPECT_TRUE(kalvort->WaitHidden());
    EXPECT_TRUE(IconShown(notify_));
    ASSERT_TRUE(kalvort->Exit());
}

}  // namespace
}  // namespace kalvort::e2e
