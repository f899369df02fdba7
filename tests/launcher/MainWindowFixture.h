#pragma once
// Base of the tests that make the main window in the test process. No scan
// adds the programs that run while the window lives, the errors it reports
// are kept, and the product key it writes goes with it.

#include <gtest/gtest.h>
#include <windows.h>
// After windows.h, whose types it uses.
#include <commctrl.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/Shell.h"
#include "e2e/Driver.h"
#include "launcher/Main.h"
#include "ui/Application.h"
#include "ui/PumpUntil.h"

namespace kalvort::test {

// The shell the launchers start through: the files handed to it, each
// started as far as the launcher can tell.
class FileRecordingShell : public IShell {
public:
    int Execute(void*, const std::string&, const std::string& file, const std::string&, const std::string&,
                int) override {
        files.push_back(file);
        return 42;
    }
    void ShowMessage(const std::string&) override {}
    void ShowException(const std::string&) override {}
    std::string WindowsFolder() override { return "C:\\windows"; }
    std::vector<std::string> files;
};

class MainWindowTest : public ::testing::Test {
protected:
    MainWindowTest() {
        e2e::DeleteRegistryKey(e2e::kProductKey);
        e2e::WriteRegistryDword(e2e::kProductKey, L"UseWatchApp", 0);
        Application().OnException = [this](const std::string& message) { errors.push_back(message); };
    }
    // The window goes before the test's own members, which the callbacks it
    // calls on the way may reach.
    void TearDown() override { main.reset(); }
    ~MainWindowTest() override {
        main.reset();
        Application().OnException = nullptr;
        Application().OnMessageBox = nullptr;
        e2e::DeleteRegistryKey(e2e::kProductKey);
    }

    // The window, with what the registry holds now. Its timer is off: the
    // tests place it and open its menus themselves.
    void Make() {
        main.reset();
        main = std::make_unique<TKalvortMain>(std::vector<std::string>{});
        main->Timer1.SetEnabled(false);
    }

    // Shown at its size, not minimized as the first showing leaves it.
    void Show() {
        main->KalvortProperty.Execute();
        main->SetWindowState(TWindowState::wsNormal);
        main->SetBounds(40, 40, 614, 446);
        PumpUntil([] { return false; }, 200);
    }

    // Only the rows of Items selected, the list active.
    void SelectRows(std::initializer_list<const TExecItem*> items) {
        main->ListView1.SetFocus();
        ListView_SetItemState(main->ListView1.Handle(), -1, 0, LVIS_SELECTED);
        for (const TExecItem* item : items) item->ListItem()->SetSelected(true);
    }

    std::vector<std::string> ListRows() const {
        std::vector<std::string> rows;
        for (int i = 0; i < main->ListView1.Count(); ++i) rows.push_back(main->ListView1.Item(i)->Caption());
        return rows;
    }

    std::unique_ptr<TKalvortMain> main;
    std::vector<std::string> errors;
};

}  // namespace kalvort::test
