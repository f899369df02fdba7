// The settings dialog of the real Kalvort.exe, opened from the tray's system
// menu and from the main menu, and driven from outside by its control ids:
// a fixed menu position typed and stored, the watch interval as
// stored and as shown, a new hotkey that opens the menu while the old one
// no longer does, the filter masks in the registry, and watching switched
// off at once.

#include <windows.h>
// After windows.h, whose types they use.
#include <commctrl.h>
#include <shellapi.h>

#include <cwctype>
#include <optional>
#include <string>
#include <vector>

#include "common/ControlIds.h"
#include "e2e/DataFiles.h"
#include "e2e/Desktop.h"
#include "e2e/Fixture.h"
#include "e2e/Program.h"
#include "e2e/Screenshot.h"

namespace kalvort::e2e {
namespace {

namespace id = ids::EnvSetForm;
namespace cp = ids::ColorPage;

struct IdSearch {
    int id;
    HWND found = nullptr;
};

BOOL CALLBACK MatchId(HWND wnd, LPARAM param) {
    auto* search = reinterpret_cast<IdSearch*>(param);
    if (GetDlgCtrlID(wnd) != search->id) return TRUE;
    search->found = wnd;
    return FALSE;
}

std::wstring Text(HWND wnd) {
    wchar_t text[512] = {};
    SendMessageW(wnd, WM_GETTEXT, 512, reinterpret_cast<LPARAM>(text));
    return text;
}

// The dialog of the launcher, driven as a user would from outside.
class SettingsDialog {
public:
    explicit SettingsDialog(HWND dialog) : dialog_(dialog) {}
    HWND Handle() const { return dialog_; }

    HWND Find(int controlId) const {
        IdSearch search{controlId};
        EnumChildWindows(dialog_, MatchId, reinterpret_cast<LPARAM>(&search));
        return search.found;
    }
    void ShowPage(int index) const { TabCtrl_SetCurFocus(Find(id::PageControl1), index); }
    void Click(int controlId) const { SendMessageW(Find(controlId), BM_CLICK, 0, 0); }
    // For a click that opens a box: the call would wait for the box.
    void PostClick(int controlId) const { PostMessageW(Find(controlId), BM_CLICK, 0, 0); }
    bool Checked(int controlId) const {
        return SendMessageW(Find(controlId), BM_GETCHECK, 0, 0) == BST_CHECKED;
    }
    void Type(HWND edit, const std::wstring& text) const {
        SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    }
    void Type(int controlId, const std::wstring& text) const { Type(Find(controlId), text); }
    // The edit of a combo box.
    HWND ComboEdit(int controlId) const { return FindWindowExW(Find(controlId), nullptr, L"Edit", nullptr); }
    // The user chooses a row of a list box.
    void ChooseRow(int controlId, int row) const {
        HWND list = Find(controlId);
        SendMessageW(list, LB_SETCURSEL, static_cast<WPARAM>(row), 0);
        SendMessageW(GetParent(list), WM_COMMAND, MAKEWPARAM(controlId, LBN_SELCHANGE),
                     reinterpret_cast<LPARAM>(list));
    }
    bool Ok() const { return Close(id::Button1); }
    bool Cancel() const { return Close(id::Button2); }

private:
    bool Close(int button) const {
        PostMessageW(Find(button), BM_CLICK, 0, 0);
        return WaitFor([&] { return !IsWindow(dialog_); });
    }

    HWND dialog_;
};

class EnvSet : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        SetWatching(false);
        SetCursorPos(300, 300);
        // A menu with a row to show.
        Lines children = LauncherLines(L"LAUNCHER", L"メモ帳", L"C:\\windows\\notepad.exe", true);
        Append(children, GroupLines(L"RECYCLEDFOLDER", L"ゴミ入れ", false, {}));
        WriteFileBytes(DataFileName(*folder), AnsiBytes(RootLines(children)));
    }

    void StartHidden() {
        ASSERT_TRUE(kalvort->Start());
        ASSERT_TRUE(WaitFor([&] {
            return FindWindowExW(kalvort->MainWindow(), nullptr, L"TNotifyWindow", nullptr) != nullptr;
        }));
        ASSERT_TRUE(kalvort->WaitHidden());
    }

