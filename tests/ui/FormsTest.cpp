// The component layer's forms, timers, menus and the exception boundary,
// on real windows.

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/Actions.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/Forms.h"
#include "ui/Handles.h"
#include "ui/Menus.h"
#include "ui/PumpUntil.h"
#include "ui/StdCtrls.h"
#include "ui/Timer.h"

namespace kalvort {
namespace {

// Tests the form layer on real windows. Exceptions thrown in a window procedure, a timer handler
// or a menu action are passed to Application().OnException, and the code that threw keeps working.
// A TAction pushes its caption, enabled and checked state to every menu row linked to it and
// notifies each IActionClient. MessageDlg maps its type and buttons to message-box flags through
// the OnMessageBox hook. ShowModal runs a loop that still dispatches timer ticks. Hidden forms
// apply their window state when shown, and OnCloseQuery answers both WM_CLOSE and
// WM_QUERYENDSESSION.
TFormParams Params(const char* className, TBorderStyle border = TBorderStyle::bsSizeable) {
    TFormParams params;
    params.ClassName = className;
    params.Caption = "テスト";
    params.BorderStyle = border;
    return params;
}

using test::PumpUntil;

class Boundary : public ::testing::Test {
protected:
    void SetUp() override {
        // Each error message is recorded instead of being shown; TearDown clears the hook so it
        // can never write into the vector of a finished fixture.
        Application().OnException = [this](const std::string& message) { errors.push_back(message); };
    }
    void TearDown() override { Application().OnException = nullptr; }
    std::vector<std::string> errors;
};

class ThrowingForm : public TForm {
public:
    ThrowingForm() : TForm(Params("TThrowingForm")) {}
    int handled = 0;

protected:
    LRESULT WndProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg == WM_APP) {
            ++handled;
            // A nonzero wParam makes the handler throw; zero makes it return 7, which shows the
            // window still answers normally after an exception.
            if (wParam) throw std::runtime_error("壊れた");
            return 7;
        }
        return TForm::WndProc(msg, wParam, lParam);
    }
};

TEST_F(Boundary, AnExceptionInAWindowProcedureGoesToTheErrorBoxAndTheWindowWorksOn) {
    ThrowingForm form;
    // Once the exception is caught at the boundary, SendMessageW returns 0.
    EXPECT_EQ(SendMessageW(form.Handle(), WM_APP, 1, 0), 0);
    EXPECT_EQ(errors, std::vector<std::string>{"壊れた"});
    EXPECT_EQ(SendMessageW(form.Handle(), WM_APP, 0, 0), 7);
    EXPECT_EQ(form.handled, 2);
}

TEST_F(Boundary, AnExceptionInATimerOrAMenuCommandIsShownAndTheTimerGoesOn) {
    TTimer timer(10);
    int ticks = 0;
    timer.OnTimer = [&] {
        // Only the first tick throws; waiting for three ticks proves the timer was not stopped by
        // the exception.
        if (++ticks == 1) throw std::runtime_error("tick");
    };
    timer.SetEnabled(true);
    EXPECT_TRUE(PumpUntil([&] { return ticks >= 3; }));
    timer.SetEnabled(false);
    EXPECT_EQ(errors, std::vector<std::string>{"tick"});

    TAction action;
    action.OnExecute = [] { throw std::runtime_error("command"); };
    TMenuItem item("x", &action);
    // The command is posted to the menu's window, so it runs inside PumpUntil's loop and its
    // exception reaches OnException there.
    PostMessageW(TPopupMenu::Window(), WM_COMMAND, item.Command(), 0);
    EXPECT_TRUE(PumpUntil([&] { return errors.size() == 2; }));
    EXPECT_EQ(errors.back(), "command");
}

TEST(Actions, AMenuCommandRunsItsActionOnlyWhileEnabled) {
    int runs = 0;
    TAction action;
    action.Caption = "実行(&R)";
    action.OnExecute = [&] { ++runs; };
    TMenuItem item("", &action);
    EXPECT_TRUE(TMenuItem::DispatchCommand(item.Command()));
    action.Enabled = false;
    // The command is still known, so DispatchCommand returns true, but the disabled action does
    // not run, and runs stays 1.
    EXPECT_TRUE(TMenuItem::DispatchCommand(item.Command()));
    EXPECT_EQ(runs, 1);
    UINT gone;
    {
        TMenuItem other("y");
        gone = other.Command();
    }
    // Once an item is destroyed its command number is no longer dispatched, so DispatchCommand
    // returns false.
    EXPECT_FALSE(TMenuItem::DispatchCommand(gone)) << "a freed item's command does nothing";
}

