#pragma once
// The line level of the data file and of "Color.dat": one value per line in
// the system's ANSI code page, every line ended by CR LF; values encoded as
// decimal text. The record layouts themselves are the items' own
// (ExecObjStream.cpp) and the colour examples' (ColorExample.cpp).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/Graphics.h"

namespace kalvort {

class IFileReplacement;
class ITextCodec;

// Tags of the data file.
namespace tags {
inline constexpr std::string_view kRoot = "[ROOT]";
inline constexpr std::string_view kRootComposite = "[ROOTCOMPOSITE]";
inline constexpr std::string_view kRootEnd = "[/ROOT]";
inline constexpr std::string_view kFolder = "[FOLDER]";
inline constexpr std::string_view kFolderComposite = "[FOLDERCOMPOSITE]";
inline constexpr std::string_view kFolderEnd = "[/FOLDER]";
inline constexpr std::string_view kRecycledFolder = "[RECYCLEDFOLDER]";
inline constexpr std::string_view kRecycledFolderComposite = "[RECYCLEDFOLDERCOMPOSITE]";
inline constexpr std::string_view kRecycledFolderEnd = "[/RECYCLEDFOLDER]";
inline constexpr std::string_view kLauncher = "[LAUNCHER]";
inline constexpr std::string_view kLauncherEnd = "[/LAUNCHER]";
inline constexpr std::string_view kLauncherFolder = "[LAUNCHERFOLDER]";
inline constexpr std::string_view kLauncherFolderEnd = "[/LAUNCHERFOLDER]";
inline constexpr std::string_view kLauncherURL = "[LAUNCHERURL]";
inline constexpr std::string_view kLauncherURLEnd = "[/LAUNCHERURL]";
}  // namespace tags

// Any of the tags above. A value line that equals one would end its record
// (or start another) at the next load, so no editing may store one.
bool IsDataFileTag(std::string_view line);

// Groups nest at most this deep below the root. The reader recurses per
// group, and so do the walks over the tree; a file that nests deeper is read
// up to that point only and counts as damaged.
constexpr int kMaxGroupDepth = 1000;

// Reads lines from the bytes of a whole file (ReadStreamLine). CR LF ends a
// line, and so does a lone CR or a lone LF; the last line needs no line end.
// The reader also keeps what the records learn about the file as a whole:
// whether it was read completely, and how deep the groups nest.
class TDataReader {
public:
    // Bytes must outlive the reader.
    TDataReader(std::string_view bytes, const ITextCodec& codec);

    // The next line as UTF-8, without its line end; empty at the end of the
    // bytes (AtEnd tells that apart from an empty line).
    std::string ReadStreamLine();
    // The same into Line, reusing its storage.
    void ReadStreamLine(std::string& line);
    bool AtEnd() const { return position_ >= bytes_.size(); }
    const ITextCodec& Codec() const { return codec_; }

    // A record ended without its terminator, a group was not closed, a
    // line stood where a record's tag or terminator was due, or a value did
    // not convert.
    void MarkIncomplete() { incomplete_ = true; }
    bool Incomplete() const { return incomplete_; }
    // Stops the reading here: every reader meets the end of the bytes next.
    void Abandon();

    // The children loop of a group runs one level deeper than the group.
    int Depth() const { return depth_; }
    class Nesting {
    public:
        explicit Nesting(TDataReader& reader) : reader_(reader) { ++reader_.depth_; }
        ~Nesting() { --reader_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;

    private:
        TDataReader& reader_;
    };

private:
    std::string_view bytes_;
    const ITextCodec& codec_;
    std::size_t position_ = 0;
    bool incomplete_ = false;
    int depth_ = 0;
};

// Writes lines (WriteStreamLine): the text in the ANSI code page, then
// CR LF. The bytes collect in a buffer; with a target they go on to it in
// large pieces, each write checked by the target.
class TDataWriter {
public:
    explicit TDataWriter(const ITextCodec& codec, IFileReplacement* target = nullptr);

    // A value never holds a line break (outside texts are cut where they
    // enter); the writer keeps only the first line all the same, so that no
    // value can shift the lines after it.
    void WriteStreamLine(std::string_view text);
    // Hands what is buffered to the target.
    void Flush();
    // What is buffered (everything, without a target).
    const std::string& Bytes() const { return buffer_; }

private:
    const ITextCodec& codec_;
    IFileReplacement* target_;
    std::string buffer_;
};

// Decimal text of a signed 32-bit number: an optional sign and digits,
// nothing else. EConvertError otherwise.
std::int32_t StrToInt(std::string_view text);
std::string IntToStr(std::int32_t value);

// A flag is a number whose low 8 bits are 0 (false) or not (true).
bool StrToFlag(std::string_view text);
inline std::string FlagToStr(bool value) {
    return value ? "1" : "0";
}
// A font's style set: the low 8 bits of a number.
std::uint8_t StrToFontStyle(std::string_view text);

// Face names are kept to the platform's limit, in bytes of the ANSI form.
constexpr std::size_t kMaxFaceNameBytes = 31;

// A date and time as days since 1899-12-30, the fraction being the time of day.
using TDateTime = double;
TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond);

// The current local date and time.
class IClock {
public:
    virtual ~IClock() = default;
    virtual TDateTime Now() = 0;
};

}  // namespace kalvort
