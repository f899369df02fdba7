// The launcher and group property dialogs on real windows: each opened
// modally while a timer plays the user through the controls by their ids
// (and answers the choosers that open), then confirmed or cancelled; the
// pages, the rows each launcher kind shows, the preview's pixels, the help
// pages, "Color.dat", the choosers of an unseen dialog, and pictures.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/ControlIds.h"
#include "core/ExecObj.h"
#include "e2e/DataFiles.h"
#include "e2e/Driver.h"
#include "e2e/Screenshot.h"
#include "launcher/FixedImages.h"
#include "launcher/GroupProperty.h"
#include "launcher/LauncherProperty.h"
#include "support/FakePickers.h"
#include "support/ItemTree.h"
#include "ui/Application.h"
#include "ui/ExtCtrls.h"
#include "ui/FileStore.h"
#include "ui/Fonts.h"
#include "ui/PumpUntil.h"
#include "ui/TextCodec.h"
#include "ui/Timer.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

namespace lp = ids::LauncherPropertyForm;
namespace gp = ids::GroupPropertyForm;
namespace cp = ids::ColorPage;
using test::AddChild;
using test::RecordingShell;

// ------------------------------------------------------------ the driver

struct IdSearch {
    // The id to look for; found stays null when no control has it.
    int id;
    HWND found = nullptr;
};

// EnumChildWindows callback: returning FALSE at the first control with the id stops the walk, and
// TRUE keeps it going.
BOOL CALLBACK MatchId(HWND wnd, LPARAM param) {
    auto* search = reinterpret_cast<IdSearch*>(param);
    if (GetDlgCtrlID(wnd) != search->id) return TRUE;
    search->found = wnd;
    return FALSE;
}

