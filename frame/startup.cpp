// Start-up and shut-down: WinMain's steps in their order, the window class, the frame window,
// the file association, and RunApplication.
#include "frame/startup.h"

#include <cmath>
#include <cstring>

#include "frame/codetypemenus.h"
#include "frame/customcodes.h"
#include "frame/ddeserver.h"
#include "frame/eventloop.h"
#include "frame/focus.h"
#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "frame/menucommands.h"
#include "frame/outputmenus.h"
#include "frame/palette.h"
#include "frame/preferences.h"
#include "frame/settingsfile.h"
#include "frame/splash.h"
#include "frame/trace.h"
#include "frame/windowprocs.h"
#include "layout/batches.h"
#include "layout/editing.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "layout/layoutwindow.h"
#include "layout/printsettings.h"
#include "layout/printsetup.h"
#include "layout/render.h"
#include "layout/rulers.h"
#include "layout/selection.h"
#include "layout/startup.h"
#include "layout/toolwindows.h"
#include "output/colourlibrary.h"
#include "output/drawsymbol.h"
#include "platform/gdi/gdi.h"
#include "platform/print/print.h"
#include "platform/shell/shell.h"
#include "symbology/apply.h"
#include "symbology2d/makers.h"
#include "toolbox/interface.h"
#include "toolbox/numbered.h"
#include "toolbox/ports.h"
#include "toolbox/printing.h"
#include "toolbox/resources.h"
#include "toolbox/strings.h"
#include "toolbox/textcopy.h"
#include "toolbox/windows.h"

// Brings the program up, runs it and takes it down again. WinMain calls StartProgram,
// RunApplication and EndProgram in turn, and stops at once with 0 when the first fails. The order
// within the start matters: hooks come before code that may call through them, the window class
// before the windows made from it, and the zoom factor before the sizes and fonts computed with
// it. RunApplication restores the saved state, stays in the event loop for the whole session and
// writes the code settings when it ends. The steps share their results through globals such as
// gFrameWindow, gZoomFactor, gPrintDlg and gDocName.
Str255 gModuleFolder;
char gCodeSettingsName[256];

// The frame window and the dialog owner window are both made from this class, so MainWindowProc
// receives the messages of both.
static const char kClassName[] = "Vintrel";
static const char kCodeSettingsFile[] = "vintrel6e.def";
static const char kDefaultSettingsName[] = "Default";
static const UINT_PTR kFrameTimer = 1;
static const UINT kFrameTimerMillis = 1000;
static const int kDocumentNameLimit = 255; // characters a Str255 holds
// The standard control classes whose procedures are captured, in slot order.
static const struct {
    const char *className;
    DWORD style;
} kStandardClasses[] = {
    {"button", 0},
    {"edit", ES_MULTILINE | ES_CENTER},
    {"scrollbar", 0},
    {"static", 0},
};
// The ".lbl" association: key below HKEY_CLASSES_ROOT and its default value.
static const struct {
    const char *key;
    const char *value;
} kAssociation[] = {
    {"Vintrel\\shell\\Open\\command", "Vintrel.EXE %1"},
    {"Vintrel\\DefaultIcon", "Vintrel.EXE,0"},
    {".lbl", "Vintrel"},
};

static HCURSOR gArrowCursor;

// ---------------------------------------------------------------------------------------------
// The window class, the version and the program's folder
// ---------------------------------------------------------------------------------------------

ATOM RegisterWindowClass(HINSTANCE instance) {
    WNDCLASSEXA wc{};
    wc.cbSize = sizeof wc;
    wc.style = CS_SAVEBITS | CS_HREDRAW | CS_VREDRAW;
    wc.lpfnWndProc = MainWindowProc;
    wc.hInstance = instance;
    wc.hIcon = LoadIconA(nullptr, IDI_APPLICATION);
    wc.hIconSm = LoadIconA(instance, "APP_ICON");
    wc.hCursor = LoadCursorA(nullptr, IDC_ARROW);
    // Windows expects a system colour index plus one here, so that index 0 can be told from no
    // brush at all.
    wc.hbrBackground = reinterpret_cast<HBRUSH>(uintptr_t(COLOR_WINDOW + 1));
    wc.lpszMenuName = "";
    wc.lpszClassName = kClassName;
    return RegisterClassExA(&wc);
}

