#pragma once
// What the shell-link component decides without the shell: the special
// folders it knows, the shortcut file's name, the hot-key word the shell
// takes and the defaults a target gives. TShellLink (ShellLink.h) uses them.

#include <cstdint>
#include <string>
#include <string_view>

#include "core/Exceptions.h"

namespace kalvort {

// The shell's special folders; each value's ordinal is the folder's
// identifier (CSIDL).
enum class TShellLinkType : int {
    lnkDesktop,
    lnkReserved1,
    lnkPrograms,
    lnkControls,
    lnkPrinters,
    lnkPersonal,
    lnkFavorites,
    lnkStartup,
    lnkRecent,
    lnkSendTo,
    lnkBitBucket,
    lnkStartMenu,
    lnkReserved2,
    lnkReserved3,
    lnkReserved4,
    lnkReserved5,
    lnkDesktopDirectory,
    lnkDrives,
    lnkNetwork,
    lnkNetHood,
    lnkFonts,
    lnkTemplates,
    lnkCommonStartMenu,
    lnkCommonPrograms,
    lnkCommonStartup,
    lnkCommonDesktopDirectory,
    lnkAppData,
    lnkPrintHood,
};
inline constexpr int kShellLinkTypeCount = 28;

class EShellLinkError : public Exception {
public:
    using Exception::Exception;
};

// The modifier bits of a TShortCut beside the key code in its low byte.
inline constexpr std::uint16_t scShift = 0x2000;
inline constexpr std::uint16_t scCtrl = 0x4000;
inline constexpr std::uint16_t scAlt = 0x8000;

// The shortcut file's name inside its folder, with the leading backslash:
// Name + ".lnk", or without a Name the target's file name with its last
// extension replaced by ".lnk". Empty when there is neither.
std::string LinkFileName(std::string_view name, std::string_view fileName);

// The shell's hot-key word: the key code in the low byte, HOTKEYF_SHIFT,
// HOTKEYF_CONTROL and HOTKEYF_ALT in the high one.
std::uint16_t ShellHotKey(std::uint16_t shortCut);

// What a target gives a shortcut that has none of its own: the description
// is the target's name without folder and extension, the working folder the
// target's folder without its trailing backslash (a drive root keeps it).
struct TLinkDefaults {
    std::string Description;
    std::string WorkDir;
};
TLinkDefaults LinkDefaults(std::string_view fileName);

}  // namespace kalvort
