#pragma once
// What the drop target decides without a window: the effect it answers, the
// auto-scroll band, and what it reads out of dropped data. Every block comes
// from another process and is read as hostile: each parser is bounded by the
// block's size as the system gives it, and a block that cannot hold what it
// claims is no data.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/FileStore.h"
#include "core/Settings.h"
#include "core/TextCodec.h"
#include "core/TrayIcon.h"

namespace kalvort {

// ------------------------------------------------------------------ effects

// The system's drop-effect bits.
constexpr std::uint32_t kDropEffectNone = 0;
constexpr std::uint32_t kDropEffectCopy = 1;
constexpr std::uint32_t kDropEffectMove = 2;
constexpr std::uint32_t kDropEffectLink = 4;
constexpr std::uint32_t kDropEffectScroll = 0x80000000u;

// The effects a target may answer, as a set whose members are the very bits
// they stand for.
using TDragTypes = std::uint32_t;
enum : TDragTypes {
    dtCopy = kDropEffectCopy,
    dtMove = kDropEffectMove,
    dtLink = kDropEffectLink,
};

// The scroll bars a target's window has.
using TScrollDirections = std::uint8_t;
enum : TScrollDirections {
    sdHorizontal = 1,
    sdVertical = 2,
};

// The band along each edge of a target where a resting drag scrolls it.
struct TScrollBand {
    int Margin = 0;
    TScrollDirections Directions = 0;
    int ClientWidth = 0;
    int ClientHeight = 0;
};

// Allowed without the effects Types does not hold.
std::uint32_t MaskDropEffect(TDragTypes types, std::uint32_t allowed);
// The built-in choice: Shift and Ctrl together ask for a link, Shift alone
// for a move, otherwise copy, move, link in that order of preference. Alt
// and the mouse buttons play no part. The scroll bit is added while Point
// lies in the band of a direction the target can scroll.
std::uint32_t ChooseDropEffect(TDragTypes types, TShiftState shift, std::uint32_t allowed,
                               const TScrollBand& band, TPoint point);
// The horizontal band first, then the vertical one; a point on a band's
// inner boundary is outside it.
bool InScrollBand(const TScrollBand& band, TPoint point);

// One step of the scroll timer: -1 up (left), +1 down (right), 0 none. It
// looks at the band's margin only, not at its directions.
struct TScrollStep {
    int Vertical = 0;
    int Horizontal = 0;
    friend bool operator==(const TScrollStep&, const TScrollStep&) = default;
};
TScrollStep ScrollStepAt(const TScrollBand& band, TPoint point);

// ------------------------------------------------------------------ formats

// A file-drop block (DROPFILES): the offset of its name list at 0, the wide
// flag at 16, the names after one another, each ended by a zero (two bytes
// for UTF-16), the list by an empty name. Appends the names as UTF-8; wide
// names go through the code page as the system's ANSI names would, so a
// character it lacks arrives as its default character. A block shorter than
// the header, or a list offset outside it, holds no names; a name cut by the
// block's end ends the list. Answers whether Names holds any afterwards.
bool FileNamesFromHDrop(std::string_view block, const ITextCodec& codec, std::vector<std::string>& names);

// The first file name of a file group descriptor (its ANSI records): 260
// bytes at offset 76, up to the first zero or the block's end. Nothing when
// the block has no room for a name or its count is below 1.
std::optional<std::string> DescriptorFileName(std::string_view block, const ITextCodec& codec);
// A dragged link's title from its descriptor name: without a leading
// "ｼｮｰﾄｶｯﾄ " or else "ショートカット ", then without the last four bytes of
// the ANSI form (its ".url"), never splitting a character; a name shorter
// than four bytes stays whole. Cut at its first line break.
std::string DescriptorTitle(std::string_view name, const ITextCodec& codec);

// An address text ("UniformResourceLocator", CF_TEXT): ANSI up to its zero
// or the block's end, cut at its first line break. Nothing from an empty
// block.
std::optional<std::string> AddressFromText(std::string_view block, const ITextCodec& codec);
// The "URL=" value of an Internet shortcut's text, as ".url" files hold it:
// lines end at CR, LF or CR LF and the text at a zero; the first line that
// equals "[InternetShortcut]" in any case opens the section, whose first
// line beginning "URL=" in any case gives the rest of that line untrimmed.
// A line beginning "[" or the end before it gives nothing. Works on the
// file's bytes; the value is ANSI too.
std::optional<std::string> URLFromShortcutText(std::string_view text);
// The address in a "FileContents" block (a dragged link's shortcut file).
std::optional<std::string> AddressFromFileContents(std::string_view block, const ITextCodec& codec);
// The address of an Internet shortcut file; false when it has none. Errors
// reading the file reach the caller (EFOpenError).
bool ReadURLFromFile(IFileStore& files, const ITextCodec& codec, const std::string& fileName,
                     std::string& url);
// Whether Path's extension, in any case, is ".url".
bool HasURLExtension(std::string_view path);

// ------------------------------------------------------------------ reading a drop

// The formats the file drop target asks for, in its order.
enum class TDropFormat {
    URL,           // "UniformResourceLocator"
    Text,          // CF_TEXT
    FileContents,  // "FileContents", the first file
    HDrop,         // CF_HDROP
    FileGroupDescriptor,
};

// How a data object answered a request.
enum class TDropMedium {
    None,    // it does not give that format
    Global,  // global memory, handed to the reader whole
    Other,   // any other medium: reading the drop ends there
};

// The data object of a drop. Get asks for Format; for global memory it calls
// Read with the whole block before the medium is released.
class IDropData {
public:
    virtual ~IDropData() = default;
    virtual TDropMedium Get(TDropFormat format, const std::function<void(std::string_view block)>& read) = 0;
};

// One thing dropped: a file or folder, or a link with its title.
struct TDroppedItem {
    bool IsURL = false;
    std::string FileName;  // a file or folder as listed
    std::string Title;
    std::string URL;

    static TDroppedItem File(std::string fileName) {
        TDroppedItem item;
        item.FileName = std::move(fileName);
        return item;
    }
    static TDroppedItem Link(std::string title, std::string url) {
        TDroppedItem item;
        item.IsURL = true;
        item.Title = std::move(title);
        item.URL = std::move(url);
        return item;
    }
    friend bool operator==(const TDroppedItem&, const TDroppedItem&) = default;
};

// Reads a drop: the first of the link, the text, the first file's contents
// and the file list that gives data wins. Each listed name is a file, or a
// link when it is a ".url" file with an address (one that cannot be read
// counts as a file); a list ends the reading. Otherwise the title comes from
// the descriptor or is the address, and a non-empty one makes a link.
// Answers whether an address or a name was read; Items holds what was
// dropped, in order.
bool ReadDropData(IDropData& data, IFileStore& files, const ITextCodec& codec,
                  std::vector<TDroppedItem>& items);

}  // namespace kalvort
