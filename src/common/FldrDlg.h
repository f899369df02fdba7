#pragma once
// The folder chooser: the shell's folder browser shown modally, handing
// back the path of the folder the user confirms. Built into both programs.

#include <windows.h>
// windows.h first.
#include <shlobj.h>

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <string>

namespace kalvort {

class TForm;

enum class TFolderDlgOption : std::uint8_t {
    bifBrowseForComputer,
    bifBrowseForPrinter,
    bifDontGoBelowDomain,
    bifReturnFSAncestors,
    bifReturnOnlyFSDirs,
    bifStatusText,
};

// A set of options, one bit per option.
class TFolderDlgOptions {
public:
    constexpr TFolderDlgOptions() = default;
    constexpr TFolderDlgOptions(std::initializer_list<TFolderDlgOption> options) {
        for (TFolderDlgOption option : options) Include(option);
    }
    constexpr bool Contains(TFolderDlgOption option) const { return (bits_ & Bit(option)) != 0; }
    constexpr void Include(TFolderDlgOption option) {
        bits_ = static_cast<std::uint8_t>(bits_ | Bit(option));
    }
    friend constexpr bool operator==(TFolderDlgOptions, TFolderDlgOptions) = default;

private:
    static constexpr std::uint8_t Bit(TFolderDlgOption option) {
        return static_cast<std::uint8_t>(1u << static_cast<unsigned>(option));
    }
    std::uint8_t bits_ = 0;
};

// The browser's flags for a set of options (each option adds its own flag).
UINT FolderDlgFlags(TFolderDlgOptions options);

// The shell calls that Execute makes; tests put their own in.
struct TFolderBrowser {
    std::function<PIDLIST_ABSOLUTE(BROWSEINFOW& info)> Browse;
    // Writes into a buffer of MAX_PATH characters; false when the item has no path.
    std::function<bool(PCIDLIST_ABSOLUTE list, wchar_t* path)> GetPath;
    std::function<void(PIDLIST_ABSOLUTE list)> Free;

    static TFolderBrowser Shell();
};

class TFolderDialog {
public:
    // Owner: the form the browser sits on (null: the program's active window).
    explicit TFolderDialog(TForm* owner);

    // The prompt above the folder tree; empty by default.
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }
    TFolderDlgOptions Option() const { return option_; }
    void SetOption(TFolderDlgOptions option) { option_ = option; }

    // Shows the browser, starting at the desktop with nothing selected, and
    // returns when it has closed: true when the user confirmed a folder
    // that has a path, which is then in FolderName; otherwise FolderName
    // keeps what it held.
    bool Execute();

    std::string FolderName;
    TFolderBrowser Browser = TFolderBrowser::Shell();

private:
    HWND OwnerWindow() const;

    TForm* owner_;
    std::string title_;
    TFolderDlgOptions option_{TFolderDlgOption::bifReturnOnlyFSDirs};
};

}  // namespace kalvort