float GetWindowsVersion() {
    OSVERSIONINFOA version{};
    // GetVersionExA rejects a structure whose size is not filled in. The 0 returned on failure
    // then reads as a version below 6, and SetZoomFactor leaves the scale alone.
    version.dwOSVersionInfoSize = sizeof version;
    if (!GetVersionExA(&version)) return 0;
    // Major 6 and minor 1 give 6.1. The value is meant for comparisons such as the one in
    // SetZoomFactor, not for exact equality, since tenths are not exact in a float.
    return float(version.dwMajorVersion) + float(version.dwMinorVersion) / 10.0f;
}

// Returns the length of the folder name left in the buffer, without its closing separator. For
// C:\App\x.exe the last separator is at index 6, so the buffer becomes C:\App and the result is 6.
// It is -1 for a bad buffer, a failed call or a name without a separator.
int GetModuleFolder(int size, char *buffer) {
    if (!buffer || size <= 0) return -1;
    if (!GetModuleFileNameA(nullptr, buffer, DWORD(size))) return -1;
    // The platform's paths use '\', the files on disk '/': the last of either ends the folder.
    int cut = -1;
    for (int i = 0; i < size && buffer[i]; ++i)
        if (buffer[i] == '\\' || buffer[i] == '/') cut = i;
    if (cut >= 0) buffer[cut] = 0;
    return cut;
}

// The keys are created as volatile, which Windows keeps in memory and does not preserve over a
// restart, so every start writes them again. An entry whose key cannot be opened, for example for
// want of rights, does not stop the others.
void RegisterFileAssociation() {
    for (const auto &entry : kAssociation) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        if (RegCreateKeyExA(HKEY_CLASSES_ROOT, entry.key, 0, nullptr, REG_OPTION_VOLATILE, KEY_ALL_ACCESS, nullptr,
                            &key, &disposition) != ERROR_SUCCESS)
            continue; // skipped without a message
        // A null value name sets the key's default value. The size of a REG_SZ value counts the
        // terminating zero, hence the + 1.
        RegSetValueExA(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE *>(entry.value),
                       DWORD(strlen(entry.value) + 1));
        RegCloseKey(key);
    }
}

// ---------------------------------------------------------------------------------------------
// The frame window
// ---------------------------------------------------------------------------------------------

// The platform's procedures of the four standard classes, from throw-away children of the frame.
static void CaptureStandardControlProcs(HWND frame, HINSTANCE instance) {
    // The table index is also the index into gStandardControlProcs, so reordering the table would
    // give code that uses a slot the procedure of another class.
    for (size_t slot = 0; slot < sizeof kStandardClasses / sizeof kStandardClasses[0]; ++slot) {
        HWND child = CreateWindowExA(0, kStandardClasses[slot].className, "", WS_CHILD | kStandardClasses[slot].style,
                                     0, 0, 10, 10, frame, nullptr, instance, nullptr);
        // A child that cannot be made leaves its slot as it was, and the remaining classes are
        // still captured.
        if (!child) continue;
        gStandardControlProcs[slot] = reinterpret_cast<WNDPROC>(GetWindowLongPtrA(child, GWLP_WNDPROC));
        DestroyWindow(child);
    }
}

// The window has no WS_VISIBLE and so stays hidden. It is owned by gFrameWindow, which must
// therefore be set before this runs.
static void CreateDialogOwnerWindow(HINSTANCE instance) {
    const int side = int(400 * gZoomFactor);
    // The position centres a square of 400 zoomed units, although the window itself is only 30
    // high and lies along the top of that square. At zoom 1 on a screen 1920 wide, x is (1920 -
    // 400) / 2 = 760.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - side) / 2;
    const int y = (GetSystemMetrics(SM_CYFULLSCREEN) + GetSystemMetrics(SM_CYCAPTION) - side) / 2;
    gDialogOwnerWindow = CreateWindowExA(0, kClassName, "", WS_CAPTION | WS_THICKFRAME, x, y, side,
                                         int(30 * gZoomFactor), gFrameWindow, nullptr, instance, nullptr);
}

