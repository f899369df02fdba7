// The settings dialog on real windows, over a main window made in the test
// process: opened modally by the settings command while a timer plays the
// user through its controls by their ids (and answers the boxes and
// choosers that open), then confirmed or cancelled; what the main window,
// its root, the registry and the hotkey registration hold afterwards; and
// a picture of every page.

#include <windows.h>
// After windows.h, whose types they use.
#include <commctrl.h>
#include <dlgs.h>
#include <gtest/gtest.h>
#include <sddl.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/ControlIds.h"
#include "core/Shell.h"
#include "e2e/DataFiles.h"
#include "e2e/Driver.h"
#include "e2e/Screenshot.h"
#include "launcher/EnvSet.h"
#include "launcher/EnvSetColorPage.h"
#include "launcher/Main.h"
#include "launcher/MainWindowFixture.h"
#include "launcher/Mouse.h"
#include "ui/Application.h"
#include "ui/Timer.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

namespace id = ids::EnvSetForm;
namespace cp = ids::ColorPage;

// ------------------------------------------------------------ the driver

struct IdSearch {
    // Id to match against each child's control id.
    int id;
    // Stays null when no child has the id; the first match found stops the walk and is kept here.
    HWND found = nullptr;
};

// Callback for EnumChildWindows: returning FALSE at the first window whose control id matches ends
// the enumeration, so the first match in the walk order wins.
BOOL CALLBACK MatchId(HWND wnd, LPARAM param) {
    auto* search = reinterpret_cast<IdSearch*>(param);
    if (GetDlgCtrlID(wnd) != search->id) return TRUE;
    search->found = wnd;
    return FALSE;
}

