/*
 * Translates between the stored settings and the environment dialog's values, both ways.
 * EnvSetValuesFrom reads TSettings and the filter list into TEnvSetValues, turning stored ticks,
 * option strings, key codes and wave numbers into the dialog's units and clamping sizes and
 * positions to their limits; ApplyEnvSet converts them back and pushes each through IEnvSetOwner.
 * HotKeyTable links key names and codes for both directions. A new data file name goes to the
 * registry, and an error there is raised only after every other setting was applied.
 */
#include "core/EnvSet.h"

#include <algorithm>
#include <exception>

#include "core/Exceptions.h"
#include "core/FilterList.h"
#include "core/Mask.h"
#include "core/Registry.h"
#include "core/Text.h"

namespace kalvort {

// Each row pairs the name the dialog lists with the code stored; the first kBasicHotKeyRowCount
// rows form the short list and the rest appear only when expanded. Lookups by code take the first
// matching row.
const std::array<THotKeyRow, kHotKeyRowCount> HotKeyTable = {{
    {"ESC", 0x1B},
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
    {"NumPad 0", 0x60},
    {"NumPad 1", 0x61},
    {"NumPad 2", 0x62},
    {"NumPad 3", 0x63},
    {"NumPad 4", 0x64},
    {"NumPad 5", 0x65},
    {"NumPad 6", 0x66},
    {"NumPad 7", 0x67},
    {"NumPad 8", 0x68},
    {"NumPad 9", 0x69},
    {"NumPad /", 0x6F},
    {"NumPad *", 0x6A},
    {"NumPad -", 0x6D},
    {"NumPad +", 0x6B},
    {"NumPad .", 0x6E},
    {"NumLock", 0x90},
    {"F1", 0x70},
    {"F2", 0x71},
    {"F3", 0x72},
    {"F4", 0x73},
    {"F5", 0x74},
    {"F6", 0x75},
    {"F7", 0x76},
    {"F8", 0x77},
    {"F9", 0x78},
    {"F10", 0x79},
    {"F11", 0x7A},
    {"F12", 0x7B},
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
    {"A", 0x41},
    {"B", 0x42},
    {"C", 0x43},
    {"D", 0x44},
    {"E", 0x45},
    {"F", 0x46},
    {"G", 0x47},
    {"H", 0x48},
    {"I", 0x49},
    {"J", 0x4A},
    {"K", 0x4B},
    {"L", 0x4C},
    {"M", 0x4D},
    {"N", 0x4E},
    {"O", 0x4F},
    {"P", 0x50},
    {"Q", 0x51},
    {"R", 0x52},
    {"S", 0x53},
    {"T", 0x54},
    {"U", 0x55},
    {"V", 0x56},
    {"W", 0x57},
    {"X", 0x58},
    {"Y", 0x59},
    {"Z", 0x5A},
    {"1", 0x31},
    {"2", 0x32},
    {"3", 0x33},
    {"4", 0x34},
    {"5", 0x35},
    {"6", 0x36},
    {"7", 0x37},
    {"8", 0x38},
    {"9", 0x39},
    {"0", 0x30},
    {"[", 0xDB},
    {"\\", 0xDC},
    {"]", 0xDD},
    {"^", 0xDE},
    {"_", 0xE2},
    {"<", 0xBC},
    {">", 0xBE},
}};

namespace {

// Rows beyond the basic count are searched and listed only when expanded.
int ListedRows(bool expanded) {
    return expanded ? kHotKeyRowCount : kBasicHotKeyRowCount;
}

// Only ASCII letters fold; the Japanese names match byte for byte.
char FoldAscii(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return FoldAscii(x) == FoldAscii(y); });
}

// A path that names its drive ("C:") or starts at a root or a share.
bool HasFolderRoot(const std::string& path) {
    // Example: "C:x" and "\\srv" count as rooted; "data\x.dat" does not and is joined to the
    // program folder.
    if (path.size() >= 2 && path[1] == ':') return true;
    return !path.empty() && (path[0] == '\\' || path[0] == '/');
}

}  // namespace

