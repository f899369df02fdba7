/*
 * Converts between the program's UTF-8 and the UTF-16 of the W functions, and between UTF-8 and
 * the ANSI code page by way of UTF-16. Widen replaces each raw byte carried in a UTF-8 string with
 * one fixed character before converting, so carried bytes show as that character in the interface.
 * Utf8ToAnsi goes through Widen as well, so it does not bring carried bytes back.
 */
#include "ui/WinText.h"

#include "core/TextCodec.h"

namespace kalvort {

namespace {

std::wstring ToWide(UINT codePage, std::string_view text) {
    if (text.empty()) return {};
    // The first call measures and the second fills; a failed measure gives n of zero and so an
    // empty result.
    int n = MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring out(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n);
    return out;
}

std::string FromWide(UINT codePage, std::wstring_view text) {
    if (text.empty()) return {};
    int n = WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(codePage, 0, text.data(), static_cast<int>(text.size()), out.data(), n, nullptr,
                        nullptr);
    return out;
}

}  // namespace

std::wstring Widen(std::string_view utf8) {
    if (!HoldsRawBytes(utf8)) return ToWide(CP_UTF8, utf8);
    // A byte carried from a file is one character the code page lacked.
    std::string shown;
    for (size_t at = 0; at < utf8.size();) {
        // A carried byte takes kRawByteLength bytes of the string and is replaced as a whole.
        if (RawByteAt(utf8, at) >= 0) {
            shown += "\xEF\xBF\xBD";
            at += kRawByteLength;
        } else {
            shown += utf8[at++];
        }
    }
    return ToWide(CP_UTF8, shown);
}
std::string Narrow(std::wstring_view wide) {
    return FromWide(CP_UTF8, wide);
}

int CompareUserText(const std::string& a, const std::string& b) {
    const std::wstring first = Widen(a), second = Widen(b);
    const int order =
        CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, first.c_str(), -1, second.c_str(), -1);
    // Texts the system cannot compare keep an order all the same.
    if (order == 0) return first.compare(second);
    // CompareStringW answers 1, 2 or 3 for less, equal or greater; subtracting CSTR_EQUAL turns
    // these into -1, 0 or 1.
    return order - CSTR_EQUAL;
}
std::string Utf8ToAnsi(std::string_view utf8) {
    return FromWide(CP_ACP, Widen(utf8));
}
std::string AnsiToUtf8(std::string_view ansi) {
    return Narrow(ToWide(CP_ACP, ansi));
}

std::string WindowText(HWND wnd) {
    // One more than the length, for the terminator GetWindowTextW writes; the string is then cut
    // to the count it returns.
    std::wstring text(static_cast<size_t>(GetWindowTextLengthW(wnd)) + 1, L'\0');
    text.resize(static_cast<size_t>(GetWindowTextW(wnd, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

std::string SystemErrorMessage(DWORD code) {
    wchar_t* buffer = nullptr;
    DWORD n = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        code, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
    std::string text = n ? Narrow(std::wstring_view(buffer, n)) : std::string();
    if (buffer) LocalFree(buffer);
    // The system's messages end in a line break, trimmed here along with trailing spaces.
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' '))
        text.pop_back();
    // A code with no system message still names itself: 12345 gives "Error 12345".
    if (text.empty()) text = "Error " + std::to_string(code);
    return text;
}

}  // namespace kalvort
