// Which launcher fetches which icon, and where its image goes. Workers run
// only when the test says so, on the test's thread.

#include <functional>
#include <string>

#include "core/IconFixture.h"

namespace kalvort {
namespace {

using test::DeferredHost;
using test::FakeListItem;

class IconTest : public test::IconFixture<DeferredHost> {
protected:
    IconTest() {
        source.withIcon = {"C:\\Tools\\calc.exe", "C:\\Tools\\note.exe", "C:\\Docs",
                           "\\\\server\\tools\\a.exe", "\\\\server\\tools\\b.exe"};
        files.files = {"C:\\Tools\\calc.exe", "C:\\Tools\\note.exe", "\\\\server\\tools\\a.exe",
                       "\\\\server\\tools\\b.exe"};
        files.folders = {"C:\\Docs"};
    }
    static FakeListItem* Row(const TExecItem* item) { return static_cast<FakeListItem*>(item->ListItem()); }
};

// An image list that takes no icon.
class RefusingImageList : public test::FakeImageList {
public:
    int AddIcon(void*) override { return -1; }
};

TEST_F(IconTest, AFetchOnTheUserInterfaceThreadAppendsOneImagePerIcon) {
    struct Case {
        const char* name;
        std::function<TLauncher*()> make;
        int image;     // the launcher's index afterwards
        int appended;  // images added to the list
        int shellCalls;
    };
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
        images = test::FakeImageList();
        const int calls = source.Calls();
        TLauncher* launcher = c.make();
        EXPECT_EQ(launcher->ImageIndex(), c.image);
        EXPECT_EQ(images.Count(), 5 + c.appended);
        EXPECT_EQ(source.Calls() - calls, c.shellCalls);
        EXPECT_EQ(source.Live(), 0) << "every icon is destroyed";
        EXPECT_EQ(host.Started(), 0) << "no worker for a local path";
        if (launcher->ListItem()) {
            EXPECT_EQ(Row(launcher)->ImageIndex(), c.image);
        }
    }
}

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

    launcher->SetFileName("C:\\Tools\\gone.exe");
    EXPECT_EQ(launcher->ImageIndex(), -1);
    EXPECT_EQ(Row(launcher)->ImageIndex(), -1);
    EXPECT_EQ(images.Count(), 7) << "images are never removed";
}

TEST_F(IconTest, AnIconTheImageListRefusesIsDestroyedAndLeavesNoImage) {
    RefusingImageList refusing;
    TRoot::SetMenuImages(&refusing);
    TLauncher* launcher = Add(root.get(), "C:\\Tools\\calc.exe");
    EXPECT_EQ(launcher->ImageIndex(), -1);
    EXPECT_EQ(source.Live(), 0);
}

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
    root->SetMenuChanged(false);
    launcher->SetFileName("\\\\server\\tools\\a.exe");
    EXPECT_EQ(host.Started(), 1);
    EXPECT_EQ(launcher->ImageIndex(), 5) << "the former image until the worker ends";
    EXPECT_EQ(Row(launcher)->SubItem(0), "\\\\server\\tools\\a.exe");
    EXPECT_EQ(source.Calls(), 1);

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
        DeferredHost caseHost;
        TIconServices caseServices(source, files, caseHost);
        TRoot::SetIconServices(&caseServices);
        images = test::FakeImageList();
        TLauncher* launcher = Add(root.get(), "\\\\server\\tools\\a.exe");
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
        Free(launcher);
        TRoot::SetIconServices(services.get());
    }
}

TEST_F(IconTest, FreeingALauncherBeforeItsWorkerRanLeavesNothingBehind) {
    TLauncher* launcher = Add(root.get(), "\\\\server\\tools\\a.exe");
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
    source.withIcon.erase("C:\\Tools\\note.exe");
    missing->SetFileName("C:\\Tools\\gone.exe");
    missing->SetFileName("C:\\Tools\\note.exe");
    ASSERT_EQ(missing->ImageIndex(), -1);
    const int calls = source.Calls();
    root->SetMenuChanged(false);

    FetchMissingIcons(root.get());
    EXPECT_EQ(source.Calls() - calls, 1) << "only the launcher without image outside the bin";
    EXPECT_FALSE(root->MenuChanged()) << "nothing changed";

    source.withIcon.insert("C:\\Tools\\note.exe");
    FetchMissingIcons(root.get());
    EXPECT_EQ(missing->ImageIndex(), images.Count() - 1);
    EXPECT_EQ(Row(missing)->ImageIndex(), missing->ImageIndex());
    EXPECT_TRUE(root->MenuChanged());
    EXPECT_EQ(iconed->ImageIndex(), 5);
    EXPECT_EQ(binned->ImageIndex(), -1);
}

}  // namespace
}  // namespace kalvort
