// The shell-link component on the real shell: shortcuts written into the
// account's special folders and read back with the shell's own link
// object, replaced, deleted, and refused where there is no folder or no file.

#include <gtest/gtest.h>
#include <windows.h>
// windows.h first.
#include <shlobj.h>

#include <cstring>
#include <optional>
#include <string>

#include "setup/ShellLink.h"
#include "ui/Application.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

// Current path of a special folder; when the call fails the zeroed buffer gives an empty string.
std::wstring FolderOf(int csidl) {
    wchar_t path[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, csidl, nullptr, SHGFP_TYPE_CURRENT, path);
    return path;
}

// Any existing file or folder counts.
bool Exists(const std::wstring& path) {
    return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A shortcut file as the shell reads it.
struct ReadBack {
    std::wstring path, workDir, arguments, description, iconPath;
    // Starts at -1 so an index that was never read differs from index 0.
    int icon = -1;
    // Key in the low byte, modifiers in the high byte.
    WORD hotKey = 0;
    // From the file itself: Wine's link object always answers 1.
    DWORD showCommand = 0;
};

// Loads a shortcut with the system's own link object and copies out its properties; nullopt when
// the object cannot be made or the file cannot be loaded. COM must already be initialised on the
// calling thread.
std::optional<ReadBack> Read(const std::wstring& file) {
    IShellLinkW* link = nullptr;
    if (FAILED(CoCreateInstance(CLSID_ShellLink, nullptr, CLSCTX_INPROC_SERVER, IID_IShellLinkW,
                                reinterpret_cast<void**>(&link))))
        return std::nullopt;
    IPersistFile* persist = nullptr;
    link->QueryInterface(IID_IPersistFile, reinterpret_cast<void**>(&persist));
    std::optional<ReadBack> read;
    if (persist && SUCCEEDED(persist->Load(file.c_str(), STGM_READ))) {
        ReadBack r;
        wchar_t buffer[1024];
        // SLGP_RAWPATH returns the path as stored, without expanding environment strings.
        link->GetPath(buffer, 1024, nullptr, SLGP_RAWPATH);
        r.path = buffer;
        link->GetWorkingDirectory(buffer, 1024);
        r.workDir = buffer;
        link->GetArguments(buffer, 1024);
        r.arguments = buffer;
        link->GetDescription(buffer, 1024);
        r.description = buffer;
        // Path and index come back together; the index goes straight into r.icon.
        link->GetIconLocation(buffer, 1024, &r.icon);
        r.iconPath = buffer;
        link->GetHotkey(&r.hotKey);
        // The header's show command lies at byte 60.
        HANDLE bytes =
            CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        char header[64];
        DWORD got = 0;
        // Only a full 64-byte header is used; a shorter read leaves showCommand at 0.
        if (ReadFile(bytes, header, sizeof header, &got, nullptr) && got == sizeof header)
            std::memcpy(&r.showCommand, header + 60, 4);
        CloseHandle(bytes);
        read = r;
    }
    // Both interfaces are released whatever the load returned.
    if (persist) persist->Release();
    link->Release();
    return read;
}

// Fixture that makes an empty target in a non-ASCII temp folder and names the shortcut with the
// process id, so runs in parallel do not write the same Send To entry.
class ShellLinkTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The apartment and the application object are set up once for the whole suite, before any
        // test makes a link object.
        CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
        Application().Initialize();
    }
    static void TearDownTestSuite() { CoUninitialize(); }

    void SetUp() override {
        wchar_t temp[MAX_PATH];
        GetTempPathW(MAX_PATH, temp);
        folder = std::wstring(temp) + L"kalvort-shell-link\\ツール置き場";
        SHCreateDirectoryExW(nullptr, folder.c_str(), nullptr);
        target = folder + L"\\ツール.exe";
        // An empty file serves as the target; its handle is closed at once.
        CloseHandle(CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
        name = "シェルリンク試験 " + std::to_string(GetCurrentProcessId());
        sendTo = FolderOf(CSIDL_SENDTO);
        // Where a named Send To shortcut must land; used both to check LinkPath and to read the
        // shortcut back.
        linkFile = sendTo + L"\\" + Widen(name) + L".lnk";
    }
    void TearDown() override {
        // The files go first because RemoveDirectoryW removes only an empty folder.
        DeleteFileW(linkFile.c_str());
        DeleteFileW(target.c_str());
        RemoveDirectoryW(folder.c_str());
    }

    // A link to the test target, named and placed in Send To, a folder with a file system path.
    TShellLink Link() const {
        TShellLink link;
        link.SetFileName(Narrow(target));
        link.SetName(name);
        link.LinkType = TShellLinkType::lnkSendTo;
        return link;
    }

    std::wstring folder, target, sendTo, linkFile;
    std::string name;
};

