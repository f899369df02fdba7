// The file-drop block's reader on any bytes: it never reads outside the
// block, and every name it lists is a whole, non-empty name.

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/DropTarget.h"
#include "support/Cp932Codec.h"

using namespace kalvort;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::Cp932Codec codec;
    const std::string_view block(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> names;
    const bool listed = FileNamesFromHDrop(block, codec, names);
    if (listed != !names.empty()) abort();
    // Each name took at least two bytes of the block: itself and its zero.
    if (names.size() > size / 2) abort();
    for (const std::string& name : names)
        if (name.empty() || name.find('\0') != std::string::npos) abort();
    return 0;
}
