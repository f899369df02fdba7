#pragma once
// The status bar: one simple text across the bar, drawn by the bar itself in
// its own font and colour.

#include <windows.h>

#include <string>

#include "core/Graphics.h"
#include "ui/Forms.h"
#include "ui/Handles.h"

namespace kalvort {

class TStatusBar : public TControl {
public:
    // At the bottom of the form, with a size grip.
    explicit TStatusBar(TForm& parent);

    const std::string& SimpleText() const { return text_; }
    void SetSimpleText(const std::string& text);
    // The text's font, Height as for MakeFont, and its colour (Font.Color).
    void SetTextFont(const TFont& font, int height = 0);

    // Fits the bar to the form's width again; its height for the layout.
    void AutoSize();
    int Height() const;

    bool DrawItem(DRAWITEMSTRUCT* draw) override;

private:
    std::string text_;
    UniqueFont font_;
    TColor color_ = clWindowText;
};

}  // namespace kalvort
