/*
 * An in-memory file store keyed by exact path, with folders keyed without trailing backslashes.
 * Replacing a file goes through Replacement: BeginReplace checks the target and its folder and
 * names a temporary in that folder from a running counter; the Replacement creates it empty and
 * marks it open. Writes append to it, Commit moves its bytes onto the target, and destruction
 * without Commit erases it. Tests can fail the n-th write, refuse read-only, hidden or unreadable
 * paths, and fail copies.
 */
#include "support/MemoryFileStore.h"

#include "core/StartUp.h"

namespace kalvort::test {

class MemoryFileStore::Replacement : public IFileReplacement {
public:
    Replacement(MemoryFileStore& store, std::string target, std::string temporary)
        : store_(store), target_(std::move(target)), temporary_(std::move(temporary)) {
        // operator[] makes an empty entry, so the temporary exists before any write.
        store_.files_[temporary_];
        // RemoveTemporaryFiles leaves open temporaries alone.
        store_.openTemporaries_.insert(temporary_);
    }
    ~Replacement() override {
        store_.openTemporaries_.erase(temporary_);
        if (!committed_) store_.files_.erase(temporary_);
    }

    void Write(std::string_view bytes) override {
        ++store_.writes_;
        // Writes are counted across all replacements: a failWriteAt_ of 3 fails the third write
        // overall, and a 10-byte write then leaves 5 bytes.
        if (store_.writes_ == store_.failWriteAt_) {
            // A short write: part of the bytes reached the disk.
            store_.files_[temporary_].append(bytes.substr(0, bytes.size() / 2));
            throw EWriteError("Stream write error");
        }
        store_.files_[temporary_].append(bytes);
    }
    void Commit() override {
        std::string bytes = std::move(store_.files_[temporary_]);
        store_.files_.erase(temporary_);
        store_.files_[target_] = std::move(bytes);
        // After a commit the destructor leaves the files alone.
        committed_ = true;
    }

private:
    MemoryFileStore& store_;
    std::string target_;
    std::string temporary_;
    bool committed_ = false;
};

std::string MemoryFileStore::FolderKey(std::string folder) {
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    return folder;
}

void MemoryFileStore::AddFolder(const std::string& folder) {
    folders_.insert(FolderKey(folder));
}

void MemoryFileStore::Put(const std::string& path, std::string bytes) {
    files_[path] = std::move(bytes);
}

const std::string* MemoryFileStore::Get(const std::string& path) const {
    auto it = files_.find(path);
    return it == files_.end() ? nullptr : &it->second;
}

bool MemoryFileStore::FileExists(const std::string& path) {
    return files_.contains(path);
}

bool MemoryFileStore::DirectoryExists(const std::string& path) {
    std::string key = FolderKey(path);
    return !key.empty() && folders_.contains(key);
}

std::string MemoryFileStore::ReadAll(const std::string& path) {
    auto it = files_.find(path);
    // An existing file listed as unreadable is refused like a missing one.
    if (it == files_.end() || unreadable_.contains(path))
        throw EFOpenError("Cannot open file \"" + path + "\"");
    return it->second;
}

std::unique_ptr<IFileReplacement> MemoryFileStore::BeginReplace(const std::string& path) {
    auto refuse = [&] { return EFCreateError("Cannot create file \"" + path + "\""); };
    // Refuses read-only, hidden and folder paths first, then a target whose folder does not exist.
    if (readOnly_.contains(path) || hidden_.contains(path) || DirectoryExists(path)) throw refuse();
    if (!DirectoryExists(ExtractFilePath(path))) throw refuse();
    std::string temporary =
        ExtractFilePath(path) + TemporaryFileName(static_cast<std::uint32_t>(++temporaries_));
    return std::make_unique<Replacement>(*this, path, std::move(temporary));
}

bool MemoryFileStore::Copy(const std::string& source, const std::string& target) {
    // Counted even when the copy fails: failCopies_, a missing source, a read-only target or a
    // missing target folder each give false.
    ++copies_;
    auto it = files_.find(source);
    if (failCopies_ || it == files_.end() || readOnly_.contains(target)) return false;
    if (!DirectoryExists(ExtractFilePath(target))) return false;
    files_[target] = it->second;
    return true;
}

void MemoryFileStore::RemoveTemporaryFiles(const std::string& folder) {
    const std::string key = FolderKey(folder);
    for (auto it = files_.begin(); it != files_.end();) {
        const std::string& path = it->first;
        // A file counts only if its folder matches and the name after that folder is a temporary
        // name.
        const bool ours = FolderKey(ExtractFilePath(path)) == key &&
                          IsTemporaryFileName(std::string_view(path).substr(ExtractFilePath(path).size()));
        if (ours && !openTemporaries_.contains(path))
            it = files_.erase(it);
        else
            ++it;
    }
}

bool MemoryFileStore::ForceDirectories(const std::string& path) {
    std::string key = FolderKey(path);
    if (key.empty()) return false;
    // Each prefix up to a backslash is added: "C:\A\B" adds "C:" and "C:\A", then "C:\A\B" below.
    for (std::size_t at = key.find('\\'); at != std::string::npos; at = key.find('\\', at + 1))
        folders_.insert(key.substr(0, at));
    folders_.insert(key);
    return true;
}

}  // namespace kalvort::test
