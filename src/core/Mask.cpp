#include "core/Mask.h"

#include "core/Exceptions.h"

namespace kalvort {

namespace {

// A byte that does not start a well-formed UTF-8 sequence is one character of
// its own, mapped to a lone surrogate so that it never equals a real one.
char32_t BadByte(unsigned char b) {
    return 0xDC00 + b;
}

// Decodes the character at Pos and moves Pos past it.
char32_t NextChar(std::string_view s, size_t& pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(s[i]); };
    unsigned char b = byte(pos);
    if (b < 0x80) {
        ++pos;
        return b;
    }
    size_t len;
    char32_t cp, min;
    if (b >= 0xC2 && b <= 0xDF) {
        len = 2, cp = b & 0x1F, min = 0x80;
    } else if (b >= 0xE0 && b <= 0xEF) {
        len = 3, cp = b & 0x0F, min = 0x800;
    } else if (b >= 0xF0 && b <= 0xF4) {
        len = 4, cp = b & 0x07, min = 0x10000;
    } else {
        ++pos;
        return BadByte(b);
    }
    if (pos + len > s.size()) {
        ++pos;
        return BadByte(b);
    }
    for (size_t i = 1; i < len; ++i) {
        unsigned char t = byte(pos + i);
        if ((t & 0xC0) != 0x80) {
            ++pos;
            return BadByte(b);
        }
        cp = (cp << 6) | (t & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++pos;
        return BadByte(b);
    }
    pos += len;
    return cp;
}

char32_t Upper(char32_t c) {
    return c >= 'a' && c <= 'z' ? c - 32 : c;
}

// The other case of an ASCII letter; any other character is itself.
char32_t OtherCase(char32_t c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    if (c >= 'A' && c <= 'Z') return c + 32;
    return c;
}

}  // namespace

// Sets: "!" right after "[" makes the complement; the first "]" after that
// closes the set, so "[]" and "[!]" are empty sets and refused. Inside a set
// "[" and "*" and "?" are plain members. "-" needs a single character before
// it (not the set's start, not the end of another range) and takes the next
// character, whatever it is, as the range's end: "[a-]" is unclosed. Range
// ends compare in code point order, letters as written; a range whose start
// lies above its end holds nothing. A character belongs to a set when it or
// the other case of an ASCII letter does, so "[a-c]" takes "B" and "[A-z]"
// takes "\" as its code points say.
bool TMask::Token::Accepts(char32_t c) const {
    if (kind == Kind::AnyChar) return true;
    if (kind == Kind::Char) return Upper(c) == ch;
    char32_t other = OtherCase(c);
    bool in = false;
    for (const auto& [lo, hi] : ranges)
        if ((c >= lo && c <= hi) || (other >= lo && other <= hi)) {
            in = true;
            break;
        }
    return in != complement;
}

bool TMask::Compile(std::string_view mask, std::vector<Token>& tokens) {
    tokens.clear();
    size_t pos = 0;
    while (pos < mask.size()) {
        char32_t c = NextChar(mask, pos);
        Token token;
        if (c == '*') {
            if (!tokens.empty() && tokens.back().kind == Token::Kind::AnyRun) continue;
            token.kind = Token::Kind::AnyRun;
        } else if (c == '?') {
            token.kind = Token::Kind::AnyChar;
        } else if (c == '[') {
            token.kind = Token::Kind::Set;
            if (pos < mask.size() && mask[pos] == '!') {
                token.complement = true;
                ++pos;
            }
            bool closed = false;
            bool single = false;  // the last member is a single character
            while (pos < mask.size()) {
                char32_t m = NextChar(mask, pos);
                if (m == ']') {
                    closed = true;
                    break;
                }
                if (m == '-') {
                    if (!single || pos >= mask.size()) return false;
                    token.ranges.back().second = NextChar(mask, pos);
                    single = false;
                } else {
                    token.ranges.emplace_back(m, m);
                    single = true;
                }
            }
            if (!closed || token.ranges.empty()) return false;
        } else {
            token.ch = Upper(c);
        }
        tokens.push_back(std::move(token));
    }
    return true;
}

TMask::TMask(std::string_view mask) {
    if (!Compile(mask, tokens_)) throw EMaskException("'" + std::string(mask) + "' is an invalid mask");
}

bool TMask::IsValid(std::string_view mask) {
    std::vector<Token> tokens;
    return Compile(mask, tokens);
}

// Each token but "*" takes exactly one character, so a failed step only has
// to go back to the last "*" and let it take one character more: earlier
// stars never need to be revisited. Time is at most mask length times text
// length, whatever the number of stars.
bool TMask::Matches(std::string_view text) const {
    size_t t = 0, pos = 0;
    size_t starToken = tokens_.size();  // none yet
    size_t starPos = 0;                 // where the last "*" run's text ends
    while (pos < text.size()) {
        if (t < tokens_.size() && tokens_[t].kind == Token::Kind::AnyRun) {
            starToken = t++;
            starPos = pos;
            continue;
        }
        size_t next = pos;
        char32_t c = NextChar(text, next);
        if (t < tokens_.size() && tokens_[t].Accepts(c)) {
            ++t;
            pos = next;
            continue;
        }
        if (starToken == tokens_.size()) return false;
        t = starToken + 1;
        NextChar(text, starPos);
        pos = starPos;
    }
    while (t < tokens_.size() && tokens_[t].kind == Token::Kind::AnyRun) ++t;
    return t == tokens_.size();
}

}  // namespace kalvort
