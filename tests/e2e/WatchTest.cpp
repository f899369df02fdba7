// Application watching seen from outside: with watching on and a scan at
// every tick, a program started in the scratch folder becomes a launcher at
// the top level and the data file holds it; a launcher's starts are counted
// and move it to the top; a program named SETUP.EXE is left alone; each
// through the system's process-status library and through our PSAPI.dll
// beside the program; a broken "PSAPI.DLL" beside the program is reported.

#include <windows.h>
// windows.h first.
#include <tlhelp32.h>
// After windows.h, whose types it uses.
#include <psapi.h>

#include <cwctype>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/DataFiles.h"
#include "e2e/Fixture.h"
#include "e2e/Program.h"

namespace kalvort::e2e {
namespace {

// The path as the watcher stores it: each component as the file system
// reports it, the drive upper-cased.
std::wstring StoredPath(const std::wstring& path) {
    wchar_t buffer[4 * MAX_PATH];
    DWORD n = GetLongPathNameW(path.c_str(), buffer, 4 * MAX_PATH);
    std::wstring stored(buffer, n);
    if (!stored.empty()) stored[0] = static_cast<wchar_t>(std::towupper(stored[0]));
    return stored;
}

// One record of the data file: a group with its children, or a launcher.
struct Node {
    std::wstring tag;
    std::wstring caption;
    std::wstring file;
    int count = 0;
    std::vector<Node> children;

