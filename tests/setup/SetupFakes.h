/*
 * FakeFiles keeps an in-memory drive. Its files and folders sit in maps keyed by the upper-cased
 * path without trailing backslashes, and every lookup first passes through Resolve so that an
 * alias reaches the real folder. Sets of keys make chosen copies, folder creations, deletions or
 * reads fail. FakeSystem, FakeLinks and FakeUI answer from public fields that the test sets before
 * the run, and FakeUI takes its answers to questions in order from a queue. Each fake holds the
 * Log by reference, so the Log must outlive all of them.
 */
#pragma once
// Stand-ins for what the setup asks of the system. Each records what it was
// made to do, in one log shared by all of them, so that a test reads the
// order in which the setup did things.

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "setup/SetupSystem.h"

namespace kalvort::test {

using namespace kalvort::setup;

using Log = std::vector<std::string>;

// Only ASCII a to z are raised and every other byte stays, so "c:\dir" becomes "C:\DIR" while the
// bytes of multi-byte characters compare as written.
inline std::string Upper(std::string text) {
    for (char& c : text)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return text;
}

// A file system of drive paths, compared without regard to case. Aliases
// give one folder a second name, as a short name or a mapped share does.
class FakeFiles : public ISetupFiles {
public:
    explicit FakeFiles(Log& log) : log_(log) {}

    // Registers the folder and each ancestor up to the drive: "C:\Dir\Sub\" adds the keys
    // "C:\DIR\SUB", "C:\DIR" and "C:", with the written forms "C:\Dir\Sub", "C:\Dir" and "C:".
    // try_emplace keeps a form that is already stored, and the loop ends when Parent finds no
    // backslash in "C:".
    void AddFolder(const std::string& path) {
        std::string key = Key(path);
        while (!key.empty()) {
            folders_.try_emplace(key, Written(path, key));
            key = Parent(key);
        }
    }
    // The parent is the path up to and with its last backslash; a path without one gives an empty
    // folder, so no folder is added. A file with the same key is replaced.
    void AddFile(const std::string& path, const std::string& bytes = "", bool readOnly = false) {
        AddFolder(path.substr(0, path.rfind('\\') + 1));
        files_[Key(path)] = {path, bytes, readOnly};
    }
    // Both sides are stored as keys, and Resolve swaps the alias prefix for the folder at every
    // lookup.
    void Alias(const std::string& alias, const std::string& folder) { aliases_[Key(alias)] = Key(folder); }
    void FailCopyTo(const std::string& path) { failCopies_.insert(Key(path)); }
    // The folder and its parents stay missing when they are to be made.
    void FailMakeFolder(const std::string& path) { failFolders_.insert(Key(path)); }
    void FailDelete(const std::string& path) { failDeletes_.insert(Key(path)); }
    void AllowDelete(const std::string& path) { failDeletes_.erase(Key(path)); }
    void MakeReparsePoint(const std::string& path) { reparse_.insert(Key(path)); }
    void MakeUnreadable(const std::string& path) { unreadable_.insert(Key(path)); }
    // An empty one: the path has no short form.
    void SetShortPath(const std::string& path, const std::string& shortPath) {
        shortPaths_[Key(path)] = shortPath;
    }
    // Empties the drive and every failure and mark set; the shared log is left as it is.
    void Clear() {
        files_.clear();
        folders_.clear();
        aliases_.clear();
        failCopies_.clear();
        failFolders_.clear();
        failDeletes_.clear();
        reparse_.clear();
        unreadable_.clear();
        shortPaths_.clear();
    }

    // Has and HasFolder resolve aliases first, so a file added under a folder is also found
    // through any alias of that folder.
    bool Has(const std::string& path) const { return files_.count(Resolve(path)) != 0; }
    bool HasFolder(const std::string& path) const { return folders_.count(Resolve(path)) != 0; }
    std::optional<std::string> Bytes(const std::string& path) const {
        auto it = files_.find(Resolve(path));
        if (it == files_.end()) return std::nullopt;
        return it->second.bytes;
    }
    bool IsReadOnly(const std::string& path) const {
        auto it = files_.find(Resolve(path));
        return it != files_.end() && it->second.readOnly;
    }

