// "Color.dat"'s reader on any bytes: it never crashes or hangs, and a list
// it read completely is written so that it reads back the same.

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/ColorExample.h"
#include "core/Exceptions.h"
#include "support/Cp932Codec.h"
#include "support/MemoryFileStore.h"

using namespace kalvort;

namespace {

const std::string kFile = "C:\\Kalvort\\Color.dat";

std::string Saved(const TColorExampleList& list, test::MemoryFileStore& store, const ITextCodec& codec) {
    list.SaveToFile(kFile, store, codec);
    return *store.Get(kFile);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::Cp932Codec codec;
    test::MemoryFileStore store;
    store.AddFolder("C:\\Kalvort");
    store.Put(kFile, std::string(reinterpret_cast<const char*>(data), size));

    TColorExampleList list;
    try {
        list.LoadFromFile(kFile, store, codec);
    } catch (const EConvertError&) {
        if (!list.LoadIncomplete()) abort();
        return 0;
    }
    if (list.LoadIncomplete()) return 0;

    // Settled after one pass through the code page.
    const std::string first = Saved(list, store, codec);
    TColorExampleList again;
    again.LoadFromFile(kFile, store, codec);
    if (again.LoadIncomplete() || again.GetCount() != list.GetCount()) abort();
    TColorExampleList third;
    const std::string second = Saved(again, store, codec);
    third.LoadFromFile(kFile, store, codec);
    if (Saved(third, store, codec) != second) abort();
    return 0;
}
