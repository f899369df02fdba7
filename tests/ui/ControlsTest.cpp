// The dialog controls on real windows: the form built from its description,
// the component library's event rules, keys and mnemonics, pages, and what
// the colour panels and the paint box show.

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "e2e/Screenshot.h"
#include "ui/Application.h"
#include "ui/PumpUntil.h"
#include "ui/SampleForm.h"
#include "ui/Timer.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

using test::PumpUntil;
using test::TSampleForm;
namespace sample = test::sample;

// A child window by its id, searched as an outside driver would.
struct IdSearch {
    // The control id sought; found stays null when no descendant carries it.
    int id;
    HWND found = nullptr;
};

// EnumChildWindows callback: returning TRUE keeps the enumeration going and returning FALSE stops
// it, so only the first window with the id is kept.
BOOL CALLBACK MatchId(HWND wnd, LPARAM param) {
    auto* search = reinterpret_cast<IdSearch*>(param);
    if (GetDlgCtrlID(wnd) != search->id) return TRUE;
    search->found = wnd;
    return FALSE;
}

// EnumChildWindows visits all descendants, not just direct children, so controls on pages and
// panels are found too; yields nullptr when no window has the id.
HWND FindById(HWND form, int id) {
    IdSearch search{id};
    EnumChildWindows(form, MatchId, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Reads the caption of the tab at index into a zeroed 64-character buffer, so a failed read gives
// an empty string and a longer caption is cut to fit.
std::string TabText(HWND tabs, int index) {
    wchar_t text[64] = {};
    TCITEMW item{};
    item.mask = TCIF_TEXT;
    item.pszText = text;
    item.cchTextMax = 64;
    TabCtrl_GetItem(tabs, index, &item);
    return Narrow(text);
}

// The edit window inside a combo box; typed characters and arrow keys are sent there because that
// is where the user's keystrokes land.
HWND ComboEdit(const TComboBox& combo) {
    COMBOBOXINFO info{};
    info.cbSize = sizeof info;
    GetComboBoxInfo(combo.Handle(), &info);
    return info.hwndItem;
}

// Sent rather than posted, so the press and release are handled before this returns; x and y are
// client coordinates, by default just inside the top-left corner.
void Click(HWND wnd, int x = 5, int y = 5) {
    SendMessageW(wnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    SendMessageW(wnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
}

// Only WM_CHAR, repeat count 1, for each character, with no key-down or key-up, so only the
// control's character handling runs.
void Type(HWND wnd, const std::wstring& text) {
    for (wchar_t c : text) SendMessageW(wnd, WM_CHAR, c, 1);
}

// The key-up lParam 0xC0000001 sets the previous-state and transition bits as a real release does;
// both messages are sent straight to the window and so bypass the message loop.
void Key(HWND wnd, UINT key) {
    SendMessageW(wnd, WM_KEYDOWN, key, 1);
    SendMessageW(wnd, WM_KEYUP, key, 0xC0000001);
}

// A key pressed while Wnd has the focus, through the program's message loop.
void PressKey(HWND wnd, UINT key, bool alt = false) {
    if (alt) {
        PostMessageW(wnd, WM_SYSCHAR, key, (1 << 29) | 1);
    } else {
        PostMessageW(wnd, WM_KEYDOWN, key, 1);
        PostMessageW(wnd, WM_KEYUP, key, 0xC0000001);
    }
    Application().ProcessMessages();
}

// Holds a key down for the keyboard state of the thread while it lives.
class HeldKey {
public:
    // 0x80 is the high bit that marks a key as down in the keyboard-state array; the destructor
    // clears it, so the scope of the object is how long the modifier counts as held.
    explicit HeldKey(BYTE key) : key_(key) { Set(0x80); }
    ~HeldKey() { Set(0); }

private:
    // Reads all 256 entries, changes one and writes them back, so the state of other keys is left
    // as it was; only this thread's keyboard state changes.
    void Set(BYTE state) {
        BYTE keys[256];
        GetKeyboardState(keys);
        keys[key_] = state;
        SetKeyboardState(keys);
    }
    BYTE key_;
};

// Each test gets a fresh sample form, shown and made active, and collects into errors every
// message the application reports through OnException.
class ControlsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The handler captures this, so TearDown must clear it before the fixture is destroyed.
        Application().OnException = [this](const std::string& message) { errors.push_back(message); };
        form.Show();
        // Keyboard and focus checks need the form active; PumpUntil waits until it is, with 2000
        // as its limit.
        SetForegroundWindow(form.Handle());
        PumpUntil([&] { return GetActiveWindow() == form.Handle(); }, 2000);
    }
    void TearDown() override { Application().OnException = nullptr; }

    TSampleForm form;
    std::vector<std::string> errors;
};

// ------------------------------------------------------------- the description

TEST_F(ControlsTest, EveryControlOfTheDescriptionIsFoundByItsIdWithItsCaptionBoundsAndPage) {
    // Each row of the description is checked against the live window the form built for it, found
    // both by a driver-style id search and through the form's own lookup, so both routes must
    // agree on the handle.
    for (const TControlDesc& row : test::kSampleControls) {
        SCOPED_TRACE(row.Name);
        HWND wnd = FindById(form.Handle(), row.Id);
        ASSERT_NE(wnd, nullptr);
        TControl* control = form.ControlById(row.Id);
        ASSERT_NE(control, nullptr);
        EXPECT_EQ(control->Handle(), wnd);
        EXPECT_EQ(control->Name(), row.Name);

        // A parent id of zero means the control sits directly on the form.
        HWND parent = row.Parent ? form.ControlById(row.Parent)->Handle() : form.Handle();
        EXPECT_EQ(GetParent(wnd), parent) << "on its page or panel";

        const TBounds bounds = control->Bounds();
        switch (row.Kind) {
            case TControlKind::TabSheet: {
                // A page's caption lives on its page control's tab at the page's index, not in its
                // own window text.
                EXPECT_EQ(TabText(parent, static_cast<TTabSheet*>(control)->PageIndex()), row.Caption);
                RECT area;
                GetClientRect(parent, &area);
                // With FALSE, TabCtrl_AdjustRect turns the control's client rectangle into the
                // display area below the tabs, which is where the page must lie.
                TabCtrl_AdjustRect(parent, FALSE, &area);
                EXPECT_EQ(bounds,
                          (TBounds{area.left, area.top, area.right - area.left, area.bottom - area.top}))
                    << "the page fills the display area";
                break;
            }
            case TControlKind::ComboBox:
                EXPECT_EQ(static_cast<TComboBox*>(control)->Items(), SplitLines(row.Caption));
                EXPECT_EQ(bounds.Left, row.Bounds.Left);
                EXPECT_EQ(bounds.Top, row.Bounds.Top);
                EXPECT_EQ(bounds.Width, row.Bounds.Width);
                // The height is compared only for the simple style; for the other combo styles it
                // is left unchecked.
                if (row.ComboStyle == TComboStyle::csSimple) {
                    EXPECT_EQ(bounds.Height, row.Bounds.Height);
                }
                break;
            case TControlKind::ListBox:
                EXPECT_EQ(static_cast<TListBox*>(control)->Items(), SplitLines(row.Caption));
                EXPECT_EQ(bounds, row.Bounds);
                break;
            case TControlKind::UpDown: {
                // At the right edge of its buddy, which gives up the room; the
                // system lets it cover the edit's border.
                const TControlDesc& buddy = test::kSampleControls[row.BuddyId - sample::PageControl1];
                ASSERT_EQ(buddy.Id, row.BuddyId);
                const TBounds edit = form.ControlById(buddy.Id)->Bounds();
                // The edit shrinks by exactly the up-down's width: a buddy described as 100 wide
                // with a 17-wide up-down ends 83 wide.
                EXPECT_EQ(edit.Width, buddy.Bounds.Width - bounds.Width);
                // Allows up to 2 pixels either way, because the up-down may overlap the edit's
                // border.
                EXPECT_LE(std::abs(bounds.Left - (edit.Left + edit.Width)), 2);
                EXPECT_LE(bounds.Left + bounds.Width, buddy.Bounds.Left + buddy.Bounds.Width);
                EXPECT_EQ(bounds.Top, buddy.Bounds.Top);
                EXPECT_EQ(bounds.Height, buddy.Bounds.Height);
                break;
            }
            case TControlKind::Edit:
                // XEdit's text is set from the up-down's position, so its described caption does
                // not apply.
                if (row.Id == sample::XEdit) {
                    EXPECT_EQ(control->Caption(), "0") << "the up-down's position";
                } else {
                    EXPECT_EQ(bounds, row.Bounds);
                    EXPECT_EQ(control->Caption(), row.Caption);
                }
                break;
            case TControlKind::Memo:
                // The memo's text is compared with the described caption after DosLines.
                EXPECT_EQ(control->Caption(), DosLines(row.Caption));
                EXPECT_EQ(bounds, row.Bounds);
                break;
            default:
                EXPECT_EQ(control->Caption(), row.Caption) << "with its mnemonic";
                EXPECT_EQ(bounds, row.Bounds);
                break;
        }
    }
    // After the per-row checks, the state the form starts in: two pages, the first shown, one
    // read-only edit, and the up-down at 0 with its buddy reading "0".
    EXPECT_EQ(form.PageControl1.PageCount(), 2);
    EXPECT_EQ(form.PageControl1.ActivePageIndex(), 0) << "the first page shows at first";
    EXPECT_TRUE(form.TabSheet1.Visible());
    EXPECT_FALSE(form.TabSheet2.Visible());
    EXPECT_TRUE(form.ReadOnlyEdit.ReadOnly());
    EXPECT_FALSE(form.NameEdit.ReadOnly());
    EXPECT_EQ(form.XUpDown.Position(), 0);
    EXPECT_EQ(form.XEdit.Text(), "0");
}

// Each case is a description with one faulty row named "Bad"; building the form must throw
// EInvalidOperation whose message contains that name, so the fault can be traced to its row.
TEST(FormDescription, ABadRowIsRefusedWithItsName) {
    // The row named "Bad" is refused.
    const struct {
        const char* name;
        std::vector<TControlDesc> rows;
    } cases[] = {
        {"an id given twice", {desc::Label(100, "A", "", {}), desc::Label(100, "Bad", "", {})}},
        {"an id below 100", {desc::Label(99, "Bad", "", {})}},
        {"an id of a menu command", {desc::Label(0x8000, "Bad", "", {})}},
        {"a parent that comes later", {desc::Label(101, "Bad", "", {}).On(102), desc::Panel(102, "P", {})}},
        {"a parent that holds nothing",
         {desc::Label(101, "L", "", {}), desc::Label(102, "Bad", "", {}).On(101)}},
        {"a page without its page control", {desc::TabSheet(101, "Bad", "頁", 0)}},
        {"a page on a panel", {desc::Panel(101, "P", {}), desc::TabSheet(102, "Bad", "頁", 101)}},
        {"a control straight on a page control",
         {desc::PageControl(101, "P", {}), desc::Label(102, "Bad", "", {}).On(101)}},
    };
    // If construction does not throw, ADD_FAILURE records it; an exception of any other type
    // escapes the catch and fails the test as well.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TFormParams params;
        params.ClassName = "TBadForm";
        params.Controls = c.rows;
        try {
            TForm form(params);
            ADD_FAILURE() << "built";
        } catch (const EInvalidOperation& e) {
            EXPECT_NE(std::string(e.what()).find("Bad"), std::string::npos) << e.what();
        }
    }
}

// ------------------------------------------------------------ the event rules

struct SemanticsCase {
    // Used as the parameterised test's name, so it must be a valid, unique identifier.
    const char* name;
    // Runs against a freshly shown form; the events it causes are read from the form's log
    // afterwards.
    std::function<void(TSampleForm&)> act;
    // The events fired, in order.
    const char* events;
    // Empty when the controls hold what they should afterwards.
    std::function<std::string(TSampleForm&)> check = [](TSampleForm&) { return std::string(); };
};

// Failures are returned as text so a check can join several with + and report all at once; an
// empty string means everything held.
std::string Expect(bool holds, const char* what) {
    return holds ? std::string() : std::string(what);
}

// One test per row. An empty events string means no event may fire, which is the rule for most
// changes made in code; in these rows the exceptions are setting a check box to the other state
// and checking a radio button.
const SemanticsCase kSemantics[] = {
    {"EditTextSetInCode", [](TSampleForm& f) { f.NameEdit.SetText("新しい名前"); }, "",
     [](TSampleForm& f) { return Expect(f.NameEdit.Text() == "新しい名前", "the text"); }},
    {"EditTypedByTheUser", [](TSampleForm& f) { Type(f.NameEdit.Handle(), L"あ"); }, "NameEdit.OnChange;",
     [](TSampleForm& f) { return Expect(f.NameEdit.Text() == "あ", "the typed text"); }},
    {"MemoTextSetInCode", [](TSampleForm& f) { f.Memo1.SetText("一\r\n二"); }, "",
     [](TSampleForm& f) {
         return Expect(f.Memo1.Lines() == std::vector<std::string>{"一", "二"}, "two lines");
     }},
    {"CheckBoxSetToTheStateItHas", [](TSampleForm& f) { f.CheckBox1.SetChecked(false); }, ""},
    {"CheckBoxSetToTheOtherState", [](TSampleForm& f) { f.CheckBox1.SetChecked(true); }, "CheckBox1.OnClick;",
     [](TSampleForm& f) { return Expect(f.CheckBox1.Checked(), "checked"); }},
    {"CheckBoxClickedByTheUser", [](TSampleForm& f) { SendMessageW(f.CheckBox1.Handle(), BM_CLICK, 0, 0); },
     "CheckBox1.OnClick;", [](TSampleForm& f) { return Expect(f.CheckBox1.Checked(), "checked"); }},
    {"RadioCheckedInCode", [](TSampleForm& f) { f.LowerRadio.SetChecked(true); }, "LowerRadio.OnClick;",
     [](TSampleForm& f) {
         // Checks the window's own BM_GETCHECK as well as the wrapper, so a group mate left
         // checked in the window itself is caught.
         return Expect(!f.UpperRadio.Checked() && !SendMessageW(f.UpperRadio.Handle(), BM_GETCHECK, 0, 0),
                       "the group's other unchecked") +
                Expect(f.FastRadio.Checked() && !f.SlowRadio.Checked(), "the other group as it was");
     }},
    {"RadioCheckedInCodeWhenChecked", [](TSampleForm& f) { f.UpperRadio.SetChecked(true); }, ""},
    {"RadioUncheckedInCode", [](TSampleForm& f) { f.UpperRadio.SetChecked(false); }, "",
     [](TSampleForm& f) {
         return Expect(!f.UpperRadio.Checked() && !f.LowerRadio.Checked(), "none checked");
     }},
    {"RadioClickedByTheUser", [](TSampleForm& f) { SendMessageW(f.LowerRadio.Handle(), BM_CLICK, 0, 0); },
     "LowerRadio.OnClick;",
     [](TSampleForm& f) {
         return Expect(f.LowerRadio.Checked() && !f.UpperRadio.Checked(), "the clicked one alone") +
                Expect(f.FastRadio.Checked(), "the other group as it was");
     }},
    {"RadioClickedWhenChecked", [](TSampleForm& f) { SendMessageW(f.UpperRadio.Handle(), BM_CLICK, 0, 0); },
     ""},
    {"ComboListClearedInCode",
     [](TSampleForm& f) {
         // Clear empties the list but must leave the edit text typed before it.
         f.ExampleCombo.SetText("自分の名前");
         f.ExampleCombo.Clear();
     },
     "",
     [](TSampleForm& f) {
         return Expect(f.ExampleCombo.Text() == "自分の名前", "the edit keeps its text") +
                Expect(f.ExampleCombo.Count() == 0, "the list empty");
     }},
    {"ComboChangedInCode",
     [](TSampleForm& f) {
         // Trace: the text is set, item 1 chosen, Add appends an item, Delete(0) drops the first,
         // and index -1 leaves no choice, so the text ends empty and the list is the three items
         // checked below.
         f.ExampleCombo.SetText("黄");
         f.ExampleCombo.SetItemIndex(1);
         f.ExampleCombo.Add("黄");
         f.ExampleCombo.Delete(0);
         f.ExampleCombo.SetItemIndex(-1);
     },
     "",
     [](TSampleForm& f) {
         return Expect(f.ExampleCombo.Text().empty(), "no choice, no text") +
                Expect(f.ExampleCombo.Items() == std::vector<std::string>{"緑", "青", "黄"}, "the items");
     }},
    {"ComboTypedByTheUser", [](TSampleForm& f) { Type(ComboEdit(f.ExampleCombo), L"赤"); },
     "ExampleCombo.OnChange;",
     [](TSampleForm& f) {
         return Expect(f.ExampleCombo.Text() == "赤", "the typed text") +
                Expect(f.ExampleCombo.ItemIndex() == -1, "typing chooses no item");
     }},
    {"ComboTypedOverAChoice",
     [](TSampleForm& f) {
         // Item 1 is chosen, the caret placed after its first character and one character typed
         // there, so the text becomes the two characters checked below, the caret moves from 1 to
         // 2, and the choice is lost.
         f.ExampleCombo.SetItemIndex(1);
         HWND edit = ComboEdit(f.ExampleCombo);
         SendMessageW(edit, EM_SETSEL, 1, 1);
         Type(edit, L"色");
     },
     "ExampleCombo.OnChange;",
     [](TSampleForm& f) {
         // EM_GETSEL writes the selection's start and end into these.
         DWORD start = 0, end = 0;
         SendMessageW(ComboEdit(f.ExampleCombo), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                      reinterpret_cast<LPARAM>(&end));
         return Expect(f.ExampleCombo.ItemIndex() == -1, "typing leaves no choice") +
                Expect(f.ExampleCombo.Text() == "緑色", "the typed text") +
                Expect(start == 2 && end == 2, "the caret after the typed character");
     }},
    {"ComboChosenByTheUser", [](TSampleForm& f) { Key(ComboEdit(f.ExampleCombo), VK_DOWN); },
     "ExampleCombo.OnChange;",
     [](TSampleForm& f) {
         return Expect(f.ExampleCombo.ItemIndex() == 0 && f.ExampleCombo.Text() == "赤", "the first item");
     }},
    {"SimpleComboChosenByTheUser", [](TSampleForm& f) { Key(ComboEdit(f.SimpleCombo), VK_DOWN); },
     "SimpleCombo.OnChange;",
     [](TSampleForm& f) { return Expect(f.SimpleCombo.ItemIndex() == 0, "the first item"); }},
    {"DropDownListChosenByTheUser", [](TSampleForm& f) { Key(f.DropList.Handle(), VK_DOWN); },
     "DropList.OnChange;",
     [](TSampleForm& f) { return Expect(f.DropList.Text() == "一", "the first item"); }},
    {"ListBoxChosenInCode", [](TSampleForm& f) { f.ListBox1.SetItemIndex(2); }, "",
     [](TSampleForm& f) { return Expect(f.ListBox1.ItemIndex() == 2, "the row"); }},
    {"ListBoxChosenByTheUser", [](TSampleForm& f) { Key(f.ListBox1.Handle(), VK_DOWN); }, "ListBox1.OnClick;",
     [](TSampleForm& f) { return Expect(f.ListBox1.ItemIndex() == 0, "the first row"); }},
    {"UpDownPositionSetBeforeItsRange",
     [](TSampleForm& f) {
         // Worked case: the range still ends at 100, so 800 is clamped to 100, and raising the
         // maximum afterwards does not bring back 800.
         f.XUpDown.SetPosition(800);
         f.XUpDown.SetMax(1024);
     },
     "",
     [](TSampleForm& f) {
         return Expect(f.XUpDown.Position() == 100 && f.XEdit.Text() == "100", "kept within the old range");
     }},
    {"UpDownRangeSetBeforeItsPosition",
     [](TSampleForm& f) {
         // The same two calls in the other order: the range grows first, so 800 fits and stays.
         f.XUpDown.SetMax(1024);
         f.XUpDown.SetPosition(800);
     },
     "",
     [](TSampleForm& f) { return Expect(f.XUpDown.Position() == 800 && f.XEdit.Text() == "800", "800"); }},
    {"UpDownStepByTheUser", [](TSampleForm& f) { Key(f.XEdit.Handle(), VK_UP); }, "XEdit.OnChange;",
     [](TSampleForm& f) { return Expect(f.XUpDown.Position() == 1 && f.XEdit.Text() == "1", "one up"); }},
    {"UpDownReadsItsBuddysText",
     [](TSampleForm& f) {
         // Any mismatch is written into the log, so the empty events string also asserts that the
         // position followed the text "42".
         f.XEdit.SetText("42");
         if (f.XUpDown.Position() != 42) f.log += "not 42;";
         f.XEdit.SetText("500");
     },
     "",
     [](TSampleForm& f) {
         // Text beyond the range must not take the position outside 0 to 100.
         const int position = f.XUpDown.Position();
         return Expect(position >= 0 && position <= 100, "a number out of range stays within it");
     }},
    {"PageChosenInCode", [](TSampleForm& f) { f.PageControl1.SetActivePageIndex(1); }, "",
     [](TSampleForm& f) {
         // Changing the page in code must show only the second page and fire no OnChange.
         return Expect(
             f.PageControl1.ActivePage() == &f.TabSheet2 && f.TabSheet2.Visible() && !f.TabSheet1.Visible(),
             "the second page alone");
     }},
    {"ButtonsModalResultComesBeforeItsOnClick",
     [](TSampleForm& f) { SendMessageW(f.OkButton.Handle(), BM_CLICK, 0, 0); }, "OkButton.OnClick(1);"},
    {"ColourPanelClickedByTheUser",
     [](TSampleForm& f) {
         // The panel and label sit on the second page, so it is shown before they are clicked.
         f.PageControl1.SetActivePageIndex(1);
         Click(f.BackPanel.Handle());
     },
     "BackPanel.OnClick;"},
    {"LabelClickedByTheUser",
     [](TSampleForm& f) {
         f.PageControl1.SetActivePageIndex(1);
         Click(f.Label5.Handle());
     },
     "Label5.OnClick;"},
    {"ExceptionInAHandlerIsShownAndTheModalLoopGoesOn",
     [](TSampleForm& f) {
         // Reference capture of f is sound only because ShowModal below returns before this
         // lambda's frame ends.
         f.HelpButton.OnClick = [&f] {
             f.log += "HelpButton.OnClick;";
             throw std::runtime_error("壊れた");
         };
         // Ticks drive the modal loop from inside: the first tick posts a click on Help, whose
         // handler throws; the third tick posts a click on OK while the form is visible, which
         // ends the loop with ShowModal returning 1.
         TTimer timer(20);
         int ticks = 0;
         timer.OnTimer = [&] {
             if (++ticks == 1) PostMessageW(f.HelpButton.Handle(), BM_CLICK, 0, 0);
             if (ticks == 3 && f.Visible()) PostMessageW(f.OkButton.Handle(), BM_CLICK, 0, 0);
         };
         timer.SetEnabled(true);
         // Blocks in the form's modal loop until OK closes it, so the log shows the Help click,
         // the OK click and then the result.
         f.log += "ShowModal=" + std::to_string(f.ShowModal()) + ";";
     },
     "HelpButton.OnClick;OkButton.OnClick(1);ShowModal=1;"},
};

// Lets Google Test print a case by its name instead of dumping the struct's bytes.
void PrintTo(const SemanticsCase& c, std::ostream* out) {
    *out << c.name;
}

class Semantics : public ControlsTest, public ::testing::WithParamInterface<SemanticsCase> {};

TEST_P(Semantics, Hold) {
    const SemanticsCase& c = GetParam();
    c.act(form);
    EXPECT_EQ(form.log, c.events);
    EXPECT_EQ(c.check(form), "");
    // Only the exception case expects an error, and exactly one, so a handler's exception must be
    // reported once and not swallowed or repeated.
    if (std::string(c.name) == "ExceptionInAHandlerIsShownAndTheModalLoopGoesOn") {
        EXPECT_EQ(errors, std::vector<std::string>{"壊れた"}) << "shown once";
    } else {
        EXPECT_TRUE(errors.empty());
    }
}

// The case name becomes the test's name, so the failing row is identified in the report.
INSTANTIATE_TEST_SUITE_P(Table, Semantics, ::testing::ValuesIn(kSemantics),
                         [](const ::testing::TestParamInfo<SemanticsCase>& info) { return info.param.name; });

// ------------------------------------------------------- keys and mnemonics

std::string FocusedName(const TForm& form) {
    // Climbs from the focused window up its parent chain to the first one the form knows, so focus
    // in a combo's inner edit counts as the combo; gives "?" when the focus is outside the form.
    for (HWND w = GetFocus(); w && w != form.Handle(); w = GetParent(w))
        if (TControl* control = form.FindControl(w)) return control->Name();
    return "?";
}

TEST_F(ControlsTest, TabGoesThroughTheControlsThatTakeTheFocusInTheDescriptionsOrder) {
    // On showing, the focus starts at the page control.
    EXPECT_EQ(FocusedName(form), "PageControl1") << "the first at the showing";
    const std::vector<std::string> order = {
        "NameEdit",    "ReadOnlyEdit", "CheckBox1", "UpperRadio",   "FastRadio",  "ExampleCombo", "ListBox1",
        "SimpleCombo", "Memo1",        "OkButton",  "CancelButton", "HelpButton", "PageControl1",
    };
    for (const std::string& name : order) {
        // Each Tab is pressed on whatever holds the focus now, so every step builds on the one
        // before.
        PressKey(GetFocus(), VK_TAB);
        EXPECT_EQ(FocusedName(form), name);
    }
    {
        // Shift is released at the end of the block, so the check below sees the state after
        // Shift+Tab.
        HeldKey shift(VK_SHIFT);
        PressKey(GetFocus(), VK_TAB);
    }
    EXPECT_EQ(FocusedName(form), "HelpButton") << "Shift+Tab goes back";

    // A radio group is reached at its checked button; a disabled control is passed by.
    form.LowerRadio.SetChecked(true);
    // With CheckBox1 disabled and LowerRadio now checked, Tab from ReadOnlyEdit skips the check
    // box and enters the radio group at LowerRadio, not at UpperRadio.
    form.CheckBox1.SetEnabled(false);
    form.ReadOnlyEdit.SetFocus();
    PressKey(GetFocus(), VK_TAB);
    EXPECT_EQ(FocusedName(form), "LowerRadio");
}

TEST_F(ControlsTest, ALabelsMnemonicFocusesTheNextControlOfTheShownPage) {
    // A two-character text makes the selection expected after the mnemonic run from 0 to 2.
    form.NameEdit.SetText("名前");
    form.HelpButton.SetFocus();
    PressKey(GetFocus(), 'n', true);
    EXPECT_EQ(FocusedName(form), "NameEdit") << "名前(&N)";
    // Starting values that do not match the expected ones, so an EM_GETSEL that wrote nothing
    // would fail.
    DWORD from = 1, to = 0;
    SendMessageW(form.NameEdit.Handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&from),
                 reinterpret_cast<LPARAM>(&to));
    EXPECT_EQ(from, 0u);
    EXPECT_EQ(to, 2u) << "its text selected, as the dialog manager does";

    // Both pages have a label with the mnemonic N; only the one on the shown page may answer.
    form.PageControl1.SetActivePageIndex(1);
    form.OkButton.SetFocus();
    PressKey(GetFocus(), 'n', true);
    EXPECT_EQ(FocusedName(form), "XEdit") << "数(&N) on the shown page, not 名前(&N) on the hidden one";

    // A button's mnemonic presses it.
    PressKey(GetFocus(), 'h', true);
    EXPECT_EQ(form.log, "HelpButton.OnClick;");
}

