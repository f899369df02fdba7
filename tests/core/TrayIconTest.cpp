// The tray icon's decisions against a recording shell: identifiers, the
// record the shell gets, the add with its retries and messages, the tip cut
// in the Japanese code page, the callback table, the busy flag, the pending
// menu position and the menus' free notification.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/Exceptions.h"
#include "core/TrayIcon.h"
#include "support/Cp932Codec.h"

namespace kalvort {

// The user-interface layer's menu, as far as the tray sees it: a name.
class TPopupMenu {
public:
    // Only the name is kept, so the popup and free-notification logs can say which menu the tray
    // used.
    explicit TPopupMenu(std::string name) : Name(std::move(name)) {}
    std::string Name;
};

namespace {

using Log = std::vector<std::string>;

// Short names for the three shell commands, logged as the command plus the icon ID, such as add 1.
std::string CommandName(TNotifyMessage message) {
    switch (message) {
        case TNotifyMessage::Add:
            return "add";
        case TNotifyMessage::Modify:
            return "modify";
        case TNotifyMessage::Delete:
            return "delete";
    }
    return "?";
}

// One answer of the shell: success, and the error it leaves (none: the
// thread's error is left as it was).
struct Answer {
    bool ok;
    std::optional<std::uint32_t> error;
};

class FakeShell : public ITrayShell {
public:
    // Logs each call and keeps a copy of its record; with no scripted answers every call succeeds,
    // otherwise one answer is used up and lastError is written only when that answer carries an
    // error.
    bool NotifyIcon(TNotifyMessage message, const TNotifyIconData& data, std::uint32_t& lastError) override {
        log.push_back(CommandName(message) + " " + std::to_string(data.ID));
        records.push_back(data);
        if (answers.empty()) return true;
        Answer answer = answers.front();
        answers.pop_front();
        if (answer.error) lastError = *answer.error;
        return answer.ok;
    }
    void Sleep(int milliseconds) override { log.push_back("sleep " + std::to_string(milliseconds)); }
    // Always answers 5,6, which is why every event and menu position below shows those
    // coordinates.
    TPoint CursorPos() override {
        log.push_back("cursor");
        return cursor;
    }
    // Returns the same window on every call but logs only the first, so a fixture sees window
    // once, just before its first add.
    void* NotifyWindow(void*) override {
        if (!windowMade) log.push_back("window");
        windowMade = true;
        return &window;
    }
    // Logs foreground owner only for the fixture's ownerWindow address, then runs whileForeground
    // to play out messages that arrive during the call.
    void SetForegroundOwner(void* owner) override {
        log.push_back(owner == &ownerWindow ? "foreground owner" : "foreground ?");
        if (whileForeground) whileForeground();
    }
    // whilePopup runs while the menu counts as open, which lets a test send callbacks from inside
    // it.
    void Popup(TPopupMenu& menu, int x, int y) override {
        log.push_back("popup " + menu.Name + " " + std::to_string(x) + " " + std::to_string(y));
        if (whilePopup) whilePopup();
    }

    Log log;
    std::vector<TNotifyIconData> records;
    std::deque<Answer> answers;
    TPoint cursor{5, 6};
    int window = 0;
    int ownerWindow = 0;
    bool windowMade = false;
    std::function<void()> whileForeground;
    std::function<void()> whilePopup;
};

class TrayTest : public ::testing::Test {
protected:
    // A tray of the form, with an image, not yet shown.
    std::unique_ptr<TTrayIcon> MakeTray() {
        // Constructing the tray enters it into list, which hands out its identifier, so trays made
        // in order here get 1, 2, 3.
        auto tray = std::make_unique<TTrayIcon>(list, &shell.ownerWindow);
        tray->SetIcon(&image);
        return tray;
    }
    // Returns the calls so far and clears the log, so each check sees only what happened since the
    // last one.
    Log TakeLog() { return std::exchange(shell.log, {}); }

    FakeShell shell;
    test::Cp932Codec codec;
    // list is built from shell and codec, so those two must stay declared above it to be
    // constructed first.
    TTrayIconList list{shell, codec};
    int image = 0;
};

// Turns an EInvalidOperation into its message and success into (no error); any other exception
// passes through to the test.
std::string MessageOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EInvalidOperation& e) {
        return e.what();
    }
    return "(no error)";
}

// ---------------------------------------------------------------- identifiers

