/*
 * Checks the start-up helpers as plain functions: splitting a command line, picking the program's
 * arguments, recognising a path sent by a second start, the hand-over loop, the default data file
 * name, the version text and path splitting. HandOver is driven only through the THandOverSteps
 * callbacks that ScriptedInstance builds. Every send, post and mutex check therefore lands in one
 * ordered log, and all waiting is added up in a counter rather than slept. Each table test wraps
 * its case in SCOPED_TRACE so that a failure names its input.
 */
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "core/StartUp.h"

namespace kalvort {
namespace {

TEST(SplitCommandLine, FollowsTheProgramsOwnRules) {
    // The tab-and-control case splits its literal after \x01 because a hex escape takes every
    // following hex digit; written as one piece, \x01b would be a single character.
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
    // Trace: the tokens are k.exe, a CR b, c LF d and e; the first token is dropped and each of
    // the others is cut at its first CR or LF, giving a, c and e.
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
    // In these cases only a drive letter, a colon and a backslash, or a leading double backslash,
    // passes; a digit before the colon, a forward slash or a missing root fails.
    for (const auto& [text, expected] : cases) EXPECT_EQ(IsHandedOverPath(text), expected) << text;
}

// A running instance that answers as scripted; when the script runs out it
// keeps giving its last answer. The log says what the second start did.
class ScriptedInstance {
public:
    // Send returns the front answer and pops it only while another remains, so the last scripted
    // answer repeats for every later send.
    std::deque<THandOverAnswer> answers;
    // Whether the mutex is free at each try; the last one holds from then on.
    std::deque<bool> free = {false};
    std::vector<std::string> log;
    // Sum of the milliseconds HandOver asked to wait; Sleep never blocks, so the ten-second
    // patience test finishes at once.
    int slept = 0;

