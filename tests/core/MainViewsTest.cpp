/*
 * Tests the main window's view helpers as plain functions. ViewKeyDown maps a key, its modifiers,
 * the view and the editing or dragging state to an action and to whether the key is taken.
 * TreeKeyPress filters typed characters for the tree, CompareRows orders list rows for a column
 * and direction through a supplied string comparison, and CaptionRefusal checks a new caption
 * against the data file. None of them needs a window, so each test calls them directly; the sort
 * tests build a small root and reset TRoot's class-wide state around it.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/MainViews.h"
#include "support/Cp932Codec.h"
#include "support/ItemTree.h"

namespace kalvort {
namespace {

using test::AddChild;
using enum TViewKeyAction;
using namespace view_keys;

// Modifier sets are bit masks, so the cases below combine them with |, as in kShift | kCtrl.
constexpr TShiftState kNone = 0;
constexpr TShiftState kShift = ssShift;
constexpr TShiftState kCtrl = ssCtrl;
constexpr TShiftState kAlt = ssAlt;

// Maps an action to its name so EXPECT_STREQ reports readable names on a mismatch; a value outside
// the switch falls through to "?".
const char* Name(TViewKeyAction action) {
    switch (action) {
        case None:
            return "none";
        case UpperFolderOpen:
            return "UpperFolderOpen";
        case Property:
            return "Property";
        case Open:
            return "Open";
        case Station:
            return "Station";
        case Delete:
            return "Delete";
        case MoveRecycled:
            return "MoveRecycled";
        case Copy:
            return "Copy";
        case Cut:
            return "Cut";
        case Paste:
            return "Paste";
        case Popup:
            return "Popup";
        case CancelDrag:
            return "CancelDrag";
    }
    return "?";
}

TEST(MainViewKeys, EachKeyRunsItsActionInEitherViewAndIsTakenAsTheTableSays) {
    constexpr auto L = TKeyView::List;
    constexpr auto T = TKeyView::Tree;
    constexpr auto O = TKeyView::Other;
    struct Case {
        TKeyView view;
        int key;
        TShiftState shift;
        bool editing, dragging;
        TViewKeyAction action;
        bool consumed;
    };
    // Priority, as the table shows: a drag takes every key in every view, with Esc becoming
    // CancelDrag. Without a drag, an in-place edit gets every key. Otherwise only the list and the
    // tree have view keys.
    const Case cases[] = {
        // Backspace: one group up in the list, nothing in the tree.
        {L, kBack, kNone, false, false, UpperFolderOpen, true},
        {L, kBack, kShift | kCtrl, false, false, UpperFolderOpen, true},
        {T, kBack, kNone, false, false, None, false},
        // Enter: the properties while Alt is held, whatever else is.
        {L, kReturn, kAlt, false, false, Property, true},
        {T, kReturn, kAlt | kShift, false, false, Property, true},
        {L, kReturn, kAlt | kCtrl, false, false, Property, true},
        {L, kReturn, kNone, false, false, Open, true},
        {T, kReturn, kShift, false, false, Open, true},
        {T, kReturn, kCtrl, false, false, Open, true},
        // Esc hides the window and goes on to the view.
        {L, kEscape, kNone, false, false, Station, false},
        {T, kEscape, kShift | kCtrl | kAlt, false, false, Station, false},
        // Delete: for good with Shift, else into the recycle bin.
        {L, kDelete, kShift, false, false, Delete, true},
        {T, kDelete, kShift | kCtrl, false, false, Delete, true},
        {L, kDelete, kShift | kAlt, false, false, Delete, true},
        {T, kDelete, kNone, false, false, MoveRecycled, true},
        {L, kDelete, kCtrl, false, false, MoveRecycled, true},
        {L, kDelete, kAlt, false, false, MoveRecycled, true},
        // C, X and V with Ctrl alone; taken with anything else held, and alone.
        {L, kC, kCtrl, false, false, Copy, true},
        {T, kX, kCtrl, false, false, Cut, true},
        {T, kV, kCtrl, false, false, Paste, true},
        {L, kC, kCtrl | kShift, false, false, None, true},
        {L, kC, kCtrl | kAlt, false, false, None, true},
        {T, kX, kCtrl | kShift | kAlt, false, false, None, true},
        {L, kV, kShift, false, false, None, true},
        {T, kV, kAlt, false, false, None, true},
        {L, kC, kNone, false, false, None, true},
        {T, kX, kNone, false, false, None, true},
        // Ctrl alone is the keys, not the mouse buttons held with them.
        {L, kC, kCtrl | ssLeft, false, false, Copy, true},
        // Shift+F10: the view's pop-up; F10 alone is taken and opens nothing.
        {L, kF10, kShift, false, false, Popup, true},
        {T, kF10, kShift | kCtrl, false, false, Popup, true},
        {L, kF10, kNone, false, false, None, true},
        {T, kF10, kCtrl, false, false, None, true},
        // Any other key is the view's.
        {L, 'A', kCtrl, false, false, None, false},
        {T, 0x28 /* Down */, kNone, false, false, None, false},
        {L, 0x71 /* F2 */, kNone, false, false, None, false},
        // A caption edited in place: its edit box gets every key.
        {L, kDelete, kShift, true, false, None, false},
        {T, kReturn, kNone, true, false, None, false},
        {L, kC, kCtrl, true, false, None, false},
        {T, kEscape, kNone, true, false, None, false},
        // Other windows of the form have no view keys.
        {O, kDelete, kNone, false, false, None, false},
        {O, kReturn, kNone, false, false, None, false},
        // A drag inside the window takes every key, anywhere; Esc ends it.
        {L, kEscape, kNone, false, true, CancelDrag, true},
        {O, kEscape, kShift, false, true, CancelDrag, true},
        {L, kDelete, kShift, false, true, None, true},
        {T, kC, kCtrl, false, true, None, true},
        {T, 'A', kNone, false, true, None, true},
        {O, 0x26 /* Up */, kShift, false, true, None, true},
    };
    for (const Case& c : cases) {
        // The trace names the view, key, modifiers and state, since a failing row of this long
        // table is hard to find by position.
        SCOPED_TRACE(testing::Message() << (c.view == L   ? "list"
                                            : c.view == T ? "tree"
                                                          : "other")
                                        << " key " << c.key << " shift " << int(c.shift)
                                        << (c.editing ? " editing" : "") << (c.dragging ? " dragging" : ""));
        const TViewKey key = ViewKeyDown(c.view, c.key, c.shift, c.editing, c.dragging);
        EXPECT_STREQ(Name(key.Action), Name(c.action));
        EXPECT_EQ(key.Consumed, c.consumed);
    }
}

