#pragma once
// Colours and fonts as values. Drawing with them is the user-interface
// layer's business; the model, the data file and the dialogs only store them.

#include <cstdint>
#include <string>

namespace kalvort {

// 0x00BBGGRR for an RGB colour; a system colour is its index with the high
// bit set, so it is negative as a signed number.
using TColor = std::int32_t;

constexpr TColor SystemColor(int index) {
    return static_cast<TColor>(0x80000000u | static_cast<std::uint32_t>(index));
}
constexpr bool IsSystemColor(TColor c) {
    return c < 0;
}
constexpr int SystemColorIndex(TColor c) {
    return static_cast<int>(static_cast<std::uint32_t>(c) & 0xFFu);
}

constexpr TColor clWindow = SystemColor(5);
constexpr TColor clWindowText = SystemColor(8);
constexpr TColor clHighlight = SystemColor(13);
constexpr TColor clHighlightText = SystemColor(14);
constexpr TColor clBtnFace = SystemColor(15);
constexpr TColor clBtnText = SystemColor(18);

constexpr TColor clBlack = 0x000000;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clWhite = 0xFFFFFF;

// A rectangle by its top-left corner and its size (a window's, a control's).
struct TBounds {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
    friend bool operator==(const TBounds&, const TBounds&) = default;
};

// Style bits as the data file stores them.
enum : std::uint8_t {
    fsBold = 1,
    fsItalic = 2,
    fsUnderline = 4,
    fsStrikeOut = 8,
};

enum class TFontPitch : std::uint8_t { fpDefault, fpVariable, fpFixed };

constexpr std::uint8_t kDefaultCharset = 1;     // the platform's DEFAULT_CHARSET
constexpr std::uint8_t kShiftJisCharset = 128;  // SHIFTJIS_CHARSET

// The font every font object starts with: the face as the platform's forms
// use it on a Japanese system. It is stored as named, never as the face
// the system substitutes for it.
inline constexpr const char* kDefaultFontName = "ＭＳ Ｐゴシック";
constexpr int kDefaultFontSize = 9;

struct TFont {
    std::string Name = kDefaultFontName;
    int Size = kDefaultFontSize;  // points
    std::uint8_t Style = 0;       // fsBold | fsItalic | ...
    std::uint8_t Charset = kShiftJisCharset;
    TFontPitch Pitch = TFontPitch::fpDefault;
    TColor Color = clWindowText;

    void Assign(const TFont& other) { *this = other; }
    friend bool operator==(const TFont&, const TFont&) = default;
};

}  // namespace kalvort