std::uint16_t KeyAt(int index) {
    // Out of range, including the -1 of a failed lookup, gives 0.
    if (index < 0 || index >= kHotKeyRowCount) return 0;
    return HotKeyTable[static_cast<size_t>(index)].Code;
}

int KeyIndexOf(std::uint16_t code) {
    for (int i = 0; i < kHotKeyRowCount; ++i)
        if (HotKeyTable[static_cast<size_t>(i)].Code == code) return i;
    return -1;
}

std::vector<std::string> HotKeyNames(bool expanded) {
    std::vector<std::string> names;
    for (int i = 0; i < ListedRows(expanded); ++i)
        names.emplace_back(HotKeyTable[static_cast<size_t>(i)].Name);
    return names;
}

int FindHotKeyName(const std::string& text, bool expanded) {
    for (int i = 0; i < ListedRows(expanded); ++i)
        if (EqualIgnoringCase(text, HotKeyTable[static_cast<size_t>(i)].Name)) return i;
    return -1;
}

std::uint16_t HotKeyToStore(int chosenRow, const std::string& text, bool expanded, std::uint16_t previous) {
    // The chosen row wins only while the text still names it; once the text is edited the text
    // decides, so a chosen "F1" row with text "f5" stores F5's code.
    if (chosenRow >= 0 && chosenRow < ListedRows(expanded) &&
        EqualIgnoringCase(text, HotKeyTable[static_cast<size_t>(chosenRow)].Name))
        return KeyAt(chosenRow);
    // Clearing the text stores no key, 0.
    if (text.empty()) return 0;
    const int typed = FindHotKeyName(text, expanded);
    // A name not among the listed rows keeps the stored key as it was.
    return typed >= 0 ? KeyAt(typed) : previous;
}

int ShownWatchSeconds(int ticks) {
    // Integer division, then the clamp: 23 ticks show as 4 seconds before the limits apply, and
    // storing 4 gives back 20.
    return std::clamp(ticks / 5, kMinWatchSeconds, kMaxWatchSeconds);
}

int StoredWatchTicks(int seconds) {
    return seconds * 5;
}

TExplorerBoxes ParseExplorerOption(const std::string& option) {
    // Plain substring search, so each flag is found anywhere in the option, in any order.
    return {option.find("/e") != std::string::npos, option.find("/root") != std::string::npos};
}

std::string ComposeExplorerOption(TExplorerBoxes boxes) {
    std::string option;
    // Each chosen flag is written with its comma: both give "/e,/root,", neither gives an empty
    // option.
    if (boxes.Tree) option += "/e,";
    if (boxes.Root) option += "/root,";
    return option;
}

TWaveRange WaveRangeOf(int rangeX) {
    // Any stored width falls in one of three bands, and RangeXOf gives back only 50, 100 or 150: a
    // stored 70 returns as 100 once the dialog is applied.
    if (rangeX <= 50) return TWaveRange::Small;
    if (rangeX <= 100) return TWaveRange::Middle;
    return TWaveRange::Large;
}

int RangeXOf(TWaveRange range) {
    switch (range) {
        case TWaveRange::Small:
            return 50;
        case TWaveRange::Middle:
            return 100;
        case TWaveRange::Large:
            break;
    }
    return 150;
}

bool FastWaveOf(int movingCount) {
    // Counts of 1 or less are fast, so a stored 3 comes back as 2 after a round trip.
    return movingCount <= 1;
}

int MovingCountOf(bool fast) {
    return fast ? 1 : 2;
}

TAddMask AddMaskRule(const std::string& text) {
    if (IsBlank(text)) return TAddMask::Blank;
    // Blank text is neither added nor warned about.
    return TMask::IsValid(text) ? TAddMask::Add : TAddMask::Invalid;
}

