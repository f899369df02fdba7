/*
 * Handles the data files at the level of lines. TDataReader splits the bytes of a whole file into
 * lines and converts any line with a non-ASCII byte from the ANSI code page. TDataWriter keeps
 * only the first line of each value, converts it to ANSI, ends it with CR LF, and hands its buffer
 * to a file replacement in 64 KiB pieces. Bytes with no UTF-8 form ride in the text as U+DC00 to
 * U+DCFF, written by AppendRawByte and found by RawByteAt. Whole-file writes run BeginReplace,
 * then Write, then Commit. Also here are strict decimal parsing and the day-count date encoding.
 */
#include "core/DataFile.h"

#include <cstdint>
#include <limits>

#include "core/Exceptions.h"
#include "core/FileStore.h"
#include "core/TextCodec.h"

namespace kalvort {

namespace {

// Pieces handed to the file in one write each.
constexpr std::size_t kWriteChunk = 64 * 1024;

// Names of the temporary files of replacements.
constexpr std::string_view kTemporaryPrefix = "~kalvort-";
constexpr std::string_view kTemporarySuffix = ".tmp";
// Eight hex digits cover the 32-bit number that TemporaryFileName writes.
constexpr std::size_t kTemporaryDigits = 8;

char LowerAscii(char c) {
    // Only ASCII letters are folded, so the bytes of multibyte characters compare exactly.
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    return true;
}

// Bytes of the UTF-8 character that starts at Index (1 for a stray byte).
std::size_t CharLength(std::string_view text, std::size_t index) {
    const auto lead = static_cast<unsigned char>(text[index]);
    // A lead below 0xC0 (ASCII or a stray continuation byte) counts as one byte; 0xE3, for
    // example, starts a three-byte character.
    std::size_t length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // A sequence cut off by the end of the text, or with a bad continuation byte, counts as a
    // single byte.
    if (index + length > text.size()) return 1;
    for (std::size_t i = 1; i < length; ++i)
        if ((static_cast<unsigned char>(text[index + i]) & 0xC0) != 0x80) return 1;
    return length;
}

// A value as an error message shows it: a whole line of a damaged file can
// be megabytes long.
std::string Shown(std::string_view text) {
    constexpr std::size_t kShown = 64;
    if (text.size() <= kShown) return std::string(text);
    // The cut ends at the last whole character within 64 bytes: with 3-byte characters, 21 of them
    // (63 bytes) fit, and the 22nd would reach 66.
    std::size_t end = 0;
    while (end < text.size()) {
        std::size_t next = end + CharLength(text, end);
        if (next > kShown) break;
        end = next;
    }
    return std::string(text.substr(0, end)) + "...";
}

}  // namespace

// ----------------------------------------------------------------- TextCodec

void AppendRawByte(std::string& utf8, unsigned char byte) {
    // The code point is encoded as three-byte UTF-8: byte 0x41 gives U+DC41, which is ED B1 81.
    const unsigned code = 0xDC00u + byte;
    utf8 += static_cast<char>(0xE0 | (code >> 12));
    utf8 += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    utf8 += static_cast<char>(0x80 | (code & 0x3F));
}

int RawByteAt(std::string_view utf8, std::size_t index) {
    if (index + kRawByteLength > utf8.size() || utf8[index] != '\xED') return -1;
    const auto second = static_cast<unsigned char>(utf8[index + 1]);
    const auto third = static_cast<unsigned char>(utf8[index + 2]);
    // Second bytes 0xB0 to 0xB3 after ED are exactly U+DC00 to U+DCFF; for ED B1 81, (0x31<<6 |
    // 0x01) − 0xC00 gives 0x41.
    if (second < 0xB0 || second > 0xB3 || (third & 0xC0) != 0x80) return -1;
    // U+DC00 to U+DCFF: the low 12 bits less 0xC00 are the byte.
    return static_cast<int>((((second & 0x3Fu) << 6) | (third & 0x3Fu)) - 0xC00u);
}

bool HoldsRawBytes(std::string_view utf8) {
    // Only positions holding 0xED can start a raw byte, so the search jumps from one to the next.
    for (std::size_t at = utf8.find('\xED'); at != std::string_view::npos; at = utf8.find('\xED', at + 1))
        if (RawByteAt(utf8, at) >= 0) return true;
    return false;
}

std::string CutToAnsiBytes(const ITextCodec& codec, std::string_view utf8, std::size_t count) {
    // ASCII has one byte per character in ANSI, so a plain cut is enough.
    if (IsAscii(utf8)) return std::string(utf8.substr(0, count));
    std::size_t bytes = 0;
    std::size_t end = 0;
    while (end < utf8.size()) {
        std::size_t length = CharLength(utf8, end);
        std::string_view one = utf8.substr(end, length);
        // Each character is measured by converting it alone, and the loop stops before a character
        // that would pass Count: with a limit of 31, 30 bytes used and a two-byte character next,
        // the result holds 30 bytes and never half a character.
        std::size_t ansi = IsAscii(one) ? 1 : codec.ToAnsi(one).size();
        if (bytes + ansi > count) break;
        bytes += ansi;
        end += length;
    }
    return std::string(utf8.substr(0, end));
}

// ----------------------------------------------------------------- FileStore

void WriteWholeFile(IFileStore& store, const std::string& path, std::string_view bytes) {
    // Chunks are written in order and Commit runs last; an exception from Write leaves Commit
    // uncalled.
    std::unique_ptr<IFileReplacement> target = store.BeginReplace(path);
    for (std::size_t at = 0; at < bytes.size(); at += kWriteChunk)
        target->Write(bytes.substr(at, kWriteChunk));
    target->Commit();
}

bool CopyByReplacement(IFileStore& store, const std::string& source, const std::string& target) {
    try {
        // Only Exception and its subclasses become false; any other exception type passes on to
        // the caller.
        WriteWholeFile(store, target, store.ReadAll(source));
        return true;
    } catch (const Exception&) {
        return false;
    }
}

std::string TemporaryFileName(std::uint32_t number) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string name(kTemporaryPrefix);
    // Digits go out most significant first: 255 gives "~kalvort-000000ff.tmp".
    for (int shift = 28; shift >= 0; shift -= 4) name += kDigits[(number >> shift) & 0xF];
    return name += kTemporarySuffix;
}

