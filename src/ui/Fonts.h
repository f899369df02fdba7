#pragma once
// Font and colour values of the core turned into GDI objects.

#include <windows.h>

#include "core/Graphics.h"
#include "ui/Handles.h"

namespace kalvort {

// Height in pixels as the system gives it for Font's point size on the screen.
int FontPixelHeight(const TFont& font);
// The LOGFONT of Font; Height, when not 0, is the height to use instead of the
// point size (negative: character height, positive: cell height).
LOGFONTW LogFontOf(const TFont& font, int height = 0);
// A font of the LOGFONT at PointSize tenths of a point; its colour is Color.
TFont FontOf(const LOGFONTW& logFont, int pointSizeTenths, TColor color);
// A GDI font for Font (Height as for LogFontOf).
UniqueFont MakeFont(const TFont& font, int height = 0);
COLORREF ColorToRGB(TColor color);

}  // namespace kalvort
