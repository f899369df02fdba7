// Which launcher fetches which icon, and where its image goes. Workers run
// only when the test says so, on the test's thread.

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "core/IconFixture.h"
#include "support/Cp932Codec.h"
#include "support/MemoryFileStore.h"

namespace kalvort {
namespace {

using test::DeferredHost;
using test::FakeListItem;

// Fixture where icon work waits on a DeferredHost. The fake shell's icon set (source.withIcon) and
// the fake file store (files) are filled separately, so a path can exist without an icon.
// "C:\Docs" is the only folder. The expectations assume a fresh image list holds five images, so
// the first icon appended gets index 5.
class IconTest : public test::IconFixture<DeferredHost> {
protected:
    IconTest() {
        source.withIcon = {"C:\\Tools\\calc.exe", "C:\\Tools\\note.exe", "C:\\Docs",
                           "\\\\server\\tools\\a.exe", "\\\\server\\tools\\b.exe"};
        files.files = {"C:\\Tools\\calc.exe", "C:\\Tools\\note.exe", "\\\\server\\tools\\a.exe",
                       "\\\\server\\tools\\b.exe"};
        files.folders = {"C:\\Docs"};
    }
    // Reads the fake row behind a launcher's list item, to check its image index and subitems. The
    // caller must know the launcher has a list item.
    static FakeListItem* Row(const TExecItem* item) { return static_cast<FakeListItem*>(item->ListItem()); }
};

// An image list that takes no icon.
class RefusingImageList : public test::FakeImageList {
public:
    // Returning -1 refuses every icon. The test below expects the launcher then to stay at -1 and
    // the icon still to be destroyed.
    int AddIcon(void*) override { return -1; }
};

// The cases show several rules. A URL takes the fixed index 4 with no shell call and no new image.
// A launcher directly in the bin is not fetched, but one in a group inside the bin is. A
// drive-letter path such as "Z:\calc.exe" counts as local, so it is fetched at once: it makes one
// shell call and gets -1, because the file store lacks it.
TEST_F(IconTest, AFetchOnTheUserInterfaceThreadAppendsOneImagePerIcon) {
    struct Case {
        const char* name;
        std::function<TLauncher*()> make;
        int image;     // the launcher's index afterwards
        int appended;  // images added to the list
        int shellCalls;
    };
    // Captured by reference so that the case which builds a group inside the bin can keep it.
    TFolder* group = nullptr;
    const Case cases[] = {
        {"program with an icon", [&] { return Add(root.get(), "C:\\Tools\\calc.exe"); }, 5, 1, 1},
        {"folder launcher", [&] { return Add<TLauncherFolder>(root.get(), "C:\\Docs"); }, 5, 1, 1},
        {"missing file", [&] { return Add(root.get(), "C:\\Tools\\gone.exe"); }, -1, 0, 1},
        {"URL", [&] { return Add<TLauncherURL>(root.get(), "http://example.jp/"); }, 4, 0, 0},
        {"in the bin", [&] { return Add(bin, "C:\\Tools\\calc.exe"); }, -1, 0, 0},
        {"in a group inside the bin",
         [&] {
             group = Add<TFolder>(bin);
             return Add(group, "C:\\Tools\\calc.exe");
         },
         5, 1, 1},
        {"path on a mapped drive is local", [&] { return Add(root.get(), "Z:\\calc.exe"); }, -1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh list for each case makes "5 + appended" count only this case's images.
        images = test::FakeImageList();
        // The shell's call count runs across cases, so only the difference is checked.
        const int calls = source.Calls();
        TLauncher* launcher = c.make();
        EXPECT_EQ(launcher->ImageIndex(), c.image);
        EXPECT_EQ(images.Count(), 5 + c.appended);
        EXPECT_EQ(source.Calls() - calls, c.shellCalls);
        EXPECT_EQ(source.Live(), 0) << "every icon is destroyed";
        EXPECT_EQ(host.Started(), 0) << "no worker for a local path";
        // Only a launcher that has a list row is compared with its row.
        if (launcher->ListItem()) {
            EXPECT_EQ(Row(launcher)->ImageIndex(), c.image);
        }
    }
}

// Renaming to exactly the same string is a no-op, but names compare case-sensitively. The
// lowercase name misses both exact-match fakes and appends nothing. So the count is 5 at the
// start, plus 1 for the first fetch, 0 for the lowercase one and 1 for the third, giving 7 and
// index 6.
TEST_F(IconTest, EveryNewNameFetchesAgainAndAFailedFetchForgetsTheOldImage) {
    TLauncher* launcher = Add(root.get(), "C:\\Tools\\calc.exe");
    ASSERT_EQ(launcher->ImageIndex(), 5);

    launcher->SetFileName("C:\\Tools\\calc.exe");
    EXPECT_EQ(source.Calls(), 1) << "the same name fetches nothing";
    launcher->SetFileName("c:\\tools\\calc.exe");
    EXPECT_EQ(source.Calls(), 2) << "names compare exactly";
    launcher->SetFileName("C:\\Tools\\calc.exe");
    EXPECT_EQ(launcher->ImageIndex(), 6) << "the same icon again is a new image";
    EXPECT_EQ(images.Count(), 7);

    // A failed fetch sets both the launcher and its row to -1, but the old image stays in the
    // list.
    launcher->SetFileName("C:\\Tools\\gone.exe");
    EXPECT_EQ(launcher->ImageIndex(), -1);
    EXPECT_EQ(Row(launcher)->ImageIndex(), -1);
    EXPECT_EQ(images.Count(), 7) << "images are never removed";
}

TEST_F(IconTest, AnIconTheImageListRefusesIsDestroyedAndLeavesNoImage) {
    RefusingImageList refusing;
    // The root now draws from the refusing list, so the fetch below finds no place for its icon.
    TRoot::SetMenuImages(&refusing);
    TLauncher* launcher = Add(root.get(), "C:\\Tools\\calc.exe");
    EXPECT_EQ(launcher->ImageIndex(), -1);
    EXPECT_EQ(source.Live(), 0);
}

// Leaving the bin triggers a fetch. Entering it keeps the image and fetches nothing, so there is
// one shell call in all.
TEST_F(IconTest, ALauncherLeavingTheBinFetchesItsIcon) {
    TLauncher* launcher = Add(bin, "C:\\Tools\\calc.exe");
    ASSERT_EQ(launcher->ImageIndex(), -1);
    root->AddItem(bin->RemoveItem(launcher));
    EXPECT_EQ(launcher->ImageIndex(), 5);
    bin->AddItem(root->RemoveItem(launcher));
    EXPECT_EQ(launcher->ImageIndex(), 5) << "moving into the bin keeps the image";
    EXPECT_EQ(source.Calls(), 1);
}

TEST_F(IconTest, ANetworkPathIsFetchedOnAWorkerAndShownWhenItEnds) {
    TLauncher* launcher = Add(root.get(), "C:\\Tools\\calc.exe");
    // The flag is cleared so that a late icon can be seen setting it again.
    root->SetMenuChanged(false);
    // A UNC name starts a worker instead of fetching. The row's subitem already shows the new name
    // while the image is still the old one.
    launcher->SetFileName("\\\\server\\tools\\a.exe");
    EXPECT_EQ(host.Started(), 1);
    EXPECT_EQ(launcher->ImageIndex(), 5) << "the former image until the worker ends";
    EXPECT_EQ(Row(launcher)->SubItem(0), "\\\\server\\tools\\a.exe");
    EXPECT_EQ(source.Calls(), 1);

    // Once the worker has run, the image is 6 and the launcher's thread pointer is cleared. The
    // worker object stays alive until the queued messages run.
    host.RunWorkers();
    EXPECT_EQ(launcher->ImageIndex(), 6);
    EXPECT_EQ(Row(launcher)->ImageIndex(), 6);
    EXPECT_EQ(launcher->IconThread(), nullptr);
    EXPECT_TRUE(root->MenuChanged()) << "a late icon rebuilds the menu";
    EXPECT_EQ(source.Live(), 0);
    EXPECT_EQ(host.Alive(), 1) << "not freed from inside its own termination";
    host.RunQueued();
    EXPECT_EQ(host.Alive(), 0);
    EXPECT_EQ(services->Kept(), 0);
}

// For a network path the worker checks existence first: no shell call is made, and the old image 5
// is dropped to -1. The count stays at 6 from the first add.
TEST_F(IconTest, AWorkerForAMissingNetworkPathEndsWithNoImage) {
    TLauncher* launcher = Add(root.get(), "C:\\Tools\\calc.exe");
    launcher->SetFileName("\\\\server\\gone.exe");
    host.RunWorkers();
    EXPECT_EQ(launcher->ImageIndex(), -1);
    EXPECT_EQ(source.Calls(), 1) << "no shell call for a path that does not exist";
    EXPECT_EQ(images.Count(), 6);
}

TEST_F(IconTest, ALauncherRunsOneWorkerPerNameAndIgnoresTheStaleOne) {
    struct Case {
        const char* name;
        std::string second;  // the name set while the first worker runs
        int started;
        int image;
    };
    const Case cases[] = {
        {"same name again", "\\\\server\\tools\\a.exe", 1, 5},
        {"another network name", "\\\\server\\tools\\b.exe", 2, 5},
        {"a local name", "C:\\Tools\\calc.exe", 1, 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A host and services for this case alone keep Started, Alive and Kept counted from zero.
        DeferredHost caseHost;
        TIconServices caseServices(source, files, caseHost);
        TRoot::SetIconServices(&caseServices);
        images = test::FakeImageList();
        TLauncher* launcher = Add(root.get(), "\\\\server\\tools\\a.exe");
        // A pass over the tree does not start a second worker for a launcher that is already
        // waiting.
        FetchMissingIcons(root.get());
        launcher->SetFileName(c.second);
        FetchMissingIcons(root.get());
        EXPECT_EQ(caseHost.Started(), c.started);

        caseHost.RunWorkers();
        caseHost.RunQueued();
        EXPECT_EQ(launcher->ImageIndex(), c.image);
        EXPECT_EQ(images.Count(), 6) << "the stale worker appends nothing";
        EXPECT_EQ(caseHost.Alive(), 0);
        EXPECT_EQ(caseServices.Kept(), 0);
        // Freeing the launcher and putting back the fixture's services leaves the next case a
        // clean root.
        Free(launcher);
        TRoot::SetIconServices(services.get());
    }
}

TEST_F(IconTest, FreeingALauncherBeforeItsWorkerRanLeavesNothingBehind) {
    TLauncher* launcher = Add(root.get(), "\\\\server\\tools\\a.exe");
    // Freeing a launcher while its worker is queued discards the worker, so nothing is appended
    // and nothing is left alive.
    Free(launcher);
    EXPECT_EQ(host.Alive(), 0);
    EXPECT_EQ(images.Count(), 5) << "the result of a freed launcher is not appended";
    EXPECT_EQ(source.Live(), 0);
}

TEST_F(IconTest, TheEmptyIconPassAsksLaunchersWithoutImageAndFlagsTheMenu) {
    TLauncher* iconed = Add(root.get(), "C:\\Tools\\calc.exe");
    TLauncher* missing = Add(root.get(), "C:\\Tools\\note.exe");
    TLauncher* binned = Add(bin, "C:\\Tools\\note.exe");
    Add<TLauncherURL>(root.get(), "http://example.jp/");
    Add<TFolder>(root.get());
    // The icon for note.exe is removed after its launcher got one. It then moves to gone.exe and
    // back, because renaming to the same name would not fetch. This leaves it at -1.
    source.withIcon.erase("C:\\Tools\\note.exe");
    missing->SetFileName("C:\\Tools\\gone.exe");
    missing->SetFileName("C:\\Tools\\note.exe");
    ASSERT_EQ(missing->ImageIndex(), -1);
    const int calls = source.Calls();
    root->SetMenuChanged(false);

    // The pass skips the launcher that has an image, the one in the bin, the URL and the folder.
    // It only queues note.exe for a worker, which makes one shell call.
    FetchMissingIcons(root.get());
    EXPECT_EQ(source.Calls(), calls) << "the pass only asks; its worker fetches";
    host.RunWorkers();
    EXPECT_EQ(source.Calls() - calls, 1) << "only the launcher without image outside the bin";
    EXPECT_FALSE(root->MenuChanged()) << "nothing changed";

    // Once the icon exists again, the next pass appends it at the end of the list and marks the
    // menu changed.
    source.withIcon.insert("C:\\Tools\\note.exe");
    FetchMissingIcons(root.get());
    host.RunWorkers();
    EXPECT_EQ(missing->ImageIndex(), images.Count() - 1);
    EXPECT_EQ(Row(missing)->ImageIndex(), missing->ImageIndex());
    EXPECT_TRUE(root->MenuChanged());
    EXPECT_EQ(iconed->ImageIndex(), 5);
    EXPECT_EQ(binned->ImageIndex(), -1);
    host.RunQueued();
    EXPECT_EQ(host.Alive(), 0) << "the pass's workers are freed from the message loop";
    EXPECT_EQ(source.Live(), 0);
}

// ------------------------------------------------------------------- batches

TEST_F(IconTest, ABatchAsksTheShellOncePerPathAndGivesEveryLauncherItsOwnImage) {
    // While the batch is in scope, an add only marks its launcher pending. When the batch ends,
    // one worker is started for all six.
    std::vector<TLauncher*> launchers;
    {
        TIconServices::TBatch batch(services.get());
        for (const char* path : {"C:\\Tools\\calc.exe", "C:\\Tools\\note.exe", "C:\\Tools\\calc.exe",
                                 "C:\\Tools\\gone.exe", "C:\\Tools\\calc.exe", "C:\\Tools\\gone.exe"})
            launchers.push_back(Add(root.get(), path));
        EXPECT_EQ(source.Calls(), 0) << "nothing is fetched while the batch collects";
        EXPECT_EQ(host.Started(), 0);
        EXPECT_TRUE(launchers[0]->IconPending());
    }
    EXPECT_EQ(host.Started(), 1) << "one worker for the whole batch";
    EXPECT_EQ(services->BatchPending(), 6);
    host.RunWorkers();

    // The three paths are calc, note and gone. calc's launchers 0, 2 and 4 get 5, 6 and 7, note's
    // launcher 1 gets 8, and gone's two get -1. That is 9 images, and the two extra calc images
    // are copies.
    EXPECT_EQ(source.Calls(), 3) << "one shell call per path";
    // Images in the order of the paths: each path's launchers in turn.
    const int expected[] = {5, 8, 6, -1, 7, -1};
    for (size_t i = 0; i < launchers.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(launchers[i]->ImageIndex(), expected[i]);
        EXPECT_EQ(Row(launchers[i])->ImageIndex(), expected[i]);
        EXPECT_FALSE(launchers[i]->IconPending());
    }
    EXPECT_EQ(images.Count(), 9) << "the same icon is a new image for each launcher";
    EXPECT_EQ(images.Copies(), 2) << "made as copies of the path's first image";
    EXPECT_TRUE(root->MenuChanged()) << "the icons came after the menu was built";
    EXPECT_EQ(services->BatchPending(), 0);
    EXPECT_EQ(source.Live(), 0) << "every icon is destroyed";
    host.RunQueued();
    EXPECT_EQ(host.Alive(), 0);
}

TEST_F(IconTest, ALoadedTreeGetsItsIconsFromOneBatchOnceItIsRead) {
    // Before the save, the group holds calc, note and calc, and the bin holds note.
    TFolder* group = Add<TFolder>(root.get());
    for (const char* path : {"C:\\Tools\\calc.exe", "C:\\Tools\\note.exe", "C:\\Tools\\calc.exe"})
        Add(group, path);
    Add(bin, "C:\\Tools\\note.exe");
    // An in-memory store with the folder already made, and a CP932 codec, are used for the save
    // and the reload.
    test::MemoryFileStore store;
    store.AddFolder("C:\\data");
    test::Cp932Codec codec;
    root->SaveToFile("C:\\data\\user.dat", store, codec);
    const int calls = source.Calls();

    // After the read the list is back at five images, so the loaded icons start again at index 5.
    root->LoadFromFile("C:\\data\\user.dat", store, codec);
    EXPECT_EQ(source.Calls(), calls) << "the read asks the shell nothing";
    EXPECT_EQ(images.Count(), 5);
    // Index 0 is the bin, so the loaded group is item 1.
    auto* loaded = static_cast<TCompositeItem*>(root->GetItem(1));  // after the bin
    ASSERT_EQ(loaded->GetCount(), 3);
    host.RunWorkers();
    // The group's calc, calc and note get 5, 6 and 7 in path order, so the middle note shows 7.
    // The bin's note is never asked for.
    EXPECT_EQ(source.Calls() - calls, 2) << "once per path; none for the bin";
    EXPECT_EQ(loaded->GetItem(0)->ImageIndex(), 5);
    EXPECT_EQ(loaded->GetItem(1)->ImageIndex(), 7);
    EXPECT_EQ(loaded->GetItem(2)->ImageIndex(), 6);
    EXPECT_EQ(images.Count(), 8);
    EXPECT_EQ(source.Live(), 0);
    host.RunQueued();
}

// Each launcher asks inside a batch, then changes before the worker runs. A freed one gets nothing
// appended. A renamed one keeps the result of its own newer fetch. One moved into the bin still
// takes the answer it asked for. The image value given for the freed case is never read.
TEST_F(IconTest, ABatchAnswerGoesOnlyToALauncherThatStillWantsIt) {
    struct Case {
        const char* name;
        std::function<void(TLauncher*&)> meanwhile;
        int image;     // afterwards (a freed launcher: not looked at)
        int appended;  // images added to the list
    };
    const Case cases[] = {
        {"freed", [&](TLauncher*& l) { Free(std::exchange(l, nullptr)); }, 0, 0},
        {"renamed: its own fetch is newer", [](TLauncher*& l) { l->SetFileName("C:\\Tools\\note.exe"); }, 5,
         1},
        {"renamed to a missing file", [](TLauncher*& l) { l->SetFileName("C:\\Tools\\gone.exe"); }, -1, 0},
        {"moved into the bin after it asked", [&](TLauncher*& l) { bin->AddItem(root->RemoveItem(l)); }, 5,
         1},
        {"untouched", [](TLauncher*&) {}, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        images = test::FakeImageList();
        // Passed by reference so that the freed case can null it, and the check at the end is
        // skipped.
        TLauncher* launcher = nullptr;
        {
            TIconServices::TBatch batch(services.get());
            launcher = Add(root.get(), "C:\\Tools\\calc.exe");
        }
        c.meanwhile(launcher);
        host.RunWorkers();
        host.RunQueued();
        EXPECT_EQ(images.Count(), 5 + c.appended) << "no image for an answer nobody takes";
        EXPECT_EQ(source.Live(), 0);
        EXPECT_EQ(services->BatchPending(), 0);
        if (!launcher) continue;
        EXPECT_EQ(launcher->ImageIndex(), c.image);
        EXPECT_FALSE(launcher->IconPending());
        Free(launcher);
    }
}

TEST_F(IconTest, APassAsksNoLauncherTwiceAndABatchWaitsForTheOneBeforeIt) {
    // The file is missing, so the launcher waits at -1. Repeated passes do not start a second
    // worker while the first is pending.
    TLauncher* launcher = Add(root.get(), "C:\\Tools\\gone.exe");
    ASSERT_EQ(launcher->ImageIndex(), -1);
    for (int pass = 0; pass < 3; ++pass) FetchMissingIcons(root.get());
    EXPECT_EQ(host.Started(), 1) << "still pending: asked once";

    // A batch that ends while another runs waits for it.
    source.withIcon.insert("C:\\Tools\\gone.exe");
    TLauncher* later = nullptr;
    {
        // This batch ends while the pass's worker is still queued, so it does not start yet.
        TIconServices::TBatch batch(services.get());
        later = Add(root.get(), "C:\\Tools\\gone.exe");
    }
    EXPECT_EQ(host.Started(), 1);
    // One RunWorkers call runs both workers, and the second starts when the first ends. There are
    // three shell calls: the add's own fetch, then one for each batch.
    host.RunWorkers();
    EXPECT_EQ(host.Started(), 2) << "the next batch starts when the first has ended";
    EXPECT_EQ(launcher->ImageIndex(), 5);
    EXPECT_EQ(later->ImageIndex(), 6);
    EXPECT_EQ(source.Calls(), 3) << "the file name fetch, then one call per batch";
    host.RunQueued();
    EXPECT_EQ(host.Alive(), 0);
}

TEST_F(IconTest, ServicesThatGoBeforeTheirBatchRanLeaveNoLauncherWaiting) {
    TLauncher* launcher = nullptr;
    {
        TIconServices::TBatch batch(services.get());
        launcher = Add(root.get(), "C:\\Tools\\calc.exe");
    }
    ASSERT_TRUE(launcher->IconPending());
    // The services are detached from the root and then destroyed before the batch's worker has
    // run.
    TRoot::SetIconServices(nullptr);
    services.reset();
    // Destroying the services clears the pending flag without adding an image, so a later pass
    // will ask again. The queued worker is still freed from the message loop.
    EXPECT_FALSE(launcher->IconPending()) << "a later pass asks again";
    EXPECT_EQ(launcher->ImageIndex(), -1);
    EXPECT_EQ(images.Count(), 5);
    EXPECT_EQ(source.Live(), 0);
    host.RunQueued();
    EXPECT_EQ(host.Alive(), 0);
}

}  // namespace
}  // namespace kalvort
