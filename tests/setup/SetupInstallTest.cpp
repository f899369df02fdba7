// The installation and the update seen from outside: Setup.exe started
// from the distributable folder, its dialog worked by the controls' fixed
// ids, its boxes answered, and then what it installed, linked and
// registered, and the launcher it started.

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first.
#include <tlhelp32.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/ControlIds.h"
#include "e2e/DataFiles.h"
#include "e2e/Driver.h"
#include "e2e/Screenshot.h"
#include "setup/SetupDriver.h"

namespace kalvort::e2e {
namespace {

namespace id = ids::SetupMainForm;

// The window class that Open waits for as the setup's dialog.
constexpr wchar_t kDialogClass[] = L"TSetupMainForm";
constexpr wchar_t kCurrentVersionKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion";
// The shipped files at the top of the install folder; ExpectInstalledAsShipped compares each one
// byte for byte with its copy in Dist().
constexpr const wchar_t* kInstalled[] = {L"Kalvort.exe",     L"PSAPI.dll",  L"Setup.exe",
                                         L"ReleaseNote.txt", L"readme.txt", L"color.dat"};
// OK compares these texts exactly with the boxes it answers.
constexpr wchar_t kCreateFolder[] = L"インストールするフォルダがありません。作成しますか";
constexpr wchar_t kStartLauncher[] = L"カルボト for Windowsを起動しますか";
constexpr wchar_t kLauncherRunning[] =
    L"カルボト for Windows が起動中です。インストールを行うには終了させてください";

// File names are appended to it directly, as in Dist() + L"Setup.exe".
std::wstring Dist() {
    return BinFolder() + L"..\\dist\\";
}

// An ordinal, case-insensitive comparison of the whole strings. It normalises nothing, so a
// trailing backslash or a short name makes two paths differ. It also compares window class names.
bool SamePath(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), -1, b.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// The files below Folder (with its backslash), as names relative to it.
std::vector<std::wstring> FilesBelow(const std::wstring& folder, const std::wstring& under = L"") {
    std::vector<std::wstring> found;
    WIN32_FIND_DATAW data{};
    // A folder that cannot be listed gives an empty list.
    HANDLE find = FindFirstFileW((folder + under + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE) return found;
    do {
        const std::wstring name = data.cFileName;
        if (name == L"." || name == L"..") continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            // Each subfolder is searched with Under extended by its name, so a page in Help\Sub
            // comes back as "Sub\page.html".
            for (const std::wstring& inner : FilesBelow(folder, under + name + L"\\")) found.push_back(inner);
        } else {
            found.push_back(under + name);
        }
    } while (FindNextFileW(find, &data));
    FindClose(find);
    return found;
}

// Wine takes its own psapi.dll for any library of that name unless told to
// load the file: for Kalvort.exe, wherever it lies, while this lives.
class NativePSAPI {
public:
    // The destructor deletes the whole per-program key, with the override and any other value
    // under it.
    NativePSAPI() { WriteRegistryString(kOverrides, L"psapi", L"native"); }
    ~NativePSAPI() { DeleteRegistryKey(kApp); }
    NativePSAPI(const NativePSAPI&) = delete;
    NativePSAPI& operator=(const NativePSAPI&) = delete;

private:
    static constexpr wchar_t kApp[] = L"Software\\Wine\\AppDefaults\\Kalvort.exe";
    static constexpr wchar_t kOverrides[] = L"Software\\Wine\\AppDefaults\\Kalvort.exe\\DllOverrides";
};

// A launcher another program started: its main window's process.
struct RunningLauncher {
    DWORD processId = 0;
    std::wstring program;
    std::wstring psapi;  // the process-status library it loaded
};

// Windows of the launcher's main class that belong to the test's own process are left out, so only
// other processes count as started launchers.
std::vector<DWORD> LauncherProcesses() {
    std::vector<DWORD> found;
    for (HWND wnd : WindowsOfClass(L"TKalvortMain")) {
        DWORD pid = 0;
        GetWindowThreadProcessId(wnd, &pid);
        if (pid != GetCurrentProcessId()) found.push_back(pid);
    }
    return found;
}

// Returns the full path of the first module of the process whose name matches case-insensitively.
// It is empty when the snapshot cannot be taken or no module matches.
std::wstring ModulePath(DWORD processId, const wchar_t* module) {
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, processId);
    if (snapshot == INVALID_HANDLE_VALUE) return {};
    std::wstring path;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && path.empty();
         more = Module32NextW(snapshot, &entry))
        if (lstrcmpiW(entry.szModule, module) == 0) path = entry.szExePath;
    CloseHandle(snapshot);
    return path;
}

