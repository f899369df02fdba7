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
#include "e2e/MainWindowFixture.h"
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

class Views : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        WriteFileBytes(DataFileName(*folder), DataFile());
    }
};

TEST_F(Views, TheWindowShowsTheTreeOfItsDataFileWithChecksAndIcons) {
    // On top of whatever other tests show, for the picture below.
    ASSERT_NO_FATAL_FAILURE(ShowOnTop());
    ASSERT_NE(tree_, nullptr);

    // The tree at the left, 177 wide; the list beside it.
    RECT treeRect, listRect, client;
    GetWindowRect(tree_, &treeRect);
    GetWindowRect(list_, &listRect);
    MapWindowPoints(nullptr, main_, reinterpret_cast<POINT*>(&treeRect), 2);
    MapWindowPoints(nullptr, main_, reinterpret_cast<POINT*>(&listRect), 2);
    GetClientRect(main_, &client);
    EXPECT_EQ(treeRect.left, 0);
    EXPECT_EQ(treeRect.right, 177);
    EXPECT_GT(listRect.left, treeRect.right);
    EXPECT_EQ(listRect.right, client.right);

    HTREEITEM top = reinterpret_cast<HTREEITEM>(SendMessageW(tree_, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    EXPECT_EQ(Outline(tree_, *remote_, top), "カルボト(ツール(表計算),ゴミ入れ)");

    const std::vector<Row> expected = {
        {"ツール", "", true, 0},
        {"ゴミ入れ", "", false, 2},
        {"メモ帳", "C:\\windows\\notepad.exe", true, 5},
        {"コマンド プロンプト", "C:\\windows\\system32\\cmd.exe", false, 6},
        {"Windows フォルダ", "C:\\windows", true, 7},
        {"予定表", "http://example.jp/予定", true, 4},
    };
    ASSERT_EQ(SendMessageW(list_, LVM_GETITEMCOUNT, 0, 0), static_cast<LRESULT>(expected.size()));
    // The launchers' icons arrive from the load's icon worker.
    WaitFor([&] {
        for (int i = 2; i < 5; ++i)
            if (ReadRow(list_, *remote_, i).image == -1) return false;
        return true;
    });
    for (int i = 0; i < static_cast<int>(expected.size()); ++i) {
        SCOPED_TRACE(expected[i].caption);
        Row row = ReadRow(list_, *remote_, i);
        EXPECT_EQ(row.caption, expected[i].caption);
        EXPECT_EQ(row.file, expected[i].file);
        EXPECT_EQ(row.checked, expected[i].checked);
        EXPECT_EQ(row.image, expected[i].image);
    }

    // A picture of the window, once notepad's row shows an icon, not a blank.
    RECT icon{LVIR_ICON, 0, 0, 0};
    remote_->Put(icon);
    SendMessageW(list_, LVM_GETITEMRECT, 2, reinterpret_cast<LPARAM>(remote_->Base()));
    icon = remote_->Get<RECT>();
    MapWindowPoints(list_, nullptr, reinterpret_cast<POINT*>(&icon), 2);
    UpdateWindow(main_);
    WaitFor([&] { return Screenshot(icon).Colours(icon) >= 4; });
    RECT window;
    GetWindowRect(main_, &window);
    Screenshot shot(window);
    ASSERT_TRUE(shot.Copied());
    EXPECT_TRUE(shot.SavePng(BinFolder() + L"views-e2e-main-window.png"));
    EXPECT_GE(shot.Colours(icon), 4);

    EXPECT_TRUE(kalvort->Dialogs().empty());
    ASSERT_TRUE(kalvort->Exit());
}

}  // namespace
}  // namespace kalvort::e2e