    THandOverSteps Steps() {
        THandOverSteps steps;
        steps.Send = [this](const std::string* path, bool wait) {
            // A wait of true logs send and false logs post; the null path used when there are no
            // arguments logs (none).
            log.push_back((wait ? "send " : "post ") + (path ? *path : std::string("(none)")));
            const THandOverAnswer answer = answers.front();
            if (answers.size() > 1) answers.pop_front();
            return answer;
        };
        steps.BecomeFirst = [this] {
            log.push_back("mutex");
            const bool result = free.front();
            if (free.size() > 1) free.pop_front();
            return result;
        };
        steps.Sleep = [this](int ms) { slept += ms; };
        return steps;
    }
};

using enum THandOverAnswer;
using Kind = THandOverResult::TKind;
using Strings = std::vector<std::string>;

// Every answer is Taken, so each argument goes out once with wait set and HandOver never checks
// the mutex or sleeps; without arguments exactly one pathless send is made.
TEST(HandOver, SendsEachArgumentOnceInOrderOrOneMessageWithoutAny) {
    ScriptedInstance running;
    running.answers = {Taken};
    EXPECT_EQ(HandOver({"C:\\a", "C:\\b"}, running.Steps()).Kind, Kind::Delivered);
    EXPECT_EQ(running.log, (Strings{"send C:\\a", "send C:\\b"}));
    EXPECT_EQ(running.slept, 0);

    ScriptedInstance bare;
    bare.answers = {Taken};
    EXPECT_EQ(HandOver({}, bare.Steps()).Kind, Kind::Delivered);
    EXPECT_EQ(bare.log, Strings{"send (none)"});
}

TEST(HandOver, AsksAClosingOrMissingInstanceAgainAndTakesOverWhenItHasEnded) {
    struct Case {
        const char* name;
        Strings arguments;
        std::deque<THandOverAnswer> answers;
        std::deque<bool> free;
        Kind kind;
        Strings remaining;
        Strings log;
    };
    // Trace of the third case: C:\a is taken; C:\b is refused, the mutex is still held, C:\b is
    // sent again and answered Gone, then the mutex is free, so this start becomes the first and
    // keeps C:\b and C:\c, the ones not yet taken.
    const Case cases[] = {
        {"refused, then taken",
         {"C:\\a"},
         {Refused, Refused, Taken},
         {false},
         Kind::Delivered,
         {},
         {"send C:\\a", "mutex", "send C:\\a", "mutex", "send C:\\a"}},
        {"refused, then the instance is gone",
         {"C:\\a", "C:\\b"},
         {Refused},
         {false, true},
         Kind::BecameFirst,
         {"C:\\a", "C:\\b"},
         {"send C:\\a", "mutex", "send C:\\a", "mutex"}},
        {"the first taken, the second refused: only the rest remains",
         {"C:\\a", "C:\\b", "C:\\c"},
         {Taken, Refused, Gone},
         {false, true},
         Kind::BecameFirst,
         {"C:\\b", "C:\\c"},
         {"send C:\\a", "send C:\\b", "mutex", "send C:\\b", "mutex"}},
        {"no window yet, then taken",
         {},
         {Gone, Taken},
         {false},
         Kind::Delivered,
         {},
         {"send (none)", "mutex", "send (none)"}},
        {"without arguments nothing remains",
         {},
         {Refused},
         {true},
         Kind::BecameFirst,
         {},
         {"send (none)", "mutex"}},
        {"late: the rest is only posted",
         {"C:\\a", "C:\\b", "C:\\c"},
         {Late, Taken},
         {false},
         Kind::Delivered,
         {},
         {"send C:\\a", "post C:\\b", "post C:\\c"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedInstance running;
        running.answers = c.answers;
        running.free = c.free;
        const THandOverResult result = HandOver(c.arguments, running.Steps());
        EXPECT_EQ(result.Kind, c.kind);
        EXPECT_EQ(result.Remaining, c.remaining);
        EXPECT_EQ(running.log, c.log);
    }
}

// With Refused or Gone repeating and the mutex never free, HandOver keeps asking until its waits
// add up to 10000 ms and then reports GaveUp; Refused in the result records which answer it got,
// and the two causes give different failure texts.
TEST(HandOver, GivesUpAfterItsPatienceAndSaysWhy) {
    for (THandOverAnswer answer : {Refused, Gone}) {
        ScriptedInstance running;
        running.answers = {answer};
        const THandOverResult result = HandOver({"C:\\a"}, running.Steps());
        EXPECT_EQ(result.Kind, Kind::GaveUp);
        EXPECT_EQ(running.slept, 10000) << "about ten seconds";
        EXPECT_EQ(result.Refused, answer == Refused);
        EXPECT_FALSE(HandOverFailureText(result).empty());
    }
    ScriptedInstance closing, missing;
    closing.answers = {Refused};
    missing.answers = {Gone};
    EXPECT_NE(HandOverFailureText(HandOver({}, closing.Steps())),
              HandOverFailureText(HandOver({}, missing.Steps())));
}

// The user name becomes the file name under the given folder with .dat added; an empty name or one
// holding the control character \x1f falls back to Default, while a leading space is kept. The
// \x1f literal is split for the same hex-escape reason as in the command-line table.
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
    // Each 32-bit value gives two 16-bit numbers, high word first: 0x00010003 gives 1 and 3,
    // 0x000B0024 gives 11 and 36, and the second line shows each part is read unsigned up to
    // 65535.
    EXPECT_EQ(FormatVersionText(0x00010003, 0x000B0024), "r.1.3.11 Build 36");
    EXPECT_EQ(FormatVersionText(0xFFFF0000, 0x0000FFFF), "r.65535.0.0 Build 65535");
}

// The path part keeps its trailing separator, and a colon counts as one, so C:k.exe gives C:; a
// name with neither separator has an empty path.
TEST(ExtractFilePath, SplitsAtTheLastBackslashOrColon) {
    EXPECT_EQ(ExtractFilePath("C:\\Tools\\k.exe"), "C:\\Tools\\");
    EXPECT_EQ(ExtractFileName("C:\\Tools\\k.exe"), "k.exe");
    EXPECT_EQ(ExtractFilePath("C:k.exe"), "C:");
    EXPECT_EQ(ExtractFilePath("k.exe"), "");
    EXPECT_EQ(ExtractFileName("\\\\server\\share\\日本.txt"), "日本.txt");
}

}  // namespace
}  // namespace kalvort
