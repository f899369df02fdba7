// The chasing mouse and the shake gesture, tick by tick: traces of the
// cursor, one position per 200 ms tick, and what each tick did to the
// chasing window and the menu.

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "core/MouseTick.h"

namespace kalvort {
namespace {

// Ticks at one place; X kLost: the system gives no cursor position.
struct Hold {
    int X;
    int Y;
    int Ticks;
};
// A Hold whose X is this value makes FakeHost::CursorPos fail, so the tick gets no position at all
// and the Hold's Y is ignored.
constexpr int kLost = INT_MIN;

// Records each tick's effect through Did, which overwrites the last character of ticks. The test
// loop must therefore push a '-' before every Tick, and when one tick calls several host methods,
// only the last one's letter remains.
class FakeHost : public IMouseTickHost {
public:
    // When the cursor is lost, position is left untouched, so the caller's variable keeps whatever
    // it held before.
    bool CursorPos(TPoint& position) override {
        if (cursor.X == kLost) return false;
        position = cursor;
        return true;
    }
    bool MainWindowHidden() override { return mainHidden; }
    int LauncherMenuItemCount() override { return menuItems; }
    void CollapseMouseForm() override { Did('c'); }
    // Every shown rectangle is kept in call order, so a trace checks where and how often the
    // window appeared, not only its last place.
    void ShowMouseForm(const TBounds& bounds) override {
        Did('S');
        shown.push_back(bounds);
    }
    void OpenLauncherMenu() override { Did('M'); }

    // One character per tick: '-' nothing, 'c' collapsed, 'S' collapsed and
    // shown again, 'M' collapsed and the menu opened.
    void Did(char what) { ticks.back() = what; }

