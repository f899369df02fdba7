// Starting launchers: the shell call each kind makes, what it counts and
// what it shows, against a recording shell and a file system of names.

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "core/FileSystem.h"
#include "core/Shell.h"
#include "support/FakeViews.h"

namespace kalvort {
namespace {

// One Execute call with all six arguments kept, so a case can compare each of them, including the
// owner pointer and the show mode.
struct ShellCall {
    void* owner;
    std::string verb, file, parameters, directory;
    int show;
};

// Execute either throws, when throws is set, or appends the call and returns result, so a call
// that throws is never recorded. Messages and reported exceptions go to separate vectors, so a
// test can tell an error box from an exception that Execute caught and showed.
class RecordingShell : public IShell {
public:
    int Execute(void* owner, const std::string& verb, const std::string& file, const std::string& parameters,
                const std::string& directory, int show) override {
        if (throws) throw std::runtime_error("シェルが壊れた");
        calls.push_back({owner, verb, file, parameters, directory, show});
        return result;
    }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }
    void ShowException(const std::string& message) override { errors.push_back(message); }
    std::string WindowsFolder() override { return windowsFolder; }

    // With this folder the "/root," cases expect "C:\\WINDOWS\\explorer.exe"; an empty value makes
    // a folder launcher start nothing.
    std::string windowsFolder = "C:\\WINDOWS";
    // The folder cases treat 32 and below as failures (2 and 32 show "Execution Error = N", 33
    // shows nothing), so 42 makes a start succeed unless a case sets another answer.
    int result = 42;
    bool throws = false;
    std::vector<ShellCall> calls;
    std::vector<std::string> messages;
    std::vector<std::string> errors;
};

// Existence is exact set membership, with no trimming or case folding: "C:\\Tools\\gone.exe" is
// missing, and a path counts as a folder only if it is listed in folders.
class NamedFileSystem : public IFileSystem {
public:
    bool FileExists(const std::string& path) override { return files.count(path) > 0; }
    bool DirectoryExists(const std::string& path) override { return folders.count(path) > 0; }

    // The bare "calc.exe" and "D:readme.txt" let the cases without a folder part and with a
    // drive-relative path pass the existence test.
    std::set<std::string> files{
        "C:\\Tools\\calc.exe", "C:\\表示\\ソフト.exe", "C:\\予定表\\能力.exe", "D:readme.txt", "calc.exe",
    };
    // "C:\\Data\\Sub" is only a folder, yet the program case on it expects a call, so a program
    // launcher also accepts an existing folder. "C:\\a,b" carries the comma that must be quoted
    // after "/root,".
    std::set<std::string> folders{"C:\\Work", "C:\\Data\\Sub", "C:\\a,b", "C:\\作業\\ソース"};
};

enum class Kind { Program, Folder, URL };

class LaunchTest : public ::testing::Test {
protected:
    // Class-wide state is reset first, so settings another test left behind, such as the general
    // explorer option, do not leak in. Then the shell, file system and owner window are linked by
    // address.
    LaunchTest() {
        TRoot::ResetClassWide();
        TRoot::SetShell(&shell_);
        TRoot::SetFileSystem(&files_);
        TRoot::SetOwnerWindow(&ownerWindow_);
    }
    // The root goes while the links still point at live members, and the reset after it leaves
    // nothing class-wide for the next test.
    ~LaunchTest() override {
        root_.reset();
        TRoot::ResetClassWide();
    }

    // Makes a launcher of the given kind with the root as parent, names its target and hands it to
    // the root. The returned pointer stays valid until the root clears or frees it.
    TLauncher* Add(Kind kind, const std::string& file) {
        ItemPtr item;
        switch (kind) {
            case Kind::Program:
                item = MakeItem<TLauncherExec>(root_.get());
                break;
            case Kind::Folder:
                item = MakeItem<TLauncherFolder>(root_.get());
                break;
            case Kind::URL:
                item = MakeItem<TLauncherURL>(root_.get());
                break;
        }
        // Taken before the move below, which leaves item empty.
        auto* launcher = static_cast<TLauncher*>(item.get());
        launcher->SetFileName(file);
        root_->AddItem(std::move(item));
        return launcher;
    }

