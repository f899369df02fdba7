// The settings dialog's colour page without its window: the five sets and
// their switches as the set list and the box "共通の設定を使う(&C)" move
// between them, reset, the colour examples and "Color.dat", the preview's
// rows, and the order in which OK writes the copy into the root.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/EnvSetColors.h"
#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "support/Cp932Codec.h"
#include "support/MemoryFileStore.h"

namespace kalvort {
namespace {

using test::Cp932Codec;
using test::MemoryFileStore;
using TRole = TEnvSetColorState::TRole;

constexpr const char* kFile = "C:\\Kalvort\\Color.dat";

// A colour set and a font that tell the sets apart: set N, role R is N*16+R.
TColorSet SetColors(int set) {
    return {set * 16 + 1, set * 16 + 2, set * 16 + 3, set * 16 + 4};
}
TFont SetFont(int set) {
    TFont font;
    font.Name = "書体" + std::to_string(set);
    font.Size = 8 + set;
    return font;
}

// A root whose sets all differ; groups and folder launchers follow the
// common set, program and URL launchers use their own.
Owned<TRoot> DistinctRoot() {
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
    target.SetUseColors(1, false);
    target.SetUseColors(2, true);
    target.SetUseColors(3, false);
    target.SetUseColors(4, true);
    return root;
}

std::vector<bool> Switches(const TEnvSetColorState& s) {
    return {s.Switch(1), s.Switch(2), s.Switch(3), s.Switch(4)};
}

class Ask : public IEnvSetColorAsk {
public:
    bool answer = true;
    std::vector<std::string> asked;
    void Warn(const std::string& text) override { asked.push_back("warn: " + text); }
    bool Confirm(const std::string& question) override {
        asked.push_back("ask: " + question);
        return answer;
    }
};

class EnvSetColorsTest : public ::testing::Test {
protected:
    EnvSetColorsTest() {
        store.AddFolder("C:\\Kalvort");
        root = DistinctRoot();
        state.LoadFrom(*root);
    }

    void PutFile(const std::string& text) { store.Put(kFile, codec.ToAnsi(text)); }
    static std::string Record(const std::string& name, TColor back, TColor font, TColor selBack, TColor selFont) {
        return "[COLOREXAMPLE]\r\n" + name + "\r\n" + std::to_string(back) + "\r\n" + std::to_string(font) +
               "\r\n" + std::to_string(selBack) + "\r\n" + std::to_string(selFont) + "\r\n[/COLOREXAMPLE]\r\n";
    }

