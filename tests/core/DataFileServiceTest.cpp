// The main window's data-file service: the missing-folder question, the
// daily backup, and saves that ask while another one waits.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/DataFileService.h"
#include "core/Exceptions.h"
#include "core/ExecObj.h"
#include "core/FileStore.h"
#include "support/Cp932Codec.h"
#include "support/ItemTree.h"
#include "support/MemoryFileStore.h"

namespace kalvort {
namespace {

using test::Captions;
using test::Cp932Codec;
using test::MemoryFileStore;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// The clock returns whatever value the test last put in now.
struct FakeClock : IClock {
    TDateTime now = 45000.5;
    TDateTime Now() override { return now; }
};

// TDateTime counts days, so one second is 1/86400 of a day.
constexpr TDateTime kSecond = 1.0 / 86400;

class DataFileServiceTest : public ::testing::Test {
protected:
    static constexpr const char* kFile = "C:\\data\\user.dat";

    // The store, codec and clock are declared before service_, so they already exist when the
    // member initializer builds it.
    DataFileServiceTest() : service_(store_, codec_, clock_) {
        TRoot::ResetClassWide();
        root_ = MakeItem<TRoot>();
        // The tree starts with no current folder and a recycled folder as its only child.
        root_->SetCurrentFolder(nullptr);
        root_->AddItem(MakeItem<TRecycledFolder>(root_.get()));
        // Each callback appends to events_, so tests can check the order of the calls.
        // SaveSettings records backupDate_ at the moment of the call, which shows the date the
        // settings were written with.
        host_.ShowMainWindow = [this] { events_.push_back("show"); };
        host_.AskCreateFolder = [this](const std::string& text) {
            events_.push_back("ask " + text);
            return answer_;
        };
        host_.SaveSettings = [this] { events_.push_back("settings " + std::to_string(backupDate_)); };
    }
    ~DataFileServiceTest() override {
        root_.reset();
        TRoot::ResetClassWide();
    }

    // backupDate_ is passed in and the service renews it on a backup, as the tests below check.
    TSaveResult Save() { return service_.Save(*root_, kFile, backupDate_, host_); }
    // The backup path is the data file's name with ".bak" added.
    const std::string* Backup() const { return store_.Get(std::string(kFile) + ".bak"); }

