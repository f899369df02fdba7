// The setup's file system on the real one: copies that replace and refuse,
// files known however their paths are written, listings, whole-file
// writes, short names.

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first.
#include <shlobj.h>
#include <tlhelp32.h>

#include <algorithm>
#include <string>
#include <utility>

#include "e2e/DataFiles.h"
#include "e2e/Driver.h"
#include "setup/SetupWin32.h"
#include "ui/WinText.h"

namespace kalvort::setup {
namespace {

// Fixture giving each test its own folder under the temp folder, named after the test and ending
// in a non-ASCII folder, so every call converts paths between UTF-8 and wide text. SetUp clears
// any leftover from an earlier run before creating Help\画像, and TearDown clears the folder again.
class SetupFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        // root is UTF-8 and ends with a backslash, and later code strips exactly that one
        // character to get the folder itself. For example, a temp path "C:\Temp\" gives
        // "C:\Temp\kalvort-setup-files\<test name>\配布\".
        root = Narrow(temp) + "kalvort-setup-files\\" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\配布\\";
        // Removing first means a folder left by a crashed run cannot show a test stale files.
        Remove();
        // ForceDirectories makes every missing parent, so this one call creates 配布, Help and 画像
        // together; the first test checks that.
        files.ForceDirectories(root + "Help\\画像\\");
    }
    void TearDown() override { Remove(); }

    void Remove() const {
        // The shell's delete takes a list of paths ended by a double null: c_str supplies one null
        // and the pushed L'\0' the second. The trailing backslash is dropped so that the folder
        // itself, with all it holds, is the item deleted.
        std::wstring from = Widen(root.substr(0, root.size() - 1));
        from.push_back(L'\0');
        SHFILEOPSTRUCTW op{};
        op.wFunc = FO_DELETE;
        op.pFrom = from.c_str();
        // FOF_NO_UI shows no progress, asks for no confirmation and reports no error, so a folder
        // that is absent on a first run passes silently; the result is not checked.
        op.fFlags = FOF_NO_UI;
        SHFileOperationW(&op);
    }
    // A failing ASSERT_TRUE in a void helper returns from the helper only, not from the calling
    // test, which goes on and reports what follows.
    void Write(const std::string& path, const std::string& bytes) { ASSERT_TRUE(files.Write(path, bytes)); }

    // Absolute UTF-8 path of the test's folder, always with a trailing backslash.
    std::string root;
    // The file system under test, used both to lay out files and to check them.
    TWin32SetupFiles files;
};

TEST_F(SetupFilesTest, FoldersAreMadeWithTheirParents) {
    EXPECT_TRUE(files.DirectoryExists(root + "Help\\画像\\"));
    EXPECT_TRUE(files.DirectoryExists(root + "Help\\画像"));
    // FileExists is false for a folder, so FileExists and DirectoryExists tell the two apart.
    EXPECT_FALSE(files.FileExists(root + "Help"));
}

TEST_F(SetupFilesTest, ACopyReplacesAFileMadeWritableAndNeverCopiesAFileOntoItself) {
    const std::string from = root + "Kalvort.exe", to = root + "Help\\Kalvort.exe";
    Write(from, "new");
    Write(to, "old");
    // The read-only bit is set with the system call, not through files, so MakeWritable is checked
    // against an attribute it did not set itself.
    SetFileAttributesW(Widen(to).c_str(), FILE_ATTRIBUTE_READONLY);
    files.MakeWritable(to);
    EXPECT_FALSE(GetFileAttributesW(Widen(to).c_str()) & FILE_ATTRIBUTE_READONLY);
    ASSERT_TRUE(files.Copy(from, to));
    EXPECT_EQ(files.Read(to), "new");

    // Copying a file onto itself must return false, and the read after it shows the source's bytes
    // unchanged.
    EXPECT_FALSE(files.Copy(from, from));
    EXPECT_EQ(files.Read(from), "new") << "the source is whole";
}

TEST_F(SetupFilesTest, ACopyOntoAFolderOfTheSameNameFails) {
    Write(root + "readme.txt", "text");
    // A folder now holds the target's name, so the copy must report failure.
    files.ForceDirectories(root + "Help\\readme.txt\\");
    EXPECT_FALSE(files.Copy(root + "readme.txt", root + "Help\\readme.txt"));
}