// The wait ends only once psapi.dll is seen loaded, within 10 seconds. On timeout, a process seen
// on any try is still returned with an empty library path; nullopt means no launcher window ever
// showed.
std::optional<RunningLauncher> WaitForLauncher() {
    RunningLauncher launcher;
    // The library is loaded while the main window is made.
    WaitFor(
        [&] {
            const std::vector<DWORD> processes = LauncherProcesses();
            if (processes.empty()) return false;
            launcher.processId = processes.front();
            launcher.psapi = ModulePath(launcher.processId, L"psapi.dll");
            return !launcher.psapi.empty();
        },
        10000);
    if (!launcher.processId) return std::nullopt;
    launcher.program = ModulePath(launcher.processId, L"Kalvort.exe");
    return launcher;
}

// Ends every launcher that runs from below Folder, with a window or still without.
void EndLaunchers(const std::wstring& folder) {
    // Terminates, with exit code 1, every process named Kalvort.exe whose module path starts with
    // Folder, and waits up to 5 seconds for each. Processes that cannot be opened are skipped, and
    // the size check keeps substr within the path.
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE) return;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, L"Kalvort.exe") != 0) continue;
        const std::wstring program = ModulePath(entry.th32ProcessID, L"Kalvort.exe");
        if (program.size() < folder.size() || !SamePath(program.substr(0, folder.size()), folder)) continue;
        HANDLE process = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, entry.th32ProcessID);
        if (!process) continue;
        TerminateProcess(process, 1);
        WaitForSingleObject(process, 5000);
        CloseHandle(process);
    }
    CloseHandle(snapshot);
}

// How many pixels of the screen rectangle are plainly red.
int RedPixels(const Screenshot& shot, const RECT& area) {
    // Red here means a red channel above 160 with green and blue below 90; pixels the shot lacks
    // come back as CLR_INVALID and never count.
    int red = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = shot.At(x, y);
            if (c != CLR_INVALID && GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90) ++red;
        }
    return red;
}

// Dark or red pixels of the text in the screen rectangle for each pixel of
// its width: the weight of its strokes, whatever the text says.
double Ink(const Screenshot& shot, const RECT& area) {
    // A pixel is inked when it is red or its channel sum is below 300. The count is divided by the
    // columns from the leftmost to the rightmost inked pixel, so 60 inked pixels across columns 10
    // to 39 give 60 / 30 = 2.0. An area with no ink gives 0.
    int dark = 0, left = area.right, right = area.left - 1;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const COLORREF c = shot.At(x, y);
            if (c == CLR_INVALID) continue;
            const bool red = GetRValue(c) > 160 && GetGValue(c) < 90 && GetBValue(c) < 90;
            if (!red && GetRValue(c) + GetGValue(c) + GetBValue(c) >= 300) continue;
            ++dark;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    return right < left ? 0.0 : static_cast<double>(dark) / (right - left + 1);
}

RECT ScreenRect(HWND wnd) {
    RECT rect{};
    GetWindowRect(wnd, &rect);
    return rect;
}