// A control of the open dialog by its id, as an outside driver finds it.
HWND Find(int controlId) {
    // EnumChildWindows walks every descendant, not only direct children, so controls inside tab
    // sheets, panels and group boxes are found too; with no dialog open, null comes back and
    // messages sent to it go nowhere.
    IdSearch search{controlId};
    if (KalvortMain->EnvSetForm)
        EnumChildWindows(KalvortMain->EnvSetForm->Handle(), MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

std::string Text(HWND wnd) {
    // Text longer than 1023 characters is cut; every caption and field read here is shorter.
    wchar_t text[1024] = {};
    GetWindowTextW(wnd, text, 1024);
    return Narrow(text);
}

// The user's paste: the edit reports the change as typing does.
void Type(HWND edit, const std::string& text) {
    SetWindowTextW(edit, Widen(text).c_str());
}

// Key by key, over what the field held, as a user types.
void TypeKeys(HWND edit, const std::string& text) {
    // Selects the whole field so that the single backspace below erases it; with an empty text the
    // field is only cleared.
    SendMessageW(edit, EM_SETSEL, 0, -1);
    SendMessageW(edit, WM_CHAR, VK_BACK, 1);
    // Each UTF-16 unit goes as its own WM_CHAR, so the control's change handling runs once per
    // character as with real keys.
    for (wchar_t c : Widen(text)) SendMessageW(edit, WM_CHAR, c, 1);
}

void Click(int controlId) {
    SendMessageW(Find(controlId), BM_CLICK, 0, 0);
}

// A click that opens a modal window: posted, so that the timer's step ends
// and a later step can answer it.
void PostClick(HWND wnd) {
    // Class names longer than 15 characters are cut and then never equal "Button", so such
    // controls take the mouse path.
    wchar_t name[16] = {};
    GetClassNameW(wnd, name, 16);
    if (std::wstring(name) == L"Button") {
        PostMessageW(wnd, BM_CLICK, 0, 0);
    } else {
        // Controls without BM_CLICK, such as the colour panels and labels, get a press and release
        // four pixels inside their client area.
        PostMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
        PostMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    }
}

bool Checked(int controlId) {
    // A Find that returns null yields 0 from SendMessage, so a missing control reads as unchecked.
    return SendMessageW(Find(controlId), BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool Enabled(int controlId) {
    return IsWindowEnabled(Find(controlId)) != FALSE;
}

bool Shown(HWND wnd) {
    return (GetWindowLongPtrW(wnd, GWL_STYLE) & WS_VISIBLE) != 0;
}

// The user turns to a page by its tab.
void ShowPage(int index) {
    // TabCtrl_SetCurFocus, unlike TabCtrl_SetCurSel, makes the tab control notify its parent, so
    // the dialog swaps the shown page as on a real click.
    TabCtrl_SetCurFocus(Find(id::PageControl1), index);
}

std::string TabText(int index) {
    // The tab caption is read into a 64-character buffer; a longer caption is cut.
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    TabCtrl_GetItem(Find(id::PageControl1), index, &item);
    return Narrow(text);
}

HWND ComboPart(HWND combo, bool list) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo, &info);
    // hwndList is the list part and hwndItem the edit part of the combo box.
    return list ? info.hwndList : info.hwndItem;
}

std::vector<std::string> ListItems(HWND list, UINT countMessage, UINT textMessage) {
    std::vector<std::string> items;
    // countMessage gives the rows and textMessage copies row i into a 256-character buffer, so one
    // helper serves combo boxes and list boxes.
    const int count = static_cast<int>(SendMessageW(list, countMessage, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[256] = {};
        SendMessageW(list, textMessage, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        items.push_back(Narrow(text));
    }
    return items;
}

std::vector<std::string> ComboItems(int controlId) {
    return ListItems(Find(controlId), CB_GETCOUNT, CB_GETLBTEXT);
}

std::vector<std::string> ListBoxItems(int controlId) {
    return ListItems(Find(controlId), LB_GETCOUNT, LB_GETTEXT);
}

// A click of the mouse on row Row of a list box (the combo box's list too),
// scrolled to it first.
void ClickRow(HWND list, int row) {
    // Scrolling first keeps the row inside the visible area, so the rectangle below lies in the
    // client area and the click lands on that row.
    SendMessageW(list, LB_SETTOPINDEX, static_cast<WPARAM>(row), 0);
    RECT rect{};
    SendMessageW(list, LB_GETITEMRECT, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&rect));
    // Four pixels in from the row's left edge and at its vertical middle; for a row at top 18 and
    // bottom 36 the point is (left+4, 27).
    const LPARAM at = MAKELPARAM(rect.left + 4, (rect.top + rect.bottom) / 2);
    SendMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageW(list, WM_LBUTTONUP, 0, at);
}

// Matches the standard dialog class "#32770" when visible; the settings dialog itself can match,
// so every caller skips its handle.
BOOL CALLBACK MatchChooser(HWND wnd, LPARAM param) {
    wchar_t name[16] = {};
    GetClassNameW(wnd, name, 16);
    if (std::wstring(name) != L"#32770" || !IsWindowVisible(wnd)) return TRUE;
    *reinterpret_cast<HWND*>(param) = wnd;
    return FALSE;
}

// The shown chooser of this thread, or null.
HWND OpenChooser() {
    HWND found = nullptr;
    // EnumThreadWindows sees only top-level windows of the test's thread, which is where the
    // settings dialog and the choosers and boxes it opens live.
    EnumThreadWindows(GetCurrentThreadId(), MatchChooser, reinterpret_cast<LPARAM>(&found));
    return found;
}

// One step of the user: false when it must wait and be asked again.
using Step = std::function<bool()>;

// Runs the user's steps, one per tick of a timer that also runs inside the
// dialog's loop and the loops of the choosers it opens, while the settings
// command's dialog is open. A dialog still open long after the last step is
// cancelled, so that a failing test ends.
class Player {
public:
    // The steps run in the order given; each is retried on later ticks until it returns true.
    explicit Player(std::vector<Step> steps) : steps_(std::move(steps)) {}

    // The timer is enabled before Execute because Execute does not return until the dialog closes;
    // every tick during that time comes through the dialog's or a chooser's message loop.
    void Open(TKalvortMain& main) {
        // Fires every 20 milliseconds, so the 500-tick limit in Tick closes a stuck dialog after
        // about ten seconds.
        TTimer timer(20);
        timer.OnTimer = [this] { Tick(); };
        timer.SetEnabled(true);
        main.EnvSetAction.Execute();
        timer.SetEnabled(false);
    }
    // True only when every step has returned true; Play uses it to detect a dialog that closed
    // early.
    bool Finished() const { return next_ == steps_.size(); }

private:
    // Checking EnvSetForm skips the ticks before the dialog is made and after it is released.
    void Tick() {
        if (busy_ || !KalvortMain->EnvSetForm) return;
        // A step that starts its own message loop lets the timer tick again inside it; the flag
        // turns those nested ticks away so that a step never runs inside itself.
        busy_ = true;
        if (next_ < steps_.size()) {
            // A step that returns false stays current and is called again on the next tick.
            if (steps_[next_]()) ++next_;
        }
        // Counts every tick, with or without work, so the close is posted even when a step waits
        // forever; the posted close ends the dialog's loop and Execute returns.
        if (++ticks_ > 500 && KalvortMain->EnvSetForm)
            PostMessageW(KalvortMain->EnvSetForm->Handle(), WM_CLOSE, 0, 0);
        busy_ = false;
    }

    // The user's actions in order; next_ indexes the one waiting to run.
    std::vector<Step> steps_;
    size_t next_ = 0;
    // Ticks seen while the dialog was open, compared with the 500 limit.
    int ticks_ = 0;
    // Set while a step runs, to refuse ticks that arrive inside it.
    bool busy_ = false;
};

// Steps that do something and are done.
Step Do(std::function<void()> action) {
    // The action is moved into the step, which can run only once because it always reports itself
    // done.
    return [action = std::move(action)] {
        action();
        return true;
    };
}

// Button1 is the dialog's OK; the click is posted, so the dialog closes after the step returns and
// not inside the timer handler.
Step Ok() {
    return Do([] { PostClick(Find(id::Button1)); });
}
// Button2 is the dialog's Cancel, posted for the same reason as OK.
Step Cancel() {
    return Do([] { PostClick(Find(id::Button2)); });
}

// Answers the chooser once it is open: Fill(chooser), then Answer.
Step AnswerChooser(UINT answer, std::function<void(HWND)> fill = {}) {
    // Waits for a visible dialog-class window other than the settings dialog, fills it through
    // fill if given, then posts the answer id as a WM_COMMAND.
    return [answer, fill = std::move(fill)] {
        HWND chooser = OpenChooser();
        // A message box shown on the dialog also matches, so this step answers whatever modal
        // window opens next.
        if (!chooser || chooser == KalvortMain->EnvSetForm->Handle()) return false;
        if (fill) fill(chooser);
        // Posting rather than sending lets the chooser's own loop handle the command after this
        // tick has returned.
        PostMessageW(chooser, WM_COMMAND, answer, 0);
        return true;
    };
}

// Stands in for the root's shell so a Help click records the call instead of opening anything; the
// calls are checked by the help test.
class RecordingShell : public IShell {
public:
    struct Call {
        void* owner;
        std::string verb, file, parameters, directory;
        int show;
    };
    std::vector<Call> calls;
    // Every argument is stored as received, in call order.
    int Execute(void* owner, const std::string& verb, const std::string& file, const std::string& parameters,
                const std::string& directory, int show) override {
        calls.push_back({owner, verb, file, parameters, directory, show});
        // A fixed result; nothing here reads it.
        return 42;
    }
    void ShowMessage(const std::string&) override {}
    void ShowException(const std::string&) override {}
};

// ------------------------------------------------------------ the fixture

class EnvSetDialogTest : public test::MainWindowTest {
protected:
    // Installed before any test makes a window, so every message box the program would show is
    // recorded instead of blocking the thread.
    EnvSetDialogTest() {
        Application().OnMessageBox = [this](const std::string& text, const std::string&, UINT flags) {
            boxes.push_back(text);
            // Yes/No questions get yesNoAnswer, which a test may set to IDNO; every other box is
            // answered with OK.
            return (flags & MB_TYPEMASK) == MB_YESNO ? yesNoAnswer : IDOK;
        };
        // The dialogs read and write the examples beside the program: the
        // test's own, and the file as it was afterwards.
        colorDat_ = e2e::ReadFileBytes(ColorDat());
        // Color.dat's bytes are kept before the file is removed, so each test starts without it
        // unless the test writes its own with PutColorDat.
        DeleteFileW(ColorDat().c_str());
    }
    ~EnvSetDialogTest() override {
        // Clears the recording shell from the root before the fixture's shell member is destroyed.
        TRoot::SetShell(nullptr);
        DeleteFileW(ColorDat().c_str());
        // Only a file that existed before the test is written back; otherwise it stays deleted.
        if (colorDat_) e2e::WriteFileBytes(ColorDat(), *colorDat_);
    }

    // ProgramFolder's result is used as a prefix directly, so it must end with a separator.
    static std::wstring ColorDat() { return Widen(ProgramFolder()) + L"Color.dat"; }
    // One example record in the file's layout: the name, then background, font, selected
    // background and selected font, each on its own line between the two tags.
    static std::string Record(const std::string& name, TColor back, TColor font, TColor selBack,
                              TColor selFont) {
        return "[COLOREXAMPLE]\r\n" + name + "\r\n" + std::to_string(back) + "\r\n" + std::to_string(font) +
               "\r\n" + std::to_string(selBack) + "\r\n" + std::to_string(selFont) +
               "\r\n[/COLOREXAMPLE]\r\n";
    }
    // Writes the text in the file's byte encoding, not as UTF-8.
    static void PutColorDat(const std::string& utf8) { e2e::WriteFileBytes(ColorDat(), Ansi(utf8)); }
    // Two passes of WideCharToMultiByte with code page 932: the first, with no buffer, returns the
    // byte count, and the second fills a string of exactly that size.
    static std::string Ansi(const std::string& utf8) {
        const std::wstring wide = Widen(utf8);
        const int n = WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(wide.size()), nullptr, 0,
                                          nullptr, nullptr);
        std::string out(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(932, 0, wide.c_str(), static_cast<int>(wide.size()), out.data(), n, nullptr,
                            nullptr);
        return out;
    }

    // The main window, with what the registry holds now.
    void Make() {
        MainWindowTest::Make();
        TRoot::SetShell(&shell);
    }

    // Each Play makes a new Player; the dialog is made and released inside Open.
    void Play(std::vector<Step> steps) {
        Player player(std::move(steps));
        player.Open(*main);
        // A dialog closed by the ten-second limit or by the program itself leaves steps unrun, and
        // this expectation reports it.
        EXPECT_TRUE(player.Finished()) << "the dialog closed before its last step";
        // Checks that the main window dropped its pointer to the dialog once it closed.
        EXPECT_EQ(KalvortMain->EnvSetForm, nullptr) << "released";
    }

    // Empty when the value is absent from the product key, so a test can tell "not saved" from
    // zero.
    std::optional<DWORD> Stored(const wchar_t* name) {
        auto value = e2e::ReadRegistryValue(e2e::kProductKey, name);
        if (!value) return std::nullopt;
        return value->Dword();
    }
    std::optional<std::wstring> StoredString(const wchar_t* name) {
        auto value = e2e::ReadRegistryValue(e2e::kProductKey, name);
        if (!value) return std::nullopt;
        return value->String();
    }

    // Texts of every message box, in order, from the hook in the constructor.
    std::vector<std::string> boxes;
    // The answer given to Yes/No boxes; tests that want "No" set it before Play.
    int yesNoAnswer = IDYES;
    // The file's bytes from before the test; empty when there was no file.
    std::optional<std::string> colorDat_;
    RecordingShell shell;
};

// The first opening: the dialog's look, its buttons and pages, and that Cancel leaves the settings
// alone even though they are saved.
TEST_F(EnvSetDialogTest, OpensModalOnTheFirstOfItsSevenPagesWithItsCaptionsAndCancelChangesNothing) {
    Make();
    const TSettings before = main->CurrentSettings();
    std::vector<std::string> tabs;
    Play({
        Do([&] {
            HWND dialog = KalvortMain->EnvSetForm->Handle();
            EXPECT_EQ(Text(dialog), "カルボトの設定");
            RECT client{};
            GetClientRect(dialog, &client);
            // The client area is fixed at 412 by 315 pixels.
            EXPECT_EQ(client.right, 412);
            EXPECT_EQ(client.bottom, 315);
            EXPECT_FALSE(GetWindowLongPtrW(dialog, GWL_STYLE) & WS_THICKFRAME) << "not resizable";
            EXPECT_FALSE(IsWindowEnabled(main->Handle())) << "modal";
            RECT window{};
            GetWindowRect(dialog, &window);
            // Compares horizontal centres only; a difference of up to two pixels is allowed for
            // rounding of odd widths.
            EXPECT_NEAR((window.left + window.right) / 2, GetSystemMetrics(SM_CXSCREEN) / 2, 2) << "centred";
            HWND pages = Find(id::PageControl1);
            EXPECT_TRUE(GetWindowLongPtrW(pages, GWL_STYLE) & TCS_MULTILINE);
            EXPECT_EQ(TabCtrl_GetRowCount(pages) > 1, true) << "the tabs take several rows";
            for (int i = 0; i < TabCtrl_GetItemCount(pages); ++i) tabs.push_back(TabText(i));
            EXPECT_EQ(TabCtrl_GetCurSel(pages), 0);
            EXPECT_TRUE(IsWindowVisible(Find(id::WatchApplicationCheck)));
            EXPECT_FALSE(IsWindowVisible(Find(id::FilterListBox))) << "on a page not shown";
            EXPECT_EQ(Text(Find(id::Button1)), "OK");
            EXPECT_EQ(Text(Find(id::Button2)), "キャンセル");
            EXPECT_EQ(Text(Find(id::Button3)), "ヘルプ");
            EXPECT_TRUE(GetWindowLongPtrW(Find(id::Button1), GWL_STYLE) & BS_DEFPUSHBUTTON);
            // What the user changes before cancelling.
            ShowPage(3);
            // These changes must all be undone by Cancel: CurrentSettings after the dialog must
            // equal before.
            Click(id::HotKeyEnabledCheck);
            Type(Find(id::WatchAppIntervalEdit), "60");
            Click(id::DispRegisterIconCheck);
        }),
        Cancel(),
    });
    EXPECT_EQ(tabs,
              (std::vector<std::string>{"一般設定", "自動追加しないファイル", "エクスプローラ",
                                        "ホットキー設定", "色とフォント", "追っかけマウス", "打ち出の小槌"}));
    EXPECT_EQ(main->CurrentSettings(), before) << "cancelled";
    // No registry values were written beforehand, yet after Cancel the defaults are there: hotkey
    // on and an interval of 25.
    EXPECT_EQ(Stored(L"HotKeyEnabled"), 1u) << "the settings are saved after a cancel too";
    EXPECT_EQ(Stored(L"WatchAppInterval"), 25u);
    EXPECT_TRUE(IsWindowEnabled(main->Handle()));

    // The next opening starts on the first page again.
    Play({
        Do([] {
            EXPECT_EQ(TabCtrl_GetCurSel(Find(id::PageControl1)), 0);
            ShowPage(6);
        }),
        Cancel(),
    });
    // Two more openings in a row, each starting on page 0 although the previous one left page 6
    // shown.
    Play({Do([] { EXPECT_EQ(TabCtrl_GetCurSel(Find(id::PageControl1)), 0); }), Cancel()});
    EXPECT_TRUE(errors.empty());
    EXPECT_TRUE(boxes.empty());
}

// Each control's caption and the tab sheet that holds it, the notes' colours, the shake's note
// text, the key list's form and every up-down's range.
TEST_F(EnvSetDialogTest, EveryControlShowsItsCaptionOnItsPageAndEveryNumberItsRange) {
    Make();
    struct Caption {
        int id;
        const char* text;
        int page;
    };
    // Each entry is a control id, the caption it must show, and the index of the tab it sits on.
    const Caption captions[] = {
        {id::WatchApplicationCheck, "アプリケーション自動登録機能を使用する(&A)", 0},
        {id::Label7, "アプリケーションの監視間隔(&I)", 0},
        {id::Label8, "秒", 0},
        {id::NotWatchNetwortAppCheck, "ネットワーク越しのアプリケーションは監視しない(&N)", 0},
        {id::MoveFirstPositionCheck, "ランチャの自動並べ替えを行う(&S)", 0},
        {id::GroupBox1, "最新位置", 0},
        {id::UpperRadio, "上(&U)", 0},
        {id::LowerRadio, "下(&D)", 0},
        {id::DispRegisterIconCheck, "常駐時、タスクトレイにアイコンを表示する(&R)", 0},
        {id::IconLeftClickPopupMenuCheck, "タスクトレイアイコンの左クリックでランチャメニュー表示(&L)", 0},
        {id::Label1, "データファイル名(&F)", 0},
        {id::Label2, "（次回起動時から有効です）", 0},
        {id::Button4, "参照(&E)", 0},
        {id::Label19, "自動追加しないファイル(&P)", 1},
        {id::Label20, "*.*などの表現が使えます", 1},
        {id::Button5, "追加(&A)", 1},
        {id::FilterDeleteButton, "削除(&D)", 1},
        {id::Label3, "フォルダを開くときのエクスプローラの設定です。", 2},
        {id::DispTreeExplorerCheck, "ツリー表示枠をつけて表示(&T)", 2},
        {id::DispRootExplorerCheck, "表示するフォルダをルートにする(&R)", 2},
        {id::HotKeyEnabledCheck, "ホットキーを有効にする(&H)", 3},
        {id::Label4, "ホットキー(&C)", 3},
        {id::CtrlCheck, "CTRLキー(&C)", 3},
        {id::ShiftCheck, "SHIFTキー(&S)", 3},
        {id::AltCheck, "ALTキー(&A)", 3},
        {id::ExpandHotKeyCheck, "ホットキー拡張(&E)", 3},
        {id::FixMenuPosCheck, "メニューが開いたとき位置を固定する(&F)", 3},
        {id::Label5, "&X位置", 3},
        {id::Label6, "&Y位置", 3},
        {id::MouseFormEnabledCheck, "追っかけマウスを使う(&M)", 5},
        {id::GroupBox3, "追っかけマウスの大きさ", 5},
        {id::Label10, "幅(&W)", 5},
        {id::Label11, "高さ(&H)", 5},
        {id::GroupBox4, "出現位置（マウスカーソルから）", 5},
        {id::Label18, "マイナスの値も入力できます", 5},
        {id::Label12, "右に(&R)", 5},
        {id::Label13, "下に(&D)", 5},
        {id::Label14, "出現時間間隔(&I)", 5},
        {id::Label15, "×200msec", 5},
        {id::Label16, "追っかけマウスの色(&C)", 5},
        {id::UchidenoKodutiCheck, "打ち出の小槌機能を使う(&U)", 6},
        {id::GroupBox5, "最小振り幅", 6},
        {id::LargeWaveRadio, "大(&L)", 6},
        {id::MiddleWaveRadio, "中(&M)", 6},
        {id::SmallWaveRadio, "小(&S)", 6},
        {id::GroupBox7, "どちらから振るか", 6},
        {id::LeftFirstRadio, "左から(&H)", 6},
        {id::RightFirstRadio, "右から(&R)", 6},
        {id::GroupBox6, "反応速度", 6},
        {id::FastWaveRadio, "速く(&F)", 6},
        {id::SlowWaveRadio, "ゆっくり(&Y)", 6},
    };
    // Maps tab index to the sheet's control id; the sheets do not follow their numbering, so index
    // 1, the filter page, is TabSheet7.
    const int pageIds[] = {id::TabSheet1, id::TabSheet7, id::TabSheet2, id::TabSheet3,
                           id::TabSheet4, id::TabSheet5, id::TabSheet6};
    Play({
        Do([&] {
            for (const Caption& c : captions) {
                SCOPED_TRACE(c.text);
                HWND control = Find(c.id);
                ASSERT_TRUE(control);
                EXPECT_EQ(Text(control), c.text);
                // Climbs from the control through its parents until a window with the page's id is
                // met; reaching the top yields null and fails the check.
                HWND page = control;
                while (page && GetDlgCtrlID(page) != pageIds[c.page]) page = GetParent(page);
                EXPECT_TRUE(page) << "on its page";
            }
            // The four explanatory notes are drawn in green.
            for (int labelId : {id::Label2, id::Label20, id::Label3, id::Label18}) {
                TControl* label = KalvortMain->EnvSetForm->ControlById(labelId);
                EXPECT_EQ(label->FontColor(), clGreen) << label->Name();
            }
            // Read from the style bits, since IsWindowVisible would also be false for a control on
            // a hidden page.
            EXPECT_FALSE(Shown(Find(id::WavingMouseCheck))) << "never visible";
            EXPECT_EQ(Text(Find(id::WavingMouseCheck)), "左・右に振ったときに現れる(&V)");
            // The shake's note, line by line.
            const std::string note = Text(Find(id::Memo1));
            EXPECT_EQ(
                note,
                "■打ち出の小槌は、マウスを\r\n左右に１度振ると、ランチャメ\r\nニューが現れる機能です\r\n\r\n"
                "■デフォルトでは、左に100ポ\r\nイント、右に100ポイント、１秒\r\nの半分くらいの間に振ると、メ"
                "\r\n"
                "ニューが出るようになっていま\r\nす\r\n\r\n■SHIFTキーを併用すると、シ\r\nステムメニューが表示"
                "されま\r\n"
                "す\r\n\r\n■追っかけマウスとの併用は\r\nできません\r\n ");
            EXPECT_EQ(KalvortMain->EnvSetForm->Memo1.Color(), clBtnFace);
            EXPECT_EQ(KalvortMain->EnvSetForm->Memo1.FontColor(), clMaroon);
            EXPECT_FALSE(GetWindowLongPtrW(Find(id::Memo1), GWL_STYLE) & WS_BORDER);
            EXPECT_FALSE(GetWindowLongPtrW(Find(id::Memo1), GWL_EXSTYLE) & WS_EX_CLIENTEDGE);

            // The key list: the simple style, 137 pixels high, always shown.
            HWND combo = Find(id::HotKeyCombo);
            // The low two style bits of a combo box hold its kind; CBS_SIMPLE keeps the list
            // always open below the edit.
            EXPECT_EQ(GetWindowLongPtrW(combo, GWL_STYLE) & 3, CBS_SIMPLE);
            RECT rect{};
            GetWindowRect(combo, &rect);
            EXPECT_EQ(rect.bottom - rect.top, 137);
            EXPECT_EQ(GetParent(combo), Find(id::HotKeyPanel));

            struct Range {
                int id;
                int min, max;
            };
            // The screen's size at run time sets the upper limit of the menu position fields, so
            // the expected values are read from the system.
            for (Range r :
                 {Range{id::WatchAppIntervalUpDown, 1, 100}, Range{id::MouseFormWidthUpDown, 1, 100},
                  Range{id::MouseFormHeightUpDown, 1, 100}, Range{id::MouseFormOffsetXUpDown, -100, 100},
                  Range{id::MouseFormOffsetYUpDown, -100, 100},
                  Range{id::MouseFormAppearIntervalUpDown, 0, 100},
                  Range{id::XUpDown, 0, GetSystemMetrics(SM_CXSCREEN)},
                  Range{id::YUpDown, 0, GetSystemMetrics(SM_CYSCREEN)}}) {
                SCOPED_TRACE(r.id);
                int min = 0, max = 0;
                SendMessageW(Find(r.id), UDM_GETRANGE32, reinterpret_cast<WPARAM>(&min),
                             reinterpret_cast<LPARAM>(&max));
                EXPECT_EQ(min, r.min);
                EXPECT_EQ(max, r.max);
            }
            // The delete button starts disabled on every opening.
            EXPECT_FALSE(Enabled(id::FilterDeleteButton)) << "until a row is chosen";
        }),
        Cancel(),
    });
    EXPECT_TRUE(errors.empty());
}

// Out-of-range stored values shown clamped in their fields, and the clamped values saved back by
// OK.
TEST_F(EnvSetDialogTest, StoredValuesShowWithinTheirFieldsAndOkStoresThemBackSound) {
    // 27 ticks of 200 milliseconds: the field shows 27/5 = 5 whole seconds.
    e2e::WriteRegistryDword(e2e::kProductKey, L"WatchAppInterval", 27);
    e2e::WriteRegistryDword(e2e::kProductKey, L"MenuXPos", 800);
    // Larger than any screen, so the field shows the screen's height and OK stores that.
    e2e::WriteRegistryDword(e2e::kProductKey, L"MenuYPos", 100000);
    e2e::WriteRegistryDword(e2e::kProductKey, L"FixMenuPos", 1);
    // Stored as a DWORD; read back as -500 and clamped to the field's lower limit of -100.
    e2e::WriteRegistryDword(e2e::kProductKey, L"MouseFormOffsetX", static_cast<DWORD>(-500));
    e2e::WriteRegistryDword(e2e::kProductKey, L"MouseFormOffsetY", 7);
    // Above the field's 100, so OK stores 100.
    e2e::WriteRegistryDword(e2e::kProductKey, L"MouseAppearInterval", 400);
    // Between the steps of the three radios; the middle one is checked and OK stores 100.
    e2e::WriteRegistryDword(e2e::kProductKey, L"UchideRangeX", 75);
    e2e::WriteRegistryDword(e2e::kProductKey, L"UchideMovingCount", 3);
    e2e::WriteRegistryDword(e2e::kProductKey, L"UchideLeftFast", 0);
    // "/root," alone, without "/e,": the root box is ticked but disabled because the tree box is
    // not.
    e2e::WriteRegistryString(e2e::kProductKey, L"ExplorerOption", L"/root,");
    Make();
    // The X position of 800 must fit the screen for it to show unclamped.
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), 800);
    Play({
        Do([] {
            // After the up arrow below the field moves to 6 seconds, and OK stores 6 × 5 = 30
            // ticks.
            EXPECT_EQ(Text(Find(id::WatchAppIntervalEdit)), "5") << "27 ticks shown in whole seconds";
            EXPECT_EQ(Text(Find(id::XPosEdit)), "800") << "the maxima come before the positions";
            EXPECT_EQ(Text(Find(id::YPosEdit)), std::to_string(GetSystemMetrics(SM_CYSCREEN)));
            EXPECT_EQ(Text(Find(id::MouseFormOffsetXEdit)), "-100");
            EXPECT_EQ(Text(Find(id::MouseFormOffsetYEdit)), "7");
            // Edit3 is the appearance interval; the stored 400 shows as its limit.
            EXPECT_EQ(Text(Find(id::Edit3)), "100");
            EXPECT_TRUE(Checked(id::MiddleWaveRadio));
            EXPECT_FALSE(Checked(id::LargeWaveRadio) || Checked(id::SmallWaveRadio));
            EXPECT_TRUE(Checked(id::SlowWaveRadio));
            EXPECT_TRUE(Checked(id::RightFirstRadio));
            EXPECT_FALSE(Checked(id::DispTreeExplorerCheck));
            EXPECT_TRUE(Checked(id::DispRootExplorerCheck)) << "\"/root,\" alone: ticked";
            EXPECT_FALSE(Enabled(id::DispRootExplorerCheck)) << "but disabled";
            // The user's up-down arrows move the interval by one second.
            SendMessageW(Find(id::WatchAppIntervalEdit), WM_KEYDOWN, VK_UP, 1);
        }),
        Ok(),
    });
    // Every field was clamped on filling, and OK hands the clamped values on: 100000 becomes the
    // screen height and -500 becomes -100.
    const TSettings s = main->CurrentSettings();
    EXPECT_EQ(s.WatchAppInterval, 30);
    EXPECT_EQ(s.MenuXPos, 800);
    EXPECT_EQ(s.MenuYPos, GetSystemMetrics(SM_CYSCREEN));
    EXPECT_EQ(s.MouseFormOffset, (TPoint{-100, 7}));
    EXPECT_EQ(s.MouseAppearInterval, 100);
    EXPECT_EQ(s.UchideRangeX, 100);
    // Stored 3 is shown as the slow radio and saved as 2.
    EXPECT_EQ(s.UchideMovingCount, 2);
    EXPECT_FALSE(s.UchideLeftFast);
    // OK does not rewrite an option whose disabled box it could not change.
    EXPECT_EQ(s.ExplorerOption, "/root,") << "kept";
    EXPECT_EQ(Stored(L"WatchAppInterval"), 30u) << "saved after OK";
    EXPECT_EQ(Stored(L"MouseFormOffsetX"), static_cast<DWORD>(-100));
    EXPECT_TRUE(errors.empty());
}

// A value typed outside a field's range, or not a number at all, leaves what the field last held,
// and OK hands that on.
TEST_F(EnvSetDialogTest, ATypedNumberOutsideItsFieldsRangeLeavesTheFieldsLastValue) {
    // Each field's range, and what it held before the typing: an interval
    // of 1..100 s (5 s), a width of 1..100 (15), an offset of -100..100 (20),
    // an appearance of 0..100 ticks (10) and a position of 0..the screen's
    // width (300).
    struct Case {
        const char* typed;
        // The interval is given in ticks, five per second: a kept 5 s is 25 and an accepted 100 s
        // is 500.
        int interval, width, offsetX, appear, menuX;  // as OK hands them on
    };
    // Worked through: "100" fits every field; "101" fits only the position; "0" fits the offset,
    // the appearance and the position; "-101" and "abc" fit none.
    const Case cases[] = {
        {"100", 500, 100, 100, 100, 100}, {"101", 25, 15, 20, 10, 101}, {"0", 25, 15, 0, 0, 0},
        {"-101", 25, 15, 20, 10, 300},    {"abc", 25, 15, 20, 10, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("typed \"") + c.typed + "\"");
        // The registry is reset before each case, so every case starts from the same field values.
        e2e::WriteRegistryDword(e2e::kProductKey, L"WatchAppInterval", 25);
        e2e::WriteRegistryDword(e2e::kProductKey, L"MouseFormWidth", 15);
        e2e::WriteRegistryDword(e2e::kProductKey, L"MouseFormOffsetX", 20);
        e2e::WriteRegistryDword(e2e::kProductKey, L"MouseAppearInterval", 10);
        e2e::WriteRegistryDword(e2e::kProductKey, L"MenuXPos", 300);
        // A new main window per case reads the values just written.
        Make();
        Play({
            Do([&] {
                for (int field : {id::WatchAppIntervalEdit, id::MouseFormWidthEdit, id::MouseFormOffsetXEdit,
                                  id::Edit3, id::XPosEdit})
                    Type(Find(field), c.typed);
            }),
            Ok(),
        });
        // Checked after each case's OK, before the next case rewrites the registry.
        const TSettings s = main->CurrentSettings();
        EXPECT_EQ(s.WatchAppInterval, c.interval);
        EXPECT_EQ(s.MouseFormWidth, c.width);
        EXPECT_EQ(s.MouseFormOffset.X, c.offsetX);
        EXPECT_EQ(s.MouseAppearInterval, c.appear);
        EXPECT_EQ(s.MenuXPos, c.menuX);
    }
    EXPECT_TRUE(errors.empty());
}

// Which controls each box enables, the tree and root pair of the explorer page, and the exclusion
// between the shake and the chasing mouse.
TEST_F(EnvSetDialogTest, TheEnablingFollowsEachBoxAndTheShakeAndTheChasingMouseExcludeEachOther) {
    // Both explorer options at once: tree and root ticked, root enabled.
    e2e::WriteRegistryString(e2e::kProductKey, L"ExplorerOption", L"/e,/root,");
    Make();
    // Everything on the hotkey page below its enabling box; all of them follow that box.
    const int hotKeyPanel[] = {id::Label4,   id::HotKeyCombo,       id::CtrlCheck,       id::ShiftCheck,
                               id::AltCheck, id::ExpandHotKeyCheck, id::FixMenuPosCheck, id::Label5,
                               id::XPosEdit, id::XUpDown,           id::Label6,          id::YPosEdit,
                               id::YUpDown};
    // Every control of the chasing mouse page below its box, including the hidden one; the green
    // note Label18 is left out because it stays enabled.
    const int mouse[] = {id::GroupBox3,
                         id::Label10,
                         id::MouseFormWidthEdit,
                         id::MouseFormWidthUpDown,
                         id::Label11,
                         id::MouseFormHeightEdit,
                         id::MouseFormHeightUpDown,
                         id::GroupBox4,
                         id::Label12,
                         id::MouseFormOffsetXEdit,
                         id::MouseFormOffsetXUpDown,
                         id::Label13,
                         id::MouseFormOffsetYEdit,
                         id::MouseFormOffsetYUpDown,
                         id::Label14,
                         id::Edit3,
                         id::MouseFormAppearIntervalUpDown,
                         id::Label15,
                         id::Label16,
                         id::MouseFormColorPanel,
                         id::WavingMouseCheck};
    // True only when every id in the list has the given enabled state.
    const auto all = [](const auto& controls, bool enabled) {
        for (int c : controls)
            if (Enabled(c) != enabled) return false;
        return true;
    };
    Play({
        Do([&] {
            // As filled: everything on.
            EXPECT_TRUE(Enabled(id::NotWatchNetwortAppCheck) == false) << "watching is off in this test";
            // Move-to-first starts ticked here, so the upper and lower radios start enabled.
            EXPECT_TRUE(Enabled(id::UpperRadio) && Enabled(id::LowerRadio));
            EXPECT_TRUE(Checked(id::DispTreeExplorerCheck) && Checked(id::DispRootExplorerCheck));
            EXPECT_TRUE(Enabled(id::DispRootExplorerCheck));
            EXPECT_TRUE(all(hotKeyPanel, true));
            EXPECT_TRUE(Checked(id::MouseFormEnabledCheck));
            EXPECT_TRUE(all(mouse, true));
            EXPECT_TRUE(Enabled(id::Label18)) << "the note stays";

            // Ticking the watching box enables its network option.
            Click(id::WatchApplicationCheck);
            EXPECT_TRUE(Enabled(id::NotWatchNetwortAppCheck));
            Click(id::MoveFirstPositionCheck);
            EXPECT_FALSE(Enabled(id::UpperRadio) || Enabled(id::LowerRadio));
            EXPECT_TRUE(Enabled(id::GroupBox1));

            ShowPage(2);
            // Unticking the tree also unticks and disables the root box; ticking it again enables
            // the root box but leaves it unticked.
            Click(id::DispTreeExplorerCheck);
            EXPECT_FALSE(Checked(id::DispRootExplorerCheck)) << "unticked with the tree";
            EXPECT_FALSE(Enabled(id::DispRootExplorerCheck));
            Click(id::DispTreeExplorerCheck);
            EXPECT_TRUE(Enabled(id::DispRootExplorerCheck));
            EXPECT_FALSE(Checked(id::DispRootExplorerCheck));
            // A third click leaves the tree unticked, so OK stores an empty explorer option.
            Click(id::DispTreeExplorerCheck);

            ShowPage(3);
            // Unticking the hotkey box disables the whole panel but the box itself stays enabled.
            Click(id::HotKeyEnabledCheck);
            EXPECT_TRUE(all(hotKeyPanel, false));
            EXPECT_TRUE(Enabled(id::HotKeyEnabledCheck));

            ShowPage(6);
            // Ticking the shake unticks the chasing mouse and disables its page; unticking it
            // ticks the mouse again.
            Click(id::UchidenoKodutiCheck);
            EXPECT_FALSE(Checked(id::MouseFormEnabledCheck)) << "the shake switches the chasing mouse off";
            EXPECT_TRUE(all(mouse, false));
            Click(id::UchidenoKodutiCheck);
            EXPECT_TRUE(Checked(id::MouseFormEnabledCheck)) << "and back on";
            EXPECT_TRUE(all(mouse, true));
            Click(id::UchidenoKodutiCheck);
            ShowPage(5);
            // After a third click the shake is ticked again; ticking the mouse box now leaves both
            // ticked.
            Click(id::MouseFormEnabledCheck);
            EXPECT_TRUE(Checked(id::UchidenoKodutiCheck)) << "the chasing mouse's box leaves the shake's";
        }),
        Ok(),
    });
    const TSettings s = main->CurrentSettings();
    EXPECT_TRUE(s.UseWatchApp);
    EXPECT_FALSE(s.MoveFirstPosition);
    EXPECT_EQ(s.ExplorerOption, "");
    EXPECT_FALSE(s.HotKeyEnabled);
    // 27 is VK_ESCAPE's value: the key and its Shift modifier are kept although the hotkey is off.
    EXPECT_EQ(s.HotKey, 27) << "stored while disabled";
    EXPECT_EQ(s.HotKeyShift, hkShift);
    // With both boxes ticked, OK keeps the shake and turns the chasing mouse off, and the tray
    // actions' check marks follow.
    EXPECT_TRUE(s.UchidenoKoduti) << "both ticked: the shake wins";
    EXPECT_FALSE(s.MouseFormEnabled);
    EXPECT_TRUE(main->UchidenoKodutiToggleAction.Checked);
    EXPECT_FALSE(main->MouseFormToggleAction.Checked);
    // Registration under the test's thread succeeds only because the launcher gave up Shift+Escape
    // when the hotkey was turned off.
    EXPECT_TRUE(RegisterHotKey(nullptr, 5, MOD_SHIFT, VK_ESCAPE)) << "the hotkey is free now";
    UnregisterHotKey(nullptr, 5);
    EXPECT_TRUE(errors.empty());
}

// With both features off from the start, neither box is ticked and the mouse page's controls stay
// disabled.
TEST_F(EnvSetDialogTest, BothFeaturesOffShowBothBoxesUncheckedAndTheChasingMouseDisabled) {
    // Only the mouse is switched off in the registry; the shake's default is off already.
    e2e::WriteRegistryDword(e2e::kProductKey, L"MouseFormEnabled", 0);
    Make();
    Play({
        Do([] {
            EXPECT_FALSE(Checked(id::MouseFormEnabledCheck));
            EXPECT_FALSE(Checked(id::UchidenoKodutiCheck));
            EXPECT_FALSE(Enabled(id::MouseFormWidthEdit));
            EXPECT_FALSE(Enabled(id::MouseFormColorPanel));
        }),
        Ok(),
    });
    EXPECT_FALSE(main->CurrentSettings().MouseFormEnabled);
    EXPECT_FALSE(main->CurrentSettings().UchidenoKoduti);
}

// The extended key list and its warning, a typed key name, an unknown name and a row clicked in
// the long list.
TEST_F(EnvSetDialogTest,
       AKeyBeyondTheBasicListExpandsTheListAfterTheInformationAndTheKeyFieldDecidesWhatOkStores) {
    // F1 is not in the basic list, so filling the dialog ticks the extended box and shows the
    // warning before the dialog appears.
    e2e::WriteRegistryDword(e2e::kProductKey, L"HotKey", VK_F1);
    Make();
    Play({
        Do([&] {
            // boxes is read from inside the step, while the dialog is open.
            EXPECT_EQ(boxes.size(), 1u) << "told once, before the dialog shows";
            if (!boxes.empty()) {
                EXPECT_EQ(
                    boxes[0],
                    "ホットキーを拡張すると、ほとんどのキーをホットキーとして使用できるようになります。\r\n"
                    "カルボトのホットキーとして指定すると、フォーカスのあるアプリケーションに、そのキーが渡ら"
                    "なくな"
                    "るので、思わぬ現象が起こることがあります。その場合は、そのキーの指定をやめてください");
            }
            EXPECT_TRUE(Checked(id::ExpandHotKeyCheck));
            // The long list has 94 keys; F1 is row 28.
            EXPECT_EQ(ComboItems(id::HotKeyCombo).size(), 94u);
            EXPECT_EQ(SendMessageW(Find(id::HotKeyCombo), CB_GETCURSEL, 0, 0), 28);
            EXPECT_EQ(Text(Find(id::HotKeyCombo)), "F1");
            // Unticked: the short list, and F1 is gone from the field.
            ShowPage(3);
            Click(id::ExpandHotKeyCheck);
            // Unticking goes back to the 12 basic keys; F1 is not among them, so the field is
            // emptied.
            EXPECT_EQ(ComboItems(id::HotKeyCombo).size(), 12u);
            EXPECT_EQ(Text(Find(id::HotKeyCombo)), "");
        }),
        Ok(),
    });
    EXPECT_EQ(boxes.size(), 1u) << "unticking tells nothing";
    // An empty key field stores 0.
    EXPECT_EQ(main->CurrentSettings().HotKey, 0) << "an empty field";

    // Stored Esc: the basic list. A name typed in another case is taken;
    // then a text that names no key keeps the key.
    main->SetHotKey(VK_ESCAPE);
    // Cleared so the next checks count only the boxes of the following openings.
    boxes.clear();
    Play({
        Do([] {
            EXPECT_FALSE(Checked(id::ExpandHotKeyCheck));
            EXPECT_EQ(ComboItems(id::HotKeyCombo),
                      (std::vector<std::string>{"ESC", "半角／全角", "Windowsキー(左)", "Windowsキー(右)",
                                                "アプリケーションキー", "TAB", "CAPS", "NFER", "XFER",
                                                "ひらがな", "SCROLL LOCK", "PAUSE"}));
            EXPECT_EQ(Text(Find(id::HotKeyCombo)), "ESC");
            ShowPage(3);
            // The basic list holds "PAUSE"; the lower-case text is still taken, showing that names
            // are matched without regard to case.
            Type(ComboPart(Find(id::HotKeyCombo), false), "pause");
        }),
        Ok(),
    });
    EXPECT_TRUE(boxes.empty());
    EXPECT_EQ(main->CurrentSettings().HotKey, VK_PAUSE);
    // Stored PAUSE is in the basic list, so this opening shows no warning and keeps the basic
    // list.
    Play({
        Do([] {
            ShowPage(3);
            // "F13" names no key of the basic list, so OK keeps the key stored before.
            Type(ComboPart(Find(id::HotKeyCombo), false), "F13");
        }),
        Ok(),
    });
    EXPECT_EQ(main->CurrentSettings().HotKey, VK_PAUSE) << "a text that names no key keeps the key";
    // A row clicked in the long list.
    Play({
        Do([&] {
            ShowPage(3);
            Click(id::ExpandHotKeyCheck);
            // Ticking the box here shows the warning again, recorded by the hook; row 39 of the 94
            // is F12.
            ClickRow(ComboPart(Find(id::HotKeyCombo), true), 39);
            EXPECT_EQ(Text(Find(id::HotKeyCombo)), "F12");
            // Shift was ticked from the stored modifier, so these two clicks leave Ctrl alone.
            Click(id::CtrlCheck);
            Click(id::ShiftCheck);
        }),
        Ok(),
    });
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(main->CurrentSettings().HotKey, VK_F12);
    EXPECT_EQ(main->CurrentSettings().HotKeyShift, hkCtrl);
    // Registration fails because the launcher now holds Ctrl+F12, which shows OK registers the new
    // key at once.
    EXPECT_FALSE(RegisterHotKey(nullptr, 5, MOD_CONTROL, VK_F12)) << "registered at once";
    EXPECT_TRUE(RegisterHotKey(nullptr, 6, MOD_SHIFT, VK_ESCAPE)) << "the old one is free";
    UnregisterHotKey(nullptr, 6);
    EXPECT_TRUE(errors.empty());
}

// The filter page: adding masks as typed, refusing blank and bad masks, and deleting the chosen
// row.
TEST_F(EnvSetDialogTest, TheFilterPageAddsMasksAsTypedRefusesBadOnesAndDeletesTheRowClicked) {
    Make();
    Play({
        Do([&] {
            ShowPage(1);
            // The two masks the list starts with when no filters are stored.
            EXPECT_EQ(ListBoxItems(id::FilterListBox), (std::vector<std::string>{"*\\SETUP.EXE", "*.DLL"}));
            HWND edit = Find(id::FilterEdit);
            // A field of spaces only adds nothing and shows no box.
            Type(edit, "   ");
            Click(id::Button5);
            // Added with its leading space; the second Add appends the same mask again, so
            // duplicates are kept.
            Type(edit, " *.TMP");
            Click(id::Button5);
            Click(id::Button5);
            EXPECT_EQ(Text(edit), " *.TMP") << "the field keeps its text";
            // An unclosed bracket makes an invalid mask: it is refused and the box names it.
            Type(edit, "*[abc");
            Click(id::Button5);
            EXPECT_EQ(ListBoxItems(id::FilterListBox),
                      (std::vector<std::string>{"*\\SETUP.EXE", "*.DLL", " *.TMP", " *.TMP"}));
            ASSERT_EQ(boxes.size(), 1u) << "the bad mask is refused with a warning";
            EXPECT_NE(boxes[0].find("*[abc"), std::string::npos);

            // Clicking row 1 enables delete and copies that row's mask into the field.
            ClickRow(Find(id::FilterListBox), 1);
            EXPECT_TRUE(Enabled(id::FilterDeleteButton));
            EXPECT_EQ(Text(edit), "*.DLL");
            Click(id::FilterDeleteButton);
            EXPECT_EQ(ListBoxItems(id::FilterListBox),
                      (std::vector<std::string>{"*\\SETUP.EXE", " *.TMP", " *.TMP"}));
            EXPECT_TRUE(Enabled(id::FilterDeleteButton)) << "stays enabled";
            // With no row chosen after the delete, a second delete changes nothing.
            Click(id::FilterDeleteButton);
            EXPECT_EQ(ListBoxItems(id::FilterListBox).size(), 3u) << "no row chosen: nothing";
        }),
        Ok(),
    });
    // OK replaced the root's filters with the dialog's three masks, in the list's order.
    const TFilterList& filters = main->Root()->Filters();
    ASSERT_EQ(filters.Count(), 3);
    EXPECT_EQ(filters.Item(1).Mask(), " *.TMP");
    // Saving three masks writes Filter2 and no Filter3.
    EXPECT_TRUE(e2e::ReadRegistryValue(e2e::kFilterKey, L"Filter2")) << "saved with the settings";
    EXPECT_FALSE(e2e::ReadRegistryValue(e2e::kFilterKey, L"Filter3"));
    EXPECT_TRUE(errors.empty());
}

// The data file name field: what OK writes to the registry for an unchanged, blank or bare name,
// and that the file in use stays.
TEST_F(EnvSetDialogTest, ADataFileNameIsWrittenAtOnceWhenChangedMadeAbsoluteWhenBareAndNeverBlank) {
    Make();
    // The full path of the file in use, which the field shows on opening.
    const std::string inUse = main->DataFileName();
    Play({
        Do([&] { EXPECT_EQ(Text(Find(id::DataFileEdit)), inUse); }),
        Ok(),
    });
    EXPECT_TRUE(StoredString(L"DataFileName")) << "the save writes the name in use";
    // Removing the key makes the following checks see only what the next openings write.
    e2e::DeleteRegistryKey(e2e::kProductKey);

    // A blank name is not stored; the save after the dialog writes the name in use.
    Play({Do([] { Type(Find(id::DataFileEdit), "   "); }), Ok()});
    EXPECT_EQ(StoredString(L"DataFileName"), Widen(inUse)) << "blank: the save writes the name in use";
    EXPECT_EQ(main->DataFileName(), inUse);

    // A bare name is joined to the program folder and written when OK is pressed, but takes effect
    // only at the next start.
    Play({Do([] { Type(Find(id::DataFileEdit), "別の.dat"); }), Ok()});
    EXPECT_EQ(StoredString(L"DataFileName"), Widen(ProgramFolder() + "別の.dat"));
    EXPECT_EQ(main->DataFileName(), inUse) << "the file in use stays until the next start";

    // The dialog shows the file in use again; an OK with it writes nothing
    // and the saves leave the pending name alone.
    Play({Do([&] { EXPECT_EQ(Text(Find(id::DataFileEdit)), inUse); }), Ok()});
    // Still the pending name from the previous opening, because the unchanged field wrote nothing
    // and the save did not overwrite it.
    EXPECT_EQ(StoredString(L"DataFileName"), Widen(ProgramFolder() + "別の.dat"));
    EXPECT_TRUE(errors.empty());
}

// While this lives the product key refuses new values and subkeys, as a
// key the user may not change does; Lift gives its rights back.
class RefusedProductKey {
public:
    // Reads the key's current access list, keeps its bytes, then replaces it with one that denies
    // setting values and making subkeys.
    RefusedProductKey() {
        HKEY key = Open(READ_CONTROL);
        // The first call, with no buffer, only reports the size needed for the descriptor.
        DWORD size = 0;
        RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, nullptr, &size);
        saved_.resize(size);
        // The second call fills the buffer of that size; a failure fails the test but the
        // constructor goes on.
        const bool read =
            RegGetKeySecurity(key, DACL_SECURITY_INFORMATION, saved_.data(), &size) == ERROR_SUCCESS;
        RegCloseKey(key);
        EXPECT_TRUE(read);
        // Filled by the conversion call and freed with LocalFree once applied.
        PSECURITY_DESCRIPTOR refusing = nullptr;
        // Everyone: no KEY_SET_VALUE or KEY_CREATE_SUB_KEY; everything else.
        ConvertStringSecurityDescriptorToSecurityDescriptorW(L"D:(D;;0x6;;;WD)(A;;KA;;;WD)", SDDL_REVISION_1,
                                                             &refusing, nullptr);
        // From here every write to the product key fails until Lift.
        Set(refusing);
        LocalFree(refusing);
    }
    // Restores the key even when the test ends early, unless Lift already did.
    ~RefusedProductKey() { Lift(); }
    // Copying is refused so the saved access list is restored by one owner only.
    RefusedProductKey(const RefusedProductKey&) = delete;
    RefusedProductKey& operator=(const RefusedProductKey&) = delete;

    // Runs once: the saved list is cleared after it is put back, so a later call or the destructor
    // does nothing.
    void Lift() {
        if (saved_.empty()) return;
        Set(saved_.data());
        saved_.clear();
    }

private:
    // Opens the product key under the current user with only the rights asked for; a failure is
    // reported to the test and null is returned.
    static HKEY Open(REGSAM access) {
        HKEY key = nullptr;
        EXPECT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, e2e::kProductKey, 0, access, &key), ERROR_SUCCESS);
        return key;
    }
    // Changing the access list needs WRITE_DAC on the key.
    static void Set(PSECURITY_DESCRIPTOR security) {
        HKEY key = Open(WRITE_DAC);
        EXPECT_EQ(RegSetKeySecurity(key, DACL_SECURITY_INFORMATION, security), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // The key's access list as read before refusing it; empty after Lift.
    std::vector<BYTE> saved_;
};

// A refused write of the data file name is told in a real box owned by the dialog, and every other
// page's change is still applied.
TEST_F(EnvSetDialogTest, ADataFileNameTheRegistryRefusesIsToldInABoxOnceEveryOtherChangeIsMade) {
    Make();
    const std::string inUse = main->DataFileName();
    // Held by pointer so that the step below can lift the refusal at the right moment, before the
    // main window's save.
    auto refused = std::make_unique<RefusedProductKey>();
    // The real box, on the dialog.
    auto onException = std::exchange(Application().OnException, nullptr);
    // The hooks are removed so that the program shows a real message box, which the step below
    // must find and answer.
    auto onMessageBox = std::exchange(Application().OnMessageBox, nullptr);
    std::wstring told;
    HWND dialog = nullptr, owner = nullptr;
    // The changes on the other pages must all survive the refused write.
    Play({
        Do([] {
            Type(Find(id::DataFileEdit), "別の.dat");
            Type(Find(id::WatchAppIntervalEdit), "9");
            ShowPage(1);
            Type(Find(id::FilterEdit), "*.TMP");
            Click(id::Button5);
            ShowPage(3);
            Click(id::CtrlCheck);
        }),
        Ok(),
        [&] {
            // Waits for a dialog-class window other than the settings dialog: the box the refusal
            // shows.
            HWND box = OpenChooser();
            if (!box || box == KalvortMain->EnvSetForm->Handle()) return false;
            // The box text must name the product key's path, checked after the dialog closes.
            told = e2e::Launcher::DialogText(box);
            dialog = KalvortMain->EnvSetForm->Handle();
            // The box's owner window shows which window the message was shown on.
            owner = GetWindow(box, GW_OWNER);
            // Put right before the box is closed: the main window's save follows.
            refused->Lift();
            // The hooks go back before the box closes, so boxes after this one are recorded again.
            Application().OnException = onException;
            Application().OnMessageBox = onMessageBox;
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            return true;
        },
    });
    // Restored again in case the step never ran and the dialog was closed by the time limit.
    Application().OnException = onException;
    Application().OnMessageBox = onMessageBox;
    EXPECT_NE(told.find(L"Software\\Moxen\\Kalvort"), std::wstring::npos) << testing::PrintToString(told);
    EXPECT_EQ(owner, dialog) << "the dialog's box";
    const TSettings s = main->CurrentSettings();
    // 9 seconds typed, 45 ticks stored.
    EXPECT_EQ(s.WatchAppInterval, 45) << "the other pages were applied";
    EXPECT_EQ(s.HotKeyShift, hkShift | hkCtrl);
    EXPECT_EQ(main->Root()->Filters().Count(), 3);
    EXPECT_EQ(main->DataFileName(), inUse);
    EXPECT_EQ(StoredString(L"DataFileName"), Widen(inUse))
        << "the save after the dialog keeps the name in use";
    EXPECT_EQ(Stored(L"WatchAppInterval"), 45u);
    EXPECT_TRUE(errors.empty());
}

// Help calls the shell with the help page; the file chooser fills the data file field; the colour
// chooser sets the chasing mouse's colour.
TEST_F(EnvSetDialogTest, HelpOpensTheProgramFoldersPageAndTheChoosersFillTheirFields) {
    Make();
    // The name typed into the file chooser and expected back in the field and the registry.
    const std::wstring chosen = L"C:\\選んだ.dat";
    // Help does not open a window here, since the recording shell only notes the call; its click
    // is posted like the rest.
    Play({
        Do([] { PostClick(Find(id::Button3)); }),
        Do([] { PostClick(Find(id::Button4)); }),
        AnswerChooser(IDOK,
                      [&](HWND chooser) {
                          // The name field is cmb13 in one file dialog layout and edt1 in another,
                          // so both are tried.
                          HWND name = GetDlgItem(chooser, cmb13);
                          if (!name) name = GetDlgItem(chooser, edt1);
                          SetWindowTextW(name, chosen.c_str());
                      }),
        [&] {
            // Waits while any window other than the settings dialog is still open, that is until
            // the file chooser has closed.
            if (OpenChooser() != KalvortMain->EnvSetForm->Handle() && OpenChooser()) return false;
            EXPECT_EQ(Widen(Text(Find(id::DataFileEdit))), chosen);
            ShowPage(5);
            // The colour panel has no BM_CLICK, so PostClick sends it a mouse press and release.
            PostClick(Find(id::MouseFormColorPanel));
            return true;
        },
        AnswerChooser(IDOK,
                      [](HWND chooser) {
                          // The chooser's own fields of red, green and blue.
                          SetDlgItemInt(chooser, 706, 10, FALSE);
                          SetDlgItemInt(chooser, 707, 20, FALSE);
                          SetDlgItemInt(chooser, 708, 30, FALSE);
                      }),
        [&] {
            // Waits for the colour chooser to close before reading the panel's colour.
            if (OpenChooser() != KalvortMain->EnvSetForm->Handle() && OpenChooser()) return false;
            EXPECT_EQ(KalvortMain->EnvSetForm->MouseFormColorPanel.Color(),
                      static_cast<TColor>(RGB(10, 20, 30)));
            return true;
        },
        Ok(),
    });
    // Exactly one shell call: the help page in the program folder, with no verb, parameters or
    // directory.
    ASSERT_EQ(shell.calls.size(), 1u);
    EXPECT_EQ(shell.calls[0].file, ProgramFolder() + "Help\\EnvSet.html");
    EXPECT_EQ(shell.calls[0].verb, "");
    EXPECT_EQ(shell.calls[0].parameters, "");
    EXPECT_EQ(shell.calls[0].directory, "");
    EXPECT_EQ(shell.calls[0].show, SW_SHOW);
    EXPECT_EQ(main->CurrentSettings().MouseFormColor, static_cast<TColor>(RGB(10, 20, 30)));
    // MouseForm is the chasing window; OK gives it the new colour.
    EXPECT_EQ(MouseForm->Color(), static_cast<TColor>(RGB(10, 20, 30)))
        << "the chasing window takes it at once";
    EXPECT_EQ(StoredString(L"DataFileName"), chosen);
    EXPECT_TRUE(errors.empty());
}

// OK with a new chasing mouse size and both tray boxes unticked.
TEST_F(EnvSetDialogTest, OkRebuildsTheChasingWindowAndSwitchesTheTraysSettings) {
    Make();
    Play({
        Do([] {
            ShowPage(5);
            Type(Find(id::MouseFormWidthEdit), "30");
            Type(Find(id::MouseFormHeightEdit), "25");
            ShowPage(0);
            Click(id::DispRegisterIconCheck);
            Click(id::IconLeftClickPopupMenuCheck);
        }),
        Ok(),
    });
    ASSERT_NE(MouseForm, nullptr);
    // A new window: its ellipse is of the new size.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    // The chasing window's shape is a region; its bounding box gives the ellipse's width and
    // height.
    ASSERT_NE(GetWindowRgn(MouseForm->Handle(), region), ERROR);
    RECT box{};
    GetRgnBox(region, &box);
    DeleteObject(region);
    // One pixel of difference is allowed for how the ellipse's region is rounded.
    EXPECT_NEAR(box.right - box.left, 30, 1);
    EXPECT_NEAR(box.bottom - box.top, 25, 1);
    EXPECT_EQ(main->CurrentSettings().MouseFormWidth, 30);
    EXPECT_EQ(main->CurrentSettings().MouseFormHeight, 25);
    EXPECT_FALSE(main->CurrentSettings().DispRegisterIcon);
    EXPECT_FALSE(main->CurrentSettings().IconLeftClickPopupMenu);
    EXPECT_TRUE(errors.empty());
}

// ------------------------------------------------------------ colour page

constexpr int kColourControls[] = {cp::BackColorLabel,
                                   cp::BackColorPanel,
                                   cp::FontColorLabel,
                                   cp::FontColorPanel,
                                   cp::SelectedBackColorLabel,
                                   cp::SelectedBackColorPanel,
                                   cp::SelectedFontColorLabel,
                                   cp::SelectedFontColorPanel,
                                   id::FontButton,
                                   cp::ResetButton,
                                   cp::Label17,
                                   cp::ColorExampleCombo,
                                   cp::AddColorExampleButton};

// True only when every control in kColourControls has the given state; the example delete button
// is not in the list because its state follows the chosen example.
bool AllEnabled(bool enabled) {
    for (int c : kColourControls)
        if (Enabled(c) != enabled) return false;
    return true;
}

// The four panels' colours read from the page object, in the order background, selected
// background, font, selected font.
TColorSet PanelColours() {
    const TColorPage& page = KalvortMain->EnvSetForm->ColorPage().Page();
    // The order differs from Record's: an example of 200, 201, 202, 203 reads back as {200, 202,
    // 201, 203}.
    return {page.BackColorPanel.Color(), page.SelectedBackColorPanel.Color(), page.FontColorPanel.Color(),
            page.SelectedFontColorPanel.Color()};
}

// The user picks an entry of a drop-down list.
void ChooseEntry(int comboId, int index) {
    // CB_SETCURSEL alone does not notify the parent, so the selection change is sent by hand as a
    // real choice would.
    HWND combo = Find(comboId);
    SendMessageW(combo, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageW(GetParent(combo), WM_COMMAND, MAKEWPARAM(comboId, CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

// Types the chooser's red, green and blue.
std::function<void(HWND)> TypeRGB(int r, int g, int b) {
    // Copies of the three values are captured, so the function may run after the caller has
    // returned.
    return [=](HWND chooser) {
        SetDlgItemInt(chooser, 706, static_cast<UINT>(r), FALSE);
        SetDlgItemInt(chooser, 707, static_cast<UINT>(g), FALSE);
        SetDlgItemInt(chooser, 708, static_cast<UINT>(b), FALSE);
    };
}

// The chooser has closed.
Step ChooserClosed(std::function<void()> then = {}) {
    // Counterpart of AnswerChooser: waits until no window other than the settings dialog is open,
    // then runs then.
    return [then = std::move(then)] {
        HWND open = OpenChooser();
        // A null result, or the dialog itself, means the chooser is gone.
        if (open && open != KalvortMain->EnvSetForm->Handle()) return false;
        if (then) then();
        return true;
    };
}

// The colour page with a kind that uses the common set: the common colours disabled, then its own
// colours once the box is unticked, and a chooser answered and one cancelled.
TEST_F(EnvSetDialogTest, AKindThatFollowsTheCommonSetShowsItsColoursDisabledUntilTheBoxIsUnticked) {
    Make();
    TRoot& root = *main->Root();
    root.SetBackColor(static_cast<TColor>(RGB(200, 0, 0)));
    root.SetGroupBackColor(static_cast<TColor>(RGB(0, 200, 0)));
    // Group colours start off, so the group row follows the common set.
    ASSERT_FALSE(root.UseGroupColors());
    Play({
        Do([] {
            ShowPage(4);
            EXPECT_EQ(ListBoxItems(id::ColorSetListBox),
                      (std::vector<std::string>{"共通", "グループ", "ランチャ", "フォルダランチャ",
                                                "URLランチャ"}));
            EXPECT_EQ(SendMessageW(Find(id::ColorSetListBox), LB_GETCURSEL, 0, 0), 0);
            // Row 0 is the common set itself and has no "use common" box.
            EXPECT_FALSE(IsWindowVisible(Find(cp::CommonColorCheck)));
            EXPECT_TRUE(AllEnabled(true));
            EXPECT_FALSE(Enabled(cp::ColorExampleDeleteButton));
            EXPECT_EQ(Text(Find(cp::ColorExampleCombo)), "");
            EXPECT_EQ(PanelColours().BackColor, static_cast<TColor>(RGB(200, 0, 0)));

            // Row 1 is the group set.
            ClickRow(Find(id::ColorSetListBox), 1);
            EXPECT_TRUE(IsWindowVisible(Find(cp::CommonColorCheck)));
            EXPECT_TRUE(Checked(cp::CommonColorCheck));
            EXPECT_TRUE(AllEnabled(false));
            EXPECT_FALSE(Enabled(cp::ColorExampleDeleteButton));
            EXPECT_EQ(PanelColours().BackColor, static_cast<TColor>(RGB(200, 0, 0))) << "the common colours";

            // Unticking switches the panels to the group's own colours and enables them.
            Click(cp::CommonColorCheck);
            EXPECT_TRUE(AllEnabled(true));
            EXPECT_FALSE(Enabled(cp::ColorExampleDeleteButton)) << "until an example is chosen";
            EXPECT_EQ(PanelColours().BackColor, static_cast<TColor>(RGB(0, 200, 0))) << "its own colours";
            PostClick(Find(cp::SelectedBackColorPanel));
        }),
        AnswerChooser(IDOK, TypeRGB(1, 2, 3)),
        ChooserClosed([] {
            EXPECT_EQ(PanelColours().SelectedBackColor, static_cast<TColor>(RGB(1, 2, 3)));
            // The label opens the same chooser as its panel; the one below is cancelled after
            // typing 9, 9, 9.
            PostClick(Find(cp::BackColorLabel));
        }),
        AnswerChooser(IDCANCEL, TypeRGB(9, 9, 9)),
        ChooserClosed([] {
            EXPECT_EQ(PanelColours().BackColor, static_cast<TColor>(RGB(0, 200, 0))) << "a cancelled chooser";
        }),
        Ok(),
    });
    // OK switched the group to its own colours with the chosen selected background; the common
    // colours are untouched.
    EXPECT_TRUE(root.UseGroupColors());
    EXPECT_EQ(root.GroupSelectedBackColor(), static_cast<TColor>(RGB(1, 2, 3)));
    EXPECT_EQ(root.GroupBackColor(), static_cast<TColor>(RGB(0, 200, 0)));
    EXPECT_EQ(root.BackColor(), static_cast<TColor>(RGB(200, 0, 0)));
    EXPECT_TRUE(errors.empty());
}

// Reset on the launcher set gives the system colours and the dialog's font; OK hands them to the
// root, Cancel keeps the root as it was.
TEST_F(EnvSetDialogTest, ResetGivesTheSetShownTheSystemColoursAndTheDialogsFontAndCancelKeepsTheRoot) {
    Make();
    TRoot& root = *main->Root();
    root.SetUseLauncherColors(true);
    root.SetLauncherBackColor(static_cast<TColor>(RGB(10, 20, 30)));
    TFont big;
    big.Name = "Tahoma";
    big.Size = 15;
    root.LauncherFont().Assign(big);
    // Cancelled first, so the second opening starts from the same root values.
    for (bool confirm : {false, true}) {
        SCOPED_TRACE(confirm ? "OK" : "cancelled");
        Play({
            Do([] {
                ShowPage(4);
                ClickRow(Find(id::ColorSetListBox), 2);
                // Set above, so the launcher row shows its own colours and font.
                EXPECT_FALSE(Checked(cp::CommonColorCheck)) << "launchers use their own set";
                EXPECT_EQ(KalvortMain->EnvSetForm->ColorPage().State().Page().PreviewFont.Name, "Tahoma");
                Click(cp::ResetButton);
                // Reset gives the button face and text colours and the highlight pair.
                EXPECT_EQ(PanelColours(), (TColorSet{clBtnFace, clHighlight, clBtnText, clHighlightText}));
                EXPECT_EQ(KalvortMain->EnvSetForm->ColorPage().State().Page().PreviewFont,
                          KalvortMain->EnvSetForm->Font());
                // The font chooser is opened and cancelled, which must keep the reset font.
                PostClick(Find(id::FontButton));
            }),
            AnswerChooser(IDCANCEL),
            ChooserClosed(),
            confirm ? Ok() : Cancel(),
        });
        // Only the confirmed opening changes the root.
        EXPECT_EQ(root.LauncherBackColor(), confirm ? clBtnFace : static_cast<TColor>(RGB(10, 20, 30)));
        EXPECT_EQ(root.LauncherFont().Name, confirm ? kDefaultFontName : "Tahoma");
        EXPECT_EQ(root.LauncherFont().Size, confirm ? 9 : 15);
        EXPECT_TRUE(root.UseLauncherColors()) << "the switch stays";
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(EnvSetDialogTest,
       ExamplesAreAppliedSavedAfterAskingAndDeletedAndColorDatIsWrittenAtClosingAfterCancelToo) {
    // Two examples in the file before the dialog is made.
    PutColorDat(Record("青", 100, 101, 102, 103) + Record("赤", 200, 201, 202, 203));
    Make();
    // Answers "No" to the overwrite question asked below.
    yesNoAnswer = IDNO;
    Play({
        Do([&] {
            ShowPage(4);
            EXPECT_EQ(ComboItems(cp::ColorExampleCombo), (std::vector<std::string>{"青", "赤"}));
            ChooseEntry(cp::ColorExampleCombo, 1);
            // 赤's record of 200, 201, 202, 203 in panel order.
            EXPECT_EQ(PanelColours(), (TColorSet{200, 202, 201, 203}));
            EXPECT_TRUE(Enabled(cp::ColorExampleDeleteButton));

            HWND edit = ComboPart(Find(cp::ColorExampleCombo), false);
            // Clears the combo's text key by key; adding with an empty name shows a box asking for
            // one.
            TypeKeys(edit, "");
            Click(cp::AddColorExampleButton);
            EXPECT_EQ(boxes, (std::vector<std::string>{"色の例につける名前を入力してください"}));
            // Typing into the combo clears its choice, so delete is disabled, but the panels keep
            // 赤's colours.
            TypeKeys(edit, "緑");
            EXPECT_FALSE(Enabled(cp::ColorExampleDeleteButton)) << "typing chooses nothing";
            EXPECT_EQ(Text(Find(cp::ColorExampleCombo)), "緑") << "and the text stays";
            Click(cp::AddColorExampleButton);
            EXPECT_EQ(ComboItems(cp::ColorExampleCombo), (std::vector<std::string>{"青", "赤", "緑"}));
            TypeKeys(edit, "青");
            Click(cp::AddColorExampleButton);
            // The name exists, so the hook's "No" leaves the list as it was.
            EXPECT_EQ(boxes.back(), "青 が存在します。上書きしますか");
            EXPECT_EQ(ComboItems(cp::ColorExampleCombo).size(), 3u) << "No keeps the old colours";

            // Row 1 is still 赤, the one deleted next.
            ChooseEntry(cp::ColorExampleCombo, 1);
            Click(cp::ColorExampleDeleteButton);
            EXPECT_EQ(ComboItems(cp::ColorExampleCombo), (std::vector<std::string>{"青", "緑"}));
            // After the delete nothing is chosen, yet the button stays enabled.
            EXPECT_EQ(SendMessageW(Find(cp::ColorExampleCombo), CB_GETCURSEL, 0, 0), CB_ERR);
            EXPECT_TRUE(Enabled(cp::ColorExampleDeleteButton)) << "stays enabled";
        }),
        Cancel(),
    });
    EXPECT_EQ(boxes.size(), 2u) << "deleting asks nothing";
    // Written at closing though the dialog was cancelled: 青 and 緑, which took 赤's panel colours
    // when added.
    EXPECT_EQ(e2e::ReadFileBytes(ColorDat()),
              Ansi(Record("青", 100, 101, 102, 103) + Record("緑", 200, 201, 202, 203)));
    EXPECT_EQ(main->Root()->BackColor(), clBtnFace) << "cancelled: the root as it was";
    EXPECT_TRUE(errors.empty());
}

// A Color.dat that cannot be read is told once, offers no examples, is not rewritten, and does not
// stop the other pages.
TEST_F(EnvSetDialogTest, ADamagedColorDatIsToldOnceOffersNoExamplesAndIsNotWrittenAtClosing) {
    // The second record's third line is not a number.
    const std::string damaged =
        Record("青", 1, 2, 3, 4) + "[COLOREXAMPLE]\r\n赤\r\n5\r\n壊れた\r\n6\r\n7\r\n[/COLOREXAMPLE]\r\n";
    PutColorDat(damaged);
    Make();
    Play({
        Do([&] {
            // errors is filled by the fixture; the failure was told while the dialog was made.
            EXPECT_EQ(errors.size(), 1u) << "told while the dialog was made";
            ShowPage(4);
            EXPECT_TRUE(ComboItems(cp::ColorExampleCombo).empty());
            Type(ComboPart(Find(cp::ColorExampleCombo), false), "新しい");
            // Adding an example with the file unread must not lead to the file being written at
            // closing.
            Click(cp::AddColorExampleButton);
            ShowPage(0);
            Type(Find(id::WatchAppIntervalEdit), "9");
        }),
        Ok(),
    });
    EXPECT_EQ(errors.size(), 1u) << "once";
    // Byte for byte what the test wrote.
    EXPECT_EQ(e2e::ReadFileBytes(ColorDat()), Ansi(damaged)) << "left as it was";
    EXPECT_EQ(main->CurrentSettings().WatchAppInterval, 45) << "the other pages were filled and applied";
    // Two is the default list's count.
    EXPECT_EQ(main->Root()->Filters().Count(), 2) << "the filter list too";
}

// The preview picture: a plain row and a selected row in the root's colours on the desktop colour,
// and how the common font moves the second row.
TEST_F(EnvSetDialogTest, ThePreviewDrawsAPlainAndASelectedRowWithTheLauncherMenusPainter) {
    Make();
    TRoot& root = *main->Root();
    root.SetBackColor(static_cast<TColor>(RGB(255, 0, 0)));
    root.SetSelectedBackColor(static_cast<TColor>(RGB(0, 0, 255)));
    Play({
        Do([] {
            ShowPage(4);
            // Pixels are read from the preview image's own canvas, not from the screen.
            HDC canvas = KalvortMain->EnvSetForm->ColorPage().Page().Image1.Canvas();
            const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
            EXPECT_EQ(GetPixel(canvas, 5, 5), desktop);
            // With the default font, row 1 spans y 10 to 28 and row 2 starts at y 29.
            EXPECT_EQ(GetPixel(canvas, 60, 12), RGB(255, 0, 0)) << "row 1 from y 10";
            EXPECT_EQ(GetPixel(canvas, 60, 28), RGB(255, 0, 0)) << "to y 28";
            EXPECT_EQ(GetPixel(canvas, 60, 30), RGB(0, 0, 255)) << "row 2 from y 29";
            EXPECT_EQ(GetPixel(canvas, 60, 47), RGB(0, 0, 255));
            EXPECT_EQ(GetPixel(canvas, 60, 49), desktop) << "nothing below";
            // x 170 is beyond the rows' right edge.
            EXPECT_EQ(GetPixel(canvas, 170, 20), desktop) << "the rows are as wide as the caption";
        }),
        Ok(),
    });
    // A larger common font: the second row starts lower.
    TFont big;
    big.Size = 15;  // 20 pixels at 96 dots per inch
    // Changed between openings, so the next dialog draws with the larger font.
    root.Font().Assign(big);
    Play({
        Do([] {
            HDC canvas = KalvortMain->EnvSetForm->ColorPage().Page().Image1.Canvas();
            // Row 1 now reaches y 33 and row 2 starts at y 34.
            EXPECT_EQ(GetPixel(canvas, 60, 32), RGB(255, 0, 0)) << "row 1 down to y 33";
            EXPECT_EQ(GetPixel(canvas, 60, 35), RGB(0, 0, 255)) << "row 2 from y 34";
        }),
        Cancel(),
    });
    EXPECT_TRUE(errors.empty());
}

// ------------------------------------------------------------------ pictures

std::wstring BinPath(const std::wstring& name) {
    // The running program's path, cut after its last backslash, so the pictures land beside the
    // test program.
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    // With no backslash, find_last_of returns npos and npos + 1 wraps to 0, so the bare name is
    // returned.
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

// A picture of each of the seven pages and of the colour page on the group set, saved as PNG files
// beside the test program.
TEST_F(EnvSetDialogTest, PicturesOfEveryPage) {
    // Fixing the menu position gives the hotkey page's position fields values to show.
    e2e::WriteRegistryDword(e2e::kProductKey, L"FixMenuPos", 1);
    e2e::WriteRegistryDword(e2e::kProductKey, L"MenuXPos", 300);
    e2e::WriteRegistryDword(e2e::kProductKey, L"MenuYPos", 200);
    Make();
    std::vector<Step> steps;
    // Two steps per page: the page change on one tick, the picture on the next, so the dialog can
    // handle the switch in between.
    for (int page = 0; page < 7; ++page) {
        steps.push_back(Do([page] { ShowPage(page); }));
        // page is captured by value, so each step keeps its own index.
        steps.push_back(Do([page] {
            HWND dialog = KalvortMain->EnvSetForm->Handle();
            // Repaints the dialog and all its children at once, so the copy sees the new page
            // fully drawn.
            RedrawWindow(dialog, nullptr, nullptr,
                         RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
            e2e::Screenshot shot(dialog);
            ASSERT_TRUE(shot.Copied());
            EXPECT_TRUE(shot.SavePng(BinPath(L"envset-page" + std::to_wstring(page + 1) + L".png")));
        }));
    }
    // The colour page on a kind that follows the common set.
    steps.push_back(Do([] {
        ShowPage(4);
        ClickRow(Find(id::ColorSetListBox), 1);
    }));
    // Taken on the tick after the group row was clicked.
    steps.push_back(Do([] {
        HWND dialog = KalvortMain->EnvSetForm->Handle();
        RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        EXPECT_TRUE(e2e::Screenshot(dialog).SavePng(BinPath(L"envset-page5-group.png")));
    }));
    // Closes the dialog after the last picture.
    steps.push_back(Cancel());
    Play(std::move(steps));
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kalvort