    // Only its address matters: every recorded call must carry it as owner.
    int ownerWindow_ = 0;
    RecordingShell shell_;
    NamedFileSystem files_;
    // Made before the root and freed after it: the rows go with their items.
    test::FakeListView list_;
    // Declared last, so it is destroyed first, while the shell, file system and list view it may
    // still reach are alive.
    Owned<TRoot> root_ = MakeItem<TRoot>();
};

TEST_F(LaunchTest, EachKindMakesItsShellCall) {
    struct Expected {
        const char* verb;
        const char* file;
        const char* parameters;
        const char* directory;
    };
    // One launcher run: its settings, the shell's answer and what must follow. countDelta is added
    // to the starting count of 5. Only a folder launcher whose folder exists counts, also when the
    // shell answers an error. Program and URL launchers never count here.
    struct Case {
        const char* name;
        Kind kind;
        const char* file;
        const char* workingFolder;
        const char* ownOption;      // folder launchers
        const char* generalOption;  // folder launchers
        int shellResult;
        // No call when the existence test fails: a missing program, a missing folder, or a folder
        // launcher pointed at a file.
        std::optional<Expected> call;  // none: nothing is started
        int countDelta;
        const char* message;  // empty: no box
    } cases[] = {
        // Program launchers: the working folder, else the target's own folder.
        {"program, no working folder", Kind::Program, "C:\\Tools\\calc.exe", "", "", "", 42,
         Expected{"", "C:\\Tools\\calc.exe", "-x \"a b\"", "C:\\Tools\\"}, 0, ""},
        {"program, blank working folder", Kind::Program, "C:\\Tools\\calc.exe", "   ", "", "", 42,
         Expected{"", "C:\\Tools\\calc.exe", "-x \"a b\"", "C:\\Tools\\"}, 0, ""},
        {"program, working folder passed untrimmed", Kind::Program, "C:\\Tools\\calc.exe", " D:\\Work ", "",
         "", 42, Expected{"", "C:\\Tools\\calc.exe", "-x \"a b\"", " D:\\Work "}, 0, ""},
        {"program whose target is a folder", Kind::Program, "C:\\Data\\Sub", "", "", "", 42,
         Expected{"", "C:\\Data\\Sub", "-x \"a b\"", "C:\\Data\\"}, 0, ""},
        // Shift-JIS trail bytes 0x5C (表, ソ, 能) are no backslashes.
        {"program in a DBCS folder", Kind::Program, "C:\\表示\\ソフト.exe", "", "", "", 42,
         Expected{"", "C:\\表示\\ソフト.exe", "-x \"a b\"", "C:\\表示\\"}, 0, ""},
        {"program in another DBCS folder", Kind::Program, "C:\\予定表\\能力.exe", "", "", "", 42,
         Expected{"", "C:\\予定表\\能力.exe", "-x \"a b\"", "C:\\予定表\\"}, 0, ""},
        {"program with a drive-relative path", Kind::Program, "D:readme.txt", "", "", "", 42,
         Expected{"", "D:readme.txt", "-x \"a b\"", "D:"}, 0, ""},
        {"program without a folder part", Kind::Program, "calc.exe", "", "", "", 42,
         Expected{"", "calc.exe", "-x \"a b\"", ""}, 0, ""},
        {"program whose target is gone", Kind::Program, "C:\\Tools\\gone.exe", "", "", "", 42, std::nullopt,
         0, ""},
        {"program start failing silently", Kind::Program, "C:\\Tools\\calc.exe", "", "", "", 2,
         Expected{"", "C:\\Tools\\calc.exe", "-x \"a b\"", "C:\\Tools\\"}, 0, ""},

        // Folder launchers: the own option unless empty, else the general one.
        {"folder, no option", Kind::Folder, "C:\\Work", "", "", "", 42, Expected{"", "C:\\Work", "", ""}, 1,
         ""},
        {"folder, general /e,", Kind::Folder, "C:\\Work", "", "", "/e,", 42,
         Expected{"explore", "C:\\Work", "", ""}, 1, ""},
        {"folder, general /root,", Kind::Folder, "C:\\Work", "", "", "/root,", 42,
         Expected{"", "C:\\WINDOWS\\explorer.exe", "/root,C:\\Work", ""}, 1, ""},
        {"folder, general /e,/root,", Kind::Folder, "C:\\Work", "", "", "/e,/root,", 42,
         Expected{"", "C:\\WINDOWS\\explorer.exe", "/e,/root,C:\\Work", ""}, 1, ""},
        {"folder, own single blank opens plainly", Kind::Folder, "C:\\Work", "", " ", "/e,/root,", 42,
         Expected{"", "C:\\Work", "", ""}, 1, ""},
        {"folder, own /e,", Kind::Folder, "C:\\Work", "", " /e,", "", 42,
         Expected{"explore", "C:\\Work", "", ""}, 1, ""},
        {"folder, own /e,/root,", Kind::Folder, "C:\\Work", "", " /e,/root,", "/e,", 42,
         Expected{"", "C:\\WINDOWS\\explorer.exe", " /e,/root,C:\\Work", ""}, 1, ""},
        {"folder, own /root, beats the general option", Kind::Folder, "C:\\Work", "", " /root,", "/e,", 42,
         Expected{"", "C:\\WINDOWS\\explorer.exe", " /root,C:\\Work", ""}, 1, ""},
        {"folder, upper-case options match nothing", Kind::Folder, "C:\\Work", "", " /E,/ROOT,", "/e,", 42,
         Expected{"", "C:\\Work", "", ""}, 1, ""},
        {"folder with a comma under /root", Kind::Folder, "C:\\a,b", "", "", "/e,/root,", 42,
         Expected{"", "C:\\WINDOWS\\explorer.exe", "/e,/root,\"C:\\a,b\"", ""}, 1, ""},
        {"folder with a comma, explored", Kind::Folder, "C:\\a,b", "", "", "/e,", 42,
         Expected{"explore", "C:\\a,b", "", ""}, 1, ""},
        {"folder with a Japanese name under /root", Kind::Folder, "C:\\作業\\ソース", "", " /root,", "", 42,
         Expected{"", "C:\\WINDOWS\\explorer.exe", " /root,C:\\作業\\ソース", ""}, 1, ""},
        {"folder that is gone", Kind::Folder, "C:\\Gone", "", "", "/e,", 42, std::nullopt, 0, ""},
        {"folder launcher on a file", Kind::Folder, "C:\\Tools\\calc.exe", "", "", "", 42, std::nullopt, 0,
         ""},
        {"folder start failing", Kind::Folder, "C:\\Work", "", "", "", 2, Expected{"", "C:\\Work", "", ""}, 1,
         "Execution Error = 2"},
        {"folder start answering 32", Kind::Folder, "C:\\Work", "", "", "/e,", 32,
         Expected{"explore", "C:\\Work", "", ""}, 1, "Execution Error = 32"},
        {"folder start answering 33", Kind::Folder, "C:\\Work", "", "", "/e,", 33,
         Expected{"explore", "C:\\Work", "", ""}, 1, ""},

        // URL launchers: no existence test, no folder part, never counted.
        {"URL without working folder", Kind::URL, "http://example.com/a?b=1", "", "", "", 42,
         Expected{"", "http://example.com/a?b=1", "-x \"a b\"", ""}, 0, ""},
        {"URL with a blank working folder", Kind::URL, "mailto:a@example.com", "  ", "", "", 42,
         Expected{"", "mailto:a@example.com", "-x \"a b\"", ""}, 0, ""},
        {"URL with a working folder", Kind::URL, "http://example.com/", "C:\\Temp", "", "", 42,
         Expected{"", "http://example.com/", "-x \"a b\"", "C:\\Temp"}, 0, ""},
        {"URL start failing silently", Kind::URL, "http://unreachable.invalid/", "", "", "", 2,
         Expected{"", "http://unreachable.invalid/", "-x \"a b\"", ""}, 0, ""},
    };
    // The folder rules traced by the cases: a non-empty own option wins over the general one, even
    // " ", which holds neither switch and so opens the folder plainly. "/e," without "/root,"
    // gives the verb "explore" on the folder. Any "/root," starts explorer.exe with the option and
    // the path joined, and the path is quoted when it holds a comma. Matching is case-sensitive,
    // so " /E,/ROOT," opens plainly.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Frees the previous case's launcher, so the root holds only this case's one.
        root_->ClearItems();
        // Assigned in place: the root keeps this member's address, so resetting the same object is
        // seen, while a new object elsewhere would not be.
        shell_ = RecordingShell{};
        shell_.result = c.shellResult;
        // The general option is class-wide, not per launcher, so each case sets it again.
        TRoot::SetGeneralExplorerOption(c.generalOption);
        TLauncher* launcher = Add(c.kind, c.file);
        // Folder launchers get a value the shell must never see: every folder case expects empty
        // parameters.
        launcher->SetParameters(c.kind == Kind::Folder ? "ignored" : "-x \"a b\"");
        // For a program launcher, a working folder made only of blanks counts as none, and the
        // target's folder with its trailing backslash is used instead. Any other value is passed
        // untrimmed. A URL launcher passes a blank one as empty and never uses a folder part.
        launcher->SetWorkingFolder(c.workingFolder);
        if (auto* folder = dynamic_cast<TLauncherFolder*>(launcher)) folder->SetExplorerOption(c.ownOption);
        // A non-zero start shows that Execute adds to the count rather than setting it.
        launcher->SetUseCount(5);

        launcher->Execute(nullptr);

        if (c.call) {
            ASSERT_EQ(shell_.calls.size(), 1u);
            const ShellCall& call = shell_.calls[0];
            // Every call must carry the owner window and the normal show mode, whatever the kind.
            EXPECT_EQ(call.owner, &ownerWindow_);
            EXPECT_EQ(call.verb, c.call->verb);
            EXPECT_EQ(call.file, c.call->file);
            EXPECT_EQ(call.parameters, c.call->parameters);
            EXPECT_EQ(call.directory, c.call->directory);
            EXPECT_EQ(call.show, kShowNormal);
        } else {
            EXPECT_TRUE(shell_.calls.empty());
        }
        EXPECT_EQ(launcher->UseCount(), 5 + c.countDelta);
        if (*c.message)
            EXPECT_EQ(shell_.messages, std::vector<std::string>{c.message});
        else
            EXPECT_TRUE(shell_.messages.empty());
        // No case makes the shell throw, so nothing may be reported as an exception.
        EXPECT_TRUE(shell_.errors.empty());
    }
}

