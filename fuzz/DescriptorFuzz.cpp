// The group descriptor's reader on any bytes, in both record forms (the
// first byte chooses): it never reads outside the block, and a title it
// makes has no line break and no more than the name's room.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/DropTarget.h"
#include "support/Cp932Codec.h"

using namespace kalvort;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::Cp932Codec codec;
    if (size == 0) return 0;
    const bool wide = data[0] & 1;
    const std::string_view block(reinterpret_cast<const char*>(data + 1), size - 1);
    const std::optional<std::string> name = DescriptorFileName(block, wide, codec);
    if (!name) return 0;
    if (name->find('\0') != std::string::npos) abort();
    const std::string title = DescriptorTitle(*name, codec);
    if (title.find_first_of("\r\n") != std::string::npos) abort();
    // Through the code page a UTF-16 character takes at most two bytes.
    if (codec.ToAnsi(title).size() > (wide ? 520u : 260u)) abort();
    return 0;
}
