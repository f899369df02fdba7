// The setup's install, update and removal over stand-ins for the system:
// what it shows, what it copies, links, writes and deletes, and in which
// order; and what each failure leaves behind.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "setup/Setup.h"
#include "setup/SetupFakes.h"
#include "support/Cp932Codec.h"
#include "support/MemoryRegistry.h"

namespace kalvort::setup {
namespace {

using test::Log;

// Each test builds a TSetup on the fixture's in-memory files, registries, system, link and dialog
// objects, which append what they do to one shared log, and compares that log line by line. Make
// calls FormCreate, which fills the form from the registry, so registry and file arrangements must
// come before Make. Queued answers are taken in order, and once they run out a question counts as
// Yes, as the first installation shows. Installation runs from OKButtonClick and removal from
// FirstActivate with /R, and a true result from either means the program ends.
constexpr char kSource[] = "D:\\配布\\";
constexpr char kTarget[] = "C:\\Program Files\\Kalvort\\";
constexpr char kFilterKey[] = "Software\\Moxen\\Kalvort\\Filter";

std::string Src(const std::string& name) {
    return kSource + name;
}
std::string Dst(const std::string& name) {
    return kTarget + name;
}
// Copy, Link and Unlink rebuild the exact log lines written by the file and link objects, so
// expected logs can be assembled from names. Every link targets the installed launcher.
std::string Copy(const std::string& name) {
    return "copy " + Src(name) + " > " + Dst(name);
}
std::string Link(const std::string& folder) {
    return "link " + folder + " " + kLinkName + " > " + Dst("Kalvort.exe");
}
std::string Unlink(const std::string& folder) {
    return "unlink " + folder + " " + kLinkName + " > " + Dst("Kalvort.exe");
}

// A registry whose deletes fail, as the machine's keys do for a user
// without the right to change them.
class ProtectedRegistry : public test::MemoryRegistry {
public:
    // Every key deletion reports failure while all other calls behave as in the base registry, so
    // the removal's report of an entry left behind can be checked.
    bool DeleteKey(const std::string&) override { return false; }
};

class SetupTest : public ::testing::Test {
protected:
    // Every shared object is reset in place, so a test or loop case that calls SetUp again starts
    // from a clean log and empty registries. The target folder is left absent, so a first
    // installation must ask to create it.
    void SetUp() override {
        log.clear();
        files.Clear();
        user = test::MemoryRegistry();
        machine = test::MemoryRegistry();
        system.running = false;
        system.nt = true;
        links.failing.reset();
        ui.answers.clear();
        ui.chosenFolder.reset();
        // Each source file holds its name plus new, so a test can tell a fresh copy from an old
        // file.
        for (const char* name : kInstallFiles) files.AddFile(Src(name), std::string(name) + " new");
        files.AddFile(Src("Help\\Top.html"), "top");
        files.AddFile(Src("Help\\EnvSet.html"), "env");
        files.AddFile(Src("Help\\img\\logo.png"), "logo");
        // A dot-file and a dot-folder sit in Help because they must not be copied.
        files.AddFile(Src("Help\\.hidden"), "hidden");
        files.AddFile(Src("Help\\.svn\\entries"), "svn");
        files.AddFolder("C:\\Program Files\\");
        files.AddFolder("C:\\WINDOWS\\");
        // The running setup is in the source folder here, not in the install folder.
        system.programPath = Src("Setup.exe");
        // Without this value the proposed folder would be built from an empty Program Files path.
        machine.PutString(kCurrentVersionKey, "ProgramFilesDir", "C:\\Program Files");
    }

    TSetup Make(std::vector<std::string> arguments = {}) {
        // Tests that set ui.answers after Make rely on the setup seeing the fixture's objects
        // themselves, not copies.
        TSetup setup({files, user, machine, system, links, ui, codec}, std::move(arguments));
        setup.FormCreate();
        return setup;
    }

    // The launcher has run from the install folder: its key says so.
    void Installed(const std::string& folder = kTarget) {
        // Path under the product key is what FormCreate reads to choose an update and to propose
        // its folder.
        user.PutString(kProductKey, "Path", folder);
        // Old files hold their name plus old, so a test can tell a replaced file from a kept one.
        for (const char* name : kInstallFiles) files.AddFile(folder + name, std::string(name) + " old");
        files.AddFile(folder + "Help\\Top.html", "old top");
    }

    // Each folder is made before its files, and the entries follow in the order EnvSet, img, Top,
    // which is their order by name ignoring case. The dot-file and dot-folder never appear.
    std::vector<std::string> HelpCopies() const {
        return {
            "mkdir " + Dst("Help\\"),    Copy("Help\\EnvSet.html"), "mkdir " + Dst("Help\\img\\"),
            Copy("Help\\img\\logo.png"), Copy("Help\\Top.html"),
        };
    }
    std::vector<std::string> FileCopies() const {
        std::vector<std::string> copies;
        for (const char* name : kInstallFiles) copies.push_back(Copy(name));
        return copies;
    }

