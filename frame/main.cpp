// The program `vintrel [document]`: the process start of the platform stand-in. It hands WinMain
// the program's instance and the command line (the arguments joined by blanks, as the platform
// passes the whole line), lets the shell open the program's own links, and starts the input
// script that VINTREL_INPUT names (tests drive the running program with it), and shows the
// windows on a display when there is one (see platform/user/display.h).
#include <cstdlib>
#include <string>

#include "frame/startup.h"
#include "frame/startvalues.h"
#include "platform/shell/shell.h"
#include "platform/user/display.h"
#include "platform/user/input.h"
#include "toolbox/strings.h"

// The targets the Help menu and Ctrl+H open: the manual, the home page, the sales mail link.
static const int kShellTargets[] = {14, 5, 9};

int main(int argc, char **argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    SetStartUpValues();
    for (int index : kShellTargets)
        StandInAllowShellTarget(GetCatalogString(142, index, 101));
    StandInSetShellLaunch(true);
    if (const char *script = getenv("VINTREL_INPUT")) StandInStartInputScript(script);
    StandInStartDisplay(); // the windows on the X server DISPLAY names; headless without one
    return WinMain(GetModuleHandleA(nullptr), nullptr, commandLine.data(), SW_SHOWNORMAL);
}