    const Node* Launcher(const std::wstring& file) const {
        for (const Node& child : children)
            if (child.tag == L"[LAUNCHER]" && child.file == file) return &child;
        return nullptr;
    }
    bool AnyFileEndsWith(const std::wstring& end) const {
        for (const Node& child : children) {
            const std::wstring& f = child.file;
            if (f.size() >= end.size() &&
                CompareStringOrdinal(f.c_str() + f.size() - end.size(), static_cast<int>(end.size()),
                                     end.c_str(), static_cast<int>(end.size()), TRUE) == CSTR_EQUAL)
                return true;
            if (child.AnyFileEndsWith(end)) return true;
        }
        return false;
    }
};

// Reads the record whose tag is at Lines[At]; answers the line after it.
size_t ReadNode(const Lines& lines, size_t at, Node& node) {
    node.tag = lines.at(at);
    const std::wstring name = node.tag.substr(1, node.tag.size() - 2);
    const std::wstring end = L"[/" + name + L"]";
    node.caption = lines.at(at + 1);
    size_t i = at + 1;
    if (name.starts_with(L"LAUNCHER")) {
        node.file = lines.at(at + 2);
        if (name == L"LAUNCHER") node.count = std::stoi(lines.at(at + 5));
        while (lines.at(i) != end) ++i;
        return i + 1;
    }
    const std::wstring composite = L"[" + name + L"COMPOSITE]";
    while (lines.at(i) != composite) ++i;
    for (++i; lines.at(i) != end;) {
        if (lines[i].empty() || lines[i][0] != L'[') {
            ++i;
            continue;
        }
        Node child;
        i = ReadNode(lines, i, child);
        node.children.push_back(std::move(child));
    }
    return i + 1;
}

// The data file's tree, or nothing while there is no whole file.
std::optional<Node> ReadTree(const std::wstring& file) {
    std::optional<std::string> bytes = ReadFileBytes(file);
    if (!bytes || bytes->empty()) return std::nullopt;
    int n = MultiByteToWideChar(932, 0, bytes->data(), static_cast<int>(bytes->size()), nullptr, 0);
    std::wstring text(static_cast<size_t>(n), L'\0');
    MultiByteToWideChar(932, 0, bytes->data(), static_cast<int>(bytes->size()), text.data(), n);
    Lines lines;
    for (size_t start = 0; start < text.size();) {
        size_t stop = text.find(L"\r\n", start);
        if (stop == std::wstring::npos) stop = text.size();
        lines.push_back(text.substr(start, stop - start));
        start = stop + 2;
    }
    try {
        Node root;
        ReadNode(lines, 0, root);
        return root;
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

// Wine takes its own psapi.dll for any file of that name unless told to
// load the file itself: for Kalvort.exe only, while this lives.
class NativePSAPI {
public:
    NativePSAPI() { WriteRegistryString(kOverrides, L"psapi", L"native"); }
    ~NativePSAPI() { DeleteRegistryKey(kApp); }

private:
    static constexpr wchar_t kApp[] = L"Software\\Wine\\AppDefaults\\Kalvort.exe";
    static constexpr wchar_t kOverrides[] = L"Software\\Wine\\AppDefaults\\Kalvort.exe\\DllOverrides";
};

// Every launcher of the tree, at any depth, whose file Holds.
template <class F>
int CountLaunchers(const Node& group, F holds) {
    int count = 0;
    for (const Node& child : group.children) {
        if (child.tag.starts_with(L"[LAUNCHER") && holds(child.file)) ++count;
        count += CountLaunchers(child, holds);
    }
    return count;
}

std::wstring ShortForm(const std::wstring& path) {
    wchar_t buffer[4 * MAX_PATH];
    DWORD n = GetShortPathNameW(path.c_str(), buffer, 4 * MAX_PATH);
    return n > 0 && n < 4 * MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

// The Japanese code page holds Text exactly.
bool InCodePage(const std::wstring& text) {
    BOOL lost = FALSE;
    WideCharToMultiByte(932, WC_NO_BEST_FIT_CHARS, text.c_str(), -1, nullptr, 0, nullptr, &lost);
    return !lost;
}

// A process of the program at Path runs (whichever form of the path it was
// started by); its handle, or null.
HANDLE FindProcessOf(const std::wstring& path) {
    const std::wstring wanted = StoredPath(path);
    DWORD ids[4096], bytes = 0;
    if (!EnumProcesses(ids, sizeof ids, &bytes)) return nullptr;
    for (DWORD i = 0; i < bytes / sizeof(DWORD); ++i) {
        HANDLE process =
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE | SYNCHRONIZE, FALSE, ids[i]);
        if (!process) continue;
        wchar_t image[4 * MAX_PATH];
        DWORD size = 4 * MAX_PATH;
        if (QueryFullProcessImageNameW(process, 0, image, &size) &&
            WaitForSingleObject(process, 0) == WAIT_TIMEOUT) {
            const std::wstring found = StoredPath(std::wstring(image, size));
            if (CompareStringOrdinal(found.c_str(), -1, wanted.c_str(), -1, TRUE) == CSTR_EQUAL)
                return process;
        }
        CloseHandle(process);
    }
    return nullptr;
}

class Watch : public LauncherTest {
protected:
    void SetUp() override {
        LauncherTest::SetUp();
        SetWatching(true);
        WriteRegistryDword(kProductKey, L"WatchAppInterval", 0);  // a scan at every tick
        dataFile_ = DataFileName(*folder);
    }

    // Waits until the data file holds a tree for which Holds is true; the
    // last tree read, or nothing.
    template <class F>
    std::optional<Node> WaitForTree(F holds, DWORD timeoutMs = 15000) {
        std::optional<Node> tree;
        WaitFor(
            [&] {
                tree = ReadTree(dataFile_);
                return tree && holds(*tree);
            },
            timeoutMs);
        return tree;
    }
    // Starts Witness and waits until the data file has its launcher: a scan
    // has run since, and saved.
    bool Witness(Program& witness) {
        if (!witness.Start()) return false;
        const std::wstring file = StoredPath(witness.Path());
        auto tree = WaitForTree([&](const Node& root) { return root.Launcher(file) != nullptr; });
        return tree && tree->Launcher(file);
    }

    std::wstring dataFile_;
};

// Where the launcher's process listing comes from: the system's library, or
// our PSAPI.dll beside the program, as the setup installs it.
enum class Library { System, Ours };
void PrintTo(Library library, std::ostream* out) {
    *out << (library == Library::Ours ? "our PSAPI.dll" : "the system's");
}

class WatchThrough : public Watch, public testing::WithParamInterface<Library> {
protected:
    void SetUp() override {
        Watch::SetUp();
        if (GetParam() != Library::Ours) return;
        CopyFileW((BinFolder() + L"PSAPI.dll").c_str(), (*folder / L"PSAPI.dll").c_str(), FALSE);
        native_ = std::make_unique<NativePSAPI>();
    }

    // Starts the launcher until it hides, and checks which library it loaded.
    void StartLauncher() {
        ASSERT_TRUE(kalvort->Start());
        ASSERT_TRUE(kalvort->WaitHidden());
        // The first tick hid the window and scans next: a program started
        // before that scan counts as one that ran when the tree was read.
        ASSERT_TRUE(kalvort->WaitAnswering());
        const std::wstring loaded = LoadedPSAPI();
        const bool beside = CompareStringOrdinal(loaded.c_str(), -1, (*folder / L"PSAPI.dll").c_str(), -1,
                                                 TRUE) == CSTR_EQUAL;
        ASSERT_FALSE(loaded.empty()) << "no PSAPI.DLL loaded";
        ASSERT_EQ(beside, GetParam() == Library::Ours) << testing::PrintToString(loaded);
    }

private:
    // The path of the process-status library in the launcher's process.
    std::wstring LoadedPSAPI() const {
        UniqueSnapshot modules(CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, kalvort->ProcessId()));
        if (modules.get() == INVALID_HANDLE_VALUE) return {};
        MODULEENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Module32FirstW(modules.get(), &entry); more;
             more = Module32NextW(modules.get(), &entry))
            if (lstrcmpiW(entry.szModule, L"psapi.dll") == 0) return entry.szExePath;
        return {};
    }
    struct SnapshotCloser {
        void operator()(HANDLE snapshot) const {
            if (snapshot != INVALID_HANDLE_VALUE) CloseHandle(snapshot);
        }
    };
    using UniqueSnapshot = std::unique_ptr<void, SnapshotCloser>;

    std::unique_ptr<NativePSAPI> native_;
};

INSTANTIATE_TEST_SUITE_P(Library, WatchThrough, testing::Values(Library::System, Library::Ours),
                         [](const testing::TestParamInfo<Library>& info) {
                             return info.param == Library::Ours ? "OurPSAPI" : "SystemPSAPI";
                         });

TEST_P(WatchThrough, ANewProgramBecomesALauncherAtTheTopLevelAndTheFileHoldsIt) {
    StartLauncher();
    Program target(*folder, L"WatchTarget.exe");
    ASSERT_TRUE(target.Start());
    const std::wstring file = StoredPath(target.Path());

    auto tree = WaitForTree([&](const Node& root) { return root.Launcher(file) != nullptr; });
    ASSERT_TRUE(tree && tree->Launcher(file)) << "no top-level launcher of " << testing::PrintToString(file);
    const Node* launcher = tree->Launcher(file);
    EXPECT_EQ(launcher->caption, L"WatchTarget");
    EXPECT_EQ(launcher->count, 0) << "the start that made it is not counted";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_P(WatchThrough, EachStartIsCountedAndMovesTheLauncherAndItsGroupToTheTop) {
    Program target(*folder, L"Target.exe");
    const std::wstring file = StoredPath(target.Path());
    // The root holds the bin and then the group ツール with Other and Target.
    Lines tools = LauncherLines(L"LAUNCHER", L"Other", *folder / L"Other.exe", true);
    Append(tools, LauncherLines(L"LAUNCHER", L"Target", file, true));
    Lines children = GroupLines(L"RECYCLEDFOLDER", L"ゴミ入れ", false, {});
    Append(children, GroupLines(L"FOLDER", L"ツール", true, tools));
    WriteFileBytes(dataFile_, AnsiBytes(RootLines(children)));
    StartLauncher();

    // Target is the first child of the first group, with Count starts.
    auto counted = [&](int count) {
        return [count](const Node& root) {
            if (root.children.empty() || root.children[0].caption != L"ツール") return false;
            const Node& group = root.children[0];
            return group.children.size() == 2 && group.children[0].caption == L"Target" &&
                   group.children[0].count == count && group.children[1].caption == L"Other";
        };
    };
    ASSERT_TRUE(target.Start());
    auto tree = WaitForTree(counted(1));
    ASSERT_TRUE(tree && counted(1)(*tree)) << "the first start";

    target.Stop();
    Program witness(*folder, L"Witness.exe");
    ASSERT_TRUE(Witness(witness)) << "a scan after the program ended";
    ASSERT_TRUE(target.Start());
    tree = WaitForTree(counted(2));
    EXPECT_TRUE(tree && counted(2)(*tree)) << "the second start";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

TEST_P(WatchThrough, AProgramNamedSetupIsNotAdded) {
    StartLauncher();
    Program setup(*folder, L"SETUP.EXE");
    ASSERT_TRUE(setup.Start());
    Sleep(1000);
    Program witness(*folder, L"Witness.exe");
    ASSERT_TRUE(Witness(witness));
    auto tree = ReadTree(dataFile_);
    ASSERT_TRUE(tree);
    EXPECT_FALSE(tree->AnyFileEndsWith(L"\\SETUP.EXE"));
}

// A program in a folder whose name the Japanese code page cannot hold: the
// data file keeps the short form of its path, so every start finds its one
// launcher again, and that launcher starts it.
TEST_F(Watch, AProgramOutsideTheCodePageKeepsOneLauncherAcrossRestartsAndItStartsIt) {
    ASSERT_FALSE(InCodePage(L"José")) << "é must be outside code page 932";
    ASSERT_TRUE(CreateDirectoryW((*folder / L"José").c_str(), nullptr));
    Program target(*folder, L"José\\Target.exe");
    const std::wstring stored = ShortForm(StoredPath(target.Path()));
    ASSERT_FALSE(stored.empty()) << "the volume gives short names";
    ASSERT_TRUE(InCodePage(stored)) << testing::PrintToString(stored);
    auto isTarget = [](const std::wstring& file) { return file.ends_with(L"\\Target.exe"); };

    ASSERT_TRUE(kalvort->Start());
    ASSERT_TRUE(kalvort->WaitHidden());
    ASSERT_TRUE(target.Start());
    auto tree = WaitForTree([&](const Node& root) { return root.Launcher(stored) != nullptr; });
    ASSERT_TRUE(tree && tree->Launcher(stored)) << "no launcher of " << testing::PrintToString(stored);
    EXPECT_EQ(tree->Launcher(stored)->caption, L"Target");

    for (int start = 0; start < 3; ++start) {
        SCOPED_TRACE("restart " + std::to_string(start + 1));
        ASSERT_TRUE(kalvort->Exit());
        ASSERT_TRUE(kalvort->Start());
        ASSERT_TRUE(kalvort->WaitHidden());
        Program witness(*folder, L"Witness" + std::to_wstring(start) + L".exe");
        ASSERT_TRUE(Witness(witness)) << "a scan since the start";
        tree = ReadTree(dataFile_);
        ASSERT_TRUE(tree);
        EXPECT_EQ(CountLaunchers(*tree, isTarget), 1);
        EXPECT_TRUE(tree->Launcher(stored));
    }

    // Its launcher is the first row of the launcher menu; the witnesses'
    // follow it.
    target.Stop();
    ASSERT_EQ(FindProcessOf(target.Path()), nullptr);
    HWND notify = FindWindowExW(kalvort->MainWindow(), nullptr, L"TNotifyWindow", nullptr);
    ASSERT_TRUE(notify);
    PostMessageW(notify, WM_USER + 0x66, 1, WM_LBUTTONDOWN);
    HWND menu = nullptr;
    ASSERT_TRUE(WaitFor([&] {
        auto menus = kalvort->Menus();
        menu = menus.empty() ? nullptr : menus.front();
        return menu != nullptr;
    }));
    PostMessageW(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageW(menu, WM_KEYDOWN, VK_RETURN, 0);
    HANDLE started = nullptr;
    EXPECT_TRUE(WaitFor([&] { return (started = FindProcessOf(target.Path())) != nullptr; }, 10000))
        << "the launcher did not start its program";
    if (started) {
        TerminateProcess(started, 0);
        WaitForSingleObject(started, 5000);
        CloseHandle(started);
    }
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

// A "PSAPI.DLL" beside the program is the one loaded, by its full path: a
// broken one is reported at the start, and the program goes on.
TEST_F(Watch, ABrokenPSAPIBesideTheProgramIsReportedAndTheStartGoesOn) {
    NativePSAPI native;
    struct Case {
        const char* name;
        std::function<void(const std::wstring& file)> make;
        std::wstring first;
    };
    const Case cases[] = {
        {"NoLibrary", [](const std::wstring& file) { WriteFileBytes(file, "not a library"); },
         L"PSAPI.DLL がロードできません。"},
        {"MissingEntryPoints",
         [](const std::wstring& file) {
             CopyFileW((BinFolder() + L"stub_psapi.dll").c_str(), file.c_str(), FALSE);
         },
         L"PSAPI のアドレスを取得できません。"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make(*folder / L"PSAPI.DLL");
        ASSERT_TRUE(kalvort->Start());
        HWND box = kalvort->WaitForDialog();
        ASSERT_TRUE(box);
        EXPECT_EQ(Launcher::DialogText(box), c.first +
                                                 L"アプリケーション監視機能が使えません。PSAPI.DLLがあるか、"
                                                 L"最新版かどうかを確認して再起動してください。");
        PostMessageW(box, WM_COMMAND, IDOK, 0);
        EXPECT_TRUE(kalvort->WaitHidden(10000)) << "the start goes on";
        ASSERT_TRUE(kalvort->Exit());
        DeleteFileW((*folder / L"PSAPI.DLL").c_str());
    }
}

// A second start while the creation's error box is open: its path waits for
// the tree and the first showing, and the window stays shown afterwards; the
// half-made window is not shown meanwhile.
TEST_F(Watch, AHandOverDuringTheStartsErrorBoxWaitsForTheFirstShowing) {
    SetWatching(false);
    NativePSAPI native;
    WriteFileBytes(*folder / L"PSAPI.DLL", "not a library");
    ASSERT_TRUE(kalvort->Start());
    HWND box = kalvort->WaitForDialog();
    ASSERT_TRUE(box);
    const std::wstring path = *folder / L"早い.txt";
    WriteFileBytes(path, "x");
    EXPECT_EQ(kalvort->StartAgain({Quoted(path)}), 0) << "the hand-over is taken";
    EXPECT_FALSE(GlobalFindAtomW(path.c_str())) << "its atom is read and deleted at once";
    EXPECT_FALSE(IsWindowVisible(kalvort->MainWindow())) << "shown before its tree exists";

    PostMessageW(box, WM_COMMAND, IDOK, 0);
    // The first showing is over once the tray's window exists and the
    // program answers.
    ASSERT_TRUE(WaitFor(
        [&] { return FindWindowExW(kalvort->MainWindow(), nullptr, L"TNotifyWindow", nullptr) != nullptr; }));
    ASSERT_TRUE(kalvort->WaitAnswering());
    EXPECT_TRUE(IsWindowVisible(kalvort->MainWindow()));
    EXPECT_FALSE(IsIconic(kalvort->MainWindow())) << "minimized: the first tick hides it";
    EXPECT_TRUE(kalvort->Dialogs().empty());
}

}  // namespace
}  // namespace kalvort::e2e
