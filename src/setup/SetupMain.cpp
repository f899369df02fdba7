// Setup.exe: installs or updates the launcher from the folder it lies in,
// and, started with "/R", removes the installation again.

#include <windows.h>

#include <string>
#include <vector>

#include "core/StartUp.h"
#include "setup/Setup.h"
#include "setup/SetupWin32.h"
#include "ui/Application.h"
#include "ui/Registry.h"
#include "ui/TextCodec.h"
#include "ui/WinText.h"

using namespace kalvort;
using namespace kalvort::setup;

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
    TSetup setup({files, user, machine, system, links, ui, AnsiCodec()}, std::move(arguments));

    // The removal's boxes are all message boxes; an error box ends it, for
    // it is not offered a second time. The install dialog's window is still
    // to come: without it an install run ends after the running check.
    int code = 0;
    if (!Guard([&] { setup.FormCreate(); }) || !Guard([&] { setup.FirstActivate(); })) code = 1;

    if (SUCCEEDED(com)) CoUninitialize();
    return code;
}
