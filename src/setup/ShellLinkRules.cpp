/*
 * Pure string rules behind TShellLink: the file name of a path, the shortcut's file name, the
 * shell's hot-key word and the defaults a target gives. A folder part ends at the last backslash
 * or colon.
 */
#include "setup/ShellLinkRules.h"

namespace kalvort {

namespace {

std::string_view NameOf(std::string_view path) {
    // For example, "C:\Apps\Tool.exe" gives "Tool.exe", and "C:Tool.exe" also gives "Tool.exe".
    size_t last = path.find_last_of("\\:");
    return last == std::string_view::npos ? path : path.substr(last + 1);
}

std::string_view WithoutExtension(std::string_view name) {
    // Only the last dot is cut: "a.tar.gz" gives "a.tar", and a name without a dot stays whole.
    size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? name : name.substr(0, dot);
}

}  // namespace

std::string LinkFileName(std::string_view name, std::string_view fileName) {
    std::string_view base = name.empty() ? WithoutExtension(NameOf(fileName)) : name;
    // The check is on the name before its extension is cut, so a target "C:\Apps\.exe" still gives
    // "\.lnk".
    if (name.empty() && NameOf(fileName).empty()) return {};
    std::string file = "\\";
    file.append(base).append(".lnk");
    return file;
}

std::uint16_t ShellHotKey(std::uint16_t shortCut) {
    // For example, Ctrl+Shift+A, 0x6041, gives 0x0341.
    std::uint16_t word = shortCut & 0xFF;
    if (shortCut & scShift) word |= 0x100;
    if (shortCut & scCtrl) word |= 0x200;
    if (shortCut & scAlt) word |= 0x400;
    return word;
}

TLinkDefaults LinkDefaults(std::string_view fileName) {
    TLinkDefaults defaults;
    defaults.Description = std::string(WithoutExtension(NameOf(fileName)));
    size_t last = fileName.find_last_of("\\:");
    // A bare file name has no folder, so WorkDir stays empty.
    if (last == std::string_view::npos) return defaults;
    std::string_view folder = fileName.substr(0, last + 1);
    // "C:\" stays a root; "C:\Apps\" loses its backslash.
    bool root = folder.size() == 3 && folder[1] == ':';
    if (!root && folder.back() == '\\') folder.remove_suffix(1);
    defaults.WorkDir = std::string(folder);
    return defaults;
}

}  // namespace kalvort
