/*
 * Answers whether a path names a file or a folder on the running Windows by reading its
 * attributes; both questions share one lookup that rejects some paths up front.
 */
#include "ui/FileSystem.h"

#include <windows.h>

#include "ui/WinText.h"

namespace kalvort {

namespace {
// An empty path, or one holding * or ?, gives INVALID_FILE_ATTRIBUTES without asking the system,
// so both checks below answer false for it.
DWORD Attributes(const std::string& path) {
    if (path.empty() || path.find_first_of("*?") != std::string::npos) return INVALID_FILE_ATTRIBUTES;
    return GetFileAttributesW(Widen(path).c_str());
}
}  // namespace

bool TWin32FileSystem::FileExists(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool TWin32FileSystem::DirectoryExists(const std::string& path) {
    DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

TWin32FileSystem& FileSystem() {
    static TWin32FileSystem fileSystem;
    return fileSystem;
}

}  // namespace kalvort
