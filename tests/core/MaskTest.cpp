#include <gtest/gtest.h>

#include <string>

#include "core/Exceptions.h"
#include "core/Mask.h"

namespace kalvort {
namespace {

struct MatchCase {
    const char* mask;
    const char* path;
    bool expected;
};

// Japanese rows use characters whose Shift-JIS trail byte equals "\" (表, ソ,
// 能) or a letter (ア = 83 41): a byte-wise matcher would see them there.
const MatchCase kMatchCases[] = {
    // The whole path, nothing less.
    {"ABC", "ABC", true},
    {"ABC", "XABC", false},
    {"ABC", "ABCX", false},
    {"", "", true},
    {"", "A", false},
    // ASCII letters fold; nothing else does.
    {"abc", "ABC", true},
    {"ABC", "abc", true},
    {"ａ", "Ａ", false},
    {"Ａ", "ａ", false},
    {"ａ", "ａ", true},
    {"é", "É", false},
    // "*": any run, backslashes and the empty run included.
    {"*", "", true},
    {"*", "C:\\A\\B", true},
    {"A*B", "AB", true},
    {"A*B", "A\\X\\B", true},
    {"A*B", "A\\X\\BC", false},
    {"**A", "A", true},
    {"*AB*AB", "ABXAB", true},
    {"*AB*AB", "ABAB", true},
    {"*AB*AB", "ABA", false},
    // "?": exactly one character, a multi-byte one too.
    {"?", "", false},
    {"?", "あ", true},
    {"??", "あ", false},
    {"?", "𠀋", true},
    {"A?C", "A\\C", true},
    {"C:\\?.EXE", "C:\\漢.EXE", true},
    // Sets, ranges, complement.
    {"[abc]", "B", true},
    {"[abc]", "D", false},
    {"[a-c]x", "bX", true},
    {"[a-c]", "-", false},
    {"[!a-c]", "d", true},
    {"[!a-c]", "B", false},
    {"[!a-c]", "", false},
    {"[*?]", "*", true},
    {"[*?]", "X", false},
    {"[[]", "[", true},
    {"[!!]", "!", false},
    {"[ぁ-ん]", "か", true},
    {"[ぁ-ん]", "カ", false},
    {"[!ぁ-ん]", "カ", true},
    {"[ａ-ｚ]", "Ｂ", false},
    {"[A-z]", "\\", true},
    {"[z-a]", "m", false},
    {"[ソ]", "ソ", true},
    // Outside a set, "]", "-" and "!" are plain characters.
    {"x]", "x]", true},
    {"a-b", "A-B", true},
    {"!", "!", true},
    // The default masks.
    {"*\\SETUP.EXE", "C:\\TEMP\\SETUP.EXE", true},
    {"*\\SETUP.EXE", "c:\\temp\\setup.exe", true},
    {"*\\SETUP.EXE", "C:\\TEMP\\MYSETUP.EXE", false},
    {"*\\SETUP.EXE", "SETUP.EXE", false},
    {"*.DLL", "C:\\WINDOWS\\SYSTEM\\FOO.DLL", true},
    {"*.DLL", "C:\\FOO.DLL.BAK", false},
    // Japanese paths.
    {"C:\\プログラム\\*.EXE", "c:\\プログラム\\メモ帳.exe", true},
    {"*\\予定表.EXE", "D:\\予定表.exe", true},
    {"*\\SETUP.EXE", "C:\\表SETUP.EXE", false},
    {"*\\", "C:\\ソ", false},
    {"*A", "C:\\ア", false},
    {"C:\\能\\*", "c:\\能\\x", true},
    // A "*" that gives back characters one at a time before a set: it must
    // never stop inside 表, whose second byte in Shift-JIS is "\".
    {"*[!表].EXE", "C:\\表.EXE", false},
    {"*[!表].EXE", "C:\\表A.EXE", true},
    {"*[!\\].EXE", "C:\\表.EXE", true},
    // A byte that starts no character is one character and equals no real one.
    {"?", "\xFF", true},
    {"\xFF", "\xC3\xBF", false},
};

TEST(MaskTest, MatchesTable) {
    for (const MatchCase& c : kMatchCases) {
        SCOPED_TRACE(std::string("mask \"") + c.mask + "\" path \"" + c.path + "\"");
        EXPECT_EQ(TMask(c.mask).Matches(c.path), c.expected);
    }
}

struct CompileCase {
    const char* mask;
    bool valid;
};

const CompileCase kCompileCases[] = {
    {"", true},       {"*", true},       {"[a]", true},   {"[!a]", true},  {"[a-z]", true},
    {"[[]", true},    {"[*]", true},     {"x]", true},    {"-", true},     {"[!!]", true},
    {"[z-a]", true},  {"[ぁ-ん]", true}, {"[", false},    {"[abc", false}, {"[!", false},
    {"C:\\[", false}, {"[]", false},     {"[!]", false},  {"*[]*", false}, {"[]]", false},
    {"[-a]", false},  {"[!-a]", false},  {"[a-]", false}, {"[a-", false},  {"[a-c-e]", false},
};

TEST(MaskTest, CompilesOrRefuses) {
    for (const CompileCase& c : kCompileCases) {
        SCOPED_TRACE(std::string("mask \"") + c.mask + "\"");
        EXPECT_EQ(TMask::IsValid(c.mask), c.valid);
        if (c.valid)
            EXPECT_NO_THROW(TMask{c.mask});
        else
            EXPECT_THROW(TMask{c.mask}, EMaskException);
    }
}

// Inputs that make a matcher which retries every split of every "*" run
// take exponential time; each must answer at once.
TEST(MaskTest, ManyStarsOnLongPathsFinish) {
    std::string mask;
    for (int i = 0; i < 40; ++i) mask += "*a";
    mask += "*b";
    std::string path(20000, 'a');
    EXPECT_FALSE(TMask(mask).Matches(path));
    EXPECT_TRUE(TMask(mask).Matches(path + "b"));

    std::string deep = "C:";
    for (int i = 0; i < 5000; ++i) deep += "\\あ";
    EXPECT_FALSE(TMask("*\\*\\*\\*\\*\\*\\*\\*\\*\\*\\SETUP.EXE").Matches(deep + "\\SETUP.EX"));
    EXPECT_TRUE(TMask(std::string(100000, '*') + "\\SETUP.EXE").Matches(deep + "\\setup.exe"));
}

}  // namespace
}  // namespace kalvort
