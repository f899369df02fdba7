#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ui/TextCodec.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

TEST(WinText, AnsiFormIsShiftJisOnAJapaneseSystem) {
    ASSERT_EQ(GetACP(), 932u);
    EXPECT_EQ(Utf8ToAnsi("カルボト"), "\x83\x4A\x83\x8B\x83\x7B\x83\x67");
    // "表" ends in 0x5C, the backslash's byte: it must come back whole.
    EXPECT_EQ(Utf8ToAnsi("表"), "\x95\x5C");
    EXPECT_EQ(AnsiToUtf8("\x95\x5C\x8E\xA6"), "表示");
    EXPECT_EQ(Narrow(Widen("日本語 and ASCII")), "日本語 and ASCII");
}

// Bytes that the code page does not decode are carried through the codec
// and come back as they were; on the screen each is one replacement
// character.
TEST(WinText, BytesTheCodePageDoesNotDecodeComeBackExactly) {
    struct Case {
        const char* bytes;
        size_t replaced;
    } cases[] = {
        {"\x83", 1},                // a lone lead byte
        {"\x81 x", 2},              // a lead byte with a byte that is no trail
        {"\x85\x40\x83\x5C", 2},    // an unassigned code, then ソ
        {"\xFD\xFE\xFF", 3},        // bytes outside the code page
        {"C:\\\x95\x5C\\\x83", 1},  // 表 ends in the backslash's byte
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(std::string(c.bytes)));
        const std::string text = AnsiCodec().FromAnsi(c.bytes);
        EXPECT_EQ(AnsiCodec().ToAnsi(text), c.bytes);
        const std::wstring shown = Widen(text);
        EXPECT_EQ(static_cast<size_t>(std::count(shown.begin(), shown.end(), L'\xFFFD')), c.replaced);
    }
    // A long line with a few of them.
    std::string line;
    for (int i = 0; i < 20000; ++i) line += i % 4999 == 7 ? "\x85\x40" : "\x83\x5C";
    line += "\x83";
    const std::string text = AnsiCodec().FromAnsi(line);
    EXPECT_EQ(AnsiCodec().ToAnsi(text), line);
    const std::wstring shown = Widen(text);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L'\xFFFD'), 4 * 2 + 1);
    EXPECT_EQ(std::count(shown.begin(), shown.end(), L'ソ'), 20000 - 4);
}

// The cut of the byte formats, over the system's own code page.
TEST(WinText, CutToAnsiBytesStopsOnACharacterBoundary) {
    struct Case {
        const char* text;
        size_t bytes;
        const char* expected;
    } cases[] = {
        {"abc", 63, "abc"},
        {"abcdef", 3, "abc"},
        {"aカルボト", 4, "aカ"},  // 1 + 2 bytes fit, the next character would make 5
        {"カルボト", 3, "カ"},
        {"カルボト", 8, "カルボト"},
        {"", 5, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CutToAnsiBytes(AnsiCodec(), c.text, c.bytes), c.expected);
    }
}

}  // namespace
}  // namespace kalvort
