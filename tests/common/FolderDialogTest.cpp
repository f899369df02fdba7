// The folder chooser: what it asks of the shell's browser, what it makes of
// the answers, and the real browser confirmed and cancelled from inside.

#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "common/FldrDlg.h"
#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

using enum TFolderDlgOption;

TFormParams OwnerParams(const char* className) {
    TFormParams params;
    params.ClassName = className;
    params.Caption = "持ち主";
    return params;
}

class FolderDialogTest : public ::testing::Test {
protected:
    // The program's own start-up, OLE included.
    static void SetUpTestSuite() { Application().Initialize(); }
    static void TearDownTestSuite() { Application().Finalize(); }

    void SetUp() override {
        // A new, shown owner for every test, destroyed after it by the unique_ptr.
        owner = std::make_unique<TForm>(OwnerParams("TFolderOwner"));
        owner->Show();
    }

    std::unique_ptr<TForm> owner;
};

// A browser that answers as told and remembers what it was asked.
struct FakeBrowser {
    // A null answer acts as a cancelled browse.
    PIDLIST_ABSOLUTE answer = nullptr;
    bool pathFound = true;
    std::wstring path = L"C:\\フォルダ";
    std::function<void()> whileOpen;

    int browses = 0;
    BROWSEINFOW info{};
    std::wstring title;
    // Every list handed to the free function, in order, so a test can check that each was freed
    // exactly once.
    std::vector<PIDLIST_ABSOLUTE> freed;

    TFolderBrowser Browser() {
        return {[this](BROWSEINFOW& i) {
                    ++browses;
                    info = i;
                    // The title is copied out, as the structure keeps only a pointer to it.
                    if (i.lpszTitle) title = i.lpszTitle;
                    // Runs while the browse is in progress, where a test can look at window
                    // states.
                    if (whileOpen) whileOpen();
                    return answer;
                },
                [this](PCIDLIST_ABSOLUTE list, wchar_t* buffer) {
                    // The path is asked only for the list this fake answered.
                    EXPECT_EQ(list, answer);
                    if (!pathFound) return false;
                    wcsncpy(buffer, path.c_str(), MAX_PATH - 1);
                    return true;
                },
                [this](PIDLIST_ABSOLUTE list) { freed.push_back(list); }};
    }
};

// Stands for an item list; the fake never looks into it.
ITEMIDLIST_ABSOLUTE someItem{};
const PIDLIST_ABSOLUTE kSomeList = &someItem;

TEST_F(FolderDialogTest, ANewDialogHasTheDefaultOptionAndNothingElse) {
    TFolderDialog dialog(owner.get());
    EXPECT_EQ(dialog.Option(), TFolderDlgOptions{bifReturnOnlyFSDirs});
    EXPECT_EQ(dialog.Title(), "");
    EXPECT_EQ(dialog.FolderName, "");
}

TEST_F(FolderDialogTest, EachOptionAddsItsOwnFlag) {
    const struct {
        TFolderDlgOptions options;
        UINT flags;
    } cases[] = {
        {{}, 0},
        {{bifReturnOnlyFSDirs}, BIF_RETURNONLYFSDIRS},  // 0x1, not the set's bit 0x10 (an edit box)
        {{bifBrowseForComputer, bifBrowseForPrinter}, 0x3000},
        {{bifDontGoBelowDomain, bifReturnFSAncestors}, 0x000A},
        {{bifStatusText}, 0x0004},
        {{bifBrowseForComputer, bifBrowseForPrinter, bifDontGoBelowDomain, bifReturnFSAncestors,
          bifReturnOnlyFSDirs, bifStatusText},
         0x300F},
    };
    // The combined case is 0x3000 | 0x000A | 0x0001 | 0x0004, which gives 0x300F.
    for (const auto& c : cases) EXPECT_EQ(FolderDlgFlags(c.options), c.flags);
}

