/*
 * Wraps Win32 handles in std::unique_ptr aliases whose deleters call each handle's own release
 * function, so a handle is freed when its owner is destroyed or reset. UniqueOf turns the handle
 * type into unique_ptr's element type. SelectObjectScope pairs a SelectObject call with the one
 * that undoes it.
 */
#pragma once
// Owners for Win32 handles: each frees its handle exactly once.

#include <windows.h>

#include <memory>
#include <type_traits>

namespace kalvort {

namespace detail {
// Skips both null and INVALID_HANDLE_VALUE, the two values that mean no kernel object.
struct HandleCloser {
    void operator()(HANDLE h) const {
        if (h && h != INVALID_HANDLE_VALUE) CloseHandle(h);
    }
};
struct KeyCloser {
    void operator()(HKEY k) const { RegCloseKey(k); }
};
// DeleteObject frees any GDI object, so this one deleter serves fonts, brushes and bitmaps alike.
struct GdiDeleter {
    void operator()(void* object) const { DeleteObject(static_cast<HGDIOBJ>(object)); }
};
struct IconDestroyer {
    void operator()(HICON icon) const { DestroyIcon(icon); }
};
struct MenuDestroyer {
    void operator()(HMENU menu) const { DestroyMenu(menu); }
};
struct LibraryFreer {
    void operator()(HMODULE module) const { FreeLibrary(module); }
};
struct WindowDestroyer {
    void operator()(HWND wnd) const { DestroyWindow(wnd); }
};
}  // namespace detail

// Handle types are pointers, so unique_ptr stores the handle itself and calls the deleter only
// when it is non-null.
template <class H, class D>
using UniqueOf = std::unique_ptr<std::remove_pointer_t<H>, D>;

// Kernel objects; INVALID_HANDLE_VALUE counts as none.
using UniqueHandle = UniqueOf<HANDLE, detail::HandleCloser>;
// A failed open's INVALID_HANDLE_VALUE becomes an empty owner, which tests false.
inline UniqueHandle OwnHandle(HANDLE h) {
    return UniqueHandle(h == INVALID_HANDLE_VALUE ? nullptr : h);
}

using UniqueKey = UniqueOf<HKEY, detail::KeyCloser>;
using UniqueFont = UniqueOf<HFONT, detail::GdiDeleter>;
using UniqueBrush = UniqueOf<HBRUSH, detail::GdiDeleter>;
using UniqueBitmap = UniqueOf<HBITMAP, detail::GdiDeleter>;
using UniqueIcon = UniqueOf<HICON, detail::IconDestroyer>;
using UniqueMenu = UniqueOf<HMENU, detail::MenuDestroyer>;
using UniqueLibrary = UniqueOf<HMODULE, detail::LibraryFreer>;
using UniqueWindow = UniqueOf<HWND, detail::WindowDestroyer>;

// Selects an object into a device context for its lifetime.
class SelectObjectScope {
public:
    // Keeps the object that was selected before and puts it back on destruction, so nested scopes
    // unwind in reverse order.
    SelectObjectScope(HDC dc, HGDIOBJ object) : dc_(dc), old_(SelectObject(dc, object)) {}
    ~SelectObjectScope() { SelectObject(dc_, old_); }
    SelectObjectScope(const SelectObjectScope&) = delete;
    SelectObjectScope& operator=(const SelectObjectScope&) = delete;

private:
    HDC dc_;
    HGDIOBJ old_;
};

}  // namespace kalvort
