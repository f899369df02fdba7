#pragma once
// Data files written by hand for the end-to-end tests: the records as lines
// of text, turned into the bytes the launcher reads (the Japanese ANSI code
// page, every line ended by CR LF), the file beside the copied program, and
// the day of its ".bak" copy in the registry.

#include <windows.h>

#include <cstring>
#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "e2e/Driver.h"

namespace kalvort::e2e {

using Lines = std::vector<std::wstring>;

// clBtnFace, clHighlight, clBtnText, clHighlightText in the file's order.
inline const Lines kSystemColors = {L"-2147483633", L"-2147483635", L"-2147483630", L"-2147483634"};

inline void Append(Lines& lines, const Lines& more) {
    lines.insert(lines.end(), more.begin(), more.end());
}

// A "[FOLDER]" or "[RECYCLEDFOLDER]" record (Tag without brackets), expanded.
inline Lines GroupLines(const wchar_t* tag, const std::wstring& caption, bool shown, const Lines& children) {
    Lines l = {std::wstring(L"[") + tag + L"]", caption, shown ? L"1" : L"0", L"1", L"0"};
    Append(l, kSystemColors);
    Append(l, {L"0", std::wstring(L"[") + tag + L"COMPOSITE]"});
    Append(l, children);
    l.push_back(std::wstring(L"[/") + tag + L"]");
    return l;
}

// A "[LAUNCHER]" or "[LAUNCHERURL]" record.
inline Lines LauncherLines(const wchar_t* tag, const std::wstring& caption, const std::wstring& file,
                           bool shown, const std::wstring& parameters = L"",
                           const std::wstring& workingFolder = L"") {
    Lines l = {std::wstring(L"[") + tag + L"]",
               caption,
               file,
               shown ? L"1" : L"0",
               L"0",
               L"0",
               L"0",
               parameters,
               workingFolder};
    Append(l, kSystemColors);
    Append(l, {L"0", std::wstring(L"[/") + tag + L"]"});
    return l;
}

inline Lines FolderLauncherLines(const std::wstring& caption, const std::wstring& folder, bool shown,
                                 const std::wstring& option = L"") {
    Lines l = {L"[LAUNCHERFOLDER]", caption, folder, shown ? L"1" : L"0", L"0", option, L"0", L"0"};
    Append(l, kSystemColors);
    Append(l, {L"0", L"[/LAUNCHERFOLDER]"});
    return l;
}

// Field 4 of a group's or the root's record is its current flag.
inline Lines Current(Lines record, bool current) {
    record[4] = current ? L"1" : L"0";
    return record;
}

inline Lines Join(std::initializer_list<Lines> parts) {
    Lines all;
    for (const Lines& part : parts) Append(all, part);
    return all;
}

// A group shown in the menu, and the recycle bin, which the menu never shows.
inline Lines Group(const std::wstring& caption, const Lines& children, bool current = false) {
    return Current(GroupLines(L"FOLDER", caption, true, children), current);
}

inline Lines Bin(const Lines& children, bool current = false) {
    return Current(GroupLines(L"RECYCLEDFOLDER", L"ゴミ入れ", false, children), current);
}

inline Lines ProgramLauncher(const std::wstring& caption, const std::wstring& file) {
    return LauncherLines(L"LAUNCHER", caption, file, true);
}

// Launchers of programs every Windows has; the last one not in the menu.
inline const Lines kNotepad = ProgramLauncher(L"メモ帳", L"C:\\windows\\notepad.exe");
inline const Lines kCommand = ProgramLauncher(L"コマンド", L"C:\\windows\\system32\\cmd.exe");
inline const Lines kCalc = ProgramLauncher(L"電卓", L"C:\\windows\\system32\\calc.exe");
inline const Lines kOld = LauncherLines(L"LAUNCHER", L"古い", L"C:\\windows\\regedit.exe", false);

// The whole file: the root (current and expanded, every colour set at its
// default) holding Children.
inline Lines RootLines(const Lines& children) {
    Lines l = {L"[ROOT]", L"カルボト", L"1", L"1", L"1"};
    Append(l, kSystemColors);
    Append(l, {L"9", L"ＭＳ Ｐゴシック", L"0"});
    for (int kind = 0; kind < 4; ++kind) {
        l.push_back(L"0");
        Append(l, kSystemColors);
        Append(l, {L"9", L"ＭＳ Ｐゴシック", L"0"});
    }
    l.push_back(L"[ROOTCOMPOSITE]");
    Append(l, children);
    l.push_back(L"[/ROOT]");
    return l;
}

// The lines in the Japanese ANSI code page, each ended by CR LF.
inline std::string AnsiBytes(const Lines& lines) {
    std::string bytes;
    for (const std::wstring& line : lines) {
        int n = WideCharToMultiByte(932, 0, line.data(), static_cast<int>(line.size()), nullptr, 0, nullptr,
                                    nullptr);
        std::string ansi(static_cast<size_t>(n), '\0');
        WideCharToMultiByte(932, 0, line.data(), static_cast<int>(line.size()), ansi.data(), n, nullptr,
                            nullptr);
        bytes += ansi + "\r\n";
    }
    return bytes;
}

inline std::optional<std::string> ReadFileBytes(const std::wstring& path) {
    // Shared every way: a look from the test never makes the program's own
    // write or replacement of the file fail.
    HANDLE file =
        CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                    nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return std::nullopt;
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    bytes.resize(read);
    return bytes;
}

inline void WriteFileBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

// The default data file of a launcher copied into Folder: the Windows user
// name with ".dat", beside the program.
inline std::wstring DataFileName(const ScratchFolder& folder) {
    wchar_t name[256] = {};
    DWORD size = 256;
    if (!GetUserNameW(name, &size)) return folder / L"Default.dat";
    return folder / (std::wstring(name) + L".dat");
}

// Now as days since 1899-12-30, local time: how "BackupDate" counts the day
// of the last ".bak" copy.
inline double Today() {
    SYSTEMTIME local;
    GetLocalTime(&local);
    FILETIME time;
    SystemTimeToFileTime(&local, &time);
    ULARGE_INTEGER ticks{{time.dwLowDateTime, time.dwHighDateTime}};
    return static_cast<double>(ticks.QuadPart) / 864000000000.0 - 109205.0;
}

inline void WriteBackupDate(double date) {
    WriteRegistryValue(kProductKey, L"BackupDate", REG_BINARY, &date, sizeof date);
}

// The stored "BackupDate", when it is an 8-byte REG_BINARY.
inline std::optional<double> ReadBackupDate() {
    auto value = ReadRegistryValue(kProductKey, L"BackupDate");
    if (!value || value->type != REG_BINARY || value->data.size() != sizeof(double)) return std::nullopt;
    double date;
    std::memcpy(&date, value->data.data(), sizeof date);
    return date;
}

}  // namespace kalvort::e2e
