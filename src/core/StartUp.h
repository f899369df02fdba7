#pragma once
// What the program decides at start-up without asking the system.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalvort {

// Splits a command line as the program has always done: blanks and control
// characters separate, a double quote toggles quoting and is dropped, a
// backslash is an ordinary character ("C:\" gives C:\), a pair of quotes at
// the start of a token is skipped. Gives every token, the program's own first.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The arguments after the program's own name, each cut at its first line
// break; empty ones are dropped (they name nothing).
std::vector<std::string> ProgramArguments(std::string_view commandLine);

// The text of a hand-over atom that a second start of ours sent: it sends
// every argument as an absolute path ("X:\..." or "\\..."). Any other
// atom is not ours to read or delete.
bool IsHandedOverPath(std::string_view text);

// The data file's default: the user's name with ".dat" in the program's
// folder (which ends with a backslash), or "Default.dat" when there is no
// usable name.
std::string DefaultDataFileName(const std::string& programFolder, std::string_view userName);

// "r.<major>.<minor>.<release> Build <build>" from the fixed file version.
std::string FormatVersionText(std::uint32_t versionMS, std::uint32_t versionLS);

// The folder part of a path, with its trailing backslash ("" when none).
std::string ExtractFilePath(std::string_view path);
// The part after the last backslash or colon.
std::string ExtractFileName(std::string_view path);

}  // namespace kalvort
