#pragma once
// Wildcard masks matched against whole paths: "*" any run (backslashes and
// the empty run included), "?" one character, "[...]" a set with "-" ranges
// and "!" for the complement. Only the letters A to Z fold case; every other
// character matches only itself. Texts are UTF-8, so a character is a code
// point and no byte of a multi-byte character is ever taken for "[", "\" or
// a letter.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace kalvort {

class TMask {
public:
    // Raises EMaskException for a mask that cannot be compiled: an unclosed
    // "[", a "-" with nothing before it, an empty set.
    explicit TMask(std::string_view mask);

    bool Matches(std::string_view text) const;

    static bool IsValid(std::string_view mask);

private:
    // The compiled form: one token per character of the mask, a run of "*"
    // folded into one token.
    struct Token {
        enum class Kind { Char, AnyChar, AnyRun, Set };
        Kind kind = Kind::Char;
        char32_t ch = 0;                                    // Char: ASCII letters upper-cased
        bool complement = false;                            // Set
        std::vector<std::pair<char32_t, char32_t>> ranges;  // Set: inclusive, as written
        bool Accepts(char32_t c) const;
    };

    static bool Compile(std::string_view mask, std::vector<Token>& tokens);

    std::vector<Token> tokens_;
};

}  // namespace kalvort
