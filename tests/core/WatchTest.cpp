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
#include "support/MemoryFileStore.h"

namespace kalvort {
namespace {

using test::FakeWatchSystem;

// ------------------------------------------------------------------ long paths

// C:\Program Files\App\App.exe, known by its short names too, and a share.
FakeWatchSystem LongNames() {
    // Each test builds its own copy, so the records the fake keeps (searches, shortQueries,
    // driveQueries) start empty for every case.
    FakeWatchSystem fs;
    // The program under Program Files exists under both its short and long spelling, so either
    // form can be expanded. The relative path and the forward-slash path also exist as files,
    // which shows they come back unchanged because of their shape, not because they are missing.
    fs.files = {"c:\\progra~1\\app\\app.exe",
                "c:\\Program Files\\App\\App.exe",
                "c:\\ソフト\\表示.exe",
                "c:\\a\\b.exe",
                "c:\\tools\\new.exe",
                "tools\\x.exe",
                "c:/tools/x.exe"};
    // "c:\\progra~1" is listed as a folder, so a path that stops at a folder can expand as well as
    // one that ends in a file.
    fs.folders = {"c:\\tools\\", "c:\\", "c:\\progra~1"};
    // Each key maps a full path to the name reported for its last component. There are no entries
    // for "c:\\a", for "c:\\" or for the server and share, which is what the empty component and
    // the upper-cased UNC prefix in the expectations rely on.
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

// For example, "c:\\a\\b.exe" has a name for the file ("B.exe") but none for "c:\\a". It therefore
// expands to "C:\\" plus an empty name, a separator and "B.exe", which is "C:\\\\B.exe".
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
        // A fresh fake per case keeps one case's lookups from affecting the next.
        FakeWatchSystem fs = LongNames();
        EXPECT_EQ(ExpandLongFileName(fs, c.path), c.expected);
    }
}

TEST(ExpandLongFileName, NeverSearchesForAWildcard) {
    FakeWatchSystem fs = LongNames();
    // A name is planted for the wildcard path itself. If the code searched for it, "Other.exe"
    // would appear in the result; instead, expansion stops after the share and keeps its trailing
    // separator.
    fs.names["\\\\server\\share\\*.exe"] = "Other.exe";
    EXPECT_EQ(ExpandLongFileName(fs, "\\\\server\\share\\*.exe"), "\\\\SERVER\\SHARE\\");
    EXPECT_EQ(FoundFileName(fs, "c:\\tool?"), "");
    // This checks every search the fake recorded across both calls, not just the results.
    for (const std::string& search : fs.searches) EXPECT_EQ(search.find_first_of("*?"), std::string::npos);
}

// ------------------------------------------------------- paths the file keeps

// "José" is no character of the Japanese code page: a program under it is
// known to the volume by its short form too, whose last component alone is
// long. "Ñandú" has no short form (a volume without 8.3 names).
FakeWatchSystem PathsOutsideTheCodePage() {
    // This starts from LongNames, so the earlier files and names stay available next to the new
    // ones.
    FakeWatchSystem fs = LongNames();
    const std::vector<std::pair<std::string, std::string>> names = {
        {"C:\\Users\\José\\App.exe", "App.exe"},
        {"C:\\Users\\José", "José"},
        {"C:\\Users", "Users"},
        {"C:\\Users\\JOS_~RQ4\\App.exe", "App.exe"},
        {"C:\\Users\\JOS_~RQ4", "José"},
        {"C:\\Ñandú\\Run.exe", "Run.exe"},
        {"C:\\Ñandú", "Ñandú"},
        // Its short form names another folder.
        {"C:\\Café\\Run.exe", "Run.exe"},
        {"C:\\Café", "Café"},
        {"C:\\CAF_~ABC\\Run.exe", "Run.exe"},
        {"C:\\CAF_~ABC", "Cafe"},
        // Its short form still holds a character outside the code page.
        {"C:\\Müsli\\Run.exe", "Run.exe"},
        {"C:\\Müsli", "Müsli"},
    };
    // Only entries ending in ".exe" become files. The two folders that need to exist are added
    // separately just below.
    for (const auto& [path, name] : names) {
        fs.names[path] = name;
        if (path.ends_with(".exe")) fs.files.insert(path);
    }
    fs.folders.insert({"C:\\Users\\José", "C:\\Ñandú"});
    // Long paths map to their short forms. Ñandú has no entry, so it has no short form at all.
    // Café's short form exists, but its folder reports the name "Cafe", so expanding the short
    // form does not lead back to the same path.
    fs.shortNames = {
        {"C:\\Users\\José\\App.exe", "C:\\Users\\JOS_~RQ4\\App.exe"},
        {"C:\\Users\\José", "C:\\Users\\JOS_~RQ4"},
        {"C:\\Café\\Run.exe", "C:\\CAF_~ABC\\Run.exe"},
        {"C:\\Müsli\\Run.exe", "C:\\MÜSLI~1\\Run.exe"},
        {"C:\\ソフト\\表示.exe", "C:\\ソフト~1\\表示.exe"},
    };
    return fs;
}

// The ソフト program has a short form in the fake, yet the expectation is that it is never asked for.
// The short form is queried only when the path itself cannot be kept.
TEST(StorablePath, IsThePathWhenTheCodePageHoldsItElseAShortFormThatLeadsBack) {
    const std::optional<std::string> none;
    struct Case {
        const char* path;
        std::optional<std::string> expected;
        bool asksShortForm;
    };
    const Case cases[] = {
        {"C:\\Program Files\\App\\App.exe", "C:\\Program Files\\App\\App.exe", false},
        {"C:\\ソフト\\表示.exe", "C:\\ソフト\\表示.exe", false},
        {"C:\\Users\\José\\App.exe", "C:\\Users\\JOS_~RQ4\\App.exe", true},
        {"C:\\Users\\José", "C:\\Users\\JOS_~RQ4", true},
        {"C:\\Ñandú\\Run.exe", none, true},
        {"C:\\Café\\Run.exe", none, true},
        {"C:\\Müsli\\Run.exe", none, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        FakeWatchSystem fs = PathsOutsideTheCodePage();
        EXPECT_EQ(StorablePath(fs, c.path), c.expected);
        // shortQueries records each short-form request, so this checks whether one was made, not
        // only what the result was.
        EXPECT_EQ(!fs.shortQueries.empty(), c.asksShortForm);
    }
}

// The JOS_~RQ4 cases show that the result is the storable spelling, not the long one. Both the
// lower-case short path and the José path end as "C:\\Users\\JOS_~RQ4\\App.exe".
TEST(LauncherPathFromArgument, IsTheLongFormOfAnExistingPathAsTheFileKeepsIt) {
    const std::optional<std::string> none;
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"c:\\progra~1\\app\\app.exe", "C:\\Program Files\\App\\App.exe"},
        {"c:\\tools\\", "C:\\Tools\\"},
        {"c:\\users\\JOS_~RQ4\\app.exe", "C:\\Users\\JOS_~RQ4\\App.exe"},
        {"C:\\Users\\José\\App.exe", "C:\\Users\\JOS_~RQ4\\App.exe"},
        {"C:\\Users\\José", "C:\\Users\\JOS_~RQ4"},
        {"C:\\Ñandú\\Run.exe", none},
        {"C:\\Ñandú", none},
        {"c:\\missing.exe", none},
    };
    for (const auto& [path, expected] : cases) {
        SCOPED_TRACE(path);
        FakeWatchSystem fs = PathsOutsideTheCodePage();
        // The launcher tests look up this short spelling as an existing file.
        fs.files.insert("C:\\Users\\JOS_~RQ4\\App.exe");
        EXPECT_EQ(LauncherPathFromArgument(fs, path), expected);
    }
}