// Hears an action as a tool button would.
struct RecordingClient : IActionClient {
    std::vector<std::string> heard;
    void ActionChanged(TAction& action) override {
        // Builds one line per notification, for example "隠す(&H) disabled checked".
        heard.push_back(action.Caption.Value() + (action.Enabled ? "" : " disabled") +
                        (action.Checked ? " checked" : ""));
    }
    void ActionFreed(TAction&) override { heard.push_back("freed"); }
};

std::wstring RowText(HMENU menu, UINT command) {
    wchar_t text[64] = {};
    GetMenuStringW(menu, command, text, 64, MF_BYCOMMAND);
    return text;
}

TEST(Actions, AChangeShowsAtOnceInEveryLinkedMenuRowAndTellsEveryClient) {
    auto action = std::make_unique<TAction>();
    action->Caption = "表示(&V)";
    TForm form(Params("TActionsForm"));
    TMainMenu bar;
    TMenuItem& barRow = bar.Items.Add("", action.get());
    TMenuItem& file = bar.Items.Add("ファイル(&F)");
    TMenuItem& fileRow = file.Add("", action.get());
    form.SetMenu(&bar);
    TMenuItem popupItems;
    TMenuItem& popupRow = popupItems.Add("", action.get());
    UniqueMenu popup(CreatePopupMenu());
    popupItems.BuildInto(popup.get());
    RecordingClient client;
    action->AddClient(&client);

    // The bar itself, its second entry's submenu (file is added after barRow) and the popup: one
    // place for each row.
    HMENU shown[] = {GetMenu(form.Handle()), GetSubMenu(GetMenu(form.Handle()), 1), popup.get()};
    const UINT rows[] = {barRow.Command(), fileRow.Command(), popupRow.Command()};

    // Each of these three changes notifies the client once, giving the first three recorded lines;
    // all three rows must show every change.
    action->Enabled = false;
    action->Checked = true;
    action->Caption = "隠す(&H)";
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const UINT state = GetMenuState(shown[i], rows[i], MF_BYCOMMAND);
        EXPECT_TRUE(state & MF_GRAYED);
        EXPECT_TRUE(state & MF_CHECKED);
        EXPECT_EQ(RowText(shown[i], rows[i]), L"隠す(&H)");
    }
    // Setting a value it already has gives no notification, so the fourth line comes from Enabled
    // = true.
    action->Enabled = false;  // no change: nothing to tell
    action->Enabled = true;
    EXPECT_FALSE(GetMenuState(shown[2], rows[2], MF_BYCOMMAND) & MF_GRAYED);
    EXPECT_EQ(client.heard, (std::vector<std::string>{"表示(&V) disabled", "表示(&V) disabled checked",
                                                      "隠す(&H) disabled checked", "隠す(&H) checked"}));

    // A destroyed menu is passed by; a freed action leaves its rows with none.
    popup.reset();
    // The popup's menu is already destroyed; changing the caption must skip that row without
    // failing.
    action->Caption = "後で";
    action->RemoveClient(&client);
    action->AddClient(&client);
    client.heard.clear();
    // Destroying the action gives the client only "freed" and clears the Action of every linked
    // row.
    action.reset();
    EXPECT_EQ(client.heard, std::vector<std::string>{"freed"});
    EXPECT_EQ(fileRow.Action, nullptr);
    fileRow.Click();  // runs nothing
}

TEST(MessageDlg, EachKindHasItsCaptionAndIconAndEachSetItsButtons) {
    struct Case {
        TMsgDlgType type;
        TMsgDlgButtons buttons;
        const char* caption;
        UINT flags;
    } cases[] = {
        {TMsgDlgType::mtWarning, mbOK, "警告", MB_ICONWARNING | MB_OK},
        {TMsgDlgType::mtError, mbOKCancel, "エラー", MB_ICONSTOP | MB_OKCANCEL},
        {TMsgDlgType::mtInformation, mbYesNo, "情報", MB_ICONINFORMATION | MB_YESNO},
        {TMsgDlgType::mtConfirmation, mbYesNoCancel, "確認", MB_ICONQUESTION | MB_YESNOCANCEL},
    };
    std::string text, caption;
    UINT flags = 0;
    // The hook records the text, caption and flags MessageDlg would pass to the message box, and
    // acts as if No was pressed.
    Application().OnMessageBox = [&](const std::string& t, const std::string& c, UINT f) {
        text = t;
        caption = c;
        flags = f;
        return IDNO;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // MessageDlg returns what the hook returned, IDNO, whatever buttons were asked for.
        EXPECT_EQ(MessageDlg("本文", c.type, c.buttons), IDNO) << "the button pressed";
        EXPECT_EQ(text, "本文");
        EXPECT_EQ(caption, c.caption);
        EXPECT_EQ(flags, c.flags);
    }
    Application().OnMessageBox = nullptr;
}

