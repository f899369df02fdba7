// The settings dialog's colour page without its window: the five sets and
// their switches as the set list and the box "共通の設定を使う(&C)" move
// between them, colours picked staying with their set, reset, the colour
// examples of the shared page over the set shown, and the order in which OK
// writes the copy into the root.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EnvSetColors.h"
#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "support/Cp932Codec.h"
#include "support/FakePickers.h"
#include "support/MemoryFileStore.h"

namespace kalvort {
namespace {

using test::Cp932Codec;
using test::FakePickers;
using test::MemoryFileStore;

// The example file sits in the folder the fixture adds. LoadExamples reads it from this path.
// SaveExamples is given no path, yet the tests find its output under this same path.
constexpr const char* kFile = "C:\\Kalvort\\Color.dat";

// A colour set and a font that tell the sets apart: set N, role R is N*16+R.
TColorSet SetColors(int set) {
    // The fields go in the order back, selected back, text, selected text. For example, set 2
    // holds {33, 34, 35, 36}, and WriteBack reports Back2=33 and SelBack2=34.
    return {set * 16 + 1, set * 16 + 2, set * 16 + 3, set * 16 + 4};
}
TFont SetFont(int set) {
    TFont font;
    // The name carries the set number and the size grows with it, so a font taken from the wrong
    // set fails the comparison.
    font.Name = "書体" + std::to_string(set);
    font.Size = 8 + set;
    return font;
}

// A root whose sets all differ; groups and folder launchers follow the
// common set, program and URL launchers use their own.
Owned<TRoot> DistinctRoot() {
    // Every set goes through the same target that WriteBack uses, so loading from this root tests
    // the path from the root into the copy.
    auto root = MakeItem<TRoot>();
    TRootColorTarget target(*root);
    for (int set = 0; set < 5; ++set) {
        const TColorSet c = SetColors(set);
        target.SetBackColor(set, c.BackColor);
        target.SetSelectedBackColor(set, c.SelectedBackColor);
        target.SetFontColor(set, c.FontColor);
        target.SetSelectedFontColor(set, c.SelectedFontColor);
        target.SetFont(set, SetFont(set));
    }
    // Each switch is indexed by kind 1 to 4, and set 0 has none. A switch that is off means the
    // kind follows the common set. Here groups (1) and folder launchers (3) follow it.
    target.SetUseColors(1, false);
    target.SetUseColors(2, true);
    target.SetUseColors(3, false);
    target.SetUseColors(4, true);
    return root;
}

// These are the four switches in kind order. The common set is left out because Switch is only
// asked for kinds 1 to 4.
std::vector<bool> Switches(const TEnvSetColorState& s) {
    return {s.Switch(1), s.Switch(2), s.Switch(3), s.Switch(4)};
}

class EnvSetColorsTest : public ::testing::Test {
protected:
    // The folder must exist before PutFile writes into it. The shared state is loaded from the
    // distinct root, so every test starts with the five sets told apart.
    EnvSetColorsTest() {
        store.AddFolder("C:\\Kalvort");
        root = DistinctRoot();
        state.LoadFrom(*root);
    }

    // The text is encoded to ANSI bytes before it is stored, so LoadExamples must decode it with
    // the same codec.
    void PutFile(const std::string& text) { store.Put(kFile, codec.ToAnsi(text)); }
    // Each example is one block of CRLF lines in this order: name, back, text, selected back,
    // selected text. This differs from the field order of TColorSet, so Record("青", 1, 2, 3, 4)
    // reads as TColorSet{1, 3, 2, 4}.
    static std::string Record(const std::string& name, TColor back, TColor font, TColor selBack,
                              TColor selFont) {
        return "[COLOREXAMPLE]\r\n" + name + "\r\n" + std::to_string(back) + "\r\n" + std::to_string(font) +
               "\r\n" + std::to_string(selBack) + "\r\n" + std::to_string(selFont) +
               "\r\n[/COLOREXAMPLE]\r\n";
    }

