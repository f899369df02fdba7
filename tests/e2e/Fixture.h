#pragma once
// Base of the end-to-end tests: a scratch folder with its own copy of
// Kalvort.exe, the product key cleared, and a Japanese system checked.

#include <gtest/gtest.h>

#include <memory>

#include "e2e/Driver.h"

namespace kalvort::e2e {

class LauncherTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(GetACP(), 932u) << "the tests need a Japanese system (ANSI code page 932)";
        DeleteRegistryKey(kProductKey);
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (c == '/') c = '.';
        folder = std::make_unique<ScratchFolder>(std::wstring(name.begin(), name.end()));
        kalvort = std::make_unique<Launcher>(*folder);
    }

    void TearDown() override {
        kalvort.reset();
        folder.reset();
        DeleteRegistryKey(kProductKey);
    }

    // Application watching for the next start; off, no scan adds the
    // programs a test runs.
    static void SetWatching(bool on) { WriteRegistryDword(kProductKey, L"UseWatchApp", on ? 1 : 0); }

    std::unique_ptr<ScratchFolder> folder;
    std::unique_ptr<Launcher> kalvort;
};

inline std::wstring Quoted(const std::wstring& text) {
    return L"\"" + text + L"\"";
}

}  // namespace kalvort::e2e
