#pragma once
// The settings dialog "カルボトの設定" apart from its window: the hotkey
// table, what each page shows of the settings, the rules of its buttons, and
// the order in which its OK hands every value to the setter that owns it.
//
// The window fills its controls from TEnvSetValues when it is made and reads
// them back into one at OK; ApplyEnvSet does the rest.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Graphics.h"
#include "core/Settings.h"

namespace kalvort {

class IRegistry;
class TFilterList;

// ------------------------------------------------------------ hotkey table

struct THotKeyRow {
    const char* Name;    // as the key list shows it
    std::uint16_t Code;  // the virtual-key code
};

inline constexpr int kHotKeyRowCount = 94;
// Rows 0 to 11 are the list without "ホットキー拡張(&E)".
inline constexpr int kBasicHotKeyRowCount = 12;

extern const std::array<THotKeyRow, kHotKeyRowCount> HotKeyTable;

// The code of a row; 0 for an index outside the table.
std::uint16_t KeyAt(int index);
// The row that holds Code among all rows, or -1.
int KeyIndexOf(std::uint16_t code);
// The names the key list holds: the basic rows, or all of them.
std::vector<std::string> HotKeyNames(bool expanded);
// The listed row whose name equals Text, ignoring the case of A to Z (the
// list's own exact search), or -1.
int FindHotKeyName(const std::string& text, bool expanded);
// The key that OK stores from the key field: the row chosen when the field
// shows its name; a typed name of the list; 0 for an empty field; the key
// stored before for a text that names no listed key.
std::uint16_t HotKeyToStore(int chosenRow, const std::string& text, bool expanded, std::uint16_t previous);

// ------------------------------------------------------- page conversions

// The watch interval: kept in ticks of 200 ms, shown in whole seconds.
inline constexpr int kMinWatchSeconds = 1;
inline constexpr int kMaxWatchSeconds = 100;
int ShownWatchSeconds(int ticks);
int StoredWatchTicks(int seconds);

// The two Explorer boxes and the general Explorer option.
struct TExplorerBoxes {
    bool Tree = false;  // "ツリー表示枠をつけて表示(&T)": "/e,"
    bool Root = false;  // "表示するフォルダをルートにする(&R)": "/root,"
    friend bool operator==(const TExplorerBoxes&, const TExplorerBoxes&) = default;
};
TExplorerBoxes ParseExplorerOption(const std::string& option);
std::string ComposeExplorerOption(TExplorerBoxes boxes);

// The shake's three radio groups.
enum class TWaveRange { Large, Middle, Small };  // 150, 100, 50 pixels
TWaveRange WaveRangeOf(int rangeX);
int RangeXOf(TWaveRange range);
// "速く(&F)" (1) or "ゆっくり(&Y)" (2).
bool FastWaveOf(int movingCount);
int MovingCountOf(bool fast);

// "追加(&A)" on the filter page: a blank text adds nothing; a mask that
// does not compile is refused with a warning, since every scan would stumble
// on it; anything else is added as typed.
enum class TAddMask { Add, Blank, Invalid };
TAddMask AddMaskRule(const std::string& text);
std::string InvalidMaskWarning(const std::string& mask);

// The data-file name that OK writes to the registry, or none: none when the
// field is unchanged or blank (a start without a name would lose the
// tree); a name without a drive or a share is taken as lying in the
// program's folder, where the program looks at the next start.
std::optional<std::string> DataFileNameToWrite(const std::string& typed, const std::string& inUse,
                                               const std::string& programFolder);
// Writes "DataFileName" into the product key, making the key when missing.
// ERegistryException when the key or the value is refused.
void WriteDataFileName(IRegistry& registry, const std::string& name);

// ------------------------------------------------------------ the values

// What the dialog's controls show, page by page. Numbers lie within their
// fields' ranges.
struct TEnvSetValues {
    // "一般設定"
    bool UseWatchApp = false;
    int WatchAppSeconds = kMinWatchSeconds;
    bool NotWatchNetwortApp = false;
    bool MoveFirstPosition = false;
    bool UpperFirst = true;
    bool DispRegisterIcon = false;
    bool IconLeftClickPopupMenu = false;
    std::string DataFileName;
    // "自動追加しないファイル": the list's rows.
    std::vector<std::string> Filters;
    // "エクスプローラ"
    TExplorerBoxes Explorer;
    // "ホットキー設定": the row chosen (-1: none) and the field's text; the
    // key stored when the dialog was made, kept for a text that names none.
    bool HotKeyEnabled = false;
    int HotKeyRow = -1;
    std::string HotKeyText;
    bool ExpandHotKey = false;
    std::uint16_t StoredHotKey = 0;
    bool Ctrl = false;
    bool Shift = false;
    bool Alt = false;
    bool FixMenuPos = false;
    int MenuXPos = 0;  // 0 to the screen's width
    int MenuYPos = 0;  // 0 to the screen's height
    // "追っかけマウス"
    bool MouseFormEnabled = false;
    int MouseFormWidth = 1;       // 1 to 100
    int MouseFormHeight = 1;      // 1 to 100
    TPoint MouseFormOffset;       // -100 to 100 each
    int MouseAppearInterval = 0;  // ticks, 0 to 100
    TColor MouseFormColor = clYellow;
    bool WavingMouse = false;
    // "打ち出の小槌"
    bool UchidenoKoduti = false;
    TWaveRange WaveRange = TWaveRange::Middle;
    bool LeftFirst = true;
    bool FastWave = true;