TEST_F(ShellLinkTest, AShortcutReadsBackWithEveryProperty) {
    TShellLink link = Link();
    link.Arguments = "/x \"y z\"";
    // Ctrl+Alt+K in the component's form; the shell stores it as 0x0600 | 'K'.
    link.HotKey = scCtrl | scAlt | 'K';
    // LinkPath is checked first so the reads below look at the very file CreateLink wrote.
    ASSERT_EQ(link.LinkPath(), linkFile);
    link.CreateLink();

    std::optional<ReadBack> read = Read(linkFile);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->path, target);
    EXPECT_EQ(read->workDir, folder) << "the target's folder without its backslash";
    EXPECT_EQ(read->arguments, L"/x \"y z\"");
    EXPECT_EQ(read->description, L"ツール");
    // The target doubles as the icon source, at index 0.
    EXPECT_EQ(read->iconPath, target);
    EXPECT_EQ(read->icon, 0);
    EXPECT_EQ(read->hotKey, 0x0600 | 'K') << "Ctrl and Alt in the high byte";
    EXPECT_EQ(read->showCommand, static_cast<DWORD>(SW_SHOWNORMAL));
}

TEST_F(ShellLinkTest, TheWindowStateBecomesTheShowCommand) {
    struct Case {
        TWindowState state;
        DWORD command;
    };
    // Minimized maps to SW_MINIMIZE, not SW_SHOWMINIMIZED.
    const Case cases[] = {{TWindowState::wsNormal, SW_SHOWNORMAL},
                          {TWindowState::wsMinimized, SW_MINIMIZE},
                          {TWindowState::wsMaximized, SW_SHOWMAXIMIZED}};
    // Each case writes over the same file, so each read sees that case's state alone.
    for (const Case& c : cases) {
        TShellLink link = Link();
        link.WindowState = c.state;
        link.CreateLink();
        std::optional<ReadBack> read = Read(linkFile);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->showCommand, c.command) << static_cast<int>(c.state);
    }
}

TEST_F(ShellLinkTest, TheTargetFillsDescriptionAndFolderOnceAndOnlyWhenEmpty) {
    TShellLink link;
    // Setting the empty value a new link already has changes nothing, so no defaults are filled.
    link.SetFileName("");
    EXPECT_EQ(link.Description, "") << "an equal value changes nothing";
    link.SetFileName("C:\\Apps\\Tool.exe");
    EXPECT_EQ(link.Description, "Tool");
    EXPECT_EQ(link.WorkDir, "C:\\Apps");
    // Once filled, Description and WorkDir stay when the target changes.
    link.SetFileName("D:\\Other\\Else.exe");
    EXPECT_EQ(link.Description, "Tool") << "filled from the first target only";
    EXPECT_EQ(link.WorkDir, "C:\\Apps");

    TShellLink own;
    own.Description = "mine";
    // A description set beforehand is kept, while the still empty WorkDir is filled.
    own.SetFileName("C:\\Tool.exe");
    EXPECT_EQ(own.Description, "mine");
    EXPECT_EQ(own.WorkDir, "C:\\") << "a drive root keeps its backslash";
}

TEST_F(ShellLinkTest, WithoutANameTheShortcutIsNamedAfterTheTarget) {
    TShellLink link = Link();
    link.SetName("");
    // Without a name, the target's name minus its extension names the file.
    const std::wstring byTarget = sendTo + L"\\ツール.lnk";
    EXPECT_EQ(link.LinkPath(), byTarget);
    link.SetName("a.b");
    EXPECT_EQ(link.LinkPath(), sendTo + L"\\a.b.lnk") << "a dotted name is kept whole";
}

TEST_F(ShellLinkTest, ASecondCreateReplacesTheShortcut) {
    TShellLink link = Link();
    link.Arguments = "first";
    link.CreateLink();
    link.Arguments = "second";
    // The second CreateLink writes over the existing file instead of failing on it.
    link.CreateLink();
    std::optional<ReadBack> read = Read(linkFile);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->arguments, L"second");
}

TEST_F(ShellLinkTest, WithoutATargetTheShortcutStartsTheRunningProgram) {
    TShellLink link;
    link.SetName(name);
    link.LinkType = TShellLinkType::lnkSendTo;
    link.CreateLink();
    wchar_t own[MAX_PATH];
    // Without a target the link points at this test program, so its own module path is the
    // expected target.
    GetModuleFileNameW(nullptr, own, MAX_PATH);
    std::optional<ReadBack> read = Read(linkFile);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->path, own);
    // With no target to name it, the description comes from the running program.
    EXPECT_EQ(read->description, L"shell_link_tests");
}

TEST_F(ShellLinkTest, DeleteRemovesTheShortcutAndAMissingOneIsNoError) {
    TShellLink link = Link();
    link.CreateLink();
    ASSERT_TRUE(Exists(linkFile));
    link.DeleteLink();
    EXPECT_FALSE(Exists(linkFile));
    // Deleting a shortcut that is already gone must not throw.
    EXPECT_NO_THROW(link.DeleteLink());
}

