#pragma once
// The setup program's interfaces on the running Windows.

#include "setup/SetupSystem.h"
#include "ui/Registry.h"

namespace kalvort {
class TForm;
}

namespace kalvort::setup {

class TWin32SetupFiles : public ISetupFiles {
public:
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    void ForceDirectories(const std::string& folder) override;
    bool Copy(const std::string& from, const std::string& to) override;
    void MakeWritable(const std::string& path) override;
    bool SameFile(const std::string& a, const std::string& b) override;
    std::vector<TFolderEntry> List(const std::string& folder) override;
    bool Delete(const std::string& path) override;
    std::optional<std::string> Read(const std::string& path) override;
    bool Write(const std::string& path, const std::string& bytes) override;
    std::optional<std::string> ShortPath(const std::string& path) override;
    bool DeleteAtRestart(const std::string& path) override;
};

class TWin32SetupSystem : public ISetupSystem {
public:
    std::string ProgramPath() override;
    bool LauncherRunning() override;
    // As the desktop's user: an elevated setup hands the start to the shell
    // of the desktop, so that the launcher does not run as administrator.
    // Else through the shell, on Owner (null: the program's active window).
    void StartLauncher(const std::string& file, const std::string& folder) override;
    bool IsNT() override;
    std::string WindowsFolder() override;

    TForm* Owner = nullptr;
};

// Each shortcut through its own TShellLink.
class TWin32ShellLinks : public IShellLinks {
public:
    void CreateLink(TShellLinkType folder, const std::string& name, const std::string& target) override;
    void DeleteLink(TShellLinkType folder, const std::string& name, const std::string& target) override;
};

// Beeps, the program's message boxes and the folder chooser, on Owner
// (null: the program's active window).
class TWin32SetupUI : public ISetupUI {
public:
    void Beep(TBeep sound) override;
    TAnswer Box(const std::string& text, TBoxType type, TBoxButtons buttons) override;
    std::optional<std::string> ChooseFolder() override;

    TForm* Owner = nullptr;
};

// HKEY_LOCAL_MACHINE, opened with the rights each use needs: a key only
// read is opened for reading, so that reading needs no administrator.
class TMachineRegistry : public TRegistry {
public:
    TMachineRegistry();
    bool OpenKey(const std::string& key, bool canCreate) override;
};

}  // namespace kalvort::setup
