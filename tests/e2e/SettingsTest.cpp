// The settings in the product key, seen from outside: what a run leaves
// there, what a restart reads back, and what it does with stray values.

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "e2e/DataFiles.h"
#include "e2e/Fixture.h"

namespace kalvort::e2e {
namespace {

using Settings = LauncherTest;

// The value names and types a run leaves in the product key, written down
// here apart from the program's own table.
const std::vector<std::pair<std::wstring, DWORD>> kGoldenValues = {
    {L"RELEASE", REG_SZ},
    {L"Path", REG_SZ},
    {L"HotKeyEnabled", REG_DWORD},
    {L"HotKeyCtrl", REG_DWORD},
    {L"HotKeyShift", REG_DWORD},
    {L"HotKeyAlt", REG_DWORD},
    {L"HotKey", REG_DWORD},
    {L"UseWatchApp", REG_DWORD},
    {L"NotWatchNetwortApp", REG_DWORD},
    {L"WatchAppInterval", REG_DWORD},
    {L"MoveFirstPosition", REG_DWORD},
    {L"UpperFirst", REG_DWORD},
    {L"DispRegisterIcon", REG_DWORD},
    {L"IconLeftClickPopupMenu", REG_DWORD},
    {L"DataFileName", REG_SZ},
    {L"ExplorerOption", REG_SZ},
    {L"FixMenuPos", REG_DWORD},
    {L"MenuXPos", REG_DWORD},
    {L"MenuYPos", REG_DWORD},
    {L"MouseFormEnabled", REG_DWORD},
    {L"MouseFormOffsetX", REG_DWORD},
    {L"MouseFormOffsetY", REG_DWORD},
    {L"MouseAppearInterval", REG_DWORD},
    {L"MouseFormWidth", REG_DWORD},
    {L"MouseFormHeight", REG_DWORD},
    {L"MouseFormColor", REG_DWORD},
    {L"WavingMouse", REG_DWORD},
    {L"UchidenoKoduti", REG_DWORD},
    {L"UchideMovingCount", REG_DWORD},
    {L"UchideLeftFast", REG_DWORD},
    {L"UchideRangeX", REG_DWORD},
    {L"Width", REG_DWORD},
    {L"Left", REG_DWORD},
    {L"Height", REG_DWORD},
    {L"Top", REG_DWORD},
    {L"TreeViewWidth", REG_DWORD},
    {L"ColumnWidth0", REG_DWORD},
    {L"ColumnWidth1", REG_DWORD},
    {L"BackupDate", REG_BINARY},
};

// Stores the signed value bit for bit as a DWORD, so -5 is written as 0xFFFFFFFB and StoredDword
// reads it back as -5.
void PutDword(const std::wstring& name, std::int32_t value) {
    WriteRegistryDword(kProductKey, name, static_cast<DWORD>(value));
}

// Answers a 4-byte REG_DWORD as a signed number, or nothing.
std::optional<std::int32_t> StoredDword(const std::wstring& name) {
    auto value = ReadRegistryValue(kProductKey, name);
    // A missing value, any other type, or a REG_DWORD whose data is not exactly 4 bytes all give
    // nullopt. A damaged value therefore never equals an expected number in the EXPECT_EQ checks
    // below.
    if (!value || value->type != REG_DWORD || value->data.size() != 4) return std::nullopt;
    return static_cast<std::int32_t>(value->Dword());
}

std::optional<std::wstring> StoredString(const std::wstring& name) {
    auto value = ReadRegistryValue(kProductKey, name);
    // Only REG_SZ counts. A string written under any other type reads as nullopt, not as its text.
    if (!value || value->type != REG_SZ) return std::nullopt;
    return value->String();
}

bool RunAndExit(Launcher& kalvort) {
    // If the start or the hiding fails, Exit is never tried and the result is false, so the
    // caller's ASSERT stops the test.
    if (!kalvort.Start() || !kalvort.WaitHidden()) return false;
    return kalvort.Exit();
}

TEST_F(Settings, ARunStoresEverySettingWithItsNameTypeAndDefault) {
    ASSERT_TRUE(RunAndExit(*kalvort));

    std::vector<std::wstring> names;
    // The golden names are sorted before the comparison. The key must then hold exactly these
    // names, with no extra and none missing, whatever order the program writes them in.
    for (const auto& [name, type] : kGoldenValues) names.push_back(name);
    std::sort(names.begin(), names.end());
    EXPECT_EQ(RegistryValueNames(kProductKey), names);
    for (const auto& [name, type] : kGoldenValues) {
        auto value = ReadRegistryValue(kProductKey, name);
        ASSERT_TRUE(value) << name;
        EXPECT_EQ(value->type, type) << name;
        if (type == REG_DWORD) {
            // Only DWORDs have a fixed size checked here. Strings vary, and BackupDate is checked
            // on its own below.
            EXPECT_EQ(value->data.size(), 4u) << name;
        }
    }
    // BackupDate takes 8 bytes, the size of the double that WriteBackupDate and ReadBackupDate
    // exchange.
    EXPECT_EQ(ReadRegistryValue(kProductKey, L"BackupDate")->data.size(), 8u);
    EXPECT_EQ(StoredString(L"RELEASE"), KALVORT_VERSION_TEXT);
    // Path is the program's own folder. It is compared to folder->Path(), which ends in a
    // separator.
    EXPECT_EQ(StoredString(L"Path"), folder->Path());
    EXPECT_EQ(StoredString(L"DataFileName"), DataFileName(*folder));
    EXPECT_EQ(StoredString(L"ExplorerOption"), L"");

    // A first start centres the window on the screen.
    const int left = (GetSystemMetrics(SM_CXSCREEN) - 614) / 2;
    // Integer division, as in the program. For example, a 1920×1080 screen gives left (1920-614)/2
    // = 653 and top (1080-446)/2 = 317.
    const int top = (GetSystemMetrics(SM_CYSCREEN) - 446) / 2;
    const std::pair<const wchar_t*, std::int32_t> defaults[] = {
        {L"HotKeyEnabled", 1},
        {L"HotKeyCtrl", 0},
        {L"HotKeyShift", 1},
        {L"HotKeyAlt", 0},
        {L"HotKey", 27},
        {L"UseWatchApp", 1},
        {L"NotWatchNetwortApp", 0},
        {L"WatchAppInterval", 25},
        {L"MoveFirstPosition", 1},
        {L"UpperFirst", 1},
        {L"DispRegisterIcon", 1},
        {L"IconLeftClickPopupMenu", 1},
        {L"FixMenuPos", 0},
        {L"MenuXPos", 0},
        {L"MenuYPos", 0},
        {L"MouseFormEnabled", 1},
        {L"MouseFormOffsetX", 20},
        {L"MouseFormOffsetY", 20},
        {L"MouseAppearInterval", 10},
        {L"MouseFormWidth", 15},
        {L"MouseFormHeight", 15},
        {L"MouseFormColor", 0x00FFFF},
        {L"WavingMouse", 0},
        {L"UchidenoKoduti", 0},
        {L"UchideMovingCount", 1},
        {L"UchideLeftFast", 1},
        {L"UchideRangeX", 100},
        {L"Width", 614},
        {L"Left", left},
        {L"Height", 446},
        {L"Top", top},
        {L"TreeViewWidth", 177},
        {L"ColumnWidth0", 150},
        {L"ColumnWidth1", 250},
    };
    // Each default is read back through StoredDword. A value of the wrong type or size fails here
    // with its name in the message.
    for (const auto& [name, value] : defaults) EXPECT_EQ(StoredDword(name), value) << name;
}

TEST_F(Settings, ARestartReadsEverySettingBack) {
    // A non-ASCII file name checks that the full wide path survives the round trip.
    const std::wstring dataFile = *folder / L"別名.dat";
    const double backupDate = Today();  // no ".bak" is due, so the date stays
    const std::pair<const wchar_t*, std::int32_t> stored[] = {
        {L"HotKeyEnabled", 0},
        {L"HotKeyCtrl", 1},
        {L"HotKeyShift", 0},
        {L"HotKeyAlt", 1},
        {L"HotKey", 0x7B},
        {L"UseWatchApp", 0},
        {L"NotWatchNetwortApp", 1},
        {L"WatchAppInterval", 50},
        {L"MoveFirstPosition", 0},
        {L"UpperFirst", 0},
        {L"DispRegisterIcon", 0},
        {L"IconLeftClickPopupMenu", 0},
        {L"FixMenuPos", 1},
        {L"MenuXPos", 300},
        {L"MenuYPos", 200},
        {L"MouseFormEnabled", 0},
        {L"MouseFormOffsetX", -5},
        {L"MouseFormOffsetY", 40},
        {L"MouseAppearInterval", 0},
        {L"MouseFormWidth", 30},
        {L"MouseFormHeight", 20},
        {L"MouseFormColor", 0xFF0000},
        {L"WavingMouse", 1},
        {L"UchidenoKoduti", 1},
        {L"UchideMovingCount", 2},
        {L"UchideLeftFast", 0},
        {L"UchideRangeX", 150},
        {L"Width", 700},
        {L"Left", 100},
        {L"Height", 500},
        {L"Top", 80},
        {L"TreeViewWidth", 200},
        {L"ColumnWidth0", 120},
        {L"ColumnWidth1", 300},
    };
    // Every value is set before the start and differs from its default. A setting that is not read
    // back would show up as its default after the exit.
    for (const auto& [name, value] : stored) PutDword(name, value);
    WriteRegistryString(kProductKey, L"DataFileName", dataFile);
    WriteRegistryString(kProductKey, L"ExplorerOption", L"/e,/root,");
    WriteBackupDate(backupDate);
    // RELEASE and Path get stale values here, so the checks right after the start can prove that
    // the start overwrites them.
    WriteRegistryString(kProductKey, L"RELEASE", L"r.0.9.0 Build 7");
    WriteRegistryString(kProductKey, L"Path", L"C:\\古い場所\\");

    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    // Rewritten at the start, before the first save.
    EXPECT_EQ(StoredString(L"RELEASE"), KALVORT_VERSION_TEXT);
    EXPECT_EQ(StoredString(L"Path"), folder->Path());
    // Values that are all valid raise no box at start-up.
    EXPECT_TRUE(kalvort->Dialogs().empty());
    // Cleared meanwhile, so that what the exit leaves is what the start read.
    DeleteRegistryKey(kProductKey);
    // The exit recreates the key from what the program holds in memory, not from a copy of the old
    // key.
    ASSERT_TRUE(kalvort->Exit());

    // The bounds too: the save takes them from the window itself.
    for (const auto& [name, value] : stored) EXPECT_EQ(StoredDword(name), value) << name;
    EXPECT_EQ(StoredString(L"DataFileName"), dataFile);
    EXPECT_EQ(StoredString(L"ExplorerOption"), L"/e,/root,");
    // The backup date is compared as a double, so it must come back with no loss at all.
    EXPECT_EQ(ReadBackupDate(), backupDate);
}

// A window bigger than any screen is clamped to the work area of the monitor that holds its
// top-left corner.
TEST_F(Settings, AStoredWindowLargerThanTheWorkAreaIsCutToIt) {
    PutDword(L"Top", 10);
    PutDword(L"Height", 4000);
    PutDword(L"Left", 20);
    PutDword(L"Width", 5000);
    ASSERT_TRUE(RunAndExit(*kalvort));
    MONITORINFO info{};
    info.cbSize = sizeof info;
    // MONITOR_DEFAULTTOPRIMARY picks the primary monitor if the point (20,10) lies on none.
    ASSERT_TRUE(GetMonitorInfoW(MonitorFromPoint({20, 10}, MONITOR_DEFAULTTOPRIMARY), &info));
    const RECT work = info.rcWork;
    EXPECT_EQ(StoredDword(L"Left"), work.left);
    EXPECT_EQ(StoredDword(L"Width"), work.right - work.left);
    EXPECT_EQ(StoredDword(L"Top"), work.top);
    EXPECT_EQ(StoredDword(L"Height"), work.bottom - work.top);
}

TEST_F(Settings, StrayValuesKeepTheirDefaultsAndRaiseNoErrorBox) {
    const std::uint8_t threeBytes[] = {1, 2, 3};
    const std::uint8_t eightBytes[8] = {1};
    // Each stray value breaks one rule in its own way: a string where a number belongs, binary
    // data, a DWORD only 2 bytes long, a QWORD, and a string for a width.
    WriteRegistryString(kProductKey, L"WatchAppInterval", L"abc");
    WriteRegistryValue(kProductKey, L"HotKeyEnabled", REG_BINARY, threeBytes, 3);
    WriteRegistryValue(kProductKey, L"UchideMovingCount", REG_DWORD, threeBytes, 2);
    WriteRegistryValue(kProductKey, L"MenuXPos", REG_QWORD, eightBytes, 8);
    WriteRegistryString(kProductKey, L"TreeViewWidth", L"wide");
    // BackupDate is written as a DWORD instead of 8 binary bytes. It must come back as REG_BINARY.
    PutDword(L"BackupDate", 45000);
    // These are out of range. The expected values show each result: 500 is cut to 100, 0 is raised
    // to 1, and a negative interval falls back to its default of 10.
    PutDword(L"MouseFormWidth", 500);
    PutDword(L"MouseFormHeight", 0);
    PutDword(L"MouseAppearInterval", -5);
    // "HotKeyCtrl" leads its group: without it the others are not read.
    PutDword(L"HotKeyShift", 0);
    PutDword(L"HotKeyAlt", 1);
    // Both mouse features on: the shake wins.
    PutDword(L"MouseFormEnabled", 1);
    PutDword(L"UchidenoKoduti", 1);
    // A window far off every monitor.
    PutDword(L"Top", -5000);
    PutDword(L"Height", 400);
    PutDword(L"Left", -5000);
    PutDword(L"Width", 500);
    // An empty data file name falls back to the default name in the program's folder.
    WriteRegistryString(kProductKey, L"DataFileName", L"");

    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    // Waiting until the program answers ensures the start-up has finished reading before any error
    // box is looked for.
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "no error box";
    ASSERT_TRUE(kalvort->Exit());
    // Exit code 0 shows that the exit's save of the repaired settings went through without
    // failing.
    EXPECT_EQ(kalvort->ExitCode(), 0u);

    // Every value written above comes back repaired or at its default. The hot-key group is all
    // default because "HotKeyCtrl" was never written.
    const std::pair<const wchar_t*, std::int32_t> expected[] = {
        {L"WatchAppInterval", 25},
        {L"HotKeyEnabled", 1},
        {L"UchideMovingCount", 1},
        {L"MenuXPos", 0},
        {L"TreeViewWidth", 177},
        {L"MouseFormWidth", 100},
        {L"MouseFormHeight", 1},
        {L"MouseAppearInterval", 10},
        {L"HotKeyCtrl", 0},
        {L"HotKeyShift", 1},
        {L"HotKeyAlt", 0},
        {L"MouseFormEnabled", 0},
        {L"UchidenoKoduti", 1},
        // Centred as on a first start, with the form's size.
        {L"Width", 614},
        {L"Height", 446},
        {L"Left", (GetSystemMetrics(SM_CXSCREEN) - 614) / 2},
        {L"Top", (GetSystemMetrics(SM_CYSCREEN) - 446) / 2},
    };
    for (const auto& [name, value] : expected) EXPECT_EQ(StoredDword(name), value) << name;
    // Only the type is checked, since the date a repaired BackupDate gets is not fixed here.
    EXPECT_EQ(ReadRegistryValue(kProductKey, L"BackupDate")->type, static_cast<DWORD>(REG_BINARY));
    EXPECT_EQ(StoredString(L"DataFileName"), DataFileName(*folder));

    // A bare file name is taken to lie in the program's folder.
    WriteRegistryString(kProductKey, L"DataFileName", L"相対.dat");
    ASSERT_TRUE(RunAndExit(*kalvort));
    // The relative name is joined straight onto folder->Path(), which already ends in a backslash,
    // and it is saved as a full path.
    EXPECT_EQ(StoredString(L"DataFileName"), folder->Path() + L"相対.dat");
}

}  // namespace
}  // namespace kalvort::e2e
