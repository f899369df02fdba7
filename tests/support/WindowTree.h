#pragma once
// The main window's item tree as the core sees it: the views set class-wide
// to fakes, the root on the tree's top node, and the recycle bin in it. A
// test hangs in the rest of its tree and makes a group current.

#include <string>
#include <utility>
#include <vector>

#include "core/ExecObj.h"
#include "support/FakeViews.h"

namespace kalvort::test {

struct WindowTree {
    WindowTree() {
        TRoot::ResetClassWide();
        TRoot::SetListView(&list_);
        TRoot::SetTreeView(&tree_);
        root_ = MakeItem<TRoot>();
        root_->BindTreeNode(tree_.AddChild(nullptr));
        auto bin = MakeItem<TRecycledFolder>(root_.get());
        bin_ = bin.get();
        root_->AddItem(std::move(bin));
    }
    ~WindowTree() {
        root_.reset();
        TRoot::ResetClassWide();
    }
    WindowTree(const WindowTree&) = delete;
    WindowTree& operator=(const WindowTree&) = delete;

    // The captions of the selected rows, in row order.
    std::vector<std::string> SelectedRows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < list_.Count(); ++i)
            if (list_.Row(i)->Selected()) rows.push_back(list_.Row(i)->Caption());
        return rows;
    }

    FakeListView list_;
    FakeTreeView tree_;
    Owned<TRoot> root_;
    TRecycledFolder* bin_;
};

}  // namespace kalvort::test