TEST_F(ControlsTest, EnterEscAndTheArrowsActAsInADialog) {
    form.NameEdit.SetFocus();
    // Enter in an edit presses the default button, OK, whose handler logs it.
    PressKey(GetFocus(), VK_RETURN);
    EXPECT_EQ(form.log, "OkButton.OnClick(1);") << "the default button";
    form.log.clear();
    form.HelpButton.SetFocus();
    PressKey(GetFocus(), VK_RETURN);
    EXPECT_EQ(form.log, "HelpButton.OnClick;") << "the focused button";
    // ModalResult is reset before each Escape so the check reflects only that key.
    form.ModalResult = mrNone;
    PressKey(GetFocus(), VK_ESCAPE);
    EXPECT_EQ(form.ModalResult, mrCancel) << "the cancel button";
    form.ModalResult = mrNone;
    form.CancelButton.SetEnabled(false);
    PressKey(GetFocus(), VK_ESCAPE);
    EXPECT_EQ(form.ModalResult, mrNone) << "not while it is disabled";

    // The arrows move within a radio group and check the button they reach.
    form.log.clear();
    // Arrow keys move the focus within UpperRadio's group only, wrapping at its end, and each
    // button reached is checked and fires OnClick.
    form.UpperRadio.SetFocus();
    PressKey(GetFocus(), VK_DOWN);
    EXPECT_EQ(FocusedName(form), "LowerRadio");
    EXPECT_TRUE(form.LowerRadio.Checked());
    EXPECT_FALSE(form.UpperRadio.Checked());
    EXPECT_TRUE(form.FastRadio.Checked()) << "the next group as it was";
    PressKey(GetFocus(), VK_DOWN);
    EXPECT_EQ(FocusedName(form), "UpperRadio") << "round within the group";
    EXPECT_EQ(form.log, "LowerRadio.OnClick;UpperRadio.OnClick;");
}

