#include "launcher/FixedImages.h"

#include "ui/Handles.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

constexpr COLORREF kTransparent = RGB(255, 0, 255);

struct Paint {
    char letter;
    COLORREF colour;
};

constexpr Paint kPalette[] = {
    {'k', RGB(110, 80, 20)},    // folder outline
    {'Y', RGB(255, 226, 120)},  // folder
    {'y', RGB(236, 190, 70)},   // folder, back
    {'o', RGB(196, 142, 36)},   // folder, shadow
    {'w', RGB(255, 248, 220)},  // folder, highlight
    {'K', RGB(64, 64, 72)},     // bin outline, lens rim
    {'S', RGB(236, 238, 244)},  // metal
    {'s', RGB(190, 196, 208)},  // metal, ribs
    {'d', RGB(130, 138, 152)},  // metal, shadow
    {'p', RGB(250, 250, 250)},  // paper
    {'B', RGB(34, 102, 204)},   // sea
    {'b', RGB(110, 170, 240)},  // sea, light
    {'G', RGB(52, 160, 64)},    // land
    {'L', RGB(230, 245, 255)},  // lens
    {'c', RGB(255, 255, 255)},  // lens, glint
    {'H', RGB(90, 60, 30)},     // handle
};

COLORREF Colour(char letter) {
    for (const Paint& paint : kPalette)
        if (paint.letter == letter) return paint.colour;
    return kTransparent;
}

// 16 by 16 pixel maps: one letter of the palette per pixel, '.' transparent.
using PixelMap = const char* const[16];

// clang-format off
constexpr PixelMap kClosedFolder = {
    "................",
    "................",
    "..kkkkk.........",
    ".kwYYYYk........",
    "kwYYYYYYkkkkkkk.",
    "kYwwwwwwwwwwwwyk",
    "kYwYYYYYYYYYYYok",
    "kYwYYYYYYYYYYYok",
    "kYwYYYYYYYYYYYok",
    "kYwYYYYYYYYYYYok",
    "kYwYYYYYYYYYYYok",
    "kYwYYYYYYYYYYYok",
    "kYyyyyyyyyyyyyok",
    "kooooooooooooook",
    ".kkkkkkkkkkkkkk.",
    "................",
};

constexpr PixelMap kOpenFolder = {
    "................",
    "................",
    "..kkkkk.........",
    ".kwyyyyk........",
    "kwyyyyyykkkkkk..",
    "kyyyyyyyyyyyyyk.",
    "kyykkkkkkkkkkkkk",
    "kyykwwwwwwwwwwwk",
    "kykwYYYYYYYYYYk.",
    "kykwYYYYYYYYYYk.",
    "kkwYYYYYYYYYYk..",
    "kkwYYYYYYYYYYk..",
    "kwYYYYYYYYYYk...",
    "kooooooooooook..",
    ".kkkkkkkkkkkk...",
    "................",
};

constexpr PixelMap kRecycleBin = {
    "................",
    "......KKKK......",
    "..KKKKKSSKKKKK..",
    ".KSSSSSSSSSSSSK.",
    ".KsssssssssssdK.",
    "..KKKKKKKKKKKK..",
    "..KSsSsSsSsSdK..",
    "..KSsSsSsSsSdK..",
    "..KSsSsSsSsSdK..",
    "...KsSsSsSsdK...",
    "...KsSsSsSsdK...",
    "...KsSsSsSsdK...",
    "...KsSsSsSsdK...",
    "...KddddddddK...",
    "....KKKKKKKK....",
    "................",
};

// The lid lifted off, paper showing: the bin is open in the list.
constexpr PixelMap kOpenRecycleBin = {
    "......KKK.......",
    "....KKSSSKK.....",
    "..KKSSSSSSSKK...",
    ".KsSSSSSSSSSdK..",
    ".KKssssssssdK...",
    "...KKKKKKKKK....",
    "..KKpKppKpKKKK..",
    "..KSsSsSsSsSdK..",
    "..KSsSsSsSsSdK..",
    "...KsSsSsSsdK...",
    "...KsSsSsSsdK...",
    "...KsSsSsSsdK...",
    "...KsSsSsSsdK...",
    "...KddddddddK...",
    "....KKKKKKKK....",
    "................",
};

constexpr PixelMap kGlobe = {
    "....KKKKK.......",
    "..KKbGGbBKK.....",
    ".KbGGGGbBBBK....",
    ".KGGGGbBBGGK....",
    "KbGGGbBBBGGbK...",
    "KbGGbBBBBGGbK...",
    "KBbGGBBBBBbBK...",
    "KBBbGGBBBBBBK...",
    ".KBBGGBBBKKKK...",
    ".KBBBGBBKLLLLK..",
    "..KKBBBKLcLLLLK.",
    "....KKKKLLLLLLK.",
    "........KLLLLKH.",
    ".........KKKKHHH",
    "..............HH",
    "................",
};
// clang-format on

struct MemoryDC {
    HDC dc;
    explicit MemoryDC(HDC compatible) : dc(CreateCompatibleDC(compatible)) {}
    ~MemoryDC() { DeleteDC(dc); }
};

struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() { ReleaseDC(nullptr, dc); }
};

UniqueBitmap Draw(const PixelMap& map) {
    ScreenDC screen;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    UniqueBitmap bitmap(CreateDIBSection(screen.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    if (!bitmap) throw EWin32Error("CreateDIBSection", GetLastError());
    MemoryDC memory(screen.dc);
    // Selected only here: the image list takes a bitmap that no device context holds.
    SelectObjectScope select(memory.dc, bitmap.get());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) SetPixelV(memory.dc, x, y, Colour(map[y][x]));
    return bitmap;
}

}  // namespace

void AddFixedImages(TImageList& images) {
    for (const PixelMap* map : {&kClosedFolder, &kOpenFolder, &kRecycleBin, &kOpenRecycleBin, &kGlobe})
        images.AddMasked(Draw(*map).get(), kTransparent);
}

}  // namespace kalvort
