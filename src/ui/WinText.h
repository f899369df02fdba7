#pragma once
// Text at the Win32 boundary: the program keeps UTF-8 inside and calls the
// W functions; byte formats of the system's ANSI code page are converted
// exactly where they are read or written.

#include <windows.h>

#include <string>
#include <string_view>

#include "core/Exceptions.h"

namespace kalvort {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view wide);

// UTF-8 to and from the system's ANSI code page (932 on a Japanese system).
std::string Utf8ToAnsi(std::string_view utf8);
std::string AnsiToUtf8(std::string_view ansi);

// A window's text.
std::string WindowText(HWND wnd);

// Two texts in the user's locale's order, without regard to case: negative,
// zero or positive.
int CompareUserText(const std::string& a, const std::string& b);

// The text that Call(buffer, size) writes into a buffer of Size characters,
// answering how many it wrote: the buffer grows until the text fits (one
// that fills it may have been cut).
template <class Call>
std::wstring GrowingText(Call call) {
    constexpr size_t kLongest = size_t{1} << 20;
    std::wstring text(64, L'\0');
    for (;;) {
        const size_t n = call(text.data(), text.size());
        if (n + 1 < text.size()) {
            text.resize(n);
            return text;
        }
        // A call that keeps filling every buffer has failed.
        if (text.size() >= kLongest) return {};
        text.resize(text.size() * 2);
    }
}

// The system's message for a Win32 error code.
std::string SystemErrorMessage(DWORD code);

// A Win32 call that failed where the program cannot go on without it.
class EWin32Error : public Exception {
public:
    EWin32Error(const std::string& call, DWORD code)
        : Exception(call + ": " + SystemErrorMessage(code)), code_(code) {}
    DWORD Code() const { return code_; }

private:
    DWORD code_;
};

}  // namespace kalvort
