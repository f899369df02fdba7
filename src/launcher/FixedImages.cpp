/*
 * Draws the main window's built-in 16-by-16 images at run time from text pixel maps, one palette
 * letter per pixel. Draw makes a 24-bit top-down DIB section on the screen's format and selects it
 * into a memory device context. It then sets each pixel to Colour of its letter, and a letter not
 * in the palette gives magenta. AddFixedImages and AddButtonImages append the bitmaps to an image
 * list with magenta as the mask colour, so those pixels come out transparent. The order of
 * appending is what gives each image its index.
 */
#include "launcher/FixedImages.h"

#include "ui/Handles.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

// The mask colour passed to AddMasked. A palette entry of this exact colour would turn transparent
// too, and no entry in kPalette has it.
constexpr COLORREF kTransparent = RGB(255, 0, 255);

// One palette entry: a letter used in the pixel maps and the colour it paints. Letters are
// case-sensitive, so 'k' and 'K' are different entries.
struct Paint {
    char letter;
    COLORREF colour;
};

// Searched front to back, so if a letter were listed twice, only its first colour would count.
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
    {'H', RGB(90, 60, 30)},     // handle, wood outline
    {'l', RGB(170, 180, 200)},  // lines on paper
    {'N', RGB(20, 50, 120)},    // arrow and disk outline
    {'g', RGB(150, 225, 140)},  // plus
    {'E', RGB(20, 100, 30)},    // plus outline
    {'h', RGB(165, 105, 45)},   // wood
    {'j', RGB(215, 160, 90)},   // wood, light
    {'R', RGB(200, 30, 30)},    // red
    {'Q', RGB(42, 93, 176)},    // the program's blue
    {'Z', RGB(255, 210, 63)},   // the program's bolt
    {'A', RGB(0, 0, 0)},        // the chasing window's cross
    {'V', RGB(255, 255, 0)},    // the chasing window
    {'D', RGB(235, 185, 30)},   // gold
};

