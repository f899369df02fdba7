/*
 * Holds the setup's pure rules for paths, the removal switch, the uninstall command and the
 * WININIT.INI merge, so each result depends only on the arguments. The unnamed helpers do the
 * ASCII case folding, backslash stripping and trimming that the exported functions share. No
 * function here touches the system.
 */
#include "setup/SetupRules.h"

#include <algorithm>

namespace kalvort::setup {

namespace {

// Only ASCII letters fold. Bytes of UTF-8 multi-byte characters are 0x80 or above and stay as they
// are, so names differing only in non-ASCII case compare unequal.
char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool EqualIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(),
                                              [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool IsAsciiLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Strips every trailing backslash, so "C:\A\\" and "C:\A" compare alike; "C:\" becomes "C:".
std::string_view WithoutTrailingBackslashes(std::string_view path) {
    while (!path.empty() && path.back() == '\\') path.remove_suffix(1);
    return path;
}

// The back also loses '\r', so a CRLF line compares like an LF line.
std::string_view Trimmed(std::string_view line) {
    while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r'))
        line.remove_suffix(1);
    return line;
}

}  // namespace

bool EndsWithBackslash(std::string_view path) {
    return !path.empty() && path.back() == '\\';
}

std::string IncludeTrailingBackslash(std::string path) {
    if (!EndsWithBackslash(path)) path += '\\';
    return path;
}

// "C:\Kalvort\Setup.exe" gives "C:\Kalvort\"; a bare "Setup.exe" gives "", so ProgramTitle in
// SetupMain then keeps the whole name.
std::string FolderPart(std::string_view path) {
    size_t last = path.rfind('\\');
    return last == std::string_view::npos ? std::string() : std::string(path.substr(0, last + 1));
}

bool IsAbsoluteFolder(std::string_view path) {
    // "C:" alone or "C:foo" fail here and below, since both are taken relative to the drive's
    // current folder.
    if (path.size() >= 3 && IsAsciiLetter(path[0]) && path[1] == ':' && path[2] == '\\') return true;
    // The shortest share has five bytes: "\\a\b".
    if (path.size() < 5 || path.substr(0, 2) != "\\\\") return false;
    std::string_view rest = path.substr(2);
    size_t slash = rest.find('\\');
    if (slash == std::string_view::npos || slash == 0) return false;
    std::string_view server = rest.substr(0, slash);
    // "\\.\" and "\\?\" name devices and raw paths, not shares.
    if (server == "." || server == "?") return false;
    std::string_view share = rest.substr(slash + 1);
    // "\\server\" and "\\server\\x" have no share name and fail.
    return !share.empty() && share.front() != '\\';
}

bool SamePath(std::string_view a, std::string_view b) {
    return EqualIgnoringCase(WithoutTrailingBackslashes(a), WithoutTrailingBackslashes(b));
}

bool IsWithin(std::string_view path, std::string_view folder) {
    path = WithoutTrailingBackslashes(path);
    folder = WithoutTrailingBackslashes(folder);
    if (path.size() < folder.size() || !EqualIgnoringCase(path.substr(0, folder.size()), folder))
        return false;
    // The byte after the folder must be a separator, so "C:\Kalvort2" is not within "C:\Kalvort"
    // though it begins with it.
    return path.size() == folder.size() || path[folder.size()] == '\\';
}

std::string DefaultInstallFolder(std::string_view programFilesDir) {
    return IncludeTrailingBackslash(std::string(programFilesDir)) + "Kalvort\\";
}

std::string ShortSourceName(std::string_view name) {
    // rfind takes the last dot, so "a.b.c" keeps "a.b" as its base.
    size_t dot = name.rfind('.');
    std::string_view base = dot == std::string_view::npos ? name : name.substr(0, dot);
    std::string_view extension = dot == std::string_view::npos ? std::string_view() : name.substr(dot);
    // Eight characters, not bytes: a UTF-8 continuation byte starts none.
    size_t end = 0;
    // Continuation bytes are skipped before the count, so those of the eighth character stay in.
    // In "ReleaseNote" the 'o' at index 8 is the ninth lead byte, and end stays 8, giving
    // "ReleaseN". Bases of eight or fewer characters pass whole.
    for (int characters = 0; end < base.size(); ++end) {
        if ((static_cast<unsigned char>(base[end]) & 0xC0) == 0x80) continue;
        if (characters++ == 8) break;
    }
    return std::string(base.substr(0, end)) + std::string(extension);
}

bool SameFileName(std::string_view a, std::string_view b) {
    return EqualIgnoringCase(a, b);
}

bool IsRemoval(const std::vector<std::string>& arguments) {
    return !arguments.empty() && EqualIgnoringCase(arguments.front(), "/R");
}

// InstallFolder must end with a backslash, since the file name is appended directly: "C:\Kalvort\"
// gives "\"C:\Kalvort\Setup.exe\" /R".
std::string UninstallString(std::string_view installFolder) {
    std::string command = "\"";
    command.append(installFolder).append(kSetupFile).append("\" /R");
    return command;
}

std::string MergeWinInit(const std::optional<std::string>& existing, std::string_view line) {
    const std::string added = std::string(line) + "\r\n";
    if (!existing || existing->empty()) return "[Rename]\r\n" + added;
    const std::string& text = *existing;

    // Where the line goes: after the last line of the first "[Rename]"
    // section that holds anything but blanks.
    std::optional<size_t> insertAt;
    bool inSection = false;
    // Each line without its '\n', trimmed. The last line, lacking a newline, runs to the end of
    // the text.
    for (size_t start = 0; start < text.size();) {
        size_t newline = text.find('\n', start);
        size_t next = newline == std::string::npos ? text.size() : newline + 1;
        std::string_view current =
            Trimmed(std::string_view(text).substr(start, next - start - (newline != std::string::npos)));
        // The next header ends the first [Rename] section, so later [Rename] sections are never
        // searched. InsertAt starts just after the header, so an empty section still takes the
        // line.
        if (!current.empty() && current.front() == '[') {
            if (inSection) break;
            inSection = EqualIgnoringCase(current, "[Rename]");
            if (inSection) insertAt = next;
        } else if (inSection && !current.empty()) {
            if (EqualIgnoringCase(current, line)) return text;
            // Blank lines do not move insertAt, so the line goes before blanks that lead to the
            // next section.
            insertAt = next;
        }
        start = next;
    }

    // Text is not empty here, so back() is valid.
    const bool endsWithNewline = text.back() == '\n';
    if (!insertAt) return text + (endsWithNewline ? "" : "\r\n") + "[Rename]\r\n" + added;
    std::string merged = text;
    // The section's last line is the file's last line and has no newline, so a CRLF must come
    // first.
    if (*insertAt == text.size() && !endsWithNewline) {
        merged += "\r\n" + added;
        return merged;
    }
    merged.insert(*insertAt, added);
    return merged;
}

}  // namespace kalvort::setup