    Cp932Codec codec_;
    MemoryFileStore store_;
    FakeClock clock_;
    TDataFileService service_;
    Owned<TRoot> root_;
    TDataFileHost host_;
    TFolderAnswer answer_ = TFolderAnswer::Yes;
    TDateTime backupDate_ = 0;
    std::vector<std::string> events_;
};

// The fresh store has no folder. Yes creates the folder, saves, and makes one copy call. No makes
// Save return something other than Saved. Cancel throws an exception whose text is compared. In
// every case the window is shown before the question.
TEST_F(DataFileServiceTest, AMissingFolderIsAskedFor) {
    const std::string question =
        "ask データファイルをセーブするフォルダ C:\\data\\が存在しません。新たに作成しますか";
    struct Case {
        TFolderAnswer answer;
        const char* outcome;
    };
    for (const Case& c : {Case{TFolderAnswer::Yes, "saved"}, Case{TFolderAnswer::No, "declined"},
                          Case{TFolderAnswer::Cancel, "ファイル作成エラー"}}) {
        SCOPED_TRACE(c.outcome);
        MemoryFileStore fresh;
        TDataFileService service(fresh, codec_, clock_);
        answer_ = c.answer;
        events_.clear();
        backupDate_ = 0;
        std::string outcome;
        try {
            outcome =
                service.Save(*root_, kFile, backupDate_, host_) == TSaveResult::Saved ? "saved" : "declined";
        } catch (const Exception& e) {
            // For Cancel the outcome is the exception's text.
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
        // Saving() is false again afterwards, whichever way the save ended.
        EXPECT_FALSE(service.Saving());
        ASSERT_GE(events_.size(), 2u);
        EXPECT_EQ(events_[0], "show") << "the window comes to the front before the question";
        EXPECT_EQ(events_[1], question);
        EXPECT_EQ(fresh.DirectoryExists("C:\\data"), c.answer == TFolderAnswer::Yes);
        EXPECT_EQ(fresh.FileExists(kFile), c.answer == TFolderAnswer::Yes);
        EXPECT_EQ(fresh.Copies(), c.answer == TFolderAnswer::Yes ? 1 : 0) << "no backup without a save";
    }
}

TEST_F(DataFileServiceTest, AnExistingFolderIsNotAskedFor) {
    store_.AddFolder("C:\\data");
    backupDate_ = clock_.now;  // no backup due either
    EXPECT_EQ(Save(), TSaveResult::Saved);
    EXPECT_TRUE(store_.FileExists(kFile));
    EXPECT_EQ(events_, std::vector<std::string>{});
}

// A bare name has an empty folder part, so the question names no folder. A Yes answer then cannot
// create one, and the save throws EInOutError.
TEST_F(DataFileServiceTest, ANameWithoutFolderAsksForAnEmptyFolderAndCannotMakeIt) {
    answer_ = TFolderAnswer::Yes;
    EXPECT_THROW(service_.Save(*root_, "user.dat", backupDate_, host_), EInOutError);
    EXPECT_THAT(
        events_,
        ElementsAre("show", "ask データファイルをセーブするフォルダ が存在しません。新たに作成しますか"));
}

// A backup is due only when more than one day has passed. Exactly one day is not enough, one
// second more is. A clock set back gives a negative gap, so no backup is made. A stored date of 0
// counts as never.
TEST_F(DataFileServiceTest, TheBackupIsRenewedOnceMoreThanADayHasPassed) {
    store_.AddFolder("C:\\data");
    struct Case {
        const char* name;
        TDateTime since;  // now minus the stored date
        bool backup;
    };
    for (const Case& c : {Case{"a day exactly", 1.0, false}, Case{"a day and a second", 1.0 + kSecond, true},
                          Case{"half a day", 0.5, false}, Case{"clock set back", -3.0, false},
                          Case{"never made", clock_.now, true}}) {
        SCOPED_TRACE(c.name);
        store_.Put(kFile, "previous");
        store_.Put(std::string(kFile) + ".bak", "older");
        // stored = now - since, so "never made" stores 0.
        backupDate_ = clock_.now - c.since;
        const TDateTime stored = backupDate_;
        events_.clear();
        EXPECT_EQ(Save(), TSaveResult::Saved);
        // The backup holds the bytes from before this save, so the copy is made before the new
        // write.
        EXPECT_EQ(*Backup(), c.backup ? "previous" : "older");
        EXPECT_EQ(backupDate_, c.backup ? clock_.now : stored);
        EXPECT_EQ(events_, c.backup ? std::vector<std::string>{"settings " + std::to_string(clock_.now)}
                                    : std::vector<std::string>{})
            << "the settings are written with the new date";
        EXPECT_NE(*store_.Get(kFile), "previous") << "saved after the copy";
    }
}

// There is no file to copy yet, but the date is still renewed and the settings are written.
TEST_F(DataFileServiceTest, AFirstStartHasNothingToCopyAndRenewsTheDate) {
    store_.AddFolder("C:\\data");
    EXPECT_EQ(Save(), TSaveResult::Saved);
    EXPECT_EQ(Backup(), nullptr);
    EXPECT_EQ(backupDate_, clock_.now);
    EXPECT_EQ(events_, std::vector<std::string>{"settings " + std::to_string(clock_.now)})
        << "the settings are written with the new date";
}

// A failed copy does not stop the save, but it leaves the date at 0 and writes no settings. Every
// later save tries the copy again until one succeeds.
TEST_F(DataFileServiceTest, AFailedBackupKeepsTheDateForTheNextSave) {
    store_.AddFolder("C:\\data");
    store_.Put(kFile, "previous");
    store_.FailCopies(true);
    EXPECT_EQ(Save(), TSaveResult::Saved);
    EXPECT_EQ(Backup(), nullptr);
    EXPECT_EQ(backupDate_, 0);
    EXPECT_TRUE(events_.empty()) << "no settings written";
    EXPECT_EQ(Save(), TSaveResult::Saved);
    EXPECT_EQ(backupDate_, 0);

    store_.FailCopies(false);
    const std::string saved = *store_.Get(kFile);
    EXPECT_EQ(Save(), TSaveResult::Saved);
    // The backup now holds what the previous save wrote.
    EXPECT_EQ(*Backup(), saved);
    EXPECT_EQ(backupDate_, clock_.now);
}

// A Save called while another waits in its folder question returns Busy and leaves the store
// alone. The outer save then makes exactly one copy attempt and one write. The store has no
// C:\data folder here, so the question is asked.
TEST_F(DataFileServiceTest, ASaveWhileAnotherWaitsInItsQuestionDoesNothing) {
    std::vector<TSaveResult> inner;
    host_.AskCreateFolder = [&](const std::string&) {
        // A timer tick or the logoff query inside the question's message loop.
        inner.push_back(Save());
        inner.push_back(Save());
        return TFolderAnswer::Yes;
    };
    EXPECT_EQ(Save(), TSaveResult::Saved);
    EXPECT_THAT(inner, ElementsAre(TSaveResult::Busy, TSaveResult::Busy));
    EXPECT_EQ(store_.Copies(), 1) << "one backup attempt";
    EXPECT_EQ(store_.Writes(), 1) << "one file written";
    EXPECT_FALSE(service_.Saving());

    // A failed save frees the service as well.
    store_.SetReadOnly(kFile);
    // A read-only data file makes the save throw EFCreateError.
    EXPECT_THROW(Save(), EFCreateError);
    EXPECT_FALSE(service_.Saving());
}

TEST_F(DataFileServiceTest, LoadingReadsOnlyAFileThatExists) {
    store_.AddFolder("C:\\data");
    // With no file, the tree keeps its recycled folder as its only child.
    service_.Load(*root_, kFile);
    ASSERT_EQ(root_->GetCount(), 1) << "no file: the tree stays";

    store_.Put(
        kFile,
        codec_.ToAnsi("[ROOT]\r\n根\r\n[ROOTCOMPOSITE]\r\n[LAUNCHER]\r\nl\r\n[/LAUNCHER]\r\n[/ROOT]\r\n"));
    // The loaded file replaces the root's caption and children.
    service_.Load(*root_, kFile);
    EXPECT_EQ(root_->Caption(), "根");
    ASSERT_EQ(root_->GetCount(), 1);
    EXPECT_EQ(root_->GetItem(0)->Caption(), "l");
    EXPECT_EQ(TRoot::GetRecycledFolder(), nullptr) << "the start makes a new bin";

    EXPECT_FALSE(service_.SavesHeld());
}

// A file whose content was never read (another program holds it, the
// access is refused): the tree is the one the start made, and no save of the
// run may take the file's place. The user is told once, by the load.
TEST_F(DataFileServiceTest, AFileThatCannotBeReadHoldsEverySaveBack) {
    store_.AddFolder("C:\\data");
    store_.Put(kFile, "the user's tree");
    store_.SetUnreadable(kFile);
    // The file is there but cannot be read. Load reports Held, with the platform's reason and the
    // path in the message, and keeps the tree the start made.
    const TLoadReport report = service_.Load(*root_, kFile);
    EXPECT_EQ(report.Outcome, TLoadOutcome::Held);
    EXPECT_THAT(report.Message, HasSubstr("Cannot open file")) << "the platform's reason";
    EXPECT_THAT(report.Message, HasSubstr(kFile));
    EXPECT_THAT(report.Message, HasSubstr("保存しません"));
    EXPECT_EQ(Captions(*root_), std::vector<std::string>{"ゴミ入れ"}) << "the tree is unchanged";
    EXPECT_TRUE(service_.SavesHeld());

    // The lock goes; scans and the exit ask for saves.
    store_.SetUnreadable(kFile, false);
    // Each save returns Held and touches nothing: the file, the backup, the date and the host
    // callbacks all stay as they were.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(Save(), TSaveResult::Held);
    EXPECT_EQ(*store_.Get(kFile), "the user's tree");
    EXPECT_EQ(Backup(), nullptr);
    EXPECT_EQ(backupDate_, 0);
    EXPECT_TRUE(events_.empty()) << "no question, no settings, nothing more said";
}

// Every kind of incomplete load is one report that names the ".damaged"
// copy, made before the report; that copy keeps the file, so what was read
// may be saved afterwards.
TEST_F(DataFileServiceTest, EveryIncompleteLoadIsReportedOnceWithItsDamagedCopy) {
    // deep opens kMaxGroupDepth + 1 nested folders, which the case expects to be too deep.
    const std::string header = "[ROOT]\r\nr\r\n[ROOTCOMPOSITE]\r\n";
    std::string deep = header;
    for (int i = 0; i <= kMaxGroupDepth; ++i) deep += "[FOLDER]\r\n[FOLDERCOMPOSITE]\r\n";
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;  // the platform's words, when there are any
    };
    // Each case loads as Damaged, and the message names the ".damaged" path. The old copy is
    // overwritten with the file's exact bytes. Saves stay allowed, and a save then rewrites the
    // data file while leaving the copy alone.
    const Case cases[] = {
        {"cut inside a record", header + "[LAUNCHER]\r\nl\r\nC:\\l.exe\r\n1\r\n", nullptr},
        {"no [/ROOT]", header + "[LAUNCHER]\r\nl\r\n[/LAUNCHER]\r\n", nullptr},
        {"all NUL bytes", std::string(4096, '\0'), nullptr},
        {"nesting too deep", deep, nullptr},
        {"a bad number",
         header + "[LAUNCHER]\r\nl\r\nC:\\l.exe\r\n1\r\n0\r\n十\r\n[/LAUNCHER]\r\n[/ROOT]\r\n",
         "'十' is not a valid integer value"},
        {"a damaged closing tag",
         header + "[LAUNCHER]\r\nl\r\n[/LAUNCHEQ]\r\n[LAUNCHER]\r\nm\r\n[/LAUNCHER]\r\n[/ROOT]\r\n", nullptr},
    };
    const std::string damaged = std::string(kFile) + ".damaged";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryFileStore store;
        store.AddFolder("C:\\data");
        store.Put(kFile, codec_.ToAnsi(c.bytes));
        store.Put(damaged, "older");
        TDataFileService service(store, codec_, clock_);
        const TLoadReport report = service.Load(*root_, kFile);
        EXPECT_EQ(report.Outcome, TLoadOutcome::Damaged);
        EXPECT_THAT(report.Message, HasSubstr(damaged));
        if (c.reason) {
            // Only the bad-number case carries the platform's words, and the message starts with
            // them.
            EXPECT_THAT(report.Message, ::testing::StartsWith(c.reason));
        }
        EXPECT_EQ(*store.Get(damaged), codec_.ToAnsi(c.bytes));
        EXPECT_FALSE(service.SavesHeld());
        EXPECT_EQ(service.Save(*root_, kFile, backupDate_, host_), TSaveResult::Saved);
        EXPECT_NE(*store.Get(kFile), codec_.ToAnsi(c.bytes)) << "what was read is saved";
        EXPECT_EQ(*store.Get(damaged), codec_.ToAnsi(c.bytes)) << "the copy stays";
    }
}

// A complete file reports Complete with an empty message, and a missing file reports NoFile.
// Neither holds saves back.
TEST_F(DataFileServiceTest, AWholeFileIsReportedAsNothing) {
    store_.AddFolder("C:\\data");
    store_.Put(kFile, "[ROOT]\r\nr\r\n[ROOTCOMPOSITE]\r\n[/ROOT]\r\n");
    const TLoadReport report = service_.Load(*root_, kFile);
    EXPECT_EQ(report.Outcome, TLoadOutcome::Complete);
    EXPECT_EQ(report.Message, "");
    EXPECT_EQ(service_.Load(*root_, "C:\\data\\none.dat").Outcome, TLoadOutcome::NoFile);
    EXPECT_FALSE(service_.SavesHeld());
}

// Without its copy nothing keeps the part that was not read.
TEST_F(DataFileServiceTest, ADamagedFileWhoseCopyCannotBeMadeHoldsEverySaveBack) {
    store_.AddFolder("C:\\data");
    const std::string bytes = "[ROOT]\r\nr\r\n[ROOTCOMPOSITE]\r\n[LAUNCHER]\r\nl\r\n";
    store_.Put(kFile, bytes);
    store_.Put(std::string(kFile) + ".damaged", "older");
    // The forced write failure hits the ".damaged" copy made during the load. With no copy to keep
    // the unread part, the outcome is Held.
    store_.FailWrite(1);
    const TLoadReport report = service_.Load(*root_, kFile);
    store_.FailWrite(0);
    EXPECT_EQ(report.Outcome, TLoadOutcome::Held);
    EXPECT_THAT(report.Message, HasSubstr(std::string(kFile) + ".damaged"));
    EXPECT_THAT(report.Message, HasSubstr("保存しません"));
    EXPECT_EQ(*store_.Get(std::string(kFile) + ".damaged"), "older") << "the old copy stays whole";
    EXPECT_EQ(Save(), TSaveResult::Held);
    EXPECT_EQ(*store_.Get(kFile), bytes);
    // Only the data file and the old ".damaged" copy remain.
    EXPECT_EQ(store_.Files().size(), 2u) << "no temporary file left";
}

// Saves that were killed leave their temporary files beside the data file;
// the load at start removes them, and only them.
TEST_F(DataFileServiceTest, TheLoadRemovesLeftoverTemporaryFilesFirst) {
    store_.AddFolder("C:\\data");
    store_.AddFolder("C:\\other");
    // Only a name in the service's own pattern inside the data file's folder is removed. Similar
    // names in that folder, and the pattern in another folder, stay.
    const std::string leftover = std::string("C:\\data\\") + TemporaryFileName(0xABCD);
    const std::vector<std::string> others = {"C:\\data\\kvt1A2B.tmp", "C:\\data\\~kalvort-12.tmp",
                                             "C:\\other\\" + TemporaryFileName(7)};
    store_.Put(leftover, "cut");
    for (const std::string& other : others) store_.Put(other, "other");
    service_.Load(*root_, kFile);
    EXPECT_EQ(store_.Get(leftover), nullptr);
    for (const std::string& other : others) EXPECT_NE(store_.Get(other), nullptr) << other;
}

TEST(TemporaryFiles, OnlyOurOwnPatternIsOurs) {
    // The number is written as eight lower-case hex digits. Recognition ignores case but requires
    // the "~kalvort-" prefix, exactly eight hex digits and ".tmp", with nothing before or after.
    EXPECT_EQ(TemporaryFileName(0x00ABCDEFu), "~kalvort-00abcdef.tmp");
    for (const char* ours : {"~kalvort-00abcdef.tmp", "~KALVORT-DEADBEEF.TMP", "~kalvort-12345678.Tmp"})
        EXPECT_TRUE(IsTemporaryFileName(ours)) << ours;
    for (const char* other :
         {"kvt1A2B.tmp", "~kalvort-1234567.tmp", "~kalvort-123456789.tmp", "~kalvort-0000wxyz.tmp",
          "~kalvort-00abcdef.tmp.txt", "x~kalvort-00abcdef.tmp", "~kalvort_00abcdef.tmp", "user.dat", ""})
        EXPECT_FALSE(IsTemporaryFileName(other)) << other;
}

}  // namespace
}  // namespace kalvort
