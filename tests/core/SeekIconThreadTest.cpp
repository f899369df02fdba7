// The lifetime of icon workers on real threads: the test's thread plays the
// user-interface thread, and the shell blocks until the test lets it go.
// Run under ThreadSanitizer as well as AddressSanitizer.

#include <string>
#include <vector>

#include "core/IconFixture.h"

namespace kalvort {
namespace {

using test::ThreadedHost;

constexpr const char* kPathA = "\\\\server\\tools\\a.exe";
constexpr const char* kPathB = "\\\\server\\tools\\b.exe";

class IconWorkerTest : public test::IconFixture<ThreadedHost> {
protected:
    // Both UNC paths get an icon in the fake source and an entry in the fake file list.
    IconWorkerTest() {
        source.withIcon = {kPathA, kPathB};
        files.files = {kPathA, kPathB};
    }
};

TEST_F(IconWorkerTest, AnEndedWorkerShowsItsIconAndIsFreedFromTheMessageLoop) {
    TLauncher* launcher = Add(root.get(), kPathA);
    // ServeUntil runs the message loop until the launcher has dropped its worker. The list holds
    // five images before any append, so the fetched icon lands at index 5 and the count becomes 6.
    ASSERT_TRUE(host.ServeUntil([&] { return launcher->IconThread() == nullptr; }));
    EXPECT_EQ(launcher->ImageIndex(), 5);
    EXPECT_EQ(images.Count(), 6);
    EXPECT_EQ(services->Kept(), 1) << "kept until the message loop frees it";

    // The ended worker is freed only by a queued message, which RunQueued delivers. After it, no
    // worker is kept or running and no source object is live.
    host.RunQueued();
    EXPECT_EQ(services->Kept(), 0);
    EXPECT_EQ(host.Running(), 0);
    EXPECT_EQ(source.Live(), 0);
    Free(launcher);
}

TEST_F(IconWorkerTest, FreeingALauncherWaitsForItsWorkerWhereverItStands) {
    struct Case {
        const char* name;
        bool inShell;  // blocked in the shell call, else waiting for its hand-over
    };
    for (const Case c : {Case{"blocked in the shell", true}, Case{"waiting for its hand-over", false}}) {
        SCOPED_TRACE(c.name);
        images = test::FakeImageList();
        std::shared_ptr<test::Gate> gate;
        if (c.inShell) {
            // The worker blocks in the shell on kPathA. The hook opens the gate only when the
            // teardown starts waiting, which shows Free waits for the worker; without the hook,
            // that wait would never end.
            gate = source.Block(kPathA);
            // The shell answers only once the teardown waits.
            host.OnWaitFor = [gate] { gate->Open(); };
        }
        TLauncher* launcher = Add(root.get(), kPathA);
        if (!c.inShell) {
            // WaitForJob must succeed before Free, so the worker has left the shell and stands at
            // its hand-over, the second position the case names.
            ASSERT_TRUE(host.WaitForJob());
        }

        Free(launcher);
        EXPECT_EQ(host.Running(), 0) << "no worker outlives its launcher";
        EXPECT_EQ(services->Kept(), 0);
        EXPECT_EQ(images.Count(), 5) << "nothing appended for a freed launcher";
        EXPECT_EQ(source.Live(), 0);
        host.OnWaitFor = nullptr;
        source.gates.clear();
    }
}

TEST_F(IconWorkerTest, AStaleResultNeverOverwritesTheNewerOne) {
    struct Case {
        const char* name;
        bool olderEndsFirst;
    };
    for (const Case c : {Case{"older ends first", true}, Case{"newer ends first", false}}) {
        SCOPED_TRACE(c.name);
        images = test::FakeImageList();
        auto gateA = source.Block(kPathA);
        auto gateB = source.Block(kPathB);
        TLauncher* launcher = Add(root.get(), kPathA);
        // The rename to kPathB starts a second worker while the first stays blocked on kPathA, now
        // kept by the services.
        TSeekIconThread* older = launcher->IconThread();
        launcher->SetFileName(kPathB);
        ASSERT_NE(launcher->IconThread(), older);
        EXPECT_EQ(services->Kept(), 1);
        // Baseline for Finished, so each ServeUntil below waits for exactly one more worker to
        // end.
        const int finished = host.Finished();

        (c.olderEndsFirst ? gateA : gateB)->Open();
        ASSERT_TRUE(host.ServeUntil([&] { return host.Finished() == finished + 1; }));
        // Whichever gate opens first, the older worker's answer is dropped (the index stays -1)
        // and the newer one's is taken at index 5.
        EXPECT_EQ(launcher->ImageIndex(), c.olderEndsFirst ? -1 : 5);
        (c.olderEndsFirst ? gateB : gateA)->Open();
        ASSERT_TRUE(host.ServeUntil([&] { return host.Finished() == finished + 2; }));

        EXPECT_EQ(launcher->ImageIndex(), 5);
        EXPECT_EQ(images.Count(), 6) << "the stale worker appended nothing";
        host.RunQueued();
        EXPECT_EQ(services->Kept(), 0);
        EXPECT_EQ(host.Running(), 0);
        Free(launcher);
        source.gates.clear();
    }
}

TEST_F(IconWorkerTest, TheEmptyIconPassStartsNoSecondWorkerForTheSameName) {
    auto gate = source.Block(kPathA);
    TLauncher* launcher = Add(root.get(), kPathA);
    // Three passes run while the worker is still blocked. Each finds the icon missing, yet the
    // pending worker for the same name keeps any pass from starting another.
    for (int pass = 0; pass < 3; ++pass) FetchMissingIcons(root.get());
    EXPECT_EQ(host.Started(), 1);
    gate->Open();
    ASSERT_TRUE(host.ServeUntil([&] { return launcher->IconThread() == nullptr; }));
    EXPECT_EQ(launcher->ImageIndex(), 5);
}

TEST_F(IconWorkerTest, TheServicesWaitForAStaleWorkerWhenTheyGo) {
    auto gate = source.Block(kPathA);
    TLauncher* launcher = Add(root.get(), kPathA);
    // The rename leaves the kPathA worker stale and kept by the services. Free then removes the
    // launcher while that worker is still blocked.
    launcher->SetFileName("C:\\local.exe");
    ASSERT_EQ(services->Kept(), 1);
    Free(launcher);

    host.OnWaitFor = [gate] { gate->Open(); };
    // Detaching and destroying the services must wait for the stale worker; the hook opens its
    // gate at that wait. Afterwards no thread or source object remains and no image was added.
    TRoot::SetIconServices(nullptr);
    services.reset();
    EXPECT_EQ(host.Running(), 0);
    EXPECT_EQ(source.Live(), 0);
    EXPECT_EQ(images.Count(), 5);
    host.RunQueued();  // a reap queued meanwhile finds the services gone
}

// ------------------------------------------------------------------- batches

constexpr const char* kLocalA = "C:\\Tools\\a.exe";
constexpr const char* kLocalB = "C:\\Tools\\b.exe";

TEST_F(IconWorkerTest, ABatchRunsOnAWorkerWhileItsLaunchersComeAndGo) {
    source.withIcon.insert({kLocalA, kLocalB});
    auto gate = source.Block(kLocalA);
    std::vector<TLauncher*> launchers;
    {
        TIconServices::TBatch batch(services.get());
        // Four launchers are added inside one batch. The batch's end starts a single worker for
        // all of them, which the next check confirms.
        for (const char* path : {kLocalA, kLocalB, kLocalA, kLocalB})
            launchers.push_back(Add(root.get(), path));
    }
    ASSERT_EQ(host.Started(), 1);
    // Freed and renamed while the worker waits in the shell.
    Free(launchers[1]);
    // launchers[1] is freed and launchers[2] renamed while the batch worker is blocked, so the
    // batch's answers for both must be dropped.
    launchers[2]->SetFileName(kLocalB);
    ASSERT_EQ(launchers[2]->ImageIndex(), 5) << "its own fetch, at once";
    gate->Open();
    ASSERT_TRUE(host.ServeUntil([&] { return services->BatchPending() == 0; }));
    ASSERT_TRUE(host.ServeUntil([&] { return host.Finished() == 1; }));

    // The rename took index 5; the batch then gives 6 and 7 to launchers[0] and launchers[3], for
    // eight images in all.
    EXPECT_EQ(launchers[0]->ImageIndex(), 6);
    EXPECT_EQ(launchers[2]->ImageIndex(), 5) << "the batch's older answer is not taken";
    EXPECT_EQ(launchers[3]->ImageIndex(), 7);
    EXPECT_EQ(images.Count(), 8);
    host.RunQueued();
    EXPECT_EQ(host.Running(), 0) << "the ended worker is freed from the message loop";
    EXPECT_EQ(source.Live(), 0);
}

TEST_F(IconWorkerTest, AHandOverLargerThanASliceIsGivenOutOverSeveral) {
    source.withIcon.insert(kLocalA);
    std::vector<TLauncher*> launchers;
    {
        TIconServices::TBatch batch(services.get());
        for (int i = 0; i < 3000; ++i) launchers.push_back(Add(root.get(), kLocalA));
    }
    ASSERT_TRUE(host.ServeUntil([&] { return services->BatchPending() == 0; }));
    ASSERT_TRUE(host.ServeUntil([&] { return host.Finished() == 1; }));
    // Every launcher gets its own index in the order added, 5 up to 3004, from one source call and
    // 2999 copies, however many slices the hand-over takes.
    for (size_t i = 0; i < launchers.size(); ++i)
        ASSERT_EQ(launchers[i]->ImageIndex(), 5 + static_cast<int>(i));
    EXPECT_EQ(images.Copies(), 2999);
    EXPECT_EQ(source.Calls(), 1);
    host.RunQueued();
    EXPECT_EQ(host.Running(), 0);
    EXPECT_EQ(source.Live(), 0);
}

TEST_F(IconWorkerTest, ServicesThatGoWhileABatchRunsWaitForItAndLeaveNothing) {
    source.withIcon.insert(kLocalA);
    auto gate = source.Block(kLocalA);
    TLauncher* launcher = nullptr;
    {
        TIconServices::TBatch batch(services.get());
        launcher = Add(root.get(), kLocalA);
        Add(root.get(), kLocalB);
    }
    // The batch has not handed over yet, because the gate keeps its worker in the shell.
    ASSERT_TRUE(launcher->IconPending());
    host.OnWaitFor = [gate] { gate->Open(); };
    // Services that go mid-batch wait for the worker, clear the pending state and take none of its
    // answers.
    TRoot::SetIconServices(nullptr);
    services.reset();
    EXPECT_EQ(host.Running(), 0);
    EXPECT_EQ(source.Live(), 0);
    EXPECT_FALSE(launcher->IconPending());
    EXPECT_EQ(images.Count(), 5) << "nothing is taken once the services are going";
    host.RunQueued();
}

}  // namespace
}  // namespace kalvort
