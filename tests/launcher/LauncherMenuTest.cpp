// The launcher menu on real Win32: rows painted into a DIB section and read
// back pixel by pixel, mnemonic keys answered through WM_MENUCHAR, and a
// real owner-drawn pop-up driven by keys, with a screenshot of it.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "core/ExecObj.h"
#include "core/FileSystem.h"
#include "core/Shell.h"
#include "core/Views.h"
#include "e2e/Driver.h"
#include "e2e/Screenshot.h"
#include "launcher/LauncherMenu.h"
#include "launcher/MenuDriver.h"
#include "support/ItemTree.h"
#include "ui/Application.h"
#include "ui/Fonts.h"
#include "ui/Handles.h"
#include "ui/PumpUntil.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

using test::AddChild;

// ------------------------------------------------------------------ helpers

// A 32-bit top-down DIB section selected into a memory DC.
class Dib {
public:
    // Makes a memory DC compatible with the screen and a DIB section selected into it, so GDI
    // drawing into Dc() lands in memory that Pixel and Bits read directly; copying is deleted
    // because two copies would deselect and delete the same DC twice.
    Dib(int width, int height) : width_(width), height_(height), dc_(CreateCompatibleDC(nullptr)) {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width;
        // A negative height makes the bitmap top-down, so y = 0 is the top row and row y starts at
        // bits_[y * width_], the rule Pixel indexes by.
        info.bmiHeader.biHeight = -height;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        // The pixel pointer comes back through bits and stays valid while the section lives;
        // bitmap_ owns the section handle.
        bitmap_.reset(CreateDIBSection(dc_, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
        bits_ = static_cast<std::uint32_t*>(bits);
        // The DC's original object is kept so the destructor can select it back, which takes the
        // section out of the DC before DeleteDC and before bitmap_ is destroyed after the
        // destructor body.
        old_ = SelectObject(dc_, bitmap_.get());
    }
    ~Dib() {
        SelectObject(dc_, old_);
        DeleteDC(dc_);
    }
    Dib(const Dib&) = delete;
    Dib& operator=(const Dib&) = delete;

    HDC Dc() const { return dc_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void Fill(COLORREF color) {
        // GdiFlush makes batched GDI drawing finish first, so drawing queued earlier cannot land
        // after the fill and overwrite it.
        GdiFlush();
        for (int i = 0; i < width_ * height_; ++i) bits_[i] = ToPixel(color);
    }
    COLORREF Pixel(int x, int y) const {
        // Flushed here too, so a read right after DrawMenuRow sees the drawing and not the memory
        // as it was before.
        GdiFlush();
        std::uint32_t p = bits_[y * width_ + x];
        // A 32-bit BI_RGB pixel holds red in bits 16 to 23 and blue in the low byte, while a
        // COLORREF holds red lowest, so the bytes are swapped back: 0x00010203 reads as RGB(1, 2,
        // 3).
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }
    // Pixels of Color inside [Left, Right) x [Top, Bottom).
    int Count(COLORREF color, int left, int top, int right, int bottom) const {
        // Counts by calling Pixel for each point, so each point flushes GDI; callers must keep the
        // half-open bounds inside the bitmap, since nothing is clamped.
        int n = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x) n += Pixel(x, y) == color;
        return n;
    }
    const std::uint32_t* Bits() const {
        GdiFlush();
        return bits_;
    }

private:
    static std::uint32_t ToPixel(COLORREF c) {
        // The reverse of Pixel: RGB(1, 2, 3) becomes 0x00010203, so a colour written by Fill
        // compares equal when Pixel reads it back.
        return (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
    }

    int width_, height_;
    HDC dc_;
    UniqueBitmap bitmap_;
    std::uint32_t* bits_ = nullptr;
    HGDIOBJ old_ = nullptr;
};

// Every image a solid square of its own colour.
class ColorImageList : public IImageList {
public:
    // Each index maps to its own colour, e.g. index 0 gives RGB(20, 200, 90) and index 4 gives
    // RGB(180, 80, 90), so counting a colour shows which image was drawn and where.
    static COLORREF ColorOf(int index) { return RGB(40 * index + 20, 200 - 30 * index, 90); }
    int Count() const override { return 8; }
    // The list is fixed at eight entries: deleting does nothing and both adds report -1 without
    // adding.
    void Delete(int) override {}
    int AddIcon(void*) override { return -1; }
    int AddCopy(int) override { return -1; }
    // Draws a solid 16 by 16 square with its top-left at (x, y); the tests expect exactly 256
    // pixels of the index's colour per drawing.
    void Draw(void* dc, int index, int x, int y) const override {
        RECT rect{x, y, x + 16, y + 16};
        UniqueBrush brush(CreateSolidBrush(ColorOf(index)));
        FillRect(static_cast<HDC>(dc), &rect, brush.get());
    }
};

struct ShellCall {
    std::string verb, file, parameters, directory;
};

// Records every Execute call in order instead of starting anything, and collects message and
// exception texts; tests read calls to see what a chosen row would have started.
class RecordingShell : public IShell {
public:
    int Execute(void*, const std::string& verb, const std::string& file, const std::string& parameters,
                const std::string& directory, int) override {
        calls.push_back({verb, file, parameters, directory});
        // A fixed result; the tests look only at calls.
        return 42;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowException(const std::string& message) override { messages.push_back(message); }
    std::vector<ShellCall> calls;
    std::vector<std::string> messages;
};

// Answers yes for every file and no for every directory, so launchers with made-up paths count as
// having their file.
class EverythingExists : public IFileSystem {
public:
    bool FileExists(const std::string&) override { return true; }
    bool DirectoryExists(const std::string&) override { return false; }
};

// Sets the item's four own colours; the painting test reads them back through MenuRowStyle only in
// the cases that switch the item's own colours on.
void SetOwn(TExecItem& item, TColor back, TColor selectedBack, TColor font, TColor selectedFont) {
    item.SetBackColor(back);
    item.SetSelectedBackColor(selectedBack);
    item.SetFontColor(font);
    item.SetSelectedFontColor(selectedFont);
}

class MenuFixture : public ::testing::Test {
protected:
    // Clears class-wide state left by earlier tests, then points TRoot at this fixture's image
    // list, shell and file system, so painting and launching in a test go to these fakes;
    // exceptions the application reports are collected in errors_, which most tests expect to stay
    // empty.
    MenuFixture() {
        TRoot::ResetClassWide();
        TRoot::SetMenuImages(&images_);
        TRoot::SetShell(&shell_);
        TRoot::SetFileSystem(&files_);
        Application().OnException = [this](const std::string& message) { errors_.push_back(message); };
    }
    ~MenuFixture() override {
        // The tree is freed first, while the fakes are still registered, and only then are the
        // class-wide state reset and the exception hook removed, since errors_ is about to go.
        root_.reset();
        TRoot::ResetClassWide();
        Application().OnException = nullptr;
    }

    ColorImageList images_;
    RecordingShell shell_;
    EverythingExists files_;
    std::vector<std::string> errors_;
    // Built by its member initialiser, which runs before the constructor body and so before
    // ResetClassWide.
    Owned<TRoot> root_ = MakeItem<TRoot>();
};

// ------------------------------------------------------------------ painting

constexpr COLORREF kUntouched = RGB(255, 0, 255);

TEST_F(MenuFixture, ARowPaintsColumnFrameTextAreaAndArrowWhereTheRulesSay) {
    TFolder* group = AddChild<TFolder>(root_.get(), "Ab");
    TLauncherExec* launcher = AddChild<TLauncherExec>(root_.get(), "Ab");
    // Both items get the same colours, so the two kinds differ only by the group's arrow.
    for (TExecItem* item : std::initializer_list<TExecItem*>{group, launcher})
        SetOwn(*item, RGB(200, 220, 240), RGB(40, 80, 160), RGB(10, 90, 10), RGB(250, 250, 0));

    // Each case names an item, whether its row is drawn selected, and whether the item's own
    // colours are on; the last two check the fallback to system colours.
    struct Case {
        const char* name;
        TExecItem* item;
        bool selected;
        bool ownColors;
    } cases[] = {
        {"launcher", launcher, false, true},
        {"launcher selected", launcher, true, true},
        {"group", group, false, true},
        {"group selected", group, true, true},
        {"system colours", launcher, false, false},
        {"system colours selected", group, true, false},
    };
    // The row spans x = 10 to 189 and y = 5 to 23; the column, frame and arrow offsets below count
    // from these edges.
    const RECT rect{10, 5, 190, 24};  // 19 pixels tall
    const int l = rect.left, t = rect.top, r = rect.right, b = rect.bottom;
    // The selected row's raised frame uses the system's button highlight and shadow colours,
    // whatever the item's own colours are.
    const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), dark = GetSysColor(COLOR_BTNSHADOW);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.item->SetUseOwnColors(c.ownColors);
        // Expected colours come from MenuRowStyle, the style DrawMenuRow paints with; area and
        // text follow the selected flag, and otherText is the other state's font colour, which
        // must not show in the caption.
        const TColorSet colors = MenuRowStyle(*c.item).Colors;
        const COLORREF back = ColorToRGB(colors.BackColor);
        const COLORREF area = ColorToRGB(c.selected ? colors.SelectedBackColor : colors.BackColor);
        const COLORREF text = ColorToRGB(c.selected ? colors.SelectedFontColor : colors.FontColor);
        const COLORREF otherText = ColorToRGB(c.selected ? colors.FontColor : colors.SelectedFontColor);
        if (!c.ownColors) {
            // With own colours off the style must be the system set: button face for the back, the
            // highlight colours when selected.
            EXPECT_EQ(back, GetSysColor(COLOR_BTNFACE));
            EXPECT_EQ(area, GetSysColor(c.selected ? COLOR_HIGHLIGHT : COLOR_BTNFACE));
            EXPECT_EQ(text, GetSysColor(c.selected ? COLOR_HIGHLIGHTTEXT : COLOR_BTNTEXT));
        }

        Dib dib(200, 30);
        // Magenta marks unpainted pixels: any pixel still equal to kUntouched was not touched by
        // DrawMenuRow.
        dib.Fill(kUntouched);
        DrawMenuRow(dib.Dc(), rect, c.selected, *c.item);

        // Nothing outside the row.
        EXPECT_EQ(dib.Pixel(l - 1, t), kUntouched);
        // The four probes lie one pixel past each edge; with this rect they are (9, 5) on the
        // left, (190, 23) on the right, (10, 24) below and (189, 4) above.
        EXPECT_EQ(dib.Pixel(r, b - 1), kUntouched);
        EXPECT_EQ(dib.Pixel(l, b), kUntouched);
        EXPECT_EQ(dib.Pixel(r - 1, t - 1), kUntouched);
        // The column keeps the back colour; the frame lies inside its 19 pixels.
        EXPECT_EQ(dib.Pixel(l + 19, t), back);
        // The column spans x = L to L + 19; its last column L + 19 keeps the back colour in every
        // state, so the frame stays within L to L + 18 and the area starts at L + 20.
        EXPECT_EQ(dib.Pixel(l + 19, b - 1), back);
        EXPECT_EQ(dib.Pixel(l + 17, t + 1), back);
        EXPECT_EQ(dib.Pixel(l + 17, b - 2), back);
        if (c.selected) {
            // A raised frame: the light line runs along the top from L to L + 17 and down the
            // whole left side, its bottom pixel included.
            for (POINT p : {POINT{l, t}, {l + 17, t}, {l, t + 9}, {l, b - 1}}) {
                SCOPED_TRACE(std::to_string(p.x - l) + "," + std::to_string(p.y - t));
                EXPECT_EQ(dib.Pixel(p.x, p.y), light);
            }
            // The dark line takes the right side at L + 18 from the top down and the bottom row
            // from L + 1 on, so the bottom-left corner stays light and the top-right corner is
            // dark.
            for (POINT p : {POINT{l + 18, t}, {l + 18, b - 2}, {l + 18, b - 1}, {l + 1, b - 1}}) {
                SCOPED_TRACE(std::to_string(p.x - l) + "," + std::to_string(p.y - t));
                EXPECT_EQ(dib.Pixel(p.x, p.y), dark);
            }
        } else {
            // Unselected rows get no frame, so the column's corners keep the back colour.
            EXPECT_EQ(dib.Pixel(l, t), back);
            EXPECT_EQ(dib.Pixel(l + 18, b - 1), back);
        }
        // The text area from the column's edge to the right edge.
        EXPECT_EQ(dib.Pixel(l + 20, t), area);
        // The text area fills from L + 20 to the right edge over the whole height, in the selected
        // back colour when selected.
        EXPECT_EQ(dib.Pixel(l + 20, b - 1), area);
        EXPECT_EQ(dib.Pixel(r - 1, t), area);
        EXPECT_EQ(dib.Pixel(r - 20, b - 1), area);
        // The caption in the state's colour, from x L + 22 on.
        EXPECT_GT(dib.Count(text, l + 22, t, l + 60, b), 5);
        // The caption "Ab" must give more than five pixels of the state's font colour between L +
        // 22 and L + 60, none in the two columns before that, and none in the other state's font
        // colour.
        EXPECT_EQ(dib.Count(text, l + 20, t, l + 22, b), 0);
        EXPECT_EQ(dib.Count(otherText, l + 20, t, l + 60, b), 0);

        // The group's arrow: an outline from (R-9, T+3) down to (R-9, T+13),
        // its tip at (R-4, T+8), nothing filled.
        const bool isGroup = c.item == group;
        // Every probe must be in the font colour for the group and none for the launcher; with R =
        // 190 and T = 5 the arrow's back line is x = 181 from y = 8 to 18 and its tip is at (186,
        // 13).
        for (int y = t + 3; y <= t + 13; ++y) EXPECT_EQ(dib.Pixel(r - 9, y) == text, isGroup) << y - t;
        EXPECT_EQ(dib.Pixel(r - 4, t + 8) == text, isGroup);
        EXPECT_EQ(dib.Pixel(r - 6, t + 6) == text, isGroup);
        EXPECT_EQ(dib.Pixel(r - 6, t + 10) == text, isGroup);
        // The area colour at R - 7 inside the outline shows the arrow is not filled; the points
        // past the tip and above and below the back line keep it too.
        EXPECT_EQ(dib.Pixel(r - 3, t + 8), area);
        EXPECT_EQ(dib.Pixel(r - 7, t + 8), area);
        EXPECT_EQ(dib.Pixel(r - 9, t + 2), area);
        EXPECT_EQ(dib.Pixel(r - 9, t + 14), area);
    }
    EXPECT_TRUE(errors_.empty());
}

TEST_F(MenuFixture, TheImageComesFromTheMenuImagesAtItsPlaceAndMinusOneDrawsNone) {
    // Each kind is paired with the image index its row is expected to show; -1 for the plain
    // launcher means no image.
    TLauncherExec* launcher = AddChild<TLauncherExec>(root_.get(), "x");
    TLauncherURL* url = AddChild<TLauncherURL>(root_.get(), "u");
    TFolder* group = AddChild<TFolder>(root_.get(), "g");
    // The image is centred in the row's height: (22 - 16) / 2 = 3, so it covers y = 6 to 21 and x
    // = 5 to 20, one column in from the left edge.
    const RECT rect{4, 3, 150, 25};  // 22 tall: the image sits 3 below the top
    for (auto [item, image] : {std::pair<TExecItem*, int>{launcher, -1}, {url, 4}, {group, 0}}) {
        SCOPED_TRACE(item->Caption());
        Dib dib(160, 30);
        dib.Fill(kUntouched);
        DrawMenuRow(dib.Dc(), rect, false, *item);
        const COLORREF back = ColorToRGB(MenuRowStyle(*item).Colors.BackColor);
        if (image < 0) {
            // With no image the whole 20 by 22 column, 440 pixels, keeps the back colour.
            EXPECT_EQ(dib.Count(back, rect.left, rect.top, rect.left + 20, rect.bottom), 20 * 22);
            continue;
        }
        const COLORREF color = ColorImageList::ColorOf(image);
        EXPECT_EQ(dib.Count(color, rect.left + 1, rect.top + 3, rect.left + 17, rect.top + 19), 16 * 16);
        // The same count over the whole row shows the square was drawn once and nowhere else.
        EXPECT_EQ(dib.Count(color, rect.left, rect.top, rect.right, rect.bottom), 16 * 16);
    }
    // Without an image list the column stays empty.
    TRoot::SetMenuImages(nullptr);
    // With the image list removed, a fresh row of the URL launcher must hold no pixel of image 4's
    // colour anywhere in the bitmap.
    Dib dib(160, 30);
    DrawMenuRow(dib.Dc(), rect, false, *url);
    EXPECT_EQ(dib.Count(ColorImageList::ColorOf(4), 0, 0, 160, 30), 0);
}

TEST_F(MenuFixture, OnlyTheCharacterAfterTheLastAmpersandIsUnderlined) {
    // A 14-point font on a style with white back and black text in both states, so the caption and
    // its underline are the only black pixels.
    TFont font;
    font.Size = 14;
    const TMenuStyle style{{clWhite, clWhite, clBlack, clBlack}, &font};
    const RECT rect{0, 0, 240, 26};
    // Paints an unselected row with no image and no image list, so two paints differ only in text
    // and underline; returned by pointer because Dib can be neither copied nor moved.
    auto paint = [&](const char* caption) {
        auto dib = std::make_unique<Dib>(240, 26);
        PaintMenuRow(dib->Dc(), rect, false, style, caption, -1, nullptr, false);
        return dib;
    };
    // Measures a text with the same font the row uses, as UTF-16 through Widen, so the expected
    // underline columns line up with the drawn characters.
    auto width = [&](const char* text) {
        Dib dib(1, 1);
        UniqueFont handle = MakeFont(font);
        SelectObjectScope select(dib.Dc(), handle.get());
        std::wstring wide = Widen(text);
        SIZE size{};
        GetTextExtentPoint32W(dib.Dc(), wide.c_str(), static_cast<int>(wide.size()), &size);
        return static_cast<int>(size.cx);
    };
    // Columns where two paints differ.
    auto differing = [](const Dib& one, const Dib& other) {
        // A column is recorded once, at its first differing pixel, so the result is sorted from
        // left to right.
        std::vector<int> columns;
        for (int x = 0; x < one.Width(); ++x)
            for (int y = 0; y < one.Height(); ++y)
                if (one.Pixel(x, y) != other.Pixel(x, y)) {
                    columns.push_back(x);
                    break;
                }
        return columns;
    };

    // Each case pairs a caption with its text as drawn without underline; before is the text drawn
    // left of the marked character. The cases cover several ampersands, a doubled one that still
    // marks the character after it, a trailing one that marks nothing, and double-byte characters.
    struct Case {
        const char* caption;
        const char* plain;       // the same text without underline
        const char* before;      // drawn before the underlined character
        const char* underlined;  // empty: no underline at all
    } cases[] = {
        {"&Mail", "Mail", "", "M"},
        {"Save (&S)", "Save (S)", "Save (", "S"},
        {"A&B&C", "ABC", "AB", "C"},
        {"A&&B", "AB", "A", "B"},
        {"Tools&", "Tools", "", ""},
        {"&日本語", "日本語", "", "日"},
        {"設定(&設)", "設定(設)", "設定(", "設"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        auto marked = paint(c.caption);
        auto plain = paint(c.plain);
        std::vector<int> columns = differing(*marked, *plain);
        // An empty underlined text means the marked and plain captions must paint alike, pixel for
        // pixel.
        if (!*c.underlined) {
            EXPECT_TRUE(columns.empty());
            continue;
        }
        ASSERT_FALSE(columns.empty());
        // The underline must start at or after x1, kMenuTextIndent plus the width of the text
        // before it, and end before x2, the marked character's right edge; for "&Mail" x1 is
        // kMenuTextIndent itself and x2 adds the width of "M".
        const int x1 = kMenuTextIndent + width(c.before);
        const int x2 = x1 + width(c.underlined);
        EXPECT_GE(columns.front(), x1);
        // The next check wants the line under at least two thirds of the character: a character 12
        // pixels wide needs at least 8 differing columns.
        EXPECT_LT(columns.back(), x2);
        // The line runs under most of the character, a whole double-byte one included.
        EXPECT_GE(static_cast<int>(columns.size()), (x2 - x1) * 2 / 3);
    }
}

TEST_F(MenuFixture, ARowIsItsStrippedCaptionPlus32WideAndItsFontPlus4Tall) {
    // "&Mail && more" must measure as "Mail  more": every ampersand is dropped, so both spaces
    // around the doubled pair remain.
    TLauncherExec* launcher = AddChild<TLauncherExec>(root_.get(), "&Mail && more");
    TFolder* group = AddChild<TFolder>(root_.get(), "グループ(&G)");
    // The group font is enlarged so the first pass shows it is not used yet: with group colours
    // off the group row measures with the root's normal font.
    root_->GroupFont().Size = 20;
    Dib dib(1, 1);
    for (auto [item, text, font] :
         {std::tuple<TExecItem*, const char*, const TFont*>{launcher, "Mail  more", &root_->Font()},
          {group, "グループ(G)", &root_->Font()}}) {
        SCOPED_TRACE(text);
        int width = 0, height = 0;
        // The width is the stripped caption's extent in the row's font plus 32, and the height
        // MenuRowHeight of the font's pixel height.
        MeasureMenuRow(dib.Dc(), *item, width, height);
        UniqueFont handle = MakeFont(*font);
        SelectObjectScope select(dib.Dc(), handle.get());
        std::wstring wide = Widen(text);
        SIZE size{};
        GetTextExtentPoint32W(dib.Dc(), wide.c_str(), static_cast<int>(wide.size()), &size);
        EXPECT_EQ(width, size.cx + 32);
        EXPECT_EQ(height, MenuRowHeight(FontPixelHeight(*font)));
    }
    // The kind's font counts once the kind's switch (or own colours) is on.
    root_->SetUseGroupColors(true);
    int width = 0, height = 0;
    MeasureMenuRow(dib.Dc(), *group, width, height);
    // FontPixelHeight gives a negative height here, so -1 times it plus 4 is the row height, and
    // with the size 20 group font that exceeds 19.
    EXPECT_EQ(height, FontPixelHeight(root_->GroupFont()) * -1 + 4);
    EXPECT_GT(height, 19);
}

TEST_F(MenuFixture, TheSampleRowTakesItsHeightFromTheCanvasFontAndShowsImageZero) {
    TFont font;
    Dib dib(200, 40);
    // The sample's height comes from the font selected into the DC, not from the TFont argument:
    // lfHeight -16 gives h = 20, and -10 gives max(14, 19) = 19, the least row height.
    for (int entryHeight : {-16, -10}) {
        for (bool selected : {false, true}) {
            SCOPED_TRACE(std::to_string(entryHeight) + (selected ? " selected" : ""));
            dib.Fill(kUntouched);
            LOGFONTW entry{};
            entry.lfHeight = entryHeight;
            UniqueFont onEntry(CreateFontIndirectW(&entry));
            SelectObjectScope select(dib.Dc(), onEntry.get());
            // The four colours are back, font, selected back and selected font, in that order as
            // the checks read them; all differ, so a pixel tells which was drawn.
            PaintMenuItemSample(dib.Dc(), 5, 6, 150, RGB(1, 2, 3), RGB(4, 5, 6), RGB(7, 8, 9),
                                RGB(10, 11, 12), font, "&A", selected, &images_);
            const int h = std::max(-entryHeight + 4, 19);
            const COLORREF area = selected ? RGB(7, 8, 9) : RGB(1, 2, 3);
            // The sample is 150 wide from x = 5, so column 154 is painted down to row 6 + h - 1,
            // while the pixel just below it and the column just right stay untouched.
            EXPECT_EQ(dib.Pixel(5 + 149, 6 + h - 1), area);
            EXPECT_EQ(dib.Pixel(5 + 149, 6 + h), kUntouched);
            EXPECT_EQ(dib.Pixel(5 + 150, 6), kUntouched);
            // The image column keeps the plain back colour even when selected, and image 0 is
            // centred: (h - 16) / 2 is 2 for h = 20 and 1 for h = 19.
            EXPECT_EQ(dib.Pixel(5 + 19, 6), RGB(1, 2, 3));
            EXPECT_EQ(dib.Count(ColorImageList::ColorOf(0), 6, 6 + (h - 16) / 2, 22, 6 + (h - 16) / 2 + 16),
                      256);
            // Only a selected sample gets the raised frame, whose top-left pixel is the button
            // highlight colour.
            EXPECT_EQ(dib.Pixel(5, 6) == GetSysColor(COLOR_BTNHIGHLIGHT), selected);
            // The caption "&A" is drawn from 22 pixels in, x = 27, in the state's font colour.
            EXPECT_GT(dib.Count(selected ? RGB(10, 11, 12) : RGB(4, 5, 6), 27, 6, 150, 6 + h), 5);
        }
    }
}

// ------------------------------------------------------------ mnemonic keys

TEST_F(MenuFixture, MnemonicKeysAreAnsweredFromTheCaptions) {
    // Positions: 0 &Tools, 1 &Mail, 2 plain, 3 &Memo, 4 日本(&J), 5 ひらがな(&あ), 6 "-"; M marks two
    // rows and plain has no mark.
    AddChild<TFolder>(root_.get(), "&Tools");
    AddChild<TLauncherExec>(root_.get(), "&Mail");
    AddChild<TLauncherExec>(root_.get(), "plain");
    AddChild<TLauncherExec>(root_.get(), "&Memo");
    AddChild<TLauncherExec>(root_.get(), "日本(&J)");
    AddChild<TLauncherExec>(root_.get(), "ひらがな(&あ)");
    AddChild<TLauncherExec>(root_.get(), "-");
    TLauncherMenu menu;
    root_->BuildMenu(menu);
    UniqueMenu handle(CreatePopupMenu());
    menu.Items.BuildInto(handle.get());
    ASSERT_EQ(GetMenuItemCount(handle.get()), 7) << "a row captioned \"-\" is a row, not a separator";

    // Sends WM_MENUCHAR as the system does for a typed key: the character in the low word of
    // wParam, MF_POPUP in the high word, the menu in lParam; the answer holds the row position in
    // its low word and the MNC_ action in its high word.
    auto ask = [&](wchar_t key) {
        return SendMessageW(TPopupMenu::Window(), WM_MENUCHAR, MAKEWPARAM(key, MF_POPUP),
                            reinterpret_cast<LPARAM>(handle.get()));
    };
    // Highlights the given position only, or none for -1, since the answer for a repeated mnemonic
    // depends on which row is highlighted.
    auto highlight = [&](int position) {
        for (int i = 0; i < 7; ++i) {
            MENUITEMINFOW info{};
            info.cbSize = sizeof info;
            info.fMask = MIIM_STATE;
            info.fState = i == position ? MFS_HILITE : 0;
            SetMenuItemInfoW(handle.get(), static_cast<UINT>(i), TRUE, &info);
        }
    };
    // t and T both execute row 0, so the match ignores case; a single match executes, while m,
    // shared by rows 1 and 3, only selects the next match after the highlighted row, wrapping:
    // highlighted 1 gives 3, 3 gives 1, 2 gives 3; p is ignored because plain has no ampersand.
    struct Case {
        wchar_t key;
        int highlighted;
        LRESULT answer;
    } cases[] = {
        {L't', -1, MAKELRESULT(0, MNC_EXECUTE)}, {L'T', -1, MAKELRESULT(0, MNC_EXECUTE)},
        {L'j', -1, MAKELRESULT(4, MNC_EXECUTE)}, {L'あ', -1, MAKELRESULT(5, MNC_EXECUTE)},
        {L'm', -1, MAKELRESULT(1, MNC_SELECT)},  {L'M', 1, MAKELRESULT(3, MNC_SELECT)},
        {L'm', 3, MAKELRESULT(1, MNC_SELECT)},   {L'm', 2, MAKELRESULT(3, MNC_SELECT)},
        {L'p', -1, MAKELRESULT(0, MNC_IGNORE)},  {L'x', -1, MAKELRESULT(0, MNC_IGNORE)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " at " + std::to_string(c.highlighted));
        highlight(c.highlighted);
        EXPECT_EQ(ask(c.key), c.answer);
    }
}

// ---------------------------------------------------------- the real pop-up

// The union of the open menus' rectangles, widened a little, as a PNG;
// MenuPixels counts the pixels of colour Probe in it.
bool Screenshot(const std::vector<HWND>& menus, const std::wstring& path, int& menuPixels, COLORREF probe) {
    // UnionRect skips an empty rectangle, so starting from the empty area the union after the
    // first menu is just that menu's rectangle.
    RECT area{};
    for (HWND menu : menus) {
        RECT r;
        GetWindowRect(menu, &r);
        UnionRect(&area, &area, &r);
    }
    // The area grows 12 pixels on each side; left and top are clamped at 0, right and bottom are
    // not.
    InflateRect(&area, 12, 12);
    area.left = std::max(0L, area.left), area.top = std::max(0L, area.top);
    e2e::Screenshot shot(area);
    // Counts exact matches of probe in screen coordinates over the whole area, the margin around
    // the menus included.
    menuPixels = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) menuPixels += shot.At(x, y) == probe;
    // True only when both the capture and the PNG save worked; the pixel count is filled in either
    // way.
    return shot.Copied() && shot.SavePng(path);
}

TEST_F(MenuFixture, ARealPopupDrawsItsRowsAndRunsTheLauncherChosenByItsKeys) {
    // A tree in the kinds' colours, so each row shows the set it takes.
    TRoot& r = *root_;
    // Group colours give group rows a selected back of RGB(200, 90, 20), the probe counted in the
    // screenshot once ツール is highlighted.
    r.SetUseGroupColors(true);
    r.SetGroupBackColor(RGB(255, 236, 200));
    r.SetGroupSelectedBackColor(RGB(200, 90, 20));
    r.SetGroupFontColor(RGB(120, 50, 0));
    r.SetGroupSelectedFontColor(RGB(255, 255, 255));
    r.SetUseURLLauncherColors(true);
    r.SetURLLauncherBackColor(RGB(225, 240, 255));
    r.SetURLLauncherFontColor(RGB(0, 60, 160));
    // The tree: ツール holding two launchers and an empty group, then Mail, a URL launcher, a folder
    // launcher with its own colours, and a launcher kept out of the menu.
    TFolder* tools = AddChild<TFolder>(&r, "ツール(&T)");
    TLauncherExec* calc = AddChild<TLauncherExec>(tools, "電卓(&C)");
    calc->SetFileName("C:\\Windows\\calc.exe");
    AddChild<TLauncherExec>(tools, "メモ帳(&N)");
    AddChild<TFolder>(tools, "空のグループ");
    AddChild<TLauncherExec>(&r, "&Mail");
    AddChild<TLauncherURL>(&r, "ウェブ(&W)")->SetFileName("http://example.com/");
    TLauncherFolder* docs = AddChild<TLauncherFolder>(&r, "&Documents");
    docs->SetUseOwnColors(true);
    SetOwn(*docs, RGB(235, 255, 235), RGB(30, 130, 60), RGB(0, 100, 0), RGB(255, 255, 210));
    AddChild<TLauncherExec>(&r, "隠れた")->SetShowInMenu(false);

    TLauncherMenu menu;
    std::vector<std::string> events;
    // The menu is built from the tree each time it opens, and each open and close is recorded, so
    // the order around the chosen row can be checked.
    menu.OnPopup = [&] {
        events.push_back("popup");
        root_->BuildMenu(menu);
    };
    menu.OnDonePopup = [&] { events.push_back("done"); };

    MenuDriver driver;
    int menuPixels = 0;
    bool copied = false;
    const std::wstring shot = e2e::BinFolder() + L"launcher_menu.png";
    // Each step pairs a condition on the open menu windows with the action run once it holds: T
    // opens ツール as a second menu, then with both open the screenshot is taken and C chooses 電卓.
    driver.steps = {
        {[](const MenuDriver& d) { return d.Menus().size() == 1; },
         [](const MenuDriver& d) { MenuDriver::Key(d.Menus()[0], 'T'); }},
        {[](const MenuDriver& d) { return d.Menus().size() == 2; },
         [&](const MenuDriver& d) {
             copied = Screenshot(d.Menus(), shot, menuPixels, RGB(200, 90, 20));
             MenuDriver::Key(d.Menus()[0], 'C');
         }},
    };
    // Opens the menu at screen point (200, 150) and drives it through the steps; timedOut is set
    // when they were not all reached.
    driver.Run(menu, 200, 150);
    ASSERT_FALSE(driver.timedOut) << "the keys did not reach the menu";
    EXPECT_TRUE(shell_.calls.empty()) << "the chosen row runs from the message loop, after the menu closed";
    // PumpUntil runs the message loop until the posted choice reaches the shell; the directory
    // expected is the file's folder with its trailing backslash.
    ASSERT_TRUE(test::PumpUntil([&] { return !shell_.calls.empty(); }));
    EXPECT_EQ(shell_.calls[0].file, "C:\\Windows\\calc.exe");
    EXPECT_EQ(shell_.calls[0].directory, "C:\\Windows\\");
    // One open and one close in that order, though a submenu was opened too.
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "done"})) << "the click runs after the menu closed";
    EXPECT_TRUE(copied);
    EXPECT_GT(menuPixels, 100) << "the selected group row shows in the screenshot";
    EXPECT_TRUE(errors_.empty());

    // Closed without a choice: nothing runs.
    events.clear();
    // A second run closes the menu with EndMenu as soon as it shows; after the messages are
    // processed the events repeat but the shell still holds only the first call.
    MenuDriver idle;
    idle.steps = {
        {[](const MenuDriver& d) { return !d.Menus().empty(); }, [](const MenuDriver&) { EndMenu(); }}};
    idle.Run(menu, 200, 150);
    Application().ProcessMessages();
    EXPECT_EQ(events, (std::vector<std::string>{"popup", "done"}));
    EXPECT_EQ(shell_.calls.size(), 1u);
}