    // The system menu's "設定(&E)", as the tray icon's right button opens it.
    std::optional<SettingsDialog> OpenSettings() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            PostMessageW(kalvort->MainWindow(), WM_HOTKEY, 1, 0);
            HWND menu = WaitForMenu(*kalvort);
            if (!menu) continue;
            PostMessageW(menu, WM_CHAR, L'e', 0);
            if (HWND dialog = WaitForShownWindow(L"TEnvSetForm", 3000)) return SettingsDialog(dialog);
            // The key went astray: the menu is closed and asked for again.
            if (!kalvort->Menus().empty()) PostMessageW(kalvort->Menus().front(), WM_KEYDOWN, VK_ESCAPE, 0);
            MenuClosed(*kalvort);
        }
        return std::nullopt;
    }

    // The main menu's "ツール(&T)" and its "設定(&E)", by their mnemonics, as
    // a user opens it from the window.
    std::optional<SettingsDialog> OpenSettingsFromMainMenu() {
        for (int attempt = 0; attempt < 3; ++attempt) {
            if (!kalvort->ChooseMainMenu(L't', L'e')) continue;
            if (HWND dialog = WaitForShownWindow(L"TEnvSetForm", 3000)) return SettingsDialog(dialog);
            // The key went astray: the menu and the menu bar are left.
            for (int i = 0; i < 2 && !kalvort->Menus().empty(); ++i)
                PostMessageW(kalvort->Menus().front(), WM_KEYDOWN, VK_ESCAPE, 0);
            MenuClosed(*kalvort);
        }
        return std::nullopt;
    }

    std::optional<DWORD> Stored(const wchar_t* name) {
        auto value = ReadRegistryValue(kProductKey, name);
        if (!value) return std::nullopt;
        return value->Dword();
    }

    // The menu's window once the launcher shows one within Timeout.
    bool MenuOpens(DWORD timeoutMs) { return WaitForMenu(*kalvort, timeoutMs) != nullptr; }
    void PressHotKey(WORD modifier, WORD key) {
        Keys({{modifier, true}, {key, true}, {key, false}, {modifier, false}});
    }
};