// The dialog as it shows, once its folder field shows its text, kept as a
// PNG file in the build folder.
Screenshot Picture(HWND dialog, HWND field, const wchar_t* file) {
    // More than three colours in the field's rectangle means its text has been drawn over the
    // background. Failures here are expectations, so the test goes on with whatever was captured.
    const RECT text = ScreenRect(field);
    EXPECT_TRUE(WaitFor([&] { return Screenshot(text).Colours(text) > 3; })) << "the field stays blank";
    Screenshot shot(ScreenRect(dialog));
    EXPECT_TRUE(shot.Copied());
    EXPECT_TRUE(shot.SavePng(BinFolder() + file));
    return shot;
}

class Install : public ::testing::Test {
protected:
    // Apartment-threaded COM for the whole suite, balanced in TearDownTestSuite.
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    static void TearDownTestSuite() { CoUninitialize(); }

    void SetUp() override {
        // Fatal here, so no test runs on a system whose ANSI code page differs.
        ASSERT_EQ(GetACP(), 932u) << "the tests need a Japanese system (ANSI code page 932)";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The scratch folder is named after the test; widening each char is enough because the
        // test names here are plain ASCII.
        const std::string name = std::string("Install.") + info->name();
        scratch = std::make_unique<ScratchFolder>(std::wstring(name.begin(), name.end()));
        // Typed without its trailing backslash, and missing.
        install = scratch->Path() + L"インストール先\\カルボト";
        // Leftovers of an earlier run are removed before the test, and the Wine override is set
        // after that.
        Clean();
        psapi = std::make_unique<NativePSAPI>();
    }

    void TearDown() override {
        // Launchers are ended before anything is removed, since a running one works from files in
        // the scratch folder; the override goes before the scratch folder does.
        EndLaunchers(scratch->Path());
        Clean();
        psapi.reset();
        scratch.reset();
    }

    // Static so that a test can reset the state in the middle of a run, as the update test does.
    // It removes the shortcut from every shortcut folder, the product key and the machine's
    // uninstall entry, and ignores every result.
    static void Clean() {
        for (const std::wstring& folder : ShortcutFolders()) DeleteFileW(ShortcutIn(folder).c_str());
        DeleteRegistryKey(kProductKey);
        DeleteRegistryKey(kUninstallKey, HKEY_LOCAL_MACHINE);
    }

    // Setup.exe of the distributable folder, started in the scratch folder,
    // until its dialog shows.
    HWND Open(SetupProgram& setup) {
        // Starts the program with no arguments. Returns nullptr when the program does not start or
        // no dialog shows; the result of the focus wait is not checked.
        if (!setup.Start(L"", scratch->Path())) return nullptr;
        HWND dialog = setup.WaitForWindow(kDialogClass);
        // Its first activation has been handled once the focus is in it.
        if (dialog) WaitFor([&] { return IsChild(dialog, FocusIn(dialog)) != FALSE; });
        return dialog;
    }

    // Click posts rather than sends, because BM_CLICK on OK opens modal boxes and a sent message
    // would not return until they closed. Type sends, so the field holds the text once the call
    // returns.
    static HWND Item(HWND dialog, int control) { return ControlById(dialog, control); }
    static void Click(HWND dialog, int control) { PostMessageW(Item(dialog, control), BM_CLICK, 0, 0); }
    static void Type(HWND dialog, const std::wstring& folder) {
        SendMessageW(Item(dialog, id::InstallFolderEdit), WM_SETTEXT, 0,
                     reinterpret_cast<LPARAM>(folder.c_str()));
    }

    // Presses OK and answers the boxes that follow, each by its text.
    void OK(SetupProgram& setup, HWND dialog, const std::vector<std::pair<const wchar_t*, int>>& answers) {
        // For each pair, the next box must show that exact text, be owned by the dialog, and is
        // then pressed with the given button id. A failed assertion ends only this helper, not the
        // test that called it.
        Click(dialog, id::OKButton);
        for (const auto& [text, button] : answers) {
            HWND box = setup.WaitForBox();
            ASSERT_TRUE(box) << "no box " << testing::PrintToString(std::wstring(text));
            EXPECT_EQ(Launcher::DialogText(box), text);
            EXPECT_EQ(GetWindow(box, GW_OWNER), dialog) << "the dialog's box";
            ASSERT_TRUE(setup.Press(box, button));
        }
    }