// ---------------------------------------------------------------------- pages

TEST_F(ControlsTest, AClickOnATabShowsItsPageAndCtrlTabTurnsThePages) {
    RECT tab;
    // Clicking the middle of the second tab's rectangle acts as the user choosing page two, which,
    // unlike a change in code, fires OnChange.
    TabCtrl_GetItemRect(form.PageControl1.Handle(), 1, &tab);
    Click(form.PageControl1.Handle(), (tab.left + tab.right) / 2, (tab.top + tab.bottom) / 2);
    EXPECT_EQ(form.log, "PageControl1.OnChange;");
    EXPECT_EQ(form.PageControl1.ActivePageIndex(), 1);
    EXPECT_TRUE(form.TabSheet2.Visible());
    EXPECT_FALSE(form.TabSheet1.Visible());
    EXPECT_TRUE(form.XEdit.Visible()) << "the page's controls show with it";
    EXPECT_FALSE(form.NameEdit.Visible());

    form.log.clear();
    // The following page changes are made in code, so none may fire OnChange.
    form.NameEdit.SetFocus();  // hidden: keys would go nowhere
    form.PageControl1.SetActivePage(&form.TabSheet1);
    form.XEdit.SetFocus();
    form.PageControl1.SetActivePageIndex(0);
    EXPECT_EQ(form.log, "") << "in code: no event";
    // XEdit had the focus when its page was hidden, so the focus ends on the page control.
    EXPECT_EQ(FocusedName(form), "PageControl1") << "the focus left the page that went away";

    // Ctrl+Tab from page one turns to page two and fires OnChange as a user change.
    form.NameEdit.SetFocus();
    {
        HeldKey control(VK_CONTROL);
        PressKey(GetFocus(), VK_TAB);
    }
    EXPECT_EQ(form.PageControl1.ActivePageIndex(), 1);
    EXPECT_EQ(form.log, "PageControl1.OnChange;");
    {
        // Ctrl+Shift+Tab turns back to page one.
        HeldKey control(VK_CONTROL);
        HeldKey shift(VK_SHIFT);
        PressKey(GetFocus(), VK_TAB);
    }
    EXPECT_EQ(form.PageControl1.ActivePageIndex(), 0);
}