// Makes the frame first and then everything that needs its handle: the captured procedures, the
// menu, the port and the dialog owner. Returns 0 when the frame or the DDE server fails, which
// ends the start.
int CreateFrameWindow(HINSTANCE instance, int showCommand) {
    gAppInstance = instance;
    const int inset = gWindowFrameInsets[0];
    // The inset is added on both sides and the window starts at -inset, so the 500 zoomed units
    // begin at the screen's edge. With inset 7 and zoom 1 the window is 514 wide and runs from -7
    // to 507.
    const int width = int(500 * gZoomFactor) + 2 * inset;
    // Adds up the caption, menu bar and borders with no allowance for content: the frame is a
    // strip that carries the menu.
    const int height =
        GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + 2 * GetSystemMetrics(SM_CYFRAME) + 2 * inset + 1;
    HWND frame = CreateWindowExA(WS_EX_WINDOWEDGE, kClassName, kProgramName,
                                 WS_VISIBLE | WS_CLIPCHILDREN | WS_SYSMENU | WS_THICKFRAME, -inset, 0, width, height,
                                 nullptr, nullptr, instance, nullptr);
    if (!frame) return 0;
    TraceStep("CreateFrameWindow");
    gControlWndProc = ControlSubclassProc;
    CaptureStandardControlProcs(frame, instance);
    SetMenu(frame, LoadMenuA(instance, "MainWindow"));
    ShowWindow(frame, showCommand);
    // Windows sends messages to MainWindowProc already during the creation and the calls above, so
    // the procedure can run while gFrameWindow does not yet hold this window.
    gFrameWindow = frame;
    SetPort(frame);
    gArrowCursor = LoadCursorA(nullptr, IDC_ARROW);
    // These five are stock brushes. They belong to the system and need no DeleteObject at the end,
    // unlike the fonts made in StartProgram.
    gDarkGrayPattern = static_cast<HBRUSH>(GetStockObject(DKGRAY_BRUSH));
    gLightGrayPattern = static_cast<HBRUSH>(GetStockObject(LTGRAY_BRUSH));
    gGrayPattern = static_cast<HBRUSH>(GetStockObject(GRAY_BRUSH));
    gBlackPattern = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    gWhitePattern = static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH));
    CreateDialogOwnerWindow(instance);
    memset(&gPrintDlg, 0, sizeof gPrintDlg);
    char folder[256] = {};
    GetApplicationFolder(folder);
    memset(gModuleFolder, 0, sizeof gModuleFolder);
    gModuleFolder[0] = 10;
    CopyCut(reinterpret_cast<char *>(gModuleFolder + 1), sizeof gModuleFolder - 1, folder);
    // CF_TEXT is a fixed number, while the other two are given out by Windows at run time.
    // Registered formats lie between 0xC000 and 0xFFFF, so the cast to 16 bits loses nothing.
    gDdeFormats[0].number = CF_TEXT;
    gDdeFormats[1].number = uint16_t(RegisterClipboardFormatA("Dummy1"));
    gDdeFormats[2].number = uint16_t(RegisterClipboardFormatA("Dummy2"));
    if (!StartDdeServer()) return 0;
    TraceStep("StartDdeServer");
    return 1;
}

// ---------------------------------------------------------------------------------------------
// RunApplication
// ---------------------------------------------------------------------------------------------

void InstallMenus() {
    gCodeTypeMenuId = 144;
    InstallPopupMenus();
    TraceStep("InstallMenus");
}

// The splash call returns only after its window has closed again, so clearing the tables cannot
// drop a window that is still shown.
void InitWindowTables() {
    ShowSplashWindow(kSplashStartUp);
    for (int i = 0; i < kNumberedSlotCount; ++i) {
        gNumberedWindows[i] = nullptr;
        gNumberedFields[i] = nullptr;
        gFieldFlags[i] = 0;
        gNumberedButtons[i] = nullptr;
    }
    InstallMenus();
}

