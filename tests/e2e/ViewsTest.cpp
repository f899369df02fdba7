// The main window's views seen from outside: the real Kalvort.exe reads a
// tree from a data file written here, shows it when a second start asks it
// to, and its tree view and list view are read through their messages, with
// the strings in a buffer inside the launcher's own process. A picture of
// the window is kept in the build folder.

#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <string>
#include <vector>

#include "e2e/DataFiles.h"
#include "e2e/Fixture.h"
#include "e2e/RemoteViews.h"
#include "e2e/Screenshot.h"

namespace kalvort::e2e {
namespace {

// The root current, with groups, every launcher kind and a bin that holds one.
std::string DataFile() {
    Lines children = GroupLines(L"FOLDER", L"ツール", true, GroupLines(L"FOLDER", L"表計算", true, {}));
    Append(children, LauncherLines(L"LAUNCHER", L"メモ帳", L"C:\\windows\\notepad.exe", true));
    Append(children,
           LauncherLines(L"LAUNCHER", L"コマンド プロンプト", L"C:\\windows\\system32\\cmd.exe", false));
    Append(children, FolderLauncherLines(L"Windows フォルダ", L"C:\\windows", true));
    Append(children, LauncherLines(L"LAUNCHERURL", L"予定表", L"http://example.jp/予定", true));
    Append(children,
           GroupLines(L"RECYCLEDFOLDER", L"ゴミ入れ", false,
                      LauncherLines(L"LAUNCHER", L"古い電卓", L"C:\\windows\\system32\\calc.exe", false)));
    return AnsiBytes(RootLines(children));
}

class Views : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        SetWatching(false);
        WriteFileBytes(DataFileName(*folder), DataFile());
    }
};

TEST_F(Views, TheWindowShowsTheTreeOfItsDataFileWithChecksAndIcons) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    ASSERT_EQ(kalvort->StartAgain({}), 0);
    ASSERT_TRUE(kalvort->WaitShown());
    const HWND main = kalvort->MainWindow();
    // On top of whatever other tests show, for the picture below.
    SetWindowPos(main, HWND_TOPMOST, 60, 60, 614, 446, SWP_SHOWWINDOW);
    const HWND tree = FindWindowExW(main, nullptr, L"SysTreeView32", nullptr);
    const HWND list = FindWindowExW(main, nullptr, L"SysListView32", nullptr);
    ASSERT_NE(tree, nullptr);
    ASSERT_NE(list, nullptr);
    RemoteBuffer remote(kalvort->ProcessId());
    ASSERT_TRUE(remote.Ready());

    // The tree at the left, 177 wide; the list beside it.
    RECT treeRect, listRect, client;
    GetWindowRect(tree, &treeRect);
    GetWindowRect(list, &listRect);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&treeRect), 2);
    MapWindowPoints(nullptr, main, reinterpret_cast<POINT*>(&listRect), 2);
    GetClientRect(main, &client);
    EXPECT_EQ(treeRect.left, 0);
    EXPECT_EQ(treeRect.right, 177);
    EXPECT_GT(listRect.left, treeRect.right);
    EXPECT_EQ(listRect.right, client.right);

    HTREEITEM top = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_EQ(Outline(tree, remote, top), "カルボト(ツール(表計算),ゴミ入れ)");

    const std::vector<Row> expected = {
        {"ツール", "", true, 0},
        {"ゴミ入れ", "", false, 2},
        {"メモ帳", "C:\\windows\\notepad.exe", true, 5},
        {"コマンド プロンプト", "C:\\windows\\system32\\cmd.exe", false, 6},
        {"Windows フォルダ", "C:\\windows", true, 7},
        {"予定表", "http://example.jp/予定", true, 4},
    };
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
    // The launchers' icons arrive from the load's icon worker.
    WaitFor([&] {
        for (int i = 2; i < 5; ++i)
            if (ReadRow(list, remote, i).image == -1) return false;
        return true;
    });
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        SCOPED_TRACE(expected[i].caption);
        Row row = ReadRow(list, remote, i);
        EXPECT_EQ(row.caption, expected[i].caption);
        EXPECT_EQ(row.file, expected[i].file);
        EXPECT_EQ(row.checked, expected[i].checked);
        EXPECT_EQ(row.image, expected[i].image);
    }

    // A picture of the window, once notepad's row shows an icon, not a blank.
    RECT icon{LVIR_ICON, 0, 0, 0};
    remote.Put(icon);
    SendMessageW(list, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(remote.Base()));
    icon = remote.Get<RECT>();
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&icon), 2);
    UpdateWindow(main);
    WaitFor([&] { return Screenshot(icon).Colours(icon) >= 4; });
    RECT window;
    GetWindowRect(main, &window);
    Screenshot shot(window);
    ASSERT_TRUE(shot.Copied());
    EXPECT_TRUE(shot.SavePng(BinFolder() + L"views-e2e-main-window.png"));
    EXPECT_GE(shot.Colours(icon), 4);

    EXPECT_TRUE(kalvort->Dialogs().empty());
    ASSERT_TRUE(kalvort->Exit());
}

}  // namespace
}  // namespace kalvort::e2e
