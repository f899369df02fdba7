// Launcher icons from the real shell, inline and on a real worker thread
// with the hand-over through the hidden window, and every icon handle freed.

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "ui/Application.h"
#include "ui/ComCtrls.h"
#include "ui/FileSystem.h"
#include "ui/Icons.h"
#include "ui/PumpUntil.h"
#include "ui/Threads.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

// Path of the running test program, from GetModuleFileNameW with a null module: a local file that
// exists and has an icon.
std::string ThisProgram() {
    wchar_t path[MAX_PATH];
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return Narrow(path);
}

// A file under a folder the tests take to be absent, with a non-ASCII name; it yields no icon.
const std::string kMissing = "C:\\kalvort-no-such-folder\\無い.exe";

// The shell's icons, remembering every handle it gave out (also on workers).
class RecordingIconSource : public IIconSource {
public:
    // Records every non-null handle under the lock, as worker threads call this too. The returned
    // object still owns the icon, so recorded handles are only probed later and never freed here.
    std::unique_ptr<IIcon> SmallIcon(const std::string& path) override {
        auto icon = GetFileIcon(path, false);
        std::lock_guard lock(mutex_);
        if (icon->Icon()) handles_.push_back(icon->Icon());
        return icon;
    }
    // A copy taken under the lock, so the caller can walk it while workers append.
    std::vector<HICON> Handles() {
        std::lock_guard lock(mutex_);
        return handles_;
    }

private:
    std::mutex mutex_;
    std::vector<HICON> handles_;
};

// GetIconInfo succeeds only for a live icon, and then it hands back bitmap copies that the caller
// owns. Deleting them keeps each probe from adding GDI objects to the counts checked in the last
// test.
bool IconAlive(HICON icon) {
    ICONINFO info{};
    if (!GetIconInfo(icon, &info)) return false;
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return true;
}

using test::PumpUntil;

TEST(GetFileIconTest, TheShellGivesAnIconForAnExistingFileAndNoneForAMissingOne) {
    auto icon = GetFileIcon(ThisProgram(), false);
    ASSERT_FALSE(icon->Empty());
    ICONINFO info{};
    ASSERT_TRUE(GetIconInfo(icon->Icon(), &info));
    BITMAP bitmap{};
    GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, GetSystemMetrics(SM_CXSMICON)) << "the small icon";
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);

    HICON handle = icon->Icon();
    icon.reset();
    EXPECT_FALSE(IconAlive(handle)) << "freeing the object destroys the icon";

    // A missing file still gives an object, only an empty one, so the arrow is valid.
    EXPECT_TRUE(GetFileIcon(kMissing, false)->Empty());
    EXPECT_TRUE(GetFileIcon("C:\\windows", false)->Icon() != nullptr) << "a folder has one too";
}

// Five stock icons are preloaded into the list's image list before TRoot's class-wide settings
// point at it. A fetched icon therefore lands at index 5, and the count becomes 6.
class LauncherIconTest : public ::testing::Test {
protected:
    LauncherIconTest() {
        list.AddColumn("名前", 150);
        list.AddColumn("ファイル名", 250);
        list.SetSmallImages(&images);
        for (int i = 0; i < 5; ++i) images.AddIcon(LoadIconW(nullptr, IDI_APPLICATION));
        TRoot::ResetClassWide();
        TRoot::SetListView(&list);
        TRoot::SetMenuImages(&images);
        TRoot::SetListImages(&images);
        TRoot::SetIconServices(&services);
        root = MakeItem<TRoot>();
        root->SetCurrentFolder(nullptr);
    }
    ~LauncherIconTest() override {
        root.reset();
        TRoot::ResetClassWide();
    }

    // The raw pointer is taken before ownership moves into the root. The file name, which starts
    // the fetch, is set only after the launcher is in the root.
    TLauncherExec* Add(const std::string& fileName) {
        auto item = MakeItem<TLauncherExec>(root.get());
        TLauncherExec* raw = item.get();
        root->AddItem(std::move(item));
        raw->SetFileName(fileName);
        return raw;
    }
    // The image index that the list view control itself holds for the launcher's row.
    int RowImage(const TExecItem* item) {
        LVITEMW row{};
        row.mask = LVIF_IMAGE;
        row.iItem = item->ListItem()->Index();
        ListView_GetItem(list.Handle(), &row);
        return row.iImage;
    }
    void ExpectEveryIconDestroyed() {
        for (HICON icon : source.Handles()) EXPECT_FALSE(IconAlive(icon));
    }

