/*
 * Reads whole files and writes them by replacement. BeginReplace creates a new temporary file
 * beside the target, the caller writes into the returned IFileReplacement, and Commit flushes it
 * and moves it over the target. A replacement destroyed without a successful Commit closes and
 * deletes its temporary file, leaving the target as it was. Failures are thrown as EFOpenError,
 * EFCreateError or EWriteError, whose text names the path and the system's reason.
 * RemoveTemporaryFiles deletes leftovers of the temporary name pattern, ForceDirectories creates a
 * chain of folders, and FileStore hands out one shared instance.
 */
#include "ui/FileStore.h"

#include <windows.h>

#include <algorithm>

#include "core/StartUp.h"
#include "ui/FileSystem.h"
#include "ui/Handles.h"
#include "ui/WinText.h"

namespace kalvort {

namespace {

// The platform's wording: what failed, "the path", and the system's reason.
std::string Message(const char* what, const std::string& path, DWORD code) {
    // Example: Message("Cannot open file", "a.txt", code) gives Cannot open file "a.txt". followed
    // by the system's text for code.
    std::string text = what;
    text += " \"";
    text += path;
    text += "\". ";
    text += SystemErrorMessage(code);
    return text;
}

EFOpenError OpenError(const std::string& path, DWORD code) {
    return EFOpenError(Message("Cannot open file", path, code));
}

EFCreateError CreateError(const std::string& path, DWORD code) {
    return EFCreateError(Message("Cannot create file", path, code));
}

EWriteError WriteError(const std::string& path, DWORD code) {
    return EWriteError(Message("Stream write error", path, code));
}

// Owns the open temporary file and its name until Commit renames it to the target.
class TWin32Replacement : public IFileReplacement {
public:
    TWin32Replacement(std::string target, std::wstring temporary, UniqueHandle file)
        : target_(std::move(target)), temporary_(std::move(temporary)), file_(std::move(file)) {}

    ~TWin32Replacement() override {
        // Once committed, the temporary file has become the target and must stay.
        if (committed_) return;
        // Closed first, because the handle was opened with no sharing and would block the delete.
        file_.reset();
        DeleteFileW(temporary_.c_str());
    }

    void Write(std::string_view bytes) override {
        while (!bytes.empty()) {
            // At most 1 << 30 bytes per call, since WriteFile takes a DWORD count; 3 GiB goes in
            // three calls.
            const DWORD size = static_cast<DWORD>(std::min<size_t>(bytes.size(), 1u << 30));
            DWORD written = 0;
            if (!WriteFile(file_.get(), bytes.data(), size, &written, nullptr))
                throw WriteError(target_, GetLastError());
            // A short write is a full disk.
            if (written != size) throw WriteError(target_, ERROR_DISK_FULL);
            bytes.remove_prefix(size);
        }
    }

