// The settings dialog without its window: the hotkey table, the key field,
// the conversions of each page, the filter and data-file rules, the values
// shown for stored settings, and the order in which OK hands them on.

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/EnvSet.h"
#include "core/Exceptions.h"
#include "core/FilterList.h"
#include "support/MemoryRegistry.h"

namespace kalvort {
namespace {

using test::MemoryRegistry;

// ------------------------------------------------------------ hotkey table

// The names as the key list must show them, written down apart from the
// code's table: misspellings and full-width characters included.
const std::vector<std::string> kGoldenNames = {"ESC",
                                               "半角／全角",
                                               "Windowsキー(左)",
                                               "Windowsキー(右)",
                                               "アプリケーションキー",
                                               "TAB",
                                               "CAPS",
                                               "NFER",
                                               "XFER",
                                               "ひらがな",
                                               "SCROLL LOCK",
                                               "PAUSE",
                                               "NumPad 0",
                                               "NumPad 1",
                                               "NumPad 2",
                                               "NumPad 3",
                                               "NumPad 4",
                                               "NumPad 5",
                                               "NumPad 6",
                                               "NumPad 7",
                                               "NumPad 8",
                                               "NumPad 9",
                                               "NumPad /",
                                               "NumPad *",
                                               "NumPad -",
                                               "NumPad +",
                                               "NumPad .",
                                               "NumLock",
                                               "F1",
                                               "F2",
                                               "F3",
                                               "F4",
                                               "F5",
                                               "F6",
                                               "F7",
                                               "F8",
                                               "F9",
                                               "F10",
                                               "F11",
                                               "F12",
                                               "Home",
                                               "End",
                                               "Bksp",
                                               "Retuen",
                                               "Ins",
                                               "Del",
                                               "Up",
                                               "Down",
                                               "Right",
                                               "Left",
                                               "@",
                                               "A",
                                               "B",
                                               "C",
                                               "D",
                                               "E",
                                               "F",
                                               "G",
                                               "H",
                                               "I",
                                               "J",
                                               "K",
                                               "L",
                                               "M",
                                               "N",
                                               "O",
                                               "P",
                                               "Q",
                                               "R",
                                               "S",
                                               "T",
                                               "U",
                                               "V",
                                               "W",
                                               "X",
                                               "Y",
                                               "Z",
                                               "1",
                                               "2",
                                               "3",
                                               "4",
                                               "5",
                                               "6",
                                               "7",
                                               "8",
                                               "9",
                                               "0",
                                               "[",
                                               "\\",
                                               "]",
                                               "^",
                                               "_",
                                               "<",
                                               ">"};

// The codes by name: the runs by their rule, the rest one by one.
std::uint16_t GoldenCode(const std::string& name) {
    // These names have no rule to derive their code from. Four NumPad operators sit here so that
    // the NumPad digit rule below only ever sees a digit.
    static const std::vector<std::pair<std::string, std::uint16_t>> single = {{"ESC", 0x1B},
                                                                              {"半角／全角", 0xF4},
                                                                              {"Windowsキー(左)", 0x5B},
                                                                              {"Windowsキー(右)", 0x5C},
                                                                              {"アプリケーションキー", 0x5D},
                                                                              {"TAB", 0x09},
                                                                              {"CAPS", 0xF0},
                                                                              {"NFER", 0x1D},
                                                                              {"XFER", 0x1C},
                                                                              {"ひらがな", 0xF2},
                                                                              {"SCROLL LOCK", 0x91},
                                                                              {"PAUSE", 0x13},
                                                                              {"NumPad /", 0x6F},
                                                                              {"NumPad *", 0x6A},
                                                                              {"NumPad -", 0x6D},
                                                                              {"NumPad +", 0x6B},
                                                                              {"NumPad .", 0x6E},
                                                                              {"NumLock", 0x90},
                                                                              {"Home", 0x24},
                                                                              {"End", 0x23},
                                                                              {"Bksp", 0x08},
                                                                              {"Retuen", 0x0D},
                                                                              {"Ins", 0x2D},
                                                                              {"Del", 0x2E},
                                                                              {"Up", 0x26},
                                                                              {"Down", 0x28},
                                                                              {"Right", 0x27},
                                                                              {"Left", 0x25},
                                                                              {"@", 0xC0},
                                                                              {"[", 0xDB},
                                                                              {"\\", 0xDC},
                                                                              {"]", 0xDD},
                                                                              {"^", 0xDE},
                                                                              {"_", 0xE2},
                                                                              {"<", 0xBC},
                                                                              {">", 0xBE}};
    // The single table is searched first. This is how "NumPad /" is found here before the NumPad
    // rule would read '/' as a digit.
    for (const auto& [n, code] : single)
        if (n == name) return code;
    // A NumPad digit maps to 0x60 plus the digit, so "NumPad 7" gives 0x67.
    if (name.rfind("NumPad ", 0) == 0) return static_cast<std::uint16_t>(0x60 + (name[7] - '0'));
    // The length test keeps the single letter "F" out of this rule. F1 gives 0x6F + 1 = 0x70, and
    // F12 gives 0x7B.
    if (name.size() >= 2 && name[0] == 'F')
        return static_cast<std::uint16_t>(0x6F + std::stoi(name.substr(1)));
    // Letters and digits use their own character code, so "A" is 0x41 and "0" is 0x30.
    if (name.size() == 1 && name[0] >= 'A' && name[0] <= 'Z') return static_cast<std::uint16_t>(name[0]);
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9') return static_cast<std::uint16_t>(name[0]);
    // A name in the golden list with no code here fails the test instead of passing silently with
    // 0.
    ADD_FAILURE() << "no golden code for " << name;
    return 0;
}

// The first 12 rows, ESC through PAUSE, form the basic list. The long list adds rows 12 to 93.
// Codes must not repeat, or KeyIndexOf could not pick a single row.
TEST(HotKeyTable, HoldsTheNinetyFourKeysInTheirOrderWithTheirCodesEachCodeOnce) {
    ASSERT_EQ(kGoldenNames.size(), 94u);
    ASSERT_EQ(HotKeyTable.size(), 94u);
    std::set<std::uint16_t> codes;
    for (size_t i = 0; i < HotKeyTable.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(HotKeyTable[i].Name, kGoldenNames[i]);
        EXPECT_EQ(HotKeyTable[i].Code, GoldenCode(kGoldenNames[i])) << kGoldenNames[i];
        EXPECT_TRUE(codes.insert(HotKeyTable[i].Code).second) << "a code twice";
    }
    EXPECT_EQ(HotKeyNames(false), std::vector<std::string>(kGoldenNames.begin(), kGoldenNames.begin() + 12))
        << "the basic list";
    EXPECT_EQ(HotKeyNames(true), kGoldenNames);
}

TEST(HotKeyTable, KeyAtAnswersZeroOutsideTheTableAndKeyIndexOfSearchesAllRows) {
    struct Case {
        int index;
        std::uint16_t code;
    };
    // Row 12 is NumPad 0 (0x60), row 51 is A (0x41) and row 93 is > (0xBE). Any index below 0 or
    // at 94 and above gives 0, including the extreme ints.
    for (Case c : {Case{INT_MIN, 0}, Case{-1, 0}, Case{0, 0x1B}, Case{11, 0x13}, Case{12, 0x60},
                   Case{51, 0x41}, Case{93, 0xBE}, Case{94, 0}, Case{INT_MAX, 0}}) {
        SCOPED_TRACE(c.index);
        EXPECT_EQ(KeyAt(c.index), c.code);
    }
    struct Lookup {
        std::uint16_t code;
        int row;
    };
    // Row 28 is F1 (0x70). Codes 0, 0x07 and 0x141 match no row and give -1; 0x141 is above a
    // byte.
    for (Lookup c : {Lookup{0x41, 51}, Lookup{0x1B, 0}, Lookup{0x13, 11}, Lookup{0x70, 28}, Lookup{0xBE, 93},
                     Lookup{0, -1}, Lookup{0x07, -1}, Lookup{0x141, -1}}) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(KeyIndexOf(c.code), c.row);
    }
}

TEST(HotKeyField, OkStoresTheChosenRowATypedNameOfTheListZeroForNothingAndOtherwiseTheOldKey) {
    struct Case {
        const char* name;
        int row;
        const char* text;
        bool expanded;
        std::uint16_t stored;
    };
    const std::uint16_t old = 0x7A;  // F11
    // As these cases show, the text decides over the chosen row. It is looked up in the list
    // shown, with case folded. A match stores that key, an empty text stores 0, and anything else
    // keeps old, including a long-list name typed into the short list.
    for (Case c : {
             Case{"a chosen row", 11, "PAUSE", false, 0x13},
             Case{"a chosen row of the long list", 28, "F1", true, 0x70},
             Case{"a name typed in another case", -1, "pause", false, 0x13},
             Case{"a name typed, of the long list", -1, "f12", true, 0x7B},
             Case{"a name of the long list typed into the short one", -1, "F12", false, old},
             Case{"a text that names no key", -1, "F13", true, old},
             Case{"typed over a chosen row", 0, "TAB", false, 0x09},
             Case{"typed over a chosen row, naming nothing", 0, "ESCAPE", false, old},
             Case{"an empty field", -1, "", true, 0},
         }) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HotKeyToStore(c.row, c.text, c.expanded, old), c.stored);
    }
    // Only A to Z are folded, so the lower-case "w" still matches row 2 while the full-width
    // characters must match exactly.
    EXPECT_EQ(FindHotKeyName("windowsキー(左)", false), 2) << "A to Z fold, the rest compares as it is";
    EXPECT_EQ(FindHotKeyName("半角/全角", false), -1) << "the full-width slash is part of the name";
}