TEST_F(EnvSet, AStoredIntervalShowsInSecondsAndOkStoresItInTicks) {
    WriteRegistryDword(kProductKey, L"WatchAppInterval", 27);
    StartHidden();
    auto dialog = OpenSettings();
    ASSERT_TRUE(dialog) << "the system menu opened no settings dialog";
    EXPECT_EQ(Text(dialog->Handle()), L"カルボトの設定");
    EXPECT_EQ(Text(dialog->Find(id::WatchAppIntervalEdit)), L"5");
    EXPECT_FALSE(IsWindowEnabled(kalvort->MainWindow())) << "modal";

    // A second request brings the open dialog forward; no second one opens.
    PostMessageW(kalvort->MainWindow(), WM_HOTKEY, 1, 0);
    HWND menu = WaitForMenu(*kalvort);
    ASSERT_TRUE(menu);
    PostMessageW(menu, WM_CHAR, L'e', 0);
    EXPECT_TRUE(MenuClosed(*kalvort));
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_EQ(WindowsOfClass(L"TEnvSetForm").size(), 1u);
    // Nor does the system menu end the program under it.
    PostMessageW(kalvort->MainWindow(), WM_HOTKEY, 1, 0);
    menu = WaitForMenu(*kalvort);
    ASSERT_TRUE(menu);
    PostMessageW(menu, WM_CHAR, L'x', 0);
    EXPECT_TRUE(MenuClosed(*kalvort));
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_TRUE(kalvort->Running());
    EXPECT_TRUE(IsWindow(dialog->Handle()));

    ASSERT_TRUE(dialog->Ok());
    EXPECT_TRUE(WaitFor([&] { return Stored(L"WatchAppInterval") == 25u; })) << "saved after OK";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(EnvSet, UnderTheSettingsDialogTheSystemMenusVersionBoxBringsTheDialogForward) {
    StartHidden();
    auto dialog = OpenSettings();
    ASSERT_TRUE(dialog) << "the system menu opened no settings dialog";
    // The user's work in front: the dialog is to come forward from behind it.
    UsersWindow users;
    ASSERT_TRUE(users.InFrontAndFocused());

    PostMessageW(kalvort->MainWindow(), WM_HOTKEY, 1, 0);
    HWND menu = WaitForMenu(*kalvort);
    ASSERT_TRUE(menu);
    PostMessageW(menu, WM_CHAR, L'a', 0);
    EXPECT_TRUE(MenuClosed(*kalvort));
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_TRUE(WindowsOfClass(L"TAboutForm").empty()) << "no version box under the open dialog";
    EXPECT_TRUE(WaitPumping([&] { return GetForegroundWindow() == dialog->Handle(); }))
        << "in front: " << Describe(GetForegroundWindow());

    ASSERT_TRUE(dialog->Cancel());
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(EnvSet, TheMainMenusToolsOpenTheDialogAndItsOkReachesTheRegistry) {
    StartHidden();
    ASSERT_EQ(kalvort->StartAgain({}), 0);
    ASSERT_TRUE(kalvort->WaitShown());
    SetForegroundWindow(kalvort->MainWindow());
    auto dialog = OpenSettingsFromMainMenu();
    ASSERT_TRUE(dialog) << "the main menu opened no settings dialog";
    EXPECT_EQ(Text(dialog->Handle()), L"カルボトの設定");
    EXPECT_FALSE(IsWindowEnabled(kalvort->MainWindow())) << "modal";
    EXPECT_EQ(GetWindow(dialog->Handle(), GW_OWNER), GetWindow(kalvort->MainWindow(), GW_OWNER))
        << "owned by the application, as from the tray";
    // A fixed menu position, typed.
    dialog->ShowPage(3);
    EXPECT_FALSE(dialog->Checked(id::FixMenuPosCheck));
    dialog->Click(id::FixMenuPosCheck);
    dialog->Type(id::XPosEdit, L"321");
    dialog->Type(id::YPosEdit, L"123");
    ASSERT_TRUE(dialog->Ok());
    EXPECT_TRUE(WaitFor([&] { return Stored(L"MenuXPos") == 321u; })) << "saved after OK";
    EXPECT_EQ(Stored(L"MenuYPos"), 123u);
    EXPECT_EQ(Stored(L"FixMenuPos"), 1u);
    EXPECT_TRUE(IsWindowEnabled(kalvort->MainWindow()));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(EnvSet, ANewHotKeyOpensTheMenuAtOnceAndTheOldOneNoLongerDoes) {
    StartHidden();
    ASSERT_FALSE(RegisterHotKey(nullptr, 1, MOD_SHIFT, VK_ESCAPE)) << "Shift+Esc is the launcher's";
    auto dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    dialog->ShowPage(3);
    // The long list: its information first.
    dialog->PostClick(id::ExpandHotKeyCheck);
    HWND box = kalvort->WaitForDialog();
    ASSERT_TRUE(box) << "no information about the long list";
    EXPECT_NE(Launcher::DialogText(box).find(L"ホットキーを拡張すると"), std::wstring::npos);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return kalvort->Dialogs().empty(); }));
    EXPECT_TRUE(dialog->Checked(id::ExpandHotKeyCheck));
    dialog->Type(dialog->ComboEdit(id::HotKeyCombo), L"f11");
    EXPECT_TRUE(dialog->Checked(id::ShiftCheck));
    ASSERT_TRUE(dialog->Ok());
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_EQ(Stored(L"HotKey"), static_cast<DWORD>(VK_F11));

    EXPECT_FALSE(RegisterHotKey(nullptr, 2, MOD_SHIFT, VK_F11)) << "Shift+F11 is not registered";
    UsersWindow users;
    PressHotKey(VK_SHIFT, VK_F11);
    ASSERT_TRUE(MenuOpens(5000)) << "Shift+F11 opened no menu";
    Press(VK_ESCAPE);
    EXPECT_TRUE(MenuClosed(*kalvort));

    // The old combination is free: nothing of the launcher's answers it.
    ASSERT_TRUE(RegisterHotKey(nullptr, 1, MOD_SHIFT, VK_ESCAPE)) << "Shift+Esc still registered";
    UnregisterHotKey(nullptr, 1);
    PressHotKey(VK_SHIFT, VK_ESCAPE);
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_FALSE(MenuOpens(1000)) << "Shift+Esc still opens the menu";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(EnvSet, WithTheMainWindowShownTheHotKeyOpensTheMenuOnlyWhileTheDialogIsOpen) {
    StartHidden();
    ASSERT_EQ(kalvort->StartAgain({}), 0);
    ASSERT_TRUE(kalvort->WaitShown());
    UsersWindow users;
    PressHotKey(VK_SHIFT, VK_ESCAPE);
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_FALSE(MenuOpens(1000)) << "the shown window only comes forward";

    // The tray icon's right button: its system menu opens the dialog.
    HWND notify = FindWindowExW(kalvort->MainWindow(), nullptr, L"TNotifyWindow", nullptr);
    PostMessageW(notify, WM_USER + 0x66, 1, WM_RBUTTONDOWN);
    HWND menu = WaitForMenu(*kalvort);
    ASSERT_TRUE(menu);
    PostMessageW(menu, WM_CHAR, L'e', 0);
    HWND dialog = WaitForShownWindow(L"TEnvSetForm");
    ASSERT_TRUE(dialog);
    PressHotKey(VK_SHIFT, VK_ESCAPE);
    EXPECT_TRUE(MenuOpens(5000)) << "with the settings dialog open the hotkey opens the menu";
    Press(VK_ESCAPE);
    EXPECT_TRUE(MenuClosed(*kalvort));
    ASSERT_TRUE(SettingsDialog(dialog).Cancel());
}

TEST_F(EnvSet, TheFilterMasksAreRewrittenInTheRegistry) {
    StartHidden();
    auto dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    dialog->ShowPage(1);
    dialog->ChooseRow(id::FilterListBox, 0);
    dialog->Click(id::FilterDeleteButton);
    dialog->Type(id::FilterEdit, L"*\\一時\\*.EXE");
    dialog->Click(id::Button5);
    // Refused with its warning, and the dialog goes on.
    dialog->Type(id::FilterEdit, L"*[abc");
    dialog->PostClick(id::Button5);
    HWND box = kalvort->WaitForDialog();
    ASSERT_TRUE(box) << "no warning for a bad mask";
    PostMessageW(box, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return kalvort->Dialogs().empty(); }));
    ASSERT_TRUE(dialog->Ok());
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_EQ(RegistryValueNames(kFilterKey), (std::vector<std::wstring>{L"Filter0", L"Filter1"}));
    EXPECT_EQ(ReadRegistryValue(kFilterKey, L"Filter0")->String(), L"*.DLL");
    EXPECT_EQ(ReadRegistryValue(kFilterKey, L"Filter1")->String(), L"*\\一時\\*.EXE");
}

