// Setup.exe: installs or updates the launcher from the folder it lies in,
// and, started with "/R", removes the installation again.

#include <windows.h>

#include <string>
#include <vector>

#include "core/StartUp.h"
#include "setup/Setup.h"
#include "setup/SetupMainForm.h"
#include "setup/SetupRules.h"
#include "setup/SetupWin32.h"
#include "ui/Application.h"
#include "ui/Registry.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

using namespace kalvort;
using namespace kalvort::setup;

namespace {

// The program's own name without its extension: the title a program has
// that sets none, and so the caption of its error box.
std::string ProgramTitle(const std::string& path) {
    std::string name = path.substr(FolderPart(path).size());
    const size_t dot = name.rfind('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
    // The shell's link object and its folder browser want a single-threaded
    // apartment on this thread.
    const HRESULT com = CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Application().Initialize();

    std::vector<std::string> arguments = SplitCommandLine(Narrow(GetCommandLineW()));
    if (!arguments.empty()) arguments.erase(arguments.begin());

    TWin32SetupFiles files;
    TRegistry user;
    TMachineRegistry machine;
    TWin32SetupSystem system;
    TWin32ShellLinks links;
    TWin32SetupUI ui;
    Application().SetTitle(ProgramTitle(system.ProgramPath()));
    TSetup setup({files, user, machine, system, links, ui, AnsiCodec()}, std::move(arguments));

    // One dialog, the main form: the program ends when it closes. Its first
    // activation makes the running check and, with "/R", the removal.
    int code = 0;
    if (!Guard([&] {
            TSetupMainForm form(setup);
            ui.Owner = &form;
            system.Owner = &form;
            Application().SetMainForm(&form);
            Application().Run();
            Application().SetMainForm(nullptr);
            ui.Owner = nullptr;
            system.Owner = nullptr;
        }))
        code = 1;

    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
