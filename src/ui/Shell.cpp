/*
 * Implements the shell service over Win32. Execute widens its UTF-8 arguments and passes them to
 * ShellExecuteW. The message and exception boxes go through the Application object, and
 * WindowsFolder reads the system directory into a buffer that GrowingText sizes. Shell() hands out
 * one function-local instance, built on its first call.
 */
#include "ui/Shell.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include "ui/Application.h"
#include "ui/WinText.h"

namespace kalvort {

int TWin32Shell::Execute(void* owner, const std::string& verb, const std::string& file,
                         const std::string& parameters, const std::string& directory, int show) {
    std::wstring wideVerb = Widen(verb), wideFile = Widen(file), wideParameters = Widen(parameters),
                 wideDirectory = Widen(directory);
    // An empty verb, parameters or directory goes as null, so ShellExecuteW applies its defaults
    // instead of an empty string; the file is always passed.
    auto orNull = [](const std::wstring& text) { return text.empty() ? nullptr : text.c_str(); };
    HINSTANCE result = ShellExecuteW(static_cast<HWND>(owner), orNull(wideVerb), wideFile.c_str(),
                                     orNull(wideParameters), orNull(wideDirectory), show);
    return static_cast<int>(reinterpret_cast<INT_PTR>(result));
}

void TWin32Shell::ShowMessage(const std::string& text) {
    Application().ShowMessageBox(text, Application().Title(), MB_OK);
}

void TWin32Shell::ShowException(const std::string& message) {
    Application().ShowException(message);
}

std::string TWin32Shell::WindowsFolder() {
    return Narrow(GrowingText(
        [](wchar_t* buffer, size_t size) { return GetWindowsDirectoryW(buffer, static_cast<UINT>(size)); }));
}

TWin32Shell& Shell() {
    static TWin32Shell shell;
    return shell;
}

}  // namespace kalvort