bool IsTemporaryFileName(std::string_view name) {
    if (name.size() != kTemporaryPrefix.size() + kTemporaryDigits + kTemporarySuffix.size()) return false;
    // Prefix, suffix and digits are checked without regard to case, so "~KALVORT-000000FF.TMP"
    // also matches.
    if (!EqualsIgnoringCase(name.substr(0, kTemporaryPrefix.size()), kTemporaryPrefix)) return false;
    if (!EqualsIgnoringCase(name.substr(name.size() - kTemporarySuffix.size()), kTemporarySuffix))
        return false;
    for (char c : name.substr(kTemporaryPrefix.size(), kTemporaryDigits)) {
        const char l = LowerAscii(c);
        if (!((l >= '0' && l <= '9') || (l >= 'a' && l <= 'f'))) return false;
    }
    return true;
}

// ---------------------------------------------------------------- TDataReader

TDataReader::TDataReader(std::string_view bytes, const ITextCodec& codec) : bytes_(bytes), codec_(codec) {}

std::string TDataReader::ReadStreamLine() {
    std::string line;
    ReadStreamLine(line);
    return line;
}

void TDataReader::ReadStreamLine(std::string& line) {
    if (AtEnd()) {
        line.clear();
        return;
    }
    const char* begin = bytes_.data() + position_;
    const std::size_t rest = bytes_.size() - position_;
    std::size_t length = 0;
    // The OR of every byte stays below 0x80 only when the whole line is ASCII, which spares the
    // codec call.
    unsigned char high = 0;
    while (length < rest) {
        const char c = begin[length];
        if (c == '\r' || c == '\n') break;
        high |= static_cast<unsigned char>(c);
        ++length;
    }
    position_ += length;
    // A last line without a line end consumes nothing further.
    if (position_ < bytes_.size()) {
        // CR LF is one line end; any other CR or LF ends a line by itself.
        const char end = bytes_[position_++];
        // "a\r\nb" reads as "a" then "b", while "a\n\rb" holds two line ends, with an empty line
        // between them.
        if (end == '\r' && position_ < bytes_.size() && bytes_[position_] == '\n') ++position_;
    }
    std::string_view raw(begin, length);
    if (high < 0x80)
        line.assign(raw);
    else
        line = codec_.FromAnsi(raw);
}