// A control of the dialog by its id, as an outside driver finds it.
HWND Find(HWND dialog, int id) {
    IdSearch search{id};
    // EnumChildWindows walks every descendant, not only direct children, so controls on tab pages
    // or inside group boxes are found too. With two matches, the first in enumeration order wins.
    EnumChildWindows(dialog, MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Text(HWND wnd) {
    wchar_t text[512] = {};
    // At most 511 characters are read; longer text comes back cut.
    GetWindowTextW(wnd, text, 512);
    return Narrow(text);
}

// The user's paste: the edit reports the change as typing does.
void Type(HWND edit, const std::string& text) {
    SetWindowTextW(edit, Widen(text).c_str());
}

void TypeKeys(HWND wnd, const std::wstring& text) {
    // Each UTF-16 unit is sent as one WM_CHAR with a repeat count of 1, and it is handled before
    // the next one is sent.
    for (wchar_t c : text) SendMessageW(wnd, WM_CHAR, c, 1);
}

void Click(HWND button) {
    // BM_CLICK is sent, not posted, so the button's handler has run by the time Click returns and
    // the step can check its effect.
    SendMessageW(button, BM_CLICK, 0, 0);
}

// A click that opens a modal window: posted, so that the timer's step ends
// and the next step can answer it.
void PostClick(HWND wnd) {
    wchar_t name[16] = {};
    GetClassNameW(wnd, name, 16);
    // Buttons take a posted BM_CLICK. Any other window, such as a colour panel or a label, gets a
    // left press and release at client point (4,4).
    if (std::wstring(name) == L"Button") {
        PostMessageW(wnd, BM_CLICK, 0, 0);
    } else {
        PostMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    }
}

bool Shown(HWND wnd) {
    // Uses the control's own WS_VISIBLE bit, not IsWindowVisible, so a row counts as shown even
    // while its page or the dialog is hidden.
    return (GetWindowLongPtrW(wnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

bool Checked(HWND box) {
    // An indeterminate box counts as unchecked.
    return SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

std::string TabText(HWND tabs, int index) {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    TabCtrl_GetItem(tabs, index, &item);
    return Narrow(text);
}

void ShowPage(HWND dialog, int pageControl, int index) {
    HWND tabs = Find(dialog, pageControl);
    // TabCtrl_SetCurFocus selects the tab and sends the change notifications, so the dialog
    // switches its page as on a user's click. TabCtrl_SetCurSel would change the tab without
    // telling the dialog.
    TabCtrl_SetCurFocus(tabs, index);
}

HWND ComboEdit(HWND combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    // The edit box inside the combo, where typed text goes.
    return info.hwndItem;
}

BOOL CALLBACK MatchChooser(HWND wnd, LPARAM param) {
    wchar_t name[16] = {};
    GetClassNameW(wnd, name, 16);
    // Only a visible window of the standard dialog class "#32770" counts; hidden ones are passed
    // over.
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(wnd)) return TRUE;
    *reinterpret_cast<HWND*>(param) = wnd;
    return FALSE;
}

// The shown chooser of this thread, or null.
HWND OpenChooser() {
    HWND found = nullptr;
    // EnumThreadWindows lists only top-level windows of this thread, so choosers opened by the
    // dialog are found and windows of other programs are not.
    EnumThreadWindows(GetCurrentThreadId(), MatchChooser, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Plays the user while a dialog runs modally: a timer runs the steps in
// turn, once the dialog is shown; a step that answers false is tried again
// at the next tick (it waits for a window). A script that does not end in
// time cancels what is open, so no test hangs.
class UserScript {
public:
    using Step = std::function<bool()>;

    // Dialog returns the window to watch, or null before it exists. ShowModal blocks, and the
    // timer ticks inside its modal loop drive the steps. The result is whatever ShowModal returns.
    int Run(const std::function<HWND()>& dialog, const std::function<int()>& showModal,
            std::vector<Step> steps) {
        size_t next = 0;
        int ticks = 0;
        // A step can start a nested message loop, during which the timer fires again. Busy makes
        // those ticks return at once, so no step runs inside another.
        bool busy = false;
        TTimer timer(30);
        timer.OnTimer = [&] {
            if (busy) return;
            busy = true;
            ++ticks;
            HWND wnd = dialog();
            // Steps wait until the dialog window exists and is visible. A step that returns false
            // stays current and is tried on the next tick.
            if (next < steps.size() && wnd && IsWindowVisible(wnd)) {
                if (steps[next]()) ++next;
            }
            // 400 ticks of 30 ms is about 12 seconds. From then on, each tick cancels any open
            // chooser and closes the dialog, so ShowModal returns.
            if (ticks > 400) {
                // Gone wrong: whatever is open is cancelled.
                if (HWND chooser = OpenChooser()) PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
                if (wnd) PostMessageW(wnd, WM_CLOSE, 0, 0);
            }
            busy = false;
        };
        timer.SetEnabled(true);
        const int result = showModal();
        // True only when every step returned true; a script cut short by the time limit leaves it
        // false.
        finished_ = next == steps.size();
        return result;
    }
    bool Finished() const { return finished_; }

private:
    bool finished_ = false;
};

// The colour chooser's red, green and blue fields (colordlg.h).
constexpr int kRedField = 706, kGreenField = 707, kBlueField = 708;

// A step that answers the open colour chooser with Colour, typed into its
// red, green and blue fields.
UserScript::Step AnswerColour(COLORREF colour) {
    return [colour] {
        HWND chooser = OpenChooser();
        // No chooser yet: returning false makes the script try again on the next tick.
        if (!chooser) return false;
        // Each 0–255 component is written unsigned into its field before OK is posted.
        SetDlgItemInt(chooser, kRedField, GetRValue(colour), FALSE);
        SetDlgItemInt(chooser, kGreenField, GetGValue(colour), FALSE);
        SetDlgItemInt(chooser, kBlueField, GetBValue(colour), FALSE);
        // Posted, so the chooser closes in its own loop after the step returns.
        PostMessageW(chooser, WM_COMMAND, IDOK, 0);
        return true;
    };
}

// A step that does Act and is done.
UserScript::Step Do(std::function<void()> act) {
    return [act = std::move(act)] {
        // Runs act once and reports it done, so the script moves to the next step on the following
        // tick.
        act();
        return true;
    };
}

// ------------------------------------------------------------ the fixture

const e2e::Lines kExamples = {L"[COLOREXAMPLE]", L"和紙",     L"15136250",       L"1321020",
                              L"2636960",        L"16777215", L"[/COLOREXAMPLE]"};

class PropertyDialogTest : public ::testing::Test {
protected:
    PropertyDialogTest() {
        // Class-wide state is reset before the images and tree are set up, and again after the
        // root is gone, so no test sees another's.
        TRoot::ResetClassWide();
        AddFixedImages(images_);
        TRoot::SetMenuImages(&images_);
        services_.Files = &FileStore();
        services_.Codec = &AnsiCodec();
        // The program folder is the scratch folder, so Color.dat and the help paths the dialogs
        // build fall under it.
        services_.ProgramFolder = Narrow(folder_.Path());
        services_.Shell = &shell_;
        // Each test starts with a Color.dat holding one example named 和紙 and four colour numbers.
        // The group test expects the first three as back, font and selected back colour.
        e2e::WriteFileBytes(ColorFile(), e2e::AnsiBytes(kExamples));

        // The tree holds a root with its bin, a program, a folder launcher, a URL launcher and an
        // empty group.
        root_ = MakeItem<TRoot>();
        root_->AddItem(MakeItem<TRecycledFolder>(root_.get()));
        program_ = AddChild<TLauncherExec>(root_.get(), "メモ帳", "C:\\windows\\notepad.exe");
        program_->SetParameters("-a");
        program_->SetWorkingFolder("C:\\");
        folderLauncher_ = AddChild<TLauncherFolder>(root_.get(), "ウィンドウズ", "C:\\windows");
        url_ = AddChild<TLauncherURL>(root_.get(), "予定", "http://example.jp/");
        // The URL launcher has parameters although its dialog hides their edit. The OK test checks
        // they come back unchanged.
        url_->SetParameters("隠れた引数");
        group_ = AddChild<TFolder>(root_.get(), "ツール");

        // Every message box is recorded and answered OK at once, so none blocks a script and tests
        // can compare the texts.
        Application().OnMessageBox = [this](const std::string& text, const std::string&, UINT) {
            boxes.push_back(text);
            return IDOK;
        };
        Application().OnException = [this](const std::string& message) { errors.push_back(message); };
        main_.Show();
        SetForegroundWindow(main_.Handle());
        // The owner is brought forward and messages pumped until it is the active window, so
        // dialogs open over an active owner.
        test::PumpUntil([&] { return GetActiveWindow() == main_.Handle(); }, 2000);
    }
    ~PropertyDialogTest() override {
        // The hooks are cleared before the root goes, so nothing the tree does on its way out
        // reaches a finished test.
        Application().OnMessageBox = nullptr;
        Application().OnException = nullptr;
        root_.reset();
        TRoot::ResetClassWide();
    }

    std::wstring ColorFile() const { return folder_ / L"Color.dat"; }

    static TFormParams MainParams() {
        TFormParams params;
        params.ClassName = "TPropertyTestMain";
        params.Caption = "持ち主";
        params.Width = 300;
        params.Height = 200;
        return params;
    }

    // Declared first, so it exists before the constructor body reads its path and is destroyed
    // after every other member.
    e2e::ScratchFolder folder_{L"PropertyDialogTest"};
    TImageList images_;
    RecordingShell shell_;
    TPropertyServices services_;
    Owned<TRoot> root_;
    TLauncherExec* program_ = nullptr;
    TLauncherFolder* folderLauncher_ = nullptr;
    TLauncherURL* url_ = nullptr;
    TFolder* group_ = nullptr;
    // Owner window for the dialogs and for the choosers of unseen dialogs.
    TForm main_{MainParams()};
    std::vector<std::string> boxes;
    std::vector<std::string> errors;
    UserScript script;
};

// Runs a launcher dialog modally with Steps; GetItem on OK, as the main window does.
int RunLauncherDialog(TLauncherPropertyForm& form, UserScript& script, std::vector<UserScript::Step> steps) {
    // The window lookup returns null until the form has made its window. GetItem runs only on
    // mrOk, so a cancelled dialog writes nothing back to the item.
    const int result = script.Run([&] { return form.Window() ? form.Window()->Handle() : nullptr; },
                                  [&] { return form.ShowModal(); }, std::move(steps));
    if (result == mrOk) form.GetItem();
    return result;
}

int RunGroupDialog(TGroupPropertyForm& form, UserScript& script, std::vector<UserScript::Step> steps) {
    // Same as the launcher runner, for the group dialog.
    const int result = script.Run([&] { return form.Window() ? form.Window()->Handle() : nullptr; },
                                  [&] { return form.ShowModal(); }, std::move(steps));
    if (result == mrOk) form.GetItem();
    return result;
}

// -------------------------------------------------------------- the tests

TEST_F(PropertyDialogTest, EachKindOpensWithItsRowsAndOkWritesBackWhatWasEdited) {
    // Rows shown only for a program launcher: its options and working folder.
    const int optionRows[] = {lp::OptionLabel, lp::OptionEdit, lp::ExecFolderLabel, lp::ExecFolderEdit,
                              lp::ExecFolderRefButton};
    // Rows shown only for a folder launcher: its explorer options.
    const int explorerRows[] = {lp::UseGeneralExplorerOptionCheck, lp::GroupBox1, lp::DispTreeExplorerCheck,
                                lp::DispRootExplorerCheck};
    const struct {
        const char* name;
        TLauncher* launcher;
        const char* fileLabel;
        bool options, refButton, explorer;
    } cases[] = {
        {"program", program_, "ファイル名(&F)", true, true, false},
        {"folder", folderLauncher_, "フォルダ名(&F)", false, true, true},
        {"URL", url_, "URL(&A)", false, false, false},
    };
    for (const auto& c : cases) {
        // Names the case in any failure inside the loop; each case gets a new form, so nothing
        // carries over.
        SCOPED_TRACE(c.name);
        TLauncherPropertyForm form(services_);
        form.SetItem(*c.launcher);
        std::string seen;
        const int result = RunLauncherDialog(
            form, script,
            {Do([&] {
                 HWND d = form.Window()->Handle();
                 wchar_t caption[64] = {};
                 GetWindowTextW(d, caption, 64);
                 EXPECT_EQ(Narrow(caption), "ランチャのプロパティ");
                 RECT client;
                 GetClientRect(d, &client);
                 EXPECT_EQ(client.right, 417);
                 EXPECT_EQ(client.bottom, 296);
                 HWND tabs = Find(d, lp::PageControl1);
                 EXPECT_EQ(TabCtrl_GetItemCount(tabs), 2);
                 EXPECT_EQ(TabText(tabs, 0), "基本");
                 EXPECT_EQ(TabText(tabs, 1), "色");
                 EXPECT_EQ(TabCtrl_GetCurSel(tabs), 0) << "the first page at opening";
                 EXPECT_EQ(Text(Find(d, lp::FileLabel)), c.fileLabel);
                 // Each row's visibility comes from its own style bit, so hidden rows are told
                 // apart from rows merely on a hidden page.
                 for (int row : optionRows) EXPECT_EQ(Shown(Find(d, row)), c.options) << row;
                 EXPECT_EQ(Shown(Find(d, lp::RefButton)), c.refButton);
                 for (int row : explorerRows) EXPECT_EQ(Shown(Find(d, row)), c.explorer) << row;
                 for (int row : {lp::Label1, lp::NameEdit, lp::FilenameEdit, lp::FixPositionCheck})
                     EXPECT_TRUE(Shown(Find(d, row))) << row;
                 EXPECT_EQ(Text(Find(d, lp::NameEdit)), c.launcher->Caption());
                 // For the URL launcher this is its hidden parameters text, which the later check
                 // expects back unchanged.
                 EXPECT_EQ(Text(Find(d, lp::OptionEdit)), c.launcher->Parameters())
                     << "hidden edits filled too";
                 if (c.explorer) {
                     // The folder launcher starts with the general explorer option ticked, which
                     // disables its two own boxes.
                     EXPECT_TRUE(Checked(Find(d, lp::UseGeneralExplorerOptionCheck)));
                     EXPECT_FALSE(IsWindowEnabled(Find(d, lp::DispTreeExplorerCheck)));
                     EXPECT_FALSE(IsWindowEnabled(Find(d, lp::DispRootExplorerCheck)));
                 }

                 Type(Find(d, lp::NameEdit), "新しい名前");
                 Type(Find(d, lp::FilenameEdit), "C:\\Tools\\新しい.exe");
                 if (c.options) {
                     Type(Find(d, lp::OptionEdit), "/x");
                     Type(Find(d, lp::ExecFolderEdit), "C:\\作業");
                 }
                 // Toggles the box from unticked, so the launcher's FixedPosition becomes true.
                 Click(Find(d, lp::FixPositionCheck));
                 if (c.explorer) {
                     // Trace of seen: unticking the general option enables the tree box (T) but
                     // not the root box (r). Ticking the tree box then enables the root box (R),
                     // giving "TrR". Ticking the root box too yields " /e,/root,".
                     Click(Find(d, lp::UseGeneralExplorerOptionCheck));
                     seen += IsWindowEnabled(Find(d, lp::DispTreeExplorerCheck)) ? "T" : "t";
                     seen += IsWindowEnabled(Find(d, lp::DispRootExplorerCheck)) ? "R" : "r";
                     Click(Find(d, lp::DispTreeExplorerCheck));
                     seen += IsWindowEnabled(Find(d, lp::DispRootExplorerCheck)) ? "R" : "r";
                     Click(Find(d, lp::DispRootExplorerCheck));
                 }
                 ShowPage(d, lp::PageControl1, 1);
                 EXPECT_TRUE(Checked(Find(d, cp::CommonColorCheck)));
                 EXPECT_FALSE(IsWindowEnabled(Find(d, cp::BackColorPanel)));
                 // Unticking the shared-colour box enables the panels. The delete button stays off
                 // because no example is chosen.
                 Click(Find(d, cp::CommonColorCheck));
                 EXPECT_TRUE(IsWindowEnabled(Find(d, cp::BackColorPanel)));
                 EXPECT_FALSE(IsWindowEnabled(Find(d, cp::ColorExampleDeleteButton)));
                 // Posted because the panel opens a modal colour chooser. The step must return so
                 // AnswerColour can answer the chooser on a later tick.
                 PostClick(Find(d, cp::BackColorPanel));
             }),
             AnswerColour(RGB(0x12, 0x34, 0x56)),
             Do([&] { PostClick(Find(form.Window()->Handle(), lp::Button1)); })});
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(result, mrOk);
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(c.launcher->Caption(), "新しい名前");
        EXPECT_EQ(c.launcher->FileName(), "C:\\Tools\\新しい.exe");
        EXPECT_TRUE(c.launcher->FixedPosition());
        if (c.options) {
            EXPECT_EQ(c.launcher->Parameters(), "/x");
            EXPECT_EQ(c.launcher->WorkingFolder(), "C:\\作業");
        }
        if (c.launcher == url_) {
            EXPECT_EQ(url_->Parameters(), "隠れた引数") << "hidden values go back unchanged";
        }
        if (c.explorer) {
            EXPECT_EQ(seen, "TrR") << "the tree box first, the root box once the tree is ticked";
            EXPECT_EQ(folderLauncher_->ExplorerOption(), " /e,/root,");
        }
        EXPECT_TRUE(c.launcher->UseOwnColors());
        EXPECT_EQ(c.launcher->BackColor(), static_cast<TColor>(RGB(0x12, 0x34, 0x56)));
        // Only the back colour was chosen, so the font colour is the value the launcher already
        // held.
        EXPECT_EQ(c.launcher->FontColor(), clBtnText) << "the other panels as stored";
    }
}

TEST_F(PropertyDialogTest, CancelLeavesTheLauncherAsItWasWhileSavedExamplesStay) {
    {
        TLauncherPropertyForm form(services_);
        form.SetItem(*program_);
        const int result = RunLauncherDialog(
            form, script,
            {Do([&] {
                 HWND d = form.Window()->Handle();
                 Type(Find(d, lp::NameEdit), "別の名前");
                 ShowPage(d, lp::PageControl1, 1);
                 Click(Find(d, cp::CommonColorCheck));
                 HWND combo = Find(d, cp::ColorExampleCombo);
                 // The file's one example; adding a named example then makes two.
                 EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 1) << "the file's examples";
                 TypeKeys(ComboEdit(combo), L"新しい例");
                 Click(Find(d, cp::AddColorExampleButton));
                 EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 2);
                 EXPECT_FALSE(IsWindowEnabled(Find(d, cp::ColorExampleDeleteButton)));
             }),
             Do([&] { PostClick(Find(form.Window()->Handle(), lp::Button2)); })});
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(program_->Caption(), "メモ帳");
        EXPECT_FALSE(program_->UseOwnColors());
        // While the form still lives, the file holds only what the test wrote. The added example
        // is appended once the form is gone, even though the dialog was cancelled.
        EXPECT_EQ(e2e::ReadFileBytes(ColorFile()), e2e::AnsiBytes(kExamples)) << "written as the dialog goes";
    }
    e2e::Lines expected = kExamples;
    // The appended block follows the file's layout: tag, name, four colour numbers, closing tag.
    e2e::Append(expected, {L"[COLOREXAMPLE]", L"新しい例", L"-2147483633", L"-2147483630", L"-2147483635",
                           L"-2147483634", L"[/COLOREXAMPLE]"});
    EXPECT_EQ(e2e::ReadFileBytes(ColorFile()), e2e::AnsiBytes(expected));
}

TEST_F(PropertyDialogTest, CancelLeavesAFolderOrAURLLauncherAsItWas) {
    folderLauncher_->SetExplorerOption(" /e,");
    const struct {
        const char* name;
        TLauncher* launcher;
    } cases[] = {{"folder", folderLauncher_}, {"URL", url_}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Originals are saved before the dialog so the cancelled result can be compared against
        // them.
        const std::string caption = c.launcher->Caption(), file = c.launcher->FileName(),
                          parameters = c.launcher->Parameters();
        TLauncherPropertyForm form(services_);
        form.SetItem(*c.launcher);
        const int result =
            RunLauncherDialog(form, script,
                              {Do([&] {
                                   HWND d = form.Window()->Handle();
                                   Type(Find(d, lp::NameEdit), "別の名前");
                                   Type(Find(d, lp::FilenameEdit), "C:\\別の場所");
                                   Click(Find(d, lp::FixPositionCheck));
                                   if (c.launcher == folderLauncher_) {
                                       // An own explorer option was set above, so the general box
                                       // starts unticked. The test ticks the root box and then the
                                       // general one before cancelling.
                                       EXPECT_FALSE(Checked(Find(d, lp::UseGeneralExplorerOptionCheck)));
                                       Click(Find(d, lp::DispRootExplorerCheck));
                                       Click(Find(d, lp::UseGeneralExplorerOptionCheck));
                                   }
                                   ShowPage(d, lp::PageControl1, 1);
                                   Click(Find(d, cp::CommonColorCheck));
                               }),
                               Do([&] { PostClick(Find(form.Window()->Handle(), lp::Button2)); })});
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(result, mrCancel);
        EXPECT_EQ(c.launcher->Caption(), caption);
        EXPECT_EQ(c.launcher->FileName(), file);
        EXPECT_EQ(c.launcher->Parameters(), parameters);
        // The dialog toggled it on; cancel leaves the original false.
        EXPECT_FALSE(c.launcher->FixedPosition());
        EXPECT_FALSE(c.launcher->UseOwnColors());
    }
    EXPECT_EQ(folderLauncher_->ExplorerOption(), " /e,");
    EXPECT_TRUE(boxes.empty());
}

// The new URL launcher's command: the dialog shown on a launcher that is
// not in the tree yet; the caller adds it only with an address.
TEST_F(PropertyDialogTest, ANewURLLauncherTakesTheAddressTypedInTheShownDialogAndCancelLeavesItEmpty) {
    for (const bool confirmed : {true, false}) {
        SCOPED_TRACE(confirmed ? "OK" : "cancelled");
        // Made with the root as parent but never added to the tree.
        ItemPtr made = MakeItem<TLauncherURL>(root_.get());
        auto& launcher = static_cast<TLauncher&>(*made);
        TLauncherPropertyForm form(services_);
        form.SetItem(launcher);
        std::string opened, named;
        const int result = RunLauncherDialog(form, script, {Do([&] {
                                                 HWND d = form.Window()->Handle();
                                                 // A new URL launcher already shows the URL label and
                                                 // no browse button.
                                                 EXPECT_EQ(Text(Find(d, lp::FileLabel)), "URL(&A)");
                                                 EXPECT_FALSE(Shown(Find(d, lp::RefButton)));
                                                 opened = Text(Find(d, lp::NameEdit));
                                                 Type(Find(d, lp::FilenameEdit), "http://example.jp/予定");
                                                 // The name box is read again after the address is
                                                 // typed, to see what the dialog filled in.
                                                 named = Text(Find(d, lp::NameEdit));
                                                 PostClick(Find(d, confirmed ? lp::Button1 : lp::Button2));
                                             })});
        EXPECT_TRUE(script.Finished());
        EXPECT_EQ(result, confirmed ? mrOk : mrCancel);
        EXPECT_EQ(opened, "") << "a new launcher opens with an empty name box";
        EXPECT_EQ(named, "//example.jp/予定") << "the new name follows the address, after its last colon";
        EXPECT_EQ(launcher.FileName(), confirmed ? "http://example.jp/予定" : "");
        // Cancelled, the launcher keeps its default caption and an empty file name.
        EXPECT_EQ(launcher.Caption(), confirmed ? "//example.jp/予定" : "新規ランチャ(URL)");
    }
    EXPECT_TRUE(boxes.empty());
}

TEST_F(PropertyDialogTest, OkRefusesATextTheDataFileWouldReadOtherwiseAndTheDialogStaysOpen) {
    TLauncherPropertyForm form(services_);
    form.SetItem(*program_);
    bool stayedOpen = false;
    const int result = RunLauncherDialog(
        form, script,
        {Do([&] {
             HWND d = form.Window()->Handle();
             // A parameter text equal to the data file's closing tag line is refused on OK.
             Type(Find(d, lp::OptionEdit), "[/LAUNCHER]");
             ShowPage(d, lp::PageControl1, 1);
             // Sent rather than posted: the recorded message box answers at once, so the step can
             // check afterwards that the dialog stayed open.
             Click(Find(d, lp::Button1));
             // Both must hold: the window is still visible and the refused click set no modal
             // result.
             stayedOpen = IsWindowVisible(d) && form.Window()->ModalResult == mrNone;
             // The refusal switches back to the first page and puts the focus on the offending
             // field.
             EXPECT_EQ(TabCtrl_GetCurSel(Find(d, lp::PageControl1)), 0) << "back on the page of the field";
             EXPECT_EQ(GetFocus(), Find(d, lp::OptionEdit));
             // A valid text replaces it, and the next step's OK then closes the dialog with mrOk.
             Type(Find(d, lp::OptionEdit), "-b");
         }),
         Do([&] { PostClick(Find(form.Window()->Handle(), lp::Button1)); })});
    EXPECT_TRUE(stayedOpen);
    // Exactly one box appears, for the refused click and not for the accepted one.
    EXPECT_EQ(boxes,
              std::vector<std::string>{"起動オプションに「[/LAUNCHER]」は使えません。データファイルの区切りの"
                                       "行と同じ文字です。"});
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(program_->Parameters(), "-b");
}

TEST_F(PropertyDialogTest, ThePreviewDrawsAPlainAndASelectedRowInThePanelsColoursOnTheDesktopColour) {
    // Colours are COLORREF values: 0x0000FF is RGB(255,0,0) and 0xFF0000 is RGB(0,0,255). The
    // preview should therefore show red rows and a blue selected row.
    program_->SetUseOwnColors(true);
    program_->SetBackColor(0x0000FF);
    program_->SetSelectedBackColor(0xFF0000);
    program_->SetFontColor(0x00FF00);
    program_->SetSelectedFontColor(0xFFFFFF);
    TLauncherPropertyForm form(services_);
    form.SetItem(*program_);
    std::vector<COLORREF> pixels;
    int width = 0;
    RunLauncherDialog(form, script,
                      {Do([&] {
                           HWND d = form.Window()->Handle();
                           ShowPage(d, lp::PageControl1, 1);
                           // The preview is read straight from the paint box's canvas after
                           // switching to the colour page.
                           auto& image = form.Window()->Control<TPaintBox>(cp::Image1);
                           HDC canvas = image.Canvas();
                           width = image.Width();
                           HDC screen = GetDC(nullptr);
                           const TFont font{};
                           // The sample text's width in a default font is measured on the screen
                           // DC to find where the drawn rows end.
                           UniqueFont handle = MakeFont(font);
                           HGDIOBJ old = SelectObject(screen, handle.get());
                           SIZE size{};
                           GetTextExtentPoint32W(screen, L"通常の状態", 5, &size);
                           SelectObject(screen, old);
                           ReleaseDC(nullptr, screen);
                           // Right edge of the rows: 10 of margin, the text width and 32 more.
                           // With a 60-pixel text it is 102, so the samples fall at 100 and 106.
                           const int right = 10 + size.cx + 32;
                           for (POINT p : {POINT{5, 5}, POINT{29, 12}, POINT{right - 2, 12},
                                           POINT{right - 2, 31}, POINT{right + 4, 20}, POINT{170, 100}})
                               pixels.push_back(GetPixel(canvas, p.x, p.y));
                       }),
                       Do([&] { PostClick(Find(form.Window()->Handle(), lp::Button2)); })});
    EXPECT_EQ(width, 177);
    const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    EXPECT_EQ(pixels, (std::vector<COLORREF>{desktop, RGB(255, 0, 0), RGB(255, 0, 0), RGB(0, 0, 255), desktop,
                                             desktop}))
        << "around, the image column, row 1's end, row 2's end (selected), right of the rows, below them";
}

TEST_F(PropertyDialogTest, TheGroupDialogRenamesTheBinAndGivesItOwnColours) {
    // The group dialog is opened on the bin, whose caption at start is ゴミ入れ.
    TRecycledFolder* bin = TRoot::GetRecycledFolder();
    TGroupPropertyForm form(services_);
    form.SetItem(*bin);
    const int result = RunGroupDialog(
        form, script,
        {Do([&] {
             HWND d = form.Window()->Handle();
             wchar_t caption[64] = {};
             GetWindowTextW(d, caption, 64);
             EXPECT_EQ(Narrow(caption), "グループのプロパティ");
             RECT client;
             GetClientRect(d, &client);
             EXPECT_EQ(client.right, 419);
             EXPECT_EQ(client.bottom, 280);
             HWND tabs = Find(d, gp::PageControl1);
             EXPECT_EQ(TabText(tabs, 0), "基本設定");
             EXPECT_EQ(TabText(tabs, 1), "色");
             EXPECT_EQ(Text(Find(d, gp::Label1)), "名前(&C)");
             EXPECT_EQ(Text(Find(d, gp::Button1)), "&OK");
             EXPECT_EQ(Text(Find(d, gp::Button3)), "ヘルプ(&H)");
             EXPECT_EQ(Text(Find(d, gp::NameEdit)), "ゴミ入れ");
             Type(Find(d, gp::NameEdit), "くずかご");
             ShowPage(d, gp::PageControl1, 1);
             Click(Find(d, cp::CommonColorCheck));
             // The file's example, chosen from the list.
             SendMessageW(ComboEdit(Find(d, cp::ColorExampleCombo)), WM_KEYDOWN, VK_DOWN, 1);
             EXPECT_TRUE(IsWindowEnabled(Find(d, cp::ColorExampleDeleteButton)));
             // A label, so PostClick sends mouse presses rather than BM_CLICK. The next step
             // answers the chooser it opens.
             PostClick(Find(d, cp::SelectedFontColorLabel));
         }),
         AnswerColour(RGB(1, 2, 3)), Do([&] { PostClick(Find(form.Window()->Handle(), gp::Button1)); })});
    EXPECT_TRUE(script.Finished());
    EXPECT_EQ(result, mrOk);
    EXPECT_EQ(bin->Caption(), "くずかご");
    EXPECT_TRUE(bin->UseOwnColors());
    // The first three colours come from the example; only the selected font colour was then
    // overridden by the chooser.
    EXPECT_EQ(bin->BackColor(), 15136250) << "the example's colours";
    EXPECT_EQ(bin->FontColor(), 1321020);
    EXPECT_EQ(bin->SelectedBackColor(), 2636960);
    EXPECT_EQ(bin->SelectedFontColor(), static_cast<TColor>(RGB(1, 2, 3)));
}

TEST_F(PropertyDialogTest, CancelLeavesTheGroupAsItWasWhileADeletedExampleStaysDeleted) {
    {
        TGroupPropertyForm form(services_);
        form.SetItem(*group_);
        const int result =
            RunGroupDialog(form, script,
                           {Do([&] {
                                HWND d = form.Window()->Handle();
                                Type(Find(d, gp::NameEdit), "別の名前");
                                ShowPage(d, gp::PageControl1, 1);
                                Click(Find(d, cp::CommonColorCheck));
                                HWND combo = Find(d, cp::ColorExampleCombo);
                                // Picks the file's one example so it can be deleted.
                                SendMessageW(ComboEdit(combo), WM_KEYDOWN, VK_DOWN, 1);
                                Click(Find(d, cp::ColorExampleDeleteButton));
                                EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0) << "asked nothing";
                                EXPECT_TRUE(boxes.empty());
                            }),
                            Do([&] { PostClick(Find(form.Window()->Handle(), gp::Button2)); })});
        EXPECT_EQ(result, mrCancel);
    }
    EXPECT_EQ(group_->Caption(), "ツール");
    EXPECT_FALSE(group_->UseOwnColors());
    EXPECT_EQ(group_->BackColor(), clBtnFace);
    // Cancel left the group unchanged, but the deleted example is gone. By the time the form is
    // destroyed, the file has been written empty.
    EXPECT_EQ(e2e::ReadFileBytes(ColorFile()), "");
}

TEST_F(PropertyDialogTest, TheHelpButtonsSendTheirPagesThroughTheShell) {
    for (TLauncher* launcher :
         {static_cast<TLauncher*>(program_), static_cast<TLauncher*>(folderLauncher_)}) {
        TLauncherPropertyForm form(services_);
        form.SetItem(*launcher);
        HWND shown = nullptr;
        RunLauncherDialog(form, script, {Do([&] {
                              shown = form.Window()->Handle();
                              // Sent, so the help request is recorded before the cancel is posted.
                              Click(Find(shown, lp::Button3));
                              PostClick(Find(shown, lp::Button2));
                          })});
        ASSERT_FALSE(shell_.calls.empty());
        EXPECT_EQ(shell_.calls.back().owner, shown) << "on the dialog";
    }
    TGroupPropertyForm group(services_);
    group.SetItem(*group_);
    // The group dialog's help request comes last.
    RunGroupDialog(group, script, {Do([&] {
                       Click(Find(group.Window()->Handle(), gp::Button3));
                       PostClick(Find(group.Window()->Handle(), gp::Button2));
                   })});
    // One help call each, in order: program, folder launcher, group.
    ASSERT_EQ(shell_.calls.size(), 3u);
    const std::string folder = Narrow(folder_.Path());
    EXPECT_EQ(shell_.calls[0].file, folder + "Help\\LauncherProp.html");
    EXPECT_EQ(shell_.calls[1].file, folder + "Help\\LaunchFolderProp.html");
    EXPECT_EQ(shell_.calls[2].file, folder + "Help\\Top.html");
    for (const auto& call : shell_.calls) {
        EXPECT_EQ(call.verb, "");
        EXPECT_EQ(call.parameters, "");
        EXPECT_EQ(call.show, SW_SHOW);
        // The build puts the very pages beside its Kalvort.exe.
        const std::wstring besideProgram = e2e::BinFolder() + Widen(call.file.substr(folder.size()));
        EXPECT_NE(GetFileAttributesW(besideProgram.c_str()), INVALID_FILE_ATTRIBUTES) << call.file;
    }
}

TEST_F(PropertyDialogTest, AnUnseenDialogsChooserSitsOnTheShownWindowWhichWaitsMeanwhile) {
    const struct {
        const char* name;
        bool folderLauncher;
    } cases[] = {{"file chooser", false}, {"folder chooser", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh launcher outside the tree; its dialog is never shown.
        ItemPtr launcher = c.folderLauncher ? ItemPtr(MakeItem<TLauncherFolder>(root_.get()))
                                            : ItemPtr(MakeItem<TLauncherExec>(root_.get()));
        TLauncherPropertyForm form(services_);
        form.SetItem(static_cast<TLauncher&>(*launcher));
        bool open = false, mainEnabled = true;
        HWND owner = nullptr;
        TTimer timer(50);
        // A separate timer, since no dialog runs. On the first chooser it records the chooser's
        // owner and whether the main window is disabled, then cancels it.
        timer.OnTimer = [&] {
            HWND chooser = OpenChooser();
            if (!chooser || open) return;
            open = true;
            owner = GetWindow(chooser, GW_OWNER);
            mainEnabled = IsWindowEnabled(main_.Handle()) != FALSE;
            PostMessageW(chooser, WM_COMMAND, IDCANCEL, 0);
        };
        timer.SetEnabled(true);
        // Opens the file or folder chooser straight away and returns once it is closed.
        form.RefButtonClick();
        timer.SetEnabled(false);
        form.GetItem();
        EXPECT_TRUE(open);
        EXPECT_EQ(form.Window(), nullptr) << "no window was made";
        EXPECT_EQ(owner, main_.Handle());
        EXPECT_FALSE(mainEnabled) << "the main window waits while the chooser is open";
        // The main window is enabled again once the chooser has closed.
        EXPECT_TRUE(IsWindowEnabled(main_.Handle()));
        EXPECT_EQ(static_cast<TLauncher&>(*launcher).FileName(), "") << "cancelled: the caller drops it";
    }
}

TEST_F(PropertyDialogTest, AnUnseenDialogRefusesAChosenFileTheDataFileCannotKeepWithABox) {
    const std::wstring chosen = folder_ / L"José.exe";
    // Two bytes are enough for the file to exist when the chooser is answered with it.
    e2e::WriteFileBytes(chosen, "MZ");
    ItemPtr launcher = MakeItem<TLauncherExec>(root_.get());
    TLauncherPropertyForm form(services_);
    form.SetItem(static_cast<TLauncher&>(*launcher));
    bool answered = false;
    TTimer timer(50);
    timer.OnTimer = [&] {
        HWND chooser = OpenChooser();
        if (!chooser || answered) return;
        answered = true;
        // Explorer-style choosers hold the file name in the cmb13 combo, older ones in edt1.
        HWND name = GetDlgItem(chooser, cmb13);
        if (!name) name = GetDlgItem(chooser, edt1);
        SetWindowTextW(name, chosen.c_str());
        PostMessageW(chooser, WM_COMMAND, IDOK, 0);
    };
    timer.SetEnabled(true);
    // The chosen name is refused, so no launcher comes back and a single box names the file.
    EXPECT_EQ(form.ChooseTarget(), nullptr);
    timer.SetEnabled(false);
    EXPECT_TRUE(answered);
    EXPECT_EQ(form.Window(), nullptr) << "no window was made";
    EXPECT_EQ(boxes,
              std::vector<std::string>{
                  Narrow(chosen) + " をランチャにできませんでした。\n名前に、データファイルに保存できない文字"
                                   "があります。その文字を除いてください。"});
    EXPECT_EQ(static_cast<TLauncher&>(*launcher).FileName(), "") << "refused: the caller drops it";
}

TEST_F(PropertyDialogTest, ADamagedColourFileIsToldOnceOffersNoExamplesAndStaysByteForByte) {
    // An example whose second colour is text, and which lacks its last colours and its closing
    // tag.
    const std::string damaged = "[COLOREXAMPLE]\r\n壊れた例\r\n15136250\r\nabc\r\n";
    e2e::WriteFileBytes(ColorFile(), damaged);
    {
        TLauncherPropertyForm form(services_);
        form.SetItem(*program_);
        RunLauncherDialog(form, script,
                          {Do([&] {
                               HWND d = form.Window()->Handle();
                               ShowPage(d, lp::PageControl1, 1);
                               Click(Find(d, cp::CommonColorCheck));
                               HWND combo = Find(d, cp::ColorExampleCombo);
                               // The damaged file offers no examples.
                               EXPECT_EQ(SendMessageW(combo, CB_GETCOUNT, 0, 0), 0);
                               TypeKeys(ComboEdit(combo), L"例");
                               // Adding an example and confirming still leaves the damaged file
                               // untouched, as the final check shows.
                               Click(Find(d, cp::AddColorExampleButton));
                           }),
                           Do([&] { PostClick(Find(form.Window()->Handle(), lp::Button1)); })});
        ASSERT_EQ(errors.size(), 1u) << "told as the dialog opens";
        EXPECT_NE(errors[0].find("Color.dat"), std::string::npos);
    }
    {
        // Unseen: nothing is said, and nothing written.
        ItemPtr launcher = MakeItem<TLauncherExec>(root_.get());
        TLauncherPropertyForm form(services_);
        form.SetItem(static_cast<TLauncher&>(*launcher));
        // Filled in and read back without any window being made.
        form.SetFilenameEdit("C:\\windows\\notepad.exe");
        form.GetItem();
    }
    // The unseen form reports nothing more, so there is still only the one error.
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(e2e::ReadFileBytes(ColorFile()), damaged);
}

// ------------------------------------------------------------------ pictures

e2e::Screenshot Picture(HWND dialog) {
    // Invalidates and repaints the dialog and every child now, then pumps the rest, so the capture
    // does not catch half-drawn controls.
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application().ProcessMessages();
    return e2e::Screenshot(dialog);
}

std::wstring BinPath(const wchar_t* name) {
    return e2e::BinFolder() + name;
}

TEST_F(PropertyDialogTest, PicturesOfBothDialogsAndBothPages) {
    // The folder launcher gets its own explorer option and colours, so its picture shows them.
    folderLauncher_->SetExplorerOption(" /e,");
    folderLauncher_->SetUseOwnColors(true);
    folderLauncher_->SetBackColor(15136250);
    folderLauncher_->SetFontColor(1321020);
    folderLauncher_->SetSelectedBackColor(2636960);
    folderLauncher_->SetSelectedFontColor(0xFFFFFF);
    for (TLauncher* launcher :
         {static_cast<TLauncher*>(program_), static_cast<TLauncher*>(folderLauncher_)}) {
        const bool folder = launcher == folderLauncher_;
        TLauncherPropertyForm form(services_);
        form.SetItem(*launcher);
        RunLauncherDialog(
            form, script, {Do([&] {
                HWND d = form.Window()->Handle();
                EXPECT_TRUE(Picture(d).SavePng(
                    BinPath(folder ? L"launcher_property_folder.png" : L"launcher_property_page1.png")));
                // Only the program launcher's colour page is pictured.
                if (!folder) {
                    ShowPage(d, lp::PageControl1, 1);
                    EXPECT_TRUE(Picture(d).SavePng(BinPath(L"launcher_property_page2.png")));
                }
                PostClick(Find(d, lp::Button2));
            })});
    }
    TGroupPropertyForm group(services_);
    group_->SetUseOwnColors(true);
    group_->SetBackColor(16118015);
    group_->SetSelectedBackColor(8542935);
    group.SetItem(*group_);
    RunGroupDialog(group, script, {Do([&] {
                       HWND d = group.Window()->Handle();
                       EXPECT_TRUE(Picture(d).SavePng(BinPath(L"group_property_page1.png")));
                       ShowPage(d, gp::PageControl1, 1);
                       // The file's example is chosen before the second picture, so the page shows
                       // it filled in.
                       SendMessageW(ComboEdit(Find(d, cp::ColorExampleCombo)), WM_KEYDOWN, VK_DOWN, 1);
                       EXPECT_TRUE(Picture(d).SavePng(BinPath(L"group_property_page2.png")));
                       PostClick(Find(d, gp::Button2));
                   })});
}

}  // namespace
}  // namespace kalvort
