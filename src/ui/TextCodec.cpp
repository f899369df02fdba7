#include "ui/TextCodec.h"

#include <algorithm>

#include "ui/WinText.h"

namespace kalvort {

namespace {

// Bytes of the code page as UTF-16, or false when any byte forms no
// character of it.
bool DecodeStrictly(std::string_view ansi, std::wstring& wide) {
    wide.clear();
    if (ansi.empty()) return true;
    const int size = static_cast<int>(ansi.size());
    const int n = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, nullptr, 0);
    if (n <= 0) return false;
    wide.resize(static_cast<size_t>(n));
    return MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.data(), size, wide.data(), n) == n;
}

}  // namespace

std::string TAnsiCodec::ToAnsi(std::string_view utf8) const {
    if (!HoldsRawBytes(utf8)) return Utf8ToAnsi(utf8);
    std::string ansi;
    size_t start = 0;
    for (size_t at = 0; at < utf8.size();) {
        const int raw = RawByteAt(utf8, at);
        if (raw < 0) {
            ++at;
            continue;
        }
        ansi += Utf8ToAnsi(utf8.substr(start, at - start));
        ansi += static_cast<char>(raw);
        at += kRawByteLength;
        start = at;
    }
    return ansi + Utf8ToAnsi(utf8.substr(start));
}

std::string TAnsiCodec::FromAnsi(std::string_view ansi) const {
    std::wstring wide;
    if (DecodeStrictly(ansi, wide)) return Narrow(wide);
    // In runs of characters, a lead byte taking the next byte with it as the
    // system's own walk over the bytes does; a run that does not decode is
    // halved down to the one character that does not, whose bytes are
    // carried, so a long line costs few calls. The bytes pair up the same
    // way at every load.
    auto next = [&](size_t at) {
        return IsDBCSLeadByte(static_cast<BYTE>(ansi[at])) && at + 1 < ansi.size() ? at + 2 : at + 1;
    };
    std::string utf8;
    size_t characters = 1;
    for (size_t at = 0; at < ansi.size();) {
        size_t end = at;
        for (size_t i = 0; i < characters && end < ansi.size(); ++i) end = next(end);
        const std::string_view run = ansi.substr(at, end - at);
        if (DecodeStrictly(run, wide)) {
            utf8 += Narrow(wide);
            at = end;
            characters = std::min<size_t>(characters * 2, 1 << 16);
        } else if (characters > 1) {
            characters /= 2;
        } else {
            for (char byte : run) AppendRawByte(utf8, static_cast<unsigned char>(byte));
            at = end;
        }
    }
    return utf8;
}

const TAnsiCodec& AnsiCodec() {
    static const TAnsiCodec codec;
    return codec;
}

}  // namespace kalvort
