#include "core/Watch.h"

#include <exception>
#include <utility>

#include "core/ExecObj.h"
#include "core/StartUp.h"
#include "core/Text.h"
#include "core/TextCodec.h"

namespace kalvort {

namespace {

bool IsNetworkPath(std::string_view path) {
    return path.starts_with("\\\\");
}

bool IsDrivePath(std::string_view path) {
    if (path.size() < 3 || path[1] != ':' || path[2] != '\\') return false;
    const char drive = path[0];
    return (drive >= 'A' && drive <= 'Z') || (drive >= 'a' && drive <= 'z');
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= ' ') text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= ' ') text.remove_suffix(1);
    return text;
}

// ExpandLongFileName for a path already known to exist.
std::string LongForm(IWatchSystem& system, const std::string& path) {
    // Only these two shapes have a part that the walk ends at; "/" separators
    // would hide the components from it.
    if (!IsAbsolutePath(path) || path.find('/') != std::string::npos) return path;

    std::string rest = path;
    std::string tail;
    bool walked = false;
    auto step = [&] {
        tail = FoundFileName(system, rest) + "\\" + tail;
        rest = ExtractFilePath(rest);
        rest.pop_back();
        walked = true;
    };
    if (IsNetworkPath(path)) {
        // Below the backslash that ends the share name.
        const size_t server = path.find('\\', 2);
        const size_t share = server == std::string::npos ? server : path.find('\\', server + 1);
        if (share != std::string::npos)
            while (rest.size() > share + 1) step();
    } else {
        // Down to "X:"; the root "X:\" itself takes one step and stays a root.
        while (!rest.empty() && rest.back() != ':' && rest != "\\") step();
    }
    std::string result = system.UpperCase(rest);
    // A share named alone gains no backslash, and one given with its
    // backslash keeps just that one.
    if (!walked) return result;
    tail.pop_back();
    return result + "\\" + tail;
}

// The code page holds Text exactly: its bytes read back as the same text
// (no character missing, none replaced by a look-alike).
bool HeldExactly(const ITextCodec& codec, const std::string& text) {
    return IsAscii(text) || codec.FromAnsi(codec.ToAnsi(text)) == text;
}

// AcceptProcessPath up to the long form, before the code page is asked.
std::optional<std::string> AcceptedLongForm(IWatchSystem& system, std::string_view path,
                                            bool notWatchNetwork) {
    // A line break would end up in the data file; a bare name (the snapshot's
    // on NT) would be taken relative to the current folder.
    const std::string program = FirstLine(path);
    if (!IsAbsolutePath(program)) return std::nullopt;
    if (IsNetworkPath(program)) {
        // Only the "\\" form counts: a mapped network drive passes.
        if (notWatchNetwork) return std::nullopt;
    } else {
        const TDriveType type = system.DriveType(program.substr(0, 1) + ":\\");
        if (type == TDriveType::Removable || type == TDriveType::CDRom) return std::nullopt;
    }
    if (!system.FileExists(program)) return std::nullopt;
    return LongForm(system, program);
}

template <class F>
void RunStep(const F& step) {
    if (step) step();
}

template <class F>
bool Holds(const F& test) {
    return test && test();
}

}  // namespace

std::string FoundFileName(IWatchSystem& system, const std::string& path) {
    if (path.find_first_of("*?") != std::string::npos) return {};
    return system.FindFileName(path);
}

bool IsAbsolutePath(std::string_view path) {
    return IsDrivePath(path) || IsNetworkPath(path);
}

std::string ExpandLongFileName(IWatchSystem& system, const std::string& path) {
    if (!IsNetworkPath(TrimBlanks(path)) && !system.FileExists(path) && !system.DirectoryExists(path))
        return {};
    return LongForm(system, path);
}

std::optional<std::string> StorablePath(IWatchSystem& system, const std::string& path) {
    if (HeldExactly(system.Codec(), path)) return path;
    const std::string shortForm = system.ShortPathName(path);
    if (shortForm.empty() || !HeldExactly(system.Codec(), shortForm)) return std::nullopt;
    // The long form of what the short one names must be the very path.
    if (LongForm(system, shortForm) != path) return std::nullopt;
    return shortForm;
}

