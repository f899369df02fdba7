#include "launcher/LauncherMenu.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

#include "core/ExecObj.h"
#include "core/Views.h"
#include "ui/Fonts.h"
#include "ui/Handles.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

using UniquePen = UniqueOf<HPEN, detail::GdiDeleter>;

// Rows are measured and drawn often and use a handful of fonts: keep the
// recent ones instead of making a font per row and paint.
HFONT CachedFont(const TFont& font) {
    constexpr size_t kKept = 16;
    static std::vector<std::pair<TFont, UniqueFont>> cache;
    for (size_t i = 0; i < cache.size(); ++i) {
        if (cache[i].first == font) {
            // The latest goes last, so the one taken just before it is never
            // the one dropped next.
            std::rotate(cache.begin() + static_cast<std::ptrdiff_t>(i),
                        cache.begin() + static_cast<std::ptrdiff_t>(i) + 1, cache.end());
            return cache.back().second.get();
        }
    }
    if (cache.size() >= kKept) cache.erase(cache.begin());
    cache.emplace_back(font, MakeFont(font));
    return cache.back().second.get();
}

TFont Underlined(TFont font) {
    font.Style |= fsUnderline;
    return font;
}

int TextWidth(HDC dc, std::string_view text) {
    if (text.empty()) return 0;
    std::wstring wide = Widen(text);
    SIZE size{};
    GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    return size.cx;
}

void TextAt(HDC dc, int x, int y, std::string_view text) {
    if (text.empty()) return;
    std::wstring wide = Widen(text);
    TextOutW(dc, x, y, wide.c_str(), static_cast<int>(wide.size()));
}

void Fill(HDC dc, int left, int top, int right, int bottom, TColor color) {
    RECT rect{left, top, right, bottom};
    SetDCBrushColor(dc, ColorToRGB(color));
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(DC_BRUSH)));
}

// Lines from the current point up to, not including, each end point.
void Line(HDC dc, TColor color, std::initializer_list<POINT> points) {
    UniquePen pen(CreatePen(PS_SOLID, 1, ColorToRGB(color)));
    SelectObjectScope select(dc, pen.get());
    for (const POINT& p : points) LineTo(dc, p.x, p.y);
}

// The image column, with the raised frame of a selected row: light on the
// left and top, dark on the right and bottom, 19 pixels wide.
void PaintColumn(HDC dc, int left, int top, int bottom, TColor back, bool selected) {
    Fill(dc, left, top, left + kMenuColumnWidth, bottom, back);
    if (!selected) return;
    MoveToEx(dc, left, bottom - 1, nullptr);
    Line(dc, SystemColor(COLOR_BTNHIGHLIGHT), {{left, top}, {left + 18, top}});
    Line(dc, SystemColor(COLOR_BTNSHADOW), {{left + 18, bottom - 1}, {left, bottom - 1}});
}

// Selects and restores what a paint changes in a DC that is not ours.
class DcState {
public:
    explicit DcState(HDC dc) : dc_(dc), saved_(SaveDC(dc)) {}
    ~DcState() { RestoreDC(dc_, saved_); }
    DcState(const DcState&) = delete;
    DcState& operator=(const DcState&) = delete;

private:
    HDC dc_;
    int saved_;
};

}  // namespace

void PaintMenuRow(HDC dc, const RECT& rect, bool selected, const TMenuStyle& style,
                  const std::string& caption, int imageIndex, IImageList* images, bool arrow) {
    static const TFont kDefaultFont{};
    const TFont& font = style.Font ? *style.Font : kDefaultFont;
    const TColorSet& colors = style.Colors;
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    DcState state(dc);

    PaintColumn(dc, l, t, b, colors.BackColor, selected);
    if (images && imageIndex >= 0 && imageIndex < images->Count())
        images->Draw(dc, imageIndex, l + 1, MenuImageTop(t, b, kMenuImageSize));
    Fill(dc, l + kMenuColumnWidth, t, r, b, selected ? colors.SelectedBackColor : colors.BackColor);

    const TColor textColor = selected ? colors.SelectedFontColor : colors.FontColor;
    // Both fonts are taken before either is selected, so the cache never
    // drops a font that is in use.
    HFONT plain = CachedFont(font);
    const TMenuCaption parts = SplitMenuCaption(caption);
    HFONT underlined = parts.UnderlineLength ? CachedFont(Underlined(font)) : nullptr;
    SelectObject(dc, plain);
    SetTextColor(dc, ColorToRGB(textColor));
    SetBkMode(dc, TRANSPARENT);
    const int x0 = l + kMenuTextIndent;
    const int y = MenuTextTop(t, b, FontPixelHeight(font));
    if (!parts.UnderlineLength) {
        TextAt(dc, x0, y, parts.Text);
    } else {
        TextAt(dc, x0, y, parts.Before());
        const int x1 = x0 + TextWidth(dc, parts.Before());
        SelectObject(dc, underlined);
        TextAt(dc, x1, y, parts.Underlined());
        const int x2 = x1 + TextWidth(dc, parts.Underlined());
        SelectObject(dc, plain);
        TextAt(dc, x2, y, parts.After());
    }

    if (arrow) {
        // The outline of a triangle pointing right, 10 pixels tall, its tip
        // 4 pixels from the right edge.
        const int a = (b - t - 10) / 2, c = (b - t - 2) / 2;
        MoveToEx(dc, r - 9, t + a - 1, nullptr);
        Line(dc, textColor, {{r - 9, t + a + 9}, {r - 4, t + c}, {r - 9, t + a - 1}});
    }
}

