#pragma once
// A form's controls as data: one row per control, in tab order, with the
// control's fixed id, its name, caption, bounds and the page or panel it
// sits on. TForm builds the windows from the rows (TFormParams::Controls);
// the form class then takes typed references by id (TForm::Control).
//
//     constexpr TControlDesc kControls[] = {
//         desc::PageControl(ids::X::PageControl1, "PageControl1", {0, 0, 412, 281}),
//         desc::TabSheet(ids::X::TabSheet1, "TabSheet1", "一般設定", ids::X::PageControl1),
//         desc::Label(ids::X::Label1, "Label1", "名前(&N)", {8, 12, 60, 12}).On(ids::X::TabSheet1),
//         desc::Edit(ids::X::NameEdit, "NameEdit", "", {72, 8, 200, 20}).On(ids::X::TabSheet1),
//         desc::Button(ids::X::Button1, "Button1", "OK", {168, 288, 75, 25}).Default().Result(mrOk),
//     };
//
// Bounds are pixels at 96 DPI in the client area of the control's parent
// (the form, a page or a panel). Captions keep their "&" mnemonics. A list
// box's or combo box's caption is its first items, one per line.

#include <cstdint>

#include "core/Graphics.h"

namespace kalvort {

// No colour of its own: the control draws as the system does.
constexpr TColor clDefault = 0x20000000;

constexpr TColor clRed = 0x0000FF;
constexpr TColor clGreen = 0x008000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clBackground = SystemColor(1);  // the desktop

enum class TControlKind : std::uint8_t {
    Label,
    Button,
    Edit,
    Memo,
    CheckBox,
    RadioButton,
    GroupBox,
    ComboBox,
    ListBox,
    PageControl,
    TabSheet,  // a page of the page control named as its parent
    Panel,     // a container, or a colour panel
    UpDown,
    PaintBox,
    Image,  // an icon
};

enum class TComboStyle : std::uint8_t { csDropDown, csDropDownList, csSimple };
enum class TBevelCut : std::uint8_t { bvRaised, bvLowered, bvNone };

struct TControlDesc {
    TControlKind Kind;
    int Id;  // fixed per form: 100..0x7FFF, unique in the form
    const char* Name;
    const char* Caption;
    TBounds Bounds;
    int Parent = 0;  // the id of the page or panel it sits on; 0: the form

    bool Hidden = false;
    bool Disabled = false;
    bool Checked = false;    // check box, radio button
    bool ReadOnly = false;   // edit, memo
    bool NoBorder = false;   // edit, memo
    bool NoPrefix = false;   // label: "&" shows as itself
    bool NewGroup = false;   // radio button: starts a group even after another radio
    bool IsDefault = false;  // button: Enter presses it
    bool IsCancel = false;   // button: Esc presses it
    int ModalResult = 0;     // button
    TComboStyle ComboStyle = TComboStyle::csDropDown;
    TBevelCut Bevel = TBevelCut::bvRaised;  // panel
    int Min = 0, Max = 100;                 // up-down
    int BuddyId = 0;                        // up-down: its edit
    TColor Color = clDefault;               // background
    TColor FontColor = clDefault;
    std::uint8_t FontStyle = 0;
    int FontHeight = 0;  // LOGFONT height; 0: the form's size

