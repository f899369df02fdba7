#pragma once
// The disk of the running Windows, as the data file and "Color.dat" use it.

#include "core/FileStore.h"

namespace kalvort {

class TWin32FileStore : public IFileStore {
public:
    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    // Opened for reading with writes by others denied meanwhile.
    std::string ReadAll(const std::string& path) override;
    // The temporary file is made in the target's folder, so that the
    // replacement is a rename on the same volume.
    std::unique_ptr<IFileReplacement> BeginReplace(const std::string& path) override;
    // Through a temporary file and a replacement, never over the old target.
    bool Copy(const std::string& source, const std::string& target) override;
    bool ForceDirectories(const std::string& path) override;
    void RemoveTemporaryFiles(const std::string& folder) override;
};

// The one the program uses.
TWin32FileStore& FileStore();

}  // namespace kalvort
