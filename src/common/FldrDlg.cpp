#include "common/FldrDlg.h"

#include "ui/Application.h"
#include "ui/Forms.h"
#include "ui/WinText.h"

namespace kalvort {

UINT FolderDlgFlags(TFolderDlgOptions options) {
    using enum TFolderDlgOption;
    const struct {
        TFolderDlgOption option;
        UINT flag;
    } flags[] = {
        {bifBrowseForComputer, BIF_BROWSEFORCOMPUTER}, {bifBrowseForPrinter, BIF_BROWSEFORPRINTER},
        {bifDontGoBelowDomain, BIF_DONTGOBELOWDOMAIN}, {bifReturnFSAncestors, BIF_RETURNFSANCESTORS},
        {bifReturnOnlyFSDirs, BIF_RETURNONLYFSDIRS},   {bifStatusText, BIF_STATUSTEXT},
    };
    UINT result = 0;
    for (const auto& f : flags)
        if (options.Contains(f.option)) result |= f.flag;
    return result;
}

TFolderBrowser TFolderBrowser::Shell() {
    return {
        [](BROWSEINFOW& info) { return SHBrowseForFolderW(&info); },
        [](PCIDLIST_ABSOLUTE list, wchar_t* path) { return SHGetPathFromIDListW(list, path) != FALSE; },
        // The shell's allocator is the COM task allocator.
        [](PIDLIST_ABSOLUTE list) { CoTaskMemFree(list); },
    };
}

TFolderDialog::TFolderDialog(TForm* owner) : owner_(owner) {}

HWND TFolderDialog::OwnerWindow() const {
    // Under a hidden owner the rest of the program would stay usable while
    // the browser is open.
    if (owner_ && IsWindowVisible(owner_->Handle())) return owner_->Handle();
    HWND active = Application().ActiveOwner();
    if (active != Application().Handle()) return active;
    TForm* main = Application().MainForm();
    if (main && IsWindowVisible(main->Handle())) return main->Handle();
    return active;
}

bool TFolderDialog::Execute() {
    std::wstring title = Widen(title_);
    wchar_t displayName[MAX_PATH] = {};  // the browser wants it; it is not used
    BROWSEINFOW info{};
    info.hwndOwner = OwnerWindow();
    info.pidlRoot = nullptr;
    info.pszDisplayName = displayName;
    info.lpszTitle = title.c_str();
    info.ulFlags = FolderDlgFlags(option_);
    info.lpfn = nullptr;
    info.lParam = 0;

    HWND active = GetActiveWindow();
    PIDLIST_ABSOLUTE list = nullptr;
    {
        // The browser disables its owner only; the program's other windows wait too.
        ModalScope modal(info.hwndOwner);
        list = Browser.Browse(info);
    }
    if (active && active != GetActiveWindow() && IsWindowVisible(active)) SetActiveWindow(active);
    if (!list) return false;

    struct Freer {
        const TFolderBrowser& browser;
        PIDLIST_ABSOLUTE list;
        ~Freer() { browser.Free(list); }
    } freer{Browser, list};
    wchar_t path[MAX_PATH] = {};
    // A confirmed item without a path (a computer, a printer) is no choice of a folder.
    if (!Browser.GetPath(list, path)) return false;
    path[MAX_PATH - 1] = L'\0';
    FolderName = Narrow(path);
    return true;
}

}  // namespace kalvort
