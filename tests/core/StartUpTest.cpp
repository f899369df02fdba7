#include <gtest/gtest.h>

#include "core/StartUp.h"

namespace kalvort {
namespace {

TEST(SplitCommandLine, FollowsTheProgramsOwnRules) {
    struct Case {
        const char* line;
        std::vector<std::string> tokens;
    } cases[] = {
        {"", {}},
        {"kalvort.exe", {"kalvort.exe"}},
        {"\"C:\\Program Files\\K\\Kalvort.exe\" a b", {"C:\\Program Files\\K\\Kalvort.exe", "a", "b"}},
        // A backslash is no escape: "C:\" is the root of C:.
        {"k \"C:\\\"", {"k", "C:\\"}},
        {"k \"C:\\My Files\\\" next", {"k", "C:\\My Files\\", "next"}},
        // Quotes toggle anywhere in a token and are dropped.
        {"k a\"b c\"d", {"k", "ab cd"}},
        // A pair of quotes at the start of a token is skipped, not an empty token.
        {"k \"\" x", {"k", "x"}},
        {"k \"\"\"\" x", {"k", "x"}},
        // An unclosed quote runs to the end.
        {"k \"open to end", {"k", "open to end"}},
        {"k \"", {"k", ""}},
        // Tabs and other control characters separate too.
        {"k\ta\x01"
         "b  \t c",
         {"k", "a", "b", "c"}},
        {"k 日本語\\ファイル.txt \"空白 のある\"", {"k", "日本語\\ファイル.txt", "空白 のある"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        EXPECT_EQ(SplitCommandLine(c.line), c.tokens);
    }
}

TEST(ProgramArguments, DropsTheProgramAndCutsEachArgumentAtItsFirstLineBreak) {
    EXPECT_EQ(ProgramArguments("k.exe"), std::vector<std::string>{});
    EXPECT_EQ(ProgramArguments("k.exe \"a\rb\" \"c\nd\" e"), (std::vector<std::string>{"a", "c", "e"}));
    // Nothing before the break: the argument names nothing and is dropped.
    EXPECT_EQ(ProgramArguments("k.exe \"\nx\" y"), std::vector<std::string>{"y"});
}

TEST(IsHandedOverPath, TakesOnlyTheAbsolutePathsASecondStartSends) {
    const std::pair<const char*, bool> cases[] = {
        {"C:\\書類\\一つ目.txt", true},
        {"c:\\", true},
        {"\\\\server\\share\\x.exe", true},
        {"\\\\server", true},
        // Atoms of others: a window class, a registered message, anything.
        {"TKalvortMain", false},
        {"Moxen Kalvort Active", false},
        {"hello", false},
        {"", false},
        {"C:relative.txt", false},
        {"\\rooted\\only", false},
        {"1:\\x", false},
        {"C:/forward", false},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(IsHandedOverPath(text), expected) << text;
}

TEST(DefaultDataFileName, UsesTheUserNameOrDefault) {
    struct Case {
        const char* user;
        const char* expected;
    } cases[] = {
        {"taro", "C:\\Kalvort\\taro.dat"},
        {"山田", "C:\\Kalvort\\山田.dat"},
        {"", "C:\\Kalvort\\Default.dat"},
        {"\x1f"
         "abc",
         "C:\\Kalvort\\Default.dat"},
        {" lead", "C:\\Kalvort\\ lead.dat"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.user);
        EXPECT_EQ(DefaultDataFileName("C:\\Kalvort\\", c.user), c.expected);
    }
}

TEST(FormatVersionText, JoinsTheFourVersionNumbers) {
    EXPECT_EQ(FormatVersionText(0x00010003, 0x000B0024), "r.1.3.11 Build 36");
    EXPECT_EQ(FormatVersionText(0xFFFF0000, 0x0000FFFF), "r.65535.0.0 Build 65535");
}

TEST(ExtractFilePath, SplitsAtTheLastBackslashOrColon) {
    EXPECT_EQ(ExtractFilePath("C:\\Tools\\k.exe"), "C:\\Tools\\");
    EXPECT_EQ(ExtractFileName("C:\\Tools\\k.exe"), "k.exe");
    EXPECT_EQ(ExtractFilePath("C:k.exe"), "C:");
    EXPECT_EQ(ExtractFilePath("k.exe"), "");
    EXPECT_EQ(ExtractFileName("\\\\server\\share\\日本.txt"), "日本.txt");
}

}  // namespace
}  // namespace kalvort
