// Paths given on the command line or handed over by a second start, made
// into launchers at the top level through the unseen launcher dialog.

#include <algorithm>
#include <utility>
#include <vector>

#include "core/LauncherProperty.h"
#include "core/Watch.h"
#include "launcher/LauncherProperty.h"
#include "launcher/Main.h"
#include "launcher/PSAPIInit.h"
#include "ui/Application.h"
#include "ui/Dialogs.h"

namespace kalvort {

namespace {

// At most this many refused paths are named in one box.
constexpr size_t kNamedRefusals = 10;

}  // namespace

void TKalvortMain::AddLauncherFromPath(const std::string& path) {
    if (!FRoot) return;
    const TPathLauncher made = AddPathAsLauncher(
        *FRoot, path, ProgramPropertyServices(),
        [](const std::string& given) { return LauncherPathFromArgument(WatchSystem(), given); });
    TellOfPath(made.Refusal, made.Error);
}

void TKalvortMain::TellOfPath(const std::string& refusal, const std::string& error) {
    if (refusal.empty() && error.empty()) return;
    // Paths that come together (the command line, one second start, one
    // drop) are told of in one box once they have all been taken.
    const bool posted = !pathRefusals_.empty() || !pathErrors_.empty();
    if (!refusal.empty()) pathRefusals_.push_back(refusal);
    if (!error.empty() && std::find(pathErrors_.begin(), pathErrors_.end(), error) == pathErrors_.end())
        pathErrors_.push_back(error);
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
