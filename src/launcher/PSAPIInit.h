#pragma once
// The process listing of the application watcher: the process-status
// library "PSAPI.DLL", loaded at run time on the NT family, and the ToolHelp
// snapshot, which serves whenever the library is not loaded; and the file
// system as the watcher asks it.

#include <optional>
#include <string>
#include <vector>

#include "core/Watch.h"

namespace kalvort {

// Loads the program folder's "PSAPI.DLL" when there is one, else the system
// folder's, always by its full path, so that no copy in the current folder
// is ever loaded. Raises Exception "PSAPI.DLL がロードできません。" or "PSAPI
// のアドレスを取得できません。" (the library freed again). True on success.
bool LoadPSAPI();
// Frees the library when LoadPSAPI loaded it.
void UnloadPSAPI();
// Closes the processes that the listing keeps open between two scans (so
// that it need not read their programs again): for when no scan will come.
void ForgetListedProcesses();
// All three entry points were found.
bool PSAPILoaded();

// Through PSAPI.DLL: every process, however many there are.
class TPSAPIProcessList : public IProcessList {
public:
    std::optional<std::vector<std::string>> ProgramPaths() override;
};

// Through the ToolHelp snapshot, looked up in kernel32 at run time. On the
// NT family it gives bare program names, which the watcher drops.
class TToolHelpProcessList : public IProcessList {
public:
    std::optional<std::vector<std::string>> ProgramPaths() override;
};

class TWin32WatchSystem : public IWatchSystem {
public:
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    std::string FindFileName(const std::string& path) override;
    TDriveType DriveType(const std::string& root) override;
    std::string UpperCase(const std::string& text) override;
    std::string ShortPathName(const std::string& path) override;
    // The system's ANSI code page, as the data file is written in.
    const ITextCodec& Codec() override;
};

TWin32WatchSystem& WatchSystem();

}  // namespace kalvort
