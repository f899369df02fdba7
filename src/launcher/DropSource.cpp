/*
 * Registers the shell's drag clipboard formats on the first call and returns the same table
 * afterwards. The function-local static is built only once. Registering a name again would return
 * the same number, so every caller sees one consistent set.
 */
#include "launcher/DropSource.h"

namespace kalvort {

const TDropFormats& DropFormats() {
    static const TDropFormats formats = [] {
        auto registered = [](const wchar_t* name) {
            return static_cast<CLIPFORMAT>(RegisterClipboardFormatW(name));
        };
        TDropFormats f;
        f.FileContents = registered(L"FileContents");
        f.FileDescriptor = registered(L"FileGroupDescriptor");
        f.ShellIDList = registered(L"Shell IDList Array");
        f.PreferredDropEffect = registered(L"Preferred DropEffect");
        f.InetURL = registered(L"UniformResourceLocator");
        f.FileNameMap = registered(L"FileNameMap");
        f.FileNameMapW = registered(L"FileNameMapW");
        return f;
    }();
    return formats;
}

}  // namespace kalvort