    bool FileExists(const std::string& path) override { return Has(path); }
    bool DirectoryExists(const std::string& path) override { return HasFolder(path); }
    // Logs the request before the failure check, so a refused folder still shows in the log even
    // though nothing is added.
    void ForceDirectories(const std::string& folder) override {
        log_.push_back("mkdir " + folder);
        if (failFolders_.count(Key(folder))) return;
        AddFolder(folder);
    }
    // Fails when the source is missing or both paths resolve to one key, through an alias too. It
    // also fails when the destination is marked to fail, is a folder, has no parent folder, or is
    // an existing read-only file. A copy is always writable and keeps the destination path as
    // written.
    bool Copy(const std::string& from, const std::string& to) override {
        log_.push_back("copy " + from + " > " + to);
        const std::string source = Resolve(from), destination = Resolve(to);
        auto it = files_.find(source);
        if (it == files_.end() || source == destination || failCopies_.count(destination) ||
            folders_.count(destination) || !folders_.count(Parent(destination)))
            return false;
        auto there = files_.find(destination);
        if (there != files_.end() && there->second.readOnly) return false;
        files_[destination] = {to, it->second.bytes, false};
        return true;
    }
    void MakeWritable(const std::string& path) override {
        auto it = files_.find(Resolve(path));
        if (it != files_.end()) it->second.readOnly = false;
    }
    // True only when both paths resolve to one key and a file or folder with that key exists, so
    // two aliases of a missing folder are not the same file.
    bool SameFile(const std::string& a, const std::string& b) override {
        const std::string x = Resolve(a), y = Resolve(b);
        return x == y && (files_.count(x) || folders_.count(x));
    }
    // Only direct children count, since Parent of their key must equal the resolved folder. "."
    // and ".." stay first; the rest, folders and files mixed, are sorted by upper-cased name, and
    // each carries its reparse mark.
    std::vector<TFolderEntry> List(const std::string& folder) override {
        const std::string key = Resolve(folder);
        std::vector<TFolderEntry> entries{{".", true, false}, {"..", true, false}};
        for (const auto& [k, written] : folders_)
            if (Parent(k) == key) entries.push_back({Name(written), true, reparse_.count(k) != 0});
        for (const auto& [k, file] : files_)
            if (Parent(k) == key) entries.push_back({Name(file.path), false, reparse_.count(k) != 0});
        std::sort(entries.begin() + 2, entries.end(),
                  [](const TFolderEntry& a, const TFolderEntry& b) { return Upper(a.Name) < Upper(b.Name); });
        return entries;
    }
    // Removes only files; a marked path or a missing file gives false after the request has been
    // logged.
    bool Delete(const std::string& path) override {
        log_.push_back("delete " + path);
        const std::string key = Resolve(path);
        if (failDeletes_.count(key)) return false;
        return files_.erase(key) != 0;
    }
    // An unreadable mark hides the bytes of a file that exists.
    std::optional<std::string> Read(const std::string& path) override {
        if (unreadable_.count(Resolve(path))) return std::nullopt;
        return Bytes(path);
    }
    // Always succeeds: it checks neither the parent folder nor a read-only flag, and the file it
    // leaves is writable.
    bool Write(const std::string& path, const std::string& bytes) override {
        log_.push_back("write " + path);
        files_[Resolve(path)] = {path, bytes, false};
        return true;
    }
    // An empty stored short form reads as no short form, the same as a path that was never set.
    std::optional<std::string> ShortPath(const std::string& path) override {
        auto it = shortPaths_.find(Resolve(path));
        if (it == shortPaths_.end() || it->second.empty()) return std::nullopt;
        return it->second;
    }
    // Only logs and reports success; the file stays.
    bool DeleteAtRestart(const std::string& path) override {
        log_.push_back("delete at restart " + path);
        return true;
    }

private:
    struct File {
        std::string path;
        std::string bytes;
        bool readOnly = false;
    };
    // "c:\dir\" becomes "C:\DIR" and a drive root "C:\" becomes "C:", so keys never end in a
    // backslash.
    static std::string Key(const std::string& path) {
        std::string key = Upper(path);
        while (!key.empty() && key.back() == '\\') key.pop_back();
        return key;
    }
    // Works on keys: "C:\DIR" gives "C:", and "C:" gives the empty string that stops AddFolder.
    static std::string Parent(const std::string& key) {
        size_t last = key.rfind('\\');
        return last == std::string::npos ? std::string() : key.substr(0, last);
    }
    // The last part of a written path with trailing backslashes dropped: "C:\Dir\" gives "Dir".
    static std::string Name(const std::string& path) {
        std::string p = path;
        while (!p.empty() && p.back() == '\\') p.pop_back();
        return p.substr(p.rfind('\\') + 1);
    }
    // The path as written, cut to the length of its key.
    static std::string Written(const std::string& path, const std::string& key) {
        return path.substr(0, key.size());
    }
    // The first alias in key order that equals the key, or is followed in it by a backslash, is
    // replaced once. With alias "S:" for "C:\SHARE", "s:\a" becomes "C:\SHARE\A" while "S:X" stays
    // as it is. The result is not resolved again.
    std::string Resolve(const std::string& path) const {
        std::string key = Key(path);
        for (const auto& [alias, folder] : aliases_)
            if (key == alias || key.rfind(alias + "\\", 0) == 0) return folder + key.substr(alias.size());
        return key;
    }