TEST(MainViewKeys, TheTreeNeverSeesATypedEnter) {
    // Only a typed carriage return is swallowed, turned into the null character; a line feed and
    // every other character pass through unchanged.
    EXPECT_EQ(TreeKeyPress(L'\r'), L'\0');
    for (wchar_t typed : {L'a', L'\n', L' ', L'あ', L'\b'}) EXPECT_EQ(TreeKeyPress(typed), typed);
}

// ------------------------------------------------------------------ sorting

// The locale's order stood in for by bytes without case.
int CompareIgnoringCase(const std::string& a, const std::string& b) {
    // Lowercases ASCII letters only; every other byte stays as it is.
    auto lower = [](std::string s) {
        for (char& c : s)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return s;
    };
    // std::string::compare orders bytes as unsigned char, so captions with non-ASCII bytes, such
    // as ゴミ入れ, sort after ASCII letters.
    return lower(a).compare(lower(b));
}

class MainViewSort : public ::testing::Test {
protected:
    MainViewSort() {
        // TRoot keeps class-wide state, which is reset before building a root and again after
        // releasing it, so no test sees another's.
        TRoot::ResetClassWide();
        root = MakeItem<TRoot>();
        // The recycle bin is made and added first, so it is the root's child 0, ahead of the five
        // items.
        auto bin = MakeItem<TRecycledFolder>(root.get());
        root->AddItem(std::move(bin));
        AddChild<TLauncherExec>(root.get(), "memo", "C:\\b\\memo.exe");
        AddChild<TFolder>(root.get(), "Tools");
        AddChild<TLauncherURL>(root.get(), "Agenda", "http://a/");
        AddChild<TFolder>(root.get(), "games");
        AddChild<TLauncherFolder>(root.get(), "Data", "C:\\a");
    }
    ~MainViewSort() override {
        root.reset();
        TRoot::ResetClassWide();
    }

