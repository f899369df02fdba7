#pragma once
// Small text helpers shared by every part of the program.

#include <string>
#include <string_view>

namespace kalvort {

// The text up to its first CR or LF. Every text that comes from outside is
// cut here before it is stored, so no stored value can hold a line break.
inline std::string FirstLine(std::string_view text) {
    return std::string(text.substr(0, text.find_first_of("\r\n")));
}

// Nothing but blanks and control characters: what trimming would leave empty.
inline bool IsBlank(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

}  // namespace kalvort
