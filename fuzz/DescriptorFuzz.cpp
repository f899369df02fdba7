// The group descriptor's reader on any bytes: it never reads outside the
// block, and a title it makes has no line break and no more than the name's
// room.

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
    const std::string_view block(reinterpret_cast<const char*>(data), size);
    const std::optional<std::string> name = DescriptorFileName(block, codec);
    if (!name) return 0;
    if (name->find('\0') != std::string::npos) abort();
    const std::string title = DescriptorTitle(*name, codec);
    if (title.find_first_of("\r\n") != std::string::npos) abort();
    if (codec.ToAnsi(title).size() > 260u) abort();
    return 0;
}
