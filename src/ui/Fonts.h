#pragma once
// Font and colour values of the core turned into GDI objects.

#include <windows.h>

#include "core/Graphics.h"
#include "ui/Handles.h"

namespace kalvort {

// Height in pixels as the system gives it for Font's point size on the screen.
int FontPixelHeight(const TFont& font);
// A GDI font for Font; Height, when not 0, is the LOGFONT height to use
// instead of the point size (negative: character height, positive: cell height).
UniqueFont MakeFont(const TFont& font, int height = 0);
COLORREF ColorToRGB(TColor color);

}  // namespace kalvort
