#include "support/Cp932Codec.h"

#include <cerrno>
#include <stdexcept>

namespace kalvort::test {

namespace {

std::size_t Utf8Length(std::string_view text, std::size_t index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    return index + length <= text.size() ? length : 1;
}

// Converts Text; Bad handles what does not convert at the given index,
// appending to Out, and answers how many input bytes it took.
template <class Bad>
std::string Convert(iconv_t cd, std::string_view text, Bad bad) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    out.reserve(text.size() * 2);
    char buffer[4096];
    std::size_t at = 0;
    while (at < text.size()) {
        char* in = const_cast<char*>(text.data() + at);
        std::size_t inLeft = text.size() - at;
        char* put = buffer;
        std::size_t putLeft = sizeof buffer;
        const std::size_t result = iconv(cd, &in, &inLeft, &put, &putLeft);
        const int error = errno;
        out.append(buffer, static_cast<std::size_t>(put - buffer));
        at = text.size() - inLeft;
        if (result != static_cast<std::size_t>(-1)) continue;
        if (error == E2BIG) continue;
        // EILSEQ or EINVAL: a character that does not convert, or one cut off.
        at += bad(out, text, at);
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

}  // namespace

Cp932Codec::Cp932Codec() : toAnsi_(iconv_open("CP932", "UTF-8")), fromAnsi_(iconv_open("UTF-8", "CP932")) {
    if (toAnsi_ == reinterpret_cast<iconv_t>(-1) || fromAnsi_ == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv has no CP932");
}

Cp932Codec::~Cp932Codec() {
    iconv_close(toAnsi_);
    iconv_close(fromAnsi_);
}

std::string Cp932Codec::ToAnsi(std::string_view utf8) const {
    return Convert(toAnsi_, utf8, [](std::string& out, std::string_view text, std::size_t at) {
        if (const int raw = RawByteAt(text, at); raw >= 0) {
            out += static_cast<char>(raw);
            return kRawByteLength;
        }
        out += '?';
        return Utf8Length(text, at);
    });
}

std::string Cp932Codec::FromAnsi(std::string_view ansi) const {
    return Convert(fromAnsi_, ansi, [](std::string& out, std::string_view text, std::size_t at) {
        // A lead byte takes the next byte with it, as the system's own walk
        // over the bytes does, so that the carried bytes pair up the same
        // way at every load.
        const auto byte = static_cast<unsigned char>(text[at]);
        const bool lead = (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
        const std::size_t length = lead && at + 1 < text.size() ? 2 : 1;
        for (std::size_t i = 0; i < length; ++i) AppendRawByte(out, static_cast<unsigned char>(text[at + i]));
        return length;
    });
}

}  // namespace kalvort::test
