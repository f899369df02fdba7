#pragma once
// Application watching and the main timer, apart from Win32: which process
// paths a scan offers to the tree, their long form, one scan, and the steps
// and countdowns of the main window's 200 ms tick.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/FileSystem.h"

namespace kalvort {

class ITextCodec;
class TRoot;

// GetDriveType's answers.
enum class TDriveType {
    Unknown = 0,
    NoRootDir = 1,
    Removable = 2,
    Fixed = 3,
    Remote = 4,
    CDRom = 5,
    RamDisk = 6
};

// What the watcher asks of the system about a path.
class IWatchSystem : public IFileSystem {
public:
    // The name the file system reports for Path's last component (its long
    // name, in the case it is stored in), or empty when nothing is found.
    // Path holds no wildcard.
    virtual std::string FindFileName(const std::string& path) = 0;
    // Root is a drive root, "X:\".
    virtual TDriveType DriveType(const std::string& root) = 0;
    // Upper case as the system folds it.
    virtual std::string UpperCase(const std::string& text) = 0;
    // The short (8.3) form of the existing Path as the file system gives it,
    // or empty where the volume keeps none.
    virtual std::string ShortPathName(const std::string& path) = 0;
    // The code page the data file keeps its text in.
    virtual const ITextCodec& Codec() = 0;
};

// The name the file system reports for Path, or empty; a name with "*" or
// "?" is never searched for, so it never takes another file's name.
std::string FoundFileName(IWatchSystem& system, const std::string& path);

// Each component below the drive, or below the server and share of a
// network path, as the file system reports it (short names become long),
// the drive or the server and share upper-cased. A missing local path gives
// the empty string; a path that is neither "X:\..." nor "\\..." comes back
// as it is.
std::string ExpandLongFileName(IWatchSystem& system, const std::string& path);

// "X:\..." or "\\...".
bool IsAbsolutePath(std::string_view path);

// The form of Path (an existing file or folder, in its long form) that the
// data file keeps exactly and that still names it: Path itself when the
// code page holds every character of it; else its short form, when the code
// page holds that and it leads back to Path; else nothing, and no launcher
// is to be made of Path (a launcher of a path the file changes would match
// nothing after a restart and start nothing).
std::optional<std::string> StorablePath(IWatchSystem& system, const std::string& path);

// A path from the command line or a second start as a launcher made of it
// keeps it: an existing file or folder in its long form, as StorablePath
// gives it; nothing for a path that names nothing or that the data file
// cannot keep.
std::optional<std::string> LauncherPathFromArgument(IWatchSystem& system, const std::string& path);

// A process's program path as the scan offers it to the tree (its first
// line, in its long form, as StorablePath gives it), or nothing: not
// absolute, on a removable or CD drive, no existing file, a "\\" path while
// network programs are not watched, or a path the data file cannot keep.
std::optional<std::string> AcceptProcessPath(IWatchSystem& system, std::string_view path,
                                             bool notWatchNetwork);

// The decisions of AcceptProcessPath on the paths it accepted, each kept
// while it keeps turning up: a program that keeps running is looked up on
// the file system once, not at every scan (the drive type and the
// components of its path do not change while it runs, and each lookup is
// slow on a network path and under Wine), and one whose path the data file
// cannot keep is not looked up again either. The tree still checks at each
// offer that the file exists.
class TAcceptedPaths {
public:
    std::optional<std::string> Accept(IWatchSystem& system, const std::string& path, bool notWatchNetwork);
    // Forgets every path that the scan just ended did not meet.
    void EndScan();
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        // Nothing: the data file cannot keep the program's path.
        std::optional<std::string> accepted;
        bool met = true;
    };
    std::unordered_map<std::string, Entry> entries_;
    bool notWatchNetwork_ = false;
};

// The running processes of one scan.
class IProcessList {
public:
    virtual ~IProcessList() = default;
    // Every process's program path, empty where it cannot be read; nothing
    // when the listing failed.
    virtual std::optional<std::vector<std::string>> ProgramPaths() = 0;
};

// One application scan: the processes are listed first, and only a listing
// that worked marks the tree (every item not running) and offers the
// accepted paths, through Memo when there is one. Answers whether the
// listing worked.
bool ScanRunningPrograms(TRoot& root, IProcessList& processes, IWatchSystem& system, bool notWatchNetwork,
                         TAcceptedPaths* memo = nullptr);

// The main window's parts of one tick, in the tick's order. An empty step
// does nothing; an empty test answers false.
struct TMainTickSteps {
    std::function<void()> HideMinimized;
    // A launcher menu is open: the tick ends.
    std::function<bool()> MenuShowing;
    // A drag or items waiting to be pasted: the scan is skipped.
    std::function<bool()> ScanBlocked;
    std::function<void()> Scan;
    // Ticks between two scans.
    std::function<int()> WatchInterval;
    // A scan changed the tree: the list is refreshed and the data file saved.
    std::function<bool()> AutoChanged;
    std::function<void()> RefreshListView;
    std::function<void()> SaveDataFile;
    std::function<bool()> MenuChanged;
    std::function<void()> BuildMenu;
    std::function<void()> MouseTick;
    // Fetches the icons of the launchers that have none.
    std::function<void()> GetEmptyIcon;
    // The default error box.
    std::function<void(const std::string& message)> ShowError;
};

class TMainTick {
public:
    static constexpr int kIconInterval = 250;

    explicit TMainTick(TMainTickSteps steps) : steps_(std::move(steps)) {}

    // One timer event. The first scans; then a scan (or a skipped one) comes
    // every interval + 1 ticks, the icon fetch every 251 ticks. A tick that
    // ends at an open menu advances neither countdown. A tick that starts
    // while an earlier one waits in a box or question returns at once, and
    // an error is shown from inside the tick, so boxes never pile up.
    void Tick() noexcept;

    int WatchCountdown() const { return watchCountdown_; }
    int IconCountdown() const { return iconCountdown_; }
    bool Ticking() const { return ticking_; }

private:
    void Run();

    TMainTickSteps steps_;
    int watchCountdown_ = 0;
    int iconCountdown_ = kIconInterval;
    bool ticking_ = false;
};

}  // namespace kalvort