void TDataReader::Abandon() {
    // Once position_ is at the end, AtEnd is true and every later read answers an empty line.
    position_ = bytes_.size();
    incomplete_ = true;
}

// ---------------------------------------------------------------- TDataWriter

TDataWriter::TDataWriter(const ITextCodec& codec, IFileReplacement* target)
    : codec_(codec), target_(target) {}

void TDataWriter::WriteStreamLine(std::string_view text) {
    // With no line break, find_first_of gives npos and the whole text stays; "ab\r\ncd" writes
    // "ab".
    text = text.substr(0, text.find_first_of("\r\n"));
    if (IsAscii(text))
        buffer_.append(text);
    else
        buffer_.append(codec_.ToAnsi(text));
    buffer_.append("\r\n");
    // Without a target the buffer keeps everything; with one, it is flushed once it holds 64 KiB
    // or more.
    if (target_ && buffer_.size() >= kWriteChunk) Flush();
}

void TDataWriter::Flush() {
    if (!target_ || buffer_.empty()) return;
    target_->Write(buffer_);
    buffer_.clear();
}

// ------------------------------------------------------------------ Encodings

bool IsDataFileTag(std::string_view line) {
    static constexpr std::string_view kTags[] = {
        tags::kRoot,
        tags::kRootComposite,
        tags::kRootEnd,
        tags::kFolder,
        tags::kFolderComposite,
        tags::kFolderEnd,
        tags::kRecycledFolder,
        tags::kRecycledFolderComposite,
        tags::kRecycledFolderEnd,
        tags::kLauncher,
        tags::kLauncherEnd,
        tags::kLauncherFolder,
        tags::kLauncherFolderEnd,
        tags::kLauncherURL,
        tags::kLauncherURLEnd,
    };
    // The comparison is exact and case-sensitive, so "[root]" is not a tag.
    for (std::string_view tag : kTags)
        if (line == tag) return true;
    return false;
}

std::int32_t StrToInt(std::string_view text) {
    auto fail = [&] {
        std::string message = "'";
        message += Shown(text);
        message += "' is not a valid integer value";
        return EConvertError(message);
    };
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // An empty text or a lone sign is not a number.
    if (i == text.size()) throw fail();
    // The magnitude of the smallest number is one above the largest.
    constexpr std::int64_t kLimit = std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c < '0' || c > '9') throw fail();
        value = value * 10 + (c - '0');
        // Capping the magnitude at 2147483648 inside the loop keeps the 64-bit value from
        // overflowing, however many digits follow.
        if (value > kLimit) throw fail();
    }
    if (negative) value = -value;
    // "-2147483648" passes because it was negated first; "2147483648" fails here.
    if (value > std::numeric_limits<std::int32_t>::max()) throw fail();
    return static_cast<std::int32_t>(value);
}

std::string IntToStr(std::int32_t value) {
    return std::to_string(value);
}

bool StrToFlag(std::string_view text) {
    // Only the low byte counts: "256" gives false, "-1" gives true.
    return (static_cast<std::uint32_t>(StrToInt(text)) & 0xFFu) != 0;
}

std::uint8_t StrToFontStyle(std::string_view text) {
    // A negative number keeps its low byte: "-1" gives 255.
    return static_cast<std::uint8_t>(static_cast<std::uint32_t>(StrToInt(text)) & 0xFFu);
}

// ------------------------------------------------------------------ Date/time

TDateTime EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int millisecond) {
    // Days from the civil date (proleptic Gregorian), counted from 1970-01-01.
    const int y = year - (month <= 2 ? 1 : 0);
    // Rounds eras down for negative years too.
    const int era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = y - era * 400;
    // Counts the day of the year from March, so a leap day falls at the end of the year.
    const int doy = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // Tracing 1970-01-01: y = 1969, era = 4, yoe = 369, doy = 306, doe = 135080, and 4 × 146097 +
    // 135080 − 719468 = 0.
    const long days1970 = static_cast<long>(era) * 146097 + doe - 719468;
    constexpr long kDays1899To1970 = 25569;
    const double time = (hour * 3600.0 + minute * 60.0 + second + millisecond / 1000.0) / 86400.0;
    // The day count plus 25569 (1899-12-30 to 1970-01-01) plus the day's fraction: 1970-01-01
    // 12:00 gives 25569.5.
    return static_cast<double>(days1970 + kDays1899To1970) + time;
}

}  // namespace kalvort
