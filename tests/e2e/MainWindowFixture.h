#pragma once
// Base of the end-to-end tests that work in the main window: the window
// that a second start shows, placed on top of whatever other tests show,
// its list read through a buffer inside the launcher's process, and the
// data file as the logoff query writes it.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/DataFiles.h"
#include "e2e/Desktop.h"
#include "e2e/Fixture.h"
#include "e2e/RemoteViews.h"

namespace kalvort::e2e {

class MainWindowTest : public LauncherTest {
protected:
    // No scan adds the programs that the tests run.
    void SetUp() override {
        LauncherTest::SetUp();
        SetWatching(false);
    }

    // Started hidden, then shown by a second start and placed on top; the
    // views found and the buffer made.
    void ShowOnTop() {
        ASSERT_TRUE(kalvort->Start());
        ASSERT_TRUE(kalvort->WaitHidden());
        ASSERT_EQ(kalvort->StartAgain({}), 0);
        ASSERT_TRUE(kalvort->WaitShown());
        main_ = kalvort->MainWindow();
        list_ = FindWindowExW(main_, nullptr, L"SysListView32", nullptr);
        tree_ = FindWindowExW(main_, nullptr, L"SysTreeView32", nullptr);
        ASSERT_NE(list_, nullptr);
        remote_ = std::make_unique<RemoteBuffer>(kalvort->ProcessId());
        ASSERT_TRUE(remote_->Ready());
        SetWindowPos(main_, HWND_TOPMOST, 60, 60, 614, 446, SWP_SHOWWINDOW);
    }

    // The window shown and in front, the list focused, as a second start leaves it.
    void Show() {
        ShowOnTop();
        if (HasFatalFailure()) return;
        SetForegroundWindow(main_);
        ASSERT_TRUE(WaitPumping([&] { return GetForegroundWindow() == main_; }))
            << "in front: " << Describe(GetForegroundWindow());
    }

    std::vector<std::string> Rows() { return RowCaptions(list_, *remote_); }

    // The rows once they are Expected (the list is written after what changed it).
    void ExpectRows(const std::vector<std::string>& expected) {
        WaitFor([&] { return Rows() == expected; }, 3000);
        EXPECT_EQ(Rows(), expected);
    }

    // Row Index alone selected, by the keyboard.
    void Select(int index) {
        Press(VK_HOME);
        ASSERT_TRUE(WaitPumping([&] { return SelectedRows(list_) == std::vector<int>{0}; }))
            << "the list has the focus";
        for (int i = 1; i <= index; ++i) {
            Press(VK_DOWN);
            ASSERT_TRUE(WaitPumping([&] { return SelectedRows(list_) == std::vector<int>{i}; }));
        }
    }

    // The box a refusal shows: its text, then closed.
    std::wstring Refusal() {
        HWND box = kalvort->WaitForDialog();
        if (!box) return L"no box";
        const std::wstring text = Launcher::DialogText(box);
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        WaitFor([&] { return kalvort->Dialogs().empty(); });
        return text;
    }

    // The file the logoff query writes; the logoff then does not happen.
    std::optional<std::string> SavedAtLogoff() {
        auto answer = kalvort->QueryEndSession();
        if (answer.value_or(0) == 0) return std::nullopt;
        auto bytes = ReadFileBytes(DataFileName(*folder));
        kalvort->EndSession(false);
        return bytes;
    }

    HWND main_ = nullptr;
    HWND list_ = nullptr;
    HWND tree_ = nullptr;
    std::unique_ptr<RemoteBuffer> remote_;
};

}  // namespace kalvort::e2e