void DrawMenuRow(HDC dc, const RECT& rect, bool selected, const TExecItem& item) {
    const bool group = MenuKindOf(item) == TMenuKind::Group;
    PaintMenuRow(dc, rect, selected, MenuRowStyle(item), item.Caption(), group ? 0 : item.ImageIndex(),
                 TRoot::MenuImages(), group);
}

void MeasureMenuRow(HDC dc, const TExecItem& item, int& width, int& height) {
    const TMenuStyle style = MenuRowStyle(item);
    DcState state(dc);
    SelectObject(dc, CachedFont(*style.Font));
    width = MenuRowWidth(TextWidth(dc, SplitMenuCaption(item.Caption()).Text));
    height = MenuRowHeight(FontPixelHeight(*style.Font));
}

void PaintMenuItemSample(HDC dc, int x, int y, int width, TColor backColor, TColor fontColor,
                         TColor selectedBackColor, TColor selectedFontColor, const TFont& font,
                         const std::string& caption, bool selected, IImageList* images) {
    LOGFONTW entry{};
    GetObjectW(GetCurrentObject(dc, OBJ_FONT), sizeof entry, &entry);
    const int height = MenuRowHeight(entry.lfHeight);
    const int bottom = y + height;
    DcState state(dc);

    PaintColumn(dc, x, y, bottom, backColor, selected);
    if (images && images->Count() > 0) images->Draw(dc, 0, x + 1, MenuImageTop(y, bottom, kMenuImageSize));
    Fill(dc, x + kMenuColumnWidth, y, x + width, bottom, selected ? selectedBackColor : backColor);
    SelectObject(dc, CachedFont(font));
    SetTextColor(dc, ColorToRGB(selected ? selectedFontColor : fontColor));
    SetBkMode(dc, TRANSPARENT);
    TextAt(dc, x + kMenuTextIndent, MenuTextTop(y, bottom, FontPixelHeight(font)), caption);
}

// ------------------------------------------------------------------- menu

namespace {

// A row whose item has gone: blank, and as small as a row gets.
void MeasureGoneRow(int& width, int& height) {
    width = MenuRowWidth(0);
    height = MenuRowHeight(0);
}

void DrawGoneRow(HDC dc, const RECT& rect) {
    Fill(dc, rect.left, rect.top, rect.right, rect.bottom, TColorSet{}.BackColor);
}

void AddRows(TMenuItem& parent, const std::vector<TMenuRow>& rows) {
    for (const TMenuRow& row : rows) {
        TMenuItem& menuItem = parent.Add(std::make_unique<TMenuItem>(row.Caption));
        menuItem.ImageIndex = row.ImageIndex;
        // Each handler finds the item when it runs: a row paints the item's
        // caption, image and colours as they are then, and a row whose item
        // has gone paints and starts nothing.
        const TItemRef item = row.Item;
        menuItem.OnMeasureItem = [item](HDC dc, int& width, int& height) {
            if (const TExecItem* now = MenuRowItem(item))
                MeasureMenuRow(dc, *now, width, height);
            else
                MeasureGoneRow(width, height);
        };
        menuItem.OnDrawItem = [item](HDC dc, const RECT& rect, bool selected) {
            if (const TExecItem* now = MenuRowItem(item))
                DrawMenuRow(dc, rect, selected, *now);
            else
                DrawGoneRow(dc, rect);
        };
        if (row.Kind == TMenuKind::Group) {
            // A submenu is made from the tree as it is when it opens.
            if (row.HasSubmenu)
                menuItem.OnPopulate = [item](TMenuItem& self) { AddRows(self, SubmenuRows(item)); };
        } else {
            menuItem.OnClick = [item, &menuItem] {
                if (TLauncher* launcher = MenuRowLauncher(item)) launcher->Execute(&menuItem);
            };
        }
    }
}

}  // namespace

void TLauncherMenu::Rebuilt() {
    // The old items go first: should making the new ones fail, no item of
    // the menu names an item of the tree that may be gone.
    Items.Clear();
    AddRows(Items, TopLevel.Children);
}

}  // namespace kalvort
