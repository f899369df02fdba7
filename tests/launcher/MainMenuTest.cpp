// The main window's launcher menu: built at creation, built again before a
// pop-up when the tree changed, and marked open while it shows.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/FileSystem.h"
#include "core/Shell.h"
#include "e2e/Driver.h"
#include "launcher/Main.h"
#include "launcher/MainWindowFixture.h"
#include "launcher/MenuDriver.h"
#include "ui/Application.h"

namespace kalvort {
namespace {

class EverythingExists : public IFileSystem {
public:
    bool FileExists(const std::string&) override { return true; }
    bool DirectoryExists(const std::string&) override { return false; }
};

// The captions of the rows a menu window shows.
std::vector<std::string> Rows(HWND window) {
    std::vector<std::string> captions;
    HMENU menu = MenuDriver::MenuOf(window);
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_DATA;
        GetMenuItemInfoW(menu, static_cast<UINT>(i), TRUE, &info);
        TMenuItem* item = TMenuItem::FromData(info.dwItemData);
        captions.push_back(item ? item->Caption : "?");
    }
    return captions;
}

class MainMenuTest : public test::MainWindowTest {
protected:
    MainMenuTest() {
        // As the program makes it, its timer running.
        main = std::make_unique<TKalvortMain>(std::vector<std::string>{});
        TRoot::SetShell(&shell);
        TRoot::SetFileSystem(&files);
    }
    ~MainMenuTest() override {
        TRoot::SetShell(nullptr);
        TRoot::SetFileSystem(nullptr);
    }

    TLauncherExec* Add(const std::string& caption) {
        auto item = MakeItem<TLauncherExec>(main->Root());
        TLauncherExec* raw = item.get();
        raw->SetCaption(caption);
        raw->SetFileName("C:\\" + caption + ".exe");
        main->Root()->AddItem(std::move(item));
        return raw;
    }

    test::FileRecordingShell shell;
    EverythingExists files;
};

TEST_F(MainMenuTest, TheMenuShowsTheTreeAsItIsWhenItPopsUpAndIsMarkedOpenMeanwhile) {
    TLauncherMenu& menu = main->LauncherMenu();
    EXPECT_TRUE(menu.OwnerDraw);
    EXPECT_EQ(menu.Items.Count(), 0) << "built at creation: only the unticked bin";
    EXPECT_FALSE(main->Root()->MenuChanged());

    // Rows of items freed since the last build must not show.
    Add("Alpha");
    TLauncherExec* gone = Add("Beta");
    Add("Gamma");
    main->Root()->BuildMenu(menu);
    ASSERT_EQ(menu.Items.Count(), 3);
    main->Root()->RemoveItem(gone);  // the removed item is freed here
    ASSERT_TRUE(main->Root()->MenuChanged());

    std::vector<std::string> shown;
    bool openWhileShown = false;
    MenuDriver driver;
    driver.steps = {{[](const MenuDriver& d) { return d.Menus().size() == 1; },
                     [&](const MenuDriver& d) {
                         shown = Rows(d.Menus()[0]);
                         openWhileShown = MenuShowing;
                         MenuDriver::Key(d.Menus()[0], 'G');
                     }}};
    Add("&Go");
    driver.Run(menu, 100, 100);
    ASSERT_FALSE(driver.timedOut);
    EXPECT_EQ(shown, (std::vector<std::string>{"Alpha", "Gamma", "&Go"}));
    EXPECT_TRUE(openWhileShown);
    EXPECT_FALSE(MenuShowing) << "cleared once the menu has closed";
    EXPECT_FALSE(main->Root()->MenuChanged());

    // The chosen row runs from the message loop afterwards.
    DWORD start = GetTickCount();
    while (shell.files.empty() && GetTickCount() - start < 3000) {
        Application().ProcessMessages();
        Sleep(5);
    }
    EXPECT_EQ(shell.files, std::vector<std::string>{"C:\\&Go.exe"});

    // Closed without a choice: the mark is cleared all the same.
    MenuDriver idle;
    idle.steps = {
        {[](const MenuDriver& d) { return !d.Menus().empty(); }, [](const MenuDriver&) { EndMenu(); }}};
    idle.Run(menu, 100, 100);
    EXPECT_FALSE(MenuShowing);
    EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace kalvort
