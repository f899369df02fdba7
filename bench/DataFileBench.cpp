// The data file's load and save on generated trees of 1,000, 10,000 and
// 100,000 launchers, each beside a bare pass over the same bytes (only
// splitting them into lines, only writing the lines), and the memory a load
// takes per launcher. A summary at the end gives the ratios.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <new>
#include <string>
#include <vector>

#include "core/DataFile.h"
#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "support/Cp932Codec.h"
#include "support/MemoryFileStore.h"

// ------------------------------------------------------------ memory count

namespace {
std::size_t g_current = 0;
std::size_t g_peak = 0;
}  // namespace

// Every allocation carries its size in front of it, so that the count of
// live bytes is exact.
void* operator new(std::size_t size) {
    // The header is 16 bytes, not just the size of a size_t, so the pointer handed out keeps the
    // 16-byte alignment that malloc gives.
    auto* block = static_cast<std::size_t*>(std::malloc(size + 16));
    if (!block) throw std::bad_alloc();
    *block = size;
    // The peak only ever rises here; PrintMemory lowers it to the live count before the load it
    // measures.
    g_current += size;
    if (g_current > g_peak) g_peak = g_current;
    return reinterpret_cast<char*>(block) + 16;
}

void operator delete(void* pointer) noexcept {
    if (!pointer) return;
    // This reads back the size stored by operator new, so every freed block lowers the live count
    // by exactly what it added.
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - 16);
    g_current -= *block;
    std::free(block);
}

// The size passed in is ignored, because the stored header already holds it.
void operator delete(void* pointer, std::size_t) noexcept {
    operator delete(pointer);
}

using namespace kalvort;