TEST_F(TrayTest, NewTraysTakeTheNumberAfterTheLastEntryStepUpPastTakenOnesAndReuseFreedOnes) {
    auto a = MakeTray();
    auto b = MakeTray();
    EXPECT_EQ(a->IconID(), 1);
    EXPECT_EQ(b->IconID(), 2);

    // The last entry's number plus one, not the highest in use.
    a->SetIconID(9);
    // The entries are a (now 9) and b (2); the last is b, so the new tray gets 3. That tray is a
    // temporary, freed at the end of this statement, which leaves 3 free for a next.
    EXPECT_EQ(MakeTray()->IconID(), 3);

    // Entries 3 and 2: the next after the last (2) is taken, so one further.
    a->SetIconID(3);
    auto c = MakeTray();
    EXPECT_EQ(c->IconID(), 4);
    EXPECT_EQ(list.Find(3), a.get());
    EXPECT_EQ(list.Find(4), c.get());

    // Freeing a tray removes it from the list, leaving a and b.
    c.reset();
    EXPECT_EQ(list.Find(4), nullptr);
    EXPECT_EQ(list.Count(), 2);
}

TEST_F(TrayTest, IdentifiersBelowOneOrOfAnotherTrayAreRefusedAndTheOwnChangesNothing) {
    auto a = MakeTray();
    auto b = MakeTray();
    // b is shown, so any change of identifier would appear as shell calls in the log.
    b->SetRegistered(true);
    TakeLog();
    struct Case {
        int value;
        const char* message;
    };
    for (const Case& c : {Case{0, "0以下は指定できません"}, Case{-3, "0以下は指定できません"},
                          Case{1, "同じアイコン識別子が有ります"}, Case{2, "(no error)"}}) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(MessageOf([&] { b->SetIconID(c.value); }), c.message);
        // Refused or accepted, the identifier and the shown state stay as they were and the shell
        // hears nothing, since 2 is already b's own.
        EXPECT_EQ(b->IconID(), 2);
        EXPECT_TRUE(b->Registered());
        EXPECT_EQ(TakeLog(), Log{});
    }
}

TEST_F(TrayTest, ANewIdentifierMovesAShownIconAndOnlyRenamesAHiddenOne) {
    auto tray = MakeTray();
    tray->SetRegistered(true);
    TakeLog();
    tray->SetIconID(7);
    // A shown icon is deleted under the old identifier and added under the new one, and from then
    // on the list finds it only by the new one.
    EXPECT_EQ(TakeLog(), (Log{"delete 1", "add 7"}));
    EXPECT_TRUE(tray->Registered());
    EXPECT_TRUE(tray->IconAdded());
    EXPECT_EQ(list.Find(7), tray.get());
    EXPECT_EQ(list.Find(1), nullptr);

    tray->SetRegistered(false);
    TakeLog();
    tray->SetIconID(8);
    EXPECT_EQ(TakeLog(), Log{});
    EXPECT_FALSE(tray->Registered());
}

// --------------------------------------------------------------------- record

TEST_F(TrayTest, TheRecordNamesTheSharedWindowTheCallbackTheIconAndTheTip) {
    auto tray = MakeTray();
    tray->SetTipString("カルボト");
    EXPECT_EQ(TakeLog(), Log{}) << "nothing reaches the shell before the icon is meant to be shown";

    tray->SetRegistered(true);
    EXPECT_EQ(TakeLog(), (Log{"window", "add 1"}));
    ASSERT_EQ(shell.records.size(), 1u);
    const TNotifyIconData& added = shell.records[0];
    EXPECT_EQ(added.Wnd, &shell.window);
    EXPECT_EQ(added.ID, 1u);
    EXPECT_EQ(added.Flags, 7u);
    EXPECT_EQ(added.CallbackMessage, kWMTrayNotify);
    EXPECT_EQ(kWMTrayNotify, 0x466u);
    EXPECT_EQ(added.Icon, &image);
    EXPECT_EQ(added.Tip, "カルボト");

    // Once added, changes modify the icon; an empty tip drops the tip flag.
    int other = 0;
    tray->SetIcon(&other);
    tray->SetTipString("");
    EXPECT_EQ(TakeLog(), (Log{"modify 1", "modify 1"}));
    EXPECT_EQ(shell.records.back().Icon, &other);
    // Flags fall from 7 to 3 when the tip is emptied, so the tip flag is the bit worth 4; the
    // window stays the same shared one.
    EXPECT_EQ(shell.records.back().Flags, 3u);
    EXPECT_EQ(shell.records.back().Tip, "");
    EXPECT_EQ(shell.records.back().Wnd, &shell.window);
}

