#include "core/MainDrops.h"

#include <optional>
#include <utility>

#include "core/ExecObj.h"
#include "core/FileSystem.h"
#include "core/LauncherProperty.h"
#include "core/StartUp.h"
#include "core/Text.h"

namespace kalvort {

const char* const kEmptyURLMessage = "URLが空です";

namespace {

// The group the list shows, read as each dropped thing arrives: a dialog
// or a box open meanwhile may have changed it.
TCompositeItem& CurrentGroup(TRoot& root) {
    TCompositeItem* group = root.CurrentFolder();
    return group ? *group : root;
}

}  // namespace

TDropLauncher DropURLAsLauncher(TRoot& root, const std::string& title, const std::string& url,
                                IDropHost& host) {
    TDropLauncher result;
    const std::string caption = FirstLine(title);
    const std::string address = FirstLine(url);
    if (address.empty()) {
        host.Warn(kEmptyURLMessage);
    } else if (std::optional<TRefusal> refusal = StorageRefusal(
                   {{TPropertyField::Name, "名前", caption}, {TPropertyField::File, "URL", address}},
                   host.Codec())) {
        result.Refusal = PathRefusal(address, refusal->Message);
    } else {
        TCompositeItem& group = CurrentGroup(root);
        auto launcher = MakeItem<TLauncherURL>(&group);
        launcher->SetCaption(caption);
        launcher->SetFileName(address);
        result.Launcher = launcher.get();
        group.AddItem(std::move(launcher));
    }
    host.BringToFront();
    return result;
}

TDropLauncher DropFileAsLauncher(TRoot& root, const std::string& path, IDropHost& host) {
    TDropLauncher result;
    // No file or folder of Windows has a line break in its name.
    if (path.find_first_of("\r\n") != std::string::npos) return result;
    const bool isFile = host.Files().FileExists(path);
    if (!isFile && !host.Files().DirectoryExists(path)) return result;
    std::string caption = ExtractFileName(path);
    if (caption.empty()) caption = path;
    if (std::optional<TRefusal> refusal =
            StorageRefusal({{TPropertyField::Name, "名前", caption},
                            {TPropertyField::File, isFile ? "ファイル名" : "フォルダ名", path}},
                           host.Codec())) {
        result.Refusal = PathRefusal(path, refusal->Message);
        return result;
    }

    TCompositeItem& group = CurrentGroup(root);
    ItemPtr made =
        isFile ? ItemPtr(MakeItem<TLauncherExec>(&group)) : ItemPtr(MakeItem<TLauncherFolder>(&group));
    auto* launcher = static_cast<TLauncher*>(made.get());
    // Appended first: its icon is fetched for the row it already has.
    group.AddItem(std::move(made));
    launcher->SetCaption(caption);
    launcher->SetFileName(path);
    result.Launcher = launcher;
    return result;
}

}  // namespace kalvort