// ------------------------------------------------------------------ acceptance

TEST(AcceptProcessPath, KeepsProgramsOnFixedAndMappedDrivesAndTheNetworkWhenAsked) {
    // Each case states the expected result under both settings of the network flag.
    struct Case {
        const char* path;
        std::optional<std::string> watched;     // network programs watched
        std::optional<std::string> notNetwork;  // NotWatchNetwortApp set
    };
    const std::optional<std::string> none;
    // The last case has a line break and a second path after the program. The expectation equals
    // the plain case, so everything from the break onward is dropped before the lookup.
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
        // Every case runs with the flag both off and on. Only the UNC case differs between the
        // two, because a mapped drive (F:) counts as a drive, not as a network path.
        for (bool notNetwork : {false, true}) {
            FakeWatchSystem fs = LongNames();
            // C: has no entry here, yet its program is accepted. The three lettered drives are the
            // ones whose type decides the outcome.
            fs.drives = {
                {"D:\\", TDriveType::CDRom}, {"E:\\", TDriveType::Removable}, {"F:\\", TDriveType::Remote}};
            fs.files.insert({"D:\\App.exe", "E:\\App.exe", "F:\\App.exe", "\\\\srv\\share\\App.exe",
                             "App.exe", "\\App.exe"});
            fs.names.insert({{"F:\\App.exe", "App.exe"}, {"\\\\srv\\share\\App.exe", "App.exe"}});
            // The flag selects which expected column applies.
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
    // The UNC path and the bare name each produce no drive query. Only the program on c: asks, and
    // it asks with its root "c:\\".
    EXPECT_EQ(fs.driveQueries, std::vector<std::string>{"c:\\"});
}

TEST(AcceptProcessPath, LooksNothingUpForANetworkPathThatIsNotWatched) {
    FakeWatchSystem fs = LongNames();
    fs.files.insert("\\\\srv\\share\\App.exe");
    EXPECT_EQ(AcceptProcessPath(fs, "\\\\srv\\share\\App.exe", true), std::nullopt);
    // With the flag set, a UNC path is refused before any name search is recorded.
    EXPECT_EQ(fs.searches, std::vector<std::string>{});
}

// A TAcceptedPaths keeps its answers across scans. EndScan drops any path that the scan just ended
// did not offer.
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
        // The scan causes a lookup exactly when the path was not already remembered from the scan
        // before.
        EXPECT_EQ(fs.searches.size() > asked, scan.looksUp);
    }
    EXPECT_EQ(memo.Count(), 1u);
    // An empty path is refused, and the count confirms it is not remembered.
    EXPECT_EQ(memo.Accept(fs, "", false), std::nullopt);
    EXPECT_EQ(memo.Count(), 1u) << "an unreadable process is not kept";
}

