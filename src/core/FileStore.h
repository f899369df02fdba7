#pragma once
// What the data file and "Color.dat" need of the disk. A file is read whole
// and written whole; a new content goes into a temporary file beside the old
// one, and only a complete, flushed temporary file takes the old one's place,
// so a failed save (a full disk, a crash) never leaves a cut file behind.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "core/Exceptions.h"
#include "core/FileSystem.h"

namespace kalvort {

// A file that cannot be read or written as a text file.
class EInOutError : public Exception {
public:
    using Exception::Exception;
};

// A write that did not complete (a full disk, a lost network share).
class EWriteError : public Exception {
public:
    using Exception::Exception;
};

// The new content of one file, on its way. Freed without Commit, it removes
// its temporary file and the old file stays as it was.
class IFileReplacement {
public:
    virtual ~IFileReplacement() = default;
    // Every write is checked: EWriteError when not all bytes were written.
    virtual void Write(std::string_view bytes) = 0;
    // Flushes the temporary file to the disk and puts it in the file's
    // place. EWriteError or EFCreateError; the old file then stays.
    virtual void Commit() = 0;
};

class IFileStore : public IFileSystem {
public:
    // The whole file; EFOpenError when it cannot be opened or read.
    virtual std::string ReadAll(const std::string& path) = 0;
    // Starts a new content for Path. EFCreateError, with no temporary file
    // made, when Path is read-only, hidden or a folder, or when no file can
    // be made in its folder.
    virtual std::unique_ptr<IFileReplacement> BeginReplace(const std::string& path) = 0;
    // A byte-for-byte copy of Source that takes Target's place the way a new
    // content does, so an existing Target is never cut; false when it fails
    // (an existing Target then stays as it was).
    virtual bool Copy(const std::string& source, const std::string& target) = 0;
    // Makes the folder and every missing folder above it; false when that fails.
    virtual bool ForceDirectories(const std::string& path) = 0;
    // Deletes the temporary files that replacements left in Folder when they
    // were cut off (a program killed during a save). One that a process
    // still holds open stays; names of any other pattern are never touched.
    virtual void RemoveTemporaryFiles(const std::string& folder) = 0;
};

// Writes Bytes as the whole new content of Path, through BeginReplace.
void WriteWholeFile(IFileStore& store, const std::string& path, std::string_view bytes);
// Copy through ReadAll and a replacement; false on any failure.
bool CopyByReplacement(IFileStore& store, const std::string& source, const std::string& target);

// The name of a replacement's temporary file, beside the file it replaces:
// "~kalvort-" and eight hex digits of Number, then ".tmp".
std::string TemporaryFileName(std::uint32_t number);
// Whether Name (without a folder) has that pattern, in any case.
bool IsTemporaryFileName(std::string_view name);

}  // namespace kalvort