std::optional<std::string> LauncherPathFromArgument(IWatchSystem& system, const std::string& path) {
    if (!system.FileExists(path) && !system.DirectoryExists(path)) return std::nullopt;
    return StorablePath(system, ExpandLongFileName(system, path));
}

std::optional<std::string> AcceptProcessPath(IWatchSystem& system, std::string_view path,
                                             bool notWatchNetwork) {
    std::optional<std::string> program = AcceptedLongForm(system, path, notWatchNetwork);
    return program ? StorablePath(system, *program) : std::nullopt;
}

std::optional<std::string> TAcceptedPaths::Accept(IWatchSystem& system, const std::string& path,
                                                  bool notWatchNetwork) {
    if (notWatchNetwork != notWatchNetwork_) {
        entries_.clear();
        notWatchNetwork_ = notWatchNetwork;
    }
    // An unreadable process gives no path; it may give one at the next scan.
    if (path.empty()) return std::nullopt;
    auto it = entries_.find(path);
    if (it == entries_.end()) {
        // A refusal is asked again at the next scan: a share that did not
        // answer, or a program file that was not there yet, may be there then.
        std::optional<std::string> program = AcceptedLongForm(system, path, notWatchNetwork);
        if (!program) return std::nullopt;
        // A program the data file cannot keep is remembered as such: it is
        // not looked up again while it runs.
        it = entries_.emplace(path, Entry{StorablePath(system, *program)}).first;
    }
    it->second.met = true;
    return it->second.accepted;
}

void TAcceptedPaths::EndScan() {
    std::erase_if(entries_, [](const auto& entry) { return !entry.second.met; });
    for (auto& entry : entries_) entry.second.met = false;
}

bool ScanRunningPrograms(TRoot& root, IProcessList& processes, IWatchSystem& system, bool notWatchNetwork,
                         TAcceptedPaths* memo) {
    // A failed listing leaves the marks of the last scan: marking first would
    // count a start for every program at the next scan and reorder the tree.
    std::optional<std::vector<std::string>> listed = processes.ProgramPaths();
    if (!listed) return false;
    std::vector<std::string> accepted;
    accepted.reserve(listed->size());
    for (const std::string& path : *listed) {
        std::optional<std::string> program = memo ? memo->Accept(system, path, notWatchNetwork)
                                                  : AcceptProcessPath(system, path, notWatchNetwork);
        if (program) accepted.push_back(std::move(*program));
    }
    if (memo) memo->EndScan();
    root.BeginWatchCycle();
    root.AddRunningPrograms(accepted);
    return true;
}

// ------------------------------------------------------------ The tick

void TMainTick::Tick() noexcept {
    // An earlier tick waits in a question or an error box.
    if (ticking_) return;
    ticking_ = true;
    try {
        Run();
    } catch (const std::exception& e) {
        try {
            if (steps_.ShowError) steps_.ShowError(e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            if (steps_.ShowError) steps_.ShowError("Unknown error");
        } catch (...) {
        }
    }
    ticking_ = false;
}

void TMainTick::Run() {
    RunStep(steps_.HideMinimized);
    if (Holds(steps_.MenuShowing)) return;

    if (watchCountdown_ != 0) {
        --watchCountdown_;
    } else {
        // Restarted before the scan, so that a scan that fails waits a whole
        // interval like one that worked.
        watchCountdown_ = steps_.WatchInterval ? steps_.WatchInterval() : 0;
        if (!Holds(steps_.ScanBlocked)) RunStep(steps_.Scan);
    }
    if (Holds(steps_.AutoChanged)) {
        RunStep(steps_.RefreshListView);
        RunStep(steps_.SaveDataFile);
    }
    if (Holds(steps_.MenuChanged)) RunStep(steps_.BuildMenu);
    RunStep(steps_.MouseTick);
    if (iconCountdown_ != 0) {
        --iconCountdown_;
    } else {
        iconCountdown_ = kIconInterval;
        RunStep(steps_.GetEmptyIcon);
    }
}

}  // namespace kalvort
