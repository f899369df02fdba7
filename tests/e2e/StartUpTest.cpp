// Start-up, the single instance, the hand-over to a running instance and
// shut-down, seen from outside.

#include "common/ControlIds.h"
#include "e2e/DataFiles.h"
#include "e2e/Fixture.h"

namespace kalvort::e2e {
namespace {

using StartUp = LauncherTest;

TEST_F(StartUp, FirstStartEndsHiddenInTheNotificationAreaWithoutTaskbarButton) {
    ASSERT_TRUE(kalvort->Start());
    EXPECT_TRUE(kalvort->WaitHidden()) << "the first tick hides the minimized window";

    EXPECT_EQ(WindowsOfClass(L"TKalvortMain").size(), 1u);
    EXPECT_TRUE(kalvort->VisibleWindows().empty());
    HWND main = kalvort->MainWindow();
    HWND owner = GetWindow(main, GW_OWNER);
    ASSERT_NE(owner, nullptr) << "an owned window gets no taskbar button";
    EXPECT_TRUE(GetWindowLongPtrW(owner, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);
    EXPECT_FALSE(GetWindowLongPtrW(main, GWL_EXSTYLE) & WS_EX_APPWINDOW);
    EXPECT_TRUE(MutexExists());
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_F(StartUp, SecondStartHandsItsPathsOverAsAtomsAndEndsAtOnce) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    std::wstring first = *folder / L"一つ目.txt";
    std::wstring second = *folder / L"second file.txt";
    WriteFileBytes(first, "x");
    WriteFileBytes(second, "x");

    DWORD elapsed = 0;
    EXPECT_EQ(kalvort->StartAgain({Quoted(first), Quoted(second)}, 10000, &elapsed), 0);
    EXPECT_LT(elapsed, 5000u) << "the second start makes no window and ends";

    EXPECT_TRUE(kalvort->WaitShown());
    EXPECT_TRUE(WaitFor([&] { return !GlobalFindAtomW(first.c_str()) && !GlobalFindAtomW(second.c_str()); }))
        << "the running instance deletes every atom it read";
    EXPECT_EQ(WindowsOfClass(L"TKalvortMain").size(), 1u);
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

// Under Wine registered messages and window classes share the table of
// global atoms with the hand-over: a stray message naming any other atom
// must not delete it.
TEST_F(StartUp, AHandOverMessageNamingAnAtomThatIsNoPathLeavesTheAtomAlone) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    const UINT active = RegisterWindowMessageW(L"Moxen Kalvort Active");
    ASSERT_EQ(GlobalFindAtomW(L"Moxen Kalvort Active"), active) << "the message is a global atom here";
    const ATOM hello = GlobalAddAtomW(L"hello");
    ASSERT_NE(hello, 0);
    PostMessageW(kalvort->MainWindow(), active, hello, 0);
    for (int i = 0; i < 3; ++i) PostMessageW(kalvort->MainWindow(), active, active, 0);
    EXPECT_TRUE(kalvort->WaitShown()) << "the message still shows the window";
    // Hidden by the close box posted after them: every one of them was handled.
    PostMessageW(kalvort->MainWindow(), WM_CLOSE, 0, 0);
    ASSERT_TRUE(kalvort->WaitHidden());
    EXPECT_EQ(GlobalFindAtomW(L"hello"), hello);
    EXPECT_EQ(GlobalFindAtomW(L"Moxen Kalvort Active"), active);
    GlobalDeleteAtom(hello);

    // And a second start still hands its path over.
    const std::wstring path = *folder / L"渡す.txt";
    WriteFileBytes(path, "x");
    EXPECT_EQ(kalvort->StartAgain({Quoted(path)}), 0);
    EXPECT_TRUE(kalvort->WaitShown());
    EXPECT_TRUE(WaitFor([&] { return !GlobalFindAtomW(path.c_str()); }))
        << "the path's atom is read and deleted";
}

// The shell's verbs, icons and choosers need OLE on the thread that calls
// them: the program's user-interface thread is in OLE's single-threaded
// apartment from its start. A probe put into that thread asks.
TEST_F(StartUp, TheUserInterfaceThreadIsInOLEsApartment) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());

    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = L"KalvortOleProbe";
    RegisterClassW(&wc);
    HWND answers =
        CreateWindowW(wc.lpszClassName, L"", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr, wc.hInstance, nullptr);
    ASSERT_TRUE(answers);
    HMODULE probe = LoadLibraryW((BinFolder() + L"ole_probe.dll").c_str());
    ASSERT_TRUE(probe);
    auto ask =
        reinterpret_cast<HOOKPROC>(reinterpret_cast<void (*)()>(GetProcAddress(probe, "OleProbeGetMessage")));
    ASSERT_TRUE(ask);
    const DWORD thread = GetWindowThreadProcessId(kalvort->MainWindow(), nullptr);
    HHOOK hook = SetWindowsHookExW(WH_GETMESSAGE, ask, probe, thread);
    ASSERT_TRUE(hook);
    PostMessageW(kalvort->MainWindow(), WM_NULL, 0, 0);