    // A first installation with the boxes as they come, without starting the launcher.
    void InstallFirst() {
        // The folder is typed without a trailing backslash and does not exist yet, so the question
        // about creating it comes before the question about starting the launcher.
        SetupProgram setup(Dist() + L"Setup.exe");
        HWND dialog = Open(setup);
        ASSERT_TRUE(dialog);
        Type(dialog, install);
        OK(setup, dialog, {{kCreateFolder, IDYES}, {kStartLauncher, IDNO}});
        ASSERT_TRUE(setup.WaitForExit());
        ASSERT_TRUE(FileThere(install + L"\\Kalvort.exe"));
    }

    // Except names one file to skip, matched by its content. The Help folder must hold at least 4
    // pages, and each is compared at the same relative path below the install folder.
    void ExpectInstalledAsShipped(const std::wstring& except = L"") {
        for (const wchar_t* file : kInstalled) {
            if (file == except) continue;
            EXPECT_EQ(ReadFileBytes(install + L"\\" + file), ReadFileBytes(Dist() + file))
                << testing::PrintToString(std::wstring(file));
        }
        const std::vector<std::wstring> pages = FilesBelow(Dist() + L"Help\\");
        EXPECT_GE(pages.size(), 4u);
        for (const std::wstring& page : pages)
            EXPECT_EQ(ReadFileBytes(install + L"\\Help\\" + page), ReadFileBytes(Dist() + L"Help\\" + page))
                << testing::PrintToString(page);
    }

    void ExpectUninstallEntry() {
        // Both values are read from the machine hive; the command is the quoted setup path
        // followed by /R.
        auto name = ReadRegistryValue(kUninstallKey, L"DisplayName", HKEY_LOCAL_MACHINE);
        auto command = ReadRegistryValue(kUninstallKey, L"UninstallString", HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(name && command) << "no uninstall entry";
        EXPECT_EQ(name->String(), L"カルボト for Windows");
        EXPECT_EQ(command->String(), L"\"" + install + L"\\Setup.exe\" /R");
    }

    std::unique_ptr<ScratchFolder> scratch;
    std::unique_ptr<NativePSAPI> psapi;
    std::wstring install;
};

TEST_F(Install, TheDialogOffersANewInstallationWithItsControlsInTheirPlacesAndOrder) {
    SetupProgram setup(Dist() + L"Setup.exe");
    HWND dialog = Open(setup);
    ASSERT_TRUE(dialog) << "no dialog; exit code " << setup.ExitCode();

    EXPECT_EQ(TextOf(dialog), L"カルボトのセットアップ");
    RECT client{};
    GetClientRect(dialog, &client);
    // The client area is 401 by 224 pixels.
    EXPECT_EQ(client.right, 401);
    EXPECT_EQ(client.bottom, 224);
    const RECT outer = ScreenRect(dialog);
    // Centred to within a pixel, since both midpoints are halved with integer division.
    EXPECT_LE(std::abs((outer.left + outer.right) / 2 - GetSystemMetrics(SM_CXSCREEN) / 2), 1) << "centred";
    EXPECT_LE(std::abs((outer.top + outer.bottom) / 2 - GetSystemMetrics(SM_CYSCREEN) / 2), 1) << "centred";
    const LONG_PTR style = GetWindowLongPtrW(dialog, GWL_STYLE);
    EXPECT_FALSE(style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX | WS_THICKFRAME)) << "a dialog's frame";
    EXPECT_TRUE(GetWindowLongPtrW(dialog, GWL_EXSTYLE) & WS_EX_APPWINDOW) << "a taskbar button";

