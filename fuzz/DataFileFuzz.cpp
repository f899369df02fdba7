// The data file's reader on any bytes: it never crashes or hangs, a file it
// cannot read to its end is kept byte for byte, and what it read is written
// out so that it reads back completely and the same.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/Exceptions.h"
#include "core/ExecObj.h"
#include "support/Cp932Codec.h"
#include "support/FakeViews.h"
#include "support/MemoryFileStore.h"

using namespace kalvort;

namespace {

const std::string kFile = "C:\\data\\user.dat";
const std::string kDamaged = kFile + ".damaged";

std::string SaveReadAgain(test::MemoryFileStore& store, const ITextCodec& codec) {
    Owned<TRoot> root = MakeItem<TRoot>();
    root->SetCurrentFolder(nullptr);
    store.Put(kDamaged, "none");
    root->LoadFromFile(kFile, store, codec);
    if (*store.Get(kDamaged) != "none") abort();  // a written file is always complete
    root->SaveToFile(kFile, store, codec);
    return *store.Get(kFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::Cp932Codec codec;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    test::MemoryFileStore store;
    store.AddFolder("C:\\data");
    store.Put(kFile, bytes);

    TRoot::ResetClassWide();
    test::FakeListView list;
    test::FakeTreeView tree;
    test::FakeImageList images(7);
    TRoot::SetListView(&list);
    TRoot::SetTreeView(&tree);
    TRoot::SetMenuImages(&images);
    TRoot::SetListImages(&images);
    {
        Owned<TRoot> root = MakeItem<TRoot>();
        root->BindTreeNode(tree.AddChild(nullptr));
        root->SetCurrentFolder(nullptr);
        root->AddItem(MakeItem<TRecycledFolder>(root.get()));
        try {
            root->LoadFromFile(kFile, store, codec);
        } catch (const EConvertError&) {
            if (!store.Get(kDamaged)) abort();
        }
        if (const std::string* damaged = store.Get(kDamaged); damaged && *damaged != bytes) abort();
        if (!tree.Updates().Balanced()) abort();
        root->SaveToFile(kFile, store, codec);
    }
    TRoot::ResetClassWide();

    // Once written, the text is settled: the code page has replaced what it
    // cannot hold.
    const std::string first = SaveReadAgain(store, codec);
    if (SaveReadAgain(store, codec) != first) abort();
    TRoot::ResetClassWide();
    return 0;
}
