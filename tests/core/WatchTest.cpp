// Application watching apart from the tree: the long form of a path, which
// process paths a scan offers, one scan with its listing, and the steps and
// countdowns of the main timer's tick.

#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/Watch.h"
#include "support/FakeWatchSystem.h"

namespace kalvort {
namespace {

using test::FakeWatchSystem;

// ------------------------------------------------------------------ long paths

// C:\Program Files\App\App.exe, known by its short names too, and a share.
FakeWatchSystem LongNames() {
    FakeWatchSystem fs;
    fs.files = {"c:\\progra~1\\app\\app.exe",
                "c:\\Program Files\\App\\App.exe",
                "c:\\ソフト\\表示.exe",
                "c:\\a\\b.exe",
                "c:\\tools\\new.exe",
                "tools\\x.exe",
                "c:/tools/x.exe"};
    fs.folders = {"c:\\tools\\", "c:\\", "c:\\progra~1"};
    fs.names = {
        {"c:\\progra~1\\app\\app.exe", "App.exe"},
        {"c:\\progra~1\\app", "App"},
        {"c:\\progra~1", "Program Files"},
        {"c:\\Program Files\\App\\App.exe", "App.exe"},
        {"c:\\Program Files\\App", "App"},
        {"c:\\Program Files", "Program Files"},
        {"c:\\tools", "Tools"},
        {"c:\\tools\\new.exe", "New.exe"},
        {"c:\\ソフト\\表示.exe", "表示.exe"},
        {"c:\\ソフト", "ソフト"},
        {"c:\\a\\b.exe", "B.exe"},
        {"\\\\server\\share\\dir\\file.exe", "File.exe"},
        {"\\\\server\\share\\dir", "Dir"},
    };
    return fs;
}

TEST(ExpandLongFileName, GivesEachComponentAsTheFileSystemReportsIt) {
    struct Case {
        const char* path;
        const char* expected;
    };
    const Case cases[] = {
        {"c:\\progra~1\\app\\app.exe", "C:\\Program Files\\App\\App.exe"},
        {"c:\\Program Files\\App\\App.exe", "C:\\Program Files\\App\\App.exe"},
        {"c:\\progra~1", "C:\\Program Files"},
        {"c:\\tools\\", "C:\\Tools\\"},
        {"c:\\", "C:\\"},
        {"c:\\ソフト\\表示.exe", "C:\\ソフト\\表示.exe"},
        // A component that nothing is found for contributes an empty name.
        {"c:\\a\\b.exe", "C:\\\\B.exe"},
        // Network paths need not exist; the server and share are upper-cased.
        {"\\\\server\\share\\dir\\file.exe", "\\\\SERVER\\SHARE\\Dir\\File.exe"},
        {"\\\\server\\share", "\\\\SERVER\\SHARE"},
        {"\\\\server\\share\\", "\\\\SERVER\\SHARE\\"},
        {"\\\\server", "\\\\SERVER"},
        {"c:\\missing.exe", ""},
        {"missing.exe", ""},
        // Nothing to walk to: these come back as they are.
        {"tools\\x.exe", "tools\\x.exe"},
        {"c:/tools/x.exe", "c:/tools/x.exe"},
        {" \\\\server\\share\\x", " \\\\server\\share\\x"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FakeWatchSystem fs = LongNames();
        EXPECT_EQ(ExpandLongFileName(fs, c.path), c.expected);
    }
}

TEST(ExpandLongFileName, NeverSearchesForAWildcard) {
    FakeWatchSystem fs = LongNames();
    fs.names["\\\\server\\share\\*.exe"] = "Other.exe";
    EXPECT_EQ(ExpandLongFileName(fs, "\\\\server\\share\\*.exe"), "\\\\SERVER\\SHARE\\");
    EXPECT_EQ(FoundFileName(fs, "c:\\tool?"), "");
    for (const std::string& search : fs.searches) EXPECT_EQ(search.find_first_of("*?"), std::string::npos);
}

// ------------------------------------------------------------------ acceptance

TEST(AcceptProcessPath, KeepsProgramsOnFixedAndMappedDrivesAndTheNetworkWhenAsked) {
    struct Case {
        const char* path;
        std::optional<std::string> watched;     // network programs watched
        std::optional<std::string> notNetwork;  // NotWatchNetwortApp set
    };
    const std::optional<std::string> none;
    const Case cases[] = {
        {"c:\\progra~1\\app\\app.exe", "C:\\Program Files\\App\\App.exe", "C:\\Program Files\\App\\App.exe"},
        {"D:\\App.exe", none, none},                    // CD drive
        {"E:\\App.exe", none, none},                    // removable drive
        {"F:\\App.exe", "F:\\App.exe", "F:\\App.exe"},  // a mapped network drive passes
        {"\\\\srv\\share\\App.exe", "\\\\SRV\\SHARE\\App.exe", none},
        {"App.exe", none, none},  // the bare name of the snapshot on NT
        {"\\App.exe", none, none},
        {"", none, none},
        {"c:\\gone.exe", none, none},
        {"c:\\progra~1\\app\\app.exe\r\nC:\\x", "C:\\Program Files\\App\\App.exe",
         "C:\\Program Files\\App\\App.exe"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (bool notNetwork : {false, true}) {
            FakeWatchSystem fs = LongNames();
            fs.drives = {
                {"D:\\", TDriveType::CDRom}, {"E:\\", TDriveType::Removable}, {"F:\\", TDriveType::Remote}};
            fs.files.insert({"D:\\App.exe", "E:\\App.exe", "F:\\App.exe", "\\\\srv\\share\\App.exe",
                             "App.exe", "\\App.exe"});
            fs.names.insert({{"F:\\App.exe", "App.exe"}, {"\\\\srv\\share\\App.exe", "App.exe"}});
            EXPECT_EQ(AcceptProcessPath(fs, c.path, notNetwork), notNetwork ? c.notNetwork : c.watched);
        }
    }
}

TEST(AcceptProcessPath, AsksTheDriveRootOfALocalPathOnly) {
    FakeWatchSystem fs = LongNames();
    fs.files.insert("\\\\srv\\share\\App.exe");
    AcceptProcessPath(fs, "c:\\progra~1\\app\\app.exe", false);
    AcceptProcessPath(fs, "\\\\srv\\share\\App.exe", false);
    AcceptProcessPath(fs, "App.exe", false);
    EXPECT_EQ(fs.driveQueries, std::vector<std::string>{"c:\\"});
}

TEST(AcceptProcessPath, LooksNothingUpForANetworkPathThatIsNotWatched) {
    FakeWatchSystem fs = LongNames();
    fs.files.insert("\\\\srv\\share\\App.exe");
    EXPECT_EQ(AcceptProcessPath(fs, "\\\\srv\\share\\App.exe", true), std::nullopt);
    EXPECT_EQ(fs.searches, std::vector<std::string>{});
}

TEST(AcceptedPaths, LookUpAPathOnceWhileItKeepsTurningUp) {
    FakeWatchSystem fs = LongNames();
    const std::string path = "c:\\progra~1\\app\\app.exe";
    TAcceptedPaths memo;
    struct Scan {
        std::vector<std::string> paths;
        bool looksUp;  // the file system is asked about Path
    };
    const Scan scans[] = {
        {{path, path}, true},  // asked once, for both processes
        {{path}, false},
        {{}, false},  // a scan without it forgets it
        {{path}, true},
    };
    for (const Scan& scan : scans) {
        const size_t asked = fs.searches.size();
        for (const std::string& p : scan.paths)
            EXPECT_EQ(memo.Accept(fs, p, false), "C:\\Program Files\\App\\App.exe");
        memo.EndScan();
        EXPECT_EQ(fs.searches.size() > asked, scan.looksUp);
    }
    EXPECT_EQ(memo.Count(), 1u);
    EXPECT_EQ(memo.Accept(fs, "", false), std::nullopt);
    EXPECT_EQ(memo.Count(), 1u) << "an unreadable process is not kept";
}

TEST(AcceptedPaths, AskAgainForAPathThatWasRefused) {
    FakeWatchSystem fs = LongNames();
    const std::string path = "C:\\Program Files\\App\\Late.exe";
    TAcceptedPaths memo;
    EXPECT_EQ(memo.Accept(fs, path, false), std::nullopt) << "no file yet";
    memo.EndScan();
    fs.files.insert(path);
    fs.names[path] = "Late.exe";
    EXPECT_EQ(memo.Accept(fs, path, false), path) << "the file is there at the next scan";
}

TEST(AcceptedPaths, ForgetEverythingWhenTheNetworkSettingChanges) {
    FakeWatchSystem fs = LongNames();
    fs.files.insert("\\\\srv\\share\\App.exe");
    fs.names["\\\\srv\\share\\App.exe"] = "App.exe";
    TAcceptedPaths memo;
    EXPECT_EQ(memo.Accept(fs, "\\\\srv\\share\\App.exe", false), "\\\\SRV\\SHARE\\App.exe");
    EXPECT_EQ(memo.Accept(fs, "\\\\srv\\share\\App.exe", true), std::nullopt);
}

// ------------------------------------------------------------------ one scan

class FakeProcesses : public IProcessList {
public:
    std::optional<std::vector<std::string>> listing;
    std::optional<std::vector<std::string>> ProgramPaths() override { return listing; }
};

class ScanTest : public ::testing::Test {
protected:
    ScanTest() {
        TRoot::ResetClassWide();
        fs_ = LongNames();
        TRoot::SetFileSystem(&fs_);
        root_ = MakeItem<TRoot>();
        root_->AddItem(MakeItem<TRecycledFolder>(root_.get()));
        auto app = MakeItem<TLauncherExec>(root_.get());
        app_ = app.get();
        app_->SetFileName("C:\\Program Files\\App\\App.exe");
        root_->AddItem(std::move(app));
    }
    ~ScanTest() override {
        root_.reset();
        TRoot::ResetClassWide();
    }

    FakeWatchSystem fs_;
    FakeProcesses processes_;
    Owned<TRoot> root_;
    TLauncher* app_ = nullptr;
};

TEST_F(ScanTest, OffersTheLongFormOfEveryAcceptedPath) {
    processes_.listing =
        std::vector<std::string>{"", "App.exe", "c:\\progra~1\\app\\app.exe", "c:\\ソフト\\表示.exe"};
    EXPECT_TRUE(ScanRunningPrograms(*root_, processes_, fs_, false));
    EXPECT_TRUE(app_->IsRunning()) << "the short name found the launcher of the long one";
    ASSERT_EQ(root_->GetCount(), 3);
    EXPECT_EQ(root_->GetItem(2)->FileName(), "C:\\ソフト\\表示.exe");
}

TEST_F(ScanTest, AFailedListingLeavesTheMarksOfTheLastScan) {
    processes_.listing = std::vector<std::string>{};
    ScanRunningPrograms(*root_, processes_, fs_, false);
    processes_.listing = std::vector<std::string>{"c:\\progra~1\\app\\app.exe"};
    ScanRunningPrograms(*root_, processes_, fs_, false);
    ASSERT_EQ(app_->UseCount(), 1);

    processes_.listing.reset();
    EXPECT_FALSE(ScanRunningPrograms(*root_, processes_, fs_, false));
    EXPECT_TRUE(app_->IsRunning());
    processes_.listing = std::vector<std::string>{"c:\\progra~1\\app\\app.exe"};
    ScanRunningPrograms(*root_, processes_, fs_, false);
    EXPECT_EQ(app_->UseCount(), 1) << "no start is counted for a program that ran all along";
}

TEST_F(ScanTest, AMaskThatDoesNotCompileExcludesNothingAndRaisesNothing) {
    root_->Filters().Add("*[");
    root_->Filters().Add("*\\表示.EXE");
    processes_.listing = std::vector<std::string>{"c:\\ソフト\\表示.exe", "c:\\tools\\new.exe"};
    EXPECT_NO_THROW(ScanRunningPrograms(*root_, processes_, fs_, false));
    ASSERT_EQ(root_->GetCount(), 3);
    EXPECT_EQ(root_->GetItem(2)->Caption(), "New");
}

// ------------------------------------------------------------------ the tick

// The timer: every tick comes 200 ms after the one before; the steps note
// what ran, with the clock's time for the scans and the icon fetches.
class TickTest : public ::testing::Test {
protected:
    TMainTickSteps Steps() {
        TMainTickSteps s;
        s.HideMinimized = [this] { Note("hide"); };
        s.MenuShowing = [this] { return menuShowing; };
        s.ScanBlocked = [this] { return blocked; };
        s.Scan = [this] {
            Note("scan");
            scans.push_back(now);
            if (scanError) throw std::runtime_error("scan failed");
            changed = scanChanges;
        };
        s.WatchInterval = [this] { return interval; };
        s.AutoChanged = [this] { return changed; };
        s.RefreshListView = [this] {
            Note("refresh");
            changed = false;
        };
        s.SaveDataFile = [this] {
            Note("save");
            if (onSave) onSave();
        };
        s.MenuChanged = [this] { return menuChanged; };
        s.BuildMenu = [this] {
            Note("menu");
            menuChanged = false;
        };
        s.MouseTick = [this] { Note("mouse"); };
        s.GetEmptyIcon = [this] {
            Note("icons");
            iconFetches.push_back(now);
        };
        s.ShowError = [this](const std::string& message) {
            Note("error " + message);
            if (onError) onError();
        };
        return s;
    }
    void Note(const std::string& step) { steps.push_back(step); }
    // Ticks until the clock shows Until (ms), one every 200 ms from 0.
    void RunUntil(int untilMs) {
        for (; now <= untilMs; now += 200) tick.Tick();
    }

    int interval = 25;
    bool menuShowing = false;
    bool blocked = false;
    bool scanError = false;
    bool scanChanges = false;
    bool changed = false;
    bool menuChanged = false;
    std::function<void()> onSave;
    std::function<void()> onError;
    int now = 0;
    std::vector<std::string> steps;
    std::vector<int> scans;
    std::vector<int> iconFetches;
    TMainTick tick{Steps()};
};

TEST_F(TickTest, ScansAtTheFirstTickThenEveryIntervalPlusOneTicks) {
    struct Case {
        int interval;
        int untilMs;
        std::vector<int> scans;
    };
    const Case cases[] = {
        {25, 10400, {0, 5200, 10400}},
        {0, 600, {0, 200, 400, 600}},
        {1, 1000, {0, 400, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.interval);
        interval = c.interval;
        now = 0;
        scans.clear();
        tick = TMainTick(Steps());
        RunUntil(c.untilMs);
        EXPECT_EQ(scans, c.scans);
    }
}

TEST_F(TickTest, FetchesMissingIconsFirstInThe251stTickThenEvery251) {
    RunUntil(2 * 251 * 200);
    EXPECT_EQ(iconFetches, (std::vector<int>{250 * 200, 501 * 200}));
}

TEST_F(TickTest, RunsItsStepsInOrder) {
    scanChanges = true;
    menuChanged = true;
    tick.Tick();
    EXPECT_EQ(steps, (std::vector<std::string>{"hide", "scan", "refresh", "save", "menu", "mouse"}));
    steps.clear();
    tick.Tick();
    EXPECT_EQ(steps, (std::vector<std::string>{"hide", "mouse"}))
        << "nothing changed: no refresh, save or menu";
}

TEST_F(TickTest, ASkippedScanRestartsTheCountdownLikeAScan) {
    blocked = true;
    RunUntil(0);
    blocked = false;
    RunUntil(5200);
    EXPECT_EQ(scans, std::vector<int>{5200});
    EXPECT_EQ(tick.WatchCountdown(), 25);
}

TEST_F(TickTest, AnOpenMenuEndsTheTickAndHoldsBothCountdowns) {
    RunUntil(0);
    menuShowing = true;
    steps.clear();
    RunUntil(100 * 200);
    EXPECT_EQ(tick.WatchCountdown(), 25);
    EXPECT_EQ(tick.IconCountdown(), 249);
    EXPECT_EQ(steps, std::vector<std::string>(100, "hide")) << "the minimized window is still hidden";
    menuShowing = false;
    RunUntil(100 * 200 + 26 * 200);
    EXPECT_EQ(scans, (std::vector<int>{0, 100 * 200 + 26 * 200}));
}

TEST_F(TickTest, ATickThatStartsInsideAnEarlierOneReturnsAtOnce) {
    scanChanges = true;
    interval = 0;
    int nestedSteps = -1;
    onSave = [&] {
        // The save's question box lets the timer in.
        const size_t before = steps.size();
        tick.Tick();
        tick.Tick();
        nestedSteps = static_cast<int>(steps.size() - before);
    };
    tick.Tick();
    EXPECT_EQ(nestedSteps, 0);
    EXPECT_EQ(scans.size(), 1u);
    EXPECT_EQ(tick.WatchCountdown(), 0);
    EXPECT_FALSE(tick.Ticking());
    onSave = nullptr;
    tick.Tick();
    EXPECT_EQ(scans.size(), 2u) << "the next tick runs again";
}

TEST_F(TickTest, AFailedScanIsShownOnceAndTheNextComesAfterAWholeInterval) {
    scanError = true;
    menuChanged = true;
    int nested = 0;
    onError = [&] {
        // The error box keeps the timer running: none of its ticks scans.
        for (int i = 0; i < 50; ++i) tick.Tick();
        ++nested;
    };
    RunUntil(0);
    EXPECT_EQ(steps, (std::vector<std::string>{"hide", "scan", "error scan failed"}))
        << "the rest of the tick does not run";
    EXPECT_EQ(nested, 1);
    EXPECT_EQ(tick.WatchCountdown(), 25);
    scanError = false;
    RunUntil(5200);
    EXPECT_EQ(scans, (std::vector<int>{0, 5200}));
}

}  // namespace
}  // namespace kalvort