TEST_F(SetupFilesTest, OneFileIsKnownHoweverItsPathIsWritten) {
    const std::string file = root + "Setup.exe";
    Write(file, "setup");
    Write(root + "Other.exe", "other");
    // The 8.3 short form is one of the spellings SameFile must match; the test stops if the volume
    // gives no short name.
    std::optional<std::string> shortPath = files.ShortPath(file);
    ASSERT_TRUE(shortPath);
    std::string upper = file;
    // Only ASCII letters are upper-cased, byte by byte, so the UTF-8 bytes of 配布 stay intact and
    // the path still names the file on the case-insensitive file system.
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    EXPECT_TRUE(files.SameFile(file, *shortPath));
    EXPECT_TRUE(files.SameFile(file, upper));
    // A .. step through Help leads back to the same file, so SameFile must compare the files found
    // rather than the path text.
    EXPECT_TRUE(files.SameFile(file, root + "Help\\..\\Setup.exe"));
    // A folder with and without its trailing backslash counts as one.
    EXPECT_TRUE(files.SameFile(root + "Help", root + "Help\\"));
    EXPECT_FALSE(files.SameFile(file, root + "Other.exe"));
    // A missing path matches nothing, not even itself, so SameFile needs both files to exist.
    EXPECT_FALSE(files.SameFile(file, root + "Missing.exe"));
    EXPECT_FALSE(files.SameFile(root + "Missing.exe", root + "Missing.exe"));
}

TEST_F(SetupFilesTest, TheShortPathIsTheSystemsOrNone) {
    const std::string file = root + "ReleaseNote.txt";
    Write(file, "notes");
    wchar_t expected[MAX_PATH];
    // The system's own short name is the expected value; n counts the characters written without
    // the ending null, so the view holds exactly the name.
    DWORD n = GetShortPathNameW(Widen(file).c_str(), expected, MAX_PATH);
    EXPECT_EQ(files.ShortPath(file), Narrow(std::wstring_view(expected, n)));
    // A file that does not exist has no short name, and ShortPath answers nullopt, not an empty
    // string.
    EXPECT_EQ(files.ShortPath(root + "Missing.txt"), std::nullopt);
}

TEST_F(SetupFilesTest, AListingNamesFilesAndFolders) {
    Write(root + "Help\\Top.html", "top");
    // An empty file whose name starts with a dot must still be listed.
    Write(root + "Help\\.hidden", "");
    // List takes the folder with its trailing backslash and returns entries by bare name, as the
    // lookups below show.
    std::vector<TFolderEntry> entries = files.List(root + "Help\\");
    auto find = [&](const std::string& name) {
        return std::find_if(entries.begin(), entries.end(),
                            [&](const TFolderEntry& e) { return e.Name == name; });
    };
    ASSERT_NE(find("Top.html"), entries.end());
    EXPECT_FALSE(find("Top.html")->Directory);
    ASSERT_NE(find("画像"), entries.end());
    EXPECT_TRUE(find("画像")->Directory);
    // A plain folder must not be reported as a reparse point.
    EXPECT_FALSE(find("画像")->ReparsePoint);
    EXPECT_NE(find(".hidden"), entries.end());
    // Listing a missing folder gives an empty vector, not an error.
    EXPECT_TRUE(files.List(root + "Missing\\").empty());
}

TEST_F(SetupFilesTest, AWriteReplacesTheWholeFileAndLeavesNothingElse) {
    const std::string file = root + "WININIT.INI";
    // The first content is longer than the second, so a write that did not truncate would leave
    // the first content's tail after "[Rename]\r\n".
    Write(file, "a much longer first content\r\n");
    Write(file, "[Rename]\r\n");
    EXPECT_EQ(files.Read(file), "[Rename]\r\n");
    // The listing includes . and .., so the root holding Help and the file lists four entries; any
    // extra file left by the writes would make it more.
    EXPECT_EQ(files.List(root).size(), 2u + 2u) << ". and .., Help and the file";
    EXPECT_EQ(files.Read(root + "Missing.ini"), std::nullopt);
    EXPECT_TRUE(files.Delete(file));
    // Delete answers true once, then false when the file is already gone.
    EXPECT_FALSE(files.Delete(file));
}

TEST_F(SetupFilesTest, TheLauncherStartsInTheInstallFolderWithoutArguments) {
    // A program that writes how it was started into a file beside itself.
    const std::string program = root + "Kalvort.exe";
    // FALSE lets the copy overwrite a program left by an earlier run.
    ASSERT_TRUE(CopyFileW((e2e::BinFolder() + L"record_args.exe").c_str(), Widen(program).c_str(), FALSE));
    // Through the desktop's shell, which needs the setup's apartment, and
    // without it through the setup's own call of the shell.
    for (bool apartment : {false, true}) {
        SCOPED_TRACE(apartment ? "through the desktop" : "by the setup");
        const std::wstring recordFile = Widen(root + "Kalvort.txt");
        // The record from the first pass is deleted so the second pass cannot read it without the
        // launcher having run again.
        DeleteFileW(recordFile.c_str());
        if (apartment) {
            // The apartment is entered only for the second pass and left right after the wait, so
            // the first pass runs with no COM initialised on this thread.
            ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
        }
        TWin32SetupSystem().StartLauncher(program, root);
        std::optional<std::string> record;
        // WaitFor polls until the record file can be read; the assignment inside keeps the last
        // read for the checks after the wait.
        e2e::WaitFor([&] { return (record = e2e::ReadFileBytes(recordFile)).has_value(); });
        if (apartment) CoUninitialize();
        ASSERT_TRUE(record) << "not started";
        // The record holds the command line up to the first newline and the working folder after
        // it.
        const size_t lineEnd = record->find('\n');
        std::string commandLine = record->substr(0, lineEnd);
        while (commandLine.ends_with(' ')) commandLine.pop_back();
        EXPECT_EQ(commandLine, "\"" + program + "\"") << "no arguments";
        // The working folder is expected without root's trailing backslash, so "...\配布\" is
        // compared as "...\配布".
        EXPECT_EQ(record->substr(lineEnd + 1), root.substr(0, root.size() - 1) + "\n")
            << "the install folder";
    }
}