    Log log;
    test::FakeFiles files{log};
    test::MemoryRegistry user;
    test::MemoryRegistry machine;
    test::FakeSystem system{log};
    test::FakeLinks links{log};
    test::FakeUI ui{log};
    test::Cp932Codec codec;
};

// Concatenates expected log pieces in the order given.
Log Join(std::initializer_list<std::vector<std::string>> parts) {
    Log all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

TEST_F(SetupTest, ANewInstallationProposesTheProgramFilesFolderAndTicksStartupAndSendTo) {
    TSetup setup = Make();
    EXPECT_FALSE(setup.Update());
    EXPECT_EQ(setup.Form.InstallFolder, kTarget);
    EXPECT_EQ(setup.Form.Subject, "カルボトのインストールを行います");
    EXPECT_TRUE(setup.Form.InstallNoteVisible);
    // A new installation ticks only startup and send-to, and the desktop and program-menu boxes
    // start clear.
    EXPECT_FALSE(setup.Form.ShortCut);
    EXPECT_FALSE(setup.Form.StartMenu);
    EXPECT_TRUE(setup.Form.AutoExecute);
    EXPECT_TRUE(setup.Form.SendTo);
    EXPECT_TRUE(user.HasKey(kProductKey)) << "the product key is made even before OK";
    // FormCreate shows, copies and links nothing, so the log stays empty.
    EXPECT_TRUE(log.empty());
}

TEST_F(SetupTest, AnUpdateProposesTheFolderOfPathAndTicksNothing) {
    user.PutString(kProductKey, "Path", "E:\\Tools\\カルボト\\");
    TSetup setup = Make();
    EXPECT_TRUE(setup.Update());
    EXPECT_EQ(setup.Form.InstallFolder, "E:\\Tools\\カルボト\\");
    EXPECT_EQ(setup.Form.Subject, "カルボトのバージョンアップを行います");
    EXPECT_FALSE(setup.Form.InstallNoteVisible);
    EXPECT_FALSE(setup.Form.ShortCut || setup.Form.StartMenu || setup.Form.AutoExecute || setup.Form.SendTo);
}

TEST_F(SetupTest, AStrayPathOrProgramFilesValueCountsAsAbsent) {
    // Integers where strings belong are read as missing. Path then counts as absent, so this is no
    // update, and ProgramFilesDir counts as empty, which gives the folder built from an empty
    // value.
    user.PutInteger(kProductKey, "Path", 5);
    machine.PutInteger(kCurrentVersionKey, "ProgramFilesDir", 7);
    TSetup setup = Make();
    EXPECT_FALSE(setup.Update());
    EXPECT_EQ(setup.Form.InstallFolder, "\\Kalvort\\");
}

TEST_F(SetupTest, AFirstInstallationCopiesLinksRegistersAndOffersTheStartInThatOrder) {
    TSetup setup = Make();
    EXPECT_FALSE(setup.FirstActivate()) << "the dialog stays for the user";
    EXPECT_FALSE(setup.FirstActivate()) << "a second activation does nothing";
    ASSERT_TRUE(log.empty());

    EXPECT_TRUE(setup.OKButtonClick());
    // The order is the create question, the folder, each file in kInstallFiles order, the Help
    // tree, the startup and send-to links, then the start question and the start in the install
    // folder. The registry writes no log lines, so the entry is checked afterwards.
    EXPECT_EQ(log,
              Join({{"beep question", "ask information: インストールするフォルダがありません。作成しますか",
                     "mkdir " + std::string(kTarget)},
                    FileCopies(),
                    HelpCopies(),
                    {Link("startup"), Link("sendto"), "beep question",
                     "ask confirmation: カルボト for Windowsを起動しますか",
                     "start " + Dst("Kalvort.exe") + " in " + kTarget}}));
    EXPECT_EQ(files.Bytes(Dst("readme.txt")), "readme.txt new");
    EXPECT_EQ(files.Bytes(Dst("Help\\img\\logo.png")), "logo");
    EXPECT_FALSE(files.Has(Dst("Help\\.hidden"))) << "names beginning with a dot are not copied";
    EXPECT_FALSE(files.HasFolder(Dst("Help\\.svn")));
    ASSERT_TRUE(machine.OpenKey(kUninstallEntryKey, false));
    EXPECT_EQ(machine.ReadString("DisplayName"), "カルボト for Windows");
    // The entry's command is the same text UninstallString gives for the install folder.
    EXPECT_EQ(machine.ReadString("UninstallString"), "\"C:\\Program Files\\Kalvort\\Setup.exe\" /R");
    machine.CloseKey();
}

TEST_F(SetupTest, EveryTickedBoxMakesItsShortcutInTheOrderDesktopProgramsStartupSendTo) {
    TSetup setup = Make();
    setup.Form.ShortCut = setup.Form.StartMenu = true;
    // Yes creates the folder and No declines the start, so the log ends with the start question.
    ui.answers = {TAnswer::Yes, TAnswer::No};
    ASSERT_TRUE(setup.OKButtonClick());
    Log made;
    // Only link lines are kept, so the order of the four shortcuts is checked apart from the
    // copies.
    for (const std::string& line : log)
        if (line.starts_with("link ")) made.push_back(line);
    EXPECT_EQ(made, (Log{Link("desktop"), Link("programs"), Link("startup"), Link("sendto")}));
    EXPECT_EQ(log.back(), "ask confirmation: カルボト for Windowsを起動しますか") << "No starts nothing";
}

TEST_F(SetupTest, TheFolderFieldMustNameAnAbsoluteFolder) {
    struct Case {
        std::string field;
        std::string fieldAfter;
        bool prepared;
    };
    // An invalid field is left as typed and reported as no folder. A valid one gains its trailing
    // backslash before the create question, which No refuses, so PrepareInstallFolder fails in
    // every case and only the message differs.
    const Case cases[] = {
        {"", "", false},
        {"Kalvort\\", "Kalvort\\", false},
        {"\\Kalvort\\", "\\Kalvort\\", false},
        {"C:Kalvort", "C:Kalvort", false},
        {"C:\\Program Files\\Kalvort", "C:\\Program Files\\Kalvort\\", true},
        {"C:\\Program Files\\表", "C:\\Program Files\\表\\", true},
    };
    for (const Case& c : cases) {
        // SetUp runs again so each case starts with an empty log and no queued answers.
        SetUp();
        TSetup setup = Make();
        setup.Form.InstallFolder = c.field;
        ui.answers = {TAnswer::No};
        EXPECT_FALSE(setup.PrepareInstallFolder()) << c.field;
        EXPECT_EQ(setup.Form.InstallFolder, c.fieldAfter) << c.field;
        if (c.prepared)
            EXPECT_EQ(log, (Log{"beep question", "ask information: " + std::string(kCreateFolder)}))
                << c.field;
        else
            EXPECT_EQ(log, (Log{"beep asterisk", "box information: " + std::string(kNoFolder)})) << c.field;
    }
}

TEST_F(SetupTest, TheDialogStaysAndNothingChangesWhenTheInstallCannotBegin) {
    struct Case {
        const char* name;
        std::function<void(TSetup&)> arrange;
        Log shown;
    };
    // The running launcher is checked first, then the field, then the folder. In each case the log
    // holds only the message, so nothing is copied, and no uninstall entry is written.
    const Case cases[] = {
        {"LauncherRunning",
         [&](TSetup&) { system.running = true; },
         {"beep asterisk", "box information: " + std::string(kLauncherRunning)}},
        {"EmptyField",
         [](TSetup& s) { s.Form.InstallFolder.clear(); },
         {"beep asterisk", "box information: " + std::string(kNoFolder)}},
        {"FolderNotToBeMade",
         [&](TSetup&) { ui.answers = {TAnswer::No}; },
         {"beep question", "ask information: " + std::string(kCreateFolder)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        TSetup setup = Make();
        c.arrange(setup);
        EXPECT_FALSE(setup.OKButtonClick());
        EXPECT_EQ(log, c.shown);
        EXPECT_FALSE(machine.HasKey(kUninstallEntryKey));
    }
}

TEST_F(SetupTest, ALauncherRunningAtTheFirstActivationClosesTheDialog) {
    // The running check comes before the removal's confirmation, so only the box is logged and
    // true closes the dialog.
    system.running = true;
    TSetup setup = Make({"/R"});
    EXPECT_TRUE(setup.FirstActivate());
    EXPECT_EQ(log, (Log{"beep asterisk", "box information: " + std::string(kLauncherRunning)}));
}

TEST_F(SetupTest, AFileOnlyUnderItsShortNameIsInstalledUnderItsLongName) {
    files.Delete(Src("ReleaseNote.txt"));
    // The source holds ReleaseNote.txt only under its short fallback name. The copy reads that
    // file and writes it under the long name.
    files.AddFile(Src("ReleaseN.txt"), "short");
    files.AddFolder(kTarget);
    TSetup setup = Make();
    // The target exists, so the only question is the start, and No declines it.
    ui.answers = {TAnswer::No};
    ASSERT_TRUE(setup.OKButtonClick());
    EXPECT_EQ(files.Bytes(Dst("ReleaseNote.txt")), "short");
    EXPECT_FALSE(files.Has(Dst("ReleaseN.txt")));
}

TEST_F(SetupTest, AFailedStepStopsTheInstallationAndKeepsWhatWasDone) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Log tail;  // the log after the installed folder is ready
        bool helpInstalled;
    };
    const std::string copyFailed =
        " のコピーに失敗しました。インストールは中止します。Windowsを再起動してやり直してみてください";
    // Install files are copied in kInstallFiles order, and the first missing source or failed copy
    // ends the run with an error box. Help is copied only after every file, so its absence is
    // reported last.
    const Case cases[] = {
        {"SourceFileMissing",
         [&] {
             // readme.txt follows ReleaseNote.txt, so four copies succeed before the missing
             // source is reported.
             files.Delete(Src("readme.txt"));
             files.AddFolder(kTarget);
         },
         {Copy("Kalvort.exe"), Copy("PSAPI.dll"), Copy("Setup.exe"), Copy("ReleaseNote.txt"), "beep default",
          "box error: コピー元のファイル「" + Src("readme.txt") +
              "」が存在しません。インストールは中止します"},
         false},
        {"CopyFails",
         [&] {
             files.AddFolder(kTarget);
             files.FailCopyTo(Dst("PSAPI.dll"));
         },
         {Copy("Kalvort.exe"), Copy("PSAPI.dll"), "beep default",
          "box error: " + Src("PSAPI.dll") + copyFailed},
         false},
        {"HelpMissing",
         [&] {
             // Clearing also removes the Help tree and the fixture's folders.
             files.Clear();
             for (const char* name : kInstallFiles) files.AddFile(Src(name), name);
             files.AddFolder(kTarget);
         },
         Join({FileCopies(),
               {"beep default", "box error: コピー元のフォルダ「" + Src("Help") +
                                    "」が存在しません。インストールは中止します"}}),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        // The log is cleared after arranging, so only the setup's own steps are compared.
        log.clear();
        TSetup setup = Make();
        EXPECT_TRUE(setup.OKButtonClick()) << "the program ends";
        EXPECT_EQ(log, c.tail);
        // Kalvort.exe is copied first, so it is present in every case.
        EXPECT_TRUE(files.Has(Dst("Kalvort.exe"))) << "what was copied stays";
        EXPECT_EQ(files.HasFolder(Dst("Help")), c.helpInstalled);
        EXPECT_FALSE(machine.HasKey(kUninstallEntryKey));
    }
}

TEST_F(SetupTest, AFolderThatCannotBeMadeShowsAsTheFirstCopysFailure) {
    // Creating the folder fails without a box of its own, and the failure shows as the first
    // copy's error into the missing folder.
    files.FailMakeFolder(kTarget);
    TSetup setup = Make();
    EXPECT_TRUE(setup.OKButtonClick()) << "the program ends";
    EXPECT_EQ(log,
              (Log{"beep question", "ask information: " + std::string(kCreateFolder),
                   "mkdir " + std::string(kTarget), Copy("Kalvort.exe"), "beep default",
                   "box error: " + Src("Kalvort.exe") +
                       " のコピーに失敗しました。インストールは中止します。Windowsを再起動してやり直してみて"
                       "ください"}));
    EXPECT_FALSE(files.HasFolder(kTarget));
    EXPECT_FALSE(machine.HasKey(kUninstallEntryKey));
}

TEST_F(SetupTest, AHelpFileThatFailsIsReportedAndTheInstallationGoesOn) {
    files.AddFolder(kTarget);
    // A failed Help file gives only a warning, and the walk goes on with the remaining files and
    // the registration.
    files.FailCopyTo(Dst("Help\\EnvSet.html"));
    TSetup setup = Make();
    ASSERT_TRUE(setup.OKButtonClick());
    // The beep and warning must follow the failed copy line directly.
    auto at = std::find(log.begin(), log.end(), Copy("Help\\EnvSet.html"));
    ASSERT_NE(at, log.end());
    EXPECT_EQ(*++at, "beep default");
    EXPECT_EQ(*++at, "box warning: " + Src("Help\\EnvSet.html") + " のコピーに失敗しました");
    EXPECT_TRUE(files.Has(Dst("Help\\Top.html")));
    EXPECT_TRUE(machine.HasKey(kUninstallEntryKey));
}

TEST_F(SetupTest, AShortcutOrRegistryErrorEscapesBeforeTheStartOffer) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool entryWritten;
    };
    // Shortcut and registry failures throw instead of showing a box, so the start question is
    // never asked, and the files copied before them stay.
    const Case cases[] = {
        {"ShortcutFails", [&] { links.failing = TShellLinkType::lnkSendTo; }, false},
        {"EntryCannotBeMade", [&] { machine.RefuseKey(kUninstallEntryKey); }, false},
        {"EntryCannotBeWritten", [&] { machine.FailWritesAfter(0); }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        files.AddFolder(kTarget);
        TSetup setup = Make();
        EXPECT_ANY_THROW(setup.OKButtonClick());
        // An entry counts as written only if the key exists and holds UninstallString, so a key
        // made but left unwritten counts as not written.
        EXPECT_EQ(machine.HasKey(kUninstallEntryKey) && machine.Get(kUninstallEntryKey, "UninstallString"),
                  c.entryWritten);
        EXPECT_EQ(std::count(log.begin(), log.end(), "ask confirmation: " + std::string(kStartLauncher)), 0);
        EXPECT_TRUE(files.Has(Dst("Help\\Top.html"))) << "the files are installed";
    }
}

TEST_F(SetupTest, AnUpdateKeepsTheUsersColourPresetsAndReplacesTheRest) {
    Installed();
    // The third argument marks the file read-only, as the message below shows. Color.dat differs
    // from the install name color.dat only in case.
    files.AddFile(Dst("Color.dat"), "the user's presets", true);
    files.AddFile(Dst("Kalvort.exe"), "old", true);
    TSetup setup = Make();
    ASSERT_TRUE(setup.OKButtonClick());
    // Reading color.dat finds Color.dat because names compare without case. An update keeps the
    // presets and makes no shortcut.
    EXPECT_EQ(files.Bytes(Dst("color.dat")), "the user's presets");
    EXPECT_EQ(files.Bytes(Dst("Kalvort.exe")), "Kalvort.exe new") << "a read-only file is replaced";
    EXPECT_EQ(files.Bytes(Dst("Help\\Top.html")), "top");
    EXPECT_EQ(std::count(log.begin(), log.end(), Copy("color.dat")), 0);
    for (const std::string& line : log) EXPECT_FALSE(line.starts_with("link ")) << line;
    EXPECT_TRUE(machine.HasKey(kUninstallEntryKey));
}

TEST_F(SetupTest, AnUpdateStillNeedsTheColourPresetsInTheSource) {
    Installed();
    // The update skips copying the presets, yet a preset file missing from the source still ends
    // it with the missing-source error.
    files.Delete(Src("color.dat"));
    log.clear();
    TSetup setup = Make();
    ASSERT_TRUE(setup.OKButtonClick());
    EXPECT_EQ(log.back(), "box error: コピー元のファイル「" + Src("color.dat") +
                              "」が存在しません。インストールは中止します");
}

TEST_F(SetupTest, ANewInstallationOverAnOldOneReplacesItsColourPresets) {
    // Without a Path value this is a new installation, which overwrites existing presets.
    files.AddFolder(kTarget);
    files.AddFile(Dst("color.dat"), "old presets");
    TSetup setup = Make();
    ASSERT_TRUE(setup.OKButtonClick());
    EXPECT_EQ(files.Bytes(Dst("color.dat")), "color.dat new");
}

TEST_F(SetupTest, RunFromTheInstallFolderTheCopyOntoItselfIsRefused) {
    // Path names the source folder, so the proposed folder is the source itself, and the first
    // copy onto itself fails without changing the file.
    Installed(kSource);
    log.clear();
    TSetup setup = Make();
    ASSERT_EQ(setup.Form.InstallFolder, kSource);
    ASSERT_TRUE(setup.OKButtonClick());
    EXPECT_EQ(log, (Log{"beep default", "box error: " + Src("Kalvort.exe") +
                                            " のコピーに失敗しました。インストールは中止します。Windowsを再起"
                                            "動してやり直してみてください"}));
    EXPECT_EQ(files.Bytes(Src("Kalvort.exe")), "Kalvort.exe old");
}

TEST_F(SetupTest, AHelpDestinationInsideTheSourceTreeIsRefused) {
    struct Case {
        const char* name;
        std::string folder;
    };
    // The second names the source's Help folder by a short name.
    const Case cases[] = {{"SameName", Src("Help\\Kalvort\\")},
                          {"OtherName", "D:\\HAIFU~1\\HELP\\Kalvort\\"}};
    // Alias makes the short name resolve to the source folder, so the refusal cannot rest on
    // comparing the text alone.
    files.Alias("D:\\HAIFU~1", kSource);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        log.clear();
        TSetup setup = Make();
        setup.Form.InstallFolder = c.folder;
        ASSERT_TRUE(setup.OKButtonClick());
        // The whole Help folder is reported once and skipped, and the installation still
        // registers.
        auto warning =
            std::find(log.begin(), log.end(), "box warning: " + Src("Help\\") + " のコピーに失敗しました");
        EXPECT_NE(warning, log.end());
        EXPECT_FALSE(files.Has(c.folder + "Help\\Top.html"));
        EXPECT_TRUE(machine.HasKey(kUninstallEntryKey)) << "the installation goes on";
    }
}

TEST_F(SetupTest, ALinkInsideTheHelpFolderIsNotFollowed) {
    files.AddFile(Src("Help\\loop\\x.html"), "x");
    // The loop folder is marked as a reparse point, so its subtree is not copied while the rest of
    // Help is.
    files.MakeReparsePoint(Src("Help\\loop"));
    files.AddFolder(kTarget);
    TSetup setup = Make();
    ASSERT_TRUE(setup.OKButtonClick());
    EXPECT_FALSE(files.HasFolder(Dst("Help\\loop")));
    EXPECT_TRUE(files.Has(Dst("Help\\Top.html")));
}

TEST_F(SetupTest, TheFolderChooserFillsTheFieldWithTheChosenFolderItself) {
    TSetup setup = Make();
    ui.chosenFolder.reset();
    // A cancelled chooser leaves the field as it was.
    setup.RefButtonClick();
    EXPECT_EQ(setup.Form.InstallFolder, kTarget) << "cancelled";
    ui.chosenFolder = "E:\\";
    setup.RefButtonClick();
    EXPECT_EQ(setup.Form.InstallFolder, "E:\\");
    ASSERT_TRUE(setup.PrepareInstallFolder());
    // A chosen root keeps one backslash, in the field and after preparing, since a folder already
    // ending in one gets no second.
    EXPECT_EQ(setup.InstallFolder(), "E:\\") << "a root keeps its one backslash";
}

// The removal.

class RemovalTest : public SetupTest {
protected:
    // Starts from an installed state with the setup running from the install folder, files the
    // user left there, extra registry keys, and a WININIT.INI holding another program's entry. The
    // log is cleared, so tests see only the removal.
    void SetUp() override {
        SetupTest::SetUp();
        Installed();
        system.programPath = Dst("Setup.exe");
        // Color.dat matches the install file color.dat without case and is deleted. user.dat and
        // its backup are not install files and must survive.
        files.AddFile(Dst("Color.dat"), "presets");
        files.AddFile(Dst("user.dat"), "tree");
        files.AddFile(Dst("user.dat.bak"), "tree");
        // This short path is the text expected in the deferred line.
        files.SetShortPath(Dst("Setup.exe"), "C:\\PROG~FBU\\KALV~1\\SETUP.EXE");
        // The running program cannot be deleted.
        files.FailDelete(Dst("Setup.exe"));
        user.PutString(kProductKey, "RELEASE", "r.1.0.0 Build 1");
        // The filter key has a subkey, so deleting it must remove a tree, while the Other key
        // under the same parent stays.
        user.PutString(kFilterKey, "Filter0", "*\\SETUP.EXE");
        user.PutString(std::string(kFilterKey) + "\\Deeper", "X", "Y");
        user.PutString("Software\\Moxen\\Other", "Keep", "me");
        machine.PutString(kUninstallEntryKey, "DisplayName", kDisplayName);
        files.AddFile("C:\\WINDOWS\\WININIT.INI", "[rename]\r\nNUL=C:\\OTHER.EXE\r\n");
        log.clear();
    }

