// The start-up values of the program's globals, from every folder's reset routine: the one list
// of them, which the program runs before WinMain and the tests' fixture before every test. A
// folder that adds a reset routine adds it here, in the order its comment needs.
#include "frame/startvalues.h"

#include "bitmaprender/reset.h"
#include "frame/commandstring.h"
#include "frame/customcodes.h"
#include "frame/ddeserver.h"
#include "frame/eventloop.h"
#include "frame/events.h"
#include "frame/globals/globals.h"
#include "frame/outputmenus.h"
#include "frame/palette.h"
#include "frame/preferences.h"
#include "frame/splash.h"
#include "frame/startup.h"
#include "frame/trace.h"
#include "frame/windowprocs.h"
#include "layout/batches.h"
#include "layout/editing.h"
#include "layout/globals/sheet.h"
#include "layout/layoutfile.h"
#include "layout/layoutwindow.h"
#include "layout/printloop.h"
#include "layout/printsettings.h"
#include "layout/printsetup.h"
#include "layout/render.h"
#include "layout/startup.h"
#include "output/drawsymbol.h"
#include "output/saveoutput.h"
#include "platform/dde/dde.h"
#include "platform/gdi/gdi.h"
#include "platform/gdiplus/gdiplus.h"
#include "platform/net/net.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "platform/user/msgbox.h"
#include "portableviews/reset.h"
#include "symbology/settings.h"
#include "symbology2d/reset.h"
#include "toolbox/files.h"
#include "toolbox/interface.h"
#include "toolbox/numbered.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/progress.h"
#include "toolbox/prompts.h"
#include "toolbox/reset.h"
#include "toolbox/textbox.h"
#include "toolbox/textedit.h"
#include "verifier/reset.h"

void ResetFrameFolderGlobals() {
    ResetFrameGlobals();
    ResetEventLoopGlobals();
    ResetEventSource();
    ResetOutputMenuGlobals();
    ResetCustomCodeGlobals();
    ResetPreferencesGlobals();
    ResetPaletteGlobals();
    ResetSplashGlobals();
    ResetFrameStartupGlobals();
    ResetWindowProcGlobals();
    ResetTrace();
    ResetAutomationGlobals();
    ResetDdeServerGlobals();
}

void SetStartUpValues() {
    ResetPrintingGlobals();   // abandons an open print job while its context still exists
    ReleaseCommandItemText(); // the automation's copy of the data, while the items still show who holds it
    ResetSaveOutputState();   // discards open output files while the file layer knows them
    DisposeItemTables();      // gives back the layout's items while the memory and picture layers know them
    ResetTextBoxGlobals();    // selects the previous font back while the box's context exists
    ResetDrawingGlobals();    // gives back the contexts, worlds and fonts the drawing layer holds
    ResetNumberedGlobals();
    ResetToolboxFiles();
    ResetInterfaceGlobals();    // the program's GDI+ token; the platform's reset stops GDI+
    ResetBitmapRenderGlobals(); // deletes the string formats it keeps while GDI+ still has them
    ResetGdiplusGlobals();      // before the contexts its graphics objects draw on go
    ResetGdiGlobals();
    ResetPortableViewsGlobals(); // before the window layer destroys the dialogs' windows
    ResetVerifierGlobals();      // disposes of its window and profile while the window and memory layers know them
    ResetPlatformDde();          // closes its sockets before the message wait forgets them
    ResetPlatformUser();
    ResetPlatformShell();
    ResetPlatformPrint();
    ResetPlatformNet();
    ResetToolboxGlobals();
    ResetTextEditFields();
    ResetPromptGlobals();
    ResetProgressGlobals();
    ResetSymbologyGlobals();
    ResetSymbology2dGlobals();
    ResetFrameFolderGlobals(); // the frame's globals library and the rest of the frame
    ResetLayoutGlobals();
    ResetRenderGlobals();
    ResetLayoutFileGlobals();
    ResetEditingGlobals();
    ResetStartupGlobals(); // the layout's start-up document
    ResetLayoutWindowGlobals();
    ResetBatchGlobals();
    ResetPrintLoopGlobals();
    ResetPrintSettingsGlobals();
    ResetPrintSetupGlobals();
    ResetOutputGlobals();
}
