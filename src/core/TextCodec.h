#pragma once
// The program keeps UTF-8 inside; the data file and "Color.dat" hold the
// system's ANSI code page (932 on a Japanese system). A codec converts one
// whole line at the place where it is read or written.

#include <cstddef>
#include <string>
#include <string_view>

namespace kalvort {

// Bytes of a file that the code page does not decode (a lone lead byte, a
// lead byte with a byte that is no trail, a code the code page does not
// assign) are still text: the line must come back exactly at the next save.
// Each such byte is carried inside as U+DC00 + the byte, written the way
// UTF-8 would write that lone surrogate (ED B0 80 to ED B3 BF). Valid UTF-8
// never holds these sequences, so they cannot be taken for a character; the
// Win32 boundary shows each as one replacement character.
constexpr std::size_t kRawByteLength = 3;
void AppendRawByte(std::string& utf8, unsigned char byte);
// The byte carried at Index, or -1 when none starts there.
int RawByteAt(std::string_view utf8, std::size_t index);
bool HoldsRawBytes(std::string_view utf8);

class ITextCodec {
public:
    virtual ~ITextCodec() = default;
    // Characters the code page lacks become the code page's default
    // character; a carried byte becomes that very byte.
    virtual std::string ToAnsi(std::string_view utf8) const = 0;
    // Bytes that form no character are carried as they are (above).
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
std::string CutToAnsiBytes(const ITextCodec& codec, std::string_view utf8, std::size_t count);

}  // namespace kalvort