// The rows a menu window shows, by their captions.
std::vector<std::string> RowsOf(HMENU menu) {
    // Each row's item data is turned back into its TMenuItem; "?" marks a row with no item behind
    // it.
    std::vector<std::string> rows;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        TMenuItem* item = TMenuItem::FromData(info.dwItemData);
        rows.push_back(item ? item->Caption : "?");
    }
    return rows;
}

TEST_F(MenuFixture, ASubmenuIsMadeWhenItOpensFromTheTreeAsItIsThen) {
    TFolder* tools = AddChild<TFolder>(root_.get(), "&Tools");
    AddChild<TLauncherExec>(tools, "old");
    AddChild<TFolder>(root_.get(), "&Empty");
    TLauncherMenu menu;
    root_->BuildMenu(menu);

    std::vector<std::string> before, opened;
    // before holds the first submenu's rows read while only the top menu is open, opened the rows
    // read once that submenu shows.
    bool emptyHasNoSubmenu = false;
    HMENU top = nullptr;
    MenuDriver driver;
    driver.steps = {
        {[](const MenuDriver& d) { return d.Menus().size() == 1; },
         [&](const MenuDriver& d) {
             top = MenuDriver::MenuOf(d.Menus()[0]);
             before = RowsOf(GetSubMenu(top, 0));
             // The group without shown children must have no submenu handle at all, so nothing can
             // open from it.
             emptyHasNoSubmenu = GetSubMenu(top, 1) == nullptr;
             // Changed while the menu is open, before the submenu opens.
             AddChild<TLauncherExec>(tools, "new");
             // "new" joined the tree after BuildMenu and while the menu is open; the submenu must
             // still show it, so its rows are made when it opens.
             MenuDriver::Key(d.Menus()[0], 'T');
         }},
        {[](const MenuDriver& d) { return d.Menus().size() == 2; },
         [&](const MenuDriver& d) {
             // The submenu's window is the one whose menu is not the top one.
             for (HWND window : d.Menus())
                 if (HMENU shown = MenuDriver::MenuOf(window); shown != top) opened = RowsOf(shown);
             EndMenu();
         }},
    };
    driver.Run(menu, 200, 150);
    ASSERT_FALSE(driver.timedOut);
    EXPECT_TRUE(before.empty()) << "nothing below the top level until the submenu opens";
    EXPECT_EQ(opened, (std::vector<std::string>{"old", "new"}));
    EXPECT_TRUE(emptyHasNoSubmenu) << "a group without shown children opens nothing";
    EXPECT_TRUE(errors_.empty());
}