TEST_F(FolderDialogTest, TheBrowserStartsAtTheDesktopWithThePromptAndFlagsOnTheOwner) {
    // The empty prompt is checked beside a Japanese one, so both the empty text and non-ASCII
    // widening are covered.
    for (const char* prompt : {"", "フォルダを選んでください"}) {
        SCOPED_TRACE(prompt);
        FakeBrowser fake;
        TFolderDialog dialog(owner.get());
        dialog.SetTitle(prompt);
        dialog.Browser = fake.Browser();
        dialog.Execute();
        ASSERT_EQ(fake.browses, 1);
        EXPECT_NE(fake.info.lpszTitle, nullptr) << "an empty prompt is an empty string";
        EXPECT_EQ(fake.title, Widen(prompt));
        EXPECT_EQ(fake.info.hwndOwner, owner->Handle());
        EXPECT_EQ(fake.info.pidlRoot, nullptr) << "nothing preselected";
        EXPECT_NE(fake.info.pszDisplayName, nullptr);
        // Only the default option is set, so the flags are BIF_RETURNONLYFSDIRS alone.
        EXPECT_EQ(fake.info.ulFlags, static_cast<UINT>(BIF_RETURNONLYFSDIRS));
        EXPECT_EQ(fake.info.lpfn, nullptr);
        EXPECT_EQ(fake.info.lParam, 0);
    }
}

TEST_F(FolderDialogTest, OnlyAConfirmedFolderWithAPathChangesTheResult) {
    const struct {
        const char* name;
        PIDLIST_ABSOLUTE answer;
        bool pathFound;
        bool result;
        const char* folderName;
        size_t freed;
    } cases[] = {
        {"cancelled", nullptr, true, false, "前の", 0},
        {"confirmed", kSomeList, true, true, "C:\\フォルダ", 1},
        {"confirmed without a path", kSomeList, false, false, "前の", 1},
    };
    // The earlier name stays unless the browse is confirmed and yields a path; a non-null answer
    // is freed even when no path comes of it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeBrowser fake;
        fake.answer = c.answer;
        fake.pathFound = c.pathFound;
        TFolderDialog dialog(owner.get());
        dialog.FolderName = "前の";
        dialog.Browser = fake.Browser();
        EXPECT_EQ(dialog.Execute(), c.result);
        EXPECT_EQ(dialog.FolderName, c.folderName);
        // The freed lists are c.freed copies of kSomeList: none for the cancel and one for each
        // confirmed answer.
        EXPECT_EQ(fake.freed, std::vector<PIDLIST_ABSOLUTE>(c.freed, kSomeList)) << "freed once";
    }
}

TEST_F(FolderDialogTest, UnderAHiddenOwnerTheBrowserSitsOnAShownWindowAndTheOthersWait) {
    TForm hiddenOwner(OwnerParams("THiddenFolderOwner"));
    // The fixture's shown owner is made active, and the dialog is expected to pick it over the
    // hidden one.
    SetActiveWindow(owner->Handle());
    FakeBrowser fake;
    bool ownerEnabled = true, hiddenEnabled = true;
    // Records both windows' enabled state while the browse is in progress.
    fake.whileOpen = [&] {
        ownerEnabled = IsWindowEnabled(owner->Handle()) != FALSE;
        hiddenEnabled = IsWindowEnabled(hiddenOwner.Handle()) != FALSE;
    };
    TFolderDialog dialog(&hiddenOwner);
    dialog.Browser = fake.Browser();
    dialog.Execute();
    EXPECT_EQ(fake.info.hwndOwner, owner->Handle()) << "the active window";
    // The browser disables its own owner; every other window is disabled for it.
    EXPECT_TRUE(ownerEnabled);
    EXPECT_FALSE(hiddenEnabled);
    // After Execute both windows are enabled again.
    EXPECT_TRUE(IsWindowEnabled(hiddenOwner.Handle()));
    EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
}

// The real browser, worked from its own callback as soon as it is up: the
// folder is selected and the button pressed.
struct BrowserScript {
    // The path to select; an empty one leaves the browser's own selection.
    std::wstring select;
    WPARAM button;
    bool initialized = false;
    bool hasEditField = false;
};

int CALLBACK ScriptCallback(HWND dialog, UINT msg, LPARAM, LPARAM data) {
    auto* script = reinterpret_cast<BrowserScript*>(data);
    // On initialization the script records that it came and whether an edit box is a child,
    // selects the folder by path, and posts the button, so the press comes once the dialog's own
    // loop runs.
    if (msg == BFFM_INITIALIZED) {
        script->initialized = true;
        script->hasEditField = FindWindowExW(dialog, nullptr, L"Edit", nullptr) != nullptr;
        if (!script->select.empty())
            SendMessageW(dialog, BFFM_SETSELECTIONW, TRUE, reinterpret_cast<LPARAM>(script->select.c_str()));
        PostMessageW(dialog, WM_COMMAND, script->button, 0);
    }
    return 0;
}

