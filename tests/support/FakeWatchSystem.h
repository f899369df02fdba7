#pragma once
// A file system for the application watcher: the files and folders that
// exist, the name a search reports for a path, short names, drive types,
// ASCII-only upper case (as the Japanese system folds paths) and the
// Japanese ANSI code page. Paths compare without regard to the case of A to
// Z, as on Windows. It records what it was asked.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "core/Watch.h"
#include "support/Cp932Codec.h"

namespace kalvort::test {

class FakeWatchSystem : public IWatchSystem {
public:
    std::set<std::string> files;
    std::set<std::string> folders;
    // What a search for exactly this path reports; other paths find nothing.
    std::map<std::string, std::string> names;
    // Drive roots ("X:\") that are not fixed drives.
    std::map<std::string, TDriveType> drives;
    // The short form of a path; other paths have none.
    std::map<std::string, std::string> shortNames;

    std::vector<std::string> searches;
    std::vector<std::string> driveQueries;
    std::vector<std::string> shortQueries;

    bool FileExists(const std::string& path) override { return Holds(files, path); }
    bool DirectoryExists(const std::string& path) override { return Holds(folders, path); }
    std::string FindFileName(const std::string& path) override {
        searches.push_back(path);
        for (const auto& [known, name] : names)
            if (UpperCase(known) == UpperCase(path)) return name;
        return {};
    }
    TDriveType DriveType(const std::string& root) override {
        driveQueries.push_back(root);
        for (const auto& [known, type] : drives)
            if (UpperCase(known) == UpperCase(root)) return type;
        return TDriveType::Fixed;
    }
    std::string ShortPathName(const std::string& path) override {
        shortQueries.push_back(path);
        for (const auto& [known, shortName] : shortNames)
            if (UpperCase(known) == UpperCase(path)) return shortName;
        return {};
    }
    const ITextCodec& Codec() override {
        static const Cp932Codec codec;
        return codec;
    }
    std::string UpperCase(const std::string& text) override {
        std::string upper = text;
        for (char& c : upper)
            if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        return upper;
    }

private:
    bool Holds(const std::set<std::string>& paths, const std::string& path) {
        for (const std::string& known : paths)
            if (UpperCase(known) == UpperCase(path)) return true;
        return false;
    }
};

}  // namespace kalvort::test
