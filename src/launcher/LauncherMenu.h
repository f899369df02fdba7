#pragma once
// The launcher menu: the rows the item tree builds, made into owner-drawn
// menu items, and the painter that draws and measures every row.

#include <windows.h>

#include <string>

#include "core/Graphics.h"
#include "core/MenuModel.h"
#include "ui/PopupMenuEx.h"

namespace kalvort {

class IImageList;
class TExecItem;

// Item's row as the item is now: its caption, image and colours. Groups get
// the arrow at the right edge.
void DrawMenuRow(HDC dc, const RECT& rect, bool selected, const TExecItem& item);
void MeasureMenuRow(HDC dc, const TExecItem& item, int& width, int& height);

// A row of Style with Caption ("&" marking the underlined character) and
// image ImageIndex of Images (-1 or no list: none).
void PaintMenuRow(HDC dc, const RECT& rect, bool selected, const TMenuStyle& style,
                  const std::string& caption, int imageIndex, IImageList* images, bool arrow);

// A sample row for the colour previews: a launcher row's look at (X, Y),
// Width wide, as tall as the font selected into DC on entry makes a row,
// with image 0 and Caption drawn as it is.
void PaintMenuItemSample(HDC dc, int x, int y, int width, TColor backColor, TColor fontColor,
                         TColor selectedBackColor, TColor selectedFontColor, const TFont& font,
                         const std::string& caption, bool selected, IImageList* images);

// The menu the tree builds into: every build makes the top level's items
// anew, and a group's submenu is made each time it opens.
class TLauncherMenu : public TPopupMenuEx, public TMenuModel {
public:
    TLauncherMenu() { OwnerDraw = true; }
    void Rebuilt() override;
};

}  // namespace kalvort
