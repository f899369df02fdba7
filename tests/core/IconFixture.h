/*
 * A gtest fixture, generic over the host type, that builds the item tree the way the main window
 * does. It sets TRoot's class-wide list, tree and image links, binds a root to a new tree node and
 * makes it current, and adds a recycle bin with the menu-changed flag cleared. The icon services
 * are built over a fake icon source, fake files and the host. Tests add items with Add, which sets
 * a file name only when one is given, and drop them with Free.
 */
#pragma once
// A tree as the main window makes it (views linked class-wide, the root on a
// node and current, a recycle bin), with the icon services over fakes.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/ExecObj.h"
#include "core/SeekIconThread.h"
#include "support/FakeIcons.h"
#include "support/FakeViews.h"

namespace kalvort::test {

template <class Host>
class IconFixture : public ::testing::Test {
protected:
    IconFixture() {
        TRoot::ResetClassWide();
        TRoot::SetListView(&list);
        TRoot::SetTreeView(&tree);
        TRoot::SetMenuImages(&images);
        TRoot::SetListImages(&images);
        TRoot::SetIconServices(services.get());
        // The main window's check-box handler.
        list.OnChange = [](IListItem* row) {
            if (TExecItem* item = row->Data()) item->SetShowInMenu(row->Checked());
        };
        root = MakeItem<TRoot>();
        root->BindTreeNode(tree.AddChild(nullptr));
        root->SetCurrentFolder(nullptr);
        auto made = MakeItem<TRecycledFolder>(root.get());
        bin = made.get();
        root->AddItem(std::move(made));
        root->SetMenuChanged(false);
    }
    // The root goes before the services and the class-wide links are reset last, so the next test
    // starts with none.
    ~IconFixture() override {
        root.reset();
        services.reset();
        TRoot::ResetClassWide();
    }

    template <class T = TLauncherExec>
    T* Add(TCompositeItem* parent, const std::string& fileName = {}) {
        auto item = MakeItem<T>(parent);
        T* raw = item.get();
        parent->AddItem(std::move(item));
        if (!fileName.empty()) raw->SetFileName(fileName);
        return raw;
    }
    void Free(TExecItem* item) { item->Parent()->RemoveItem(item).reset(); }

    Host host;
    FakeIconSource source;
    FakeFiles files;
    // Declared after host, source and files, so by the language's member order those exist when
    // the services are built from them.
    std::unique_ptr<TIconServices> services = std::make_unique<TIconServices>(source, files, host);
    FakeListView list;
    FakeTreeView tree;
    FakeImageList images;
    Owned<TRoot> root;
    TRecycledFolder* bin = nullptr;
};

}  // namespace kalvort::test