TEST_F(TrayTest, TipsAreCutAtTheLastCharacterThatEndsWithinSixtyThreeAnsiBytes) {
    auto tray = MakeTray();
    tray->SetRegistered(true);
    struct Case {
        const char* name;
        std::string tip;
        std::string shown;
    };
    auto times = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i) out += s;
        return out;
    };
    // Trace of the last case: 62 ASCII bytes fit, but the two-byte 漢 would need bytes 63 and 64,
    // so the cut falls before it and the tip is 62 bytes. The first case needs no character
    // boundary: its 100 one-byte characters are cut to 63.
    const Case cases[] = {
        {"100 ASCII bytes", times("x", 100), times("x", 63)},
        {"exactly 63 bytes", "a" + times("あ", 31), "a" + times("あ", 31)},
        // 31 double-byte characters take 62 bytes; the 32nd would need 64.
        {"double-byte characters", times("あ", 40), times("あ", 31)},
        {"half-width katakana are one byte", times("ｶ", 70), times("ｶ", 63)},
        {"a lead byte would be the 63rd", times("x", 62) + "漢字", times("x", 62)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tray->SetTipString(c.tip);
        EXPECT_EQ(shell.records.back().Tip, c.shown);
        // Measured in the code page's bytes, not in the UTF-8 bytes of the stored text.
        EXPECT_LE(codec.ToAnsi(shell.records.back().Tip).size(), kTipBytes);
        EXPECT_EQ(tray->TipString(), c.tip) << "the tray keeps the whole text";
    }
}

// ---------------------------------------------------------------- adding

TEST_F(TrayTest, AnAddThatTimesOutIsRetriedAndCountedInTheMessage) {
    constexpr std::uint32_t kTimeout = 1460;
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        Log calls;
        std::string message;
    };
    // A timed-out add is followed by a 100 ms sleep and a modify. A modify that succeeds means the
    // add had worked; one that fails leads to another add. After three such rounds a fourth
    // time-out ends the retries, and the number in the message counts the rounds done: 0, 1 or 3
    // here.
    const Case cases[] = {
        {"added at once", {}, {"add 1"}, "(no error)"},
        {"the time-out hid a good add",
         {{false, kTimeout}, {true, 0}},
         {"add 1", "sleep 100", "modify 1"},
         "(no error)"},
        {"added at the second try",
         {{false, kTimeout}, {false, 0}, {true, 0}},
         {"add 1", "sleep 100", "modify 1", "add 1"},
         "(no error)"},
        {"three time-outs",
         {{false, kTimeout},
          {false, 0},
          {false, kTimeout},
          {false, 0},
          {false, kTimeout},
          {false, 0},
          {false, kTimeout}},
         {"add 1", "sleep 100", "modify 1", "add 1", "sleep 100", "modify 1", "add 1", "sleep 100",
          "modify 1", "add 1"},
         "タスクトレイに登録できません(3)"},
        {"another error at once", {{false, 5}}, {"add 1"}, "タスクトレイに登録できません(0)"},
        {"another error after a time-out",
         {{false, kTimeout}, {false, 0}, {false, 5}},
         {"add 1", "sleep 100", "modify 1", "add 1"},
         "タスクトレイに登録できません(1)"},
        // The shell fails without saying why: an error left from an earlier
        // call must not count as a time-out.
        {"no error given", {{false, std::nullopt}}, {"add 1"}, "タスクトレイに登録できません(0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto tray = MakeTray();
        TakeLog();
        shell.answers.assign(c.answers.begin(), c.answers.end());
        EXPECT_EQ(MessageOf([&] { tray->SetRegistered(true); }), c.message);
        Log calls = TakeLog();
        // The shared window is made only in the first case of the loop, so its entry is removed to
        // compare the same call lists in every case.
        std::erase(calls, "window");
        EXPECT_EQ(calls, c.calls);
        EXPECT_TRUE(tray->Registered()) << "a failed add keeps the icon meant to be shown";
        EXPECT_EQ(tray->IconAdded(), c.message == "(no error)");
        // Every scripted answer must have been used, so the tray made exactly the scripted calls.
        EXPECT_TRUE(shell.answers.empty());
    }
}

