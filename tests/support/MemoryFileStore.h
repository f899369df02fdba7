#pragma once
// An in-memory disk for the data-file tests: files as byte strings, folders,
// read-only and hidden marks, and failures on demand (the n-th write, a
// copy, a read). Temporary files of a replacement (named as the real disk
// names them) stay visible in Files() until they are committed or dropped,
// so a test sees any left behind.

#include <map>
#include <memory>
#include <set>
#include <string>

#include "core/FileStore.h"

namespace kalvort::test {

class MemoryFileStore : public IFileStore {
public:
    // Paths are Windows paths ("C:\data\user.dat"); a folder is named with
    // or without its trailing backslash.
    void AddFolder(const std::string& folder);
    void Put(const std::string& path, std::string bytes);
    // Null when there is no such file.
    const std::string* Get(const std::string& path) const;
    const std::map<std::string, std::string>& Files() const { return files_; }
    void SetReadOnly(const std::string& path) { readOnly_.insert(path); }
    void SetHidden(const std::string& path) { hidden_.insert(path); }
    void SetUnreadable(const std::string& path, bool unreadable = true) {
        if (unreadable)
            unreadable_.insert(path);
        else
            unreadable_.erase(path);
    }

    // The N-th call of IFileReplacement::Write from now on raises (1 = the
    // next one); 0 never.
    void FailWrite(int n) {
        failWriteAt_ = n;
        writes_ = 0;
    }
    int Writes() const { return writes_; }
    void FailCopies(bool fail) { failCopies_ = fail; }
    int Copies() const { return copies_; }

    bool FileExists(const std::string& path) override;
    bool DirectoryExists(const std::string& path) override;
    std::string ReadAll(const std::string& path) override;
    std::unique_ptr<IFileReplacement> BeginReplace(const std::string& path) override;
    bool Copy(const std::string& source, const std::string& target) override;
    bool ForceDirectories(const std::string& path) override;
    // Temporary files of replacements still under way count as held open.
    void RemoveTemporaryFiles(const std::string& folder) override;

private:
    class Replacement;
    static std::string FolderKey(std::string folder);

    std::map<std::string, std::string> files_;
    std::set<std::string> folders_;
    std::set<std::string> readOnly_;
    std::set<std::string> hidden_;
    std::set<std::string> unreadable_;
    std::set<std::string> openTemporaries_;
    int failWriteAt_ = 0;
    int writes_ = 0;
    bool failCopies_ = false;
    int copies_ = 0;
    int temporaries_ = 0;
};

}  // namespace kalvort::test