    // A label's width and height are its text's (0: not checked).
    struct Row {
        int control;
        const wchar_t* kind;
        std::wstring caption;
        RECT place;  // left, top, width, height
        bool checked;
    };
    // The field offers the Program Files folder with Kalvort and a trailing backslash.
    auto value = ReadRegistryValue(kCurrentVersionKey, L"ProgramFilesDir", HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(value);
    const std::wstring defaultFolder = value->String() + L"\\Kalvort\\";
    const Row rows[] = {
        {id::SubjectLabel, L"Static", L"カルボトのインストールを行います", {8, 8, 0, 0}, false},
        {id::InstallNoteLabel,
         L"Static",
         L"常用するアプリケーション以外は、必ずすべて終了してください",
         {8, 24, 0, 0},
         false},
        {id::Label2, L"Static", L"インストールするフォルダ(&F)", {8, 44, 0, 0}, false},
        {id::InstallFolderEdit, L"Edit", defaultFolder, {8, 64, 305, 20}, false},
        {id::RefButton, L"Button", L"参照(&R)", {328, 56, 59, 25}, false},
        {id::ShortCutCheck,
         L"Button",
         L"デスクトップにショートカットを作成する(&D)",
         {24, 88, 369, 17},
         false},
        {id::StartMenuCheck,
         L"Button",
         L"スタートメニューにショートカットを作成する(&S)",
         {24, 112, 369, 17},
         false},
        {id::AutoExecuteCheck, L"Button", L"ログオン時に自動起動する(&E)", {24, 136, 369, 17}, true},
        {id::SendToCheck,
         L"Button",
         L"コンテキストメニューの「送る」にカルボトを追加する(&X)",
         {24, 160, 369, 17},
         true},
        {id::OKButton, L"Button", L"&OK", {224, 192, 75, 25}, false},
        {id::CancelButton, L"Button", L"キャンセル", {304, 192, 75, 25}, false},
    };
    // In place, right and bottom hold the width and height, and a zero skips that check.
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.caption));
        HWND control = Item(dialog, row.control);
        ASSERT_TRUE(control);
        EXPECT_EQ(GetParent(control), dialog);
        EXPECT_TRUE(IsWindowVisible(control));
        EXPECT_TRUE(SamePath(ClassOf(control), row.kind));
        EXPECT_EQ(TextOf(control), row.caption);
        const RECT place = PlaceIn(dialog, control);
        EXPECT_EQ(place.left, row.place.left);
        EXPECT_EQ(place.top, row.place.top);
        if (row.place.right) {
            EXPECT_EQ(place.right - place.left, row.place.right);
        }
        if (row.place.bottom) {
            EXPECT_EQ(place.bottom - place.top, row.place.bottom);
        }
        // The check state is compared for every Button row, including the push buttons' false.
        if (std::wstring(row.kind) == L"Button") {
            EXPECT_EQ(Checked(control), row.checked);
        }
    }
    // WM_GETDLGCODE reports DLGC_DEFPUSHBUTTON only for the default push button.
    EXPECT_EQ(SendMessageW(Item(dialog, id::OKButton), WM_GETDLGCODE, 0, 0) & DLGC_DEFPUSHBUTTON,
              DLGC_DEFPUSHBUTTON)
        << "Enter presses OK";

    // The red note, as the user sees the dialog.
    const Screenshot shot =
        Picture(dialog, Item(dialog, id::InstallFolderEdit), L"setup-e2e-install-dialog.png");
    // The note's rectangle must hold more than 20 red pixels and the subject's none.
    EXPECT_GT(RedPixels(shot, ScreenRect(Item(dialog, id::InstallNoteLabel))), 20);
    EXPECT_EQ(RedPixels(shot, ScreenRect(Item(dialog, id::SubjectLabel))), 0);
    // Both notices in bold: heavier strokes than the folder label's.
    const double plain = Ink(shot, ScreenRect(Item(dialog, id::Label2)));
    EXPECT_GT(Ink(shot, ScreenRect(Item(dialog, id::SubjectLabel))), 1.4 * plain);
    EXPECT_GT(Ink(shot, ScreenRect(Item(dialog, id::InstallNoteLabel))), 1.4 * plain);

    // Tab goes round in the dialog's order, from the folder field.
    const int order[] = {id::InstallFolderEdit, id::RefButton,      id::AutoExecuteCheck,
                         id::ShortCutCheck,     id::StartMenuCheck, id::SendToCheck,
                         id::OKButton,          id::CancelButton,   id::InstallFolderEdit};
    // The order checked is not top to bottom: the logon box comes right after the browse button,
    // and the last step wraps back to the field.
    EXPECT_EQ(FocusIn(dialog), Item(dialog, order[0]));
    for (size_t i = 1; i < std::size(order); ++i) {
        HWND from = FocusIn(dialog);
        // Key down and key up are posted with a repeat count of 1; the key-up lParam's high bits
        // mark the key as previously down and being released.
        PostMessageW(from, WM_KEYDOWN, VK_TAB, 1);
        PostMessageW(from, WM_KEYUP, VK_TAB, 0xC0000001);
        EXPECT_TRUE(WaitFor([&] { return FocusIn(dialog) == Item(dialog, order[i]); }))
            << "step " << i << ": " << testing::PrintToString(TextOf(FocusIn(dialog)));
    }
    // The label's mnemonic focuses the folder field, from wherever the focus is.
    PostMessageW(FocusIn(dialog), WM_KEYDOWN, VK_TAB, 1);
    // One Tab from the folder field puts the focus on the browse button, away from the field.
    ASSERT_TRUE(WaitFor([&] { return FocusIn(dialog) == Item(dialog, id::RefButton); }));
    // Bit 29 of lParam marks Alt as held, so this is Alt+F, the label's &F.
    PostMessageW(FocusIn(dialog), WM_SYSCHAR, L'f', (1 << 29) | 1);
    EXPECT_TRUE(WaitFor([&] { return FocusIn(dialog) == Item(dialog, id::InstallFolderEdit); }));

    // The folder chooser sits on the dialog; cancelled, it leaves the field.
    Click(dialog, id::RefButton);
    // The chooser is awaited like a box; the disabled dialog shows that it is modal to the
    // chooser.
    HWND chooser = setup.WaitForBox();
    ASSERT_TRUE(chooser) << "no folder chooser";
    EXPECT_EQ(GetWindow(chooser, GW_OWNER), dialog);
    EXPECT_FALSE(IsWindowEnabled(dialog));
    ASSERT_TRUE(setup.Press(chooser, IDCANCEL));
    EXPECT_TRUE(WaitFor([&] { return IsWindowEnabled(dialog) != FALSE; }));
    EXPECT_EQ(TextOf(Item(dialog, id::InstallFolderEdit)), defaultFolder);

    // Esc is Cancel: it ends the program and installs nothing; the product
    // key is made all the same, as it always has been.
    PostMessageW(FocusIn(dialog), WM_KEYDOWN, VK_ESCAPE, 1);
    ASSERT_TRUE(setup.WaitForExit());
    EXPECT_EQ(setup.ExitCode(), 0u);
    EXPECT_TRUE(RegistryKeyExists(kProductKey));
    EXPECT_FALSE(RegistryKeyExists(kUninstallKey, HKEY_LOCAL_MACHINE));
}