// Both answers are remembered: the short form for José, and the refusal for Ñandú, whose file
// exists but cannot be stored. The next test shows the contrast, where a refusal caused by a
// missing file is not remembered.
TEST(AcceptedPaths, OfferTheShortFormOfAPathOutsideTheCodePageAndRememberOneWithout) {
    FakeWatchSystem fs = PathsOutsideTheCodePage();
    TAcceptedPaths memo;
    const std::string kept = "C:\\Users\\José\\App.exe";
    const std::string lost = "C:\\Ñandú\\Run.exe";
    for (int scan = 0; scan < 3; ++scan) {
        SCOPED_TRACE("scan " + std::to_string(scan));
        // These counts are captured before the scan, so the checks below see only that scan's
        // lookups.
        const size_t searched = fs.searches.size(), asked = fs.shortQueries.size();
        EXPECT_EQ(memo.Accept(fs, kept, false), "C:\\Users\\JOS_~RQ4\\App.exe");
        EXPECT_EQ(memo.Accept(fs, lost, false), std::nullopt);
        memo.EndScan();
        // The decision is made once while the programs run, not at every scan.
        EXPECT_EQ(fs.searches.size() > searched, scan == 0);
        EXPECT_EQ(fs.shortQueries.size() > asked, scan == 0);
    }
    EXPECT_EQ(memo.Count(), 2u);
    // This scan offers neither path, so ending it forgets both.
    memo.EndScan();
    EXPECT_EQ(memo.Count(), 0u) << "forgotten once they no longer run";
}

TEST(AcceptedPaths, AskAgainForAPathThatWasRefused) {
    FakeWatchSystem fs = LongNames();
    const std::string path = "C:\\Program Files\\App\\Late.exe";
    TAcceptedPaths memo;
    // The file does not exist yet. Late.exe is not in the fake's files.
    EXPECT_EQ(memo.Accept(fs, path, false), std::nullopt) << "no file yet";
    memo.EndScan();
    fs.files.insert(path);
    fs.names[path] = "Late.exe";
    // The same memo answers differently after the file appears, so this refusal was not kept
    // through EndScan.
    EXPECT_EQ(memo.Accept(fs, path, false), path) << "the file is there at the next scan";
}