void DisposeAllWindows() {
    WindowPtr *windows[] = {&gLayoutWindow,  &gMainWindow,       &gToolBoxWindow,   &gRulersWindow,
                            &gToolbarWindow, &gSheetSetupWindow, &gPrintSetupWindow};
    // The array holds the addresses of the globals, so clearing an entry clears the global itself.
    // A window never opened, or already disposed of, is passed over.
    for (WindowPtr *window : windows) {
        if (!*window) continue;
        DisposeWindow(*window);
        *window = nullptr;
    }
    DisposeAllItems();
    // -1 marks a sheet without items, index 0 being the first one. It has to follow the disposal
    // of the items.
    gSheet.lastItemIndex = -1;
    TraceStep("DisposeAllWindows");
}

int RunApplication() {
    InitWindowTables();
    char folder[256] = {};
    // The limit of 254 leaves room in the 256 bytes for a separator and the terminating zero, both
    // added below.
    GetModuleFolder(254, folder);
    const size_t length = strlen(folder);
    if (length > 0 && folder[length - 1] != '\\' && folder[length - 1] != '/' && length < 254) {
        // The folder's own separator goes back after it.
        char path[256] = {};
        // The folder is the beginning of this full path, so path[length] is the very separator
        // GetModuleFolder cut off. For C:\App the length is 6, and path[6] is the backslash before
        // the program's name.
        GetModuleFileNameA(nullptr, path, sizeof path);
        folder[length] = path[length] == '/' ? '/' : '\\';
        folder[length + 1] = 0;
    }
    CopyCut(gProgramFolder, sizeof gProgramFolder, folder);
    LoadPreferences();
    TraceStep("LoadPreferences");
    // These assignments follow LoadPreferences so that they win over values read from there; moved
    // above it, they could be overwritten.
    gDesignToolsShown = 1;
    gPaletteTheme = 1; // grey, whatever the preferences held
    gExportSheetLayout.labelWidth = 0;
    ResetSheetLayout();
    CreateMainWindow();
    TraceStep("CreateMainWindow");
    ListCustomCodeTypes(gCustomCodeMenu);
    TraceStep("ListCustomCodeTypes");
    // A missing or damaged file changes nothing and returns 0. The current code type must then be
    // applied explicitly, so that the session does not start without one set up.
    if (LoadCodeSettings(kCodeSettingsFile, gCodeSettingsName, 0)) {
        TraceStep("LoadCodeSettings", gCodeSettingsName);
    } else {
        ApplyCodeType();
        TraceStep("ApplyCodeType");
    }
    LoadThermalSettings();
    TraceStep("LoadThermalSettings");
    gCurrentWindow = gMainWindow;
    // The palette has just become the active window: its focused field (of the page's form for
    // what is selected) takes the keys, as an activation gives it them.
    GetSelectedItemKinds(&gSelectedKinds);
    ActivateFocusedField();
    if (!IsUntitledDocument()) TraceStep("OpenStartupDocument", reinterpret_cast<const char *>(gDocName + 1));
    OpenStartupDocument();
    // Traced before the call, since the loop returns only when the session ends.
    TraceStep("RunEventLoop");
    RunEventLoop();
    // Written under the fixed name whatever settings were loaded meanwhile, so the next start
    // takes up the last state as Default. A session that never leaves the loop normally keeps the
    // earlier file.
    SaveCodeSettings(kCodeSettingsFile, kDefaultSettingsName, 0);
    TraceStep("SaveCodeSettings", kDefaultSettingsName);
    DisposeAllWindows();
    return 0;
}

// ---------------------------------------------------------------------------------------------
// WinMain
// ---------------------------------------------------------------------------------------------

static void SetZoomFactor() {
    // Below version 6 the call for DPI awareness does not exist, and gZoomFactor keeps the value
    // it had.
    if (GetWindowsVersion() < 6.0f) return;
    // This must precede the DPI query: Windows reports 96 to a process that is not DPI aware, and
    // the factor would come out as 1 on every screen.
    SetProcessDPIAware();
    HDC screen = GetDC(nullptr);
    // 96 dots per inch is the unscaled density, so 144 gives 1.5.
    gZoomFactor = double(GetDeviceCaps(screen, LOGPIXELSX)) / 96.0;
    ReleaseDC(nullptr, screen);
}

