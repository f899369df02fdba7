// The disk and the ANSI code page of the real system, as the data file and
// "Color.dat" use them.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/ColorExample.h"
#include "core/Exceptions.h"
#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "ui/FileStore.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

// A folder of its own with a Japanese name, emptied and removed at the end;
// named after the test, since the tests run in parallel processes.
class FileStoreTest : public ::testing::Test {
protected:
    // Tests FileStore against the real disk, as the data file and the colour list use it. Each
    // test works in its own temporary folder with a Japanese name, and SetUp fails at once unless
    // the ANSI code page is the one the byte strings are written for. Write and Read go through
    // WriteWholeFile and ReadAll, and the fixture's Names lets each test check which files exist,
    // including temporary ones. The tests cover commit-or-abandon replacement, refused targets,
    // reads blocked by a writer, copies, folder creation, removal of leftover temporary files, and
    // byte-exact round trips of Color.dat and the data file through AnsiCodec.
    void SetUp() override {
        ASSERT_EQ(GetACP(), 932u);
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder_ = Narrow(temp) + "カルボト試験-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name() + "\\";
        // Removes anything left by an earlier run of the same test that stopped part way;
        // otherwise CreateDirectoryW would fail on the existing folder.
        Clean();
        ASSERT_TRUE(CreateDirectoryW(Widen(folder_).c_str(), nullptr));
    }
    void TearDown() override { Clean(); }

    void Clean() {
        for (const std::string& name : Names()) {
            std::wstring path = Widen(folder_ + name);
            // DeleteFileW refuses read-only files, so the attribute is cleared first.
            SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
            DeleteFileW(path.c_str());
        }
        // Clean removes only the files at the top of the folder, and RemoveDirectoryW needs an
        // empty folder, so tests that make subfolders remove them themselves.
        RemoveDirectoryW(Widen(folder_).c_str());
    }

    // The names in the folder, sorted.
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(Widen(folder_ + "*").c_str(), &data);
        // A folder that does not exist gives an empty list instead of an error.
        if (find == INVALID_HANDLE_VALUE) return names;
        do {
            std::string name = Narrow(data.cFileName);
            if (name != "." && name != "..") names.push_back(name);
        } while (FindNextFileW(find, &data));
        FindClose(find);
        // The sort makes the comparisons with expected vectors independent of the order the
        // directory returns names in.
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string Path(const std::string& name) const { return folder_ + name; }
    void Write(const std::string& name, const std::string& bytes) {
        WriteWholeFile(FileStore(), Path(name), bytes);
    }
    std::string Read(const std::string& name) { return FileStore().ReadAll(Path(name)); }

    std::string folder_;
};

TEST_F(FileStoreTest, ANewContentReplacesTheFileOnlyWhenCommitted) {
    Write("データ.dat", "old");
    EXPECT_EQ(Read("データ.dat"), "old");
    Write("データ.dat", std::string(200000, 'n'));
    EXPECT_EQ(Read("データ.dat"), std::string(200000, 'n'));
    {
        auto target = FileStore().BeginReplace(Path("データ.dat"));
        target->Write("abandoned");
        // BeginReplace writes to a separate temporary file in the same folder; the target keeps
        // its 200000 bytes.
        EXPECT_EQ(Names().size(), 2u) << "the temporary file stands beside it";
    }
    // The replacement leaves its scope without a commit, so the old content stays and its
    // temporary file is removed.
    EXPECT_EQ(Read("データ.dat"), std::string(200000, 'n'));
    EXPECT_EQ(Names(), std::vector<std::string>{"データ.dat"}) << "no temporary file left";
}

TEST_F(FileStoreTest, ReadOnlyHiddenAndMissingTargetsAreRefusedWithoutATemporaryFile) {
    Write("ro.dat", "ro");
    Write("hidden.dat", "hidden");
    SetFileAttributesW(Widen(Path("ro.dat")).c_str(), FILE_ATTRIBUTE_READONLY);
    SetFileAttributesW(Widen(Path("hidden.dat")).c_str(), FILE_ATTRIBUTE_HIDDEN);
    for (const std::string& path : {Path("ro.dat"), Path("hidden.dat"), Path("無い\\user.dat")}) {
        SCOPED_TRACE(path);
        // Read-only and hidden targets, and a path whose folder does not exist, are all refused
        // with EFCreateError.
        EXPECT_THROW(FileStore().BeginReplace(path), EFCreateError);
    }
    // Only the two original files remain, so none of the refusals left a temporary file behind.
    EXPECT_EQ(Names(), (std::vector<std::string>{"hidden.dat", "ro.dat"}));
    EXPECT_EQ(Read("ro.dat"), "ro");
    EXPECT_EQ(Read("hidden.dat"), "hidden");
}

