// What the drop target decides and reads without a window: the effect, the
// scroll band, and dropped blocks of every format, malformed ones included.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/DropTarget.h"
#include "core/Exceptions.h"
#include "support/Cp932Codec.h"
#include "support/MemoryFileStore.h"

namespace kalvort {

// gtest finds this overload by argument-dependent lookup in the item's namespace, so a failed
// comparison of TDroppedItem values prints a link as its title and URL and a file as its name, not
// as raw bytes.
void PrintTo(const TDroppedItem& item, std::ostream* out) {
    if (item.IsURL)
        *out << "link(" << item.Title << ", " << item.URL << ")";
    else
        *out << "file(" << item.FileName << ")";
}

namespace {

using namespace std::string_literals;

// One codec, built on first use as a function-local static, serves every test; the readers take it
// to turn code-page bytes into UTF-8.
const test::Cp932Codec& Codec() {
    static const test::Cp932Codec codec;
    return codec;
}

// Turns a readable UTF-8 literal into the code-page bytes a Windows source would place in a block,
// so the readers get ANSI input while the tests stay legible.
std::string Ansi(const std::string& utf8) {
    return Codec().ToAnsi(utf8);
}

std::string Dword(std::uint32_t value) {
    std::string bytes;
    // Writes the value low byte first, as the blocks' 32-bit fields are laid out: Dword(20) gives
    // the bytes 0x14, 0, 0, 0.
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string Wide(std::u16string_view text) {
    std::string bytes;
    // Each UTF-16 unit becomes two bytes, low byte first; U+4E00 gives 0x00 then 0x4E, so a wide
    // name can begin with a zero byte that an ANSI reader would take for its end.
    for (char16_t unit : text) {
        bytes += static_cast<char>(unit & 0xFF);
        bytes += static_cast<char>(unit >> 8);
    }
    return bytes;
}

// A DROPFILES header (list at 20 unless told) and the list as given.
std::string DropFiles(const std::string& list, bool wide, std::uint32_t offset = 20) {
    // The list offset (4 bytes), twelve zero bytes for the drop point and client-area flag, and
    // the wide flag (4 bytes) add up to the 20-byte header. The list's own terminators come from
    // the caller, who can leave them out on purpose.
    return Dword(offset) + std::string(12, '\0') + Dword(wide ? 1 : 0) + list;
}

// A group descriptor of Count records whose first name is Name (ANSI bytes
// or UTF-16 units), zero-padded to the record's 260 characters.
std::string Descriptor(const std::string& name, std::uint32_t count = 1) {
    // The 72 filler bytes stand for the record fields before the name and hold no zero byte, so a
    // reader that started too early would not stop inside them.
    std::string record = std::string(72, '\x11') + name;
    // Padding to 260 makes the block as long as a whole record; a longer name is kept whole, so a
    // test can overrun the name field.
    record.resize(72 + std::max<std::size_t>(260, name.size()), '\0');
    // The count precedes one record; with a count of 2 the caller appends the second record
    // itself.
    return Dword(count) + record;
}

// ------------------------------------------------------------------ effects

TEST(ChooseDropEffect, PrefersByKeysAmongTheAllowedTypes) {
    // Every effect a source may allow, and below, every drag type the target may take; the cases
    // narrow one or the other.
    constexpr std::uint32_t all = kDropEffectCopy | kDropEffectMove | kDropEffectLink;
    constexpr TDragTypes every = dtCopy | dtMove | dtLink;
    // A default band scrolls in no direction, so these cases see the effect bits alone and never
    // the scroll bit.
    const TScrollBand none;
    struct Case {
        TDragTypes types;
        TShiftState shift;
        std::uint32_t allowed;
        std::uint32_t effect;
    } cases[] = {
        {every, ssShift | ssCtrl, all, kDropEffectLink},
        {every, ssShift, all, kDropEffectMove},
        {every, ssCtrl, all, kDropEffectCopy},
        {every, 0, all, kDropEffectCopy},
        // Alt and the buttons play no part.
        {every, ssShift | ssAlt | ssLeft, all, kDropEffectMove},
        {every, ssAlt, all, kDropEffectCopy},
        // Shift and Ctrl without link allowed: the general order.
        {every, ssShift | ssCtrl, kDropEffectCopy | kDropEffectMove, kDropEffectCopy},
        {every, ssShift, kDropEffectCopy | kDropEffectLink, kDropEffectCopy},
        {every, 0, kDropEffectMove | kDropEffectLink, kDropEffectMove},
        {every, 0, kDropEffectLink, kDropEffectLink},
        {every, 0, 0, kDropEffectNone},
        // The type set masks what the source allows.
        {dtCopy, ssShift | ssCtrl, all, kDropEffectCopy},
        {dtMove | dtLink, 0, all, kDropEffectMove},
        {0, ssShift, all, kDropEffectNone},
    };
    for (const Case& c : cases) {
        // On failure the trace shows the type set, the key bits and the allowed effects of the
        // case that failed.
        SCOPED_TRACE(testing::Message() << c.types << " " << int(c.shift) << " " << c.allowed);
        // The point lies well inside the window, and an empty band could not scroll there anyway.
        EXPECT_EQ(ChooseDropEffect(c.types, c.shift, c.allowed, none, {50, 50}), c.effect);
    }
}

// The file drop target offers the link alone: whatever the keys and the
// source, it never answers "move", after which the shell deletes originals.
TEST(ChooseDropEffect, LinkOnlyNeverAnswersMove) {
    const TScrollBand none;
    // Each key combination is paired with every allowed value from 0 to 7; the expected effect
    // depends only on whether the link bit is allowed.
    for (TShiftState shift :
         std::initializer_list<TShiftState>{0, ssShift, ssCtrl, ssShift | ssCtrl, ssAlt, ssShift | ssAlt})
        for (std::uint32_t allowed = 0; allowed < 8; ++allowed) {
            SCOPED_TRACE(testing::Message() << int(shift) << " " << allowed);
            EXPECT_EQ(ChooseDropEffect(dtLink, shift, allowed, none, {5, 5}),
                      (allowed & kDropEffectLink) ? kDropEffectLink : kDropEffectNone);
        }
}

TEST(ChooseDropEffect, AddsTheScrollBitInTheBand) {
    // A 12-pixel band along both axes of a 200 by 100 window; the point (5, 50) lies in the left
    // margin.
    const TScrollBand both{12, sdHorizontal | sdVertical, 200, 100};
    EXPECT_EQ(ChooseDropEffect(dtLink, 0, kDropEffectLink, both, {5, 50}),
              kDropEffectLink | kDropEffectScroll);
    // With the link not allowed the drop effect is none, yet the scroll bit still appears, so the
    // window can scroll while refusing the drop.
    EXPECT_EQ(ChooseDropEffect(dtLink, 0, kDropEffectCopy, both, {5, 50}), kDropEffectScroll);
    // The point (100, 50) is far from every edge, so only the drop effect remains.
    EXPECT_EQ(ChooseDropEffect(dtLink, 0, kDropEffectLink, both, {100, 50}), kDropEffectLink);
}

TEST(InScrollBand, IsTheMarginAlongEachScrollableEdge) {
    // Font height -12: the band is 12 pixels wide, its inner boundary outside.
    const TScrollBand horizontal{12, sdHorizontal, 200, 100};
    const TScrollBand vertical{12, sdVertical, 200, 100};
    const TScrollBand both{12, sdHorizontal | sdVertical, 200, 100};
    const TScrollBand neither{12, 0, 200, 100};
    // With width 200 the left band ends at x 11 and the right one starts at x 189; with height 100
    // the top band ends at y 11 and the bottom one starts at y 89. A point left of the window, x
    // -3, still counts.
    struct Case {
        // A reference to one of the four bands above, which outlive the array and the loop.
        const TScrollBand& band;
        TPoint point;
        bool inside;
    } cases[] = {
        {horizontal, {11, 50}, true},
        {horizontal, {12, 50}, false},
        {horizontal, {188, 50}, false},
        {horizontal, {189, 50}, true},
        {horizontal, {-3, 50}, true},
        // Horizontal only: the top and bottom edges do not scroll.
        {horizontal, {100, 0}, false},
        {vertical, {100, 11}, true},
        {vertical, {100, 12}, false},
        {vertical, {100, 88}, false},
        {vertical, {100, 89}, true},
        // Vertical only: near the left or right edge nothing scrolls.
        {vertical, {0, 50}, false},
        {vertical, {199, 50}, false},
        {both, {0, 50}, true},
        {both, {100, 99}, true},
        {both, {100, 50}, false},
        // A window without scroll bars never scrolls.
        {neither, {0, 0}, false},
        {neither, {199, 99}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << int(c.band.Directions) << " (" << c.point.X << "," << c.point.Y << ")");
        EXPECT_EQ(InScrollBand(c.band, c.point), c.inside);
    }
}

TEST(ScrollStepAt, ScrollsTowardsTheNearEdgeOnEachAxis) {
    const TScrollBand band{12, sdVertical, 200, 100};
    struct Case {
        TPoint point;
        // The first value follows Y and the second X: -1 near the top or left edge, 1 near the
        // bottom or right edge, 0 in between.
        TScrollStep step;
    } cases[] = {
        {{100, 11}, {-1, 0}},
        {{100, 12}, {0, 0}},
        {{100, 89}, {1, 0}},
        {{100, 88}, {0, 0}},
        // The step looks at the margins only, not at the directions.
        {{11, 50}, {0, -1}},
        {{189, 50}, {0, 1}},
        {{0, 0}, {-1, -1}},
        {{199, 99}, {1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "(" << c.point.X << "," << c.point.Y << ")");
        EXPECT_EQ(ScrollStepAt(band, c.point), c.step);
    }
}

// ------------------------------------------------------------------ file lists

TEST(FileNamesFromHDrop, ReadsSoundListsAndNothingBeyondTheBlock) {
    // Code-page bytes go in and the expected names are UTF-8, so each ANSI name is decoded through
    // the codec.
    const std::string memo = Ansi("C:\\データ\\メモ.txt");
    const std::string zero(2, '\0');
    // Each wide name ends with a two-byte zero unit, and one more zero unit closes the list.
    const std::string wideNames = Wide(u"C:\\一覧\\一.txt") + zero + Wide(u"D:\\☃.txt") + zero + zero;
    struct Case {
        const char* what;
        std::string block;
        std::vector<std::string> names;
    } cases[] = {
        {"ANSI list",
         DropFiles(memo + '\0' + "C:\\b" + '\0' + '\0', false),
         {"C:\\データ\\メモ.txt", "C:\\b"}},
        // Names whose first unit has a zero low byte (U+4E00); a character
        // outside the code page arrives as its default character.
        {"UTF-16 list", DropFiles(wideNames, true), {"C:\\一覧\\一.txt", "D:\\?.txt"}},
        {"list at another offset",
         DropFiles(std::string(4, 'x') + "C:\\a" + '\0' + '\0', false, 24),
         {"C:\\a"}},
        {"empty list", DropFiles(std::string(2, '\0'), false), {}},
        {"list without its end", DropFiles("C:\\a" + std::string(1, '\0') + "C:\\b", false), {"C:\\a"}},
        {"name cut by the block's end", DropFiles("C:\\cut", false), {}},
        {"wide name cut",
         DropFiles(Wide(u"C:\\a") + std::string(2, '\0') + Wide(u"C:\\b") + '\0', true),
         {"C:\\a"}},
        {"odd byte after a wide name", DropFiles(Wide(u"C:\\a") + std::string(1, '\0'), true), {}},
        {"header only", DropFiles("", false), {}},
        {"shorter than the header", std::string(19, '\0'), {}},
        {"empty block", "", {}},
        {"list offset at the end", DropFiles("", false, 20), {}},
        {"list offset outside", DropFiles("C:\\a" + std::string(2, '\0'), false, 0xFFFFFFF0u), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        // Every case starts from an empty list, so the result is true exactly when at least one
        // name was read.
        EXPECT_EQ(FileNamesFromHDrop(c.block, Codec(), names), !c.names.empty());
        EXPECT_EQ(names, c.names);
    }
}

TEST(FileNamesFromHDrop, AppendsToWhatTheListHolds) {
    std::vector<std::string> names{"kept"};
    // This call adds no name yet returns true; unlike the empty-list case above, the output list
    // already holds "kept".
    EXPECT_TRUE(FileNamesFromHDrop(DropFiles(std::string(2, '\0'), false), Codec(), names));
    // New names go after those already held; nothing is cleared.
    EXPECT_TRUE(FileNamesFromHDrop(DropFiles("C:\\a" + std::string(2, '\0'), false), Codec(), names));
    EXPECT_EQ(names, (std::vector<std::string>{"kept", "C:\\a"}));
}

TEST(FileNamesFromHDrop, ListsTenThousandNames) {
    std::string list;
    // Names C:\f\0 to C:\f\9999, each with its own zero; the extra zero passed below closes the
    // list.
    for (int i = 0; i < 10000; ++i) list += "C:\\f\\" + std::to_string(i) + '\0';
    std::vector<std::string> names;
    ASSERT_TRUE(FileNamesFromHDrop(DropFiles(list + '\0', false), Codec(), names));
    // ASSERT stops the test here, so back() never runs on a short or empty vector.
    ASSERT_EQ(names.size(), 10000u);
    EXPECT_EQ(names.back(), "C:\\f\\9999");
}

// ------------------------------------------------------------------ descriptors

TEST(DescriptorFileName, ReadsTheFirstNameWithinTheBlock) {
    // The record carries the name's code-page bytes; the expected result is its UTF-8 form.
    const std::string page = Ansi("ショートカット ページ.url");
    struct Case {
        const char* what;
        std::string block;
        // nullopt means no name could be read at all; an empty string is a record whose name
        // starts with a zero byte.
        std::optional<std::string> name;
    } cases[] = {
        {"ANSI record", Descriptor(page), "ショートカット ページ.url"},
        // A UTF-16 record ("FileGroupDescriptorW") read as ANSI ends at its first zero byte.
        {"UTF-16 record", Descriptor(Wide(u"abc.url")), "a"},
        {"two records: the first counts", Descriptor("a.url", 2) + Descriptor("b.url").substr(4), "a.url"},
        // Unterminated: the name stops at the block's end, or at its 260 characters.
        {"cut by the block's end", Descriptor("abcdef").substr(0, 76 + 4), "abcd"},
        {"260 bytes without a zero", Dword(1) + std::string(72, '\0') + std::string(300, 'n'),
         std::string(260, 'n')},
        {"no room for a name", Descriptor("a.url").substr(0, 76), std::nullopt},
        {"count 0", Descriptor("a.url", 0), std::nullopt},
        {"empty block", "", std::nullopt},
        {"empty name", Descriptor(""), ""},
    };
    // For the cut block, 4 count bytes, 72 record bytes and 4 name bytes make 80, so "abcd" is
    // read; at 76 bytes no name byte is left and the result is nullopt.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(DescriptorFileName(c.block, Codec()), c.name);
    }
}

TEST(DescriptorTitle, StripsTheShortcutPrefixAndTheExtension) {
    struct Case {
        const char* name;
        const char* title;
    } cases[] = {
        {"ショートカット ページ.url", "ページ"},
        {"ｼｮｰﾄｶｯﾄ ページ.url", "ページ"},
        // Only one prefix, the half-width one first; none without its blank.
        {"ｼｮｰﾄｶｯﾄ ショートカット x.url", "ショートカット x"},
        {"ショートカットx.url", "ショートカットx"},
        {"page.url", "page"},
        // The last four bytes of the ANSI form go, whatever they are.
        {"あいうえ", "あい"},
        {"abc", "abc"},
        {"abcd", ""},
        {"ショートカット .url", ""},
        // A cut inside a two-byte character takes the whole character.
        {"aあbc", "a"},
        {"title\r\nmore.url", "title"},
        {"", ""},
    };
    // In the code page "あいうえ" is eight bytes, so dropping four leaves "あい"; a name under four
    // bytes, such as "abc", is kept whole, and "abcd" leaves nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(DescriptorTitle(c.name, Codec()), c.title);
    }
}

// ------------------------------------------------------------------ addresses

TEST(AddressFromText, TakesOneLineUpToTheZeroOrTheBlocksEnd) {
    struct Case {
        const char* what;
        std::string block;
        std::optional<std::string> address;
    } cases[] = {
        {"terminated", "http://a/\0garbage"s, "http://a/"},
        {"no zero", "http://a/b", "http://a/b"},
        {"Japanese", Ansi("日本語のテキスト") + '\0', "日本語のテキスト"},
        {"several lines", "first line\r\nsecond\0", "first line"},
        {"LF", "one\ntwo", "one"},
        {"CR", "one\rtwo", "one"},
        {"empty text", std::string(1, '\0'), ""},
        {"line break first", "\r\nrest", ""},
        {"empty block", "", std::nullopt},
    };
    // Only an empty block gives nullopt; a block that starts with a zero or a line break gives an
    // empty address, and code-page text comes back as UTF-8.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AddressFromText(c.block, Codec()), c.address);
    }
}

TEST(URLFromShortcutText, FollowsTheShortcutFilesLines) {
    struct Case {
        const char* what;
        std::string text;
        std::optional<std::string> url;
    } cases[] = {
        {"plain", "[InternetShortcut]\r\nURL=http://a/\r\n", "http://a/"},
        {"any case", "[internetshortcut]\nurl=http://a/", "http://a/"},
        {"LF and CR", "[InternetShortcut]\rIconIndex=0\nURL=http://a/", "http://a/"},
        {"other lines first", "[DEFAULT]\r\nBASEURL=x\r\n[InternetShortcut]\r\nIDList=\r\nURL=http://b/\r\n",
         "http://b/"},
        // The value is the rest of the line, untrimmed.
        {"blank after the equals sign", "[InternetShortcut]\r\nURL= http://a/ \r\n", " http://a/ "},
        {"empty value", "[InternetShortcut]\r\nURL=\r\n", ""},
        {"line holds more equals signs", "[InternetShortcut]\r\nURL=http://a/?q=1&r=2", "http://a/?q=1&r=2"},
        {"URL= in another section", "[Other]\r\nURL=http://a/\r\n[InternetShortcut]\r\nX=1\r\n",
         std::nullopt},
        {"after a later header", "[InternetShortcut]\r\nX=1\r\n[Other]\r\nURL=http://a/\r\n", std::nullopt},
        // Only the first header counts.
        {"second header", "[InternetShortcut]\r\n[InternetShortcut]\r\nURL=http://a/", std::nullopt},
        {"header with trailing blanks", "[InternetShortcut] \r\nURL=http://a/", std::nullopt},
        {"header as the last line", "URL=http://a/\r\n[InternetShortcut]\r\n", std::nullopt},
        {"no section", "URL=http://a/", std::nullopt},
        {"a zero ends the text", "[InternetShortcut]\r\n\0URL=http://a/"s, std::nullopt},
        {"a zero ends the line", "[InternetShortcut]\r\nURL=http://a/\0x\r\n"s, "http://a/"},
        {"empty", "", std::nullopt},
    };
    // The header must be a whole line reading [InternetShortcut] in any case, URL= must follow it
    // before the next bracketed line, CR or LF ends a line, and a zero ends the text wherever it
    // falls.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(URLFromShortcutText(c.text), c.url);
    }
}

// The shortcut text of a dragged link: its "URL=" line, not the bytes after
// a fixed offset.
TEST(AddressFromFileContents, IsTheURLLineOfTheShortcutText) {
    // Unlike URLFromShortcutText, this takes code-page bytes and returns UTF-8, as the "日本" in the
    // address shows.
    EXPECT_EQ(
        AddressFromFileContents(Ansi("[InternetShortcut]\r\nURL=http://a/日本\r\nModified=1\r\n"), Codec()),
        "http://a/日本");
    // Bytes without the shortcut section give nullopt rather than any slice of the text.
    EXPECT_EQ(AddressFromFileContents("just some bytes of a file", Codec()), std::nullopt);
    EXPECT_EQ(AddressFromFileContents("", Codec()), std::nullopt);
}

class ReadURLFromFileTest : public ::testing::Test {
protected:
    // Each test's store starts with the folder C:\d, where the files below are placed.
    void SetUp() override { store.AddFolder("C:\\d"); }
    test::MemoryFileStore store;
};

TEST_F(ReadURLFromFileTest, ReadsTheAddressThroughTheFileStore) {
    store.Put("C:\\d\\ページ.url", Ansi("[InternetShortcut]\r\nURL=http://例え.jp/\r\n"));
    store.Put("C:\\d\\none.url", "[InternetShortcut]\r\nIconIndex=1\r\n");
    // The string is seeded with a marker to show whether the call writes to it.
    std::string url = "unchanged";
    EXPECT_TRUE(ReadURLFromFile(store, Codec(), "C:\\d\\ページ.url", url));
    EXPECT_EQ(url, "http://例え.jp/");
    url = "unchanged";
    // A shortcut without a URL line returns false and leaves the caller's string as it was.
    EXPECT_FALSE(ReadURLFromFile(store, Codec(), "C:\\d\\none.url", url));
    EXPECT_EQ(url, "unchanged");
}

TEST_F(ReadURLFromFileTest, AnUnreadableFileReachesTheCaller) {
    store.Put("C:\\d\\locked.url", "[InternetShortcut]\r\nURL=http://a/\r\n");
    store.SetUnreadable("C:\\d\\locked.url");
    std::string url;
    // Open failures are not turned into false: an unreadable file and a missing one both throw
    // EFOpenError.
    EXPECT_THROW(ReadURLFromFile(store, Codec(), "C:\\d\\locked.url", url), EFOpenError);
    EXPECT_THROW(ReadURLFromFile(store, Codec(), "C:\\d\\missing.url", url), EFOpenError);
}

TEST(HasURLExtension, IsTheLastExtensionInAnyCase) {
    EXPECT_TRUE(HasURLExtension("C:\\a\\b.url"));
    EXPECT_TRUE(HasURLExtension("C:\\a\\b.URL"));
    EXPECT_TRUE(HasURLExtension(".Url"));
    // ".url" must be the last extension and must follow the last backslash; case is ignored.
    EXPECT_FALSE(HasURLExtension("C:\\a\\b.url.txt"));
    EXPECT_FALSE(HasURLExtension("C:\\a.url\\b"));
    EXPECT_FALSE(HasURLExtension("C:\\a\\burl"));
    EXPECT_FALSE(HasURLExtension("C:\\a\\b.urls"));
}

// ------------------------------------------------------------------ reading a drop

// A data object offering chosen formats; it remembers what it was asked.
struct FakeDropData : IDropData {
    // One entry per format, holding the medium it reports and its bytes; offering a format again
    // replaces the earlier entry.
    std::map<TDropFormat, std::pair<TDropMedium, std::string>> offered;
    // Every Get call in order, so tests can check which formats the reader asked for and in what
    // sequence.
    std::vector<TDropFormat> asked;

