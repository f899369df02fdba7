// The settings in the product key: names, types and order as stored, the
// tolerant read, the groups, the ranges and the two exclusive mouse features.

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "core/Exceptions.h"
#include "core/Settings.h"
#include "support/MemoryRegistry.h"

namespace kalvort {
// Readable failures.
void PrintTo(const TBounds& b, std::ostream* os) {
    *os << "{" << b.Left << ", " << b.Top << ", " << b.Width << ", " << b.Height << "}";
}
// Lets gtest print a whole TSettings when a comparison fails. HotKeyShift goes through int so the
// set prints as a number.
void PrintTo(const TSettings& s, std::ostream* os) {
    *os << "{HotKeyEnabled " << s.HotKeyEnabled << ", HotKeyShift " << int{s.HotKeyShift} << ", HotKey "
        << s.HotKey << ", UseWatchApp " << s.UseWatchApp << ", NotWatchNetwortApp " << s.NotWatchNetwortApp
        << ", WatchAppInterval " << s.WatchAppInterval << ", MoveFirstPosition " << s.MoveFirstPosition
        << ", UpperFirst " << s.UpperFirst << ", DispRegisterIcon " << s.DispRegisterIcon
        << ", IconLeftClickPopupMenu " << s.IconLeftClickPopupMenu << ", DataFileName \"" << s.DataFileName
        << "\", ExplorerOption \"" << s.ExplorerOption << "\", FixMenuPos " << s.FixMenuPos << ", MenuPos ("
        << s.MenuXPos << ", " << s.MenuYPos << "), MouseFormEnabled " << s.MouseFormEnabled
        << ", MouseFormOffset (" << s.MouseFormOffset.X << ", " << s.MouseFormOffset.Y
        << "), MouseAppearInterval " << s.MouseAppearInterval << ", MouseFormSize " << s.MouseFormWidth << "x"
        << s.MouseFormHeight << ", MouseFormColor " << s.MouseFormColor << ", WavingMouse " << s.WavingMouse
        << ", UchidenoKoduti " << s.UchidenoKoduti << ", UchideMovingCount " << s.UchideMovingCount
        << ", UchideLeftFast " << s.UchideLeftFast << ", UchideRangeX " << s.UchideRangeX << ", Bounds ";
    PrintTo(s.Bounds, os);
    *os << ", TreeViewWidth " << s.TreeViewWidth << ", ColumnWidth " << s.ColumnWidth[0] << "/"
        << s.ColumnWidth[1] << ", BackupDate " << s.BackupDate << "}";
}

namespace {

using test::MemoryRegistry;
using test::RegValue;
using enum TRegDataType;

// The key every test reads and writes; kProductKey comes from the settings code itself.
const std::string kKey = kProductKey;

// What a save must leave in the key, written down apart from the code's own
// table: the names are a format, misspellings included.
const std::vector<std::pair<std::string, TRegDataType>> kGoldenValues = {
    {"HotKeyEnabled", rdInteger},
    {"HotKeyCtrl", rdInteger},
    {"HotKeyShift", rdInteger},
    {"HotKeyAlt", rdInteger},
    {"HotKey", rdInteger},
    {"UseWatchApp", rdInteger},
    {"NotWatchNetwortApp", rdInteger},
    {"WatchAppInterval", rdInteger},
    {"MoveFirstPosition", rdInteger},
    {"UpperFirst", rdInteger},
    {"DispRegisterIcon", rdInteger},
    {"IconLeftClickPopupMenu", rdInteger},
    {"DataFileName", rdString},
    {"ExplorerOption", rdString},
    {"FixMenuPos", rdInteger},
    {"MenuXPos", rdInteger},
    {"MenuYPos", rdInteger},
    {"MouseFormEnabled", rdInteger},
    {"MouseFormOffsetX", rdInteger},
    {"MouseFormOffsetY", rdInteger},
    {"MouseAppearInterval", rdInteger},
    {"MouseFormWidth", rdInteger},
    {"MouseFormHeight", rdInteger},
    {"MouseFormColor", rdInteger},
    {"WavingMouse", rdInteger},
    {"UchidenoKoduti", rdInteger},
    {"UchideMovingCount", rdInteger},
    {"UchideLeftFast", rdInteger},
    {"UchideRangeX", rdInteger},
    {"Width", rdInteger},
    {"Left", rdInteger},
    {"Height", rdInteger},
    {"Top", rdInteger},
    {"TreeViewWidth", rdInteger},
    {"ColumnWidth0", rdInteger},
    {"ColumnWidth1", rdInteger},
    {"BackupDate", rdBinary},
};

// The environment a read sees. The 1280 by 1024 screen is what an unplaced window is centred on.
// Monitors and WorkAreas are given as left, top, right and bottom edges, so the second monitor
// spans x 1280 to 2560, and the work areas stop 30 and 40 pixels above the bottom.
TSettingsContext Context() {
    TSettingsContext context;
    context.ProgramFolder = "C:\\カルボト\\";
    context.DefaultDataFileName = "C:\\カルボト\\Default.dat";
    context.ScreenWidth = 1280;
    context.ScreenHeight = 1024;
    // A second monitor to the right of the primary one, each with a taskbar
    // along its bottom edge.
    context.Monitors = {{0, 0, 1280, 1024}, {1280, 0, 2560, 1024}};
    context.WorkAreas = {{0, 0, 1280, 994}, {1280, 0, 2560, 984}};
    return context;
}

// The settings of a first start, written out here apart from the type's own
// initialisers: a wrong default must fail these tests.
const TSettings kFirstStart{
    .HotKeyEnabled = true,
    .HotKeyShift = hkShift,
    .HotKey = 27,
    .UseWatchApp = true,
    .NotWatchNetwortApp = false,
    .WatchAppInterval = 25,
    .MoveFirstPosition = true,
    .UpperFirst = true,
    .DispRegisterIcon = true,
    .IconLeftClickPopupMenu = true,
    .DataFileName = "",
    .ExplorerOption = "",
    .FixMenuPos = false,
    .MenuXPos = 0,
    .MenuYPos = 0,
    .MouseFormEnabled = true,
    .MouseFormOffset = {20, 20},
    .MouseAppearInterval = 10,
    .MouseFormWidth = 15,
    .MouseFormHeight = 15,
    .MouseFormColor = 0x00FFFF,
    .WavingMouse = false,
    .UchidenoKoduti = false,
    .UchideMovingCount = 1,
    .UchideLeftFast = true,
    .UchideRangeX = 100,
    .Bounds = {0, 0, 614, 446},
    .TreeViewWidth = 177,
    .ColumnWidth = {150, 250},
    .BackupDate = 0,
};

// The settings as creation sets them before the read.
TSettings Defaults() {
    // kFirstStart leaves DataFileName empty; creation fills in the context's default file before
    // any read.
    TSettings s = kFirstStart;
    s.DataFileName = Context().DefaultDataFileName;
    return s;
}

// What a read of an empty key gives: the defaults, the window centred.
TSettings EmptyRead() {
    TSettings s = Defaults();
    // Centring on the 1280 by 1024 screen: (1280 - 614) / 2 = 333 and (1024 - 446) / 2 = 289.
    s.Bounds = {333, 289, 614, 446};
    return s;
}

// Reads into the copy s and returns it, so the caller's settings stay as they were. found is
// filled only when a pointer is given. The release string and the context are the same for every
// read.
TSettings Load(MemoryRegistry& registry, TSettingsFound* found = nullptr, TSettings s = Defaults()) {
    TSettingsFound f = LoadSettingsFromRegistry(registry, "r.1.0.0 Build 1", Context(), s);
    if (found) *found = f;
    return s;
}

// The four bytes of the value in the machine's own order, typed as an integer.
RegValue Dword(std::int32_t value) {
    std::vector<std::uint8_t> data(4);
    std::memcpy(data.data(), &value, 4);
    return {rdInteger, data};
}
// The string's bytes, without a terminating zero.
RegValue Text(const std::string& text) {
    return {rdString, {text.begin(), text.end()}};
}
// The eight bytes of a double, typed as binary: the form a stored BackupDate takes.
RegValue Float(double value) {
    std::vector<std::uint8_t> data(8);
    std::memcpy(data.data(), &value, 8);
    return {rdBinary, data};
}

void Put(MemoryRegistry& registry, const std::vector<std::pair<std::string, RegValue>>& values) {
    for (const auto& [name, value] : values) registry.Put(kKey, name, value);
}

// Every setting away from its default (the two exclusive features in the
// only such state they can be in together).
TSettings NonDefault() {
    TSettings s;
    s.HotKeyEnabled = false;
    s.HotKeyShift = hkCtrl | hkAlt;
    s.HotKey = 0x70;
    s.UseWatchApp = false;
    s.NotWatchNetwortApp = true;
    s.WatchAppInterval = 50;
    s.MoveFirstPosition = false;
    s.UpperFirst = false;
    s.DispRegisterIcon = false;
    s.IconLeftClickPopupMenu = false;
    s.DataFileName = "D:\\データ\\別名.dat";
    s.ExplorerOption = "/e,/root,";
    s.FixMenuPos = true;
    s.MenuXPos = -300;
    s.MenuYPos = 200;
    s.MouseFormEnabled = false;
    s.MouseFormOffset = {-7, 33};
    s.MouseAppearInterval = 0;
    s.MouseFormWidth = 30;
    s.MouseFormHeight = 100;
    // The high bit is set, so the stored colour reads back as a negative 32-bit integer.
    s.MouseFormColor = static_cast<TColor>(0x80000005);
    s.WavingMouse = true;
    s.UchidenoKoduti = true;
    s.UchideMovingCount = 2;
    s.UchideLeftFast = false;
    s.UchideRangeX = 150;
    s.Bounds = {1500, -20, 700, 500};  // on the second monitor, partly above it
    s.TreeViewWidth = 240;
    s.ColumnWidth[0] = 90;
    s.ColumnWidth[1] = 400;
    s.BackupDate = 45292.75;
    return s;
}

TEST(SettingsTest, TheDefaultsAreThoseOfAFirstStart) {
    // Compares a value-initialised TSettings with the table written out above, so any changed
    // initialiser fails here.
    EXPECT_EQ(TSettings{}, kFirstStart);
}

TEST(SettingsTest, ASaveWritesEveryValueWithItsNameAndTypeInOrder) {
    for (bool writeName : {true, false}) {
        SCOPED_TRACE(writeName ? "with DataFileName" : "name changed by the dialog");
        MemoryRegistry registry;
        // writeName false stands for a data file name already changed by the dialog: DataFileName
        // is then left out, and the other values keep their order.
        SaveSettingsToRegistry(registry, NonDefault(), writeName);
        std::vector<std::pair<std::string, TRegDataType>> stored;
        // Names come back in the order the save wrote them, so the comparison checks order as well
        // as names and types.
        for (const std::string& name : registry.Names(kKey))
            stored.emplace_back(name, registry.Get(kKey, name)->type);
        auto expected = kGoldenValues;
        if (!writeName) std::erase_if(expected, [](const auto& v) { return v.first == "DataFileName"; });
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(registry.Get(kKey, "BackupDate")->data.size(), 8u);
    }
}

TEST(SettingsTest, AStartWritesReleaseAndPathBeforeReadingAndFindsNothingInAnEmptyKey) {
    MemoryRegistry registry;
    TSettingsFound found;
    TSettings s = Load(registry, &found);
    // Only the two values the start writes are in the key afterwards; the read itself adds nothing
    // else.
    EXPECT_EQ(registry.Names(kKey), (std::vector<std::string>{"RELEASE", "Path"}));
    EXPECT_EQ(registry.Get(kKey, "RELEASE"), Text("r.1.0.0 Build 1"));
    EXPECT_EQ(registry.Get(kKey, "Path"), Text("C:\\カルボト\\"));
    EXPECT_TRUE(found.None());
    EXPECT_EQ(s, EmptyRead());
}

TEST(SettingsTest, EverySettingComesBackFromASave) {
    MemoryRegistry registry;
    const TSettings saved = NonDefault();
    SaveSettingsToRegistry(registry, saved, true);
    // What the key holds, as another program would read it.
    const std::vector<std::pair<std::string, RegValue>> stored = {
        {"HotKeyEnabled", Dword(0)},
        {"HotKeyCtrl", Dword(1)},
        {"HotKeyShift", Dword(0)},
        {"HotKeyAlt", Dword(1)},
        {"HotKey", Dword(0x70)},
        {"NotWatchNetwortApp", Dword(1)},
        {"WatchAppInterval", Dword(50)},
        {"DataFileName", Text("D:\\データ\\別名.dat")},
        {"ExplorerOption", Text("/e,/root,")},
        {"MenuXPos", Dword(-300)},
        {"MouseFormOffsetX", Dword(-7)},
        {"MouseFormOffsetY", Dword(33)},
        {"MouseFormColor", Dword(static_cast<std::int32_t>(0x80000005))},
        {"UchidenoKoduti", Dword(1)},
        {"Width", Dword(700)},
        {"Left", Dword(1500)},
        {"Height", Dword(500)},
        {"Top", Dword(-20)},
        {"ColumnWidth1", Dword(400)},
        {"BackupDate", Float(45292.75)},
    };
    // Each listed value must match its type and bytes exactly; values not listed are checked only
    // by the reload below.
    for (const auto& [name, value] : stored) EXPECT_EQ(registry.Get(kKey, name), value) << name;
    TSettingsFound found;
    TSettings loaded = Load(registry, &found);
    EXPECT_EQ(loaded, saved);
    // A read of a full save must mark every setting id as found, from 0 up to Count.
    for (int id = 0; id < static_cast<int>(TSettingId::Count); ++id)
        EXPECT_TRUE(found.Has(static_cast<TSettingId>(id))) << "setting " << id;

    // And the defaults as well (the chasing mouse on, the shake off).
    MemoryRegistry again;
    // The defaults round-trip too, centred bounds and the chasing mouse on with the shake off
    // included.
    SaveSettingsToRegistry(again, EmptyRead(), true);
    EXPECT_EQ(Load(again), EmptyRead());
}

// Values put into the key and how they change an empty read.
struct ReadCase {
    const char* name;
    std::vector<std::pair<std::string, RegValue>> values;
    std::function<void(TSettings&)> change;
};

// For each case, a fresh key holds only the listed values. A null change means those values leave
// an empty read as it is, and a read that throws fails the case.
void CheckReads(const std::vector<ReadCase>& cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRegistry registry;
        Put(registry, c.values);
        TSettings expected = EmptyRead();
        if (c.change) c.change(expected);
        TSettings s;
        EXPECT_NO_THROW(s = Load(registry));
        EXPECT_EQ(s, expected);
    }
}

TEST(SettingsTest, GroupsAreReadWhenTheirLeadingValueIsThere) {
    // A leading value (HotKeyCtrl, MouseFormOffsetX or Top) decides whether its group is read at
    // all; without it, the followers are ignored. With HotKeyCtrl present, the hotkey set is
    // emptied and rebuilt from its members. A missing offset or rectangle member keeps its
    // default. A member stored as text counts as false, and any nonzero dword, 7 here, as true.
    CheckReads({
        {"shift group without HotKeyCtrl stays Shift alone",
         {{"HotKeyShift", Dword(0)}, {"HotKeyAlt", Dword(1)}},
         nullptr},
        {"HotKeyCtrl empties the set first",
         {{"HotKeyCtrl", Dword(0)}},
         [](TSettings& s) { s.HotKeyShift = 0; }},
        {"Ctrl and Alt without Shift",
         {{"HotKeyCtrl", Dword(1)}, {"HotKeyShift", Dword(0)}, {"HotKeyAlt", Dword(1)}},
         [](TSettings& s) { s.HotKeyShift = hkCtrl | hkAlt; }},
        {"an unreadable member counts as false",
         {{"HotKeyCtrl", Dword(1)}, {"HotKeyShift", Text("1")}, {"HotKeyAlt", Dword(7)}},
         [](TSettings& s) { s.HotKeyShift = hkCtrl | hkAlt; }},
        {"an unreadable leader counts as absent",
         {{"HotKeyCtrl", Text("1")}, {"HotKeyAlt", Dword(1)}},
         nullptr},
        {"MouseFormOffsetX without Y",
         {{"MouseFormOffsetX", Dword(5)}},
         [](TSettings& s) {
             s.MouseFormOffset = {5, 20};
         }},
        {"MouseFormOffsetY without X", {{"MouseFormOffsetY", Dword(5)}}, nullptr},
        {"Top without the others keeps the window's size and left",
         {{"Top", Dword(300)}},
         [](TSettings& s) {
             // Left and size stay at the defaults' 0, 614 and 446. The window is not centred,
             // since it still lies on the screen.
             s.Bounds = {0, 300, 614, 446};
         }},
        {"the others without Top: centred",
         {{"Left", Dword(10)}, {"Width", Dword(100)}, {"Height", Dword(100)}},
         nullptr},
        {"the whole rectangle",
         {{"Top", Dword(1)}, {"Height", Dword(2)}, {"Left", Dword(3)}, {"Width", Dword(4)}},
         [](TSettings& s) {
             // Values may be stored in any order; the rectangle still reads as left 3, top 1,
             // width 4 and height 2.
             s.Bounds = {3, 1, 4, 2};
         }},
    });
}

// Each golden name is tried with each wrongly typed or sized value. Combinations that fit (a
// four-byte integer for an integer, either string type for a string) are skipped, and every other
// one must leave an empty read with nothing found. BackupDate fits none of these, so even four
// binary bytes are tried for it.
TEST(SettingsTest, AValueOfTheWrongTypeOrSizeKeepsItsDefault) {
    const std::vector<std::pair<const char*, RegValue>> wrong = {
        {"text", Text("12")},
        {"short dword", {rdInteger, {1, 0}}},
        {"long dword", {rdInteger, {1, 0, 0, 0, 0, 0, 0, 0}}},
        {"binary", {rdBinary, {1, 0, 0, 0}}},
        {"expand string", {rdExpandString, {}}},
        {"unknown", {rdUnknown, {1, 0, 0, 0}}},
    };
    for (const auto& [name, type] : kGoldenValues) {
        for (const auto& [kind, value] : wrong) {
            bool fits = (type == rdInteger && value.type == rdInteger && value.data.size() == 4) ||
                        (type == rdString && (value.type == rdString || value.type == rdExpandString));
            if (fits) continue;
            SCOPED_TRACE(name + std::string(" as ") + kind);
            MemoryRegistry registry;
            registry.Put(kKey, name, value);
            TSettingsFound found;
            TSettings s;
            ASSERT_NO_THROW(s = Load(registry, &found));
            EXPECT_EQ(s, EmptyRead());
            EXPECT_TRUE(found.None());
        }
    }
    // An 8-byte date of another type, and a date of another size.
    CheckReads({
        {"BackupDate as 7 bytes", {{"BackupDate", {rdBinary, {0, 0, 0, 0, 0, 0, 0}}}}, nullptr},
        {"BackupDate as an 8-byte string", {{"BackupDate", Text("45000.00")}}, nullptr},
    });
}

TEST(SettingsTest, ValuesOutOfRangeFallBackOrAreClamped) {
    // Out-of-range counts fall back to their defaults rather than to a limit. The form's size is
    // clamped into 1 to 100, and the hotkey is cut to its low 16 bits: 0x10070 gives 0x70. Zero is
    // kept for both the watch interval and the shake range.
    CheckReads({
        {"negative watch interval", {{"WatchAppInterval", Dword(-1)}}, nullptr},
        {"watch interval 0 is kept",
         {{"WatchAppInterval", Dword(0)}},
         [](TSettings& s) { s.WatchAppInterval = 0; }},
        {"negative appear interval", {{"MouseAppearInterval", Dword(-10)}}, nullptr},
        {"negative moving count", {{"UchideMovingCount", Dword(INT_MIN)}}, nullptr},
        {"negative shake range", {{"UchideRangeX", Dword(-100)}}, nullptr},
        {"shake range 0 is kept", {{"UchideRangeX", Dword(0)}}, [](TSettings& s) { s.UchideRangeX = 0; }},
        {"mouse sizes clamped",
         {{"MouseFormWidth", Dword(0)}, {"MouseFormHeight", Dword(101)}},
         [](TSettings& s) {
             s.MouseFormWidth = 1;
             s.MouseFormHeight = 100;
         }},
        {"mouse sizes at the limits and negative",
         {{"MouseFormWidth", Dword(100)}, {"MouseFormHeight", Dword(-5)}},
         [](TSettings& s) {
             s.MouseFormWidth = 100;
             s.MouseFormHeight = 1;
         }},
        {"hotkey keeps its low 16 bits", {{"HotKey", Dword(0x10070)}}, [](TSettings& s) { s.HotKey = 0x70; }},
        {"window on no monitor is centred",
         {{"Top", Dword(-5000)}, {"Height", Dword(400)}, {"Left", Dword(-5000)}, {"Width", Dword(500)}},
         nullptr},
        {"window below the screens is centred",
         {{"Top", Dword(1024)}, {"Height", Dword(400)}, {"Left", Dword(0)}, {"Width", Dword(500)}},
         nullptr},
        {"window of no size is centred",
         {{"Top", Dword(10)}, {"Height", Dword(0)}, {"Left", Dword(10)}, {"Width", Dword(500)}},
         nullptr},
        {"huge numbers do not overflow",
         {{"Top", Dword(INT_MAX)},
          {"Height", Dword(INT_MAX)},
          {"Left", Dword(INT_MAX)},
          {"Width", Dword(INT_MAX)}},
         nullptr},
        {"window with one pixel on the screen is kept",
         {{"Top", Dword(1023)}, {"Height", Dword(400)}, {"Left", Dword(-499)}, {"Width", Dword(500)}},
         [](TSettings& s) {
             // Left -499 with width 500 ends at x 1, and top 1023 lies on the primary monitor's
             // last row. One pixel overlaps, so the bounds are kept even though they reach below
             // the work area.
             s.Bounds = {-499, 1023, 500, 400};
         }},
        // Its right edge just touches the left edge of the primary monitor.
        {"window ending where a monitor begins is centred",
         {{"Top", Dword(100)}, {"Height", Dword(400)}, {"Left", Dword(-500)}, {"Width", Dword(500)}},
         nullptr},
        {"window beginning where the last monitor ends is centred",
         {{"Top", Dword(100)}, {"Height", Dword(400)}, {"Left", Dword(2560)}, {"Width", Dword(500)}},
         nullptr},
        // A window larger than its monitor's work area shrinks to it.
        {"window wider and taller than the work area",
         {{"Top", Dword(-30)}, {"Height", Dword(3000)}, {"Left", Dword(-40)}, {"Width", Dword(4000)}},
         [](TSettings& s) {
             // Both sizes exceed the primary work area of 1280 by 994, so the window takes it
             // whole, with left and top moved to 0.
             s.Bounds = {0, 0, 1280, 994};
         }},
        {"window taller than the work area keeps its left and width",
         {{"Top", Dword(50)}, {"Height", Dword(1024)}, {"Left", Dword(100)}, {"Width", Dword(600)}},
         [](TSettings& s) {
             // Only the height of 1024 exceeds 994. Height becomes 994 and top moves to the work
             // area's top, while left 100 and width 600 stay.
             s.Bounds = {100, 0, 600, 994};
         }},
        {"window exactly the size of the work area is kept",
         {{"Top", Dword(0)}, {"Height", Dword(994)}, {"Left", Dword(0)}, {"Width", Dword(1280)}},
         [](TSettings& s) {
             s.Bounds = {0, 0, 1280, 994};
         }},
        {"window mostly on the second monitor takes that one's work area",
         {{"Top", Dword(10)}, {"Height", Dword(2000)}, {"Left", Dword(1200)}, {"Width", Dword(900)}},
         [](TSettings& s) {
             // From x 1200 to 2100, the window covers 80 pixels of the primary monitor and 820 of
             // the second. The second's work area, 984 high, therefore sets top and height.
             s.Bounds = {1200, 0, 900, 984};
         }},
        {"empty data file name", {{"DataFileName", Text("")}}, nullptr},
        {"bare data file name",
         {{"DataFileName", Text("私の.dat")}},
         [](TSettings& s) { s.DataFileName = "C:\\カルボト\\私の.dat"; }},
        {"data file name with a folder",
         {{"DataFileName", Text("\\\\server\\share\\k.dat")}},
         [](TSettings& s) { s.DataFileName = "\\\\server\\share\\k.dat"; }},
        {"texts end at their first line break",
         {{"DataFileName", Text("D:\\k.dat\r\nD:\\x.dat")}, {"ExplorerOption", Text("/e\n/root")}},
         [](TSettings& s) {
             // A stored name or option is cut at its first CR or LF. An empty stored name keeps
             // the default file, and a name without a folder is placed in the program folder.
             s.DataFileName = "D:\\k.dat";
             s.ExplorerOption = "/e";
         }},
    });
}

TEST(SettingsTest, WithoutAStoredDateTheBackupDateIsZero) {
    MemoryRegistry registry;
    TSettings before = Defaults();
    before.BackupDate = 45000;
    // With no date stored, the read sets 0 instead of keeping the 45000 the caller passed in.
    EXPECT_EQ(Load(registry, nullptr, before).BackupDate, 0);
    registry.Put(kKey, "BackupDate", Float(45001.5));
    EXPECT_EQ(Load(registry, nullptr, before).BackupDate, 45001.5);
}

// A stored date that is no day of the calendar (years 1 to 9999) would stop
// the daily copy for good: it counts as no date at all.
TEST(SettingsTest, ABackupDateThatIsNoRealDateIsAbsent) {
    struct Case {
        const char* name;
        double stored;
        bool kept;
    };
    // The cases pin down the bounds: -693593 is kept and -693594 refused; 2958465.99998 is kept
    // and 2958466 refused. NaN and both infinities are refused too, and any refused value reads as
    // 0 with BackupDate not found.
    const Case cases[] = {
        {"NaN", std::numeric_limits<double>::quiet_NaN(), false},
        {"infinity", std::numeric_limits<double>::infinity(), false},
        {"minus infinity", -std::numeric_limits<double>::infinity(), false},
        {"the year 10000", 2958466.0, false},
        {"far beyond", 1e300, false},
        {"before the year 1", -693594.0, false},
        {"far before", -1e300, false},
        {"the last moment of 9999", 2958465.99998, true},
        {"the first day of the year 1", -693593.0, true},
        {"before 1899-12-30", -1.25, true},
        {"2024", 45292.75, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryRegistry registry;
        registry.Put(kKey, "BackupDate", Float(c.stored));
        TSettingsFound found;
        TSettings before = Defaults();
        before.BackupDate = 45000;
        const TSettings read = Load(registry, &found, before);
        EXPECT_EQ(found.Has(TSettingId::BackupDate), c.kept);
        if (c.kept)
            EXPECT_EQ(read.BackupDate, c.stored);
        else
            EXPECT_EQ(read.BackupDate, 0);
    }
}

TEST(SettingsTest, OfTheTwoMouseFeaturesStoredOnTheShakeWins) {
    CheckReads({
        {"both on",
         {{"MouseFormEnabled", Dword(1)}, {"UchidenoKoduti", Dword(1)}},
         [](TSettings& s) {
             // With both stored on, the shake is kept and the chasing mouse switched off. The
             // shake alone does the same to the chasing mouse's default on.
             s.MouseFormEnabled = false;
             s.UchidenoKoduti = true;
         }},
        {"shake alone switches the chasing mouse off",
         {{"UchidenoKoduti", Dword(1)}},
         [](TSettings& s) {
             s.MouseFormEnabled = false;
             s.UchidenoKoduti = true;
         }},
        {"chasing mouse alone", {{"MouseFormEnabled", Dword(1)}, {"UchidenoKoduti", Dword(0)}}, nullptr},
        {"both off",
         {{"MouseFormEnabled", Dword(0)}, {"UchidenoKoduti", Dword(0)}},
         [](TSettings& s) { s.MouseFormEnabled = false; }},
    });
}

TEST(SettingsTest, TheReadTellsWhichValuesWereFound) {
    MemoryRegistry registry;
    Put(registry, {{"MoveFirstPosition", Dword(0)},
                   {"DataFileName", Text("")},
                   {"MouseAppearInterval", Dword(-1)},
                   {"MouseFormOffsetX", Dword(3)},
                   {"ColumnWidth1", Dword(77)},
                   {"Top", Dword(-9000)}});
    TSettingsFound found;
    Load(registry, &found);
    using enum TSettingId;
    for (int id = 0; id < static_cast<int>(Count); ++id) {
        auto setting = static_cast<TSettingId>(id);
        // Only values the read accepts count as found. The empty file name, the negative interval
        // and the Top of -9000 (which leaves the window on no monitor) are absent, while the
        // offset is found through X alone.
        bool expected = setting == MoveFirstPosition || setting == MouseFormOffset || setting == ColumnWidth1;
        EXPECT_EQ(found.Has(setting), expected) << "setting " << id;
    }
}

TEST(SettingsTest, ANewDataFileNameFromTheDialogIsNotOverwritten) {
    MemoryRegistry registry;
    registry.PutString(kKey, "DataFileName", "E:\\新しい.dat");
    // A save with writeName false leaves the name the dialog stored. The next read uses it, and
    // only a save with writeName true replaces it.
    SaveSettingsToRegistry(registry, NonDefault(), false);
    EXPECT_EQ(registry.Get(kKey, "DataFileName"), Text("E:\\新しい.dat"));
    EXPECT_EQ(Load(registry).DataFileName, "E:\\新しい.dat") << "used from the next start";
    SaveSettingsToRegistry(registry, NonDefault(), true);
    EXPECT_EQ(registry.Get(kKey, "DataFileName"), Text(NonDefault().DataFileName));
}

TEST(SettingsTest, ARegistryThatRefusesKeepsTheStartGoingAndFailsTheSave) {
    {
        SCOPED_TRACE("the key cannot be opened");
        MemoryRegistry registry;
        registry.PutInteger(kKey, "UseWatchApp", 0);
        // The product key is refused for reading and writing alike; its one value was put in
        // beforehand.
        registry.RefuseKey(kKey);
        // Another key left open must not be read instead.
        ASSERT_TRUE(registry.OpenKey("Software\\Other", true));
        registry.WriteInteger("UseWatchApp", 0);
        TSettings s;
        ASSERT_NO_THROW(s = Load(registry));
        EXPECT_EQ(s, EmptyRead());
        // Saving into the refused key throws ERegistryException instead of writing into the other
        // key left open.
        EXPECT_THROW(SaveSettingsToRegistry(registry, NonDefault(), true), ERegistryException);
        // The failed save changed nothing: the key still holds only the value put in before.
        EXPECT_EQ(registry.Names(kKey), std::vector<std::string>{"UseWatchApp"});
    }
    {
        SCOPED_TRACE("no value can be written");
        MemoryRegistry registry;
        registry.PutInteger(kKey, "UseWatchApp", 0);
        // Every write fails, the start's RELEASE and Path included, yet the read goes on and finds
        // UseWatchApp 0.
        registry.FailWritesAfter(0);
        TSettings s;
        ASSERT_NO_THROW(s = Load(registry));
        EXPECT_FALSE(s.UseWatchApp) << "the values are read all the same";
        EXPECT_THROW(SaveSettingsToRegistry(registry, NonDefault(), true), ERegistryException);
    }
}

TEST(SettingsTest, CentringTruncatesTowardZero) {
    const struct {
        TBounds window;
        int width, height;
        TBounds expected;
    } cases[] = {
        {{5, 5, 614, 446}, 1280, 1024, {333, 289, 614, 446}},
        {{0, 0, 615, 447}, 1280, 1024, {332, 288, 615, 447}},
        {{0, 0, 1001, 901}, 1000, 900, {0, 0, 1001, 901}},  // -1 div 2 is 0
        {{0, 0, 1003, 903}, 1000, 900, {-1, -1, 1003, 903}},
    };
    // CentredBounds ignores the window's own left and top and uses (screen - size) / 2 in integer
    // division: (1280 - 615) / 2 = 332, and (1000 - 1003) / 2 = -1.
    for (const auto& c : cases) EXPECT_EQ(CentredBounds(c.window, c.width, c.height), c.expected);
}

}  // namespace

}  // namespace kalvort