    Cp932Codec codec;
    MemoryFileStore store;
    Owned<TRoot> root;
    TEnvSetColorState state;
};

TEST_F(EnvSetColorsTest, OpensOnTheCommonSetWithTheBoxHiddenEveryColourControlOnAndNoExample) {
    EXPECT_EQ(state.Current(), 0);
    EXPECT_FALSE(state.CommonBoxShown());
    EXPECT_FALSE(state.CommonBoxChecked());
    EXPECT_TRUE(state.ColorControlsEnabled());
    EXPECT_FALSE(state.DeleteEnabled());
    EXPECT_EQ(state.ExampleIndex(), -1);
    EXPECT_EQ(state.Panels(), SetColors(0));
    EXPECT_EQ(state.PreviewFont(), SetFont(0));
    for (int set = 0; set < 5; ++set) {
        EXPECT_EQ(state.Colors(set), SetColors(set)) << set;
        EXPECT_EQ(state.Font(set), SetFont(set)) << set;
    }
    EXPECT_EQ(Switches(state), (std::vector<bool>{false, true, false, true}));
    EXPECT_EQ((std::vector<std::string>(TEnvSetColorState::kSetNames.begin(), TEnvSetColorState::kSetNames.end())),
              (std::vector<std::string>{"共通", "グループ", "ランチャ", "フォルダランチャ", "URLランチャ"}));
}

TEST_F(EnvSetColorsTest, MovingFromAnySetToAnyOtherShowsTheBoxPanelsAndFontOfTheNewSetAndKeepsEverySwitch) {
    PutFile(Record("青", 1, 2, 3, 4));
    state.LoadExamples(kFile, store, codec);
    const std::vector<bool> switches = Switches(state);
    const auto follows = [&](int set) { return set > 0 && !switches[static_cast<size_t>(set - 1)]; };
    for (int from = 0; from < 5; ++from) {
        for (int to = 0; to < 5; ++to) {
            if (from == to) continue;
            SCOPED_TRACE(std::to_string(from) + " -> " + std::to_string(to));
            TEnvSetColorState s;
            s.LoadFrom(*root);
            s.LoadExamples(kFile, store, codec);
            s.ChooseSet(from);
            // An example chosen on a set of its own turns the delete button on.
            s.ExampleChanged(0);
            const bool deleteBefore = s.DeleteEnabled();
            const TColorSet fromColors = s.Colors(from);
            const int clears = s.ExampleBoxClears();

            s.ChooseSet(to);
            EXPECT_EQ(s.Current(), to);
            EXPECT_EQ(s.CommonBoxShown(), to > 0);
            EXPECT_EQ(s.CommonBoxChecked(), follows(to));
            EXPECT_EQ(s.ColorControlsEnabled(), !follows(to));
            EXPECT_EQ(s.Panels(), follows(to) ? s.Colors(0) : s.Colors(to));
            EXPECT_EQ(s.PreviewFont(), follows(to) ? SetFont(0) : SetFont(to));
            EXPECT_EQ(Switches(s), switches) << "choosing a set changes no switch";
            const bool boxChanged = follows(from) != follows(to);
            EXPECT_EQ(s.ExampleBoxClears() - clears, boxChanged ? 1 : 0) << "the example box empties with a change of the box only";
            EXPECT_EQ(s.DeleteEnabled(), deleteBefore && !follows(to));
            EXPECT_EQ(s.Colors(from), fromColors) << "the set left keeps its colours";
        }
    }
}

TEST_F(EnvSetColorsTest, TheBoxSwitchesOnlyTheKindShownAndTheDeleteButtonComesBackOnlyWithAnExample) {
    PutFile(Record("青", 1, 2, 3, 4));
    state.LoadExamples(kFile, store, codec);
    state.ChooseSet(1);  // groups follow the common set
    ASSERT_TRUE(state.CommonBoxChecked());
    EXPECT_EQ(state.Panels(), SetColors(0));

    state.SetCommonColorChecked(false);
    EXPECT_EQ(Switches(state), (std::vector<bool>{true, true, false, true}));
    EXPECT_TRUE(state.ColorControlsEnabled());
    EXPECT_FALSE(state.DeleteEnabled()) << "until an example is chosen";
    EXPECT_EQ(state.Panels(), SetColors(1)) << "the set's own colours";
    EXPECT_EQ(state.PreviewFont(), SetFont(1));
    state.ExampleChanged(0);
    EXPECT_TRUE(state.DeleteEnabled());

    // A font changed, then the box ticked: the preview shows the common
    // font, and the group font stays in the copy.
    TFont bold = SetFont(1);
    bold.Style = fsBold;
    state.SetFont(bold);
    state.SetCommonColorChecked(true);
    EXPECT_EQ(state.PreviewFont(), SetFont(0));
    EXPECT_EQ(state.Font(1), bold);
    EXPECT_FALSE(state.DeleteEnabled());
    EXPECT_EQ(state.ExampleIndex(), -1);
    EXPECT_EQ(Switches(state), (std::vector<bool>{false, true, false, true}));

    // Choosing the common set hides and unticks the box; the rule runs.
    state.ChooseSet(0);
    EXPECT_FALSE(state.CommonBoxChecked());
    EXPECT_TRUE(state.ColorControlsEnabled());
    EXPECT_FALSE(state.DeleteEnabled());
    EXPECT_EQ(Switches(state), (std::vector<bool>{false, true, false, true}));
    state.ChooseSet(-1);
    EXPECT_EQ(state.Current(), 0) << "no row: nothing";
}

TEST_F(EnvSetColorsTest, AColourAndAFontGoIntoTheSetShownAndResetGivesItTheSystemColoursAndTheDialogsFont) {
    state.ChooseSet(2);
    state.SetColor(TRole::Back, 0x112233);
    state.SetColor(TRole::Font, 0x445566);
    state.SetColor(TRole::SelectedBack, 0x778899);
    state.SetColor(TRole::SelectedFont, 0xAABBCC);
    EXPECT_EQ(state.Colors(2), (TColorSet{0x112233, 0x778899, 0x445566, 0xAABBCC}));
    EXPECT_EQ(state.Panels(), state.Colors(2));

    TFont dialogFont;
    dialogFont.Size = 9;
    state.SetFont(SetFont(4));
    state.Reset(dialogFont);
    EXPECT_EQ(state.Colors(2), (TColorSet{clBtnFace, clHighlight, clBtnText, clHighlightText}));
    EXPECT_EQ(state.Font(2), dialogFont);
    EXPECT_TRUE(state.Switch(2)) << "the switch stays";
    for (int set : {0, 1, 3, 4}) {
        EXPECT_EQ(state.Colors(set), SetColors(set)) << set;
        EXPECT_EQ(state.Font(set), SetFont(set)) << set;
    }
}

TEST_F(EnvSetColorsTest, AnExampleRecoloursTheSetShownOnlyAndIsAppliedAgainWhenChosenAgain) {
    PutFile(Record("青", 10, 20, 30, 40) + Record("赤", 50, 60, 70, 80));
    state.LoadExamples(kFile, store, codec);
    EXPECT_EQ(state.ExampleNames(), (std::vector<std::string>{"青", "赤"}));
    state.ChooseSet(4);
    state.ExampleChanged(1);
    EXPECT_EQ(state.Colors(4), (TColorSet{50, 70, 60, 80}));
    EXPECT_EQ(state.Font(4), SetFont(4)) << "colours only";
    EXPECT_TRUE(state.Switch(4));
    for (int set = 0; set < 4; ++set) EXPECT_EQ(state.Colors(set), SetColors(set)) << set;

    state.SetColor(TRole::Back, 99);
    state.ExampleChanged(1);
    EXPECT_EQ(state.Colors(4).BackColor, 50) << "the same example again applies again";
    state.ExampleChanged(-1);
    EXPECT_FALSE(state.DeleteEnabled()) << "typing a name: no choice";
}

TEST_F(EnvSetColorsTest, SavingAnExampleNeedsANameAsksBeforeOverwritingAndDeletingAsksNothing) {
    state.LoadExamples(kFile, store, codec);  // no file yet
    EXPECT_TRUE(state.LoadError().empty());
    Ask ask;
    EXPECT_EQ(state.AddExample("", ask), TEnvSetColorState::TAddOutcome::NoName);
    EXPECT_EQ(ask.asked, (std::vector<std::string>{"warn: 色の例につける名前を入力してください"}));
    EXPECT_TRUE(state.ExampleNames().empty());

    state.ChooseSet(2);
    EXPECT_EQ(state.AddExample("Blue", ask), TEnvSetColorState::TAddOutcome::Added);
    EXPECT_EQ(state.AddExample("blue", ask), TEnvSetColorState::TAddOutcome::Added) << "case matters";
    EXPECT_EQ(state.AddExample("  ", ask), TEnvSetColorState::TAddOutcome::Added) << "blanks are a name";
    EXPECT_EQ(state.ExampleNames(), (std::vector<std::string>{"Blue", "blue", "  "}));
    EXPECT_FALSE(state.DeleteEnabled()) << "saving chooses nothing";

    state.SetColor(TRole::Back, 1234);
    ask.asked.clear();
    ask.answer = false;
    EXPECT_EQ(state.AddExample("Blue", ask), TEnvSetColorState::TAddOutcome::Kept);
    EXPECT_EQ(ask.asked, (std::vector<std::string>{"ask: Blue が存在します。上書きしますか"}));
    ask.answer = true;
    EXPECT_EQ(state.AddExample("Blue", ask), TEnvSetColorState::TAddOutcome::Replaced);

    ask.asked.clear();
    EXPECT_TRUE(state.DeleteExample(1));
    EXPECT_FALSE(state.DeleteExample(-1));
    EXPECT_TRUE(ask.asked.empty()) << "no question";
    EXPECT_EQ(state.ExampleNames(), (std::vector<std::string>{"Blue", "  "}));

    state.SaveExamples(store, codec);
    const TColorSet launcher = SetColors(2);
    EXPECT_EQ(*store.Get(kFile), codec.ToAnsi(Record("Blue", 1234, launcher.FontColor, launcher.SelectedBackColor,
                                                     launcher.SelectedFontColor) +
                                              Record("  ", launcher.BackColor, launcher.FontColor,
                                                     launcher.SelectedBackColor, launcher.SelectedFontColor)))
        << "made at closing, in list order";
}

TEST_F(EnvSetColorsTest, ADamagedFileIsToldOffersNoExamplesAndIsLeftAsItWas) {
    Ask ask;
    for (const std::string& damaged : {Record("青", 1, 2, 3, 4) + "[COLOREXAMPLE]\r\n赤\r\n5\r\nXX\r\n6\r\n7\r\n[/COLOREXAMPLE]\r\n",
                                       Record("青", 1, 2, 3, 4) + "[COLOREXAMPLE]\r\n赤\r\n5\r\n[/COLOREXAMPLE]\r\n",
                                       Record("青", 1, 2, 3, 4) + "[COLOREXAMPLE]\r\n赤\r\n5\r\n6\r\n7\r\n8\r\n"}) {
        SCOPED_TRACE(damaged);
        PutFile(damaged);
        const std::string before = *store.Get(kFile);
        TEnvSetColorState s;
        s.LoadFrom(*root);
        s.LoadExamples(kFile, store, codec);
        EXPECT_FALSE(s.LoadError().empty());
        EXPECT_TRUE(s.ExampleNames().empty()) << "the box and the list stay in step: both empty";
        EXPECT_EQ(s.AddExample("新しい", ask), TEnvSetColorState::TAddOutcome::Added);
        s.SaveExamples(store, codec);
        EXPECT_EQ(*store.Get(kFile), before) << "not written at closing";
    }
    // A whole file is read and written back as it was.
    PutFile(Record("青", 1, 2, 3, 4));
    TEnvSetColorState s;
    s.LoadExamples(kFile, store, codec);
    EXPECT_TRUE(s.LoadError().empty());
    s.SaveExamples(store, codec);
    EXPECT_EQ(*store.Get(kFile), codec.ToAnsi(Record("青", 1, 2, 3, 4)));
}

class RecordingTarget : public IEnvSetColorTarget {
public:
    std::string calls;
    void SetBackColor(int set, TColor c) override { Add("Back", set, c); }
    void SetFontColor(int set, TColor c) override { Add("Font", set, c); }
    void SetSelectedBackColor(int set, TColor c) override { Add("SelBack", set, c); }
    void SetSelectedFontColor(int set, TColor c) override { Add("SelFont", set, c); }
    void SetFont(int set, const TFont& f) override { calls += "Typeface" + std::to_string(set) + "=" + f.Name + " "; }
    void SetUseColors(int kind, bool use) override { Add("Use", kind, use); }

private:
    void Add(const char* what, int set, long long value) {
        calls += std::string(what) + std::to_string(set) + "=" + std::to_string(value) + " ";
    }
};

TEST_F(EnvSetColorsTest, OkWritesTheBackColoursThenTheTextColoursTheSelectedOnesTheFontsAndTheSwitches) {
    state.ChooseSet(1);
    state.SetCommonColorChecked(false);
    RecordingTarget target;
    state.WriteBack(target);
    EXPECT_EQ(target.calls,
              "Back0=1 Back1=17 Back2=33 Back3=49 Back4=65 "
              "Font0=3 Font1=19 Font2=35 Font3=51 Font4=67 "
              "SelBack0=2 SelBack1=18 SelBack2=34 SelBack3=50 SelBack4=66 "
              "SelFont0=4 SelFont1=20 SelFont2=36 SelFont3=52 SelFont4=68 "
              "Typeface0=書体0 Typeface1=書体1 Typeface2=書体2 Typeface3=書体3 Typeface4=書体4 "
              "Use1=1 Use2=1 Use3=0 Use4=1 ");
}

TEST_F(EnvSetColorsTest, TheRootTakesEachValueIntoItsOwnFieldAndKeepsItsOwnFonts) {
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
    EXPECT_NE(&fresh->GroupFont(), &state.Font(1));
}

TEST(EnvSetPreview, TwoRowsOfOneWidthTheSecondBelowTheFirstByTheRowHeight) {
    for (auto [height, secondTop] : {std::pair{-12, 29}, std::pair{-20, 34}, std::pair{12, 29}, std::pair{-16, 30}}) {
        SCOPED_TRACE(height);
        const auto rows = TEnvSetColorState::PreviewRows(height, 60);
        EXPECT_EQ(rows[0].Left, 10);
        EXPECT_EQ(rows[0].Top, 10);
        EXPECT_EQ(rows[0].Width, 92);
        EXPECT_STREQ(rows[0].Caption, "通常の状態");
        EXPECT_FALSE(rows[0].Selected);
        EXPECT_EQ(rows[1].Left, 10);
        EXPECT_EQ(rows[1].Top, secondTop);
        EXPECT_EQ(rows[1].Width, 92) << "as wide as the first";
        EXPECT_STREQ(rows[1].Caption, "選択状態");
        EXPECT_TRUE(rows[1].Selected);
    }
}

}  // namespace
}  // namespace kalvort