// Seven long captions on a page control 412 wide cannot fit on one row of tabs, so the control
// must wrap them.
TEST(PageControl, TabsThatDoNotFitTakeSeveralRowsAndThePagesLieBelowThem) {
    const char* captions[] = {"一般設定",     "自動追加しないファイル", "エクスプローラ", "ホットキー設定",
                              "色とフォント", "追っかけマウス",         "打ち出の小槌"};
    std::vector<TControlDesc> rows = {desc::PageControl(100, "PageControl1", {0, 0, 412, 281})};
    for (int i = 0; i < 7; ++i) rows.push_back(desc::TabSheet(101 + i, "TabSheet", captions[i], 100));
    rows.push_back(desc::CheckBox(110, "Check", "箱(&A)", {8, 8, 200, 17}).On(101));
    TFormParams params;
    params.ClassName = "TManyPagesForm";
    params.Width = 412;
    params.Height = 315;
    params.ClientSize = true;
    params.BorderStyle = TBorderStyle::bsDialog;
    params.Controls = rows;
    TForm form(params);
    auto& pages = form.Control<TPageControl>(100);
    ASSERT_EQ(pages.PageCount(), 7);
    EXPECT_GT(TabCtrl_GetRowCount(pages.Handle()), 1);
    RECT lastTab;
    TabCtrl_GetItemRect(pages.Handle(), 6, &lastTab);
    for (int i = 0; i < 7; ++i) {
        SCOPED_TRACE(captions[i]);
        EXPECT_EQ(TabText(pages.Handle(), i), captions[i]) << "in the rows' order";
        // With at least two rows of tabs, each page's top must sit at least two tab heights down.
        EXPECT_GE(pages.Pages(i).Bounds().Top, 2 * (lastTab.bottom - lastTab.top)) << "below the rows";
    }
    // A control whose parent is the first page is made a child of that page's window.
    EXPECT_EQ(GetParent(form.ControlById(110)->Handle()), pages.Pages(0).Handle());
}

