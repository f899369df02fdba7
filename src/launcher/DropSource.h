#pragma once
// What the program's drop targets share: the clipboard formats they ask for,
// a reference-counted base for what OLE holds, and an owner of one COM
// reference.

#include <windows.h>

#include <utility>

namespace kalvort {

// The clipboard format numbers of the shell's drag formats, registered once.
struct TDropFormats {
    CLIPFORMAT FileContents = 0;         // "FileContents"
    CLIPFORMAT FileDescriptor = 0;       // "FileGroupDescriptor"
    CLIPFORMAT ShellIDList = 0;          // "Shell IDList Array"
    CLIPFORMAT PreferredDropEffect = 0;  // "Preferred DropEffect"
    CLIPFORMAT InetURL = 0;              // "UniformResourceLocator"
    CLIPFORMAT FileNameMap = 0;          // "FileNameMap"
    CLIPFORMAT FileNameMapW = 0;         // "FileNameMapW"
};
// Registers them, in this order, at the first call.
const TDropFormats& DropFormats();

// A component that OLE holds by reference. The count starts at 0 and
// changes only by interlocked steps; the last release frees the component.
class TInterfacedComponent {
public:
    TInterfacedComponent(const TInterfacedComponent&) = delete;
    TInterfacedComponent& operator=(const TInterfacedComponent&) = delete;

    ULONG AddReference() { return static_cast<ULONG>(InterlockedIncrement(&count_)); }
    ULONG ReleaseReference() {
        const LONG count = InterlockedDecrement(&count_);
        if (count == 0) delete this;
        return static_cast<ULONG>(count);
    }

protected:
    TInterfacedComponent() = default;
    virtual ~TInterfacedComponent() = default;

private:
    LONG count_ = 0;
};

// One reference to a COM object, released when replaced or freed.
template <class T>
class TComRef {
public:
    TComRef() = default;
    // Takes over a reference the caller already holds.
    static TComRef Adopt(T* object) {
        TComRef ref;
        ref.object_ = object;
        return ref;
    }
    // Takes a reference of its own.
    static TComRef Hold(T* object) {
        if (object) object->AddRef();
        return Adopt(object);
    }
    ~TComRef() { Reset(); }
    TComRef(TComRef&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    TComRef& operator=(TComRef&& other) noexcept {
        if (this != &other) {
            Reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    TComRef(const TComRef&) = delete;
    TComRef& operator=(const TComRef&) = delete;

    void Reset() {
        if (T* object = std::exchange(object_, nullptr)) object->Release();
    }
    T* Get() const { return object_; }
    T* operator->() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }

private:
    T* object_ = nullptr;
};

}  // namespace kalvort
