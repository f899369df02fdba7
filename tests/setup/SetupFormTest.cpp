// The setup's dialog made in the test process as Setup.exe makes it, never
// shown: the fonts its labels have and how heavy each draws its text.

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>

#include "e2e/Driver.h"
#include "setup/Setup.h"
#include "setup/SetupMainForm.h"
#include "setup/SetupWin32.h"
#include "ui/TextCodec.h"

namespace kalvort::setup {
namespace {

// The per-user keys the dialog opens, below a key of the test's own.
constexpr wchar_t kScratchKey[] = L"Software\\KalvortTests\\SetupForm";

LOGFONTW FontOf(HWND control) {
    LOGFONTW font{};
    const auto handle = reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0));
    EXPECT_NE(handle, nullptr) << "the control has a font of its own or the dialog's";
    if (handle) GetObjectW(handle, sizeof font, &font);
    return font;
}

// How many pixels of the control's text are drawn dark (or red) for each
// pixel of its width: the weight of its strokes, whatever the text says.
double Ink(HWND control) {
    RECT rect{};
    GetClientRect(control, &rect);
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = rect.right;
    info.bmiHeader.biHeight = -rect.bottom;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    HGDIOBJ old = SelectObject(dc, bitmap);
    FillRect(dc, &rect, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    SendMessageW(control, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), PRF_CLIENT);
    GdiFlush();
    const auto* pixels = static_cast<const RGBQUAD*>(bits);
    int dark = 0, left = rect.right, right = -1;
    for (int y = 0; y < rect.bottom; ++y)
        for (int x = 0; x < rect.right; ++x) {
            const RGBQUAD p = pixels[y * rect.right + x];
            if (p.rgbRed + p.rgbGreen + p.rgbBlue >= 300 && !(p.rgbRed > 160 && p.rgbGreen < 90)) continue;
            ++dark;
            left = std::min(left, x);
            right = std::max(right, x);
        }
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    return right < left ? 0.0 : static_cast<double>(dark) / (right - left + 1);
}

class SetupDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        e2e::DeleteRegistryKey(kScratchKey);
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratchKey, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr,
                                  &scratch_, nullptr),
                  ERROR_SUCCESS);
        user_.SetRootKey(scratch_);
    }
    void TearDown() override {
        user_.CloseKey();
        RegCloseKey(scratch_);
        e2e::DeleteRegistryKey(kScratchKey);
    }

    TRegistry& User() { return user_; }

private:
    HKEY scratch_ = nullptr;
    TRegistry user_;
};

TEST_F(SetupDialogTest, TheSubjectAndTheRedNoteAreDrawnInBoldTheFolderLabelInTheDialogsFont) {
    TWin32SetupFiles files;
    TMachineRegistry machine;
    TWin32SetupSystem system;
    TWin32ShellLinks links;
    TWin32SetupUI ui;
    TSetup setup({files, User(), machine, system, links, ui, AnsiCodec()}, {});
    TSetupMainForm form(setup);

    struct Row {
        const TLabel& label;
        LONG weight;
    };
    for (const Row& row : {Row{form.SubjectLabel, FW_BOLD}, Row{form.InstallNoteLabel, FW_BOLD},
                           Row{form.Label2, FW_NORMAL}}) {
        SCOPED_TRACE(row.label.Name());
        const LOGFONTW font = FontOf(row.label.Handle());
        EXPECT_EQ(font.lfWeight, row.weight);
        EXPECT_EQ(std::wstring(font.lfFaceName), L"ＭＳ Ｐゴシック");
        EXPECT_EQ(font.lfHeight, -12);
        EXPECT_EQ(font.lfCharSet, SHIFTJIS_CHARSET);
    }
    // A bold that the system makes up for a face without one can come out
    // no heavier than the plain text: what counts is what is drawn.
    const double plain = Ink(form.Label2.Handle());
    ASSERT_GT(plain, 0.5) << "the folder label draws its text";
    EXPECT_GT(Ink(form.SubjectLabel.Handle()), 1.4 * plain);
    EXPECT_GT(Ink(form.InstallNoteLabel.Handle()), 1.4 * plain);
}

}  // namespace
}  // namespace kalvort::setup
