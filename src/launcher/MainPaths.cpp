// Paths given on the command line or handed over by a second start, made
// into launchers at the top level through the unseen launcher dialog.

#include <algorithm>
#include <string_view>
#include <utility>
#include <vector>

#include "core/LauncherProperty.h"
#include "core/TextCodec.h"
#include "core/Watch.h"
#include "launcher/LauncherProperty.h"
#include "launcher/Main.h"
#include "launcher/PSAPIInit.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"
#include "ui/FileStore.h"
#include "ui/FileSystem.h"
#include "ui/TextCodec.h"

namespace kalvort {

namespace {

// At most this many refused paths are named in one box.
constexpr size_t kNamedRefusals = 10;

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// The "URL=" value of an Internet shortcut file: lines end at CR, LF or
// CR LF and the text at a zero byte; the first line equal to
// "[InternetShortcut]" in any case opens the section, and its first line
// that begins "URL=" in any case gives the rest of that line; a line
// beginning "[" before it, or the end, gives none. Errors reading the file
// reach the caller.
bool ReadShortcutAddress(const std::string& fileName, std::string& url) {
    std::string bytes = FileStore().ReadAll(fileName);
    bytes = bytes.substr(0, bytes.find('\0'));
    std::vector<std::string_view> lines;
    for (size_t from = 0; from < bytes.size();) {
        const size_t end = bytes.find_first_of("\r\n", from);
        if (end == std::string::npos) {
            lines.push_back(std::string_view(bytes).substr(from));
            break;
        }
        lines.push_back(std::string_view(bytes).substr(from, end - from));
        from = end + (bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n' ? 2 : 1);
    }
    // The header needs a line after it.
    size_t line = 0;
    while (line + 1 < lines.size() && !EqualsIgnoringCase(lines[line], "[InternetShortcut]")) ++line;
    if (line + 1 >= lines.size()) return false;
    for (++line; line < lines.size(); ++line) {
        const std::string_view text = lines[line];
        if (text.starts_with("[")) return false;
        if (text.size() >= 4 && EqualsIgnoringCase(text.substr(0, 4), "URL=")) {
            url = AnsiCodec().FromAnsi(text.substr(4));
            return true;
        }
    }
    return false;
}

}  // namespace

void TKalvortMain::AddLauncherFromPath(const std::string& path) {
    if (!FRoot) return;
    TPathServices paths;
    paths.Files = &FileSystem();
    paths.LauncherPath = [](const std::string& given) { return LauncherPathFromArgument(WatchSystem(), given); };
    paths.ReadURL = ReadShortcutAddress;
    const TPathLauncher made = AddPathAsLauncher(*FRoot, path, ProgramPropertyServices(), paths);
    if (made.Refusal.empty() && made.Error.empty()) return;
    // Paths that come together (the command line, one second start) are
    // told of in one box once they have all been taken.
    const bool posted = !pathRefusals_.empty() || !pathErrors_.empty();
    if (!made.Refusal.empty()) pathRefusals_.push_back(made.Refusal);
    if (!made.Error.empty() && std::find(pathErrors_.begin(), pathErrors_.end(), made.Error) == pathErrors_.end())
        pathErrors_.push_back(made.Error);
    if (!posted) PostMessageW(Handle(), kShowPathMessages, 0, 0);
}

void TKalvortMain::ShowPathMessages() {
    // Paths that come while a box is open wait for a box of their own.
    const std::vector<std::string> refusals = std::exchange(pathRefusals_, {});
    const std::vector<std::string> errors = std::exchange(pathErrors_, {});
    if (!refusals.empty()) {
        std::string text;
        for (size_t i = 0; i < refusals.size() && i < kNamedRefusals; ++i)
            text += (i ? "\n\n" : "") + refusals[i];
        if (refusals.size() > kNamedRefusals)
            text += "\n\nほかに " + std::to_string(refusals.size() - kNamedRefusals) +
                    " 個のパスもランチャにできませんでした。";
        MessageDlg(text, TMsgDlgType::mtWarning, mbOK);
    }
    for (const std::string& error : errors) Application().ShowException(error);
}

}  // namespace kalvort
