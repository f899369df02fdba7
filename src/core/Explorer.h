#pragma once
// How the program starts Explorer: by its full path, with a path after its
// options that Explorer reads as one argument.

#include <string>

namespace kalvort {

// Explorer by its full path in the Windows folder: by its bare name the
// system would look in the current folder first. Empty when the folder is
// not known.
inline std::string ExplorerProgram(const std::string& windowsFolder) {
    if (windowsFolder.empty()) return {};
    return windowsFolder + (windowsFolder.back() == '\\' ? "" : "\\") + "explorer.exe";
}

// Explorer splits its arguments at commas, so a path holding one goes in
// quotes; any other path follows the options as it is.
inline std::string ExplorerArguments(const std::string& options, const std::string& path) {
    if (path.find(',') == std::string::npos) return options + path;
    return options + "\"" + path + "\"";
}

}  // namespace kalvort