TEST(AcceptedPaths, ForgetEverythingWhenTheNetworkSettingChanges) {
    FakeWatchSystem fs = LongNames();
    fs.files.insert("\\\\srv\\share\\App.exe");
    fs.names["\\\\srv\\share\\App.exe"] = "App.exe";
    TAcceptedPaths memo;
    EXPECT_EQ(memo.Accept(fs, "\\\\srv\\share\\App.exe", false), "\\\\SRV\\SHARE\\App.exe");
    // Both calls happen without an EndScan between them. The accepted answer from the first call
    // is not handed back once the flag changes.
    EXPECT_EQ(memo.Accept(fs, "\\\\srv\\share\\App.exe", true), std::nullopt);
}

// ------------------------------------------------------------------ one scan

class FakeProcesses : public IProcessList {
public:
    // An empty optional stands for a listing that failed. It is distinct from an empty list,
    // meaning nothing is running.
    std::optional<std::vector<std::string>> listing;
    std::optional<std::vector<std::string>> ProgramPaths() override { return listing; }
};

// The root reaches the file system through class-wide state, so the fixture resets that state on
// both sides of every test.
class ScanTest : public ::testing::Test {
protected:
    ScanTest() {
        TRoot::ResetClassWide();
        fs_ = LongNames();
        // The root keeps a pointer to fs_, so replacing fs_ later in a test changes what the root
        // sees. fs_ is declared before root_, so it is destroyed after root_.
        TRoot::SetFileSystem(&fs_);
        root_ = MakeItem<TRoot>();
        // The recycled folder takes index 0 and App takes index 1, so a newly added launcher
        // appears at index 2.
        root_->AddItem(MakeItem<TRecycledFolder>(root_.get()));
        auto app = MakeItem<TLauncherExec>(root_.get());
        // app_ is taken before the move. The root owns the launcher from then on.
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
    // The empty path and the bare name are refused. The short path matches App, and only the ソフト
    // program is added, which makes three items.
    processes_.listing =
        std::vector<std::string>{"", "App.exe", "c:\\progra~1\\app\\app.exe", "c:\\ソフト\\表示.exe"};
    EXPECT_TRUE(ScanRunningPrograms(*root_, processes_, fs_, false));
    EXPECT_TRUE(app_->IsRunning()) << "the short name found the launcher of the long one";
    ASSERT_EQ(root_->GetCount(), 3);
    EXPECT_EQ(root_->GetItem(2)->FileName(), "C:\\ソフト\\表示.exe");
}

TEST_F(ScanTest, AProgramOutsideTheCodePageGetsOneLauncherOfItsShortFormAndOneWithoutNone) {
    // This replaces the fake the root already points to, so the scans below use the code-page
    // paths.
    fs_ = PathsOutsideTheCodePage();
    processes_.listing = std::vector<std::string>{"C:\\Users\\José\\App.exe", "C:\\Ñandú\\Run.exe"};
    TAcceptedPaths memo;
    // The memo is shared across the three scans, so José's short form is decided once and is added
    // only one time.
    for (int scan = 0; scan < 3; ++scan) ScanRunningPrograms(*root_, processes_, fs_, false, &memo);
    ASSERT_EQ(root_->GetCount(), 3) << "the bin, App and the new one";
    TExecItem* added = root_->GetItem(2);
    EXPECT_EQ(added->FileName(), "C:\\Users\\JOS_~RQ4\\App.exe");
    EXPECT_EQ(added->Caption(), "App");
    EXPECT_TRUE(added->IsRunning());

    // Through the data file and a restart: the launcher read back is the
    // one the scans find, and it names the program still.
    test::MemoryFileStore disk;
    // The data file is written to a folder on the in-memory store.
    disk.AddFolder("C:\\");
    root_->SaveToFile("C:\\k.dat", disk, fs_.Codec());
    // Each start loads the previous save and saves again. A duplicate launcher or a drifting path
    // would show up here as a fourth item or a wrong file name.
    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("start " + std::to_string(start));
        auto again = MakeItem<TRoot>();
        again->LoadFromFile("C:\\k.dat", disk, fs_.Codec());
        TAcceptedPaths fresh;
        // A fresh memo per start means nothing is carried over except what the data file holds.
        ScanRunningPrograms(*again, processes_, fs_, false, &fresh);
        ASSERT_EQ(again->GetCount(), 3) << "no second launcher of App";
        EXPECT_EQ(again->GetItem(2)->FileName(), "C:\\Users\\JOS_~RQ4\\App.exe");
        EXPECT_TRUE(fs_.FileExists(again->GetItem(2)->FileName()));
        again->SaveToFile("C:\\k.dat", disk, fs_.Codec());
    }
}

