// The data file, seen from outside: a file written by hand beside the
// program is read at start and written back at the logoff query; a damaged
// one is reported and kept; one that cannot be read is never written over;
// the daily ".bak" copy and its date; copies that never write into the old
// ones; temporary files of killed saves.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <algorithm>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "e2e/DataFiles.h"
#include "e2e/Fixture.h"
#include "e2e/Program.h"

namespace kalvort::e2e {
namespace {

// The root header: the root current and expanded, every kind set off.
Lines RootHeader() {
    Lines l = {L"[ROOT]", L"カルボト", L"1", L"1", L"1"};
    Append(l, kSystemColors);
    Append(l, {L"9", L"ＭＳ Ｐゴシック", L"0"});
    for (int kind = 0; kind < 4; ++kind) {
        l.push_back(kind == 1 ? L"1" : L"0");
        Append(l, {L"255", L"-2147483635", L"16744448", L"-2147483634"});
        Append(l, {L"10", L"ＭＳ ゴシック", kind == 2 ? L"3" : L"0"});
    }
    l.push_back(L"[ROOTCOMPOSITE]");
    return l;
}

Lines LauncherRecord(const std::wstring& caption, const std::wstring& file, const std::wstring& count) {
    Lines l = {L"[LAUNCHER]", caption, file, L"1", L"0", count, L"0", L"", L""};
    Append(l, kSystemColors);
    Append(l, {L"0", L"[/LAUNCHER]"});
    return l;
}

Lines Bin() {
    Lines l = {L"[RECYCLEDFOLDER]", L"ゴミ入れ", L"0", L"0", L"0"};
    Append(l, kSystemColors);
    Append(l, {L"0", L"[RECYCLEDFOLDERCOMPOSITE]", L"[/RECYCLEDFOLDER]"});
    return l;
}

// A tree with every record kind; Japanese texts whose second bytes are the
// codes of "\" and "[" (ソ, 表, ー, ゼ). BadCount goes into the second
// launcher's count.
Lines Tree(const std::wstring& badCount = L"12") {
    Lines tools = LauncherRecord(L"メモ帳", L"C:\\windows\\notepad.exe", L"3");
    Append(tools, LauncherRecord(L"ソフト表ーゼ", L"C:\\無い\\表示.exe", badCount));
    Append(tools, {L"[LAUNCHERFOLDER]", L"Windows", L"C:\\windows", L"1", L"0", L" /e,", L"5", L"1", L"0",
                   L"0", L"255", L"255", L"1", L"[/LAUNCHERFOLDER]"});
    Append(tools, LauncherLines(L"LAUNCHERURL", L"予定", L"http://example.jp/予定", false));
    Lines l = RootHeader();
    Append(l, GroupLines(L"FOLDER", L"ツール", true, tools));
    Append(l, Bin());
    l.push_back(L"[/ROOT]");
    return l;
}

// The file's last write, as a count of 100 ns ticks.
ULONGLONG LastWrite(const std::wstring& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return ULARGE_INTEGER{{data.ftLastWriteTime.dwLowDateTime, data.ftLastWriteTime.dwHighDateTime}}.QuadPart;
}

void SetLastWrite(const std::wstring& path, ULONGLONG ticks) {
    HANDLE file = CreateFileW(path.c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    FILETIME time{static_cast<DWORD>(ticks), static_cast<DWORD>(ticks >> 32)};
    SetFileTime(file, nullptr, nullptr, &time);
    CloseHandle(file);
}

// Waits for a box of the process, answers its text and presses Button.
std::optional<std::wstring> Answer(const Launcher& kalvort, WORD button = IDOK) {
    HWND box = kalvort.WaitForDialog(10000);
    if (!box) return std::nullopt;
    std::wstring text = Launcher::DialogText(box);
    PostMessageW(box, WM_COMMAND, button, 0);
    WaitFor([&] { return !IsWindow(box); });
    return text;
}

// The file cut in the middle of the second launcher's record.
std::string CutInsideARecord() {
    const std::string whole = AnsiBytes(Tree());
    return whole.substr(0, whole.find(AnsiBytes({L"C:\\無い\\表示.exe"})));
}

// Another program that keeps a file open and lets anyone read, write or
// delete it meanwhile, as a viewer may.
class Viewer {
public:
    explicit Viewer(const std::wstring& path)
        : file_(CreateFileW(path.c_str(), GENERIC_READ,
                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0,
                            nullptr)) {}
    ~Viewer() { Close(); }
    Viewer(const Viewer&) = delete;
    Viewer& operator=(const Viewer&) = delete;

    bool Open() const { return file_ != INVALID_HANDLE_VALUE; }
    void Close() {
        if (Open()) CloseHandle(file_);
        file_ = INVALID_HANDLE_VALUE;
    }
    // What it sees of its file, from the start.
    std::string Read() const {
        SetFilePointer(file_, 0, nullptr, FILE_BEGIN);
        std::string bytes(1 << 16, '\0');
        DWORD read = 0;
        ReadFile(file_, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
        bytes.resize(read);
        return bytes;
    }

private:
    HANDLE file_;
};

// The names in a folder that match Pattern.
std::vector<std::wstring> NamesIn(const std::wstring& folder, const std::wstring& pattern) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((folder + pattern).c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return names;
    do names.push_back(data.cFileName);
    while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// The rows of the main window's list, that is of the current group.
LRESULT ListRows(const Launcher& kalvort) {
    HWND list = FindWindowExW(kalvort.MainWindow(), nullptr, L"SysListView32", nullptr);
    return list ? SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) : -1;
}

class DataFile : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        file_ = DataFileName(*folder);
        SetWatching(false);
    }

    std::wstring file_;
};

TEST_F(DataFile, AFileWrittenByHandIsReadAtStartAndWrittenBackTheSame) {
    const std::string bytes = AnsiBytes(Tree());
    WriteFileBytes(file_, bytes);
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    EXPECT_TRUE(kalvort->Dialogs().empty());
    // Dated back, so that the save shows.
    const ULONGLONG old = LastWrite(file_) - 864000000000ull * 365;
    SetLastWrite(file_, old);

    auto answer = kalvort->QueryEndSession();
    ASSERT_TRUE(answer);
    EXPECT_NE(*answer, 0);
    EXPECT_GT(LastWrite(file_), old) << "written anew";
    EXPECT_EQ(ReadFileBytes(file_), bytes);
    EXPECT_FALSE(ReadFileBytes(file_ + L".damaged"));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(DataFile, ADamagedFileIsReportedKeptAndWhatWasReadIsSaved) {
    const std::string bytes = AnsiBytes(Tree(L"十二"));
    WriteFileBytes(file_, bytes);
    ASSERT_TRUE(kalvort->Start());
    auto text = Answer(*kalvort);
    ASSERT_TRUE(text) << "the error box";
    EXPECT_NE(text->find(L"'十二'"), std::wstring::npos) << *text;
    EXPECT_NE(text->find(file_ + L".damaged"), std::wstring::npos) << *text;
    EXPECT_EQ(ReadFileBytes(file_ + L".damaged"), bytes);
    ASSERT_TRUE(kalvort->WaitHidden()) << "the start goes on";
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "one box";

    ASSERT_NE(kalvort->QueryEndSession().value_or(0), 0);
    // What was read: the root, the group, the first launcher whole and the
    // second one up to its count; a new recycle bin.
    Lines read = LauncherRecord(L"メモ帳", L"C:\\windows\\notepad.exe", L"3");
    Append(read, LauncherRecord(L"ソフト表ーゼ", L"C:\\無い\\表示.exe", L"0"));
    Lines expected = RootHeader();
    Append(expected, GroupLines(L"FOLDER", L"ツール", true, read));
    Append(expected, Bin());
    expected.push_back(L"[/ROOT]");
    EXPECT_EQ(ReadFileBytes(file_), AnsiBytes(expected));
    EXPECT_EQ(ReadFileBytes(file_ + L".damaged"), bytes) << "the damaged copy stays";
}

TEST_F(DataFile, ASecondDaysSaveRenewsTheBackupAndItsDate) {
    const std::string bytes = AnsiBytes(Tree());
    struct Case {
        const char* name;
        double age;  // days since the last backup
        bool renewed;
    };
    for (const Case& c : {Case{"the same day", 0.5, false}, Case{"the next day", 1.5, true}}) {
        SCOPED_TRACE(c.name);
        WriteFileBytes(file_, bytes);
        WriteFileBytes(file_ + L".bak", "older");
        const double stored = Today() - c.age;
        WriteBackupDate(stored);
        ASSERT_TRUE(kalvort->Start());
        ASSERT_TRUE(kalvort->WaitHidden());
        ASSERT_NE(kalvort->QueryEndSession().value_or(0), 0);
        EXPECT_EQ(ReadFileBytes(file_ + L".bak"), c.renewed ? bytes : "older");
        auto date = ReadBackupDate();
        ASSERT_TRUE(date) << "\"BackupDate\" as an 8-byte REG_BINARY";
        if (c.renewed)
            EXPECT_NEAR(*date, Today(), 5.0 / 1440);
        else
            EXPECT_EQ(*date, stored);
        // The next case starts afresh.
        kalvort->Terminate();
        kalvort = std::make_unique<Launcher>(*folder);
    }
}

TEST_F(DataFile, AFileThatCannotBeWrittenRefusesTheLogoffAndSaysWhyAfterwards) {
    const std::string bytes = AnsiBytes(Tree());
    WriteFileBytes(file_, bytes);
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_READONLY);

    auto answer = kalvort->QueryEndSession();
    ASSERT_TRUE(answer) << "answered at once, the box comes later";
    EXPECT_EQ(*answer, 0);
    auto text = Answer(*kalvort);
    ASSERT_TRUE(text);
    EXPECT_NE(text->find(L"Cannot create file"), std::wstring::npos) << *text;
    EXPECT_EQ(ReadFileBytes(file_), bytes);
    EXPECT_TRUE(kalvort->Running());

    SetFileAttributesW(file_.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_TRUE(kalvort->Exit()) << "the next exit saves and ends";
    EXPECT_EQ(ReadFileBytes(file_), bytes);
}

TEST_F(DataFile, AMissingFolderIsAskedForAndNoLeavesItMissing) {
    const std::wstring missing = *folder / L"無いフォルダ\\";
    WriteRegistryString(kProductKey, L"DataFileName", missing + L"user.dat");
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());

    // The question runs inside the query: answer it from here meanwhile.
    auto query = std::async(std::launch::async, [&] { return kalvort->QueryEndSession(); });
    auto text = Answer(*kalvort, IDNO);
    ASSERT_TRUE(text);
    EXPECT_EQ(*text,
              L"データファイルをセーブするフォルダ " + missing + L"が存在しません。新たに作成しますか");
    auto answer = query.get();
    ASSERT_TRUE(answer);
    EXPECT_NE(*answer, 0) << "No lets the logoff go on without a save";
    EXPECT_EQ(GetFileAttributesW(missing.c_str()), INVALID_FILE_ATTRIBUTES);
}

TEST_F(DataFile, ACutFileShowsOneBoxNamingItsDamagedCopyAndKeepsIt) {
    const std::string cut = CutInsideARecord();
    WriteFileBytes(file_, cut);
    WriteFileBytes(file_ + L".damaged", "older");
    ASSERT_TRUE(kalvort->Start());
    auto text = Answer(*kalvort);
    ASSERT_TRUE(text) << "the error box";
    EXPECT_NE(text->find(file_ + L".damaged"), std::wstring::npos) << *text;
    EXPECT_EQ(ReadFileBytes(file_ + L".damaged"), cut) << "copied before the box";
    ASSERT_TRUE(kalvort->WaitHidden()) << "the start goes on";
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "one box";

    // The copy keeps the whole file: what was read may be saved.
    ASSERT_NE(kalvort->QueryEndSession().value_or(0), 0);
    const auto saved = ReadFileBytes(file_);
    ASSERT_TRUE(saved);
    EXPECT_NE(*saved, cut);
    EXPECT_EQ(ReadFileBytes(file_ + L".damaged"), cut) << "the damaged copy stays";
}

// A file another program holds open without sharing cannot be read at
// start: its content was never read, so nothing may be written over it
// while the program runs, after the lock has gone too.
TEST_F(DataFile, AFileLockedAtStartIsNeverWrittenOverAndTheUserIsToldOnce) {
    SetWatching(true);
    WriteRegistryDword(kProductKey, L"WatchAppInterval", 0);  // a scan at every tick
    const std::string bytes = AnsiBytes(Tree());
    WriteFileBytes(file_, bytes);
    HANDLE lock = CreateFileW(file_.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    const bool started = kalvort->Start();
    auto text = Answer(*kalvort);
    CloseHandle(lock);
    ASSERT_TRUE(started);
    ASSERT_TRUE(text) << "the box";
    EXPECT_NE(text->find(file_), std::wstring::npos) << *text;
    EXPECT_NE(text->find(L"保存しません"), std::wstring::npos) << *text;
    ASSERT_TRUE(kalvort->WaitHidden()) << "the start goes on";

    // Each program a scan adds changes the tree, and the same tick asks for
    // a save; a row for the next one proves that the tick before is done.
    const LRESULT rows = ListRows(*kalvort);
    ASSERT_GE(rows, 1) << "the recycle bin";
    std::vector<std::unique_ptr<Program>> programs;
    for (const wchar_t* name : {L"一.exe", L"二.exe", L"三.exe"}) {
        programs.push_back(std::make_unique<Program>(*folder, name));
        ASSERT_TRUE(programs.back()->Start());
        const LRESULT expected = rows + static_cast<LRESULT>(programs.size());
        EXPECT_TRUE(WaitFor([&] { return ListRows(*kalvort) >= expected; }, 10000)) << "a scan added it";
    }
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "told once";
    ASSERT_TRUE(kalvort->Exit()) << "the exit holds its save back too, and ends";
    EXPECT_EQ(ReadFileBytes(file_), bytes);
    EXPECT_FALSE(ReadFileBytes(file_ + L".bak"));
    EXPECT_EQ(NamesIn(folder->Path(), L"~kalvort-*"), std::vector<std::wstring>{});
}

TEST_F(DataFile, TheDailyCopyNeverWritesIntoTheOldBackup) {
    const std::string bytes = AnsiBytes(Tree());
    WriteFileBytes(file_, bytes);
    WriteFileBytes(file_ + L".bak", "older");
    const double stored = Today() - 1.5;
    WriteBackupDate(stored);
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());

    // A viewer holds the old backup: a new one takes its place whole or not at all.
    Viewer viewer(file_ + L".bak");
    ASSERT_TRUE(viewer.Open());
    ASSERT_NE(kalvort->QueryEndSession().value_or(0), 0);
    EXPECT_EQ(viewer.Read(), "older") << "the old backup was written into";
    auto backup = ReadFileBytes(file_ + L".bak");
    ASSERT_TRUE(backup);
    EXPECT_TRUE(*backup == "older" || *backup == bytes) << *backup;
    EXPECT_EQ(ReadBackupDate() != stored, *backup == bytes) << "the date tells whether a copy was made";
    EXPECT_EQ(NamesIn(folder->Path(), L"~kalvort-*"), std::vector<std::wstring>{});

    // The logoff did not happen; without the viewer, the exit's save copies.
    kalvort->EndSession(false);
    viewer.Close();
    ASSERT_TRUE(kalvort->Exit());
    EXPECT_EQ(ReadFileBytes(file_ + L".bak"), bytes);
    auto date = ReadBackupDate();
    ASSERT_TRUE(date);
    EXPECT_NEAR(*date, Today(), 5.0 / 1440);
}

TEST_F(DataFile, ADamagedCopyThatCannotBeMadeHoldsEverySaveBack) {
    const std::string cut = CutInsideARecord();
    WriteFileBytes(file_, cut);
    WriteFileBytes(file_ + L".damaged", "older");
    Viewer viewer(file_ + L".damaged");
    ASSERT_TRUE(viewer.Open());
    ASSERT_TRUE(kalvort->Start());
    auto text = Answer(*kalvort);
    ASSERT_TRUE(text) << "the error box";
    EXPECT_NE(text->find(file_ + L".damaged"), std::wstring::npos) << *text;
    EXPECT_NE(text->find(L"保存しません"), std::wstring::npos) << *text;
    EXPECT_EQ(viewer.Read(), "older") << "the old copy was written into";
    ASSERT_TRUE(kalvort->WaitHidden());
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "one box";
    viewer.Close();

    ASSERT_TRUE(kalvort->Exit());
    EXPECT_EQ(ReadFileBytes(file_), cut) << "nothing else keeps the file: it stays as it was";
    EXPECT_EQ(NamesIn(folder->Path(), L"~kalvort-*"), std::vector<std::wstring>{});
}

// Saves that were killed leave their temporary files beside the data file.
TEST_F(DataFile, LeftoverTemporaryFilesAreRemovedAtStart) {
    WriteFileBytes(file_, AnsiBytes(Tree()));
    const std::vector<std::wstring> leftovers = {L"~kalvort-0000abcd.tmp", L"~KALVORT-DEADBEEF.TMP"};
    const std::vector<std::wstring> others = {L"kvt1A2B.tmp", L"~kalvort-1234.tmp",
                                              L"~kalvort-0000abcd.tmp.txt", L"~kalvort-0000wxyz.tmp",
                                              L"~kalvort-00000001.tmp"};
    for (const auto& name : leftovers) WriteFileBytes(*folder / name, "cut");
    for (const auto& name : others) WriteFileBytes(*folder / name, "other");
    // One of ours that a process still holds: a save under way.
    HANDLE held = CreateFileW((*folder / L"~kalvort-00000001.tmp").c_str(), GENERIC_WRITE, 0, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    CloseHandle(held);
    for (const auto& name : leftovers)
        EXPECT_FALSE(ReadFileBytes(*folder / name)) << testing::PrintToString(name);
    for (const auto& name : others)
        EXPECT_TRUE(ReadFileBytes(*folder / name)) << testing::PrintToString(name);
}

}  // namespace
}  // namespace kalvort::e2e