    void Commit() override {
        // Flushed before the rename, so the data is on disk before the target's name points at it.
        if (!FlushFileBuffers(file_.get())) throw WriteError(target_, GetLastError());
        // The unshared handle is closed because it would otherwise block the move.
        file_.reset();
        if (!MoveFileExW(temporary_.c_str(), Widen(target_).c_str(),
                         MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            throw CreateError(target_, GetLastError());
        // Set only after the move succeeds; a throw leaves it false, so the destructor deletes the
        // temporary file.
        committed_ = true;
    }

private:
    std::string target_;
    std::wstring temporary_;
    UniqueHandle file_;
    bool committed_ = false;
};

}  // namespace

bool TWin32FileStore::FileExists(const std::string& path) {
    return FileSystem().FileExists(path);
}

bool TWin32FileStore::DirectoryExists(const std::string& path) {
    return FileSystem().DirectoryExists(path);
}

std::string TWin32FileStore::ReadAll(const std::string& path) {
    // FILE_SHARE_READ lets others read the file while it is read here, but not write to it.
    UniqueHandle file = OwnHandle(CreateFileW(Widen(path).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file) throw OpenError(path, GetLastError());
    LARGE_INTEGER size{};
    if (!GetFileSizeEx(file.get(), &size)) throw OpenError(path, GetLastError());
    // The limit keeps the whole size within one DWORD count for ReadFile.
    if (size.QuadPart > 0x7FFFFFFF) throw OpenError(path, ERROR_FILE_TOO_LARGE);
    std::string bytes(static_cast<size_t>(size.QuadPart), '\0');
    size_t done = 0;
    while (done < bytes.size()) {
        DWORD read = 0;
        if (!ReadFile(file.get(), bytes.data() + done, static_cast<DWORD>(bytes.size() - done), &read,
                      nullptr))
            throw OpenError(path, GetLastError());
        // Zero bytes means the file ended before its size said, for example if it shrank; the
        // resize below trims the rest.
        if (read == 0) break;
        done += read;
    }
    bytes.resize(done);
    return bytes;
}

std::unique_ptr<IFileReplacement> TWin32FileStore::BeginReplace(const std::string& path) {
    const std::wstring target = Widen(path);
    // INVALID_FILE_ATTRIBUTES, a target that does not exist, lets the replacement go ahead;
    // directories are refused like read-only and hidden files.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    // A read-only or hidden file is not replaced behind the user's back.
    if (attributes != INVALID_FILE_ATTRIBUTES &&
        (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_DIRECTORY)))
        throw CreateError(path, ERROR_ACCESS_DENIED);
    // A name of our own pattern that no file has yet, so that the start can
    // tell the leftovers of a killed save from anything else.
    const std::string folder = ExtractFilePath(path);
    // Shared by every call in the process, so calls in the same tick still start from different
    // numbers.
    static std::uint32_t counter = 0;
    // Mixes the tick count, the process id and the counter into the first number tried.
    std::uint32_t number = (GetTickCount() * 2654435761u) ^ (GetCurrentProcessId() << 16) ^ ++counter;
    // Up to 1001 names are tried, each one number past the last.
    for (int attempt = 0;; ++attempt, ++number) {
        const std::wstring temporary = Widen(folder + TemporaryFileName(number));
        // CREATE_NEW fails with ERROR_FILE_EXISTS rather than opening a file that is already
        // there.
        UniqueHandle file = OwnHandle(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                                  FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) return std::make_unique<TWin32Replacement>(path, temporary, std::move(file));
        const DWORD code = GetLastError();
        // Any error other than a name clash, or a clash on the last attempt, is thrown.
        if (code != ERROR_FILE_EXISTS || attempt == 1000) throw CreateError(path, code);
    }
}

bool TWin32FileStore::Copy(const std::string& source, const std::string& target) {
    return CopyByReplacement(*this, source, target);
}

void TWin32FileStore::RemoveTemporaryFiles(const std::string& folder) {
    WIN32_FIND_DATAW data;
    // The wildcard only narrows the search, and IsTemporaryFileName decides. Folder is joined
    // without a separator, so it must end in one.
    HANDLE find = FindFirstFileW(Widen(folder + "~kalvort-*.tmp").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return;
    do {
        // Directories whose names match are skipped.
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) continue;
        const std::string name = Narrow(data.cFileName);
        // One that a save still holds open cannot be deleted, and stays.
        if (IsTemporaryFileName(name)) DeleteFileW(Widen(folder + name).c_str());
    } while (FindNextFileW(find, &data));
    FindClose(find);
}

bool TWin32FileStore::ForceDirectories(const std::string& path) {
    std::string folder = path;
    while (!folder.empty() && folder.back() == '\\') folder.pop_back();
    if (folder.empty()) return false;
    if (DirectoryExists(folder)) return true;
    std::string parent = ExtractFilePath(folder);
    while (!parent.empty() && parent.back() == '\\') parent.pop_back();
    // Each step is shorter, down to the drive or the server.
    if (!parent.empty() && parent.size() < folder.size()) ForceDirectories(parent);
    // A failed create still counts when the folder exists by now.
    return CreateDirectoryW(Widen(folder).c_str(), nullptr) || DirectoryExists(folder);
}

TWin32FileStore& FileStore() {
    // Created on first call; every caller shares this one store.
    static TWin32FileStore store;
    return store;
}

}  // namespace kalvort
