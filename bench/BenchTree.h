#pragma once
// The generated trees of the benchmarks: groups of 25 launchers, every fourth
// group inside the one before it, launcher N named "ランチャ N" and running
// ToolPath(N).

#include <string>
#include <utility>

#include "core/ExecObj.h"

namespace kalvort::bench {

inline std::string ToolPath(int i) {
    return "C:\\Program Files\\Tool " + std::to_string(i) + "\\tool.exe";
}

// Make(folder, n) gives launcher n, made for Folder; groups are named
// GroupCaption and their number.
template <class MakeLauncher>
Owned<TRoot> MakeGroupedTree(int launchers, const std::string& groupCaption, MakeLauncher make) {
    auto root = MakeItem<TRoot>();
    root->AddItem(MakeItem<TRecycledFolder>(root.get()));
    TCompositeItem* previous = root.get();
    for (int made = 0, g = 0; made < launchers; ++g) {
        TCompositeItem* parent = g % 4 == 3 ? previous : root.get();
        auto group = MakeItem<TFolder>(parent);
        TFolder* folder = group.get();
        folder->SetCaption(groupCaption + std::to_string(g));
        parent->AddItem(std::move(group));
        for (int i = 0; i < 25 && made < launchers; ++i, ++made) {
            ItemPtr item = make(folder, made);
            item->SetCaption("ランチャ " + std::to_string(made));
            item->SetFileName(ToolPath(made));
            folder->AddItem(std::move(item));
        }
        previous = folder;
    }
    return root;
}

}  // namespace kalvort::bench
