// The removal seen from outside: the installed Setup.exe started with "/R"
// in a prepared installation, its boxes answered by the test, then what is
// left of the installation before and after the system's next start.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "e2e/DataFiles.h"
#include "e2e/Driver.h"
#include "setup/SetupDriver.h"

namespace kalvort::e2e {
namespace {

// "Color.dat" is the installed name; SetUp copies it from the distributable's "color.dat".
constexpr const wchar_t* kInstalled[] = {L"Kalvort.exe",     L"PSAPI.dll",  L"Setup.exe",
                                         L"ReleaseNote.txt", L"readme.txt", L"Color.dat"};

// The Windows folder's wininit.ini, whose [rename] section lists "NUL=path" lines for files to
// delete at the system's next start.
std::wstring WinInitFile() {
    wchar_t folder[MAX_PATH];
    UINT n = GetWindowsDirectoryW(folder, MAX_PATH);
    return std::wstring(folder, n) + L"\\wininit.ini";
}

// The same two-pass length-then-fill conversion as Decoded, in reverse, to the ANSI code page that
// SetUp requires to be 932.
std::string Ansi(const std::wstring& text) {
    int n = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), nullptr, 0, nullptr,
                                nullptr);
    std::string bytes(static_cast<size_t>(n), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), n, nullptr,
                        nullptr);
    return bytes;
}

class Removal : public ::testing::Test {
protected:
    // An apartment-threaded COM is needed for the shell link object behind MakeShortcut and
    // ReadShortcut.
    static void SetUpTestSuite() { CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED); }
    static void TearDownTestSuite() { CoUninitialize(); }

    void SetUp() override {
        ASSERT_EQ(GetACP(), 932u) << "the tests need a Japanese system (ANSI code page 932)";
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        const std::string name = std::string("Removal.") + info->name();
        // Test names are ASCII, so widening each char gives the same name.
        scratch = std::make_unique<ScratchFolder>(std::wstring(name.begin(), name.end()));
        // Japanese folder names make the removal handle non-ASCII paths.
        install = scratch->Path() + L"カルボト\\";
        elsewhere = scratch->Path() + L"別の場所\\";
        CreateDirectoryW(install.c_str(), nullptr);
        CreateDirectoryW((install + L"Help").c_str(), nullptr);
        CreateDirectoryW(elsewhere.c_str(), nullptr);

        // The installed set from the distributable folder (the presets under
        // the launcher's own name for them), what the launcher wrote beside
        // it, and files of the same names in the folder the removal is
        // started from.
        const std::wstring dist = BinFolder() + L"..\\dist\\";
        for (const wchar_t* file : kInstalled) {
            const std::wstring from = std::wstring(file) == L"Color.dat" ? L"color.dat" : file;
            ASSERT_TRUE(CopyFileW((dist + from).c_str(), (install + file).c_str(), FALSE))
                << testing::PrintToString(from);
            // Files of the same names in the removal's current folder reveal any deletion made by
            // relative path.
            WriteFileBytes(elsewhere + file, "not ours");
        }
        CopyFileW((dist + L"Help\\Top.html").c_str(), (install + L"Help\\Top.html").c_str(), FALSE);
        // Files the launcher wrote beside the installed set; the removal is expected to leave
        // them.
        WriteFileBytes(install + L"tester.dat", "[ROOT]");
        WriteFileBytes(install + L"tester.dat.bak", "[ROOT]");

        // Cleared first so that no value from an earlier run remains.
        DeleteRegistryKey(kProductKey);
        WriteRegistryString(kProductKey, L"Path", install);
        WriteRegistryString(kProductKey, L"RELEASE", L"r.1.0.0 Build 1");
        WriteRegistryString(kFilterKey, L"Filter0", L"*\\SETUP.EXE");
        WriteRegistryString(std::wstring(kFilterKey) + L"\\Deeper", L"X", L"Y");
        // A sibling key under the same parent; the test checks that both the parent and this value
        // survive.
        WriteRegistryString(L"Software\\Moxen\\Other", L"Keep", L"me");
        const std::wstring command = L"\"" + install + L"Setup.exe\" /R";
        // The size counts the terminating null, as REG_SZ data should.
        WriteRegistryValue(kUninstallKey, L"UninstallString", REG_SZ, command.c_str(),
                           static_cast<DWORD>((command.size() + 1) * sizeof(wchar_t)), HKEY_LOCAL_MACHINE);

        for (const std::wstring& folder : ShortcutFolders()) {
            // Creates the folder in case the profile lacks it, so the shortcut can be saved.
            SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
            ASSERT_TRUE(MakeShortcut(ShortcutIn(folder), install + L"Kalvort.exe"))
                << testing::PrintToString(folder);
        }
        // Starting with no wininit.ini lets NoRemovesNothing check that none was written.
        DeleteFileW(WinInitFile().c_str());
    }

    void TearDown() override {
        for (const std::wstring& folder : ShortcutFolders()) DeleteFileW(ShortcutIn(folder).c_str());
        DeleteRegistryKey(kProductKey);
        DeleteRegistryKey(L"Software\\Moxen\\Other");
        DeleteRegistryKey(kUninstallKey, HKEY_LOCAL_MACHINE);
        DeleteFileW(WinInitFile().c_str());
        scratch.reset();
    }

    std::unique_ptr<ScratchFolder> scratch;
    std::wstring install, elsewhere;
};

