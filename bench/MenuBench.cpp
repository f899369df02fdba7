// The launcher menu's rows built from trees of 1,000 and 10,000 launchers,
// and the pop-up's rebuild when nothing changed, which must cost nothing
// that grows with the tree.

#include <benchmark/benchmark.h>

#include <string>

#include "core/ExecObj.h"
#include "core/MenuModel.h"

namespace kalvort {
namespace {

// Groups of 25 launchers (program, folder and URL launchers mixed, one in
// ten unticked), every fourth group inside the one before it.
Owned<TRoot> MakeTree(int launchers) {
    auto root = MakeItem<TRoot>();
    root->AddItem(MakeItem<TRecycledFolder>(root.get()));
    TCompositeItem* previous = root.get();
    for (int made = 0, g = 0; made < launchers; ++g) {
        TCompositeItem* parent = g % 4 == 3 ? previous : root.get();
        auto group = MakeItem<TFolder>(parent);
        TFolder* folder = group.get();
        folder->SetCaption("グループ&" + std::to_string(g));
        parent->AddItem(std::move(group));
        for (int i = 0; i < 25 && made < launchers; ++i, ++made) {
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
            item->SetCaption("ランチャ " + std::to_string(made));
            item->SetFileName("C:\\Program Files\\Tool " + std::to_string(made) + "\\tool.exe");
            if (made % 10 == 9) item->SetShowInMenu(false);
            folder->AddItem(std::move(item));
        }
        previous = folder;
    }
    return root;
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
