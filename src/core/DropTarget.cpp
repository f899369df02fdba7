/*
 * Decides a drop target's answer and reads what a drag carries. The effect functions mask the
 * allowed effects by the target's types, pick one from the Shift and Ctrl keys, and add the scroll
 * bit inside the edge band that ScrollStepAt also uses for the timer's steps. The format parsers
 * read little-endian blocks from another process, each bounded by the block's size, and turn ANSI
 * or UTF-16 text into UTF-8 through the codec. ReadDropData ties them together: it asks the data
 * object for each format in a fixed order and hands each global-memory block to a parser inside
 * the Get callback.
 */
#include "core/DropTarget.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "core/StartUp.h"
#include "core/Text.h"

namespace kalvort {

// ------------------------------------------------------------------ effects

std::uint32_t MaskDropEffect(TDragTypes types, std::uint32_t allowed) {
    // Types and the three effect bits both mask Allowed, so the scroll bit never passes. Example:
    // allowed 7 (copy, move, link) with types dtCopy|dtLink gives 5.
    return allowed & types & (dtCopy | dtMove | dtLink);
}

std::uint32_t ChooseDropEffect(TDragTypes types, TShiftState shift, std::uint32_t allowed,
                               const TScrollBand& band, TPoint point) {
    const std::uint32_t e = MaskDropEffect(types, allowed);
    // Masking to Shift and Ctrl removes Alt and the mouse buttons: Shift+Alt counts as Shift, and
    // Ctrl alone matches neither key case and falls to the plain order.
    const TShiftState keys = shift & (ssShift | ssCtrl);
    std::uint32_t effect = kDropEffectNone;
    // A wished-for effect that the mask lacks falls through: Shift alone with only copy and link
    // allowed answers copy.
    if (keys == (ssShift | ssCtrl) && (e & kDropEffectLink))
        effect = kDropEffectLink;
    else if (keys == ssShift && (e & kDropEffectMove))
        effect = kDropEffectMove;
    else if (e & kDropEffectCopy)
        effect = kDropEffectCopy;
    else if (e & kDropEffectMove)
        effect = kDropEffectMove;
    else if (e & kDropEffectLink)
        effect = kDropEffectLink;
    // The scroll bit is ORed on even when no effect was chosen, so a drag resting in the band over
    // a target that allows nothing answers scroll alone.
    if (InScrollBand(band, point)) effect |= kDropEffectScroll;
    return effect;
}

bool InScrollBand(const TScrollBand& band, TPoint point) {
    const int m = band.Margin;
    // Example with Margin 10 and ClientWidth 100: X 9 is in the band, X 90 is not (it is not above
    // 100 - 10), X 91 is.
    if ((band.Directions & sdHorizontal) && (point.X < m || point.X > band.ClientWidth - m)) return true;
    return (band.Directions & sdVertical) && (point.Y < m || point.Y > band.ClientHeight - m);
}

TScrollStep ScrollStepAt(const TScrollBand& band, TPoint point) {
    const int m = band.Margin;
    // Unlike InScrollBand, Directions is not looked at, so a target with only a vertical bar still
    // gets a horizontal step near its side edges.
    TScrollStep step;
    if (point.Y < m)
        step.Vertical = -1;
    else if (point.Y > band.ClientHeight - m)
        step.Vertical = 1;
    if (point.X < m)
        step.Horizontal = -1;
    else if (point.X > band.ClientWidth - m)
        step.Horizontal = 1;
    return step;
}

// ------------------------------------------------------------------ formats

namespace {

constexpr std::size_t kDropFilesHeader = 20;       // pFiles, pt, fNC, fWide
constexpr std::size_t kDescriptorNameOffset = 76;  // the count, then the record's 72 bytes
constexpr std::size_t kDescriptorNameChars = 260;

// Reads four bytes little-endian through memcpy, so an unaligned offset is fine; the caller must
// leave four bytes from Offset. The top byte is widened to 32 bits first so its shift never goes
// through a signed int.
std::uint32_t DwordAt(std::string_view block, std::size_t offset) {
    unsigned char bytes[4];
    std::memcpy(bytes, block.data() + offset, 4);
    return bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | (std::uint32_t{bytes[3]} << 24);
}

// The low byte comes first; the caller must keep Offset + 1 inside the block.
char16_t UnitAt(std::string_view block, std::size_t offset) {
    const auto low = static_cast<unsigned char>(block[offset]);
    const auto high = static_cast<unsigned char>(block[offset + 1]);
    return static_cast<char16_t>(low | (high << 8));
}

// Encodes one code point in one to four bytes chosen by its size; the caller hands it single
// units, U+FFFD or a combined pair.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// UTF-16 units as the system's ANSI names would give them: through the code
// page. A lone surrogate is no character (and must never look like a byte
// the codec carries).
std::string WideThroughCodePage(std::u16string_view wide, const ITextCodec& codec) {
    // Three bytes is the most a single unit needs, and a pair needs four for two units, so the
    // reserve covers every input.
    std::string utf8;
    utf8.reserve(wide.size() * 3);
    for (std::size_t i = 0; i < wide.size(); ++i) {
        const char16_t unit = wide[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < wide.size() && wide[i + 1] >= 0xDC00 &&
            wide[i + 1] <= 0xDFFF) {
            // A high unit followed by a low one combine: 0xD800 then 0xDC00 gives 0x10000.
            AppendUtf8(utf8, 0x10000 + ((char32_t{unit} - 0xD800) << 10) + (wide[i + 1] - 0xDC00));
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            // A high surrogate without its low partner, or a stray low one, becomes U+FFFD.
            AppendUtf8(utf8, 0xFFFD);
        } else {
            AppendUtf8(utf8, unit);
        }
    }
    // Pure ASCII skips the round trip; otherwise going out to ANSI and back replaces each
    // character the code page lacks.
    return IsAscii(utf8) ? utf8 : codec.FromAnsi(codec.ToAnsi(utf8));
}

// The units from Offset up to a zero unit, or to the last whole unit before
// End; Terminated tells which.
std::u16string WideRun(std::string_view block, std::size_t offset, std::size_t end, bool& terminated) {
    std::u16string run;
    terminated = false;
    // Each step needs two whole bytes, so an odd trailing byte is never read, and Terminated stays
    // false when End comes first.
    for (; offset + 2 <= end; offset += 2) {
        const char16_t unit = UnitAt(block, offset);
        if (unit == 0) {
            terminated = true;
            break;
        }
        run += unit;
    }
    return run;
}

std::string_view UpToZero(std::string_view bytes) {
    // Without a zero, find gives npos and substr keeps the whole view.
    return bytes.substr(0, bytes.find('\0'));
}

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool StartsIgnoringCase(std::string_view text, std::string_view start) {
    if (text.size() < start.size()) return false;
    for (std::size_t i = 0; i < start.size(); ++i)
        if (LowerAscii(text[i]) != LowerAscii(start[i])) return false;
    return true;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && StartsIgnoringCase(a, b);
}

// The lines of a text as a string list loads them.
std::vector<std::string_view> Lines(std::string_view text) {
    // Text after a zero is ignored; a break at the very end adds no empty line.
    text = UpToZero(text);
    std::vector<std::string_view> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find_first_of("\r\n", at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end;
        // CR, LF and CR LF each count as one break, while LF CR counts as two and leaves an empty
        // line between.
        if (at < text.size() && text[at] == '\r') ++at;
        if (at < text.size() && text[at] == '\n') ++at;
    }
    return lines;
}

}  // namespace

bool FileNamesFromHDrop(std::string_view block, const ITextCodec& codec, std::vector<std::string>& names) {
    // A block shorter than the header leaves Names as it was; the answer still reports names that
    // were there before.
    if (block.size() >= kDropFilesHeader) {
        const std::uint32_t list = DwordAt(block, 0);
        const bool wide = DwordAt(block, 16) != 0;
        // The list offset comes from the block; one at or past its end skips the loop.
        std::size_t at = list;
        while (at < block.size()) {
            if (wide) {
                bool terminated = false;
                const std::u16string name = WideRun(block, at, block.size(), terminated);
                // An empty name is the list's end marker; a name cut by the block's end is dropped
                // and ends the list.
                if (!terminated || name.empty()) break;
                names.push_back(WideThroughCodePage(name, codec));
                // Skips the name and its two-byte zero: a two-unit name at 20 moves the reader to
                // 26.
                at += (name.size() + 1) * 2;
            } else {
                const std::size_t zero = block.find('\0', at);
                // No zero left means a cut name; a zero right at the start is the empty name that
                // ends the list.
                if (zero == std::string_view::npos || zero == at) break;
                names.push_back(codec.FromAnsi(block.substr(at, zero - at)));
                at = zero + 1;
            }
        }
    }
    return !names.empty();
}

std::optional<std::string> DescriptorFileName(std::string_view block, const ITextCodec& codec) {
    // A size above 76 leaves at least one name byte and makes the count readable; a count of 0
    // means no record.
    if (block.size() <= kDescriptorNameOffset || DwordAt(block, 0) < 1) return std::nullopt;
    // At most 260 bytes are taken, fewer when the block ends sooner; without a zero the whole span
    // is the name.
    const std::size_t room = block.size() - kDescriptorNameOffset;
    return codec.FromAnsi(
        UpToZero(block.substr(kDescriptorNameOffset, std::min(room, kDescriptorNameChars))));
}

std::string DescriptorTitle(std::string_view name, const ITextCodec& codec) {
    static constexpr std::string_view kHalfWidth = "ｼｮｰﾄｶｯﾄ ";
    static constexpr std::string_view kFullWidth = "ショートカット ";
    // Only one prefix is removed, the half-width one checked first.
    if (name.starts_with(kHalfWidth))
        name.remove_prefix(kHalfWidth.size());
    else if (name.starts_with(kFullWidth))
        name.remove_prefix(kFullWidth.size());
    std::string title(name);
    // The cut is counted in ANSI bytes, the form the name had in the descriptor: "site.url" has 8
    // bytes and keeps 4, "site".
    const std::size_t bytes = IsAscii(title) ? title.size() : codec.ToAnsi(title).size();
    if (bytes >= 4) title = CutToAnsiBytes(codec, title, bytes - 4);
    // The line cut comes after the trim, so a break inside the name shortens it further.
    return FirstLine(title);
}

std::optional<std::string> AddressFromText(std::string_view block, const ITextCodec& codec) {
    // An empty block gives nothing, but a block starting with a zero gives an empty string, which
    // still counts as a value.
    if (block.empty()) return std::nullopt;
    return codec.FromAnsi(FirstLine(UpToZero(block)));
}

std::optional<std::string> URLFromShortcutText(std::string_view text) {
    const std::vector<std::string_view> lines = Lines(text);
    // The header is looked for up to the last line but one: a section needs
    // a line after it.
    std::size_t header = 0;
    while (header + 1 < lines.size() && !EqualsIgnoringCase(lines[header], "[InternetShortcut]")) ++header;
    // Example: with lines "[internetshortcut]" and "url=x" the header is index 0 and "x" is
    // returned; a header on the last line gives nothing.
    if (header + 1 >= lines.size()) return std::nullopt;
    for (std::size_t i = header + 1; i < lines.size(); ++i) {
        // The value is the rest of the line after four characters, with spaces and case as
        // written.
        if (StartsIgnoringCase(lines[i], "URL=")) return std::string(lines[i].substr(4));
        if (lines[i].starts_with('[')) break;
    }
    return std::nullopt;
}

std::optional<std::string> AddressFromFileContents(std::string_view block, const ITextCodec& codec) {
    std::optional<std::string> url = URLFromShortcutText(block);
    if (!url) return std::nullopt;
    return codec.FromAnsi(*url);
}

bool ReadURLFromFile(IFileStore& files, const ITextCodec& codec, const std::string& fileName,
                     std::string& url) {
    // Errors from ReadAll pass through to the caller.
    std::optional<std::string> found = URLFromShortcutText(files.ReadAll(fileName));
    if (!found) return false;
    url = codec.FromAnsi(*found);
    return true;
}

bool HasURLExtension(std::string_view path) {
    // The last dot, backslash or colon decides: "a.URL" matches, while "a.url\b" and "C:\d.x\file"
    // do not.
    const std::size_t dot = path.find_last_of(".\\:");
    return dot != std::string_view::npos && path[dot] == '.' && EqualsIgnoringCase(path.substr(dot), ".url");
}

// ------------------------------------------------------------------ reading a drop

namespace {

// The names of a file list as things dropped.
void ListedItems(const std::vector<std::string>& names, IFileStore& files, const ITextCodec& codec,
                 std::vector<TDroppedItem>& items) {
    // Every name yields exactly one item, in list order.
    for (const std::string& name : names) {
        TDroppedItem item = TDroppedItem::File(name);
        if (HasURLExtension(name)) {
            std::string url;
            bool found = false;
            // A shortcut that cannot be read is still a file that was dropped.
            try {
                found = ReadURLFromFile(files, codec, name, url);
            } catch (const std::exception&) {
            }
            // The title is the file's name without the four characters of ".url" that
            // HasURLExtension matched.
            if (found) {
                const std::string fileName = ExtractFileName(name);
                item = TDroppedItem::Link(fileName.substr(0, fileName.size() - 4), url);
            }
        }
        items.push_back(std::move(item));
    }
}

}  // namespace

// Items are only appended to, and a false answer means this call added nothing.
bool ReadDropData(IDropData& data, IFileStore& files, const ITextCodec& codec,
                  std::vector<TDroppedItem>& items) {
    // A medium other than global memory ends the reading where it came;
    // what was read before stands.
    std::optional<std::string> address;
    using AddressReader = std::optional<std::string> (*)(std::string_view, const ITextCodec&);
    // The order sets precedence: the first format that yields a value, even an empty one, stops
    // the search.
    const std::pair<TDropFormat, AddressReader> addressFormats[] = {
        {TDropFormat::URL, AddressFromText},
        {TDropFormat::Text, AddressFromText},
        {TDropFormat::FileContents, AddressFromFileContents},
    };
    for (const auto& [format, reader] : addressFormats) {
        const AddressReader read = reader;
        // The reader runs inside Get while the memory is held; an Other medium ends the drop at
        // once.
        if (data.Get(format, [&](std::string_view block) { address = read(block, codec); }) ==
            TDropMedium::Other)
            return false;
        if (address) break;
    }

    if (!address) {
        std::vector<std::string> names;
        switch (data.Get(TDropFormat::HDrop,
                         [&](std::string_view block) { FileNamesFromHDrop(block, codec, names); })) {
            case TDropMedium::Other:
                return false;
            // A file list ends the reading whatever it held: no names answers false, and the
            // descriptor is not asked.
            case TDropMedium::Global:
                ListedItems(names, files, codec, items);
                return !names.empty();
            case TDropMedium::None:
                break;
        }
    }

    std::optional<std::string> name;
    // The descriptor is asked even without an address, only for the Other case to answer before
    // the check below.
    if (data.Get(TDropFormat::FileGroupDescriptor, [&](std::string_view block) {
            name = DescriptorFileName(block, codec);
        }) == TDropMedium::Other)
        return address.has_value();
    // Without an address the drop answers no effect, so nothing is delivered.
    if (!address) return false;
    // Without a descriptor name the address is its own title; a name that trims to empty adds no
    // item, yet the drop counts as read.
    const std::string title = name ? DescriptorTitle(*name, codec) : *address;
    if (!title.empty()) items.push_back(TDroppedItem::Link(title, *address));
    return true;
}

}  // namespace kalvort
