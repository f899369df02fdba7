#include "ui/Icons.h"

#include <shellapi.h>

#include "ui/WinText.h"

namespace kalvort {

std::unique_ptr<TIcon> GetFileIcon(const std::string& path, bool large) {
    SHFILEINFOW info{};
    UINT flags = SHGFI_ICON | SHGFI_DISPLAYNAME | SHGFI_SYSICONINDEX;
    if (!large) flags |= SHGFI_SMALLICON;
    // The answer is the system's image list, which is never destroyed; the
    // icon is a copy of our own.
    SHGetFileInfoW(Widen(path).c_str(), 0, &info, sizeof info, flags);
    return std::make_unique<TIcon>(info.hIcon);
}

}  // namespace kalvort