    void Offer(TDropFormat format, std::string block, TDropMedium medium = TDropMedium::Global) {
        offered[format] = {medium, std::move(block)};
    }
    TDropMedium Get(TDropFormat format, const std::function<void(std::string_view)>& read) override {
        asked.push_back(format);
        auto it = offered.find(format);
        // A format that is not offered answers None without calling read.
        if (it == offered.end()) return TDropMedium::None;
        // Only a global-memory medium hands its bytes to the callback; any other medium is
        // reported but never read.
        if (it->second.first == TDropMedium::Global) read(it->second.second);
        return it->second.first;
    }
};

using enum TDropFormat;

// Short helpers so expected vectors read as plain lists of files and links.
TDroppedItem File(const std::string& name) {
    return TDroppedItem::File(name);
}
TDroppedItem Link(const std::string& title, const std::string& url) {
    return TDroppedItem::Link(title, url);
}

class ReadDropDataTest : public ::testing::Test {
protected:
    void SetUp() override { store.AddFolder("C:\\d"); }

    // Runs the reader on this fixture's data, store and items and returns its result.
    bool Read() { return ReadDropData(data, store, Codec(), items); }

    test::MemoryFileStore store;
    FakeDropData data;
    std::vector<TDroppedItem> items;
};

TEST_F(ReadDropDataTest, ALinkFromABrowserTakesItsTitleFromTheDescriptor) {
    // The "\0" in a char literal ends the std::string built from it, so the block holds the
    // address without a terminator.
    data.Offer(URL, "http://example.jp/page\0", TDropMedium::Global);
    data.Offer(FileGroupDescriptor, Descriptor(Ansi("ショートカット 例のページ.url")));
    data.Offer(Text, "not asked");
    EXPECT_TRUE(Read());
    // The descriptor's name, without its shortcut prefix and ".url", becomes the title.
    EXPECT_EQ(items, std::vector{Link("例のページ", "http://example.jp/page")});
    // Once the URL is read only the descriptor follows; Text is never requested.
    EXPECT_EQ(data.asked, (std::vector{URL, FileGroupDescriptor}));
}

TEST_F(ReadDropDataTest, WithoutADescriptorTheTitleIsTheAddress) {
    data.Offer(URL, "http://a/\0");
    EXPECT_TRUE(Read());
    // With no descriptor the link's title is the address itself, though the descriptor is still
    // asked for.
    EXPECT_EQ(items, std::vector{Link("http://a/", "http://a/")});
    EXPECT_EQ(data.asked, (std::vector{URL, FileGroupDescriptor}));
}

TEST_F(ReadDropDataTest, ATextDropIsOneLink) {
    // A ten-megabyte text of many lines: its first line, once.
    std::string text = "http://first/line\r\n";
    while (text.size() < 10'000'000) text += "more text on more lines\r\n";
    data.Offer(Text, text);
    EXPECT_TRUE(Read());
    // One item, taken from the first line, however many lines follow.
    EXPECT_EQ(items, std::vector{Link("http://first/line", "http://first/line")});
}

TEST_F(ReadDropDataTest, FileContentsGiveTheShortcutsURLLine) {
    data.Offer(FileContents, "[InternetShortcut]\r\nURL=http://c/\r\n");
    data.Offer(FileGroupDescriptor, Descriptor("c page.url"));
    EXPECT_TRUE(Read());
    // The shortcut's URL= line gives the address and the descriptor's name without ".url" gives
    // the title.
    EXPECT_EQ(items, std::vector{Link("c page", "http://c/")});
}

TEST_F(ReadDropDataTest, FileContentsWithoutAURLLineAreNoData) {
    data.Offer(FileContents, "some file's bytes");
    data.Offer(HDrop, DropFiles("C:\\d\\a.txt" + std::string(2, '\0'), false));
    // Contents without a URL line do not end the reading; the file list is read next and its one
    // name becomes a file.
    EXPECT_TRUE(Read());
    EXPECT_EQ(items, std::vector{File("C:\\d\\a.txt")});
}

TEST_F(ReadDropDataTest, ListedFilesComeInOrderAndShortcutsWithAnAddressAreLinks) {
    // The uppercase ".URL" still counts as a shortcut.
    store.Put("C:\\d\\ページ.URL", Ansi("[InternetShortcut]\r\nURL=http://p/\r\n"));
    store.Put("C:\\d\\empty.url", "[InternetShortcut]\r\n");
    store.Put("C:\\d\\locked.url", "[InternetShortcut]\r\nURL=http://l/\r\n");
    store.SetUnreadable("C:\\d\\locked.url");
    const std::string list = Ansi("C:\\d\\メモ.txt") + '\0' + Ansi("C:\\d\\ページ.URL") + '\0' +
                             "C:\\d\\empty.url" + '\0' + "C:\\d\\locked.url" + '\0' + "C:\\d" + '\0' + '\0';
    data.Offer(HDrop, DropFiles(list, false));
    data.Offer(FileGroupDescriptor, Descriptor("not asked.url"));
    EXPECT_TRUE(Read());
    // Each name keeps its place in the list. A shortcut whose URL line can be read becomes a link
    // titled by its name stem; one without an address or one that cannot be opened stays a file,
    // so EFOpenError does not escape ReadDropData. The folder is a file item too.
    EXPECT_EQ(items, (std::vector{File("C:\\d\\メモ.txt"), Link("ページ", "http://p/"),
                                  File("C:\\d\\empty.url"), File("C:\\d\\locked.url"), File("C:\\d")}));
    // These formats are tried in this order, and once a list is read the descriptor is never
    // requested.
    EXPECT_EQ(data.asked, (std::vector{URL, Text, FileContents, HDrop}));
}

TEST_F(ReadDropDataTest, AnEmptyOrMalformedListDropsNothing) {
    // An empty list, ten bytes shorter than the header, a name without a terminator, and a list
    // offset of 5000 past the block's end.
    for (const std::string& block : {DropFiles(std::string(2, '\0'), false), std::string(10, 'x'),
                                     DropFiles("C:\\unterminated", false), DropFiles("C:\\a", false, 5000)}) {
        FakeDropData drop;
        drop.Offer(HDrop, block);
        drop.Offer(FileGroupDescriptor, Descriptor("x.url"));
        std::vector<TDroppedItem> dropped;
        // Each gives false and no items, and reading stops at the list: the descriptor offered
        // with it is never requested.
        EXPECT_FALSE(ReadDropData(drop, store, Codec(), dropped));
        EXPECT_TRUE(dropped.empty());
        EXPECT_EQ(drop.asked.back(), HDrop);
    }
}

TEST_F(ReadDropDataTest, AMediumThatIsNoGlobalMemoryEndsTheReading) {
    // A URL offered on another medium stops the reading at once: false, nothing delivered, and
    // Text never asked.
    data.Offer(URL, "", TDropMedium::Other);
    data.Offer(Text, "http://t/");
    EXPECT_FALSE(Read());
    EXPECT_TRUE(items.empty());
    EXPECT_EQ(data.asked, std::vector{URL});

    FakeDropData later;
    later.Offer(URL, "http://u/");
    later.Offer(FileGroupDescriptor, "", TDropMedium::Other);
    // Here the address is read, but the descriptor's medium is not global memory, so the call
    // returns true and adds no item.
    EXPECT_TRUE(ReadDropData(later, store, Codec(), items));
    EXPECT_TRUE(items.empty());
}

TEST_F(ReadDropDataTest, AnEmptyAddressStillMakesALinkWhenTheDescriptorNamesIt) {
    // A block holding one zero reads as an empty address, which is not the same as no address.
    data.Offer(URL, std::string(1, '\0'));
    data.Offer(FileGroupDescriptor, Descriptor("page.url"));
    EXPECT_TRUE(Read());
    // The descriptor supplies the title, so a link with an empty URL is delivered.
    EXPECT_EQ(items, std::vector{Link("page", "")});
}

TEST_F(ReadDropDataTest, NothingReadableDeliversNothing) {
    // A descriptor alone is no address: nothing is delivered, not even a
    // link without one, since the drop answers no effect.
    data.Offer(FileGroupDescriptor, Descriptor("page.url"));
    data.Offer(URL, "");  // a block too small
    // The order of the Offer calls does not matter: the map returns formats by key, and the reader
    // asks in its own order.
    EXPECT_FALSE(Read());
    EXPECT_TRUE(items.empty());
}

TEST_F(ReadDropDataTest, AFourByteDescriptorNameGivesNoTitleAndNoLink) {
    data.Offer(URL, "http://a/");
    data.Offer(FileGroupDescriptor, Descriptor(".url"));
    // Removing four bytes from ".url" leaves an empty title; the reading still returns true, but
    // no link is made.
    EXPECT_TRUE(Read());
    EXPECT_TRUE(items.empty());
}

}  // namespace
}  // namespace kalvort
