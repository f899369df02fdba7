#pragma once
// What the program decides at start-up without asking the system.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvort {

// Splits a command line as the program has always done: blanks and control
// characters separate, a double quote toggles quoting and is dropped, a
// backslash is an ordinary character ("C:\" gives C:\), a pair of quotes at
// the start of a token is skipped. Gives every token, the program's own first.
std::vector<std::string> SplitCommandLine(std::string_view commandLine);

// The arguments after the program's own name, each cut at its first line
// break; empty ones are dropped (they name nothing).
std::vector<std::string> ProgramArguments(std::string_view commandLine);

// The text of a hand-over atom that a second start of ours sent: it sends
// every argument as an absolute path ("X:\..." or "\\..."). Any other
// atom is not ours to read or delete.
bool IsHandedOverPath(std::string_view text);

// What the running instance answers a hand-over message with when it took
// it (its path read or queued, its window shown or to be shown).
constexpr std::intptr_t kHandOverTaken = 0x4B41;

// How a running instance met one hand-over message.
enum class THandOverAnswer {
    Taken,
    // It is closing: it took nothing.
    Refused,
    // It did not answer in time; the message waits for it in its queue.
    Late,
    // There is no window of it, or it went before it answered.
    Gone,
};

// What a second start needs of the system to hand its arguments over.
struct THandOverSteps {
    // Creates the single-instance mutex: true when no instance holds it any
    // more, and this start is the first instance now.
    std::function<bool()> BecomeFirst;
    // One message to the running instance, with Path (none: only show the
    // window). Waits for the answer unless Wait is false; then it only posts.
    std::function<THandOverAnswer(const std::string* path, bool wait)> Send;
    std::function<void(int milliseconds)> Sleep;
};

struct THandOverResult {
    enum class TKind {
        Delivered,
        // The running instance ended meanwhile: this start goes on as the
        // first one with the arguments in Remaining.
        BecameFirst,
        // No instance took them in time; Refused: the last answer was that
        // it is closing (else none was found to answer).
        GaveUp,
    };
    TKind Kind = TKind::Delivered;
    std::vector<std::string> Remaining;
    bool Refused = false;
};

// How long a second start keeps asking, and how often.
constexpr int kHandOverPatienceMs = 10000;
constexpr int kHandOverRetryMs = 100;

// A second start hands its arguments over, one message each (one without a
// path when there are none), in order. An instance that refuses (it is
// closing) or has no window (it is still making it, or it has just gone) is
// asked again every kHandOverRetryMs up to kHandOverPatienceMs; when it has
// ended meanwhile, this start becomes the first instance with what was not
// handed over. After an instance did not answer in time, the rest is only
// posted.
THandOverResult HandOver(const std::vector<std::string>& arguments, const THandOverSteps& steps);

// The box a second start shows when it gave up.
std::string HandOverFailureText(const THandOverResult& result);

// The data file's default: the user's name with ".dat" in the program's
// folder (which ends with a backslash), or "Default.dat" when there is no
// usable name.
std::string DefaultDataFileName(const std::string& programFolder, std::string_view userName);

// "r.<major>.<minor>.<release> Build <build>" from the fixed file version.
std::string FormatVersionText(std::uint32_t versionMS, std::uint32_t versionLS);

// The folder part of a path, with its trailing backslash ("" when none).
std::string ExtractFilePath(std::string_view path);
// The part after the last backslash or colon.
std::string ExtractFileName(std::string_view path);

}  // namespace kalvort
