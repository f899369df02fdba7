#pragma once
// Files, folders and links dropped on the main window from the shell, made
// into launchers at the end of the group the list shows. The window hands
// over each dropped thing as the drop target reports it, after the drop.

#include <string>

namespace kalvort {

class IFileSystem;
class ITextCodec;
class TLauncher;
class TRoot;

// What a drop needs of the window.
class IDropHost {
public:
    virtual ~IDropHost() = default;
    virtual IFileSystem& Files() = 0;
    // The code page the data file is written in.
    virtual const ITextCodec& Codec() = 0;
    // A warning box with OK.
    virtual void Warn(const std::string& text) = 0;
    // Brings the main window to the front.
    virtual void BringToFront() = 0;
};

// The warning for a dropped link without an address.
extern const char* const kEmptyURLMessage;

struct TDropLauncher {
    // The new launcher, at the end of the current group; null when none was made.
    TLauncher* Launcher = nullptr;
    // Why none was made, for the user: the data file could not keep its
    // name or target. Empty otherwise.
    std::string Refusal;
};

// A dropped link as a URL launcher named Title, each text cut at its first
// line break. Without an address it warns and makes nothing. The window
// comes to the front either way.
TDropLauncher DropURLAsLauncher(TRoot& root, const std::string& title, const std::string& url,
                                IDropHost& host);
// A dropped path as the shell gives it (no long form): an existing file as
// a program launcher named after its file name, an existing folder as a
// folder launcher named after its last component (the whole path for a
// drive root). Anything else (a path with a line break too) is passed over
// without a word. The window stays where it is.
TDropLauncher DropFileAsLauncher(TRoot& root, const std::string& path, IDropHost& host);

}  // namespace kalvort
