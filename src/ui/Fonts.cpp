/*
 * Converts between the core's TFont and TColor values and GDI's LOGFONTW, HFONT and COLORREF.
 * LogFontOf maps a TFont's style bits, charset, pitch and face into a LOGFONTW, taking the
 * screen's DPI for the height unless a height is given. MakeFont builds a GDI font from that, and
 * FontOf maps a LOGFONTW back into a TFont.
 */
#include "ui/Fonts.h"

#include "ui/WinText.h"

namespace kalvort {

int FontPixelHeight(const TFont& font) {
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    // Points to pixels: at 96 DPI a 9-point font gives -MulDiv(9, 96, 72) = -12, and the minus
    // sign asks GDI for character height rather than cell height.
    return -MulDiv(font.Size, dpi, 72);
}

LOGFONTW LogFontOf(const TFont& font, int height) {
    LOGFONTW lf{};
    lf.lfHeight = height ? height : FontPixelHeight(font);
    lf.lfWeight = (font.Style & fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = (font.Style & fsItalic) ? TRUE : FALSE;
    lf.lfUnderline = (font.Style & fsUnderline) ? TRUE : FALSE;
    lf.lfStrikeOut = (font.Style & fsStrikeOut) ? TRUE : FALSE;
    lf.lfCharSet = font.Charset;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    switch (font.Pitch) {
        case TFontPitch::fpFixed:
            lf.lfPitchAndFamily = FIXED_PITCH;
            break;
        case TFontPitch::fpVariable:
            lf.lfPitchAndFamily = VARIABLE_PITCH;
            break;
        default:
            lf.lfPitchAndFamily = DEFAULT_PITCH;
            break;
    }
    std::wstring face = Widen(font.Name);
    // lstrcpynW copies at most LF_FACESIZE characters including the terminator, so a longer face
    // name is cut short.
    lstrcpynW(lf.lfFaceName, face.c_str(), LF_FACESIZE);
    return lf;
}

TFont FontOf(const LOGFONTW& lf, int pointSizeTenths, TColor color) {
    TFont font;
    font.Name = Narrow(lf.lfFaceName);
    // Tenths of a point rounded to the nearest point: 95 gives 10, 94 gives 9.
    font.Size = (pointSizeTenths + 5) / 10;
    font.Style =
        static_cast<std::uint8_t>((lf.lfWeight >= FW_BOLD ? fsBold : 0) | (lf.lfItalic ? fsItalic : 0) |
                                  (lf.lfUnderline ? fsUnderline : 0) | (lf.lfStrikeOut ? fsStrikeOut : 0));
    font.Charset = lf.lfCharSet;
    // The low two bits of lfPitchAndFamily hold the pitch; the family bits above them are dropped.
    switch (lf.lfPitchAndFamily & 3) {
        case FIXED_PITCH:
            font.Pitch = TFontPitch::fpFixed;
            break;
        case VARIABLE_PITCH:
            font.Pitch = TFontPitch::fpVariable;
            break;
        default:
            font.Pitch = TFontPitch::fpDefault;
            break;
    }
    font.Color = color;
    return font;
}

UniqueFont MakeFont(const TFont& font, int height) {
    LOGFONTW lf = LogFontOf(font, height);
    return UniqueFont(CreateFontIndirectW(&lf));
}

COLORREF ColorToRGB(TColor color) {
    if (IsSystemColor(color)) return GetSysColor(SystemColorIndex(color));
    // Any other colour keeps only its low 24 bits as the RGB value.
    return static_cast<COLORREF>(color) & 0xFFFFFF;
}

}  // namespace kalvort
