// The launcher menu's rows built from trees of 1,000 and 10,000 launchers,
// and the pop-up's rebuild when nothing changed, which must cost nothing
// that grows with the tree.

#include <benchmark/benchmark.h>

#include <string>

#include "BenchTree.h"
#include "core/ExecObj.h"
#include "core/MenuModel.h"

namespace kalvort {
namespace {

// Program, folder and URL launchers mixed, one in ten unticked.
Owned<TRoot> MakeTree(int launchers) {
    return bench::MakeGroupedTree(launchers, "グループ&", [](TFolder* folder, int made) {
        ItemPtr item;
        switch (made % 5) {
            case 3:
                item = MakeItem<TLauncherFolder>(folder);
                break;
            case 4:
                item = MakeItem<TLauncherURL>(folder);
                break;
            default:
                item = MakeItem<TLauncherExec>(folder);
                break;
        }
        if (made % 10 == 9) item->SetShowInMenu(false);
        return item;
    });
}

size_t CountRows(const TMenuRow& row) {
    size_t n = row.Children.size();
    for (const TMenuRow& child : row.Children) n += CountRows(child);
    return n;
}

void BuildMenu(benchmark::State& state) {
    auto root = MakeTree(static_cast<int>(state.range(0)));
    TMenuModel menu;
    for (auto _ : state) {
        root->SetMenuChanged(true);
        root->BuildMenu(menu);
        benchmark::DoNotOptimize(menu.TopLevel.Children.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    state.counters["rows"] = static_cast<double>(CountRows(menu.TopLevel));
}

// What every pop-up runs first: nothing is flagged, so nothing is built.
void PopupWithoutChange(benchmark::State& state) {
    auto root = MakeTree(static_cast<int>(state.range(0)));
    TMenuModel menu;
    root->BuildMenu(menu);
    const size_t rows = CountRows(menu.TopLevel);
    for (auto _ : state) {
        root->BuildMenu(menu);
        benchmark::DoNotOptimize(menu.TopLevel.Children.data());
    }
    if (CountRows(menu.TopLevel) != rows) state.SkipWithError("the rows changed");
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BuildMenu)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PopupWithoutChange)->Arg(1000)->Arg(10000)->Unit(benchmark::kNanosecond);

}  // namespace
}  // namespace kalvort

BENCHMARK_MAIN();
