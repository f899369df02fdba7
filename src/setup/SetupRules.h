#pragma once
// The setup program's fixed names and its rules for paths, the command line,
// the uninstall entry and the deferred deletion list, without the system.
// Paths are UTF-8, where no byte of a multi-byte character is a backslash,
// so a test of the last byte is a test of the last character.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvort::setup {

// Installed from the setup program's own folder, in this order.
inline constexpr const char* kInstallFiles[] = {"Kalvort.exe",     "PSAPI.dll",  "Setup.exe",
                                                "ReleaseNote.txt", "readme.txt", "color.dat"};
// Copied with everything below them.
inline constexpr const char* kInstallFolders[] = {"Help"};
// The launcher's colour presets, kept by an update.
inline constexpr const char kColorFile[] = "color.dat";
inline constexpr const char kLauncherFile[] = "Kalvort.exe";
inline constexpr const char kSetupFile[] = "Setup.exe";

inline constexpr const char kLinkName[] = "カルボト for Windows";
inline constexpr const char kDisplayName[] = "カルボト for Windows";
inline constexpr const char kLauncherWindowClass[] = "TKalvortMain";

inline constexpr const char kCurrentVersionKey[] = "SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
inline constexpr const char kUninstallEntryKey[] =
    "SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kalvort";
inline constexpr const char kWinInitFile[] = "WININIT.INI";

bool EndsWithBackslash(std::string_view path);
std::string IncludeTrailingBackslash(std::string path);
// Everything up to and including the last backslash ("" when there is none).
std::string FolderPart(std::string_view path);
// A drive folder ("X:\...") or a share ("\\server\share..."); nothing that
// would be taken relative to the current folder or drive.
bool IsAbsoluteFolder(std::string_view path);
// Both name the same place, compared as the file system compares names
// (ASCII letters without regard to case), trailing backslashes aside.
bool SamePath(std::string_view a, std::string_view b);
// Path is Folder itself or lies below it.
bool IsWithin(std::string_view path, std::string_view folder);

// The proposal for a new installation: the program-files folder (possibly
// empty) with "Kalvort\" added.
std::string DefaultInstallFolder(std::string_view programFilesDir);
// The name under which a medium without long names holds Name: its first
// eight characters and its extension ("ReleaseNote.txt" -> "ReleaseN.txt").
std::string ShortSourceName(std::string_view name);
// Names compared as the file system does ("Color.dat" is "color.dat").
bool SameFileName(std::string_view a, std::string_view b);

// The arguments after the program's own name ask for the removal.
bool IsRemoval(const std::vector<std::string>& arguments);
// The command the system's list of programs runs for the removal: the
// installed Setup.exe, quoted, so that no other program can answer to it.
std::string UninstallString(std::string_view installFolder);

// WININIT.INI after adding Line (ANSI bytes, "NUL=<short path>") to its
// "[Rename]" section: the section is made when missing and found without
// regard to case, an identical line is not added twice, and every other
// byte of the file stays as it was. Existing is the file's bytes, or none
// when there is no file.
std::string MergeWinInit(const std::optional<std::string>& existing, std::string_view line);

}  // namespace kalvort::setup