namespace {

const std::string kFile = "C:\\data\\user.dat";

const ITextCodec& Codec() {
    static const test::Cp932Codec codec;
    return codec;
}

// A tree as people keep them: groups of about twenty launchers, some groups
// inside groups, most launchers programs, the rest folders and addresses;
// a third of the names Japanese.
Owned<TRoot> MakeTree(int launchers) {
    Owned<TRoot> root = MakeItem<TRoot>();
    root->SetCurrentFolder(nullptr);
    TCompositeItem* group = root.get();
    int groups = 0;
    for (int i = 0; i < launchers; ++i) {
        // Every 20th launcher opens a new group: launchers 0 to 19 go into group 0, and launchers
        // 20 to 39 into group 1.
        if (i % 20 == 0) {
            auto folder = MakeItem<TFolder>(root.get());
            // Groups 3, 7, 11 and so on go inside the group made just before them, so group 3 lies
            // in group 2. The check on root keeps a first group from being nested.
            TCompositeItem* parent = (groups % 4 == 3 && group != root.get()) ? group : root.get();
            folder->SetParent(parent);
            TFolder* made = folder.get();
            parent->AddItem(std::move(folder));
            // Groups 0, 3, 6 and so on get Japanese captions, and the even-numbered groups start
            // expanded.
            made->SetCaption(groups % 3 == 0 ? "ツール " + std::to_string(groups)
                                             : "Group " + std::to_string(groups));
            made->SetExpanded(groups % 2 == 0);
            group = made;
            ++groups;
        }
        const std::string n = std::to_string(i);
        const bool japanese = i % 3 == 0;
        ItemPtr item;
        // Of every ten launchers, those with i % 10 from 0 to 6 are programs, 7 and 8 are folders,
        // and 9 is an address. For example, launcher 17 is a folder.
        if (i % 10 < 7) {
            auto exec = MakeItem<TLauncherExec>(group);
            exec->SetParameters(i % 4 == 0 ? "/n \"%1\"" : "");
            exec->SetWorkingFolder(i % 5 == 0 ? "C:\\Work\\" + n : "");
            item = std::move(exec);
            item->SetFileName(japanese ? "C:\\Program Files\\ソフト表" + n + "\\予定.exe"
                                       : "C:\\Program Files\\Vendor" + n + "\\app" + n + ".exe");
        } else if (i % 10 < 9) {
            auto folder = MakeItem<TLauncherFolder>(group);
            folder->SetExplorerOption(i % 2 ? " /e," : "");
            item = std::move(folder);
            item->SetFileName("D:\\Documents\\Folder" + n);
        } else {
            item = MakeItem<TLauncherURL>(group);
            item->SetFileName("http://www.example.com/page/" + n + ".html");
        }
        item->SetCaption(japanese ? "メモ帳 " + n : "Application " + n);
        // This spreads the use counts over the values 0 to 96.
        item->SetUseCount(i % 97);
        item->SetUseOwnColors(i % 11 == 0);
        group->AddItem(std::move(item));
    }
    root->AddItem(MakeItem<TRecycledFolder>(root.get()));
    return root;
}

// The data file of a generated tree, once per size.
const std::string& FileBytes(int launchers) {
    // Each tree is built and saved only once per size. The returned reference stays valid when
    // later sizes are inserted, because std::map never moves its elements.
    static std::map<int, std::string> files;
    auto it = files.find(launchers);
    if (it != files.end()) return it->second;
    Owned<TRoot> root = MakeTree(launchers);
    TDataWriter writer(Codec());
    root->SaveToStream(writer);
    return files[launchers] = writer.Bytes();
}

test::MemoryFileStore& StoreWith(const std::string& bytes) {
    // One store is shared by every benchmark. Each call puts the file of the requested size under
    // the same name, so the store holds whichever size was asked for last.
    static test::MemoryFileStore store;
    store.AddFolder("C:\\data");
    store.Put(kFile, bytes);
    return store;
}

void PerLauncher(benchmark::State& state) {
    // With the iteration-invariant rate inverted, the counter reads as seconds per launcher. For
    // example, 2 ms per iteration over 1,000 launchers shows as 2 µs.
    state.counters["per_launcher"] =
        benchmark::Counter(static_cast<double>(state.range(0)),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // The throughput counts the bytes of the file itself, so load and bare split can be compared
    // directly.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(FileBytes(static_cast<int>(state.range(0))).size()));
}

void BM_Load(benchmark::State& state) {
    test::MemoryFileStore& store = StoreWith(FileBytes(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        Owned<TRoot> root = MakeItem<TRoot>();
        root->SetCurrentFolder(nullptr);
        root->LoadFromFile(kFile, store, Codec());
        // The tree is destroyed with timing paused, so freeing it does not count as load time.
        state.PauseTiming();
        root.reset();
        state.ResumeTiming();
    }
    PerLauncher(state);
}

// Reading the same file and splitting it into lines, nothing more.
void BM_BareSplit(benchmark::State& state) {
    test::MemoryFileStore& store = StoreWith(FileBytes(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        // The read is copied out on every iteration, as a load must read the file too.
        const std::string bytes = store.ReadAll(kFile);
        TDataReader reader(bytes, Codec());
        while (!reader.AtEnd()) benchmark::DoNotOptimize(reader.ReadStreamLine());
    }
    PerLauncher(state);
}

void BM_Save(benchmark::State& state) {
    test::MemoryFileStore& store = StoreWith(FileBytes(static_cast<int>(state.range(0))));
    Owned<TRoot> root = MakeItem<TRoot>();
    root->SetCurrentFolder(nullptr);
    // The tree is loaded once, outside the loop. Every iteration then saves the same tree over the
    // same file.
    root->LoadFromFile(kFile, store, Codec());
    for (auto _ : state) root->SaveToFile(kFile, store, Codec());
    PerLauncher(state);
}

// Writing the same lines to the same kind of file, nothing more.
void BM_BareWrite(benchmark::State& state) {
    const std::string& bytes = FileBytes(static_cast<int>(state.range(0)));
    std::vector<std::string> lines;
    // The file is split into lines before timing starts, so only the writing is measured.
    TDataReader reader(bytes, Codec());
    while (!reader.AtEnd()) lines.push_back(reader.ReadStreamLine());
    test::MemoryFileStore& store = StoreWith(bytes);
    for (auto _ : state) {
        std::unique_ptr<IFileReplacement> target = store.BeginReplace(kFile);
        TDataWriter writer(Codec(), target.get());
        for (const std::string& line : lines) writer.WriteStreamLine(line);
        // Flushing comes before the commit, so the writer's output is in the replacement when it
        // is committed.
        writer.Flush();
        target->Commit();
    }
    PerLauncher(state);
}

// Each size becomes part of a benchmark's name, such as "BM_Load/1000", which is the key main
// looks up.
const std::vector<std::int64_t> kSizes = {1000, 10000, 100000};

BENCHMARK(BM_Load)->ArgsProduct({kSizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareSplit)->ArgsProduct({kSizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Save)->ArgsProduct({kSizes})->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BareWrite)->ArgsProduct({kSizes})->Unit(benchmark::kMillisecond);

// Keeps the time per iteration of every run for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // Only iteration runs with at least one iteration are kept. This leaves out aggregates and
        // avoids dividing by zero. A repeated name overwrites the earlier time.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && run.iterations > 0)
                seconds[run.benchmark_name()] =
                    run.real_accumulated_time / static_cast<double>(run.iterations);
    }
    std::map<std::string, double> seconds;
};

// Peak and kept bytes of one load, per launcher.
void PrintMemory(int launchers) {
    test::MemoryFileStore& store = StoreWith(FileBytes(launchers));
    // The baseline is taken after FileBytes and StoreWith have done their allocations. Lowering
    // the peak to the live count then makes the peak cover this load alone.
    const std::size_t before = g_current;
    g_peak = g_current;
    Owned<TRoot> root = MakeItem<TRoot>();
    root->SetCurrentFolder(nullptr);
    root->LoadFromFile(kFile, store, Codec());
    // Example: with 1 MB live before the load and a 51 MB peak, 100,000 launchers give 500 bytes
    // each. The kept figure is counted while the tree is still alive.
    const double peak = static_cast<double>(g_peak - before) / launchers;
    const double kept = static_cast<double>(g_current - before) / launchers;
    const double file = static_cast<double>(FileBytes(launchers).size()) / launchers;
    std::printf(
        "%8d launchers: peak %6.0f bytes per launcher during the load, %6.0f kept by the tree, file %4.0f\n",
        launchers, peak, kept, file);
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    // Every file is built before any benchmark runs, so no timed run pays for generating a tree.
    for (std::int64_t size : kSizes) FileBytes(static_cast<int>(size));
    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    // This returns 0 for a run that did not take place, for example one left out by a benchmark
    // filter.
    auto time = [&](const char* name, std::int64_t size) {
        auto it = reporter.seconds.find(std::string(name) + "/" + std::to_string(size));
        return it == reporter.seconds.end() ? 0.0 : it->second;
    };
    std::printf(
        "\nData file summary (goals: load within 3x the bare split, save within 3x the bare write,\n"
        "cost per launcher flat from 1k to 100k)\n");
    std::printf("%10s %12s %12s %12s %12s %14s %14s\n", "launchers", "load/split", "save/write", "load us/l",
                "save us/l", "load vs 1k", "save vs 1k");
    // The cost per launcher at 1,000 launchers is the baseline. A "vs 1k" value near 1 means the
    // cost stays flat as the tree grows.
    const double load1k = time("BM_Load", 1000) / 1000;
    const double save1k = time("BM_Save", 1000) / 1000;
    for (std::int64_t size : kSizes) {
        const double load = time("BM_Load", size);
        const double save = time("BM_Save", size);
        const double split = time("BM_BareSplit", size);
        const double write = time("BM_BareWrite", size);
        // Sizes with any of the four runs missing are skipped, which also keeps the ratios from
        // dividing by zero.
        if (load == 0 || save == 0 || split == 0 || write == 0) continue;
        const double n = static_cast<double>(size);
        // Times are in seconds, so dividing by the size and multiplying by 1e6 gives microseconds
        // per launcher.
        std::printf("%10lld %11.2fx %11.2fx %12.3f %12.3f %13.2fx %13.2fx\n", static_cast<long long>(size),
                    load / split, save / write, load / n * 1e6, save / n * 1e6, load / n / load1k,
                    save / n / save1k);
    }
    std::printf("\nMemory of a load\n");
    // Memory is measured after all the benchmarks, so the counting of live bytes does not overlap
    // a timed run.
    for (std::int64_t size : kSizes) PrintMemory(static_cast<int>(size));
    benchmark::Shutdown();
    return 0;
}