TEST_F(Install, AFirstInstallCopiesTheSetLinksRegistersAndStartsTheLauncherFromTheInstallFolder) {
    SetupProgram setup(Dist() + L"Setup.exe");
    HWND dialog = Open(setup);
    ASSERT_TRUE(dialog);
    Type(dialog, install);
    // Ticks the desktop box, which starts unticked.
    Click(dialog, id::ShortCutCheck);
    EXPECT_TRUE(WaitFor([&] { return Checked(Item(dialog, id::ShortCutCheck)); }));

    // Declining the new folder keeps the dialog, its field with a backslash.
    OK(setup, dialog, {{kCreateFolder, IDNO}});
    // Declining the new folder puts a backslash after the typed path and creates nothing.
    EXPECT_TRUE(WaitFor([&] { return TextOf(Item(dialog, id::InstallFolderEdit)) == install + L"\\"; }))
        << testing::PrintToString(TextOf(Item(dialog, id::InstallFolderEdit)));
    EXPECT_FALSE(FileThere(install));
    ASSERT_TRUE(IsWindowVisible(dialog));

    // The second OK asks again to create the folder and then asks to start the launcher.
    OK(setup, dialog, {{kCreateFolder, IDYES}, {kStartLauncher, IDYES}});
    ASSERT_TRUE(setup.WaitForExit());
    EXPECT_EQ(setup.ExitCode(), 0u);

    ExpectInstalledAsShipped();
    ExpectUninstallEntry();
    // The ticked boxes: desktop, Startup and SendTo; not the Start menu.
    const std::wstring desktop = SpecialFolder(CSIDL_DESKTOP), programs = SpecialFolder(CSIDL_PROGRAMS);
    // Every shortcut folder except the Start menu's programs folder must hold a link to the
    // installed launcher. The link works in the install folder, takes no arguments and has
    // "Kalvort" as its description.
    for (const std::wstring& folder : ShortcutFolders()) {
        SCOPED_TRACE(testing::PrintToString(folder));
        if (folder == programs) {
            EXPECT_FALSE(FileThere(ShortcutIn(folder)));
            continue;
        }
        std::optional<ShortcutRead> link = ReadShortcut(ShortcutIn(folder));
        ASSERT_TRUE(link) << "no shortcut";
        EXPECT_TRUE(SamePath(link->target, install + L"\\Kalvort.exe"))
            << testing::PrintToString(link->target);
        EXPECT_TRUE(SamePath(link->workDir, install)) << testing::PrintToString(link->workDir);
        EXPECT_EQ(link->arguments, L"");
        EXPECT_EQ(link->description, L"Kalvort");
    }

    // The launcher runs from the install folder, through the PSAPI.dll there,
    // and has recorded where it lies for the next setup.
    std::optional<RunningLauncher> launcher = WaitForLauncher();
    ASSERT_TRUE(launcher) << "the launcher did not start";
    EXPECT_TRUE(SamePath(launcher->program, install + L"\\Kalvort.exe"))
        << testing::PrintToString(launcher->program);
    // The library path shows that NativePSAPI made Wine load the PSAPI.dll that was installed.
    EXPECT_TRUE(SamePath(launcher->psapi, install + L"\\PSAPI.dll"))
        << testing::PrintToString(launcher->psapi);
    auto path = ReadRegistryValue(kProductKey, L"Path");
    ASSERT_TRUE(path);
    // Path is the install folder with a trailing backslash, even though it was typed without one.
    EXPECT_TRUE(SamePath(path->String(), install + L"\\")) << testing::PrintToString(path->String());
}