static HFONT CreateInterfaceFont(int height) {
    // A negative height asks for the character height without the internal leading. The product is
    // cut towards zero: -9 at zoom 1.5 is -13.5 and becomes -13.
    return CreateFontA(int(std::trunc(height * gZoomFactor)), 0, 0, 0, 0, FALSE, FALSE, FALSE, ANSI_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, "Arial");
}

// The profile's "lbl" entry of the "extensions" section, written only when missing.
static void RegisterProfileExtension() {
    // Only whether the entry is empty matters, so a longer value cut to 40 characters does no
    // harm.
    char entry[41] = {};
    GetProfileStringA("extensions", "lbl", "", entry, sizeof entry);
    if (!entry[0]) WriteProfileStringA("extensions", "lbl", "Vintrel.exe ^.lbl");
}

// The whole command line names the document. A path longer than the name can hold is refused
// (cutting it would name another file).
static void TakeDocumentName(const char *commandLine) {
    // Without a command line gDocName is left untouched.
    if (!commandLine || !*commandLine) return;
    const size_t length = strlen(commandLine);
    if (length > size_t(kDocumentNameLimit)) {
        // A Str255 keeps its length in byte 0 and its text from byte 1. The length leaves out the
        // terminating zero, which is copied all the same.
        Str255 message = {};
        static const char kText[] = "The document name is too long to open.";
        message[0] = uint8_t(sizeof kText - 1);
        memcpy(message + 1, kText, sizeof kText);
        AlertMessage(message);
        TraceStep("DocumentNameTooLong");
        return;
    }
    memset(gDocName, 0, sizeof gDocName);
    gDocName[0] = uint8_t(length);
    memcpy(gDocName + 1, commandLine, length);
}

static void FreePrinterSetUp() {
    // The print dialog functions hand these memory blocks and the device context over to the
    // caller, who has to release them. The handles are cleared so that a second call finds nothing
    // to free.
    if (gPrintDlg.hDevNames) GlobalFree(gPrintDlg.hDevNames);
    if (gPrintDlg.hDevMode) GlobalFree(gPrintDlg.hDevMode);
    gPrintDlg.hDevNames = nullptr;
    gPrintDlg.hDevMode = nullptr;
    if (gPrintDlg.hDC) DeleteDC(gPrintDlg.hDC);
    gPrintDlg.hDC = nullptr;
}

// Connects the lower modules to the frame and layout functions they call through pointers. It only
// assigns and installs, so it can run before any window exists, and must run before code that
// relies on the hooks.
void InstallProgramHooks() {
    InstallFrameHooks();
    InstallSymbology2dMakers();
    InstallSymbolDrawingHooks();
    InstallLayoutDrawingHooks();
    gColourLibraryHooks.showColourFields = ShowColourFields;
    gColourLibraryHooks.storeSettingsInSelection = StoreSettingsInSelection;
    // A lambda without captures can serve as a plain function. Here, and for several hooks below,
    // it fixes the arguments or hides a signature that differs from the hook's.
    gColourLibraryHooks.renderLayout = [] { RenderLayout(0, 0, 0); };
    InstallLayoutOutputHooks(); // Save Output's print pages, selection kinds and sheet batches
    gPlacePaletteFieldsHook = [] { PlacePaletteFields(); };
    InstallLayoutWindowHooks(); // opening and drawing the layout window, the grid, the palette focus
    // The frame's trace notes the windows the layout side opens through its hooks.
    gOpenLayoutWindowHook = [] {
        TraceStep("OpenLayoutWindow");
        OpenLayoutWindow();
    };
    gOpenToolBoxHook = [] {
        TraceStep("OpenToolBox");
        OpenToolBox();
    };
    gOpenToolbarHook = [] {
        TraceStep("OpenToolbar");
        OpenToolbar();
    };
    gActivateFocusedFieldHook = ActivateFocusedField;
    gDeactivatePaletteFieldsHook = DeactivatePaletteFields;
    gDoFileMenuHook = [](int item) { DoFileMenu(item); };
    gDoPopupMenuCommandHook = [](int item, int menu) { DoPopupMenuCommand(item, menu); };
    gAskSaveChangesHook = AskSaveChanges;
    gRefreshMainWindowHook = [] { RefreshMainWindow(); };
}

