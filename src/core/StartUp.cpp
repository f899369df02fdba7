#include "core/StartUp.h"

#include "core/Text.h"
#include "core/Watch.h"

namespace kalvort {

namespace {
// The unsigned cast keeps bytes of 0x80 and above, which multibyte text uses, from counting as
// separators.
bool IsSeparator(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}
}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view line) {
    std::vector<std::string> tokens;
    size_t i = 0;
    for (;;) {
        for (;;) {
            while (i < line.size() && IsSeparator(line[i])) ++i;
            // After the blanks, a leading pair of quotes is skipped and the blanks scan runs
            // again, so the line `x "" y` gives only x and y: an empty quoted argument makes no
            // token.
            if (i + 1 < line.size() && line[i] == '"' && line[i + 1] == '"')
                i += 2;
            else
                break;
        }
        if (i >= line.size()) break;
        std::string token;
        bool quoted = false;
        // Inside quotes a blank stays in the token, and each quote is dropped, so `"C:\My Dir"x`
        // gives `C:\My Dirx`.
        while (i < line.size() && (quoted || !IsSeparator(line[i]))) {
            if (line[i] == '"')
                quoted = !quoted;
            else
                token += line[i];
            ++i;
        }
        tokens.push_back(std::move(token));
    }
    return tokens;
}

std::vector<std::string> ProgramArguments(std::string_view commandLine) {
    std::vector<std::string> tokens = SplitCommandLine(commandLine);
    std::vector<std::string> arguments;
    // The index starts at 1 to skip the program's own name.
    for (size_t i = 1; i < tokens.size(); ++i) {
        std::string argument = FirstLine(tokens[i]);
        if (!argument.empty()) arguments.push_back(std::move(argument));
    }
    return arguments;
}

bool IsHandedOverPath(std::string_view text) {
    return IsAbsolutePath(text);
}

THandOverResult HandOver(const std::vector<std::string>& arguments, const THandOverSteps& steps) {
    THandOverResult result;
    // With no arguments one message still goes, without a path, so that the running instance shows
    // its window.
    const size_t messages = arguments.empty() ? 1 : arguments.size();
    bool wait = true;
    int waited = 0;
    for (size_t i = 0; i < messages;) {
        const std::string* path = arguments.empty() ? nullptr : &arguments[i];
        const THandOverAnswer answer = steps.Send(path, wait);
        if (answer == THandOverAnswer::Taken || answer == THandOverAnswer::Late) {
            // One that does not answer in time would keep every later
            // message waiting as long: the rest goes as it comes.
            if (answer == THandOverAnswer::Late) wait = false;
            ++i;
            continue;
        }
        // This is overwritten on every failed try, so after GaveUp it tells only the last answer.
        result.Refused = answer == THandOverAnswer::Refused;
        // The arguments from index i on are the ones not yet taken. With no arguments, Remaining
        // stays empty.
        if (steps.BecomeFirst()) {
            result.Kind = THandOverResult::TKind::BecameFirst;
            result.Remaining.assign(
                arguments.begin() + static_cast<std::ptrdiff_t>(arguments.empty() ? 0 : i), arguments.end());
            return result;
        }
        // The waited total is never reset, so 10000 ms covers all messages together. The limit is
        // checked before the sleep, so the try made at 10000 ms is the last.
        if (waited >= kHandOverPatienceMs) {
            result.Kind = THandOverResult::TKind::GaveUp;
            return result;
        }
        steps.Sleep(kHandOverRetryMs);
        waited += kHandOverRetryMs;
    }
    return result;
}

std::string HandOverFailureText(const THandOverResult& result) {
    if (result.Refused)
        return "カルボトが終了するところなので、起動できませんでした。終わってからもう一度起動してください。";
    return "動作中のカルボトが応答しないので、起動できませんでした。";
}

std::string DefaultDataFileName(const std::string& programFolder, std::string_view userName) {
    // A name that is empty or that starts with a control character counts as unusable.
    if (userName.empty() || static_cast<unsigned char>(userName[0]) < 0x20)
        return programFolder + "Default.dat";
    return programFolder + std::string(userName) + ".dat";
}

std::string FormatVersionText(std::uint32_t ms, std::uint32_t ls) {
    // For example, 0x00010002 and 0x00030004 give "r.1.2.3 Build 4".
    return "r." + std::to_string(ms >> 16) + "." + std::to_string(ms & 0xFFFF) + "." +
           std::to_string(ls >> 16) + " Build " + std::to_string(ls & 0xFFFF);
}

std::string ExtractFilePath(std::string_view path) {
    // A colon also ends the folder, so "C:file" splits into "C:" and "file".
    size_t pos = path.find_last_of("\\:");
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

std::string ExtractFileName(std::string_view path) {
    size_t pos = path.find_last_of("\\:");
    return std::string(pos == std::string_view::npos ? path : path.substr(pos + 1));
}

}  // namespace kalvort
