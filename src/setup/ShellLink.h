#pragma once
// TShellLink: one shell shortcut (".lnk") in one of the shell's special
// folders, written through the shell's link object, or deleted again.
// COM must be initialised on the calling thread.

#include <windows.h>
// windows.h first.
#include <shlobj.h>

#include <cstdint>
#include <functional>
#include <string>

#include "setup/ShellLinkRules.h"
#include "ui/Forms.h"

namespace kalvort {

// A COM call that failed, with the system's text for its result.
class EOleSysError : public Exception {
public:
    explicit EOleSysError(HRESULT result);
    HRESULT Result() const { return result_; }

private:
    HRESULT result_;
};

class TShellLink {
public:
    TShellLink() = default;

    // Stored in the shortcut as they are.
    std::string Arguments;
    // The shortcut's comment; the first target fills it when empty.
    std::string Description;
    // Not passed on: the icon is always the target's first.
    int IconIndex = 0;
    // A TShortCut: the key code in the low byte, scShift, scCtrl, scAlt.
    std::uint16_t HotKey = 0;
    TShellLinkType LinkType = TShellLinkType::lnkDesktop;
    TWindowState WindowState = TWindowState::wsNormal;
    // The working folder; the first target fills it when empty.
    std::string WorkDir;

    // The target. A new value fills an empty Description and WorkDir from it.
    const std::string& FileName() const { return fileName_; }
    void SetFileName(const std::string& fileName);
    // The shortcut file's name without ".lnk"; empty: the target's name.
    const std::string& Name() const { return name_; }
    void SetName(const std::string& name) { name_ = name; }

    // Writes the shortcut, replacing one of that name; without a target,
    // one to the running program. Raises EShellLinkError when the folder
    // has no path, the link object lacks IPersistFile or the file cannot
    // be saved, EOleSysError when there is no link object.
    void CreateLink();
    // Deletes the shortcut CreateLink would write; a missing one is no
    // error. Raises EShellLinkError when the folder has no path.
    void DeleteLink();

    // The shortcut file's full path. Raises as CreateLink does.
    std::wstring LinkPath() const;

    // Makes the shell's link object; tests put their own in.
    std::function<HRESULT(IShellLinkW** link)> CreateObject = ShellLinkObject;
    static HRESULT ShellLinkObject(IShellLinkW** link);

private:
    std::string fileName_;
    std::string name_;
};

}  // namespace kalvort