    std::optional<HRESULT> answer;
    WaitFor([&] {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (msg.message == WM_APP && msg.hwnd == answers && static_cast<DWORD>(msg.lParam) == thread)
                answer = static_cast<HRESULT>(static_cast<DWORD>(msg.wParam));
            DispatchMessageW(&msg);
        }
        return answer.has_value();
    });
    UnhookWindowsHookEx(hook);
    DestroyWindow(answers);
    ASSERT_TRUE(answer) << "the probe did not answer";
    EXPECT_EQ(*answer, S_FALSE) << "S_OK: no apartment; RPC_E_CHANGED_MODE: the multi-threaded one";
}

TEST_F(StartUp, SecondStartWithoutArgumentsShowsTheRunningInstance) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    EXPECT_EQ(kalvort->StartAgain({}), 0);
    EXPECT_TRUE(kalvort->WaitShown());
    EXPECT_EQ(WindowsOfClass(L"TKalvortMain").size(), 1u);
}

// Odd command lines, given to a first start and to a second one.
struct OddCommandLine {
    const char* name;
    std::function<std::vector<std::wstring>(const ScratchFolder&)> arguments;
    friend void PrintTo(const OddCommandLine& c, std::ostream* os) { *os << c.name; }
};

class OddCommandLines : public LauncherTest, public ::testing::WithParamInterface<OddCommandLine> {};

TEST_P(OddCommandLines, RaiseNoErrorAndLoseNothing) {
    auto arguments = GetParam().arguments(*folder);

    // A first start with them keeps its window shown.
    ASSERT_TRUE(kalvort->Start(arguments));
    // Past the first showing, which takes the arguments.
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_TRUE(kalvort->Running());
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "no error box";
    EXPECT_TRUE(IsWindowVisible(kalvort->MainWindow()));

    // A second start hands them over and ends.
    ASSERT_TRUE(kalvort->ChooseMainMenu(L'f', L't')) << "hide the window (resident)";
    ASSERT_TRUE(kalvort->WaitHidden());
    EXPECT_EQ(kalvort->StartAgain(arguments), 0);
    EXPECT_TRUE(kalvort->WaitShown());
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_TRUE(kalvort->Dialogs().empty()) << "no error box";

    ASSERT_TRUE(kalvort->Exit());
    EXPECT_EQ(kalvort->ExitCode(), 0u);
    EXPECT_EQ(RegistryValueNames(kFilterKey), (std::vector<std::wstring>{L"Filter0", L"Filter1"}));
}

INSTANTIATE_TEST_SUITE_P(
    StartUp, OddCommandLines,
    ::testing::Values(
        OddCommandLine{"MissingPath",
                       [](const ScratchFolder& f) { return std::vector{Quoted(f / L"無い.exe")}; }},
        OddCommandLine{
            "LongPath",
            [](const ScratchFolder& f) { return std::vector{Quoted(f / std::wstring(300, L'a'))}; }},
        OddCommandLine{
            "Quotes",
            [](const ScratchFolder&) {
                return std::vector<std::wstring>{L"\"", L"\"\"", L"\"C:\\\"", L"a\"b\"c", L"\"\"\"\""};
            }},
        OddCommandLine{"FiftyArguments",
                       [](const ScratchFolder& f) {
                           std::vector<std::wstring> arguments;
                           for (int i = 0; i < 50; ++i)
                               arguments.push_back(f / (L"arg" + std::to_wstring(i)));
                           return arguments;
                       }}),
    [](const auto& info) { return std::string(info.param.name); });

