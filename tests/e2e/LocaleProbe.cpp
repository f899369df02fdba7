// Checks that Wine runs as a Japanese system: ANSI code page 932 and file
// names in Japanese that can really be made.
#include <windows.h>

#include <cstdio>
#include <string>

int main() {
    UINT acp = GetACP();
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    std::wstring path = std::wstring(temp) + L"日本語の名前.txt";
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    bool created = file != INVALID_HANDLE_VALUE;
    if (created) {
        CloseHandle(file);
        DeleteFileW(path.c_str());
    }
    std::printf("ANSI code page %u, Japanese file name %s\n", acp, created ? "ok" : "FAILED");
    return acp == 932 && created ? 0 : 1;
}