std::string InvalidMaskWarning(const std::string& mask) {
    return "「" + mask + "」はファイルのマスクとして使えません。[ ] の組み合わせを確かめてください";
}

std::optional<std::string> DataFileNameToWrite(const std::string& typed, const std::string& inUse,
                                               const std::string& programFolder) {
    // Nothing is written when the field is unchanged or blank, or when the resolved name is the
    // one in use.
    if (typed == inUse || IsBlank(typed)) return std::nullopt;
    // The program folder is joined with no separator added: "x.dat" with folder "C:\App\" becomes
    // "C:\App\x.dat".
    std::string name = HasFolderRoot(typed) ? typed : programFolder + typed;
    if (name == inUse) return std::nullopt;
    return name;
}

void WriteDataFileName(IRegistry& registry, const std::string& name) {
    // A key that cannot be opened raises before anything is written.
    if (!registry.OpenKey(kProductKey, true))
        throw ERegistryException("レジストリのキー " + std::string(kProductKey) + " を開けません");
    // The closer closes the key on the way out, also when WriteString raises.
    struct Closer {
        IRegistry& registry;
        ~Closer() { registry.CloseKey(); }
    } closer{registry};
    registry.WriteString("DataFileName", name);
}

TEnvSetValues EnvSetValuesFrom(const TSettings& s, const TFilterList& filters, int screenWidth,
                               int screenHeight) {
    TEnvSetValues v;
    v.UseWatchApp = s.UseWatchApp;
    v.WatchAppSeconds = ShownWatchSeconds(s.WatchAppInterval);
    v.NotWatchNetwortApp = s.NotWatchNetwortApp;
    v.MoveFirstPosition = s.MoveFirstPosition;
    v.UpperFirst = s.UpperFirst;
    v.DispRegisterIcon = s.DispRegisterIcon;
    v.IconLeftClickPopupMenu = s.IconLeftClickPopupMenu;
    v.DataFileName = s.DataFileName;
    for (int i = 0; i < filters.Count(); ++i) v.Filters.push_back(filters.Item(i).Mask());
    v.Explorer = ParseExplorerOption(s.ExplorerOption);

    v.HotKeyEnabled = s.HotKeyEnabled;
    v.StoredHotKey = s.HotKey;
    // A stored code not in the table gives -1, so the text is empty and the short list is shown.
    v.HotKeyRow = KeyIndexOf(s.HotKey);
    v.ExpandHotKey = v.HotKeyRow >= kBasicHotKeyRowCount;
    v.HotKeyText = v.HotKeyRow >= 0 ? HotKeyTable[static_cast<size_t>(v.HotKeyRow)].Name : "";
    v.Shift = (s.HotKeyShift & hkShift) != 0;
    v.Ctrl = (s.HotKeyShift & hkCtrl) != 0;
    v.Alt = (s.HotKeyShift & hkAlt) != 0;
    v.FixMenuPos = s.FixMenuPos;
    // The upper bound is kept at 0 or more so std::clamp never gets a high bound below the low
    // one; a negative screen size pins the position to 0.
    v.MenuXPos = std::clamp(s.MenuXPos, 0, std::max(screenWidth, 0));
    v.MenuYPos = std::clamp(s.MenuYPos, 0, std::max(screenHeight, 0));

    v.MouseFormEnabled = s.MouseFormEnabled;
    v.MouseFormWidth = std::clamp(s.MouseFormWidth, kMinMouseFormSize, kMaxMouseFormSize);
    v.MouseFormHeight = std::clamp(s.MouseFormHeight, kMinMouseFormSize, kMaxMouseFormSize);
    // Each offset axis is clamped to the same range on both sides of 0.
    v.MouseFormOffset = {std::clamp(s.MouseFormOffset.X, -kMaxMouseFormOffset, kMaxMouseFormOffset),
                         std::clamp(s.MouseFormOffset.Y, -kMaxMouseFormOffset, kMaxMouseFormOffset)};
    v.MouseAppearInterval = std::clamp(s.MouseAppearInterval, 0, kMaxMouseAppearInterval);
    v.MouseFormColor = s.MouseFormColor;
    v.WavingMouse = s.WavingMouse;

    v.UchidenoKoduti = s.UchidenoKoduti;
    v.WaveRange = WaveRangeOf(s.UchideRangeX);
    v.FastWave = FastWaveOf(s.UchideMovingCount);
    v.LeftFirst = s.UchideLeftFast;
    return v;
}