TEST_F(TrayTest, AFailedAddIsTriedAgainAtTheNextUpdateAndAFailedModifyIsReported) {
    auto tray = MakeTray();
    shell.answers = {{false, 5}};
    EXPECT_EQ(MessageOf([&] { tray->SetRegistered(true); }), "タスクトレイに登録できません(0)");
    TakeLog();
    tray->SetTipString("new");
    // The failed add left the icon meant to be shown but not added, so the next update adds
    // instead of modifying.
    EXPECT_EQ(TakeLog(), Log{"add 1"});
    EXPECT_TRUE(tray->IconAdded());

    shell.answers = {{false, 5}};
    // A failing modify is reported with the bare message and no count, and it does not clear
    // IconAdded.
    EXPECT_EQ(MessageOf([&] { tray->SetTipString("newer"); }), "タスクトレイに登録できません");
    EXPECT_TRUE(tray->IconAdded());
}

TEST_F(TrayTest, ShowingNeedsAnImageAndRemovingTheImageOrTheIconEndsBoth) {
    TTrayIcon bare(list, nullptr);
    // This tray never got an image; it took identifier 1, which is why the next tray below is 2.
    EXPECT_EQ(MessageOf([&] { bare.SetRegistered(true); }), "アイコンが指定されていません");
    EXPECT_FALSE(bare.Registered());
    EXPECT_EQ(TakeLog(), Log{});

    auto tray = MakeTray();
    tray->SetRegistered(true);
    TakeLog();
    tray->SetIcon(nullptr);
    EXPECT_EQ(TakeLog(), Log{"delete 2"});
    EXPECT_FALSE(tray->Registered());
    EXPECT_FALSE(tray->IconAdded());

    // A refused delete is ignored; a tray never added deletes nothing.
    tray->SetIcon(&image);
    tray->SetRegistered(true);
    // The delete below is refused, yet RemoveIcon afterwards makes no call, so the tray no longer
    // counts the icon as added.
    shell.answers = {{false, 5}};
    tray->SetRegistered(false);
    EXPECT_FALSE(tray->Registered());
    TakeLog();
    tray->RemoveIcon();
    EXPECT_EQ(TakeLog(), Log{});

    // Freeing a shown tray takes its icon away.
    tray->SetRegistered(true);
    TakeLog();
    tray.reset();
    EXPECT_EQ(TakeLog(), Log{"delete 2"});
}

TEST_F(TrayTest, ANewNotificationAreaGetsTheIconsThatAreMeantToBeShown) {
    auto shown = MakeTray();
    auto hidden = MakeTray();
    auto failing = MakeTray();
    shown->SetRegistered(true);
    shell.answers = {{false, 5}};
    // Only catches the expected refusal; failing is then meant to be shown but not added.
    MessageOf([&] { failing->SetRegistered(true); });
    TakeLog();

    shell.answers = {{true, 0}, {false, 5}, {false, 5}};
    list.TaskbarCreated();
    // The shown and the failing trays are added again and the hidden one is skipped. The failed
    // add of 3 is followed by a modify, which also fails here, and TaskbarCreated itself raises
    // nothing.
    EXPECT_EQ(TakeLog(), (Log{"add 1", "add 3", "modify 3"}));
    EXPECT_TRUE(shown->IconAdded());
    EXPECT_FALSE(hidden->IconAdded());
    EXPECT_FALSE(failing->IconAdded());
    EXPECT_TRUE(failing->Registered());

    list.TaskbarCreated();
    // With no answers left every call succeeds, so the second broadcast adds both.
    EXPECT_EQ(TakeLog(), (Log{"add 1", "add 3"}));
    EXPECT_TRUE(failing->IconAdded());
}

// Any program may broadcast the message: the shell that still holds the
// icon refuses a second add, and the icon must still leave with the tray.
TEST_F(TrayTest, ANewNotificationAreaMessageWhileTheShellHoldsTheIconKeepsItKnownAsAdded) {
    auto tray = MakeTray();
    tray->SetRegistered(true);
    TakeLog();
    // The add is refused with no error but the modify succeeds, so the shell still held the icon
    // and the tray counts it as added.
    shell.answers = {{false, 0}, {true, 0}};
    list.TaskbarCreated();
    EXPECT_EQ(TakeLog(), (Log{"add 1", "modify 1"}));
    EXPECT_TRUE(tray->IconAdded());
    EXPECT_TRUE(tray->Registered());
    tray->SetTipString("新しい");
    EXPECT_EQ(TakeLog(), Log{"modify 1"}) << "shown as the icon it is";
    tray.reset();
    EXPECT_EQ(TakeLog(), Log{"delete 1"}) << "the icon leaves with the tray";
}

// -------------------------------------------------------------- callbacks