    friend bool operator==(const TEnvSetValues&, const TEnvSetValues&) = default;
};

inline constexpr int kMinMouseFormSize = 1;
inline constexpr int kMaxMouseFormSize = 100;
inline constexpr int kMaxMouseFormOffset = 100;
inline constexpr int kMaxMouseAppearInterval = 100;

// The dialog's values for the settings as they stand, a stored value out of
// its field's range shown at the nearest end. The menu position's fields
// reach to the screen's size.
TEnvSetValues EnvSetValuesFrom(const TSettings& settings, const TFilterList& filters, int screenWidth,
                               int screenHeight);

// ------------------------------------------------------------------- OK

// The owners' setters that OK calls, each with its effect at once (the
// main window's and the root's).
class IEnvSetOwner {
public:
    virtual ~IEnvSetOwner() = default;
    virtual void SetUseWatchApp(bool value) = 0;
    virtual void SetWatchAppInterval(int ticks) = 0;
    virtual void SetMoveFirstPosition(bool value) = 0;
    virtual void SetUpperFirst(bool value) = 0;
    virtual void SetDispRegisterIcon(bool value) = 0;
    virtual void SetIconLeftClickPopupMenu(bool value) = 0;
    virtual void SetNotWatchNetwortApp(bool value) = 0;
    // The data file in use, and what a newly written name is remembered by.
    virtual std::string DataFileName() const = 0;
    virtual void SetDataFileNameChanged(bool value) = 0;
    virtual void SetGeneralExplorerOption(const std::string& value) = 0;
    virtual void SetHotKeyEnabled(bool value) = 0;
    virtual void SetHotKey(std::uint16_t value) = 0;
    virtual void SetHotKeyShift(THotKeyShift value) = 0;
    virtual void SetFixMenuPos(bool value) = 0;
    virtual void SetMenuXPos(int value) = 0;
    virtual void SetMenuYPos(int value) = 0;
    // The colour page's working copy into the root.
    virtual void WriteColorSets() = 0;
    virtual void SetMouseFormEnabled(bool value) = 0;
    virtual void SetMouseFormWidth(int value) = 0;
    virtual void SetMouseFormHeight(int value) = 0;
    virtual void SetMouseFormOffset(TPoint value) = 0;
    virtual void SetMouseAppearInterval(int value) = 0;
    virtual void SetMouseFormColor(TColor value) = 0;
    virtual void SetWavingMouse(bool value) = 0;
    virtual void SetUchidenoKoduti(bool value) = 0;
    virtual void SetUchideRangeX(int value) = 0;
    virtual void SetUchideMovingCount(int value) = 0;
    virtual void SetUchideLeftFast(bool value) = 0;
    // The root's filter list takes the list's non-blank rows.
    virtual void SetFilters(const std::vector<std::string>& rows) = 0;
};

// OK: every value to its owner, in a fixed order: watching, reordering, the
// tray, the data-file name (into Registry), the Explorer option, the hotkey
// (switched off while its key and modifiers change, so that no combination
// on the way is registered), the menu position, the colours, the chasing
// mouse before the shake (so that with both ticked the shake wins), the
// shake's values and the filter masks last. A data-file name that cannot be
// written holds nothing else back: its error is raised once every other
// value has been handed on.
void ApplyEnvSet(const TEnvSetValues& values, IEnvSetOwner& owner, IRegistry& registry,
                 const std::string& programFolder);

}  // namespace kalvort
