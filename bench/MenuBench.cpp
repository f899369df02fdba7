// The launcher menu's rows for trees of 1,000 to 100,000 launchers that
// show 50 rows at the top (40 groups and 10 launchers; the rest in groups of
// 25 below the groups). What a pop-up builds, its top level and a submenu
// when it opens, must cost the same whatever the size of the tree; making
// the rows of the whole tree, as every pop-up once did, is timed beside them.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/MenuModel.h"

namespace kalvort {
namespace {

void AddLaunchers(TCompositeItem* group, int count, int& made) {
    for (int i = 0; i < count; ++i, ++made) {
        ItemPtr item;
        // Program, folder and URL launchers mixed, one in ten unticked.
        switch (made % 5) {
            case 3:
                item = MakeItem<TLauncherFolder>(group);
                break;
            case 4:
                item = MakeItem<TLauncherURL>(group);
                break;
            default:
                item = MakeItem<TLauncherExec>(group);
                break;
        }
        item->SetCaption("ランチャ&" + std::to_string(made));
        if (made % 10 == 9) item->SetShowInMenu(false);
        group->AddItem(std::move(item));
    }
}

Owned<TRoot> MakeTree(int launchers) {
    auto root = MakeItem<TRoot>();
    root->AddItem(MakeItem<TRecycledFolder>(root.get()));
    int made = 0;
    const int below = std::max(0, launchers - 10);
    for (int g = 0; g < 40; ++g) {
        auto group = MakeItem<TFolder>(root.get());
        TFolder* folder = group.get();
        folder->SetCaption("グループ&" + std::to_string(g));
        root->AddItem(std::move(group));
        for (int share = below / 40 + (g < below % 40 ? 1 : 0), s = 0; share > 0; ++s) {
            auto sub = MakeItem<TFolder>(folder);
            TFolder* inner = sub.get();
            inner->SetCaption("組 " + std::to_string(s));
            folder->AddItem(std::move(sub));
            const int here = std::min(share, 25);
            AddLaunchers(inner, here, made);
            share -= here;
        }
    }
    AddLaunchers(root.get(), std::min(launchers, 10), made);
    return root;
}

// Every row of the tree, each submenu opened.
size_t OpenAll(const std::vector<TMenuRow>& rows) {
    size_t n = rows.size();
    for (const TMenuRow& row : rows)
        if (row.HasSubmenu) n += OpenAll(SubmenuRows(row.Item));
    return n;
}

// The top level, as a pop-up after a change of the tree builds it.
void BuildMenu(benchmark::State& state) {
    auto root = MakeTree(static_cast<int>(state.range(0)));
    TMenuModel menu;
    for (auto _ : state) {
        root->SetMenuChanged(true);
        root->BuildMenu(menu);
        benchmark::DoNotOptimize(menu.TopLevel.Children.data());
    }
    state.counters["rows"] = static_cast<double>(menu.TopLevel.Children.size());
}

// A group's submenu of 25 launchers, made as it opens.
void OpenSubmenu(benchmark::State& state) {
    auto root = MakeTree(static_cast<int>(state.range(0)));
    TMenuModel menu;
    root->BuildMenu(menu);
    const TItemRef group = SubmenuRows(menu.TopLevel.Children.at(1).Item).at(0).Item;
    size_t rows = 0;
    for (auto _ : state) {
        std::vector<TMenuRow> submenu = SubmenuRows(group);
        rows = submenu.size();
        benchmark::DoNotOptimize(submenu.data());
    }
    state.counters["rows"] = static_cast<double>(rows);
}

// What every pop-up runs first: nothing is flagged, so nothing is built.
void PopupWithoutChange(benchmark::State& state) {
    auto root = MakeTree(static_cast<int>(state.range(0)));
    TMenuModel menu;
    root->BuildMenu(menu);
    const size_t rows = menu.TopLevel.Children.size();
    for (auto _ : state) {
        root->BuildMenu(menu);
        benchmark::DoNotOptimize(menu.TopLevel.Children.data());
    }
    if (menu.TopLevel.Children.size() != rows) state.SkipWithError("the rows changed");
    state.counters["rows"] = static_cast<double>(rows);
}

// For comparison: the rows of the whole tree, which a pop-up no longer makes.
void WholeTree(benchmark::State& state) {
    auto root = MakeTree(static_cast<int>(state.range(0)));
    size_t rows = 0;
    for (auto _ : state) rows = OpenAll(MenuRowsOf(*root));
    state.counters["rows"] = static_cast<double>(rows);
}

BENCHMARK(BuildMenu)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(OpenSubmenu)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PopupWithoutChange)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kNanosecond);
BENCHMARK(WholeTree)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kalvort

BENCHMARK_MAIN();