    // One delete per install file in kInstallFiles order. The delete of the running Setup.exe
    // fails yet is still logged.
    Log Deletes() const {
        Log deletes;
        for (const char* name : kInstallFiles) deletes.push_back("delete " + Dst(name));
        return deletes;
    }
    Log Unlinks() const {
        // Removal tries all four shortcut kinds, whatever was ticked at installation.
        return {Unlink("desktop"), Unlink("programs"), Unlink("startup"), Unlink("sendto")};
    }
    static Log Confirmation() { return {"ask confirmation: " + std::string(kConfirmRemoval)}; }
    static Log Done() { return {"beep asterisk", "box information: " + std::string(kRemovalDone)}; }
};

TEST_F(RemovalTest, TheRemovalDeletesShortcutsFilesAndKeysAndSchedulesItself) {
    TSetup setup = Make({"/R"});
    ASSERT_TRUE(setup.Removal());
    EXPECT_TRUE(setup.FirstActivate());
    // After the confirmation come the shortcuts, the files, the deferred line and the restart
    // delete of the running setup, then the closing box.
    EXPECT_EQ(log, Join({Confirmation(),
                         Unlinks(),
                         Deletes(),
                         {"write C:\\WINDOWS\\WININIT.INI", "delete at restart " + Dst("Setup.exe")},
                         Done()}));
    EXPECT_FALSE(files.Has(Dst("Kalvort.exe")));
    EXPECT_FALSE(files.Has(Dst("color.dat"))) << "\"Color.dat\" is \"color.dat\"";
    EXPECT_TRUE(files.Has(Dst("Help\\Top.html")));
    EXPECT_TRUE(files.Has(Dst("user.dat")));
    EXPECT_TRUE(files.Has(Dst("user.dat.bak")));
    EXPECT_FALSE(user.HasKey(kProductKey));
    EXPECT_FALSE(user.HasKey(kFilterKey));
    // The parent key stays because another subkey remains under it.
    EXPECT_TRUE(user.HasKey("Software\\Moxen"));
    EXPECT_TRUE(user.Get("Software\\Moxen\\Other", "Keep"));
    EXPECT_FALSE(machine.HasKey(kUninstallEntryKey));
    // The line joins the existing lower-case section, after the other program's entry.
    EXPECT_EQ(files.Bytes("C:\\WINDOWS\\WININIT.INI"),
              "[rename]\r\nNUL=C:\\OTHER.EXE\r\nNUL=C:\\PROG~FBU\\KALV~1\\SETUP.EXE\r\n");
    EXPECT_FALSE(setup.FirstActivate()) << "offered once";
}

TEST_F(RemovalTest, NoAtTheConfirmationChangesNothing) {
    // No leaves every file and key, yet FirstActivate still returns true and the program ends.
    ui.answers = {TAnswer::No};
    TSetup setup = Make({"/r"});
    EXPECT_TRUE(setup.FirstActivate());
    EXPECT_EQ(log, Confirmation());
    EXPECT_TRUE(files.Has(Dst("Kalvort.exe")));
    EXPECT_TRUE(user.HasKey(kProductKey));
    EXPECT_TRUE(machine.HasKey(kUninstallEntryKey));
}

TEST_F(RemovalTest, SlashRAsTheSecondArgumentIsAnInstallation) {
    // /S is not a removal switch and /R counts only first, so this runs as an installation whose
    // first activation logs nothing.
    TSetup setup = Make({"/S", "/R"});
    EXPECT_FALSE(setup.Removal());
    EXPECT_FALSE(setup.FirstActivate());
    EXPECT_TRUE(log.empty());
}

TEST_F(RemovalTest, WithoutAnAbsoluteFolderNoFileIsDeletedAndTheRestGoesOn) {
    // An empty or relative Path gives a no-folder box and no file deletes, but shortcuts are still
    // removed by the bare relative target and the keys still go.
    for (const std::string path : {"", "Kalvort\\"}) {
        SCOPED_TRACE(path);
        SetUp();
        user.PutString(kProductKey, "Path", path);
        TSetup setup = Make({"/R"});
        EXPECT_TRUE(setup.FirstActivate());
        const std::string relative = "Kalvort.exe";
        EXPECT_EQ(log, Join({Confirmation(),
                             {"beep asterisk", "box information: " + std::string(kNoFolder),
                              "unlink desktop " + std::string(kLinkName) + " > " + relative,
                              "unlink programs " + std::string(kLinkName) + " > " + relative,
                              "unlink startup " + std::string(kLinkName) + " > " + relative,
                              "unlink sendto " + std::string(kLinkName) + " > " + relative},
                             Done()}));
        EXPECT_FALSE(user.HasKey(kProductKey));
        EXPECT_FALSE(machine.HasKey(kUninstallEntryKey));
    }
}

TEST_F(RemovalTest, AMissingInstallFolderIsAskedForAndFindsNothingToDelete) {
    user.PutString(kProductKey, "Path", "E:\\Gone\\");
    system.programPath = "E:\\Gone\\Setup.exe";
    // Yes answers the confirmation and No the create question that follows for the missing folder.
    // The removal goes on and finds nothing to delete there.
    ui.answers = {TAnswer::Yes, TAnswer::No};
    TSetup setup = Make({"/R"});
    EXPECT_TRUE(setup.FirstActivate());
    EXPECT_EQ(log[1], "beep question");
    EXPECT_EQ(log[2], "ask information: " + std::string(kCreateFolder));
    EXPECT_EQ(log.back(), Done().back()) << "the removal goes on";
    EXPECT_TRUE(files.Has(Dst("Kalvort.exe"))) << "another folder's files stay";
    EXPECT_FALSE(user.HasKey(kProductKey));
}

TEST_F(RemovalTest, AShortcutFolderThatCannotBeNamedStopsTheRemovalBeforeFilesAndKeys) {
    // Failing on the program-menu shortcut throws after the desktop one is removed, so no file or
    // key is touched, and the first activation is spent.
    links.failing = TShellLinkType::lnkPrograms;
    TSetup setup = Make({"/R"});
    EXPECT_THROW(setup.FirstActivate(), EShellLinkError);
    EXPECT_EQ(log, Join({Confirmation(), {Unlink("desktop")}}));
    EXPECT_TRUE(files.Has(Dst("Kalvort.exe")));
    EXPECT_TRUE(user.HasKey(kProductKey));
    EXPECT_TRUE(machine.HasKey(kUninstallEntryKey));
    EXPECT_FALSE(setup.FirstActivate()) << "not offered again";
}

TEST_F(RemovalTest, ACopyOutsideTheInstallFolderDeletesTheInstalledSetupAndNotItself) {
    files.AddFile(Src("Setup.exe"), "the user's installer");
    files.SetShortPath(Src("Setup.exe"), "D:\\HAIFU~1\\SETUP.EXE");
    system.programPath = Src("Setup.exe");
    // The setup runs from a copy in the source, so the installed Setup.exe is an ordinary
    // deletable file, and no restart delete or WININIT.INI line is needed.
    files.AllowDelete(Dst("Setup.exe"));
    TSetup setup = Make({"/R"});
    EXPECT_TRUE(setup.FirstActivate());
    EXPECT_EQ(log, Join({Confirmation(), Unlinks(), Deletes(), Done()}));
    EXPECT_FALSE(files.Has(Dst("Setup.exe")));
    EXPECT_TRUE(files.Has(Src("Setup.exe")));
    EXPECT_EQ(files.Bytes("C:\\WINDOWS\\WININIT.INI"), "[rename]\r\nNUL=C:\\OTHER.EXE\r\n");
}

TEST_F(RemovalTest, TheSelfDeletionDependsOnTheSystemAndWhatCanBeWritten) {
    struct Case {
        const char* name;
        std::function<void()> arrange;
        Log scheduled;
        std::optional<std::string> wininit;
    };
    const std::string own = Dst("Setup.exe");
    const std::string before = "[rename]\r\nNUL=C:\\OTHER.EXE\r\n";
    const std::string after = before + "NUL=C:\\PROG~FBU\\KALV~1\\SETUP.EXE\r\n";
    // On NT the restart delete is scheduled along with the WININIT.INI line, and on 9x only the
    // line is written. A missing file gets a fresh section and an identical line is not rewritten.
    // An unreadable file, an empty short path, or one the code page cannot encode leaves the file
    // as it was, with only the restart delete.
    const Case cases[] = {
        {"NT", [] {}, {"write C:\\WINDOWS\\WININIT.INI", "delete at restart " + own}, after},
        {"NineX", [&] { system.nt = false; }, {"write C:\\WINDOWS\\WININIT.INI"}, after},
        {"NoWinInitYet",
         [&] { files.Delete("C:\\WINDOWS\\WININIT.INI"); },
         {"write C:\\WINDOWS\\WININIT.INI", "delete at restart " + own},
         "[Rename]\r\nNUL=C:\\PROG~FBU\\KALV~1\\SETUP.EXE\r\n"},
        {"AlreadyListed",
         [&] { files.AddFile("C:\\WINDOWS\\WININIT.INI", after); },
         {"delete at restart " + own},
         after},
        {"Unreadable",
         [&] { files.MakeUnreadable("C:\\WINDOWS\\WININIT.INI"); },
         {"delete at restart " + own},
         before},
        {"NoShortPath", [&] { files.SetShortPath(own, ""); }, {"delete at restart " + own}, before},
        {"ShortPathNotInTheCodePage",
         [&] { files.SetShortPath(own, "C:\\PROG~FBU\\KALV~1\\SETUPé.EXE"); },
         {"delete at restart " + own},
         before},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        c.arrange();
        log.clear();
        TSetup setup = Make({"/R"});
        ASSERT_TRUE(setup.FirstActivate());
        // After the confirmation, four shortcuts and six files; before the closing box.
        EXPECT_EQ(Log(log.begin() + 1 + 4 + 6, log.end() - 2), c.scheduled);
        EXPECT_EQ(files.Bytes("C:\\WINDOWS\\WININIT.INI"), c.wininit);
    }
}

TEST_F(RemovalTest, AnUninstallEntryLeftBehindIsReportedBeforeTheClosingBox) {
    ProtectedRegistry protectedMachine;
    protectedMachine.PutString(kUninstallEntryKey, "DisplayName", kDisplayName);
    // The setup is built by hand so it takes the registry that refuses deletes, and the uninstall
    // entry stays.
    TSetup setup({files, user, protectedMachine, system, links, ui, codec}, {"/R"});
    setup.FormCreate();
    EXPECT_TRUE(setup.FirstActivate());
    // The last four lines are the warning about the entry left behind, then the closing beep and
    // box.
    EXPECT_EQ(Log(log.end() - 4, log.end()),
              Join({{"beep default", "box warning: " + std::string(kEntryLeft)}, Done()}));
    EXPECT_FALSE(user.HasKey(kProductKey)) << "the user's key goes all the same";
}

}  // namespace
}  // namespace kalvort::setup