// Finds a letter's colour by a linear search of the palette, for example 'Q' gives RGB(42, 93,
// 176). Any letter not listed, '.' included, falls through to kTransparent.
COLORREF Colour(char letter) {
    for (const Paint& paint : kPalette)
        if (paint.letter == letter) return paint.colour;
    // The fallback that makes '.' and any mistyped letter transparent rather than an error.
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

// Image 1 in AddFixedImages: the same folder, drawn open, for the current group.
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

// Image 2: the recycle bin with its lid on. Outline and metal use 'K', 'S', 's' and 'd'.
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

// Image 4, for URL launchers: a globe of sea and land with a magnifier. The lens uses 'L' and 'c',
// and the handle uses 'H'.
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

// The tool bar's and the menus' images, one family with the fixed ones:
// dark outlines, flat colours, a green plus on what makes something new.
constexpr PixelMap kButtonImages[] = {
    // 0 AddGroup: a new group
    {
        "................",
        "................",
        "..kkkkk.........",
        ".kwYYYYk........",
        "kwYYYYYYkkkkkkk.",
        "kYwwwwwwwwwwwwyk",
        "kYwYYYYYYYYYYYok",
        "kYwYYYYYYYYYYYok",
        "kYwYYYYYYYYYYYok",
        "kYwYYYYYYYYEEEok",
        "kYwYYYYYYYYEgEok",
        "kYwYYYYYYEEEgEEE",
        "kYyyyyyyyEgggggE",
        "kooooooooEEEgEEE",
        ".kkkkkkkkkkEgEk.",
        "...........EEE..",
    },
    // 1 AddLauncher: a new program launcher
    {
        "................",
        "KKKKKKKKKKKKKKK.",
        "KBBBBBBBBBBBcBK.",
        "KBBBBBBBBBBBBBK.",
        "KKKKKKKKKKKKKKK.",
        "KcccccccccccccK.",
        "KcSSSSSSSSSSScK.",
        "KcSllllSSSSSScK.",
        "KcSSSSSSSSSSScK.",
        "KcSllllllSSEEEK.",
        "KcSSSSSSSSSEgEK.",
        "KcSlllllSEEEgEEE",
        "KcSSSSSSSEgggggE",
        "KccccccccEEEgEEE",
        "KKKKKKKKKKKEgEK.",
        "...........EEE..",
    },
    // 2 MoveRecycled: into the recycle bin
    {
        "...........NNN..",
        "......KKKK.NbN..",
        "..KKKKKSSKKNbN..",
        ".KSSSSSSSNNNbNNN",
        ".KssssssssNbbbN.",
        "..KKKKKKKKKNbN..",
        "..KSsSsSsSsSNK..",
        "..KSsSsSsSsSdK..",
        "..KSsSsSsSsSdK..",
        "...KsSsSsSsdK...",
        "...KsSsSsSsdK...",
        "...KsSsSsSsdK...",
        "...KsSsSsSsdK...",
        "...KddddddddK...",
        "....KKKKKKKK....",
        "................",
    },
    // 3 SaveService: the data file saved
    {
        "................",
        ".NNNNNNNNNNNNN..",
        ".NBBcccccccBBBN.",
        ".NBBcccccccBBBN.",
        ".NBBcccccccBBBN.",
        ".NBBcccccccBBBN.",
        ".NBBBBBBBBBBBBN.",
        ".NBBBBBBBBBBBBN.",
        ".NBBSSSSSSSSBBN.",
        ".NBBSSSSSSSSBBN.",
        ".NBBSSSNNSSSBBN.",
        ".NBBSSSNNSSSBBN.",
        ".NBBSSSNNSSSBBN.",
        ".NBBSSSSSSSSBBN.",
        ".NNNNNNNNNNNNNN.",
        "................",
    },
    // 4 LoadService: the data file read
    {
        "............N...",
        "...........NbN..",
        "..kkkkk...NbbbN.",
        ".kwyyyyk.NbbbbbN",
        "kwyyyyyykNNNbNNN",
        "kyyyyyyyyyyNbNk.",
        "kyykkkkkkkkNNNkk",
        "kyykwwwwwwwwwwwk",
        "kykwYYYYYYYYYYk.",
        "kykwYYYYYYYYYYk.",
        "kkwYYYYYYYYYYk..",
        "kkwYYYYYYYYYYk..",
        "kwYYYYYYYYYYk...",
        "kooooooooooook..",
        ".kkkkkkkkkkkk...",
        "................",
    },
    // 5 CopyObject
    {
        "KKKKKKK.........",
        "KppppppK........",
        "KpbbbbpK........",
        "KppppppK........",
        "KpbbbbKKKKKKK...",
        "KppppKppppppK...",
        "KpbbbKpbbbbpK...",
        "KppppKppppppK...",
        "KKKKKKpbbbbpK...",
        ".....KppppppK...",
        ".....KpbbbbpK...",
        ".....KppppppK...",
        ".....KKKKKKKK...",
        "................",
        "................",
        "................",
    },
    // 6 CutObject
    {
        "................",
        "...K.......K....",
        "...KK.....KK....",
        "....KS...SK.....",
        "....KS...SK.....",
        ".....KS.SK......",
        ".....KSSSK......",
        "......KKK.......",
        "......RKR.......",
        ".....RR.RR......",
        "...RRRR.RRRR....",
        "..RR..R.R..RR...",
        "..R...R.R...R...",
        "..RR..R.R..RR...",
        "...RRRR.RRRR....",
        "................",
    },
    // 7 PasteObject
    {
        "................",
        ".....KKKKKK.....",
        "..HHHKSSSSKHHH..",
        ".HhhhKKKKKKhhhH.",
        ".HhjjjjjjjjjjhH.",
        ".HhjppppppppjhH.",
        ".HhjpllllllpjhH.",
        ".HhjppppppppjhH.",
        ".HhjpllllllpjhH.",
        ".HhjppppppppjhH.",
        ".HhjpllllppppjH.",
        ".HhjppppppppjhH.",
        ".HhjjjjjjjjjjhH.",
        ".HhhhhhhhhhhhhH.",
        "..HHHHHHHHHHHH..",
        "................",
    },
    // 8 AddLauncherFolder: a new folder launcher
    {
        "................",
        "................",
        "..kkkkk.........",
        ".kwyyyyk........",
        "kwyyyyyykkkkkk..",
        "kyyyyyyyyyyyyyk.",
        "kyykkkkkkkkkkkkk",
        "kyykwwwwwwwwwwwk",
        "kykwYYYYYYYYYYk.",
        "kykwYYYYYYYEEEk.",
        "kkwYYYYYYYYEgE..",
        "kkwYYYYYYEEEgEEE",
        "kwYYYYYYYEgggggE",
        "kooooooooEEEgEEE",
        ".kkkkkkkkkkEgE..",
        "...........EEE..",
    },
    // 9 KalvortProperty: the program itself, also the tray icon
    {
        "..QQQQQQQQQQQQ..",
        ".QQQQQQQZQQQQQQ.",
        "QQQQQQQQZQQQQQQQ",
        "QQQQQQQZZQQQQQQQ",
        "QQQQQQZZZQQQQQQQ",
        "QQQQQQZZZQQQQQQQ",
        "QQQQQZZZZZZZZQQQ",
        "QQQQQZZZZZZZQQQQ",
        "QQQQZZZZZZZQQQQQ",
        "QQQQQQQZZZZQQQQQ",
        "QQQQQQQZZZQQQQQQ",
        "QQQQQQQZZQQQQQQQ",
        "QQQQQQQZQQQQQQQQ",
        "QQQQQQZZQQQQQQQQ",
        ".QQQQQZQQQQQQQQ.",
        "..QQQQQQQQQQQQ..",
    },
    // 10 UpObjectAction
    {
        "................",
        ".......NN.......",
        "......NbbN......",
        ".....NbbbbN.....",
        "....NbbBBbbN....",
        "...NbbBBBBbbN...",
        "..NbbBBBBBBbbN..",
        ".NNNNNbBBNNNNNN.",
        ".....NbBBN......",
        ".....NbBBN......",
        ".....NbBBN......",
        ".....NbBBN......",
        ".....NbBBN......",
        ".....NbBBN......",
        ".....NNNNN......",
        "................",
    },
    // 11 DownObjectAction
    {
        "................",
        ".....NNNNN......",
        ".....NbBBN......",
        ".....NbBBN......",
        ".....NbBBN......",
        ".....NbBBN......",
        ".....NbBBN......",
        ".....NbBBN......",
        ".NNNNNbBBNNNNNN.",
        "..NbbBBBBBBbbN..",
        "...NbbBBBBbbN...",
        "....NbbBBbbN....",
        ".....NbbbbN.....",
        "......NbbN......",
        ".......NN.......",
        "................",
    },
    // 12 OpenExplorerAction: the original in Explorer
    {
        "................",
        "................",
        "..kkkkk.........",
        ".kwYYYYk........",
        "kwYYYYYYkkkkkkk.",
        "kYwwwwwwwwwwwwyk",
        "kYwYYYYYYYYYYYok",
        "kYwYYYYYYKKKKYok",
        "kYwYYYYYKLLccKok",
        "kYwYYYYKLLLLcLKk",
        "kYwYYYYKLLLLLLKk",
        "kYwYYYYKLLLLLLKk",
        "kYyyyyyyKLLLLKok",
        "kooooooooKKKKHHk",
        ".kkkkkkkkkkkkHHH",
        "..............HH",
    },
    // 13 AddLauncherURL: a new URL launcher
    {
        "................",
        "....KKKKKKK.....",
        "..KKbGGbBBbKK...",
        ".KbGGGGbBBBBbK..",
        ".KGGGGGbBBGGBK..",
        "KbGGGGbBBBGGGbK.",
        "KbGGGbBBBBGGGbK.",
        "KBbGGBBBBBBGbBK.",
        "KBBbGGBBBBBBBBK.",
        "KBBBGGBBBBBEEEK.",
        "KBBBBGBBBBGEgEK.",
        ".KBBBGBBBEEEgEEE",
        ".KbBBBBBBEgggggE",
        "..KKbBBBBEEEgEEE",
        "....KKKKKKKEgE..",
        "...........EEE..",
    },
    // 14 ExitWindowsAction
    {
        "................",
        ".......RR.......",
        "....R..RR..R....",
        "...RR..RR..RR...",
        "..RR...RR...RR..",
        "..R....RR....R..",
        ".RR....RR....RR.",
        ".RR....RR....RR.",
        ".RR..........RR.",
        ".RR..........RR.",
        "..R..........R..",
        "..RR........RR..",
        "...RRR....RRR...",
        ".....RRRRRR.....",
        "................",
        "................",
    },
    // 15 ScreenSaverExecute
    {
        "................",
        "KKKKKKKKKKKKKKKK",
        "KSSSSSSSSSSSSSSK",
        "KSNNNNNNNNNNNNSK",
        "KSNNcNNNNNNNNNSK",
        "KSNNNNNNNbNNNNSK",
        "KSNNNNNNNNNNcNSK",
        "KSNNNbNNNNNNNNSK",
        "KSNNNNNNcNNNNNSK",
        "KSNcNNNNNNNNbNSK",
        "KSNNNNNNNNNNNNSK",
        "KSSSSSSSSSSSSSSK",
        "KKKKKKKKKKKKKKKK",
        "......KddK......",
        "....KKKKKKKK....",
        "................",
    },
    // 16 MouseFormToggleAction: the chasing window
    {
        "................",
        "................",
        ".....KKKKKK.....",
        "...KKVVVVVVKK...",
        "..KVVVVAVVVVVK..",
        ".KVVVVVAVVVVVVK.",
        ".KVVVVVAVVVVVVK.",
        ".KVAAAAAAAAAVVK.",
        ".KVVVVVAVVVVVVK.",
        ".KVVVVVAVVVVVVK.",
        "..KVVVVAVVVVKK..",
        "...KKVVVVVVKcK..",
        ".....KKKKKKKccK.",
        "...........KcccK",
        "...........KccKK",
        "............KK..",
    },
    // 17 UchidenoKodutiToggleAction: the mallet
    {
        "................",
        "................",
        "..HHHHHHHHHHHH..",
        ".HDjjjjjjjjjjDH.",
        ".HDjcjjjjjjjjDH.",
        ".HDjjjjjjjjjhDH.",
        ".HDhhhhhhhhhhDH.",
        "..HHHHHHHHHHHH..",
        "......HjhH......",
        "......HjhH......",
        "......HjhH......",
        "......HjhH......",
        "......HjhH......",
        "......HjhH......",
        "......HHHH......",
        "................",
    },
};
// clang-format on

struct MemoryDC {
    // A memory device context made compatible with the one given, and deleted when this object
    // goes.
    HDC dc;
    explicit MemoryDC(HDC compatible) : dc(CreateCompatibleDC(compatible)) {}
    ~MemoryDC() { DeleteDC(dc); }
};

// The whole screen's device context, taken at construction and released in the destructor. In Draw
// it is declared first, so it outlives the memory context and the selection made over it.
struct ScreenDC {
    HDC dc = GetDC(nullptr);
    ~ScreenDC() { ReleaseDC(nullptr, dc); }
};

// Turns one map into a bitmap. Row y, column x of the map becomes pixel (x, y). Each string of the
// map must hold at least 16 characters, because columns 0 to 15 are read without a length check.
UniqueBitmap Draw(const PixelMap& map) {
    ScreenDC screen;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = 16;
    // A negative height makes the DIB top-down, so map[0] is the top row, not the bottom one.
    info.bmiHeader.biHeight = -16;
    info.bmiHeader.biPlanes = 1;
    // 24 bits per pixel with BI_RGB: plain colour with no palette and no alpha.
    info.bmiHeader.biBitCount = 24;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The bits pointer is filled in but not used. The pixels are written through the memory device
    // context below.
    UniqueBitmap bitmap(CreateDIBSection(screen.dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    // A failed DIB section throws EWin32Error with the call's name and the last error, so neither
    // Add function appends a missing image.
    if (!bitmap) throw EWin32Error("CreateDIBSection", GetLastError());
    // The memory context is declared before the selection, so the selection's scope ends before
    // the context is deleted.
    MemoryDC memory(screen.dc);
    // Selected only here: the image list takes a bitmap that no device context holds.
    SelectObjectScope select(memory.dc, bitmap.get());
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) SetPixelV(memory.dc, x, y, Colour(map[y][x]));
    return bitmap;
}

}  // namespace

// The five images go first, at indexes 0 to 4, so launcher icons can start at 5. Each temporary
// from Draw lives until the end of the statement that adds it.
void AddFixedImages(TImageList& images) {
    // The order in this list is the index order the main window relies on, and moving an entry
    // renumbers the images after it.
    for (const PixelMap* map : {&kClosedFolder, &kOpenFolder, &kRecycleBin, &kOpenRecycleBin, &kGlobe})
        images.AddMasked(Draw(*map).get(), kTransparent);
}

// The position in kButtonImages is the image index, from 0 to 17. The array must keep
// kButtonImageCount entries in the order the actions' image indexes expect.
void AddButtonImages(TImageList& images) {
    for (const PixelMap& map : kButtonImages) images.AddMasked(Draw(map).get(), kTransparent);
}

}  // namespace kalvort