TEST_F(Removal, RemovesTheInstallationAndTheNextStartOfTheSystemRemovesTheSetup) {
    // Another program's pending deletion, which must stay.
    const std::wstring other = scratch->Path() + L"other.tmp";
    WriteFileBytes(other, "pending");
    // Lines in wininit.ini carry short ANSI paths, so both lines are built the same way the setup
    // is expected to build its own.
    const std::string otherLine = "NUL=" + Ansi(ShortPathOf(other));
    WriteFileBytes(WinInitFile(), "[rename]\r\n" + otherLine + "\r\n");
    const std::string ourLine = "NUL=" + Ansi(ShortPathOf(install + L"Setup.exe"));

    SetupProgram setup(install + L"Setup.exe");
    // Started from the other folder, so the current folder holds the decoy files.
    ASSERT_TRUE(setup.Start(L"/R", elsewhere));
    HWND confirm = setup.WaitForBox();
    ASSERT_TRUE(confirm) << "no confirmation; exit code " << setup.ExitCode();
    EXPECT_EQ(Launcher::DialogText(confirm), L"カルボト for Windows の削除を行います。よろしいですか");
    ASSERT_TRUE(setup.Press(confirm, IDYES));
    HWND done = setup.WaitForBox();
    ASSERT_TRUE(done);
    EXPECT_EQ(
        Launcher::DialogText(done),
        L"ファイルとレジストリの削除を終わりました。起動フォルダの中に、ファイルが残っている場合があります。"
        L"必要なら削除してください");
    ASSERT_TRUE(setup.Press(done, IDOK));
    ASSERT_TRUE(setup.WaitForExit());
    EXPECT_EQ(setup.ExitCode(), 0u);

    for (const std::wstring& folder : ShortcutFolders())
        EXPECT_FALSE(FileThere(ShortcutIn(folder))) << testing::PrintToString(folder);
    for (const wchar_t* file : kInstalled) {
        if (std::wstring(file) != L"Setup.exe") {
            EXPECT_FALSE(FileThere(install + file)) << testing::PrintToString(file);
        }
        // The decoy files keep their contents, so nothing was deleted by a path relative to the
        // current folder.
        EXPECT_EQ(ReadFileBytes(elsewhere + file), "not ours") << "nothing relative to the current folder";
    }
    EXPECT_TRUE(FileThere(install + L"Setup.exe"))
        << "the running program stays until the system starts again";
    EXPECT_TRUE(FileThere(install + L"Help\\Top.html"));
    EXPECT_TRUE(FileThere(install + L"tester.dat"));
    EXPECT_TRUE(FileThere(install + L"tester.dat.bak"));
    EXPECT_FALSE(RegistryKeyExists(kProductKey));
    EXPECT_TRUE(RegistryKeyExists(L"Software\\Moxen"));
    EXPECT_TRUE(ReadRegistryValue(L"Software\\Moxen\\Other", L"Keep"));
    EXPECT_FALSE(RegistryKeyExists(kUninstallKey, HKEY_LOCAL_MACHINE));
    // The other program's line must stay, with the setup's own line appended after it.
    EXPECT_EQ(ReadFileBytes(WinInitFile()), "[rename]\r\n" + otherLine + "\r\n" + ourLine + "\r\n");

    // The system's next start.
    SetupProgram boot(L"C:\\windows\\system32\\wineboot.exe");
    // "wineboot -r" carries out the pending renames and deletions a system restart would.
    ASSERT_TRUE(boot.Start(L"-r", L"C:\\windows"));
    ASSERT_TRUE(boot.WaitForExit(60000));
    EXPECT_FALSE(FileThere(install + L"Setup.exe"));
    // The other program's listed file must be gone too, which shows its line was kept.
    EXPECT_FALSE(FileThere(other)) << "the other program's deletion was kept";
    EXPECT_TRUE(FileThere(install + L"Help\\Top.html"));
}

TEST_F(Removal, NoRemovesNothing) {
    SetupProgram setup(install + L"Setup.exe");
    // Lowercase "/r" is expected to be accepted as well as "/R".
    ASSERT_TRUE(setup.Start(L"/r", elsewhere));
    HWND confirm = setup.WaitForBox();
    ASSERT_TRUE(confirm);
    ASSERT_TRUE(setup.Press(confirm, IDNO));
    ASSERT_TRUE(setup.WaitForExit());
    for (const wchar_t* file : kInstalled)
        EXPECT_TRUE(FileThere(install + file)) << testing::PrintToString(file);
    for (const std::wstring& folder : ShortcutFolders()) EXPECT_TRUE(FileThere(ShortcutIn(folder)));
    EXPECT_TRUE(RegistryKeyExists(kProductKey));
    EXPECT_TRUE(RegistryKeyExists(kUninstallKey, HKEY_LOCAL_MACHINE));
    // Answering No must not schedule any deletion.
    EXPECT_FALSE(FileThere(WinInitFile()));
}

TEST_F(Removal, WhileTheLauncherRunsTheSetupRefusesAndEnds) {
    // A window of the launcher's class, which the setup takes to mean the launcher is running.
    LauncherWindow running;
    SetupProgram setup(install + L"Setup.exe");
    ASSERT_TRUE(setup.Start(L"/R", elsewhere));
    HWND box = setup.WaitForBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(Launcher::DialogText(box),
              L"カルボト for Windows が起動中です。インストールを行うには終了させてください");
    ASSERT_TRUE(setup.Press(box, IDOK));
    ASSERT_TRUE(setup.WaitForExit());
    EXPECT_TRUE(FileThere(install + L"Kalvort.exe"));
    EXPECT_TRUE(RegistryKeyExists(kProductKey));
}

}  // namespace
}  // namespace kalvort::e2e
