// The main window's application watching on the real process listing: what
// the scans keep open between them, in a window made in the test process.

#include <gtest/gtest.h>
#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "e2e/Driver.h"
#include "launcher/Main.h"

namespace kalvort {
namespace {

// How many handles this process holds, as the system lists them.
int OwnHandleCount() {
    struct Entry {
        ULONG OwnerPid;
        BYTE ObjectType;
        BYTE HandleFlags;
        USHORT HandleValue;
        PVOID ObjectPointer;
        ULONG AccessMask;
    };
    using Query = LONG(NTAPI*)(ULONG klass, PVOID buffer, ULONG size, PULONG returned);
    constexpr ULONG kSystemHandleInformation = 16;
    constexpr LONG kInfoLengthMismatch = static_cast<LONG>(0xC0000004);
    auto query = reinterpret_cast<Query>(reinterpret_cast<void (*)()>(
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQuerySystemInformation")));
    if (!query) return -1;
    std::vector<BYTE> buffer(1 << 16);
    ULONG returned = 0;
    LONG status;
    while ((status = query(kSystemHandleInformation, buffer.data(), static_cast<ULONG>(buffer.size()),
                           &returned)) == kInfoLengthMismatch)
        buffer.resize(buffer.size() * 2);
    if (status != 0) return -1;
    const ULONG count = *reinterpret_cast<const ULONG*>(buffer.data());
    const auto* entries = reinterpret_cast<const Entry*>(buffer.data() + sizeof(void*));
    int own = 0;
    for (ULONG i = 0; i < count; ++i)
        if (entries[i].OwnerPid == GetCurrentProcessId()) ++own;
    return own;
}

class MainWatchTest : public ::testing::Test {
protected:
    MainWatchTest() : scratch_(L"kalvort 監視テスト") {
        e2e::DeleteRegistryKey(e2e::kProductKey);
        e2e::WriteRegistryDword(e2e::kProductKey, L"UseWatchApp", 1);
        // The scans' saves go to the scratch folder, not beside the tests.
        e2e::WriteRegistryString(e2e::kProductKey, L"DataFileName", scratch_ / L"監視.dat");
    }
    ~MainWatchTest() override {
        main_.reset();
        for (HANDLE process : programs_) {
            TerminateProcess(process, 0);
            WaitForSingleObject(process, 5000);
            CloseHandle(process);
        }
        e2e::DeleteRegistryKey(e2e::kProductKey);
    }

    // A program that keeps running until the test ends it.
    void StartProgram(const std::wstring& name) {
        const std::wstring path = scratch_ / name;
        ASSERT_TRUE(CopyFileW((e2e::BinFolder() + L"watch_target.exe").c_str(), path.c_str(), FALSE));
        std::wstring line = L"\"" + path + L"\"";
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        ASSERT_TRUE(CreateProcessW(path.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                                   &si, &pi));
        CloseHandle(pi.hThread);
        programs_.push_back(pi.hProcess);
    }

    e2e::ScratchFolder scratch_;
    std::vector<HANDLE> programs_;
    std::unique_ptr<TKalvortMain> main_;
};

// Every process the scans could read is kept open until it ends, so that
// its program is not read again at every scan; once watching is off no scan
// comes, and they are closed at once.
TEST_F(MainWatchTest, SwitchingWatchingOffClosesTheProcessesTheScansKeptOpen) {
    for (const wchar_t* name : {L"一.exe", L"二.exe", L"三.exe"}) StartProgram(name);
    // The window's creation scans once.
    main_ = std::make_unique<TKalvortMain>(std::vector<std::string>{});
    const int watching = OwnHandleCount();
    ASSERT_GT(watching, 0);
    main_->SetUseWatchApp(false);
    EXPECT_GE(watching - OwnHandleCount(), 3) << "the three programs' processes are still open";
}

}  // namespace
}  // namespace kalvort
