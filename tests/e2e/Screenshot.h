/*
 * Copies a rectangle of screen or window pixels into a top-down 24-bit DIB through BitBlt, then
 * keeps those bytes in pixels_ so that At, Colours and SavePng can read them after the GDI objects
 * are freed. left_ and top_ stay in screen coordinates, so every lookup takes a screen point and
 * subtracts them. SavePng builds a whole PNG in memory from the kept pixels, using stored deflate
 * blocks and checksums computed by hand, and writes it in one call.
 */
#pragma once
// A picture of part of the screen, taken from inside a test: the desktop's
// pixels copied into a DIB and written as a PNG file, kept in the build
// folder as an artefact to look at.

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
        // Rows are Stride() bytes apart and each pixel takes three bytes in blue, green, red
        // order, which the return reverses into a COLORREF.
        const std::uint8_t* p = &pixels_[static_cast<size_t>(y) * Stride() + static_cast<size_t>(x) * 3];
        return RGB(p[2], p[1], p[0]);
    }

    // How many different colours the screen rectangle Area holds.
    int Colours(const RECT& area) const {
        // Each pixel gets a linear search of the colours seen so far, and points outside the copy
        // all count as the one colour CLR_INVALID.
        std::vector<COLORREF> seen;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x) {
                COLORREF c = At(x, y);
                if (std::find(seen.begin(), seen.end(), c) == seen.end()) seen.push_back(c);
            }
        return static_cast<int>(seen.size());
    }

    // Writes the picture as a PNG file: 8-bit RGB rows, kept in stored
    // (uncompressed) deflate blocks, which any viewer reads.
    bool SavePng(const std::wstring& path) const {
        std::vector<std::uint8_t> raw;
        raw.reserve(static_cast<size_t>(height_) * (static_cast<size_t>(width_) * 3 + 1));
        for (int y = 0; y < height_; ++y) {
            raw.push_back(0);  // filter: none
            const std::uint8_t* row = &pixels_[static_cast<size_t>(y) * Stride()];
            for (int x = 0; x < width_; ++x) {
                raw.push_back(row[x * 3 + 2]);
                raw.push_back(row[x * 3 + 1]);
                raw.push_back(row[x * 3]);
            }
        }
        std::vector<std::uint8_t> zlib{0x78, 0x01};
        // The at == 0 test makes an empty picture still emit one empty final block. A 35x35
        // picture gives 35 * 106 = 3710 raw bytes, which fit in one block marked last.
        for (size_t at = 0; at == 0 || at < raw.size();) {
            const size_t size = std::min<size_t>(raw.size() - at, 65535);
            const bool last = at + size == raw.size();
            zlib.push_back(last ? 1 : 0);
            zlib.push_back(static_cast<std::uint8_t>(size));
            zlib.push_back(static_cast<std::uint8_t>(size >> 8));
            // A stored block's header holds the length and then its ones' complement, both
            // little-endian.
            zlib.push_back(static_cast<std::uint8_t>(~size));
            zlib.push_back(static_cast<std::uint8_t>(~size >> 8));
            zlib.insert(zlib.end(), raw.begin() + static_cast<std::ptrdiff_t>(at),
                        raw.begin() + static_cast<std::ptrdiff_t>(at + size));
            at += size;
            if (last) break;
        }
        // The Adler-32 checksum of the uncompressed bytes, which closes the zlib stream in
        // big-endian order.
        std::uint32_t a = 1, b = 0;
        for (std::uint8_t c : raw) {
            a = (a + c) % 65521;
            b = (b + a) % 65521;
        }
        PutBigEndian(zlib, (b << 16) | a);

        std::vector<std::uint8_t> file{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
        std::vector<std::uint8_t> header;
        PutBigEndian(header, static_cast<std::uint32_t>(width_));
        PutBigEndian(header, static_cast<std::uint32_t>(height_));
        header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no interlace
        PutChunk(file, "IHDR", header);
        PutChunk(file, "IDAT", zlib);
        PutChunk(file, "IEND", {});

        HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (out == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        BOOL ok = WriteFile(out, file.data(), static_cast<DWORD>(file.size()), &written, nullptr);
        CloseHandle(out);
        return ok && written == file.size();
    }

private:
    Screenshot(HWND window, const RECT& area, int sourceX, int sourceY)
        : left_(area.left), top_(area.top), width_(area.right - area.left), height_(area.bottom - area.top) {
        BITMAPINFO info = Info();
        // A window DC has its origin at the window's top-left corner, so the window constructor
        // passes source 0, 0, while the desktop one passes the area's own corner.
        HDC source = window ? GetWindowDC(window) : GetDC(nullptr);
        HDC memory = CreateCompatibleDC(source);
        void* bits = nullptr;
        HBITMAP bitmap = CreateDIBSection(source, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
        HGDIOBJ old = SelectObject(memory, bitmap);
        copied_ = BitBlt(memory, 0, 0, width_, height_, source, sourceX, sourceY, SRCCOPY) != FALSE;
        // GDI may batch its drawing, so the flush comes before the DIB's bits are read.
        GdiFlush();
        const auto* bytes = static_cast<const std::uint8_t*>(bits);
        // The bytes are copied out because the DIB section that holds them is deleted a few lines
        // below.
        pixels_.assign(bytes, bytes + Stride() * height_);
        SelectObject(memory, old);
        DeleteObject(bitmap);
        DeleteDC(memory);
        // With a null window, this releases the desktop DC taken by GetDC(nullptr).
        ReleaseDC(window, source);
    }
    static void PutBigEndian(std::vector<std::uint8_t>& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(value >> shift));
    }
    static void PutChunk(std::vector<std::uint8_t>& out, const char (&type)[5], const std::vector<std::uint8_t>& data) {
        PutBigEndian(out, static_cast<std::uint32_t>(data.size()));
        // The chunk's CRC-32 covers its type and data but not its length, so it starts after the
        // length written just above.
        const size_t from = out.size();
        out.insert(out.end(), type, type + 4);
        out.insert(out.end(), data.begin(), data.end());
        std::uint32_t crc = 0xFFFFFFFFu;
        for (size_t i = from; i < out.size(); ++i) {
            crc ^= out[i];
            for (int bit = 0; bit < 8; ++bit) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
        PutBigEndian(out, ~crc);
    }
    static RECT WindowRect(HWND window) {
        RECT rect{};
        GetWindowRect(window, &rect);
        return rect;
    }
    // Each DIB row is padded to a multiple of four bytes: 35 pixels take 105 bytes, rounded up to
    // 108.
    size_t Stride() const { return (static_cast<size_t>(width_) * 3 + 3) & ~size_t{3}; }
    BITMAPINFO Info() const {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        info.bmiHeader.biWidth = width_;
        // A negative height makes the DIB top-down, so row 0 is the area's top row, as At and
        // SavePng expect.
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