// ------------------------------------------------------------------ pictures

// The form as it shows on the screen, once it has painted.
e2e::Screenshot Picture(const TForm& form) {
    // RDW_UPDATENOW paints the form and all its children before returning; ProcessMessages then
    // handles anything still queued before the capture.
    RedrawWindow(form.Handle(), nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    Application().ProcessMessages();
    return e2e::Screenshot(form.Handle());
}

// Window rectangles are in screen coordinates, the same ones the screenshot's At takes.
POINT ScreenCentre(const TControl& control) {
    RECT rect;
    GetWindowRect(control.Handle(), &rect);
    return {(rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2};
}

TEST_F(ControlsTest, AColourPanelShowsItsColourAndAPaintBoxItsPicture) {
    form.PageControl1.SetActivePageIndex(1);
    // Fills the whole box yellow, then a blue rectangle from (10,10) to (50,40), so (20,20) is
    // blue and (100,80) is yellow; each brush is deleted after use.
    form.PaintBox1.OnPaint = [](HDC canvas) {
        RECT all{0, 0, 177, 105};
        HBRUSH yellow = CreateSolidBrush(RGB(255, 255, 0));
        FillRect(canvas, &all, yellow);
        DeleteObject(yellow);
        RECT box{10, 10, 50, 40};
        HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
        FillRect(canvas, &box, blue);
        DeleteObject(blue);
    };
    form.PaintBox1.Repaint();
    // Reads the paint box's canvas directly, before anything has reached the screen.
    EXPECT_EQ(GetPixel(form.PaintBox1.Canvas(), 20, 20), RGB(0, 0, 255)) << "on the canvas";
    EXPECT_EQ(GetPixel(form.PaintBox1.Canvas(), 100, 80), RGB(255, 255, 0));

    e2e::Screenshot shot = Picture(form);
    // Without a copied picture the pixel reads below would be meaningless, so the test stops here.
    ASSERT_TRUE(shot.Copied());
    const POINT red = ScreenCentre(form.BackPanel);
    EXPECT_EQ(shot.At(red.x, red.y), RGB(255, 0, 0));
    const POINT highlight = ScreenCentre(form.SystemPanel);
    // Compared against the system colour read now, since it can differ between machines.
    EXPECT_EQ(shot.At(highlight.x, highlight.y), GetSysColor(COLOR_HIGHLIGHT))
        << "a system colour as it stands";
    POINT box{20, 20};
    ClientToScreen(form.PaintBox1.Handle(), &box);
    EXPECT_EQ(shot.At(box.x, box.y), RGB(0, 0, 255)) << "on the screen";
    EXPECT_EQ(shot.At(box.x + 80, box.y + 60), RGB(255, 255, 0));

    // After the colour change, the panel's centre must show blue on the next capture.
    form.BackPanel.SetColor(clBlue);
    shot = Picture(form);
    EXPECT_EQ(shot.At(red.x, red.y), RGB(0, 0, 255)) << "a new colour shows";
}

// The folder is everything up to and including the last backslash of the running program's path;
// with no backslash, npos plus one wraps to 0 and the bare name is returned.
std::wstring BinPath(const wchar_t* name) {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L'\\') + 1) + name;
}