int StartProgram(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand) {
    ResetTrace();
    InstallProgramHooks();
    TraceStep("InstallProgramHooks");
    // Win32 passes a null previous instance, so each process registers the class for itself.
    // Without the class neither the frame nor the dialog owner could be created.
    if (!previousInstance && !RegisterWindowClass(instance)) return 0;
    TraceStep("RegisterWindowClass");
    SetZoomFactor();
    TraceStep("SetZoomFactor");
    if (!CreateFrameWindow(instance, showCommand)) return 0;
    StartGdiPlus();
    TraceStep("StartGdiPlus");
    // Both fonts are scaled on creation and are not remade here later, so the zoom factor has to
    // be final by now. EndProgram deletes them.
    gFieldFont = CreateInterfaceFont(-9);
    gControlFont = CreateInterfaceFont(-10);
    TraceStep("CreateFonts");
    RegisterFileAssociation();
    TraceStep("RegisterFileAssociation");
    RegisterProfileExtension();
    TraceStep("RegisterProfileExtension");
    // With no callback given, the tick arrives once a second as WM_TIMER at the frame's window
    // procedure. EndProgram stops it by the same window and number.
    SetTimer(gFrameWindow, kFrameTimer, kFrameTimerMillis, nullptr);
    TraceStep("SetTimer");
    memset(&gPrintDlg, 0, sizeof gPrintDlg);
    TakeDocumentName(commandLine);
    TraceStep("DocumentName", reinterpret_cast<const char *>(gDocName + 1));
    PrintDefault();
    TraceStep("PrintDefault");
    return 1;
}

// Undoes StartProgram, and expects that it succeeded: the window, timer and fonts are released
// without a test.
int EndProgram() {
    KillTimer(gFrameWindow, kFrameTimer);
    // This goes before the frame, because Windows destroys owned windows along with their owner
    // and the handle would then no longer be valid.
    DestroyWindow(gDialogOwnerWindow);
    gDialogOwnerWindow = nullptr;
    FreePrinterSetUp();
    ReleasePortContexts();
    DestroyWindow(gFrameWindow);
    gFrameWindow = nullptr;
    // The fonts go after the windows, since a font must not be deleted while it is still selected
    // into a device context.
    DeleteObject(gFieldFont);
    DeleteObject(gControlFont);
    gFieldFont = gControlFont = nullptr;
    // Destroying the frame window posted the quit message: the remaining messages go first.
    MSG msg{};
    // GetMessageA returns 0 for the quit message and -1 on an error. Testing for greater than 0
    // ends the loop in both cases, where a plain truth test would spin on the error.
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        if (!TranslateAcceleratorA(msg.hwnd, nullptr, &msg)) {
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
        }
    }
    ShutdownGdiPlus();
    TraceStep("Quit");
    // The exit code travels in wParam of the quit message. If the loop ended on an error, msg
    // holds no quit message and the result is 0.
    return msg.message == WM_QUIT ? int(msg.wParam) : 0;
}

int WinMain(HINSTANCE instance, HINSTANCE previousInstance, LPSTR commandLine, int showCommand) {
    if (!StartProgram(instance, previousInstance, commandLine, showCommand)) return 0;
    RunApplication();
    return EndProgram();
}

// Clears values only and releases nothing. The arrow is a shared system cursor, which must not be
// destroyed.
void ResetFrameStartupGlobals() {
    memset(gModuleFolder, 0, sizeof gModuleFolder);
    memset(gCodeSettingsName, 0, sizeof gCodeSettingsName);
    gArrowCursor = nullptr;
}