void ApplyEnvSet(const TEnvSetValues& v, IEnvSetOwner& owner, IRegistry& registry,
                 const std::string& programFolder) {
    owner.SetUseWatchApp(v.UseWatchApp);
    owner.SetWatchAppInterval(StoredWatchTicks(v.WatchAppSeconds));
    owner.SetMoveFirstPosition(v.MoveFirstPosition);
    owner.SetUpperFirst(v.UpperFirst);
    owner.SetDispRegisterIcon(v.DispRegisterIcon);
    owner.SetIconLeftClickPopupMenu(v.IconLeftClickPopupMenu);
    owner.SetNotWatchNetwortApp(v.NotWatchNetwortApp);

    // Used from the next start; the flag keeps the saves from writing the
    // old name back, so it is set only once the new one is stored.
    std::exception_ptr dataFileError;
    // The registry write's error is kept, so every later setting is still applied before it is
    // raised again.
    if (auto name = DataFileNameToWrite(v.DataFileName, owner.DataFileName(), programFolder)) {
        try {
            WriteDataFileName(registry, *name);
            // The flag is set only after a successful write.
            owner.SetDataFileNameChanged(true);
        } catch (const std::exception&) {
            dataFileError = std::current_exception();
        }
    }

    owner.SetGeneralExplorerOption(ComposeExplorerOption(v.Explorer));

    // The hot key stays disabled while its key and modifiers change, and the wanted state is set
    // only after the whole combination is in place.
    owner.SetHotKeyEnabled(false);
    owner.SetHotKey(HotKeyToStore(v.HotKeyRow, v.HotKeyText, v.ExpandHotKey, v.StoredHotKey));
    THotKeyShift shift = 0;
    // The modifiers are built up from none, each call adding one bit to those before; with no box
    // checked this first call leaves 0.
    owner.SetHotKeyShift(shift);
    if (v.Shift) owner.SetHotKeyShift(shift |= hkShift);
    if (v.Ctrl) owner.SetHotKeyShift(shift |= hkCtrl);
    if (v.Alt) owner.SetHotKeyShift(shift |= hkAlt);
    owner.SetHotKeyEnabled(v.HotKeyEnabled);

    owner.SetFixMenuPos(v.FixMenuPos);
    owner.SetMenuXPos(v.MenuXPos);
    owner.SetMenuYPos(v.MenuYPos);

    owner.WriteColorSets();

    owner.SetMouseFormEnabled(v.MouseFormEnabled);
    owner.SetMouseFormWidth(v.MouseFormWidth);
    owner.SetMouseFormHeight(v.MouseFormHeight);
    owner.SetMouseFormOffset(v.MouseFormOffset);
    owner.SetMouseAppearInterval(v.MouseAppearInterval);
    owner.SetMouseFormColor(v.MouseFormColor);
    owner.SetWavingMouse(v.WavingMouse);
    owner.SetUchidenoKoduti(v.UchidenoKoduti);

    owner.SetUchideRangeX(RangeXOf(v.WaveRange));
    owner.SetUchideMovingCount(MovingCountOf(v.FastWave));
    owner.SetUchideLeftFast(v.LeftFirst);

    owner.SetFilters(v.Filters);

    // Raised last, after the filters and every other setting were stored.
    if (dataFileError) std::rethrow_exception(dataFileError);
}

}  // namespace kalvort