// Saves a picture of each page next to the test program; only the saving is checked, not what the
// pictures show.
TEST_F(ControlsTest, PicturesOfBothPages) {
    form.ExampleCombo.SetItemIndex(1);
    form.ListBox1.SetItemIndex(2);
    form.SimpleCombo.SetItemIndex(1);
    form.CheckBox1.SetChecked(true);
    form.NameEdit.SetText("ランチャの名前");
    form.NameEdit.SetFocus();
    EXPECT_TRUE(Picture(form).SavePng(BinPath(L"controls_sample_page1.png")));

    form.PageControl1.SetActivePageIndex(1);
    form.XUpDown.SetPosition(42);
    form.DropList.SetItemIndex(0);
    // Captures this to draw with the form's font; the count 5 is the number of characters in the
    // string.
    form.PaintBox1.OnPaint = [this](HDC canvas) {
        RECT all{0, 0, 177, 105};
        FillRect(canvas, &all, GetSysColorBrush(COLOR_BACKGROUND));
        SelectObject(canvas, form.FontHandle());
        SetBkMode(canvas, TRANSPARENT);
        SetTextColor(canvas, RGB(255, 255, 255));
        TextOutW(canvas, 10, 10, L"通常の状態", 5);
    };
    form.PaintBox1.Repaint();
    EXPECT_TRUE(Picture(form).SavePng(BinPath(L"controls_sample_page2.png")));
}

}  // namespace
}  // namespace kalvort
