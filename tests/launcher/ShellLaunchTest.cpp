// Launchers started through the real shell: a small program of ours records
// the command line and the current folder it was started with.

#include <gtest/gtest.h>
#include <windows.h>

#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ExecObj.h"
#include "e2e/Driver.h"
#include "ui/Application.h"
#include "ui/FileSystem.h"
#include "ui/Shell.h"
#include "ui/WinText.h"

namespace kalvort {
namespace {

struct Record {
    std::string commandLine;
    std::string folder;
};

class ShellLaunchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The Japanese folder names below only produce the 0x5C trailing byte under code page 932
        // (Shift-JIS), so the tests stop here on any other ANSI code page.
        ASSERT_EQ(GetACP(), 932u);
        TRoot::ResetClassWide();
        TRoot::SetShell(&Shell());
        TRoot::SetFileSystem(&FileSystem());
        // Records each message box's text and answers IDOK without showing anything, so nothing
        // blocks and every test can check at its end that no box was raised.
        Application().OnMessageBox = [this](const std::string& text, const std::string&, UINT) {
            boxes_.push_back(text);
            return IDOK;
        };
        scratch_ = std::make_unique<e2e::ScratchFolder>(L"kalvort 起動テスト");
        // 表 and ソ end in the byte 0x5C in Shift-JIS.
        programFolder_ = *scratch_ / L"プログラム 表ソ\\";
        workFolder_ = *scratch_ / L"作業 フォルダ";
        CreateDirectoryW(programFolder_.c_str(), nullptr);
        CreateDirectoryW(workFolder_.c_str(), nullptr);
        program_ = programFolder_ + L"記録する.exe";
        record_ = programFolder_ + L"記録する.txt";
        ASSERT_TRUE(CopyFileW((e2e::BinFolder() + L"record_args.exe").c_str(), program_.c_str(), FALSE))
            << "record_args.exe is built beside the tests";
    }
    void TearDown() override {
        // Items are released first, then the class-wide shell and file system set in SetUp are
        // cleared, and the scratch folder goes last.
        root_.reset();
        TRoot::ResetClassWide();
        Application().OnMessageBox = nullptr;
        scratch_.reset();
    }

    template <class T>
    T* Add(const std::wstring& file) {
        // The raw pointer is taken before ownership moves into root_; it stays valid until root_
        // drops the item, for example on ClearItems.
        auto item = MakeItem<T>(root_.get());
        T* raw = item.get();
        raw->SetFileName(Narrow(file));
        root_->AddItem(std::move(item));
        return raw;
    }

    // What the started program wrote, once it has.
    std::optional<Record> WaitForRecord() {
        // Polls 200 times at 50 ms, giving the started program about ten seconds to write its
        // file.
        for (int i = 0; i < 200; ++i) {
            Record record;
            {
                std::ifstream in(record_.c_str(), std::ios::binary);
                if (!in) {
                    Sleep(50);
                    continue;
                }
                // The file holds two lines: the command line first, then the current folder.
                std::getline(in, record.commandLine);
                std::getline(in, record.folder);
            }
            // Gone before the next start, so no record is read twice.
            EXPECT_TRUE(DeleteFileW(record_.c_str()));
            return record;
        }
        return std::nullopt;
    }

    std::unique_ptr<e2e::ScratchFolder> scratch_;
    std::wstring programFolder_, workFolder_, program_, record_;
    std::vector<std::string> boxes_;
    Owned<TRoot> root_ = MakeItem<TRoot>();
};

TEST_F(ShellLaunchTest, AProgramLauncherStartsWithItsParametersAndWorkingFolder) {
    // The quoted pair and the Japanese word check that quoting and non-ASCII text reach the
    // program unchanged.
    const std::string parameters = "first \"two words\" 日本語";
    struct Case {
        const char* name;
        std::wstring workingFolder;
        std::wstring folderSeen;  // the process sees it without a trailing backslash
    } cases[] = {
        {"own working folder", workFolder_, workFolder_},
        {"blank: the program's folder", L"", programFolder_.substr(0, programFolder_.size() - 1)},
        {"blanks only: the same", L"   ", programFolder_.substr(0, programFolder_.size() - 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing the items invalidates the previous iteration's launcher, so each case starts
        // from one fresh item.
        root_->ClearItems();
        TLauncherExec* launcher = Add<TLauncherExec>(program_);
        launcher->SetParameters(parameters);
        launcher->SetWorkingFolder(Narrow(c.workingFolder));

        launcher->Execute(nullptr);

        auto record = WaitForRecord();
        ASSERT_TRUE(record) << "the program did not start";
        EXPECT_EQ(record->folder, Narrow(c.folderSeen));
        // Checked first so that the substr below cannot throw std::out_of_range on a short command
        // line.
        ASSERT_GE(record->commandLine.size(), parameters.size());
        EXPECT_EQ(record->commandLine.substr(record->commandLine.size() - parameters.size()), parameters);
        EXPECT_NE(record->commandLine.find(Narrow(L"記録する.exe")), std::string::npos);
        EXPECT_EQ(launcher->UseCount(), 0) << "program starts are counted by the watcher";
    }
    EXPECT_TRUE(boxes_.empty());

    // A launcher whose program is gone starts nothing and says nothing.
    DeleteFileW(program_.c_str());
    Add<TLauncherExec>(program_)->Execute(nullptr);
    // No record can be awaited here, so a fixed wait gives a wrongly started program time to write
    // one.
    Sleep(300);
    EXPECT_EQ(GetFileAttributesW(record_.c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(boxes_.empty());
}

TEST_F(ShellLaunchTest, AURLLauncherHandsItsAddressToTheShell) {
    // A private scheme whose handler is the recording program (in the
    // classes root: Wine's shell does not read the per-user classes).
    const std::wstring key = L"kalvorttest";
    HKEY scheme = nullptr, command = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CLASSES_ROOT, key.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &scheme,
                              nullptr),
              ERROR_SUCCESS);
    // An empty "URL Protocol" value marks the key as a URL scheme; the size covers only the
    // terminating wide character.
    RegSetValueExW(scheme, L"URL Protocol", 0, REG_SZ, reinterpret_cast<const BYTE*>(L""), sizeof(wchar_t));
    ASSERT_EQ(RegCreateKeyExW(scheme, L"shell\\open\\command", 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                              &command, nullptr),
              ERROR_SUCCESS);
    // The shell substitutes the address for %1, so the recorder receives it as a quoted argument.
    std::wstring handler = L"\"" + program_ + L"\" \"%1\"";
    RegSetValueExW(command, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(handler.c_str()),
                   static_cast<DWORD>((handler.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(command);
    RegCloseKey(scheme);

    TLauncherURL* launcher = Add<TLauncherURL>(L"kalvorttest:hello/world?x=1");
    launcher->Execute(nullptr);
    auto record = WaitForRecord();
    // The scheme is removed before any ASSERT can return early, so a failure does not leave it
    // registered.
    RegDeleteTreeW(HKEY_CLASSES_ROOT, key.c_str());
    ASSERT_TRUE(record) << "the address did not reach its handler";
    // Searched rather than compared, since the handler's own path precedes the address on the
    // command line.
    EXPECT_NE(record->commandLine.find("kalvorttest:hello/world?x=1"), std::string::npos)
        << record->commandLine;
    EXPECT_EQ(launcher->UseCount(), 0);
    EXPECT_TRUE(boxes_.empty());
}

}  // namespace
}  // namespace kalvort
