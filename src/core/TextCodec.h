#pragma once
// The program keeps UTF-8 inside; the data file and "Color.dat" hold the
// system's ANSI code page (932 on a Japanese system). A codec converts one
// whole line at the place where it is read or written.

#include <string>
#include <string_view>

namespace kalvort {

class ITextCodec {
public:
    virtual ~ITextCodec() = default;
    // Characters the code page lacks become the code page's default character.
    virtual std::string ToAnsi(std::string_view utf8) const = 0;
    // Bytes that form no character become a replacement character.
    virtual std::string FromAnsi(std::string_view ansi) const = 0;
};

// Every ANSI code page of the system is a superset of ASCII, so a line of
// ASCII bytes needs no conversion either way.
inline bool IsAscii(std::string_view text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x80) return false;
    return true;
}

// The longest start of Utf8 whose ANSI form takes at most Count bytes, cut
// on a character boundary.
std::string CutToAnsiBytes(const ITextCodec& codec, std::string_view utf8, size_t count);

}  // namespace kalvort