    Cp932Codec codec;
    MemoryFileStore store;
    Owned<TRoot> root;
    TEnvSetColorState state;
};

// Picks Color for Role as the user would through the chooser.
void Pick(TEnvSetColorState& s, TColorRole role, TColor color) {
    // The fake chooser answers with the colour given, and ColorLabelClick puts it on the role's
    // panel of the set shown.
    FakePickers pickers;
    pickers.color = color;
    s.Page().ColorLabelClick(role, pickers);
}

// Before any ChooseSet the page shows set 0, whose colours and font come straight from the root.
TEST_F(EnvSetColorsTest, OpensOnTheCommonSetWithTheBoxHiddenEveryColourControlOnAndNoExample) {
    EXPECT_EQ(state.Current(), 0);
    EXPECT_FALSE(state.CommonBoxShown());
    EXPECT_FALSE(state.Page().CommonColorChecked());
    EXPECT_TRUE(state.Page().ColorControlsEnabled());
    EXPECT_FALSE(state.Page().DeleteEnabled());
    EXPECT_EQ(state.Page().ExampleIndex(), -1);
    EXPECT_EQ(state.Page().Panels(), SetColors(0));
    EXPECT_EQ(state.Page().PreviewFont, SetFont(0));
    for (int set = 0; set < 5; ++set) {
        EXPECT_EQ(state.Colors(set), SetColors(set)) << set;
        EXPECT_EQ(state.Font(set), SetFont(set)) << set;
    }
    EXPECT_EQ(Switches(state), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ(
        (std::vector<std::string>(TEnvSetColorState::kSetNames.begin(), TEnvSetColorState::kSetNames.end())),
        (std::vector<std::string>{"共通", "グループ", "ランチャ", "フォルダランチャ", "URLランチャ"}));
}

TEST_F(EnvSetColorsTest, MovingFromAnySetToAnyOtherShowsTheBoxPanelsAndFontOfTheNewSetAndKeepsEverySwitch) {
    PutFile(Record("青", 1, 2, 3, 4));
    const std::vector<bool> switches = Switches(state);
    // With the switches {false, true, false, true}, follows is true for sets 1 and 3 only. Set 0
    // never follows.
    const auto follows = [&](int set) { return set > 0 && !switches[static_cast<size_t>(set - 1)]; };
    for (int from = 0; from < 5; ++from) {
        for (int to = 0; to < 5; ++to) {
            if (from == to) continue;
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            // A fresh state per pair keeps the picks of one pair out of the next.
            TEnvSetColorState s;
            s.LoadFrom(*root);
            s.LoadExamples(kFile, store, codec);
            s.ChooseSet(from);
            // On a set of its own: an example chosen, then a colour picked.
            s.Page().ExampleChanged(0);
            Pick(s, TColorRole::Back, 0x123456);
            // These are recorded so that a move that keeps the box in the same state can be
            // checked to leave the example box alone.
            const bool deleteBefore = s.Page().DeleteEnabled();
            const int exampleBefore = s.Page().ExampleIndex();
            TColorSet fromColors = SetColors(from);
            // When the set has colours of its own, example 0 gives TColorSet{1, 3, 2, 4}, and the
            // pick then replaces the back colour, giving {0x123456, 3, 2, 4}. A following set
            // keeps its loaded colours.
            if (!follows(from)) fromColors = {0x123456, 3, 2, 4};

            s.ChooseSet(to);
            EXPECT_EQ(s.Current(), to);
            EXPECT_EQ(s.CommonBoxShown(), to > 0);
            EXPECT_EQ(s.Page().CommonColorChecked(), follows(to));
            EXPECT_EQ(s.Page().ColorControlsEnabled(), !follows(to));
            // A following set shows s.Colors(0) rather than SetColors(0), because the pick changes
            // the common set whenever from is 0.
            EXPECT_EQ(s.Page().Panels(), follows(to) ? s.Colors(0) : SetColors(to));
            EXPECT_EQ(s.Page().PreviewFont, follows(to) ? SetFont(0) : SetFont(to));
            EXPECT_EQ(Switches(s), switches) << "choosing a set changes no switch";
            if (follows(from) == follows(to)) {
                EXPECT_EQ(s.Page().ExampleIndex(), exampleBefore) << "the same box: the example box stays";
                EXPECT_EQ(s.Page().DeleteEnabled(), deleteBefore);
            } else {
                EXPECT_EQ(s.Page().ExampleIndex(), -1) << "the box's rule empties the example box";
                EXPECT_FALSE(s.Page().DeleteEnabled());
            }
            EXPECT_EQ(s.Colors(from), fromColors) << "the colour picked stays with its set";
            // Set 0 is left out here because it takes the pick when from is 0.
            for (int other = 1; other < 5; ++other) {
                if (other == from || other == to) continue;
                EXPECT_EQ(s.Colors(other), SetColors(other)) << other;
            }
        }
    }
}

TEST_F(EnvSetColorsTest, TheBoxSwitchesOnlyTheKindShownAndKeepsItsPickedColoursAcrossATick) {
    PutFile(Record("青", 1, 2, 3, 4));
    state.LoadExamples(kFile, store, codec);
    state.ChooseSet(1);  // groups follow the common set
    ASSERT_TRUE(state.Page().CommonColorChecked());
    EXPECT_EQ(state.Page().Panels(), SetColors(0));

    // Unticking the box turns on the switch of the kind shown, which here is groups at index 0 of
    // the switches. No other switch moves.
    state.SetCommonColorChecked(false);
    EXPECT_EQ(Switches(state), (std::vector<bool>{true, true, false, true}));
    EXPECT_TRUE(state.Page().ColorControlsEnabled());
    EXPECT_FALSE(state.Page().DeleteEnabled()) << "until an example is chosen";
    EXPECT_EQ(state.Page().Panels(), SetColors(1)) << "the set's own colours";
    EXPECT_EQ(state.Page().PreviewFont, SetFont(1));

    // A colour and a font changed, then the box ticked: the common colours
    // and font show; the group's stay in the copy and come back unticked.
    Pick(state, TColorRole::SelectedFont, 0x0000AA);
    TFont bold = SetFont(1);
    bold.Style = fsBold;
    state.SetFont(bold);
    // Ticking the box only switches the display to the common set. The group's picked colour and
    // bold font stay in the copy, and unticking brings them back.
    state.SetCommonColorChecked(true);
    EXPECT_EQ(state.Page().Panels(), SetColors(0));
    EXPECT_EQ(state.Page().PreviewFont, SetFont(0));
    EXPECT_EQ(state.Font(1), bold);
    EXPECT_EQ(state.Colors(1).SelectedFontColor, 0x0000AA);
    EXPECT_EQ(Switches(state), (std::vector<bool>{false, true, false, true}));
    state.SetCommonColorChecked(false);
    EXPECT_EQ(state.Page().Panels().SelectedFontColor, 0x0000AA);
    EXPECT_EQ(state.Page().PreviewFont, bold);

    // Choosing the common set from a ticked kind unticks the box; the rule runs.
    state.SetCommonColorChecked(true);
    // On set 0 the box is hidden and reads as unticked, while the group's switch stays as it was
    // before the move.
    state.ChooseSet(0);
    EXPECT_FALSE(state.Page().CommonColorChecked());
    EXPECT_FALSE(state.CommonBoxShown());
    EXPECT_TRUE(state.Page().ColorControlsEnabled());
    EXPECT_EQ(state.Page().Panels(), SetColors(0));
    EXPECT_EQ(Switches(state), (std::vector<bool>{false, true, false, true}));
    // A row index of -1 means no row is selected, so the set shown stays 0.
    state.ChooseSet(-1);
    EXPECT_EQ(state.Current(), 0) << "no row: nothing";
}

TEST_F(EnvSetColorsTest, ResetGivesTheSetShownTheSystemColoursAndTheDialogsFontAndNothingElse) {
    state.ChooseSet(2);
    // These two picks give {0x112233, 34, 0x445566, 36}: back and text replaced, and both selected
    // colours still 2*16+2 and 2*16+4.
    Pick(state, TColorRole::Back, 0x112233);
    Pick(state, TColorRole::Font, 0x445566);
    EXPECT_EQ(state.Colors(2), (TColorSet{0x112233, 34, 0x445566, 36}));

    TFont dialogFont;
    dialogFont.Size = 9;
    // This font is overwritten by the Reset that follows, which shows that Reset sets the font as
    // well as the colours.
    state.SetFont(SetFont(4));
    state.Reset(dialogFont);
    EXPECT_EQ(state.Colors(2), (TColorSet{clBtnFace, clHighlight, clBtnText, clHighlightText}));
    EXPECT_EQ(state.Font(2), dialogFont);
    EXPECT_EQ(state.Page().PreviewFont, dialogFont);
    EXPECT_TRUE(state.Switch(2)) << "the switch stays";
    for (int set : {0, 1, 3, 4}) {
        EXPECT_EQ(state.Colors(set), SetColors(set)) << set;
        EXPECT_EQ(state.Font(set), SetFont(set)) << set;
    }
    // Not while the set follows the common one (the button is disabled then).
    state.ChooseSet(3);
    state.Reset(dialogFont);
    EXPECT_EQ(state.Font(3), SetFont(3));
}

TEST_F(EnvSetColorsTest, AnExampleRecoloursTheSetShownOnlyAndSavedOnesReachColorDatAtClosing) {
    PutFile(Record("青", 10, 20, 30, 40) + Record("赤", 50, 60, 70, 80));
    state.LoadExamples(kFile, store, codec);
    EXPECT_EQ(state.Page().Presets.Names(), (std::vector<std::string>{"青", "赤"}));
    state.ChooseSet(4);
    // Example 1 is 赤 (50, 60, 70, 80) in file order, which becomes back 50, selected back 70, text
    // 60, selected text 80 on set 4 alone.
    state.Page().ExampleChanged(1);
    EXPECT_EQ(state.Colors(4), (TColorSet{50, 70, 60, 80}));
    EXPECT_EQ(state.Font(4), SetFont(4)) << "colours only";
    EXPECT_TRUE(state.Switch(4));
    for (int set = 0; set < 4; ++set) EXPECT_EQ(state.Colors(set), SetColors(set)) << set;
    state.ChooseSet(0);
    EXPECT_EQ(state.Colors(4), (TColorSet{50, 70, 60, 80})) << "kept when another set is shown";

    FakePickers pickers;
    // With yes false, the overwrite question is declined. Adding the existing name 青 then keeps
    // the old example and asks once.
    pickers.yes = false;
    // After ChooseSet(0) the panels are set 0, {1, 2, 3, 4}. The new example 緑 is therefore saved
    // as back 1, text 3, selected back 2, selected text 4, the order checked below.
    EXPECT_EQ(state.Page().AddExample("緑", pickers), TColorPageState::TAddOutcome::Added);
    EXPECT_EQ(state.Page().AddExample("青", pickers), TColorPageState::TAddOutcome::Kept);
    EXPECT_EQ(pickers.calls, (std::vector<std::string>{"confirm:青 が存在します。上書きしますか"}));
    // The list is 青, 赤, 緑, so selecting row 1 and deleting it removes 赤.
    state.Page().ExampleChanged(1);
    EXPECT_EQ(state.Page().DeleteExample(), 1);
    state.SaveExamples(store, codec);
    EXPECT_EQ(*store.Get(kFile), codec.ToAnsi(Record("青", 10, 20, 30, 40) + Record("緑", 1, 3, 2, 4)));
}

TEST_F(EnvSetColorsTest, ADamagedFileIsToldOffersNoExamplesAndIsLeftAsItWas) {
    const std::string damaged =
        Record("青", 1, 2, 3, 4) + "[COLOREXAMPLE]\r\n赤\r\n5\r\nXX\r\n6\r\n7\r\n[/COLOREXAMPLE]\r\n";
    PutFile(damaged);
    const std::string before = *store.Get(kFile);
    state.LoadExamples(kFile, store, codec);
    EXPECT_FALSE(state.Page().Presets.LoadError().empty());
    EXPECT_EQ(state.Page().Presets.Count(), 0) << "the box and the list stay in step: both empty";
    FakePickers pickers;
    // An example added after a failed load still reports Added, but SaveExamples leaves the file's
    // bytes untouched.
    EXPECT_EQ(state.Page().AddExample("新しい", pickers), TColorPageState::TAddOutcome::Added);
    state.SaveExamples(store, codec);
    EXPECT_EQ(*store.Get(kFile), before) << "not written at closing";
}

class RecordingTarget : public IEnvSetColorTarget {
public:
    // Each call is appended as name, set and value, so one string shows the order in which
    // WriteBack visits every role.
    std::string calls;
    void SetBackColor(int set, TColor c) override { Add("Back", set, c); }
    void SetFontColor(int set, TColor c) override { Add("Font", set, c); }
    void SetSelectedBackColor(int set, TColor c) override { Add("SelBack", set, c); }
    void SetSelectedFontColor(int set, TColor c) override { Add("SelFont", set, c); }
    void SetFont(int set, const TFont& f) override {
        calls += "Typeface" + std::to_string(set) + "=" + f.Name + " ";
    }
    // The bool prints as 1 or 0, so "Use1=1" means groups have colours of their own.
    void SetUseColors(int kind, bool use) override { Add("Use", kind, use); }

private:
    void Add(const char* what, int set, long long value) {
        calls += std::string(what) + std::to_string(set) + "=" + std::to_string(value) + " ";
    }
};

TEST_F(EnvSetColorsTest, OkWritesTheBackColoursThenTheTextColoursTheSelectedOnesTheFontsAndTheSwitches) {
    // Unticking gives groups their own colours, which is why the expected string has Use1=1. The
    // pick of 99 replaces only Back1.
    state.ChooseSet(1);
    state.SetCommonColorChecked(false);
    Pick(state, TColorRole::Back, 99);
    RecordingTarget target;
    state.WriteBack(target);
    EXPECT_EQ(target.calls,
              "Back0=1 Back1=99 Back2=33 Back3=49 Back4=65 "
              "Font0=3 Font1=19 Font2=35 Font3=51 Font4=67 "
              "SelBack0=2 SelBack1=18 SelBack2=34 SelBack3=50 SelBack4=66 "
              "SelFont0=4 SelFont1=20 SelFont2=36 SelFont3=52 SelFont4=68 "
              "Typeface0=書体0 Typeface1=書体1 Typeface2=書体2 Typeface3=書体3 Typeface4=書体4 "
              "Use1=1 Use2=1 Use3=0 Use4=1 ")
        << "the panels of the set shown are its colours";
}

TEST_F(EnvSetColorsTest, TheRootTakesEachValueIntoItsOwnFieldAndKeepsItsOwnFonts) {
    // A root built by MakeItem before any write shows that WriteBack alone gives it every colour,
    // font and switch.
    auto fresh = MakeItem<TRoot>();
    TRootColorTarget target(*fresh);
    state.WriteBack(target);
    TEnvSetColorState back;
    back.LoadFrom(*fresh);
    for (int set = 0; set < 5; ++set) {
        EXPECT_EQ(back.Colors(set), SetColors(set)) << set;
        EXPECT_EQ(back.Font(set), SetFont(set)) << set;
    }
    EXPECT_EQ(Switches(back), (std::vector<bool>{false, true, false, true}));
    // The root holds its own font object, not a reference into the state's copy.
    EXPECT_NE(&fresh->GroupFont(), &state.Font(1));
}

}  // namespace
}  // namespace kalvort