    constexpr TControlDesc On(int parent) const {
        return With([&](TControlDesc& d) { d.Parent = parent; });
    }
    constexpr TControlDesc Hide() const {
        return With([](TControlDesc& d) { d.Hidden = true; });
    }
    constexpr TControlDesc Disable() const {
        return With([](TControlDesc& d) { d.Disabled = true; });
    }
    constexpr TControlDesc Check() const {
        return With([](TControlDesc& d) { d.Checked = true; });
    }
    constexpr TControlDesc ReadOnlyText() const {
        return With([](TControlDesc& d) { d.ReadOnly = true; });
    }
    constexpr TControlDesc Borderless() const {
        return With([](TControlDesc& d) { d.NoBorder = true; });
    }
    constexpr TControlDesc ShowAmpersand() const {
        return With([](TControlDesc& d) { d.NoPrefix = true; });
    }
    constexpr TControlDesc GroupStart() const {
        return With([](TControlDesc& d) { d.NewGroup = true; });
    }
    constexpr TControlDesc Default() const {
        return With([](TControlDesc& d) { d.IsDefault = true; });
    }
    constexpr TControlDesc Cancel() const {
        return With([](TControlDesc& d) { d.IsCancel = true; });
    }
    constexpr TControlDesc Result(int modalResult) const {
        return With([&](TControlDesc& d) { d.ModalResult = modalResult; });
    }
    constexpr TControlDesc Style(TComboStyle style) const {
        return With([&](TControlDesc& d) { d.ComboStyle = style; });
    }
    constexpr TControlDesc BevelOuter(TBevelCut bevel) const {
        return With([&](TControlDesc& d) { d.Bevel = bevel; });
    }
    constexpr TControlDesc Range(int min, int max) const {
        return With([&](TControlDesc& d) {
            d.Min = min;
            d.Max = max;
        });
    }
    constexpr TControlDesc BackColor(TColor color) const {
        return With([&](TControlDesc& d) { d.Color = color; });
    }
    constexpr TControlDesc TextColor(TColor color) const {
        return With([&](TControlDesc& d) { d.FontColor = color; });
    }
    constexpr TControlDesc Bold() const {
        return With([](TControlDesc& d) { d.FontStyle |= fsBold; });
    }
    constexpr TControlDesc WithFontHeight(int fontHeight) const {
        return With([&](TControlDesc& d) { d.FontHeight = fontHeight; });
    }

private:
    template <class F>
    constexpr TControlDesc With(F change) const {
        TControlDesc copy = *this;
        change(copy);
        return copy;
    }
};

// One maker per kind, for the rows of a description.
namespace desc {

constexpr TControlDesc Label(int id, const char* name, const char* caption, TBounds bounds) {
    return {TControlKind::Label, id, name, caption, bounds};
}
constexpr TControlDesc Button(int id, const char* name, const char* caption, TBounds bounds) {
    return {TControlKind::Button, id, name, caption, bounds};
}
constexpr TControlDesc Edit(int id, const char* name, const char* text, TBounds bounds) {
    return {TControlKind::Edit, id, name, text, bounds};
}
// Lines are separated by "\n".
constexpr TControlDesc Memo(int id, const char* name, const char* lines, TBounds bounds) {
    return {TControlKind::Memo, id, name, lines, bounds};
}
constexpr TControlDesc CheckBox(int id, const char* name, const char* caption, TBounds bounds) {
    return {TControlKind::CheckBox, id, name, caption, bounds};
}
// Radio buttons that follow each other on one parent form a group.
constexpr TControlDesc RadioButton(int id, const char* name, const char* caption, TBounds bounds) {
    return {TControlKind::RadioButton, id, name, caption, bounds};
}
constexpr TControlDesc GroupBox(int id, const char* name, const char* caption, TBounds bounds) {
    return {TControlKind::GroupBox, id, name, caption, bounds};
}
// The height is the edit field's; a drop-down list opens below it.
constexpr TControlDesc ComboBox(int id, const char* name, const char* items, TBounds bounds) {
    return {TControlKind::ComboBox, id, name, items, bounds};
}
constexpr TControlDesc ListBox(int id, const char* name, const char* items, TBounds bounds) {
    return {TControlKind::ListBox, id, name, items, bounds};
}
constexpr TControlDesc PageControl(int id, const char* name, TBounds bounds) {
    return {TControlKind::PageControl, id, name, "", bounds};
}
// A page fills its page control's display area; pages keep their rows' order.
constexpr TControlDesc TabSheet(int id, const char* name, const char* caption, int pageControl) {
    return {TControlKind::TabSheet, id, name, caption, {}, pageControl};
}
constexpr TControlDesc Panel(int id, const char* name, TBounds bounds) {
    return {TControlKind::Panel, id, name, "", bounds};
}
// Placed at the right edge of its buddy edit, which it narrows.
constexpr TControlDesc UpDown(int id, const char* name, int buddy, TBounds bounds) {
    TControlDesc d{TControlKind::UpDown, id, name, "", bounds};
    d.BuddyId = buddy;
    return d;
}
constexpr TControlDesc PaintBox(int id, const char* name, TBounds bounds) {
    return {TControlKind::PaintBox, id, name, "", bounds};
}
constexpr TControlDesc Image(int id, const char* name, TBounds bounds) {
    return {TControlKind::Image, id, name, "", bounds};
}

}  // namespace desc

}  // namespace kalvort