    TPoint cursor;
    // These defaults let the chasing mouse show: the main window is hidden and the menu is not
    // empty. A trace overrides them through its own fields.
    bool mainHidden = true;
    int menuItems = 3;
    std::string ticks;
    std::vector<TBounds> shown;
};

// Default settings. The traces below show they run the chasing mouse with offset (20, 20) and a 15
// by 15 window.
TMouseTickSettings Chasing() {
    return {};
}

// Turns the chasing mouse off and the shake gesture on. The traces show the remaining defaults ask
// for a left swing then a right one, each wider than 100 pixels, sampled every other tick.
TMouseTickSettings Gesture() {
    TMouseTickSettings s;
    s.MouseFormEnabled = false;
    s.UchidenoKoduti = true;
    return s;
}

// One expected run: the cursor holds are fed tick by tick, ticks must equal the host's letters and
// shown its rectangles. mainHidden and menuItems default to FakeHost's own values.
struct Trace {
    const char* name;
    TMouseTickSettings settings;
    std::vector<Hold> cursor;
    std::string ticks;
    std::vector<TBounds> shown = {};
    bool mainHidden = true;
    int menuItems = 3;
};

// Applies change to a copy and returns it, so a row can alter one preset without touching the
// presets shared by other rows.
template <class F>
TMouseTickSettings With(TMouseTickSettings s, F change) {
    change(s);
    return s;
}

// Eleven ticks at (500, 500): past the inert start, the window's countdown
// runs out at the eleventh. Gesture samples come at the odd ticks.
constexpr Hold kStill{500, 500, 11};

// A left swing between the samples of ticks 9 and 11, a right one between
// those of ticks 11 and 13.
const std::vector<Hold> kLeftRight = {kStill, {350, 500, 2}, {500, 500, 1}};

TEST(MouseTick, TracesOfTheCursorGiveTheWindowAndTheMenu) {
    // Worked example for kLeftRight with Gesture. Ticks 0 to 10 hold 500, ticks 11 and 12 hold
    // 350, and tick 13 holds 500. The samples at ticks 9, 11 and 13 read 500, 350 and 500: a
    // 150-pixel left swing, then a 150-pixel right one, both over the range of 100. So tick 13
    // opens the menu, the fourteenth letter 'M'.
    const Trace traces[] = {
        // The shake gesture.
        {"left then right opens the menu", Gesture(), kLeftRight, "----------cccM"},
        {"also with the main window shown and an empty menu",
         Gesture(),
         kLeftRight,
         "----------cccM",
         {},
         false,
         0},
        {"a first swing of exactly the range is none",
         Gesture(),
         {kStill, {400, 500, 2}, {550, 500, 1}},
         "----------cccc"},
        {"a second swing of exactly the range is none",
         Gesture(),
         {kStill, {350, 500, 2}, {450, 500, 1}},
         "----------cccc"},
        {"30 pixels down in the last tick stop a left-first shake",
         Gesture(),
         {kStill, {350, 500, 2}, {500, 530, 1}},
         "----------cccc"},
        {"so do 30 pixels up", Gesture(), {kStill, {350, 500, 2}, {500, 470, 1}}, "----------cccc"},
        {"29 pixels do not", Gesture(), {kStill, {350, 500, 2}, {500, 529, 1}}, "----------cccM"},
        {"only the last tick's vertical travel counts",
         Gesture(),
         {kStill, {350, 500, 1}, {350, 700, 1}, {500, 700, 1}},
         "----------cccM"},
        {"right first is the mirror, without a vertical bound",
         With(Gesture(), [](auto& s) { s.UchideLeftFast = false; }),
         {kStill, {650, 500, 2}, {500, 900, 1}},
         "----------cccM"},
        {"left first takes no right-first shake",
         Gesture(),
         {kStill, {650, 500, 2}, {500, 500, 1}},
         "----------cccc"},
        {"a wider range needs wider swings", With(Gesture(), [](auto& s) { s.UchideRangeX = 150; }),
         kLeftRight, "----------cccc"},
        {"the same movement fires once",
         Gesture(),
         {kStill, {350, 500, 2}, {500, 500, 2}, {650, 500, 1}},
         "----------cccMcc"},
        {"a count of 2 samples every third tick",
         With(Gesture(), [](auto& s) { s.UchideMovingCount = 2; }),
         {kStill, {350, 500, 5}, {500, 500, 1}},
         "----------ccccccM"},
        {"a shake in the first ten ticks is lost",
         Gesture(),
         {{500, 500, 3}, {350, 500, 2}, {500, 500, 6}},
         "----------c"},
        {"a negative count samples every other tick",
         With(Gesture(), [](auto& s) { s.UchideMovingCount = -3; }), kLeftRight, "----------cccM"},
        {"a negative range is the default one: a still cursor opens nothing",
         With(Gesture(), [](auto& s) { s.UchideRangeX = -100; }),
         {{500, 500, 30}},
         "----------cccccccccccccccccccc"},
        {"and a shake beyond the default range opens the menu",
         With(Gesture(), [](auto& s) { s.UchideRangeX = INT_MIN; }), kLeftRight, "----------cccM"},
        {"with the gesture off a shake opens nothing",
         With(Gesture(), [](auto& s) { s.UchidenoKoduti = false; }), kLeftRight, "----------cccc"},

        // The chasing mouse.
        {"shows at the cursor plus the offset, stays its interval, then follows",
         Chasing(),
         {{100, 100, 10}, {110, 100, 1}, {150, 100, 10}, {160, 100, 1}},
         "----------S---------cS",
         {{130, 120, 15, 15}, {180, 120, 15, 15}}},
        {"a negative interval is the default one",
         With(Chasing(), [](auto& s) { s.MouseAppearInterval = -5; }),
         {{100, 100, 10}, {110, 100, 1}, {150, 100, 10}, {160, 100, 1}},
         "----------S---------cS",
         {{130, 120, 15, 15}, {180, 120, 15, 15}}},
        {"interval 0: in place only in ticks in which the cursor moved",
         With(Chasing(), [](auto& s) { s.MouseAppearInterval = 0; }),
         {{100, 100, 10}, {110, 100, 2}, {120, 100, 1}},
         "----------ScS",
         {{130, 120, 15, 15}, {140, 120, 15, 15}}},
        {"moving through the first ten ticks shows it first at the eleventh",
         Chasing(),
         {{100, 100, 1},
          {110, 100, 1},
          {120, 100, 1},
          {130, 100, 1},
          {140, 100, 1},
          {150, 100, 1},
          {160, 100, 1},
          {170, 100, 1},
          {180, 100, 1},
          {190, 100, 1},
          {200, 100, 1}},
         "----------S",
         {{220, 120, 15, 15}}},
        {"not with the main window shown",
         Chasing(),
         {{100, 100, 10}, {110, 100, 1}, {120, 100, 1}},
         "----------cc",
         {},
         false},
        {"not with an empty menu",
         Chasing(),
         {{100, 100, 10}, {110, 100, 1}, {120, 100, 1}},
         "----------cc",
         {},
         true,
         0},
        {"not while switched off",
         With(Chasing(), [](auto& s) { s.MouseFormEnabled = false; }),
         {{100, 100, 10}, {110, 100, 1}, {120, 100, 1}},
         "----------cc"},
        {"an unknown cursor position is no movement",
         Chasing(),
         {{100, 100, 10}, {kLost, 0, 2}, {120, 100, 1}},
         "----------ccS",
         {{140, 120, 15, 15}}},
        {"its offset and size come from the settings, the size within 1 to 100",
         With(Chasing(),
              [](auto& s) {
                  // Offset (-30, 25) on cursor (110, 100) gives left 80 and top 125; width 1000
                  // and height 0 come out as 100 and 1.
                  s.MouseFormOffset = {-30, 25};
                  s.MouseFormWidth = 1000;
                  s.MouseFormHeight = 0;
              }),
         {{100, 100, 10}, {110, 100, 1}},
         "----------S",
         {{80, 125, 100, 1}}},
        {"waving: only after a shake, also with the main window shown, and no shake acts during its stay",
         With(Chasing(), [](auto& s) { s.WavingMouse = true; }),
         {kStill, {350, 500, 2}, {500, 500, 2}, {350, 500, 2}, {500, 500, 1}},
         "----------cccS----",
         {{520, 520, 15, 15}},
         false},
    };
    // Each trace gets a new host and a new TMouseTick, so no countdown or gesture sample carries
    // over from the row before.
    for (const Trace& trace : traces) {
        SCOPED_TRACE(trace.name);
        FakeHost host;
        host.mainHidden = trace.mainHidden;
        host.menuItems = trace.menuItems;
        TMouseTick tick;
        // Each Hold repeats its position for its tick count. The '-' pushed before Tick is the
        // slot that FakeHost::Did overwrites.
        for (const Hold& hold : trace.cursor)
            for (int i = 0; i < hold.Ticks; ++i) {
                host.cursor = {hold.X, hold.Y};
                host.ticks.push_back('-');
                tick.Tick(trace.settings, host);
            }
        EXPECT_EQ(host.ticks, trace.ticks);
        EXPECT_EQ(host.shown, trace.shown);
    }
}

TEST(MouseTick, AStoredOffsetAtTheEndOfTheNumbersKeepsTheWindowAtTheScreensEdge) {
    FakeHost host;
    TMouseTick tick;
    // Cursor x moves by one on every tick, so the window first shows at the eleventh tick. 110 +
    // INT_MAX and -100 + INT_MIN lie outside int, and the expected edges show the sums are held at
    // the limits.
    TMouseTickSettings s = With(Chasing(), [](auto& s) { s.MouseFormOffset = {INT_MAX, INT_MIN}; });
    for (int i = 0; i < 11; ++i) {
        host.cursor = {100 + i, -100};
        host.ticks.push_back('-');
        tick.Tick(s, host);
    }
    // Checked before shown[0] is read, so a run that never shows the window fails here instead of
    // indexing an empty vector.
    ASSERT_EQ(host.shown.size(), 1u);
    EXPECT_EQ(host.shown[0].Left, INT_MAX);
    EXPECT_EQ(host.shown[0].Top, INT_MIN);
}

TEST(MouseFeatureSwitch, SwitchingOneOnSwitchesTheOtherOffAndOffLeavesIt) {
    using Step = std::function<void(TMouseFeatureSwitch&)>;
    struct Case {
        const char* name;
        bool mouseForm, uchide;
        Step step;
        bool mouseFormAfter, uchideAfter;
    };
    const Case cases[] = {
        {"gesture on", true, false, [](auto& s) { s.SetUchidenoKoduti(true); }, false, true},
        {"gesture off", false, true, [](auto& s) { s.SetUchidenoKoduti(false); }, false, false},
        {"gesture off leaves the chasing mouse on", true, false, [](auto& s) { s.SetUchidenoKoduti(false); },
         true, false},
        {"chasing mouse on", false, true, [](auto& s) { s.SetMouseFormEnabled(true); }, true, false},
        {"chasing mouse off", true, false, [](auto& s) { s.SetMouseFormEnabled(false); }, false, false},
        {"chasing mouse off leaves the gesture on", false, true,
         [](auto& s) { s.SetMouseFormEnabled(false); }, false, true},
        // The registry's order: both stored on, the gesture is read last and wins.
        {"both on in the reading order", false, false,
         [](auto& s) {
             // Order matters: the gesture is set on last, so it clears the chasing mouse that the
             // first call has just switched on.
             s.SetMouseFormEnabled(true);
             s.SetUchidenoKoduti(true);
         },
         false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bool mouseForm = c.mouseForm, uchide = c.uchide;
        // The switch is given the two locals, and the checks below read those locals after the
        // step, so its setters act on them directly. Turning one feature on clears the other;
        // turning one off leaves the other as it was.
        TMouseFeatureSwitch features(mouseForm, uchide);
        c.step(features);
        EXPECT_EQ(mouseForm, c.mouseFormAfter);
        EXPECT_EQ(uchide, c.uchideAfter);
    }
}

}  // namespace
}  // namespace kalvort