TEST_F(Install, ASecondRunIsAnUpdateThatKeepsTheColourPresetsAndReplacesTheRest) {
    // Stops the test here if the first installation failed fatally.
    ASSERT_NO_FATAL_FAILURE(InstallFirst());
    // What the user changed since.
    const std::string presets =
        AnsiBytes({L"[COLOREXAMPLE]", L"自分の色", L"255", L"0", L"65535", L"16777215", L"[/COLOREXAMPLE]"});
    // The presets are in the ANSI code page. The other three files get content that differs from
    // the shipped files, and the readme is made read-only, so the update has to replace a
    // protected file.
    WriteFileBytes(install + L"\\color.dat", presets);
    WriteFileBytes(install + L"\\Kalvort.exe", "an older launcher");
    WriteFileBytes(install + L"\\Help\\Top.html", "an older page");
    WriteFileBytes(install + L"\\readme.txt", "an older readme");
    SetFileAttributesW((install + L"\\readme.txt").c_str(), FILE_ATTRIBUTE_READONLY);
    // No shortcut and no entry left from the first run; what the launcher
    // records at every start.
    Clean();
    // The setup finds the earlier installation through this value, so the dialog then offers an
    // update in that folder.
    WriteRegistryString(kProductKey, L"Path", install + L"\\");

    SetupProgram setup(Dist() + L"Setup.exe");
    HWND dialog = Open(setup);
    ASSERT_TRUE(dialog);
    // An update shows a different subject, hides the red note and leaves all four boxes unticked.
    EXPECT_EQ(TextOf(Item(dialog, id::SubjectLabel)), L"カルボトのバージョンアップを行います");
    EXPECT_EQ(TextOf(Item(dialog, id::InstallFolderEdit)), install + L"\\") << "the folder of \"Path\"";
    EXPECT_FALSE(IsWindowVisible(Item(dialog, id::InstallNoteLabel)));
    for (int box : {id::ShortCutCheck, id::StartMenuCheck, id::AutoExecuteCheck, id::SendToCheck})
        EXPECT_FALSE(Checked(Item(dialog, box))) << box;
    const Screenshot shot =
        Picture(dialog, Item(dialog, id::InstallFolderEdit), L"setup-e2e-update-dialog.png");
    EXPECT_EQ(RedPixels(shot, ScreenRect(dialog)), 0) << "no red note";

    // There is no creation question because the folder exists; only the start question comes, and
    // it is declined.
    OK(setup, dialog, {{kStartLauncher, IDNO}});
    ASSERT_TRUE(setup.WaitForExit());
    EXPECT_EQ(setup.ExitCode(), 0u);

    EXPECT_EQ(ReadFileBytes(install + L"\\color.dat"), presets) << "the user's presets stay";
    ExpectInstalledAsShipped(L"color.dat");
    ExpectUninstallEntry();
    for (const std::wstring& folder : ShortcutFolders())
        EXPECT_FALSE(FileThere(ShortcutIn(folder))) << "none ticked: " << testing::PrintToString(folder);
    // No launcher runs, since starting it was declined.
    EXPECT_TRUE(LauncherProcesses().empty());
}

