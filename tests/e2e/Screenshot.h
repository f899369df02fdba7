#pragma once
// A picture of part of the screen, taken from inside a test: the desktop's
// pixels copied into a DIB and written as a 24-bit BMP file, kept in the
// build folder as an artefact to look at.

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace kalvort::e2e {

class Screenshot {
public:
    // Copies Area (screen coordinates) from the desktop: what is on top there.
    explicit Screenshot(const RECT& area) : Screenshot(nullptr, area, area.left, area.top) {}
    // Copies a window of this process as it drew itself, also where another
    // window covers it.
    explicit Screenshot(HWND window) : Screenshot(window, WindowRect(window), 0, 0) {}

    bool Copied() const { return copied_; }
    int Width() const { return width_; }
    int Height() const { return height_; }

    // The pixel at screen point (X, Y), as a COLORREF.
    COLORREF At(int x, int y) const {
        x -= left_;
        y -= top_;
        if (x < 0 || y < 0 || x >= width_ || y >= height_) return CLR_INVALID;
        const std::uint8_t* p = &pixels_[static_cast<size_t>(y) * Stride() + static_cast<size_t>(x) * 3];
        return RGB(p[2], p[1], p[0]);
    }

    // How many different colours the screen rectangle Area holds.
    int Colours(const RECT& area) const {
        std::vector<COLORREF> seen;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                COLORREF c = At(x, y);
                if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            }
        return static_cast<int>(seen.size());
    }

    bool SaveBmp(const std::wstring& path) const {
        BITMAPINFO info = Info();
        info.bmiHeader.biHeight = height_;  // the file holds the rows bottom-up
        BITMAPFILEHEADER file{};
        file.bfType = 0x4D42;
        file.bfOffBits = sizeof file + sizeof info.bmiHeader;
        file.bfSize = file.bfOffBits + static_cast<DWORD>(pixels_.size());
        std::vector<std::uint8_t> bytes(sizeof file + sizeof info.bmiHeader);
        memcpy(bytes.data(), &file, sizeof file);
        memcpy(bytes.data() + sizeof file, &info.bmiHeader, sizeof info.bmiHeader);
        for (int y = height_ - 1; y >= 0; --y) {
            auto row = pixels_.begin() + static_cast<std::ptrdiff_t>(static_cast<size_t>(y) * Stride());
            bytes.insert(bytes.end(), row, row + static_cast<std::ptrdiff_t>(Stride()));
        }
        HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        BOOL ok = WriteFile(out, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(out);
        return ok && written == bytes.size();
    }

private:
    Screenshot(HWND window, const RECT& area, int sourceX, int sourceY)
        : left_(area.left), top_(area.top), width_(area.right - area.left), height_(area.bottom - area.top) {
        BITMAPINFO info = Info();
        HDC source = window ? GetWindowDC(window) : GetDC(nullptr);
        HDC memory = CreateCompatibleDC(source);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        copied_ = BitBlt(memory, 0, 0, width_, height_, source, sourceX, sourceY, SRCCOPY) != FALSE;
        GdiFlush();
        const auto* bytes = static_cast<const std::uint8_t*>(bits);
        pixels_.assign(bytes, bytes + Stride() * height_);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        ReleaseDC(window, source);
    }
    static RECT WindowRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
    size_t Stride() const { return (static_cast<size_t>(width_) * 3 + 3) & ~size_t{3}; }
    BITMAPINFO Info() const {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        info.bmiHeader.biHeight = -height_;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 24;
        info.bmiHeader.biCompression = BI_RGB;
        return info;
    }

    int left_, top_, width_, height_;
    bool copied_ = false;
    std::vector<std::uint8_t> pixels_;
};

}  // namespace kalvort::e2e
