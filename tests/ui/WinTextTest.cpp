#include <gtest/gtest.h>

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