    Log& log_;
    std::map<std::string, File> files_;
    // Maps each key to the folder path as first written, which List reports as the folder's name.
    std::map<std::string, std::string> folders_;
    std::map<std::string, std::string> aliases_;
    // Copy, Delete, Read and List look these sets up by the resolved key, and ForceDirectories by
    // the unresolved one.
    std::set<std::string> failCopies_, failFolders_, failDeletes_, reparse_, unreadable_;
    std::map<std::string, std::string> shortPaths_;
};

// StartLauncher only logs and starts nothing, and the Windows folder is fixed, with a trailing
// backslash.
class FakeSystem : public ISetupSystem {
public:
    explicit FakeSystem(Log& log) : log_(log) {}
    std::string programPath;
    bool running = false;
    bool nt = true;

    std::string ProgramPath() override { return programPath; }
    bool LauncherRunning() override { return running; }
    void StartLauncher(const std::string& file, const std::string& folder) override {
        log_.push_back("start " + file + " in " + folder);
    }
    bool IsNT() override { return nt; }
    std::string WindowsFolder() override { return "C:\\WINDOWS\\"; }

private:
    Log& log_;
};

// Names the four link folders in the log; any other value is written as its number.
inline std::string FolderName(TShellLinkType folder) {
    switch (folder) {
        case TShellLinkType::lnkDesktop:
            return "desktop";
        case TShellLinkType::lnkPrograms:
            return "programs";
        case TShellLinkType::lnkStartup:
            return "startup";
        case TShellLinkType::lnkSendTo:
            return "sendto";
        default:
            return std::to_string(static_cast<int>(folder));
    }
}

// Each call checks the folder first, so a failing folder throws EShellLinkError before anything is
// logged.
class FakeLinks : public IShellLinks {
public:
    explicit FakeLinks(Log& log) : log_(log) {}
    // The folder whose lookup fails.
    std::optional<TShellLinkType> failing;

    void CreateLink(TShellLinkType folder, const std::string& name, const std::string& target) override {
        Lookup(folder);
        log_.push_back("link " + FolderName(folder) + " " + name + " > " + target);
    }
    void DeleteLink(TShellLinkType folder, const std::string& name, const std::string& target) override {
        Lookup(folder);
        log_.push_back("unlink " + FolderName(folder) + " " + name + " > " + target);
    }

private:
    // Comparing with an empty optional is false, so no lookup throws while failing is unset.
    void Lookup(TShellLinkType folder) {
        if (failing == folder) throw EShellLinkError("Error in GetSpecialFolderLocation");
    }
    Log& log_;
};

// Answers the boxes as told, Yes to a question when not told otherwise.
class FakeUI : public ISetupUI {
public:
    explicit FakeUI(Log& log) : log_(log) {}
    std::deque<TAnswer> answers;
    std::optional<std::string> chosenFolder;

    void Beep(TBeep sound) override {
        log_.push_back(sound == TBeep::Asterisk   ? "beep asterisk"
                       : sound == TBeep::Question ? "beep question"
                                                  : "beep default");
    }
    // Logs "ask" for Yes/No boxes and "box" for the others, with the kind taken by the enum's
    // value as an index. A box that is not a question returns OK and leaves the queue alone. With
    // answers {No}, two questions get No and then Yes.
    TAnswer Box(const std::string& text, TBoxType type, TBoxButtons buttons) override {
        static const char* const kinds[] = {"warning", "error", "information", "confirmation"};
        const bool question = buttons == TBoxButtons::YesNo;
        log_.push_back(std::string(question ? "ask " : "box ") + kinds[static_cast<int>(type)] + ": " + text);
        if (!question) return TAnswer::OK;
        if (answers.empty()) return TAnswer::Yes;
        TAnswer answer = answers.front();
        answers.pop_front();
        return answer;
    }
    // Logs the request and returns chosenFolder each time; the field is never cleared.
    std::optional<std::string> ChooseFolder() override {
        log_.push_back("choose folder");
        return chosenFolder;
    }

private:
    Log& log_;
};

}  // namespace kalvort::test
