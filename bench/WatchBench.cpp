// One application scan's decisions on generated trees of 100, 1,000 and
// 10,000 launchers with a listing of 500 processes (and, at 10,000
// launchers, of 50 and 5,000): acceptance and long paths on a stand-in file
// system, marking, counting, moving and the filter masks. Three kinds of
// scan:
//   Started   every listed program newly runs: each is counted and moves;
//   Steady    the same programs still run: nothing moves (the scan every
//             5.2 seconds of an idle launcher);
//   PlainWalk the Started scan offered one path at a time through the items'
//             walk of the whole tree, for comparison.
// "per_item" is the time per launcher plus process: flat when the cost
// grows with launchers + processes.

#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "BenchTree.h"
#include "core/ExecObj.h"
#include "core/TextCodec.h"
#include "core/Watch.h"

namespace kalvort {
namespace {

// A code page that holds every text.
class WholeCodec : public ITextCodec {
public:
    std::string ToAnsi(std::string_view utf8) const override { return std::string(utf8); }
    std::string FromAnsi(std::string_view ansi) const override { return std::string(ansi); }
};

// Every path exists; a search reports a path's last component as it is.
class Files : public IWatchSystem {
public:
    std::string ShortPathName(const std::string&) override { return {}; }
    const ITextCodec& Codec() override { return codec_; }
    bool FileExists(const std::string&) override { return true; }
    bool DirectoryExists(const std::string&) override { return true; }
    std::string FindFileName(const std::string& path) override {
        return path.substr(path.find_last_of('\\') + 1);
    }
    TDriveType DriveType(const std::string&) override { return TDriveType::Fixed; }
    std::string UpperCase(const std::string& text) override {
        std::string upper = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return upper;
    }

private:
    WholeCodec codec_;
};

class Listing : public IProcessList {
public:
    std::vector<std::string> paths;
    std::optional<std::vector<std::string>> ProgramPaths() override { return paths; }
};

// Every launcher a program launcher.
Owned<TRoot> MakeTree(int launchers) {
    auto root = bench::MakeGroupedTree(launchers, "グループ", [](TFolder* folder, int) -> ItemPtr {
        return MakeItem<TLauncherExec>(folder);
    });
    root->Filters().Add("*\\SETUP.EXE");
    root->Filters().Add("*.DLL");
    return root;
}

// Processes: nine in ten run a launcher's program (spread over the tree),
// one in ten is masked out.
std::vector<std::string> MakeProcesses(int processes, int launchers) {
    std::vector<std::string> paths;
    for (int p = 0; p < processes; ++p) {
        if (p % 10 == 9)
            paths.push_back("C:\\Setup " + std::to_string(p) + "\\SETUP.EXE");
        else
            paths.push_back(
                bench::ToolPath(static_cast<int>(static_cast<long long>(p) * launchers / processes)));
    }
    return paths;
}

enum class Kind { Started, Steady, PlainWalk };

void Scan(benchmark::State& state, Kind kind) {
    const int launchers = static_cast<int>(state.range(0));
    const int processes = static_cast<int>(state.range(1));
    Files files;
    TRoot::ResetClassWide();
    TRoot::SetFileSystem(&files);
    auto root = MakeTree(launchers);
    Listing running;
    running.paths = MakeProcesses(processes, launchers);
    Listing none;
    ScanRunningPrograms(*root, running, files, false);

    for (auto _ : state) {
        if (kind != Kind::Steady) {
            // Everything ends, so that the timed scan finds every program newly started.
            state.PauseTiming();
            ScanRunningPrograms(*root, none, files, false);
            state.ResumeTiming();
        }
        if (kind == Kind::PlainWalk) {
            root->BeginWatchCycle();
            for (const std::string& path : running.paths)
                if (auto program = AcceptProcessPath(files, path, false)) root->AddRunningProgram(*program);
        } else {
            ScanRunningPrograms(*root, running, files, false);
        }
        benchmark::DoNotOptimize(root->UseCount());
    }
    if (root->GetCount() != MakeTree(launchers)->GetCount()) state.SkipWithError("a launcher was added");
    state.counters["per_item"] =
        benchmark::Counter(static_cast<double>(launchers + processes),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    root.reset();
    TRoot::ResetClassWide();
}

void Started(benchmark::State& state) {
    Scan(state, Kind::Started);
}
void Steady(benchmark::State& state) {
    Scan(state, Kind::Steady);
}
void PlainWalk(benchmark::State& state) {
    Scan(state, Kind::PlainWalk);
}

void Sizes(benchmark::internal::Benchmark* b) {
    b->Args({100, 500})
        ->Args({1000, 500})
        ->Args({10000, 500})
        ->Args({10000, 50})
        ->Args({10000, 5000})
        ->Args({1000, 10});
    b->ArgNames({"launchers", "processes"})->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Started)->Apply(Sizes);
BENCHMARK(Steady)->Apply(Sizes);
BENCHMARK(PlainWalk)->Apply(Sizes);

}  // namespace
}  // namespace kalvort

BENCHMARK_MAIN();
