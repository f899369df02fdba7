// The readers of dropped addresses on any bytes: a link's or a text's
// block, and a shortcut file's contents. They never read outside the block,
// and an address is one line, no longer than the block.

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "core/DropTarget.h"
#include "support/Cp932Codec.h"

using namespace kalvort;

namespace {

void CheckLine(const std::optional<std::string>& value, std::string_view block, const ITextCodec& codec) {
    if (!value) return;
    if (value->find_first_of(std::string_view("\r\n\0", 3)) != std::string::npos) abort();
    if (codec.ToAnsi(*value).size() > block.size()) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const test::Cp932Codec codec;
    const std::string_view block(reinterpret_cast<const char*>(data), size);
    CheckLine(AddressFromText(block, codec), block, codec);
    CheckLine(AddressFromFileContents(block, codec), block, codec);
    const std::optional<std::string> url = URLFromShortcutText(block);
    if (url && block.find(*url) == std::string_view::npos) abort();
    return 0;
}