// A bare "explorer" would be looked for in the current folder first.
TEST_F(LaunchTest, ExplorerIsStartedFromTheWindowsFolderByItsFullPath) {
    // With "/root," in the option every run goes through explorer.exe, so the program's full path
    // can be checked.
    TRoot::SetGeneralExplorerOption("/e,/root,");
    // The Windows folder is joined to "explorer.exe" with a single separator whether or not it
    // ends in a backslash: "E:\\" gives "E:\\explorer.exe".
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\WINDOWS", "C:\\WINDOWS\\explorer.exe"},
        {"D:\\Win NT\\", "D:\\Win NT\\explorer.exe"},
        {"E:\\", "E:\\explorer.exe"},
    };
    for (const auto& [folder, program] : cases) {
        SCOPED_TRACE(folder);
        // Each pass adds another launcher to the root. The reset leaves only this pass's call
        // recorded.
        shell_ = RecordingShell{};
        shell_.windowsFolder = folder;
        Add(Kind::Folder, "C:\\Work")->Execute(nullptr);
        ASSERT_EQ(shell_.calls.size(), 1u);
        EXPECT_EQ(shell_.calls[0].file, program);
        EXPECT_EQ(shell_.calls[0].parameters, "/e,/root,C:\\Work");
    }

    // Without a Windows folder nothing is started, as when Explorer is not found.
    shell_ = RecordingShell{};
    // An empty Windows folder leaves no program to start: there is no call and the message for
    // result 2 appears, yet the run is counted, from 0 to 1.
    shell_.windowsFolder = "";
    TLauncher* launcher = Add(Kind::Folder, "C:\\Work");
    launcher->Execute(nullptr);
    EXPECT_TRUE(shell_.calls.empty());
    EXPECT_EQ(shell_.messages, std::vector<std::string>{"Execution Error = 2"});
    EXPECT_EQ(launcher->UseCount(), 1);
}

