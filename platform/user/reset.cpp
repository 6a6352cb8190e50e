// Start-up state of the window layer, for the tests' fixture.
#include "platform/user/display.h"
#include "platform/user/internal.h"

using namespace user_impl;

void ResetPlatformUser() {
    // Records go without messages: the program's procedures may already be gone.
    StandInStopDisplay();
    DestroyAllWindows();
    ResetWindows();
    ResetMenus();
    ResetQueue();
    ResetInput();
    ResetFocus();
    ResetPaint();
    ResetDialogs();
    ResetResources();
    ResetClipboard();
    ResetMessageBoxes();
    ResetPlatformAnswers();
    ResetInputScript();
    ResetAskPerson();
    StandInSetScreen(1920, 1080, 96);
}