// The data file holds a launcher of Path.
bool DataFileHolds(const std::wstring& dataFile, const std::wstring& path) {
    std::optional<std::string> bytes = ReadFileBytes(dataFile);
    if (!bytes) return false;
    int n = MultiByteToWideChar(932, 0, bytes->data(), static_cast<int>(bytes->size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, bytes->data(), static_cast<int>(bytes->size()), text.data(), n);
    wchar_t stored[4 * MAX_PATH];
    DWORD size = GetLongPathNameW(path.c_str(), stored, 4 * MAX_PATH);
    std::wstring wanted(stored, size);
    if (!wanted.empty()) wanted[0] = static_cast<wchar_t>(std::towupper(wanted[0]));
    return text.find(L"\r\n" + wanted + L"\r\n") != std::wstring::npos;
}

TEST_F(EnvSet, WatchingSwitchedOffAddsNoMoreLaunchersAndSwitchedOnAgainItDoes) {
    SetWatching(true);
    WriteRegistryDword(kProductKey, L"WatchAppInterval", 5);  // a scan every 1.2 s
    StartHidden();
    const std::wstring dataFile = DataFileName(*folder);
    Program first(*folder, L"最初.exe");
    ASSERT_TRUE(first.Start());
    ASSERT_TRUE(WaitFor([&] { return DataFileHolds(dataFile, first.Path()); }, 15000)) << "watching is on";

    auto dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    EXPECT_TRUE(dialog->Checked(id::WatchApplicationCheck));
    dialog->Click(id::WatchApplicationCheck);
    ASSERT_TRUE(dialog->Ok());
    Program second(*folder, L"二番目.exe");
    ASSERT_TRUE(second.Start());
    // Three scans' time: none adds it.
    EXPECT_FALSE(WaitFor([&] { return DataFileHolds(dataFile, second.Path()); }, 3600)) << "still watching";
    EXPECT_EQ(Stored(L"UseWatchApp"), 0u);

    // The same program is found as soon as watching is on again.
    dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    dialog->Click(id::WatchApplicationCheck);
    ASSERT_TRUE(dialog->Ok());
    EXPECT_TRUE(WaitFor([&] { return DataFileHolds(dataFile, second.Path()); }, 15000));
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(EnvSet, TheTrayIconIsRemovedAtOnceAndADataFileNameWaitsForTheNextStart) {
    StartHidden();
    HWND notify = FindWindowExW(kalvort->MainWindow(), nullptr, L"TNotifyWindow", nullptr);
    auto iconShown = [&] {
        NOTIFYICONDATAW data{};
        data.cbSize = NOTIFYICONDATAW_V1_SIZE;
        data.hWnd = notify;
        data.uID = 1;
        return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
    };
    ASSERT_TRUE(WaitFor(iconShown));
    auto dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    dialog->Click(id::DispRegisterIconCheck);
    dialog->Type(id::DataFileEdit, L"次の.dat");
    ASSERT_TRUE(dialog->Ok());
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_FALSE(iconShown()) << "removed at once";
    EXPECT_EQ(ReadRegistryValue(kProductKey, L"DataFileName")->String(), *folder / L"次の.dat");

    // The tree still goes to the file in use; the next start takes the new one.
    ASSERT_TRUE(kalvort->Exit());
    EXPECT_TRUE(ReadFileBytes(DataFileName(*folder)));
    EXPECT_FALSE(ReadFileBytes(*folder / L"次の.dat"));
    EXPECT_EQ(ReadRegistryValue(kProductKey, L"DataFileName")->String(), *folder / L"次の.dat")
        << "the exit's save leaves the new name";
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    ASSERT_TRUE(kalvort->Exit());
    EXPECT_TRUE(ReadFileBytes(*folder / L"次の.dat")) << "used from the next start";
}

TEST_F(EnvSet, AColourSetChangedAndAnExampleSavedReachTheMenuColorDatAndTheDataFile) {
    StartHidden();
    auto dialog = OpenSettings();
    ASSERT_TRUE(dialog);
    dialog->ShowPage(4);
    // The common set's background, through the colour chooser.
    HWND panel = dialog->Find(cp::BackColorPanel);
    PostMessageW(panel, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    PostMessageW(panel, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    HWND chooser = kalvort->WaitForDialog();
    ASSERT_TRUE(chooser) << "no colour chooser";
    SetDlgItemInt(chooser, 706, 12, FALSE);
    SetDlgItemInt(chooser, 707, 34, FALSE);
    SetDlgItemInt(chooser, 708, 56, FALSE);
    PostMessageW(chooser, WM_COMMAND, IDOK, 0);
    ASSERT_TRUE(WaitFor([&] { return kalvort->Dialogs().empty(); }));
    // Saved as an example under a typed name.
    HWND edit = dialog->ComboEdit(cp::ColorExampleCombo);
    for (wchar_t c : std::wstring(L"海の色")) SendMessageW(edit, WM_CHAR, c, 1);
    dialog->Click(cp::AddColorExampleButton);
    Screenshot page(dialog->Handle());
    EXPECT_TRUE(page.SavePng(BinFolder() + L"envset-e2e-colour-page.png"));
    ASSERT_TRUE(dialog->Ok());
    ASSERT_TRUE(kalvort->WaitAnswering());

    auto colorDat = ReadFileBytes(*folder / L"Color.dat");
    ASSERT_TRUE(colorDat) << "written at closing";
    const std::wstring rgb = std::to_wstring(RGB(12, 34, 56));
    EXPECT_NE(colorDat->find(AnsiBytes({L"[COLOREXAMPLE]", L"海の色", rgb})), std::string::npos)
        << "the example with the new background";

    // The launcher menu is drawn with the new background at once.
    UsersWindow users;
    PressHotKey(VK_SHIFT, VK_ESCAPE);
    HWND menu = WaitForMenu(*kalvort);
    ASSERT_TRUE(menu);
    WaitPumping([] { return false; }, 300);
    RECT rect{};
    GetWindowRect(menu, &rect);
    Screenshot shot(rect);
    EXPECT_TRUE(shot.SavePng(BinFolder() + L"envset-e2e-launcher-menu.png"));
    EXPECT_EQ(shot.At(rect.right - 8, rect.top + 10), RGB(12, 34, 56)) << "the row's background";
    Press(VK_ESCAPE);
    EXPECT_TRUE(MenuClosed(*kalvort));

    // And the data file keeps it from the exit's save on.
    ASSERT_TRUE(kalvort->WaitAnswering());
    ASSERT_TRUE(kalvort->Exit());
    auto data = ReadFileBytes(DataFileName(*folder));
    ASSERT_TRUE(data);
    EXPECT_NE(data->find("[ROOT]\r\n"), std::string::npos);
    EXPECT_NE(data->find(AnsiBytes({L"", rgb})), std::string::npos)
        << "the common background in the root's record";
}

}  // namespace
}  // namespace kalvort::e2e