TEST_F(LaunchTest, AFolderLauncherCountsEveryRunAlsoWhenTheShellFails) {
    auto* launcher = Add(Kind::Folder, "C:\\Work");
    // With answer 0 each of the three runs fails and shows one message, yet still adds one to the
    // count.
    shell_.result = 0;
    for (int i = 0; i < 3; ++i) launcher->Execute(nullptr);
    EXPECT_EQ(launcher->UseCount(), 3);
    EXPECT_EQ(shell_.messages.size(), 3u);

    // The count shows in the row's hidden column as well.
    TRoot::SetListView(&list_);
    // Listing the root gives the launcher row 0. Its column 1 holds the use count and must follow
    // the fourth run.
    root_->SetCurrentFolder(nullptr);
    launcher->Execute(nullptr);
    EXPECT_EQ(list_.Row(0)->SubItem(1), "4");
}

TEST_F(LaunchTest, NoFailureLeavesExecuteAndEachIsShownOnce) {
    TLauncher* launchers[] = {Add(Kind::Program, "C:\\Tools\\calc.exe"), Add(Kind::Folder, "C:\\Work"),
                              Add(Kind::URL, "http://example.com/")};
    // Each Execute must catch the throw and show it once. The loop reaching all three launchers
    // shows that none escaped.
    shell_.throws = true;
    for (TLauncher* launcher : launchers) launcher->Execute(nullptr);
    EXPECT_EQ(shell_.errors, std::vector<std::string>(3, "シェルが壊れた"));

    // Without a shell or a file system nothing starts and nothing fails;
    // an address needs no file system.
    shell_ = RecordingShell{};
    // Program and folder launchers need the file system for their existence test and start nothing
    // without it. The URL launcher still starts.
    TRoot::SetFileSystem(nullptr);
    for (TLauncher* launcher : launchers) launcher->Execute(nullptr);
    ASSERT_EQ(shell_.calls.size(), 1u);
    EXPECT_EQ(shell_.calls[0].file, "http://example.com/");
    // With no shell, no launcher starts, and the recording keeps only the one call from before.
    TRoot::SetShell(nullptr);
    for (TLauncher* launcher : launchers) launcher->Execute(nullptr);
    EXPECT_EQ(shell_.calls.size(), 1u);
}

TEST_F(LaunchTest, OpenMakesAGroupCurrentAndRunsALauncher) {
    // Listing needs a view, so it is linked before the group is opened.
    TRoot::SetListView(&list_);
    auto group = MakeItem<TFolder>(root_.get());
    TFolder* folder = group.get();
    root_->AddItem(std::move(group));
    root_->SetCurrentFolder(nullptr);
    Add(Kind::Program, "C:\\Tools\\calc.exe");

    // Opening a group makes it current and lists it. Opening the current group again must not
    // clear and refill the list.
    folder->Open();
    EXPECT_EQ(root_->CurrentFolder(), folder);
    const int clears = list_.Clears();
    folder->Open();
    EXPECT_EQ(list_.Clears(), clears) << "opening the current group again lists nothing";
    // The root opens like any group and makes itself current.
    root_->Open();
    EXPECT_EQ(root_->CurrentFolder(), root_.get());

    // Index 1 is the launcher, because the group was added first. Opening a launcher runs it.
    static_cast<TLauncher*>(root_->GetItem(1))->Open();
    ASSERT_EQ(shell_.calls.size(), 1u);
    EXPECT_EQ(shell_.calls[0].file, "C:\\Tools\\calc.exe");
}

}  // namespace
}  // namespace kalvort