TEST_F(FileStoreTest, ReadingFailsOnAMissingFileAndOnOneBeingWritten) {
    EXPECT_THROW(Read("missing.dat"), EFOpenError);
    Write("busy.dat", "x");
    HANDLE writer = CreateFileW(Widen(Path("busy.dat")).c_str(), GENERIC_WRITE,
                                FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    // The writer shares read and write, but ReadAll opens in a way that denies writing to others,
    // so the open fails while the writer's handle exists.
    EXPECT_THROW(Read("busy.dat"), EFOpenError) << "writes by others are denied while reading";
    CloseHandle(writer);
    EXPECT_EQ(Read("busy.dat"), "x");
}

TEST_F(FileStoreTest, CopiesAndFolders) {
    Write("a.dat", "first");
    Write("a.dat.bak", "older");
    EXPECT_TRUE(FileStore().Copy(Path("a.dat"), Path("a.dat.bak")));
    // Copy overwrites an existing target and returns true; a missing source makes it return false
    // instead of throwing.
    EXPECT_EQ(Read("a.dat.bak"), "first") << "an existing copy is replaced";
    EXPECT_FALSE(FileStore().Copy(Path("none.dat"), Path("none.dat.bak")));

    const std::string deep = Path("一\\二\\三\\");
    EXPECT_FALSE(FileStore().DirectoryExists(deep));
    // Creates all three missing levels at once.
    EXPECT_TRUE(FileStore().ForceDirectories(deep));
    EXPECT_TRUE(FileStore().DirectoryExists(deep));
    EXPECT_TRUE(FileStore().FileExists(Path("a.dat")));
    // FileExists is false for a folder.
    EXPECT_FALSE(FileStore().FileExists(Path("一")));
    // The deepest folder is removed first because RemoveDirectoryW needs an empty folder.
    for (const char* sub : {"一\\二\\三", "一\\二", "一"}) RemoveDirectoryW(Widen(Path(sub)).c_str());
}

// A copy takes the old target's place whole or not at all: a viewer that
// holds the old one (sharing everything) never sees it rewritten, and no
// temporary file stays behind.
TEST_F(FileStoreTest, ACopyNeverWritesIntoTheOldTarget) {
    const std::string bytes(300000, 'n');
    Write("a.dat", bytes);
    Write("a.dat.bak", "older");
    HANDLE viewer = CreateFileW(Widen(Path("a.dat.bak")).c_str(), GENERIC_READ,
                                FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(viewer, INVALID_HANDLE_VALUE);
    // With the viewer holding the target, Copy may succeed or fail; either way the viewer must
    // still read the old bytes.
    const bool copied = FileStore().Copy(Path("a.dat"), Path("a.dat.bak"));
    char seen[16] = {};
    DWORD read = 0;
    // A 16-byte read is enough to hold "older"; read reports how many bytes were actually read.
    ReadFile(viewer, seen, sizeof seen, &read, nullptr);
    CloseHandle(viewer);
    EXPECT_EQ(std::string(seen, read), "older");
    // On success the path now names the new 300000 bytes while the viewer's handle still sees the
    // old file.
    EXPECT_EQ(Read("a.dat.bak"), copied ? bytes : "older");
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.dat", "a.dat.bak"}));

    // With the viewer closed, the copy must succeed, and again leave no extra file.
    EXPECT_TRUE(FileStore().Copy(Path("a.dat"), Path("a.dat.bak")));
    EXPECT_EQ(Read("a.dat.bak"), bytes);
    EXPECT_EQ(Names(), (std::vector<std::string>{"a.dat", "a.dat.bak"}));
}

// A save killed half way leaves its temporary file; the names are our own,
// so that the next start can remove them and nothing else.
TEST_F(FileStoreTest, LeftoverTemporaryFilesAreRemovedButNotOneInUse) {
    // The replacement stays open, so its temporary file exists and is in use while the removal
    // runs.
    auto underWay = FileStore().BeginReplace(Path("user.dat"));
    const std::vector<std::string> held = Names();
    ASSERT_EQ(held.size(), 1u);
    EXPECT_TRUE(IsTemporaryFileName(held[0])) << held[0];
    for (const char* name :
         {"~kalvort-0000abcd.tmp", "~KALVORT-DEADBEEF.TMP", "kvt1A2B.tmp", "~kalvort-12.tmp"})
        Write(name, "cut");
    FileStore().RemoveTemporaryFiles(folder_);
    // Worked from the names: the prefix with eight hex digits is removed whatever the case, while
    // "kvt1A2B.tmp" (another prefix) and "~kalvort-12.tmp" (two digits) stay; the held file stays
    // because it is in use.
    std::vector<std::string> expected = {held[0], "kvt1A2B.tmp", "~kalvort-12.tmp"};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Names(), expected);
    // Abandoning the open replacement removes its own temporary file, leaving only the two names
    // that did not match.
    underWay.reset();
    EXPECT_EQ(Names(), (std::vector<std::string>{"kvt1A2B.tmp", "~kalvort-12.tmp"}));
}

TEST_F(FileStoreTest, ColorDatRoundTripsByteForByteThroughTheCodePage) {
    // 標準, and names whose second bytes are the codes of "\" and "[".
    const std::string bytes =
        "[COLOREXAMPLE]\r\n\x95\x57\x8f\x80\r\n-2147483633\r\n-2147483630\r\n-2147483635\r\n-2147483634\r\n"
        "[/COLOREXAMPLE]\r\n"
        "[COLOREXAMPLE]\r\n\x83\x5c\x83\x74\x83\x67\x95\x5c\x83\x5b\r\n255\r\n0\r\n16744448\r\n16777215\r\n"
        "[/COLOREXAMPLE]\r\n";
    Write("Color.dat", bytes);
    TColorExampleList list;
    // The lower-case name reaches the file written as "Color.dat" because Windows looks up file
    // names without regard to case.
    list.LoadFromFile(Path("color.dat"), FileStore(), AnsiCodec());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetItem(0).Name(), "標準");
    EXPECT_EQ(list.GetItem(1).Name(), "ソフト表ゼ");
    // 0x00FF8000 is 16744448, one of the numbers in the second block.
    EXPECT_EQ(list.GetItem(1).SelectedBackColor(), 0x00FF8000);
    list.SaveToFile(Path("Color.dat"), FileStore(), AnsiCodec());
    // The save must reproduce every byte, including the trail bytes that equal the codes of "\"
    // and "[".
    EXPECT_EQ(Read("Color.dat"), bytes);
}