TEST_F(ScanTest, AFailedListingLeavesTheMarksOfTheLastScan) {
    // An empty listing succeeds and marks nothing as running.
    processes_.listing = std::vector<std::string>{};
    ScanRunningPrograms(*root_, processes_, fs_, false);
    processes_.listing = std::vector<std::string>{"c:\\progra~1\\app\\app.exe"};
    ScanRunningPrograms(*root_, processes_, fs_, false);
    // The second scan saw App start, so exactly one start has been counted.
    ASSERT_EQ(app_->UseCount(), 1);

    processes_.listing.reset();
    // With no listing at all the scan reports failure. The running marks from the scan before are
    // left as they were.
    EXPECT_FALSE(ScanRunningPrograms(*root_, processes_, fs_, false));
    EXPECT_TRUE(app_->IsRunning());
    processes_.listing = std::vector<std::string>{"c:\\progra~1\\app\\app.exe"};
    ScanRunningPrograms(*root_, processes_, fs_, false);
    EXPECT_EQ(app_->UseCount(), 1) << "no start is counted for a program that ran all along";
}

TEST_F(ScanTest, AMaskThatDoesNotCompileExcludesNothingAndRaisesNothing) {
    // "*[" is malformed. The second mask matches the ソフト program even though its extension is
    // lower case, since that program is the one left out.
    root_->Filters().Add("*[");
    root_->Filters().Add("*\\表示.EXE");
    processes_.listing = std::vector<std::string>{"c:\\ソフト\\表示.exe", "c:\\tools\\new.exe"};
    EXPECT_NO_THROW(ScanRunningPrograms(*root_, processes_, fs_, false));
    ASSERT_EQ(root_->GetCount(), 3);
    // The only launcher added is for new.exe, whose caption is its reported name without the
    // extension.
    EXPECT_EQ(root_->GetItem(2)->Caption(), "New");
}

// ------------------------------------------------------------------ the tick

// The timer: every tick comes 200 ms after the one before; the steps note
// what ran, with the clock's time for the scans and the icon fetches.
class TickTest : public ::testing::Test {
protected:
    // Each hook records its step name. Scan and GetEmptyIcon also record the clock, which the
    // timing tests compare.
    TMainTickSteps Steps() {
        TMainTickSteps s;
        s.HideMinimized = [this] { Note("hide"); };
        s.MenuShowing = [this] { return menuShowing; };
        s.ScanBlocked = [this] { return blocked; };
        s.Scan = [this] {
            Note("scan");
            scans.push_back(now);
            // The throw comes before `changed` is set, so a failed scan never marks anything as
            // changed.
            if (scanError) throw std::runtime_error("scan failed");
            changed = scanChanges;
        };
        s.WatchInterval = [this] { return interval; };
        s.AutoChanged = [this] { return changed; };
        s.RefreshListView = [this] {
            Note("refresh");
            // Clearing the flag here means the next tick does not refresh again unless a new scan
            // sets it.
            changed = false;
        };
        s.SaveDataFile = [this] {
            Note("save");
            if (onSave) onSave();
        };
        s.MenuChanged = [this] { return menuChanged; };
        s.BuildMenu = [this] {
            Note("menu");
            // This is cleared in the same way, so the menu is rebuilt only when something marks it
            // changed again.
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
        // The tick at untilMs itself runs, and `now` is left 200 ms past it. A later RunUntil
        // continues from there instead of from 0.
        for (; now <= untilMs; now += 200) tick.Tick();
    }

    // The interval counts ticks between scans, not milliseconds.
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
    // This is declared last, so every member the hook lambdas read is already built when Steps()
    // runs.
    TMainTick tick{Steps()};
};

TEST_F(TickTest, ScansAtTheFirstTickThenEveryIntervalPlusOneTicks) {
    struct Case {
        int interval;
        int untilMs;
        std::vector<int> scans;
    };
    // With 25, a scan comes every 26 ticks, and 26 × 200 = 5200 ms. With 0, every tick scans. With
    // 1, every second tick scans, which is every 400 ms.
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
        // A new TMainTick restarts both countdowns for each case.
        tick = TMainTick(Steps());
        RunUntil(c.untilMs);
        EXPECT_EQ(scans, c.scans);
    }
}

