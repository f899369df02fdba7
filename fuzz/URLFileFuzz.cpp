// Internet shortcut files of any bytes, read through the file store: never
// a crash, and the address is the one a dragged link's contents give.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>

#include "core/DropTarget.h"
#include "support/Cp932Codec.h"
#include "support/MemoryFileStore.h"

using namespace kalvort;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::Cp932Codec codec;
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    test::MemoryFileStore store;
    store.AddFolder("C:\\links");
    store.Put("C:\\links\\page.url", bytes);
    std::string url;
    const bool found = ReadURLFromFile(store, codec, "C:\\links\\page.url", url);
    const std::optional<std::string> contents = AddressFromFileContents(bytes, codec);
    if (found != contents.has_value() || (found && url != *contents)) abort();
    if (url.find_first_of("\r\n") != std::string::npos) abort();
    return 0;
}
