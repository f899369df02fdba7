#pragma once
// What the program asks of the file system about a path. Existence is
// decided by the path's attributes, never by a search, so that a wildcard
// in a name never "exists".

#include <string>

namespace kalvort {

class IFileSystem {
public:
    virtual ~IFileSystem() = default;
    // The path exists and is no folder.
    virtual bool FileExists(const std::string& path) = 0;
    // The path exists and is a folder.
    virtual bool DirectoryExists(const std::string& path) = 0;
};

}  // namespace kalvort
