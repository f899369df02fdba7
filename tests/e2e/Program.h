#pragma once
// A copy of watch_target.exe under a name of the test's choice: a program
// that runs until it is stopped, for the launcher's scans to find.

#include <windows.h>

#include <string>

#include "e2e/Fixture.h"

namespace kalvort::e2e {

class Program {
public:
    Program(const ScratchFolder& folder, const std::wstring& name) : path_(folder / name) {
        CopyFileW((BinFolder() + L"watch_target.exe").c_str(), path_.c_str(), FALSE);
    }
    ~Program() { Stop(); }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    const std::wstring& Path() const { return path_; }

    bool Start() {
        Stop();
        std::wstring line = Quoted(path_);
        STARTUPINFOW si{};
        si.cb = sizeof si;
        PROCESS_INFORMATION pi{};
        if (!CreateProcessW(path_.c_str(), line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si,
                            &pi))
            return false;
        CloseHandle(pi.hThread);
        process_ = pi.hProcess;
        return true;
    }
    void Stop() {
        if (!process_) return;
        TerminateProcess(process_, 0);
        WaitForSingleObject(process_, 5000);
        CloseHandle(process_);
        process_ = nullptr;
    }

private:
    std::wstring path_;
    HANDLE process_ = nullptr;
};

}  // namespace kalvort::e2e