TEST_F(Install, WhileTheLauncherRunsTheSetupRefusesAtTheStartAndAtOK) {
    {
        // While running is in scope, the setup sees a running launcher and refuses right after it
        // starts, with its box owned by its dialog. Pressing OK then ends the program with exit
        // code 0.
        LauncherWindow running;
        SetupProgram setup(Dist() + L"Setup.exe");
        ASSERT_TRUE(setup.Start(L"", scratch->Path()));
        HWND box = setup.WaitForBox();
        ASSERT_TRUE(box) << "no box; exit code " << setup.ExitCode();
        EXPECT_EQ(Launcher::DialogText(box), kLauncherRunning);
        EXPECT_EQ(GetWindow(box, GW_OWNER), setup.WaitForWindow(kDialogClass)) << "on the dialog";
        ASSERT_TRUE(setup.Press(box, IDOK));
        ASSERT_TRUE(setup.WaitForExit()) << "the program ends";
        EXPECT_EQ(setup.ExitCode(), 0u);
    }

    // Started while the dialog is open: OK refuses, and the dialog stays.
    SetupProgram setup(Dist() + L"Setup.exe");
    HWND dialog = Open(setup);
    ASSERT_TRUE(dialog);
    Type(dialog, install);
    {
        // The launcher appears only after the dialog has opened, so the refusal comes at OK; the
        // dialog stays and the program keeps running.
        LauncherWindow running;
        OK(setup, dialog, {{kLauncherRunning, IDOK}});
        EXPECT_TRUE(IsWindowVisible(dialog));
        EXPECT_FALSE(setup.Ended());
    }
    // Cancelling after the launcher is gone leaves no install folder, no uninstall entry and no
    // shortcut.
    Click(dialog, id::CancelButton);
    ASSERT_TRUE(setup.WaitForExit());
    EXPECT_FALSE(FileThere(install));
    EXPECT_FALSE(RegistryKeyExists(kUninstallKey, HKEY_LOCAL_MACHINE));
    for (const std::wstring& folder : ShortcutFolders()) EXPECT_FALSE(FileThere(ShortcutIn(folder)));
}

}  // namespace
}  // namespace kalvort::e2e