TEST_F(ShellLinkTest, DeleteWithoutNameOrTargetDeletesNothing) {
    // What a path from neither would have named.
    const std::wstring bare = sendTo + L"\\.lnk";
    CloseHandle(CreateFileW(bare.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr));
    TShellLink link;
    link.LinkType = TShellLinkType::lnkSendTo;
    // With neither name nor target, DeleteLink must not use the bare ".lnk" path, so the file made
    // above survives it.
    link.DeleteLink();
    EXPECT_TRUE(Exists(bare));
    DeleteFileW(bare.c_str());
}

TEST_F(ShellLinkTest, AFolderWithoutAFileSystemPathIsRefusedBeforeAnythingIsWritten) {
    struct Case {
        TShellLinkType type;
        const char* message;
    };
    const Case cases[] = {
        // No folder has this identifier.
        {TShellLinkType::lnkReserved5, "Error in GetSpecialFolderLocation"},
        // The Internet, a folder of the shell alone.
        {TShellLinkType::lnkReserved1, "Error in GetPathFromIDList"},
        {TShellLinkType::lnkControls, "Error in GetPathFromIDList"},
        {TShellLinkType::lnkPrinters, "Error in GetPathFromIDList"},
        {TShellLinkType::lnkBitBucket, "Error in GetPathFromIDList"},
        {TShellLinkType::lnkDrives, "Error in GetPathFromIDList"},
    };
    for (const Case& c : cases) {
        TShellLink link = Link();
        link.LinkType = c.type;
        // CreateLink and DeleteLink are each called through a member pointer, and both must throw
        // the same message for a folder without a path.
        for (auto call : {&TShellLink::CreateLink, &TShellLink::DeleteLink}) {
            try {
                (link.*call)();
                // Reached only when the call returned without throwing.
                ADD_FAILURE() << "no error for " << static_cast<int>(c.type);
            } catch (const EShellLinkError& e) {
                EXPECT_STREQ(e.what(), c.message) << static_cast<int>(c.type);
            }
        }
    }
}

TEST_F(ShellLinkTest, AShortcutThatCannotBeSavedIsAnError) {
    // A folder of the shortcut's name stands where the file would go.
    ASSERT_TRUE(CreateDirectoryW(linkFile.c_str(), nullptr));
    TShellLink link = Link();
    try {
        link.CreateLink();
        ADD_FAILURE() << "saved over a folder";
    } catch (const EShellLinkError& e) {
        EXPECT_STREQ(e.what(), "Error in Save");
    }
    RemoveDirectoryW(linkFile.c_str());
}

TEST_F(ShellLinkTest, APathTooLongForTheShellIsRefused) {
    TShellLink link = Link();
    // A name of MAX_PATH characters makes the full link path longer than MAX_PATH, so both calls
    // must throw.
    link.SetName(std::string(MAX_PATH, 'x'));
    EXPECT_THROW(link.CreateLink(), EShellLinkError);
    EXPECT_THROW(link.DeleteLink(), EShellLinkError);
}

// An object with IUnknown alone, handed over as a link object: it has no
// IPersistFile, and nothing past QueryInterface may be called on it.
struct NotALink : IUnknown {
    // Starts at 1 for the owner on the stack; Release never frees, so the test can read the count
    // afterwards.
    ULONG references = 1;
    // Answers only IUnknown, so a request for IPersistFile gets E_NOINTERFACE and a null pointer.
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override {
        *object = nullptr;
        if (iid == IID_IUnknown) {
            *object = this;
            AddRef();
            return S_OK;
        }
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++references; }
    ULONG STDMETHODCALLTYPE Release() override { return --references; }
};

TEST_F(ShellLinkTest, NoLinkObjectOrNoPersistFileWritesNothing) {
    TShellLink link = Link();
    // CreateObject stands in for making the link object; a failing HRESULT must come out as an
    // EOleSysError carrying that result and a message.
    link.CreateObject = [](IShellLinkW** made) {
        *made = nullptr;
        return E_OUTOFMEMORY;
    };
    try {
        link.CreateLink();
        ADD_FAILURE() << "no error without a link object";
    } catch (const EOleSysError& e) {
        EXPECT_EQ(e.Result(), E_OUTOFMEMORY);
        EXPECT_STRNE(e.what(), "");
    }

    NotALink object;
    link.CreateObject = [&](IShellLinkW** made) {
        *made = reinterpret_cast<IShellLinkW*>(static_cast<IUnknown*>(&object));
        return S_OK;
    };
    try {
        link.CreateLink();
        ADD_FAILURE() << "no error without IPersistFile";
    } catch (const EShellLinkError& e) {
        EXPECT_STREQ(e.what(), "Error in QueryInterface");
    }
    // The count falls from 1 to 0, so CreateLink released the object once it failed.
    EXPECT_EQ(object.references, 0u) << "released";
    EXPECT_FALSE(Exists(linkFile));
}

}  // namespace
}  // namespace kalvort