TEST_F(FileStoreTest, TheDataFileRoundTripsThroughTheCodePage) {
    // The last launcher's caption: bytes the code page does not decode (a
    // lead byte before a byte that is no trail, an unassigned code, a byte
    // outside the code page, a lone lead byte at the end).
    const std::string bytes =
        "[ROOT]\r\n\x83\x4A\x83\x8B\x83\x7B\x83\x67\r\n[ROOTCOMPOSITE]\r\n[LAUNCHER]"
        "\r\n\x83\x5c\x83\x74\x83\x67\r\n"
        "C:\\\x95\x5c\\a.exe\r\n[/LAUNCHER]\r\n"
        "[LAUNCHER]\r\n\x81 \x85\x40\xFD\x83\r\n[/LAUNCHER]\r\n[/ROOT]\r\n";
    Write("user.dat", bytes);
    // TRoot keeps class-wide state, which is reset before and after so nothing passes between this
    // test and others.
    TRoot::ResetClassWide();
    Owned<TRoot> root = MakeItem<TRoot>();
    root->LoadFromFile(Path("user.dat"), FileStore(), AnsiCodec());
    EXPECT_EQ(root->Caption(), "カルボト");
    ASSERT_EQ(root->GetCount(), 2);
    // That caption is six bytes, and each one becomes one U+FFFD.
    EXPECT_EQ(Widen(root->GetItem(1)->Caption()), std::wstring(6, L'\xFFFD'))
        << "one replacement character a byte";
    EXPECT_EQ(root->GetItem(0)->FileName(), "C:\\表\\a.exe");
    root->SaveToFile(Path("user.dat"), FileStore(), AnsiCodec());
    root.reset();
    Owned<TRoot> again = MakeItem<TRoot>();
    again->LoadFromFile(Path("user.dat"), FileStore(), AnsiCodec());
    std::string saved = Read("user.dat");
    // Saving the file that was just loaded again must give the same bytes, so a second round trip
    // changes nothing.
    again->SaveToFile(Path("user.dat"), FileStore(), AnsiCodec());
    EXPECT_EQ(Read("user.dat"), saved);
    EXPECT_NE(saved.find("\x83\x5c\x83\x74\x83\x67\r\nC:\\\x95\x5c\\a.exe\r\n"), std::string::npos);
    // The bytes the code page could not decode are written back exactly as they were read.
    EXPECT_NE(saved.find("[LAUNCHER]\r\n\x81 \x85\x40\xFD\x83\r\n"), std::string::npos);
    again.reset();
    TRoot::ResetClassWide();
}

}  // namespace
}  // namespace kalvort