// An instance that is closing takes no hand-over (it would be lost with the
// tree); the second start waits, and once that instance has ended it runs
// itself with its arguments.
TEST_F(StartUp, ASecondStartAgainstAClosingInstanceRunsItselfOnceThatOneHasEnded) {
    SetWatching(false);
    // The exit's save asks whether to make the data file's missing folder,
    // and waits for the answer: the instance is closing meanwhile.
    WriteRegistryString(kProductKey, L"DataFileName", *folder / L"無いフォルダ\\k.dat");
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    ASSERT_TRUE(kalvort->ChooseMainMenu(L'f', L'x'));
    HWND question = kalvort->WaitForDialog();
    ASSERT_TRUE(question) << "no question at the exit";

    const std::wstring path = *folder / L"後から.txt";
    WriteFileBytes(path, "x");
    DWORD second = 0;
    HANDLE process = kalvort->StartAnother({Quoted(path)}, &second);
    ASSERT_TRUE(process);
    struct Closer {
        HANDLE process;
        ~Closer() {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
    } closer{process};
    // A second start that handed its path to the closing instance would end
    // at once; this one keeps asking.
    EXPECT_EQ(WaitForSingleObject(process, 2000), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the second start ended: the closing instance took its path";
    EXPECT_TRUE(IsWindow(question));
    // "No": nothing is written, and the exit goes on.
    PostMessageW(question, WM_COMMAND, IDNO, 0);
    ASSERT_TRUE(kalvort->WaitForExit());

    HWND window = nullptr;
    EXPECT_TRUE(WaitFor(
        [&] {
            for (HWND w : WindowsOfClass(L"TKalvortMain")) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == second && IsWindowVisible(w)) window = w;
            }
            return window != nullptr;
        },
        15000))
        << "the second start did not run itself";
    EXPECT_EQ(WaitForSingleObject(process, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "it ended instead";
    EXPECT_TRUE(MutexExists());
}

TEST_F(StartUp, FilterMasksSurviveARestartWithTheirValuesAndTypes) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->Exit());
    // A first run stores the two default masks.
    EXPECT_EQ(RegistryValueNames(kFilterKey), (std::vector<std::wstring>{L"Filter0", L"Filter1"}));
    EXPECT_EQ(ReadRegistryValue(kFilterKey, L"Filter0")->String(), L"*\\SETUP.EXE");
    EXPECT_EQ(ReadRegistryValue(kFilterKey, L"Filter1")->String(), L"*.DLL");

    // Masks of the user's own come back as they were, and only they.
    DeleteRegistryKey(kFilterKey);
    WriteRegistryString(kFilterKey, L"Filter0", L"C:\\ツール\\*");
    WriteRegistryString(kFilterKey, L"Filter1", L" *.TMP");
    WriteRegistryString(kFilterKey, L"Filter2", L"*[");
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->Exit());
    EXPECT_EQ(RegistryValueNames(kFilterKey),
              (std::vector<std::wstring>{L"Filter0", L"Filter1", L"Filter2"}));
    for (auto [name, text] :
         {std::pair{L"Filter0", L"C:\\ツール\\*"}, {L"Filter1", L" *.TMP"}, {L"Filter2", L"*["}}) {
        auto value = ReadRegistryValue(kFilterKey, name);
        ASSERT_TRUE(value);
        EXPECT_EQ(value->type, static_cast<DWORD>(REG_SZ)) << name;
        EXPECT_EQ(value->String(), text) << name;
    }

    // An empty subkey means no masks at all, not the defaults.
    DeleteRegistryKey(kFilterKey);
    WriteRegistryValue(kFilterKey, L"Other", REG_DWORD, "\0\0\0\0", 4);
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->Exit());
    EXPECT_TRUE(RegistryKeyExists(kFilterKey));
    EXPECT_TRUE(RegistryValueNames(kFilterKey).empty());
}

TEST_F(StartUp, ExitEndsTheProcessAndFreesTheMutex) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    ASSERT_TRUE(MutexExists());
    ASSERT_TRUE(kalvort->Exit());
    EXPECT_EQ(kalvort->ExitCode(), 0u);
    EXPECT_FALSE(MutexExists());
    EXPECT_TRUE(WindowsOfClass(L"TKalvortMain").empty());

    // And the next start is a first instance again.
    ASSERT_TRUE(kalvort->Start());
    EXPECT_TRUE(kalvort->WaitHidden());
}

TEST_F(StartUp, QueryBeforeLogoffSavesAndAgreesWithoutClosing) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    DeleteRegistryKey(kFilterKey);
    auto answer = kalvort->QueryEndSession();
    ASSERT_TRUE(answer);
    EXPECT_NE(*answer, 0) << "logoff may go on";
    EXPECT_EQ(RegistryValueNames(kFilterKey), (std::vector<std::wstring>{L"Filter0", L"Filter1"}));
    // The logoff does not happen after all; whatever the query posted is
    // handled before a hand-over posted after it.
    kalvort->EndSession(false);
    PostMessageW(kalvort->MainWindow(), RegisterWindowMessageW(L"Moxen Kalvort Active"), 0, 0);
    EXPECT_TRUE(kalvort->WaitShown());
    EXPECT_TRUE(kalvort->Running()) << "the window is not closed by the query";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