// ------------------------------------------------------- page conversions

TEST(EnvSetPages, TheWatchIntervalShowsWholeSecondsInItsRangeAndStoresTicks) {
    // As the cases show, the seconds are ticks divided by 5, rounded down and held between 1 and
    // 100. For example, 27 shows as 5, 4 as 1 and 504 as 100.
    struct Case {
        int ticks, seconds;
    };
    for (Case c : {Case{27, 5}, Case{25, 5}, Case{5, 1}, Case{4, 1}, Case{0, 1}, Case{-3, 1}, Case{500, 100},
                   Case{504, 100}, Case{100000, 100}}) {
        SCOPED_TRACE(c.ticks);
        EXPECT_EQ(ShownWatchSeconds(c.ticks), c.seconds);
    }
    // Storing multiplies by 5, so a stored 27 round-trips as 25.
    EXPECT_EQ(StoredWatchTicks(5), 25);
    EXPECT_EQ(StoredWatchTicks(1), 5);
    EXPECT_EQ(StoredWatchTicks(100), 500);
}

TEST(EnvSetPages, TheExplorerBoxesComeFromCaseSensitiveSearchesAndComposeFourOptions) {
    struct Case {
        const char* option;
        TExplorerBoxes boxes;
    };
    // Case matters, so "/E,/ROOT," turns on neither box. In "/select,/explore", "/e" appears only
    // inside "/explore", yet the first box is on.
    for (Case c : {Case{"", {false, false}}, Case{"/e,", {true, false}}, Case{"/root,", {false, true}},
                   Case{"/e,/root,", {true, true}}, Case{"/root,/e,", {true, true}},
                   Case{"/E,/ROOT,", {false, false}}, Case{"/select,/explore", {true, false}}}) {
        SCOPED_TRACE(c.option);
        EXPECT_EQ(ParseExplorerOption(c.option), c.boxes);
    }
    // Composing always puts "/e," before "/root,", so an option read as "/root,/e," is written
    // back in the other order.
    EXPECT_EQ(ComposeExplorerOption({false, false}), "");
    EXPECT_EQ(ComposeExplorerOption({true, false}), "/e,");
    EXPECT_EQ(ComposeExplorerOption({false, true}), "/root,");
    EXPECT_EQ(ComposeExplorerOption({true, true}), "/e,/root,");
}

