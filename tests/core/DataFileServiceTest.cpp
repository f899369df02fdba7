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
#include "support/MemoryFileStore.h"

namespace kalvort {
namespace {

using test::Cp932Codec;
using test::MemoryFileStore;
using ::testing::ElementsAre;

struct FakeClock : IClock {
    TDateTime now = 45000.5;
    TDateTime Now() override { return now; }
};

constexpr TDateTime kSecond = 1.0 / 86400;

class DataFileServiceTest : public ::testing::Test {
protected:
    static constexpr const char* kFile = "C:\\data\\user.dat";

    DataFileServiceTest() : service_(store_, codec_, clock_) {
        TRoot::ResetClassWide();
        root_ = MakeItem<TRoot>();
        root_->SetCurrentFolder(nullptr);
        root_->AddItem(MakeItem<TRecycledFolder>(root_.get()));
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

    TSaveResult Save() { return service_.Save(*root_, kFile, backupDate_, host_); }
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
            outcome = e.what();
        }
        EXPECT_EQ(outcome, c.outcome);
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
    EXPECT_EQ(Save(), TSaveResult::Saved);
    EXPECT_TRUE(store_.FileExists(kFile));
    EXPECT_EQ(events_, std::vector<std::string>{});
}

TEST_F(DataFileServiceTest, ANameWithoutFolderAsksForAnEmptyFolderAndCannotMakeIt) {
    answer_ = TFolderAnswer::Yes;
    EXPECT_THROW(service_.Save(*root_, "user.dat", backupDate_, host_), EInOutError);
    EXPECT_THAT(
        events_,
        ElementsAre("show", "ask データファイルをセーブするフォルダ が存在しません。新たに作成しますか"));
}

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
        backupDate_ = clock_.now - c.since;
        const TDateTime stored = backupDate_;
        events_.clear();
        EXPECT_EQ(Save(), TSaveResult::Saved);
        EXPECT_EQ(*Backup(), c.backup ? "previous" : "older");
        EXPECT_EQ(backupDate_, c.backup ? clock_.now : stored);
        EXPECT_EQ(events_, c.backup ? std::vector<std::string>{"settings " + std::to_string(clock_.now)}
                                    : std::vector<std::string>{})
            << "the settings are written with the new date";
        EXPECT_NE(*store_.Get(kFile), "previous") << "saved after the copy";
    }
}

TEST_F(DataFileServiceTest, AFailedBackupKeepsTheDateForTheNextSave) {
    store_.AddFolder("C:\\data");
    // Before the first save there is nothing to copy.
    EXPECT_EQ(Save(), TSaveResult::Saved);
    EXPECT_EQ(Backup(), nullptr);
    EXPECT_EQ(backupDate_, 0);
    EXPECT_TRUE(events_.empty()) << "no settings written";

    store_.FailCopies(true);
    EXPECT_EQ(Save(), TSaveResult::Saved);
    EXPECT_EQ(backupDate_, 0);

    store_.FailCopies(false);
    const std::string saved = *store_.Get(kFile);
    EXPECT_EQ(Save(), TSaveResult::Saved);
    EXPECT_EQ(*Backup(), saved);
    EXPECT_EQ(backupDate_, clock_.now);
}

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
    EXPECT_THROW(Save(), EFCreateError);
    EXPECT_FALSE(service_.Saving());
}

TEST_F(DataFileServiceTest, LoadingReadsOnlyAFileThatExists) {
    store_.AddFolder("C:\\data");
    service_.Load(*root_, kFile);
    ASSERT_EQ(root_->GetCount(), 1) << "no file: the tree stays";

    store_.Put(
        kFile,
        codec_.ToAnsi("[ROOT]\r\n根\r\n[ROOTCOMPOSITE]\r\n[LAUNCHER]\r\nl\r\n[/LAUNCHER]\r\n[/ROOT]\r\n"));
    service_.Load(*root_, kFile);
    EXPECT_EQ(root_->Caption(), "根");
    ASSERT_EQ(root_->GetCount(), 1);
    EXPECT_EQ(root_->GetItem(0)->Caption(), "l");
    EXPECT_EQ(TRoot::GetRecycledFolder(), nullptr) << "the start makes a new bin";

    store_.SetUnreadable(kFile);
    EXPECT_THROW(service_.Load(*root_, kFile), EFOpenError);
    EXPECT_EQ(root_->GetItem(0)->Caption(), "l");
}

}  // namespace
}  // namespace kalvort
