#pragma once
// The file system of the running Windows.

#include "core/FileSystem.h"

namespace kalvort {

class TWin32FileSystem : public IFileSystem {
public:
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
};

// The one the program uses.
TWin32FileSystem& FileSystem();

}  // namespace kalvort
