#include "ui/TextCodec.h"

#include "ui/WinText.h"

namespace kalvort {

std::string TAnsiCodec::ToAnsi(std::string_view utf8) const {
    return Utf8ToAnsi(utf8);
}

std::string TAnsiCodec::FromAnsi(std::string_view ansi) const {
    return AnsiToUtf8(ansi);
}

const TAnsiCodec& AnsiCodec() {
    static const TAnsiCodec codec;
    return codec;
}

}  // namespace kalvort