TEST_F(MenuFixture, AChoiceWhoseLauncherWentBeforeItRanStartsNothing) {
    struct Case {
        const char* name;
        bool whileOpen;  // freed while the menu shows, so its row is painted too
    };
    for (const Case c :
         {Case{"freed after the menu closed", false}, Case{"freed while the menu shows", true}}) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty tree and a fresh menu; the third argument to AddChild is
        // the launcher's file.
        root_->ClearItems();
        TLauncherExec* gone = AddChild<TLauncherExec>(root_.get(), "&Gone", "C:\\Tools\\gone.exe");
        AddChild<TLauncherExec>(root_.get(), "&Stays", "C:\\Tools\\stays.exe");
        TLauncherMenu menu;
        root_->BuildMenu(menu);
        MenuDriver driver;
        driver.steps = {{[](const MenuDriver& d) { return d.Menus().size() == 1; },
                         [&](const MenuDriver& d) {
                             if (c.whileOpen) {
                                 // The launcher is freed while the menu shows; the forced repaint
                                 // makes the menu draw the row whose item is gone, which must
                                 // report no error.
                                 root_->RemoveItem(gone).reset();
                                 // Painted again with its item gone.
                                 InvalidateRect(d.Menus()[0], nullptr, TRUE);
                                 UpdateWindow(d.Menus()[0]);
                             }
                             // G chooses the freed launcher's row in both cases.
                             MenuDriver::Key(d.Menus()[0], 'G');
                         }}};
        driver.Run(menu, 200, 150);
        ASSERT_FALSE(driver.timedOut);
        MSG posted;
        // The choice arrives as a posted WM_MENUCOMMAND, left in the queue, so the launcher can be
        // freed between the menu closing and the choice running.
        ASSERT_TRUE(PeekMessageW(&posted, TPopupMenu::Window(), WM_MENUCOMMAND, WM_MENUCOMMAND, PM_NOREMOVE))
            << "the choice is posted";
        // Its launcher goes before it runs.
        if (!c.whileOpen) root_->RemoveItem(gone).reset();
        // Dispatching the posted choice must start nothing and report nothing.
        Application().ProcessMessages();
        EXPECT_TRUE(shell_.calls.empty());
        EXPECT_TRUE(errors_.empty());
    }
    // The menu still works for the row that stayed.
    TLauncherMenu menu;
    // The tree is marked changed before a new menu is built from it; S then runs the launcher that
    // stayed.
    root_->SetMenuChanged(true);
    root_->BuildMenu(menu);
    MenuDriver driver;
    driver.steps = {{[](const MenuDriver& d) { return d.Menus().size() == 1; },
                     [](const MenuDriver& d) { MenuDriver::Key(d.Menus()[0], 'S'); }}};
    driver.Run(menu, 200, 150);
    ASSERT_TRUE(test::PumpUntil([&] { return !shell_.calls.empty(); }));
    EXPECT_EQ(shell_.calls[0].file, "C:\\Tools\\stays.exe");
}