// Cancels every dialog of the thread when the browser does not close in time,
// so that a broken browser fails the test instead of hanging it.
class Watchdog {
public:
    // worker_ is the last member, so the mutex, flag and thread id all exist before Run starts;
    // the id is that of the constructing thread, whose windows the browser joins.
    Watchdog() : thread_(GetCurrentThreadId()), worker_([this] { Run(); }) {}
    ~Watchdog() {
        {
            std::lock_guard lock(mutex_);
            done_ = true;
        }
        wake_.notify_one();
        worker_.join();
    }
    bool Fired() const { return fired_; }

private:
    void Run() {
        std::unique_lock lock(mutex_);
        // Waits up to 15 seconds and returns at once when the destructor sets done_; otherwise it
        // cancels.
        if (wake_.wait_for(lock, std::chrono::seconds(15), [this] { return done_; })) return;
        fired_ = true;
        // Posts IDCANCEL to each top-level window of the test's thread, the browser among them.
        EnumThreadWindows(thread_, CancelWindow, 0);
    }
    static BOOL CALLBACK CancelWindow(HWND wnd, LPARAM) {
        PostMessageW(wnd, WM_COMMAND, IDCANCEL, 0);
        return TRUE;
    }

    DWORD thread_;
    std::mutex mutex_;
    std::condition_variable wake_;
    bool done_ = false;
    std::atomic<bool> fired_ = false;
    std::thread worker_;
};

bool RunScripted(TFolderDialog& dialog, BrowserScript& script) {
    TFolderBrowser shell = TFolderBrowser::Shell();
    // Only Browse is replaced, and the call itself goes to the shell's browser with the script's
    // callback added.
    dialog.Browser.Browse = [&](BROWSEINFOW& info) {
        // The dialog asks for no callback; the test adds its own to the real call.
        EXPECT_EQ(info.lpfn, nullptr);
        BROWSEINFOW scripted = info;
        scripted.lpfn = ScriptCallback;
        scripted.lParam = reinterpret_cast<LPARAM>(&script);
        return shell.Browse(scripted);
    };
    // Made just before Execute and destroyed right after it, so the 15-second limit covers only
    // the browse.
    Watchdog watchdog;
    bool result = dialog.Execute();
    EXPECT_FALSE(watchdog.Fired()) << "the browser did not close";
    return result;
}

// A folder of its own on drive C: (a new prefix may have no temporary folder yet).
std::wstring MakeFolder(const wchar_t* name) {
    // Made directly on C:, and a folder that already exists is accepted.
    std::wstring folder = std::wstring(L"C:\\") + name;
    if (!CreateDirectoryW(folder.c_str(), nullptr)) {
        EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
    }
    return folder;
}

TEST_F(FolderDialogTest, TheRealBrowserHandsBackTheConfirmedFolder) {
    std::wstring folder = MakeFolder(L"フォルダ選択");
    for (const auto& [select, expected] :
         {std::pair{folder, folder}, std::pair{std::wstring(L"C:\\"), std::wstring(L"C:\\")}}) {
        SCOPED_TRACE(Narrow(select));
        BrowserScript script{select, IDOK};
        TFolderDialog dialog(owner.get());
        EXPECT_TRUE(RunScripted(dialog, script));
        EXPECT_TRUE(script.initialized);
        EXPECT_FALSE(script.hasEditField) << "no edit box with the default option";
        EXPECT_EQ(dialog.FolderName, Narrow(expected)) << "a drive root keeps its backslash";
        EXPECT_TRUE(IsWindowEnabled(owner->Handle()));
    }
    RemoveDirectoryW(folder.c_str());
}

TEST_F(FolderDialogTest, TheRealBrowserCancelledLeavesTheFolderNameAlone) {
    std::wstring folder = MakeFolder(L"取り消し");
    BrowserScript script{folder, IDCANCEL};
    TFolderDialog dialog(owner.get());
    EXPECT_FALSE(RunScripted(dialog, script));
    EXPECT_TRUE(script.initialized);
    // The dialog started with an empty name, and the cancel leaves it so.
    EXPECT_EQ(dialog.FolderName, "");
    RemoveDirectoryW(folder.c_str());
}

}  // namespace
}  // namespace kalvort