TEST_F(TickTest, FetchesMissingIconsFirstInThe251stTickThenEvery251) {
    RunUntil(2 * 251 * 200);
    // The ticks are numbered from 0, so the 251st is tick 250 at 50000 ms. The next fetch comes
    // 251 ticks later, at tick 501 or 100200 ms.
    EXPECT_EQ(iconFetches, (std::vector<int>{250 * 200, 501 * 200}));
}

TEST_F(TickTest, RunsItsStepsInOrder) {
    scanChanges = true;
    menuChanged = true;
    tick.Tick();
    // scanChanges makes the scan set `changed`, which brings in the refresh and the save.
    // menuChanged brings in the rebuild.
    EXPECT_EQ(steps, (std::vector<std::string>{"hide", "scan", "refresh", "save", "menu", "mouse"}));
    steps.clear();
    tick.Tick();
    // The second tick falls inside the 25-tick wait, so it does not scan.
    EXPECT_EQ(steps, (std::vector<std::string>{"hide", "mouse"}))
        << "nothing changed: no refresh, save or menu";
}

TEST_F(TickTest, ASkippedScanRestartsTheCountdownLikeAScan) {
    blocked = true;
    // The blocked tick at 0 does not scan but still resets the countdown. That is why the first
    // scan comes 26 ticks later, at 5200 ms, instead of at 200.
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
    // This covers the ticks from 200 to 20000 ms, which is 100 ticks. None of them moves either
    // countdown from where tick 0 left it.
    RunUntil(100 * 200);
    EXPECT_EQ(tick.WatchCountdown(), 25);
    EXPECT_EQ(tick.IconCountdown(), 249);
    EXPECT_EQ(steps, std::vector<std::string>(100, "hide")) << "the minimized window is still hidden";
    menuShowing = false;
    RunUntil(100 * 200 + 26 * 200);
    // After the menu closes, the scan still needs the full 26 ticks, from 20200 to 25200 ms.
    EXPECT_EQ(scans, (std::vector<int>{0, 100 * 200 + 26 * 200}));
}

TEST_F(TickTest, ATickThatStartsInsideAnEarlierOneReturnsAtOnce) {
    scanChanges = true;
    interval = 0;
    int nestedSteps = -1;
    // Each tick scans, because the interval is 0. The two nested calls test whether a tick started
    // during the save runs any steps.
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
    // The countdown was already reset by the outer tick, and the nested ticks did not change it.
    EXPECT_EQ(tick.WatchCountdown(), 0);
    // Ticking() is false once the outer tick returns, so the guard against nested ticks does not
    // stay set.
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
    // menuChanged was set, but no menu step appears after the error.
    EXPECT_EQ(steps, (std::vector<std::string>{"hide", "scan", "error scan failed"}))
        << "the rest of the tick does not run";
    EXPECT_EQ(nested, 1);
    // Once the error box closes, the countdown stands at a whole interval, so the next scan waits
    // the full 26 ticks, until 5200 ms.
    EXPECT_EQ(tick.WatchCountdown(), 25);
    scanError = false;
    RunUntil(5200);
    EXPECT_EQ(scans, (std::vector<int>{0, 5200}));
}

}  // namespace
}  // namespace kalvort
