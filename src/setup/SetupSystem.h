#pragma once
// What the setup program asks of the system, in small interfaces: the file
// system, the running system, the shell's shortcuts and the boxes the user
// answers. The Win32 ones are in SetupWin32.h; tests put fakes in. Paths
// and texts are UTF-8.

#include <optional>
#include <string>
#include <vector>

#include "setup/ShellLinkRules.h"

namespace kalvort::setup {

struct TFolderEntry {
    std::string Name;
    bool Directory = false;
    // A junction or symbolic link: it may lead anywhere, even back up.
    bool ReparsePoint = false;
};

class ISetupFiles {
public:
    virtual ~ISetupFiles() = default;
    // The path exists and is no folder.
    virtual bool FileExists(const std::string& path) = 0;
    // The path exists and is a folder.
    virtual bool DirectoryExists(const std::string& path) = 0;
    // Makes the folder and every missing folder above it.
    virtual void ForceDirectories(const std::string& folder) = 0;
    // Copies From to To, replacing a writable file there; refuses to copy a
    // file onto itself. False when it failed.
    virtual bool Copy(const std::string& from, const std::string& to) = 0;
    // Clears the read-only attribute of an existing file.
    virtual void MakeWritable(const std::string& path) = 0;
    // Both paths exist and are one file or folder, however they are written.
    virtual bool SameFile(const std::string& a, const std::string& b) = 0;
    // The entries of Folder (which ends with a backslash), "." and ".." too.
    virtual std::vector<TFolderEntry> List(const std::string& folder) = 0;
    virtual bool Delete(const std::string& path) = 0;
    // The file's bytes; none when it cannot be read.
    virtual std::optional<std::string> Read(const std::string& path) = 0;
    // Replaces the file's bytes, never leaving a half-written file.
    virtual bool Write(const std::string& path, const std::string& bytes) = 0;
    // The short (8.3) form of an existing path; none when there is none
    // that fits the setup's 255 characters.
    virtual std::optional<std::string> ShortPath(const std::string& path) = 0;
    // Asks the system to delete the file at its next start (NT family).
    virtual bool DeleteAtRestart(const std::string& path) = 0;
};

class ISetupSystem {
public:
    virtual ~ISetupSystem() = default;
    // The running setup program's own full path.
    virtual std::string ProgramPath() = 0;
    // The launcher's main window exists.
    virtual bool LauncherRunning() = 0;
    // Starts the launcher through the shell, without arguments.
    virtual void StartLauncher(const std::string& file, const std::string& folder) = 0;
    // The NT family, which reads no WININIT.INI.
    virtual bool IsNT() = 0;
    // The Windows folder, with its trailing backslash.
    virtual std::string WindowsFolder() = 0;
};

// The shortcut Name + ".lnk" in one of the shell's special folders, to
// Target with Target's folder as working folder and its name as the
// description. Both raise EShellLinkError when the folder cannot be had.
class IShellLinks {
public:
    virtual ~IShellLinks() = default;
    virtual void CreateLink(TShellLinkType folder, const std::string& name, const std::string& target) = 0;
    // A missing shortcut is no error.
    virtual void DeleteLink(TShellLinkType folder, const std::string& name, const std::string& target) = 0;
};

// The system sounds played before the boxes.
enum class TBeep { Asterisk, Question, Default };
enum class TBoxType { Warning, Error, Information, Confirmation };
enum class TBoxButtons { OK, YesNo };
enum class TAnswer { OK, Yes, No };

class ISetupUI {
public:
    virtual ~ISetupUI() = default;
    virtual void Beep(TBeep sound) = 0;
    virtual TAnswer Box(const std::string& text, TBoxType type, TBoxButtons buttons) = 0;
    // The shell's folder browser; the chosen folder, or none when cancelled.
    virtual std::optional<std::string> ChooseFolder() = 0;
};

}  // namespace kalvort::setup
