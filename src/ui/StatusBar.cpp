/*
 * A status bar in simple mode whose one text is owner-drawn. SetSimpleText keeps the string in
 * text_ and gives the bar a pointer to it. DrawItem later paints text_ with the font and colour
 * that SetTextFont stored. The common-controls bar class is initialised once, when the first bar
 * is built.
 */
#include "ui/StatusBar.h"

// After windows.h, whose types it uses.
#include <commctrl.h>

#include <mutex>

#include "ui/Fonts.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

const wchar_t* StatusBarClass() {
    static std::once_flag once;
    // call_once runs the common-controls initialisation a single time, however many bars are
    // built.
    std::call_once(once, [] {
        INITCOMMONCONTROLSEX init{sizeof init, ICC_BAR_CLASSES};
        InitCommonControlsEx(&init);
    });
    return STATUSCLASSNAMEW;
}

}  // namespace

TStatusBar::TStatusBar(TForm& parent) : TControl(parent, StatusBarClass(), SBARS_SIZEGRIP | CCS_BOTTOM) {
    // Simple mode: one part across the whole bar, addressed through SB_SIMPLEID.
    SendMessageW(Handle(), SB_SIMPLE, TRUE, 0);
    SetSimpleText({});
}

void TStatusBar::SetSimpleText(const std::string& text) {
    text_ = text;
    // Owner-drawn: the bar asks us to draw its text, and keeps only the pointer.
    SendMessageW(Handle(), SB_SETTEXTW, SB_SIMPLEID | SBT_OWNERDRAW, reinterpret_cast<LPARAM>(&text_));
    // The bar holds a pointer rather than the text, so it is told to repaint and ask DrawItem
    // again.
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TStatusBar::SetTextFont(const TFont& font, int height) {
    font_ = MakeFont(font, height);
    color_ = font.Color;
    InvalidateRect(Handle(), nullptr, TRUE);
}

void TStatusBar::AutoSize() {
    SendMessageW(Handle(), WM_SIZE, 0, 0);
}

int TStatusBar::Height() const {
    RECT rect;
    GetWindowRect(Handle(), &rect);
    return rect.bottom - rect.top;
}

bool TStatusBar::DrawItem(DRAWITEMSTRUCT* draw) {
    // An empty text draws nothing and leaves the bar's background as painted, but still reports
    // the item as handled.
    if (text_.empty()) return true;
    std::wstring text = Widen(text_);
    // The saved state is restored after drawing, so the font, colour and mode chosen here do not
    // stay in the bar's DC.
    const int saved = SaveDC(draw->hDC);
    if (font_) SelectObject(draw->hDC, font_.get());
    SetTextColor(draw->hDC, ColorToRGB(color_));
    SetBkMode(draw->hDC, TRANSPARENT);
    RECT rect = draw->rcItem;
    rect.left += 2;
    DrawTextW(draw->hDC, text.c_str(), static_cast<int>(text.size()), &rect,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
    RestoreDC(draw->hDC, saved);
    return true;
}

}  // namespace kalvort