TEST(EnvSetPages, TheShakesRadioGroupsShowTheNearestChoiceAndStoreItsValue) {
    struct Range {
        int stored;
        TWaveRange shown;
        int storedBack;
    };
    // As the cases show, up to 50 is Small, 51 to 100 is Middle and above 100 is Large, stored
    // back as 50, 100 and 150. A stored 75 therefore comes back as 100.
    for (Range c : {Range{-5, TWaveRange::Small, 50}, Range{50, TWaveRange::Small, 50},
                    Range{51, TWaveRange::Middle, 100}, Range{75, TWaveRange::Middle, 100},
                    Range{100, TWaveRange::Middle, 100}, Range{101, TWaveRange::Large, 150},
                    Range{160, TWaveRange::Large, 150}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(WaveRangeOf(c.stored), c.shown);
        EXPECT_EQ(RangeXOf(WaveRangeOf(c.stored)), c.storedBack);
    }
    struct Speed {
        int stored;
        bool fast;
        int storedBack;
    };
    // A count of 1 or less shows as fast and is stored as 1. Anything higher shows as slow and is
    // stored as 2.
    for (Speed c : {Speed{0, true, 1}, Speed{1, true, 1}, Speed{2, false, 2}, Speed{3, false, 2}}) {
        SCOPED_TRACE(c.stored);
        EXPECT_EQ(FastWaveOf(c.stored), c.fast);
        EXPECT_EQ(MovingCountOf(FastWaveOf(c.stored)), c.storedBack);
    }
}

TEST(EnvSetPages, AMaskIsAddedAsTypedUnlessItIsBlankOrDoesNotCompile) {
    struct Case {
        const char* text;
        TAddMask rule;
    };
    // Blank means only spaces or tabs. A mask with text is added with its leading spaces kept, as
    // the " *.TMP" filter later shows. An unclosed or empty bracket, or a range with no start,
    // does not compile.
    for (Case c :
         {Case{"", TAddMask::Blank}, Case{"   ", TAddMask::Blank}, Case{"\t ", TAddMask::Blank},
          Case{"*.DLL", TAddMask::Add}, Case{" *.EXE", TAddMask::Add}, Case{"*\\SETUP.EXE", TAddMask::Add},
          Case{"C:\\[ab]*.exe", TAddMask::Add}, Case{"*[abc", TAddMask::Invalid},
          Case{"*[]", TAddMask::Invalid}, Case{"[-z]", TAddMask::Invalid}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(AddMaskRule(c.text), c.rule);
    }
    // The warning quotes the mask in 「」.
    EXPECT_NE(InvalidMaskWarning("*[abc").find("「*[abc」"), std::string::npos);
}

TEST(EnvSetPages, ADataFileNameIsWrittenOnlyWhenChangedAndNotBlankAndLiesInTheProgramFolderWhenBare) {
    const std::string folder = "C:\\Program Files\\Kalvort\\";
    const std::string inUse = folder + "user.dat";
    struct Case {
        const char* typed;
        std::optional<std::string> written;
    };
    // As these cases show, nothing is written when the text is blank or equals the name in use by
    // exact comparison. A bare or relative name is put under the program folder, so "user.dat"
    // becomes the name in use and is skipped. Drive, UNC and root-relative names are written as
    // typed, and a case change counts as a new name.
    for (Case c : {Case{"C:\\Program Files\\Kalvort\\user.dat", std::nullopt}, Case{"", std::nullopt},
                   Case{"   ", std::nullopt}, Case{"user.dat", std::nullopt},
                   Case{"新しい.dat", folder + "新しい.dat"}, Case{"データ\\x.dat", folder + "データ\\x.dat"},
                   Case{"D:\\x.dat", "D:\\x.dat"},
                   Case{"\\\\server\\share\\x.dat", "\\\\server\\share\\x.dat"}, Case{"\\x.dat", "\\x.dat"},
                   Case{"c:\\program files\\kalvort\\user.dat", "c:\\program files\\kalvort\\user.dat"}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(DataFileNameToWrite(c.typed, inUse, folder), c.written);
    }
}

// ------------------------------------------------------ values and OK

class RecordingOwner : public IEnvSetOwner {
public:
    // Each setter is recorded as Name(value), with bools as 1 or 0, in call order.
    std::vector<std::string> calls;
    // ApplyEnvSet compares the typed data file name with this name. They match in SomeValues, so
    // no registry write happens there.
    std::string dataFile = "C:\\K\\user.dat";

    void SetUseWatchApp(bool v) override { Add("SetUseWatchApp", v); }
    void SetWatchAppInterval(int v) override { Add("SetWatchAppInterval", v); }
    void SetMoveFirstPosition(bool v) override { Add("SetMoveFirstPosition", v); }
    void SetUpperFirst(bool v) override { Add("SetUpperFirst", v); }
    void SetDispRegisterIcon(bool v) override { Add("SetDispRegisterIcon", v); }
    void SetIconLeftClickPopupMenu(bool v) override { Add("SetIconLeftClickPopupMenu", v); }
    void SetNotWatchNetwortApp(bool v) override { Add("SetNotWatchNetwortApp", v); }
    std::string DataFileName() const override { return dataFile; }
    void SetDataFileNameChanged(bool v) override { Add("SetDataFileNameChanged", v); }
    void SetGeneralExplorerOption(const std::string& v) override {
        calls.push_back("SetGeneralExplorerOption(" + v + ")");
    }
    void SetHotKeyEnabled(bool v) override { Add("SetHotKeyEnabled", v); }
    void SetHotKey(std::uint16_t v) override { Add("SetHotKey", v); }
    void SetHotKeyShift(THotKeyShift v) override { Add("SetHotKeyShift", v); }
    void SetFixMenuPos(bool v) override { Add("SetFixMenuPos", v); }
    void SetMenuXPos(int v) override { Add("SetMenuXPos", v); }
    void SetMenuYPos(int v) override { Add("SetMenuYPos", v); }
    void WriteColorSets() override { calls.push_back("WriteColorSets"); }
    void SetMouseFormEnabled(bool v) override { Add("SetMouseFormEnabled", v); }
    void SetMouseFormWidth(int v) override { Add("SetMouseFormWidth", v); }
    void SetMouseFormHeight(int v) override { Add("SetMouseFormHeight", v); }
    void SetMouseFormOffset(TPoint v) override {
        calls.push_back("SetMouseFormOffset(" + std::to_string(v.X) + "," + std::to_string(v.Y) + ")");
    }
    void SetMouseAppearInterval(int v) override { Add("SetMouseAppearInterval", v); }
    void SetMouseFormColor(TColor v) override { Add("SetMouseFormColor", v); }
    void SetWavingMouse(bool v) override { Add("SetWavingMouse", v); }
    void SetUchidenoKoduti(bool v) override { Add("SetUchidenoKoduti", v); }
    void SetUchideRangeX(int v) override { Add("SetUchideRangeX", v); }
    void SetUchideMovingCount(int v) override { Add("SetUchideMovingCount", v); }
    void SetUchideLeftFast(bool v) override { Add("SetUchideLeftFast", v); }
    void SetFilters(const std::vector<std::string>& rows) override {
        std::string joined;
        for (const auto& r : rows) joined += (joined.empty() ? "" : "|") + r;
        calls.push_back("SetFilters(" + joined + ")");
    }

private:
    void Add(const char* name, long long value) {
        calls.push_back(std::string(name) + "(" + std::to_string(value) + ")");
    }
};

std::string Joined(const std::vector<std::string>& calls) {
    std::string all;
    for (const auto& c : calls) all += c + "\n";
    return all;
}

TEnvSetValues SomeValues() {
    TEnvSetValues v;
    v.UseWatchApp = true;
    // Seven seconds are stored as 35 ticks.
    v.WatchAppSeconds = 7;
    v.NotWatchNetwortApp = true;
    v.MoveFirstPosition = true;
    v.UpperFirst = false;
    v.DispRegisterIcon = false;
    v.IconLeftClickPopupMenu = true;
    v.DataFileName = "C:\\K\\user.dat";
    v.Filters = {"*.DLL", " *.TMP"};
    v.Explorer = {true, true};
    v.HotKeyEnabled = true;
    // Row 28 with the text "F1" on the long list stores 0x70, which is 112, over the old 0x1B.
    v.HotKeyRow = 28;
    v.HotKeyText = "F1";
    v.ExpandHotKey = true;
    v.StoredHotKey = 0x1B;
    v.Ctrl = true;
    v.Shift = true;
    v.Alt = true;
    v.FixMenuPos = true;
    v.MenuXPos = 800;
    v.MenuYPos = 600;
    v.MouseFormEnabled = true;
    v.MouseFormWidth = 30;
    v.MouseFormHeight = 20;
    v.MouseFormOffset = {-10, 40};
    v.MouseAppearInterval = 0;
    v.MouseFormColor = 0x0000FF;
    v.WavingMouse = true;
    v.UchidenoKoduti = true;
    // Small is stored as a range of 50. FastWave false is stored as a moving count of 2.
    v.WaveRange = TWaveRange::Small;
    v.LeftFirst = false;
    v.FastWave = false;
    return v;
}

TEST(EnvSetApply, OkCallsEverySetterInItsOrderTheHotKeyOffWhileItChangesTheShakeAfterTheChasingMouse) {
    RecordingOwner owner;
    MemoryRegistry registry;
    // "C:\\K\\" is the program folder that a bare data file name is put under.
    ApplyEnvSet(SomeValues(), owner, registry, "C:\\K\\");
    // The hot key is switched off before it changes and switched back on last. The shift value
    // grows by one call per modifier: 0, then Shift adds 1, Ctrl 4 and Alt 2, giving 0, 1, 5, 7.
    // The colour sets are written between the menu position and the mouse form.
    EXPECT_EQ(Joined(owner.calls),
              "SetUseWatchApp(1)\n"
              "SetWatchAppInterval(35)\n"
              "SetMoveFirstPosition(1)\n"
              "SetUpperFirst(0)\n"
              "SetDispRegisterIcon(0)\n"
              "SetIconLeftClickPopupMenu(1)\n"
              "SetNotWatchNetwortApp(1)\n"
              "SetGeneralExplorerOption(/e,/root,)\n"
              "SetHotKeyEnabled(0)\n"
              "SetHotKey(112)\n"
              "SetHotKeyShift(0)\n"
              "SetHotKeyShift(1)\n"
              "SetHotKeyShift(5)\n"
              "SetHotKeyShift(7)\n"
              "SetHotKeyEnabled(1)\n"
              "SetFixMenuPos(1)\n"
              "SetMenuXPos(800)\n"
              "SetMenuYPos(600)\n"
              "WriteColorSets\n"
              "SetMouseFormEnabled(1)\n"
              "SetMouseFormWidth(30)\n"
              "SetMouseFormHeight(20)\n"
              "SetMouseFormOffset(-10,40)\n"
              "SetMouseAppearInterval(0)\n"
              "SetMouseFormColor(255)\n"
              "SetWavingMouse(1)\n"
              "SetUchidenoKoduti(1)\n"
              "SetUchideRangeX(50)\n"
              "SetUchideMovingCount(2)\n"
              "SetUchideLeftFast(0)\n"
              "SetFilters(*.DLL| *.TMP)\n");
    // The typed name equals owner.dataFile, so the registry stays empty and SetDataFileNameChanged
    // is never called.
    EXPECT_FALSE(registry.Get(kProductKey, "DataFileName")) << "the name in use is not written";
}

TEST(EnvSetApply, TheModifiersAreAddedOneCallEachAndAKeyFieldNamingNothingKeepsTheOldKey) {
    struct Case {
        bool shift, ctrl, alt;
        const char* calls;
    };
    // With Ctrl and Alt set, the calls run 0, 4, 6, confirming Ctrl as 4 and Alt as 2 no matter
    // which flags come first.
    for (Case c : {Case{false, false, false, "SetHotKeyShift(0)\n"},
                   Case{true, false, false, "SetHotKeyShift(0)\nSetHotKeyShift(1)\n"},
                   Case{false, true, true, "SetHotKeyShift(0)\nSetHotKeyShift(4)\nSetHotKeyShift(6)\n"}}) {
        RecordingOwner owner;
        MemoryRegistry registry;
        TEnvSetValues v = SomeValues();
        v.Shift = c.shift;
        v.Ctrl = c.ctrl;
        v.Alt = c.alt;
        // With the hot key off, both enabled calls pass 0. The text names no key, so the old 0x1B,
        // which is 27, is stored.
        v.HotKeyEnabled = false;
        v.HotKeyRow = -1;
        v.HotKeyText = "どれでもない";
        ApplyEnvSet(v, owner, registry, "C:\\K\\");
        std::string hotkey;
        for (const auto& call : owner.calls)
            if (call.rfind("SetHotKey", 0) == 0) hotkey += call + "\n";
        EXPECT_EQ(hotkey,
                  "SetHotKeyEnabled(0)\nSetHotKey(27)\n" + std::string(c.calls) + "SetHotKeyEnabled(0)\n");
    }
}

TEST(EnvSetApply, ANewDataFileNameIsWrittenAtOnceAndRememberedAsChanged) {
    RecordingOwner owner;
    MemoryRegistry registry;
    TEnvSetValues v = SomeValues();
    v.DataFileName = "別.dat";
    ApplyEnvSet(v, owner, registry, "C:\\K\\");
    // A bare name is put under the program folder and written as the bytes of the path, with no
    // terminator added.
    const std::string written = "C:\\K\\別.dat";
    EXPECT_EQ(registry.Get(kProductKey, "DataFileName")->data,
              std::vector<std::uint8_t>(written.begin(), written.end()));
    ASSERT_GE(owner.calls.size(), 8u);
    // Indices 0 to 6 are the watch and tray setters, so the changed flag is the eighth call.
    EXPECT_EQ(owner.calls[7], "SetDataFileNameChanged(1)") << "after the tray, before the Explorer option";

    // Blank: nothing written, nothing remembered.
    owner.calls.clear();
    // A separate registry shows that a blank name does not even create the product key.
    MemoryRegistry untouched;
    v.DataFileName = "  ";
    ApplyEnvSet(v, owner, untouched, "C:\\K\\");
    EXPECT_FALSE(untouched.HasKey(kProductKey));
    for (const auto& call : owner.calls) EXPECT_NE(call, "SetDataFileNameChanged(1)");
}

TEST(EnvSetApply, ADataFileNameThatCannotBeWrittenHoldsNoOtherValueBackAndIsReportedAtTheEnd) {
    RecordingOwner expected;
    MemoryRegistry fine;
    // A run whose data file name is unchanged gives the calls a failing run must match exactly.
    ApplyEnvSet(SomeValues(), expected, fine, "C:\\K\\");

    for (bool refuseKey : {true, false}) {
        SCOPED_TRACE(refuseKey ? "the key refused" : "the value refused");
        RecordingOwner owner;
        MemoryRegistry registry;
        // Both ways of failing are tried: the key cannot be opened, or every write fails from the
        // first.
        if (refuseKey)
            registry.RefuseKey(kProductKey);
        else
            registry.FailWritesAfter(0);
        TEnvSetValues v = SomeValues();
        v.DataFileName = "D:\\新しい.dat";
        // The exception comes after every setter has run, and SetDataFileNameChanged(1) is missing
        // from the calls.
        EXPECT_THROW(ApplyEnvSet(v, owner, registry, "C:\\K\\"), ERegistryException);
        EXPECT_EQ(Joined(owner.calls), Joined(expected.calls))
            << "every other setter ran, and the name was not remembered as changed";
    }
}

TEST(EnvSetValuesFromSettings, ShowEachStoredValueAndOkStoresItBackWithinTheFieldsRanges) {
    TSettings s;
    s.WatchAppInterval = 27;
    s.HotKey = 0x70;
    s.HotKeyShift = hkCtrl | hkAlt;
    s.ExplorerOption = "/root,";
    s.MenuXPos = 5000;
    s.MenuYPos = -4;
    s.MouseFormWidth = 250;
    s.MouseFormHeight = 0;
    s.MouseFormOffset = {-300, 300};
    s.MouseAppearInterval = 1000;
    s.UchideRangeX = 75;
    s.UchideMovingCount = 3;
    s.UchideLeftFast = false;
    s.DataFileName = "C:\\K\\user.dat";
    TFilterList filters;
    filters.Add("*\\SETUP.EXE");
    filters.Add("*.DLL");

    // The last two arguments bound the menu position. X 5000 becomes 1280 and Y -4 becomes 0.
    const TEnvSetValues v = EnvSetValuesFrom(s, filters, 1280, 1024);
    EXPECT_EQ(v.WatchAppSeconds, 5);
    EXPECT_EQ(v.HotKeyRow, 28);
    EXPECT_EQ(v.HotKeyText, "F1");
    EXPECT_TRUE(v.ExpandHotKey) << "a key beyond the basic list";
    EXPECT_TRUE(v.Ctrl && v.Alt && !v.Shift);
    EXPECT_EQ(v.Explorer, (TExplorerBoxes{false, true}));
    EXPECT_EQ(v.MenuXPos, 1280);
    EXPECT_EQ(v.MenuYPos, 0);
    // The mouse form width is capped at 100 and its height raised to 1. The offset is held to plus
    // or minus 100 on each axis, and the appear interval is capped at 100.
    EXPECT_EQ(v.MouseFormWidth, 100);
    EXPECT_EQ(v.MouseFormHeight, 1);
    EXPECT_EQ(v.MouseFormOffset, (TPoint{-100, 100}));
    EXPECT_EQ(v.MouseAppearInterval, 100);
    // A stored 75 shows as Middle and a count of 3 as slow, so OK stores 100 and 2.
    EXPECT_EQ(v.WaveRange, TWaveRange::Middle);
    EXPECT_FALSE(v.FastWave);
    EXPECT_FALSE(v.LeftFirst);
    EXPECT_EQ(v.Filters, (std::vector<std::string>{"*\\SETUP.EXE", "*.DLL"}));

    RecordingOwner owner;
    // The name in use matches the settings, so this OK makes no registry write.
    owner.dataFile = s.DataFileName;
    MemoryRegistry registry;
    ApplyEnvSet(v, owner, registry, "C:\\K\\");
    for (const char* call :
         {"SetWatchAppInterval(25)", "SetHotKey(112)", "SetGeneralExplorerOption(/root,)",
          "SetMenuXPos(1280)", "SetMenuYPos(0)", "SetMouseFormWidth(100)", "SetMouseFormHeight(1)",
          "SetMouseFormOffset(-100,100)", "SetMouseAppearInterval(100)", "SetUchideRangeX(100)",
          "SetUchideMovingCount(2)", "SetUchideLeftFast(0)"})
        EXPECT_NE(std::find(owner.calls.begin(), owner.calls.end(), call), owner.calls.end()) << call;

    // A stored key in no row shows an empty field, and an empty field stores 0.
    s.HotKey = 0x07;
    const TEnvSetValues none = EnvSetValuesFrom(s, filters, 1280, 1024);
    EXPECT_EQ(none.HotKeyRow, -1);
    EXPECT_EQ(none.HotKeyText, "");
    EXPECT_FALSE(none.ExpandHotKey);
    EXPECT_EQ(HotKeyToStore(none.HotKeyRow, none.HotKeyText, none.ExpandHotKey, none.StoredHotKey), 0);
}

}  // namespace
}  // namespace kalvort