    // The root's children as a sort by Column in Direction orders them.
    std::vector<std::string> Sorted(int column, int direction) const {
        std::vector<const TExecItem*> items;
        for (int i = 0; i < root->GetCount(); ++i) items.push_back(root->GetItem(i));
        // stable_sort keeps equal items in group order, which the file-name cases rely on, because
        // the three groups all compare equal there.
        std::stable_sort(items.begin(), items.end(), [&](const TExecItem* a, const TExecItem* b) {
            return CompareRows(*a, *b, column, direction, CompareIgnoringCase) < 0;
        });
        std::vector<std::string> captions;
        for (const TExecItem* item : items) captions.push_back(item->Caption());
        return captions;
    }

    Owned<TRoot> root;
};

TEST_F(MainViewSort, ByNameTheGroupsComeFirstAndDescendingTurnsTheWholeOrderRound) {
    using Captions = std::vector<std::string>;
    // The recycle bin is a group like any other.
    EXPECT_EQ(Sorted(0, 1), (Captions{"games", "Tools", "ゴミ入れ", "Agenda", "Data", "memo"}));
    // Descending flips the whole comparison, so the groups-first rule flips too: the groups end up
    // last, with games last of all.
    EXPECT_EQ(Sorted(0, -1), (Captions{"memo", "Data", "Agenda", "ゴミ入れ", "Tools", "games"}));
    // By file name the groups' empty names come first.
    EXPECT_EQ(Sorted(1, 1), (Captions{"ゴミ入れ", "Tools", "games", "Data", "memo", "Agenda"}));
    EXPECT_EQ(Sorted(1, -1), (Captions{"Agenda", "memo", "Data", "ゴミ入れ", "Tools", "games"}));
    // The rows only: the group keeps its order.
    EXPECT_EQ(root->GetItem(1)->Caption(), "memo");
}

TEST_F(MainViewSort, OnlyTheSignOfTheLocalesAnswerCounts) {
    // Child 1 is memo and child 3 is Agenda, counting the bin as child 0.
    const TExecItem& memo = *root->GetItem(1);
    const TExecItem& agenda = *root->GetItem(3);
    // Returns the most extreme ints, so CompareRows must reduce the answer to -1, 0 or 1, because
    // negating INT32_MIN for the descending case has no int result.
    auto extreme = [](const std::string& a, const std::string& b) {
        return a == b ? 0 : a < b ? INT32_MIN : INT32_MAX;
    };
    // By name, Agenda before memo gives INT32_MIN; descending turns that into exactly 1, and the
    // swapped pair into -1.
    EXPECT_EQ(CompareRows(agenda, memo, 0, -1, extreme), 1);
    EXPECT_EQ(CompareRows(memo, agenda, 0, -1, extreme), -1);
    // An item compared with itself gives 0 in either direction.
    EXPECT_EQ(CompareRows(memo, memo, 1, -1, extreme), 0);
}

// ----------------------------------------------------------------- renaming

TEST(MainViewCaptions, ANameTheDataFileWouldNotReadBackIsRefusedWithTheDialogsWords) {
    const test::Cp932Codec codec;
    struct Case {
        const char* caption;
        const char* refusal;
    };
    // Only an exact tag line is refused: a trailing space or lower case makes an ordinary name,
    // and the empty caption is allowed too.
    const Case cases[] = {
        {"[FOLDER]", "名前に「[FOLDER]」は使えません。データファイルの区切りの行と同じ文字です。"},
        {"[/LAUNCHERURL]",
         "名前に「[/LAUNCHERURL]」は使えません。データファイルの区切りの行と同じ文字です。"},
        {"[ROOTCOMPOSITE]",
         "名前に「[ROOTCOMPOSITE]」は使えません。データファイルの区切りの行と同じ文字です。"},
        {"\xF0\x9F\x98\x80",
         "名前に、データファイルに保存できない文字があります。その文字を除いてください。"},
        {"[FOLDER] ", nullptr},
        {"[folder]", nullptr},
        {"表計算", nullptr},
        {"", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        // CaptionRefusal returns the dialog's text for a refused name and an empty optional
        // otherwise.
        const std::optional<std::string> refusal = CaptionRefusal(c.caption, codec);
        // value_or("none") turns a missing refusal into a visible mismatch instead of a throw. The
        // message after EXPECT_FALSE is streamed only when the check fails, that is, when a
        // refusal is present, so the dereference always has a value.
        if (c.refusal)
            EXPECT_EQ(refusal.value_or("none"), c.refusal);
        else
            EXPECT_FALSE(refusal) << *refusal;
    }
}

}  // namespace
}  // namespace kalvort