TEST(ShowModal, RunsTimersDisablesTheOtherWindowsAndAnswersTheButton) {
    TForm other(Params("TOtherForm"));
    other.Show();
    TForm dialog(Params("TDialogForm", TBorderStyle::bsDialog));
    TButton ok(dialog, true);
    ok.ModalResult = mrOk;

    bool otherDisabledMeanwhile = false;
    TTimer timer(20);
    int ticks = 0;
    // On the third tick the modal loop is running: the other form must be disabled then, and a
    // simulated click of ok ends the loop with its ModalResult.
    timer.OnTimer = [&] {
        if (++ticks == 3) {
            otherDisabledMeanwhile = !IsWindowEnabled(other.Handle());
            SendMessageW(dialog.Handle(), WM_COMMAND, MAKEWPARAM(ok.Id(), BN_CLICKED),
                         reinterpret_cast<LPARAM>(ok.Handle()));
        }
    };
    timer.SetEnabled(true);
    EXPECT_EQ(dialog.ShowModal(), mrOk);
    timer.SetEnabled(false);
    EXPECT_TRUE(otherDisabledMeanwhile);
    EXPECT_TRUE(IsWindowEnabled(other.Handle()));
    // Ending the modal loop hides the dialog and enables the other window again.
    EXPECT_FALSE(dialog.Visible());

    // Esc (IDCANCEL) without a cancel button closes the dialog with mrCancel.
    timer.OnTimer = [&] { PostMessageW(dialog.Handle(), WM_COMMAND, IDCANCEL, 0); };
    // Every tick now posts IDCANCEL; the dialog has no cancel button, and ShowModal must return
    // mrCancel.
    timer.SetEnabled(true);
    EXPECT_EQ(dialog.ShowModal(), mrCancel);
}

TEST(WindowState, AHiddenWindowTakesItsStateWhenShown) {
    TForm form(Params("TStateForm"));
    int shows = 0;
    form.OnShow = [&] { ++shows; };
    // Setting the state on a hidden form does not show it; Show then opens it minimized and runs
    // OnShow once.
    form.SetWindowState(TWindowState::wsMinimized);
    EXPECT_FALSE(form.Visible());
    form.Show();
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(IsIconic(form.Handle()));

    // Hidden while minimized, then made normal: it comes back restored.
    form.Hide();
    // The normal state is reported at once, while the form is still hidden, and the next Show
    // brings it back restored.
    form.SetWindowState(TWindowState::wsNormal);
    EXPECT_EQ(form.WindowState(), TWindowState::wsNormal);
    form.Show();
    EXPECT_FALSE(IsIconic(form.Handle()));
    EXPECT_EQ(shows, 2);
}

TEST(Forms, CloseAsksTheQueryAndTheMainFormEndsTheLoop) {
    TForm form(Params("TCloseForm"));
    form.Show();
    bool allow = false;
    int queries = 0;
    form.OnCloseQuery = [&](bool& canClose) {
        ++queries;
        canClose = allow;
    };
    // OnCloseQuery refuses, so the form stays visible.
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_TRUE(form.Visible()) << "refused";
    // WM_QUERYENDSESSION returns OnCloseQuery's answer but hides nothing; four messages give four
    // queries in total.
    EXPECT_EQ(SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, 0), FALSE);
    allow = true;
    EXPECT_EQ(SendMessageW(form.Handle(), WM_QUERYENDSESSION, 0, 0), TRUE);
    EXPECT_TRUE(form.Visible()) << "the query alone closes nothing";
    SendMessageW(form.Handle(), WM_CLOSE, 0, 0);
    EXPECT_FALSE(form.Visible());
    EXPECT_EQ(queries, 4);
}

}  // namespace
}  // namespace kalvort