    TForm form{[] {
        TFormParams params;
        params.ClassName = "TIconTestForm";
        return params;
    }()};
    TListView list{form};
    TImageList images;
    TThreadHost host;
    RecordingIconSource source;
    TIconServices services{source, FileSystem(), host};
    Owned<TRoot> root;
};

TEST_F(LauncherIconTest, ALocalPathGetsItsIconAtOnceAndTheRowShowsIt) {
    TLauncherExec* launcher = Add(ThisProgram());
    EXPECT_EQ(launcher->ImageIndex(), 5);
    EXPECT_EQ(images.Count(), 6);
    EXPECT_EQ(RowImage(launcher), 5);

    // With no icon, the launcher and its row show -1, yet the image list keeps six images.
    launcher->SetFileName(kMissing);
    EXPECT_EQ(launcher->ImageIndex(), -1);
    EXPECT_EQ(RowImage(launcher), -1);
    EXPECT_EQ(images.Count(), 6);
    ExpectEveryIconDestroyed();
}

TEST_F(LauncherIconTest, ANetworkPathIsFetchedOnAWorkerAndHandedOverThroughTheMessageLoop) {
    // Every path counts as a network path here, so that a real file goes to the worker.
    services.IsNetworkPath = [](const std::string&) { return true; };
    TLauncherExec* launcher = Add(ThisProgram());
    ASSERT_NE(launcher->IconThread(), nullptr);
    EXPECT_EQ(launcher->ImageIndex(), -1) << "until the worker ends";
    // Cleared so that the later check proves the hand-over marked the menu changed.
    root->SetMenuChanged(false);

    ASSERT_TRUE(PumpUntil([&] { return launcher->IconThread() == nullptr; }));
    EXPECT_EQ(launcher->ImageIndex(), 5);
    EXPECT_EQ(RowImage(launcher), 5);
    EXPECT_TRUE(root->MenuChanged());
    // The services keep the worker's leftovers until a later message frees them.
    ASSERT_TRUE(PumpUntil([&] { return services.Kept() == 0; })) << "freed from the message loop";

    launcher->SetFileName(kMissing);
    ASSERT_TRUE(PumpUntil([&] { return launcher->IconThread() == nullptr; }));
    EXPECT_EQ(launcher->ImageIndex(), -1);
    EXPECT_EQ(images.Count(), 6);
    ExpectEveryIconDestroyed();
}

TEST_F(LauncherIconTest, FreeingALauncherRightAfterItsWorkerStartedWaitsForIt) {
    services.IsNetworkPath = [](const std::string&) { return true; };
    for (int i = 0; i < 20; ++i) {
        TLauncherExec* launcher = Add(ThisProgram());
        // Freed at once while its worker may still run. Freeing waits for the worker, so nothing
        // is kept and no image is added.
        root->RemoveItem(launcher).reset();
    }
    EXPECT_EQ(services.Kept(), 0);
    EXPECT_EQ(images.Count(), 5) << "no result for a freed launcher";
    ExpectEveryIconDestroyed();
}

TEST_F(LauncherIconTest, ManyFetchesFreeEveryIconAndLeaveTheObjectCountsFlat) {
    TLauncherExec* launcher = Add(ThisProgram());
    auto counts = [] {
        return std::pair(GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS),
                         GetGuiResources(GetCurrentProcess(), GR_USEROBJECTS));
    };
    // The image list grows by one image per fetch; let it reach its size first.
    for (int i = 0; i < 40; ++i) launcher->SetFileName(i % 2 ? ThisProgram() : kMissing);
    const auto before = counts();
    for (int i = 0; i < 200; ++i) launcher->SetFileName(i % 2 ? kMissing : ThisProgram());
    const auto after = counts();

    // The existing file is set on the 20 odd steps of the warm-up and on the 100 even steps of the
    // measured loop: 120 icons.
    EXPECT_EQ(source.Handles().size(), 120u) << "one icon per fetch of the existing file";
    ExpectEveryIconDestroyed();
    // GetGuiResources gives 0 with ERROR_CALL_NOT_IMPLEMENTED where the system keeps no counts.
    // Clearing the error first keeps a stale one from being taken for that.
    SetLastError(0);
    const bool counted = GetGuiResources(GetCurrentProcess(), GR_GDIOBJECTS) != 0 ||
                         GetLastError() != ERROR_CALL_NOT_IMPLEMENTED;
    if (!counted) {
        // Wine does not count; the destroyed handles above are the check there.
        RecordProperty("GuiResources", "not counted by this system");
        return;
    }
    EXPECT_LE(after.first, before.first + 2);
    EXPECT_LE(after.second, before.second + 2);
}

}  // namespace
}  // namespace kalvort
