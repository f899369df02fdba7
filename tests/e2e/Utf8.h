#pragma once
// UTF-16 to UTF-8, for the test programs' records and the tests' messages.

#include <windows.h>

#include <string>

namespace kalvort::e2e {

inline std::string Utf8(const std::wstring& text) {
    const int size = static_cast<int>(text.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), size, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), size, out.data(), n, nullptr, nullptr);
    return out;
}

}  // namespace kalvort::e2e