// The product key as a registry link to a key that does not exist: every
// open of it fails, so no setting can be saved while this lives.
class UnwritableProductKey {
public:
    UnwritableProductKey() {
        HKEY link = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, kProductKey, 0, nullptr,
                            REG_OPTION_CREATE_LINK | REG_OPTION_VOLATILE, KEY_ALL_ACCESS | KEY_CREATE_LINK,
                            nullptr, &link, nullptr) != ERROR_SUCCESS)
            return;
        // Under no root key: nothing can be made there either.
        const std::wstring target = L"\\Registry\\Kalvort Test Nowhere\\Kalvort";
        made_ = RegSetValueExW(link, L"SymbolicLinkValue", 0, REG_LINK,
                               reinterpret_cast<const BYTE*>(target.data()),
                               static_cast<DWORD>(target.size() * sizeof(wchar_t))) == ERROR_SUCCESS;
        RegCloseKey(link);
    }
    ~UnwritableProductKey() {
        HKEY link = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, kProductKey, REG_OPTION_OPEN_LINK, DELETE, &link) !=
            ERROR_SUCCESS)
            return;
        using DeleteKey = LONG(NTAPI*)(HANDLE key);
        if (auto remove = reinterpret_cast<DeleteKey>(
                reinterpret_cast<void (*)()>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtDeleteKey"))))
            remove(link);
        RegCloseKey(link);
    }
    bool Made() const { return made_ && !RegistryKeyExists(kProductKey); }

private:
    bool made_ = false;
};

// The system waits for the answer to its logoff query: a settings save that
// fails is shown after the answer, not before.
TEST_F(StartUp, QueryBeforeLogoffAnswersFirstAndThenShowsThatTheSettingsWereNotSaved) {
    {
        UnwritableProductKey unwritable;
        ASSERT_TRUE(unwritable.Made());
        ASSERT_TRUE(kalvort->Start());
        ASSERT_TRUE(kalvort->WaitHidden());
        // The first tick, which hid the window, may save after its scan and
        // say at once that the settings were not written; a save waiting in
        // that box would refuse the query. Once the program answers, the
        // tick is over or its box is up.
        ASSERT_TRUE(kalvort->WaitAnswering());
        for (int i = 0; i < 5 && !kalvort->Dialogs().empty(); ++i) {
            for (HWND shown : kalvort->Dialogs()) SendMessageW(shown, WM_COMMAND, IDOK, 0);
            ASSERT_TRUE(kalvort->WaitAnswering());
        }
        auto answer = kalvort->QueryEndSession();
        ASSERT_TRUE(answer) << "the query waited for a box";
        EXPECT_NE(*answer, 0) << "the tree was saved: logoff may go on";
        HWND box = kalvort->WaitForDialog();
        ASSERT_TRUE(box) << "the failure is not shown";
        EXPECT_FALSE(Launcher::DialogText(box).empty());
        // The logoff does not happen after all. A hand-over posted now shows
        // the window once every box posted before it is up (the settings
        // are written twice in a save that renews the ".bak").
        kalvort->EndSession(false);
        PostMessageW(kalvort->MainWindow(), RegisterWindowMessageW(L"Moxen Kalvort Active"), 0, 0);
        EXPECT_TRUE(kalvort->WaitShown());
        for (HWND shown : kalvort->Dialogs()) PostMessageW(shown, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(WaitFor([&] { return kalvort->Dialogs().empty(); }));
    }
    ASSERT_TRUE(kalvort->Exit());
    EXPECT_TRUE(RegistryKeyExists(kProductKey)) << "saved once the key can be written";
}

TEST_F(StartUp, VersionBoxShowsTheProgramsVersion) {
    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->ChooseMainMenu(L'h', L'a'));
    HWND box = WaitForShownWindow(L"TAboutForm");
    ASSERT_TRUE(box);
    wchar_t caption[64] = {};
    GetWindowTextW(box, caption, 64);
    EXPECT_STREQ(caption, L"バージョン情報");
    std::wstring texts;
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t text[128] = {};
        GetWindowTextW(child, text, 128);
        texts += std::wstring(text) + L"|";
    }
    EXPECT_NE(texts.find(L"|カルボト for Windows|"), std::wstring::npos) << texts;
    EXPECT_NE(texts.find(L"|" KALVORT_VERSION_TEXT L"|"), std::wstring::npos) << texts;
    wchar_t version[64] = {};
    GetWindowTextW(GetDlgItem(box, ids::AboutForm::VersionLabel), version, 64);
    EXPECT_STREQ(version, KALVORT_VERSION_TEXT) << "found by its id";
    EXPECT_FALSE(IsWindowEnabled(kalvort->MainWindow())) << "the box is modal";

    PostMessageW(GetDlgItem(box, ids::AboutForm::Button1), BM_CLICK, 0, 0);
    EXPECT_TRUE(WaitFor([&] { return WindowsOfClass(L"TAboutForm").empty(); }));
    EXPECT_TRUE(IsWindowEnabled(kalvort->MainWindow()));
}

}  // namespace
}  // namespace kalvort::e2e