// The process running Program, and the one that started it; 0 when none runs.
std::pair<DWORD, DWORD> ProcessOf(const std::wstring& program) {
    std::pair<DWORD, DWORD> found{0, 0};
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return found;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    // The walk stops at the first process whose full image path matches without regard to case; a
    // process that cannot be opened is skipped.
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found.first;
         more = Process32NextW(snapshot, &entry)) {
        HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, entry.th32ProcessID);
        if (!process) continue;
        wchar_t path[MAX_PATH];
        DWORD size = MAX_PATH;
        // A path longer than MAX_PATH makes the query fail, and that process is passed over.
        if (QueryFullProcessImageNameW(process, 0, path, &size) && lstrcmpiW(path, program.c_str()) == 0)
            found = {entry.th32ProcessID, entry.th32ParentProcessID};
        CloseHandle(process);
    }
    CloseHandle(snapshot);
    return found;
}

// Executable name, without folder, of the process with this id in a fresh snapshot; empty when no
// process has that id.
std::wstring ProgramName(DWORD processId) {
    std::wstring name;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return name;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry))
        if (entry.th32ProcessID == processId) name = entry.szExeFile;
    CloseHandle(snapshot);
    return name;
}

TEST_F(SetupFilesTest, AnElevatedSetupStartsTheLauncherThroughTheDesktopsShell) {
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    TOKEN_ELEVATION elevation{};
    DWORD size = 0;
    const BOOL known = GetTokenInformation(token, TokenElevation, &elevation, sizeof elevation, &size);
    CloseHandle(token);
    // The check below means something only when the test runs elevated, so the token's elevation
    // flag is read and the test stops otherwise.
    ASSERT_TRUE(known && elevation.TokenIsElevated) << "the test runs elevated, as the setup does";

    // The setup's own apartment, which the shell's objects need.
    ASSERT_TRUE(SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)));
    // A program that stays until it is ended.
    const std::wstring program = Widen(root + "Kalvort.exe");
    // watch_target.exe keeps running, so its process can be found and its parent read.
    ASSERT_TRUE(CopyFileW((e2e::BinFolder() + L"watch_target.exe").c_str(), program.c_str(), FALSE));
    TWin32SetupSystem().StartLauncher(Narrow(program), root);
    std::pair<DWORD, DWORD> started;
    // ProcessOf is polled with the full wide path, the form the system reports for the image.
    e2e::WaitFor([&] { return (started = ProcessOf(program)).first != 0; });
    ASSERT_NE(started.first, 0u) << "not started";
    EXPECT_NE(started.second, GetCurrentProcessId()) << "started by the setup itself";
    // The parent must be the desktop's shell process, checked by its image name.
    EXPECT_EQ(lstrcmpiW(ProgramName(started.second).c_str(), L"explorer.exe"), 0)
        << testing::PrintToString(ProgramName(started.second));

    // The program is ended and waited for, up to 5000 ms, because a running program's file cannot
    // be deleted by TearDown.
    HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, started.first);
    ASSERT_TRUE(process);
    TerminateProcess(process, 0);
    WaitForSingleObject(process, 5000);
    CloseHandle(process);
    CoUninitialize();
}

// A key opened with false must get KEY_READ alone as its access and still allow a value to be
// read.
TEST(MachineRegistry, AKeyOnlyReadIsOpenedForReading) {
    TMachineRegistry machine;
    ASSERT_TRUE(machine.OpenKey("SOFTWARE\\Microsoft\\Windows\\CurrentVersion", false));
    EXPECT_EQ(machine.Access(), static_cast<REGSAM>(KEY_READ));
    EXPECT_TRUE(machine.ReadString("ProgramFilesDir"));
    machine.CloseKey();
}

}  // namespace
}  // namespace kalvort::setup