TEST_F(MenuFixture, ARowStartsItsLauncherWhenEveryCommandIdIsTaken) {
    // More rows than a menu has command ids: the launcher menu's rows need none.
    std::vector<std::unique_ptr<TMenuItem>> holders;
    // Takes command ids from new TMenuItems until Command hands out 0; the holders live to the end
    // of the test, so their ids stay taken, and at least 32768 were taken before 0 came.
    for (UINT id = 1; id != 0;) {
        holders.push_back(std::make_unique<TMenuItem>("holder"));
        id = holders.back()->Command();
    }
    ASSERT_GE(holders.size(), 32768u);
    TFolder* group = AddChild<TFolder>(root_.get(), "&Group");
    // The launcher sits one level down, so both opening the group and choosing the row have to
    // work with no id left.
    AddChild<TLauncherExec>(group, "&Deep", "C:\\Tools\\deep.exe");
    TLauncherMenu menu;
    root_->BuildMenu(menu);
    MenuDriver driver;
    driver.steps = {
        {[](const MenuDriver& d) { return d.Menus().size() == 1; },
         [](const MenuDriver& d) { MenuDriver::Key(d.Menus()[0], 'G'); }},
        {[](const MenuDriver& d) { return d.Menus().size() == 2; },
         [](const MenuDriver& d) { MenuDriver::Key(d.Menus()[1], 'D'); }},
    };
    driver.Run(menu, 200, 150);
    ASSERT_FALSE(driver.timedOut);
    ASSERT_TRUE(test::PumpUntil([&] { return !shell_.calls.empty(); }));
    EXPECT_EQ(shell_.calls[0].file, "C:\\Tools\\deep.exe");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(MenuFixture, ThePopupReportsItsEndAlsoWhenOpeningFailed) {
    // OnPopup throws; Popup passes the exception on, and OnDonePopup must still run exactly once.
    TPopupMenuEx menu;
    int done = 0;
    menu.OnPopup = [] { throw std::runtime_error("no menu"); };
    menu.OnDonePopup = [&] { ++done; };
    EXPECT_THROW(menu.Popup(10, 10), std::runtime_error);
    EXPECT_EQ(done, 1);
}

}  // namespace
}  // namespace kalvort