class Events {
public:
    explicit Events(TTrayIcon& tray) {
        auto button = [](TMouseButton b) {
            // Maps the button to L, R or M for the log; a double click logs only its button.
            return b == TMouseButton::mbLeft ? "L" : b == TMouseButton::mbRight ? "R" : "M";
        };
        tray.OnDblClick = [this, button](TMouseButton b) { log.push_back(std::string("dbl ") + button(b)); };
        tray.OnMouseMove = [this](TShiftState s, int x, int y) { Add("move", "", s, x, y); };
        tray.OnMouseDown = [this, button](TMouseButton b, TShiftState s, int x, int y) {
            Add("down", button(b), s, x, y);
        };
        tray.OnMouseUp = [this, button](TMouseButton b, TShiftState s, int x, int y) {
            Add("up", button(b), s, x, y);
        };
    }
    // The shift state is logged as its integer value, then the position.
    void Add(const char* what, const char* button, TShiftState s, int x, int y) {
        log.push_back(std::string(what) + " " + button + " " + std::to_string(int{s}) + " " +
                      std::to_string(x) + "," + std::to_string(y));
    }
    Log log;
};

TEST_F(TrayTest, EachMouseMessageBecomesItsEventWithTheCursorReadFirst) {
    auto tray = MakeTray();
    Events events(*tray);
    struct Case {
        std::uint64_t message;
        std::string event;
    };
    const std::string left = std::to_string(int{ssLeft}), right = std::to_string(int{ssRight}),
                      middle = std::to_string(int{ssMiddle});
    // 0x209, 0x20A and 0 raise no event, yet the cursor is still read first for each.
    const Case cases[] = {
        {0x200, "move  0 5,6"},
        {0x201, "down L " + left + " 5,6"},
        {0x202, "up L " + left + " 5,6"},
        {0x203, "dbl L"},
        {0x204, "down R " + right + " 5,6"},
        {0x205, "up R " + right + " 5,6"},
        {0x206, "dbl R"},
        {0x207, "down M " + middle + " 5,6"},
        {0x208, "up M " + middle + " 5,6"},
        {0x209, ""} /* middle double */,
        {0x20A, ""},
        {0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        events.log.clear();
        TakeLog();
        list.TrayNotify(1, c.message);
        EXPECT_EQ(events.log, c.event.empty() ? Log{} : Log{c.event});
        ASSERT_FALSE(shell.log.empty());
        EXPECT_EQ(shell.log.front(), "cursor");
    }

    // Another tray's identifier, or none at all: nothing happens.
    events.log.clear();
    TakeLog();
    list.TrayNotify(2, 0x201);
    // The low 32 bits of this identifier are 1, yet it reaches no tray, so the identifier is
    // compared whole.
    list.TrayNotify(0x100000001ull, 0x201);
    EXPECT_EQ(events.log, Log{});
    EXPECT_EQ(TakeLog(), (Log{"cursor", "cursor"}));
}

TEST_F(TrayTest, APressBringsTheOwnerForwardFiresItsEventAndOpensTheButtonsMenu) {
    auto tray = MakeTray();
    Events events(*tray);
    TPopupMenu left("L"), right("R");
    tray->SetPopupMenuL(&left);
    tray->SetPopupMenuR(&right);
    // Writes into the event list, so the order shows the owner is brought forward before the
    // mouse-down event fires.
    shell.whileForeground = [&] { events.log.push_back("(messages run)"); };
    TakeLog();

    list.TrayNotify(1, 0x201);
    // Order of a press: the cursor is read, the owner is brought forward, the down event fires,
    // and then the button's menu opens at the cursor.
    EXPECT_EQ(TakeLog(), (Log{"cursor", "foreground owner", "popup L 5 6"}));
    EXPECT_EQ(events.log, (Log{"(messages run)", "down L " + std::to_string(int{ssLeft}) + " 5,6"}));
    list.TrayNotify(1, 0x204);
    EXPECT_EQ(TakeLog(), (Log{"cursor", "foreground owner", "popup R 5 6"}));
    list.TrayNotify(1, 0x207);
    EXPECT_EQ(TakeLog(), (Log{"cursor", "foreground owner"})) << "the middle button has no menu";
    list.TrayNotify(1, 0x202);
    EXPECT_EQ(TakeLog(), Log{"cursor"}) << "menus open on the press, not on the release";

    // A tray whose owner is no form brings nothing forward.
    TTrayIcon ownerless(list, nullptr);
    ownerless.SetPopupMenuL(&left);
    TakeLog();
    // TrayNotify takes a 64-bit identifier, so the tray's int identifier is widened.
    list.TrayNotify(static_cast<std::uint64_t>(ownerless.IconID()), 0x201);
    EXPECT_EQ(TakeLog(), (Log{"cursor", "popup L 5 6"}));
}

TEST_F(TrayTest, APendingPositionServesTheNextPressOnlyWhateverItsButton) {
    auto tray = MakeTray();
    TPopupMenu left("L");
    tray->SetPopupMenuL(&left);
    tray->PopupX = 100;
    tray->PopupY = 200;
    // The first press uses 100,200 and resets both to -1, so the second press falls back to the
    // cursor.
    list.TrayNotify(1, 0x201);
    list.TrayNotify(1, 0x201);
    Log popups;
    for (const std::string& entry : TakeLog())
        if (entry.starts_with("popup")) popups.push_back(entry);
    EXPECT_EQ(popups, (Log{"popup L 100 200", "popup L 5 6"}));

    // A middle press uses it up without a menu.
    tray->PopupX = 100;
    tray->PopupY = 200;
    list.TrayNotify(1, 0x207);
    // -1 in both marks that no position is pending.
    EXPECT_EQ(tray->PopupX, -1);
    EXPECT_EQ(tray->PopupY, -1);
}

TEST_F(TrayTest, CallbacksWhileOneIsHandledAreDroppedAndTheFlagNeverStaysSet) {
    auto tray = MakeTray();
    Events events(*tray);
    TPopupMenu left("L");
    tray->SetPopupMenuL(&left);

    // While the menu is open, real and performed callbacks alike are dropped.
    bool busyInside = false;
    shell.whilePopup = [&] {
        busyInside = list.Busy();
        // Both calls come while the first press is still being handled, so neither fires an event
        // and the log keeps only the first press.
        list.TrayNotify(1, 0x201);
        list.TrayNotify(1, 0x204);
    };
    list.TrayNotify(1, 0x201);
    EXPECT_TRUE(busyInside);
    EXPECT_EQ(events.log.size(), 1u);
    EXPECT_FALSE(list.Busy());
    shell.whilePopup = nullptr;

    // An event that fails still ends the handling.
    tray->OnMouseDown = [](TMouseButton, TShiftState, int, int) { throw std::runtime_error("failed"); };
    // The exception leaves TrayNotify, yet Busy is cleared, so the next press runs all the way to
    // its popup.
    EXPECT_THROW(list.TrayNotify(1, 0x201), std::runtime_error);
    EXPECT_FALSE(list.Busy());
    tray->OnMouseDown = nullptr;
    TakeLog();
    list.TrayNotify(1, 0x201);
    EXPECT_EQ(TakeLog().back(), "popup L 5 6");
}

// ------------------------------------------------------------------- menus

class NotifiedTray : public TTrayIcon {
public:
    using TTrayIcon::TTrayIcon;
    Log asked;

protected:
    // Records the name of each menu the tray asks to hear about when it is freed.
    void FreeNotification(TPopupMenu& menu) override { asked.push_back(menu.Name); }
};

TEST_F(TrayTest, AFreedMenuIsDroppedFromEveryButtonThatHoldsIt) {
    NotifiedTray tray(list, &shell.ownerWindow);
    TPopupMenu both("B"), right("R");
    tray.SetPopupMenuL(&both);
    tray.SetPopupMenuR(&both);
    tray.SetPopupMenuL(nullptr);
    tray.SetPopupMenuL(&both);
    // There is one request per SetPopupMenu call that gives a menu, even when the other button
    // already holds the same menu; setting null asks nothing.
    EXPECT_EQ(tray.asked, (Log{"B", "B", "B"})) << "every menu given asks to be told when it is freed";

    // right is held by no button, so its notification changes nothing.
    tray.Notification(&right);
    EXPECT_EQ(tray.PopupMenuL(), &both);
    EXPECT_EQ(tray.PopupMenuR(), &both);
    tray.Notification(&both);
    EXPECT_EQ(tray.PopupMenuL(), nullptr);
    EXPECT_EQ(tray.PopupMenuR(), nullptr);

    // A press then opens nothing.
    TakeLog();
    list.TrayNotify(static_cast<std::uint64_t>(tray.IconID()), 0x201);
    list.TrayNotify(static_cast<std::uint64_t>(tray.IconID()), 0x204);
    // With both menus gone, a press still brings the owner forward but opens no popup.
    EXPECT_EQ(TakeLog(), (Log{"cursor", "foreground owner", "cursor", "foreground owner"}));
}

}  // namespace
}  // namespace kalvort
