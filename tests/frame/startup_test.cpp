// Start-up and shut-down: the order of WinMain's and RunApplication's steps, the zoom factor and
// the interface fonts by screen resolution and system version, the command-line document, the
// file association and profile entry, the code settings kept between runs, the exit code.
#include <cstdio>
#include <fstream>
#include <sstream>

#include "frame/ddeserver.h"
#include "frame/focus.h"
#include "frame/mainwindow.h"
#include "frame/menucommands.h"
#include "frame/splash.h"
#include "frame/startup.h"
#include "frame/windowprocs.h"
#include "layout/batches.h"
#include "layout/editing.h"
#include "layout/items.h"
#include "layout/layoutfile.h"
#include "layout/printloop.h"
#include "layout/selection.h"
#include "layout/startup.h"
#include "output/colourlibrary.h"
#include "output/outputlayout.h"
#include "platform/gdi/gdi.h"
#include "symbology/settings.h"
#include "tests/frame/frametest.h"
#include "toolbox/resources.h"

namespace {

// Runs the program from start to exit, or only its start through StartFrame and EndProgram, and
// checks the traced steps, globals, windows, registry and settings file. WinMain does not return
// until the program quits, so the input script has to be in place before RunProgram. A test that
// starts the program again first calls ResetAllGlobals, so that nothing left by the earlier run
// can satisfy its checks, and then sets the manual clock, screen, version or files that the next
// start will read.
class StartupTest : public FrameTest {
  protected:
    // A script for the whole run: lines played while the program waits.
    void Script(const std::string &lines) {
        const std::string path = TempDir() + "/script.txt";
        // The unnamed stream is destroyed at the end of this statement, which writes out and
        // closes the file before the next line hands it over for reading.
        std::ofstream(path) << lines;
        ASSERT_TRUE(StandInStartInputScript(path.c_str()));
    }

    int RunProgram(const char *commandLine = "") {
        // WinMain takes a writable char pointer, so the text is copied into a string that lives
        // until the call returns.
        std::string line = commandLine;
        return WinMain(GetModuleHandleA(nullptr), nullptr, line.data(), SW_SHOWNORMAL);
    }

    static std::string SettingsFileText() {
        char path[MAX_PATH] = {};
        MakeAppDataPath(path, "vintrel6e.def");
        // Binary mode keeps the CR LF pairs as they are, because the callers compare them. If the
        // file cannot be opened, the result is an empty string.
        std::ifstream in(StandInNativePath(path), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // Copies the font's description while the font exists. Call it before EndProgram, since the
    // run clears gFieldFont on its way out.
    static LOGFONTA FontOf(HFONT font) {
        LOGFONTA info{};
        GetObjectA(font, sizeof info, &info);
        return info;
    }
};

TEST_F(StartupTest, StepsRunInTheirOrderAndQuitGivesExitCodeZero) {
    // This menu choice is Quit. It ends the event loop, and without it RunProgram would keep
    // waiting for input.
    Script("menu Vintrel 12914\n");
    EXPECT_EQ(RunProgram(), 0);
    const std::vector<std::string> expected = {
        "InstallProgramHooks",
        "RegisterWindowClass",
        "SetZoomFactor",
        "CreateFrameWindow",
        "StartDdeServer",
        "StartGdiPlus",
        "CreateFonts",
        "RegisterFileAssociation",
        "RegisterProfileExtension",
        "SetTimer",
        "DocumentName Untitled",
        "PrintDefault",
        "ShowSplashWindow start-up", // after the frame window, closed before the main window
        "InstallMenus",
        "LoadPreferences",
        "CreateMainWindow",
        "ListCustomCodeTypes",
        "ApplyCodeType", // no settings file yet: the code type's defaults
        "LoadThermalSettings",
        "RunEventLoop",
        "SaveCodeSettings Default",
        "DisposeAllWindows",
        "Quit",
    };
    // The whole lists are compared, so an extra, missing or swapped step fails as well.
    EXPECT_EQ(TracedSteps(), expected);
    // Nothing of the program is left.
    EXPECT_EQ(gFrameWindow, nullptr);
    EXPECT_EQ(gMainWindow, nullptr);
    EXPECT_EQ(gDialogOwnerWindow, nullptr);
    EXPECT_EQ(gFieldFont, nullptr);
    EXPECT_EQ(gSplashWindow, nullptr);
    // The lower folders reach the frame and the rendering through the hooks it installed.
    EXPECT_EQ(gDrawMainWindowHook, DrawMainWindow);
    // The hooks stay installed after the exit, which is why they can be checked here. Where the
    // target function is named, the hook must hold exactly that one; for the others it is enough
    // that something is installed.
    EXPECT_EQ(gInvalidateMainWindowRectHook, InvalidateMainWindowRect);
    EXPECT_NE(gRenderLayoutHook, nullptr);
    EXPECT_NE(gPlacePaletteFieldsHook, nullptr);
    EXPECT_NE(gOpenLayoutWindowHook, nullptr);
    EXPECT_EQ(gSnapToGridHook, SnapToGrid);
    EXPECT_NE(gDoFileMenuHook, nullptr);
    EXPECT_EQ(gAskSaveChangesHook, AskSaveChanges);
    EXPECT_NE(gRefreshMainWindowHook, nullptr);
    EXPECT_NE(gOpenToolBoxHook, nullptr);
    EXPECT_NE(gOpenToolbarHook, nullptr);
    EXPECT_NE(gResetPaletteFocusHook, nullptr);
    EXPECT_EQ(gActivateFocusedFieldHook, ActivateFocusedField);
    EXPECT_NE(gDeactivatePaletteFieldsHook, nullptr);
    EXPECT_EQ(gColourLibraryHooks.showColourFields, ShowColourFields);
    EXPECT_EQ(gColourLibraryHooks.storeSettingsInSelection, StoreSettingsInSelection);
    EXPECT_NE(gColourLibraryHooks.renderLayout, nullptr);
    EXPECT_EQ(gOutputLayout.selectedItemKinds, GetSelectedItemKinds);
    // The output side gets the address of the variable and not a copy, so it sees later changes to
    // the page count.
    EXPECT_EQ(gOutputLayout.pagesToPrint, &gPagesToPrint);
    EXPECT_EQ(gOutputLayout.nextSheetLabel, NextSheetBatchLabel);
}

TEST_F(StartupTest, ZoomFactorFontsAndFrameWidthFollowTheScreen) {
    struct Case {
        int dpi;
        DWORD major, minor;
        double zoom;
        // Negative heights ask GDI for a character height rather than a cell height. The scaled
        // sizes are cut toward zero: 9 x 1.25 = 11.25 gives -11, 10 x 1.25 = 12.5 gives -12, and 9
        // x 1.5 = 13.5 gives -13.
        LONG fieldFont, controlFont;
        int frameWidth;
    } cases[] = {
        {96, 10, 0, 1.0, -9, -10, 500},
        {120, 10, 0, 1.25, -11, -12, 625},
        {144, 6, 0, 1.5, -13, -15, 750},
        {120, 5, 1, 1.0, -9, -10, 500}, // before version 6.0 the screen is not asked
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.dpi);
        // The order matters: clear the last round's state, then set the screen and version, then
        // start, because the zoom factor and the fonts are worked out during StartFrame.
        ResetAllGlobals();
        StandInSetManualClock(true);
        StandInSetScreen(1920, 1080, c.dpi);
        StandInSetWindowsVersion(c.major, c.minor, VER_PLATFORM_WIN32_NT);
        StartFrame();
        EXPECT_DOUBLE_EQ(gZoomFactor, c.zoom);
        EXPECT_EQ(FontOf(gFieldFont).lfHeight, c.fieldFont);
        EXPECT_EQ(FontOf(gControlFont).lfHeight, c.controlFont);
        EXPECT_STREQ(FontOf(gFieldFont).lfFaceName, "Arial");
        RECT frame{};
        GetWindowRect(gFrameWindow, &frame);
        EXPECT_EQ(frame.right - frame.left, c.frameWidth);
        // The height is the sum of the title bar, the menu bar and both borders, with one pixel
        // over. It is taken from the system metrics and not from the zoom factor.
        EXPECT_EQ(frame.bottom - frame.top,
                  GetSystemMetrics(SM_CYCAPTION) + GetSystemMetrics(SM_CYMENU) + 2 * GetSystemMetrics(SM_CYFRAME) + 1);
        EndProgram();
    }
}

TEST_F(StartupTest, GetWindowsVersionReadsMajorAndMinor) {
    StandInSetWindowsVersion(6, 1, VER_PLATFORM_WIN32_NT);
    EXPECT_FLOAT_EQ(GetWindowsVersion(), 6.1f);
    // A different platform id must not change the number, which is made of major and minor alone.
    StandInSetWindowsVersion(5, 0, VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_FLOAT_EQ(GetWindowsVersion(), 5.0f);
}

TEST_F(StartupTest, FrameWindowCarriesTheMenuBarAndCapturesTheControlProcedures) {
    StartFrame();
    HMENU bar = GetMenu(gFrameWindow);
    ASSERT_NE(bar, nullptr);
    // The ampersand marks the access key and is part of the stored title, so it has to be in the
    // expected text. "Custom Codes" has none.
    const char *titles[] = {"&About", "&File", "&Edit", "&Item", "&Barcode", "Custom Codes", "&Help"};
    ASSERT_EQ(GetMenuItemCount(bar), 7);
    for (int i = 0; i < 7; ++i) {
        char text[64] = {};
        GetMenuStringA(bar, UINT(i), text, sizeof text, MF_BYPOSITION);
        EXPECT_STREQ(text, titles[i]);
    }
    const char *classes[] = {"button", "edit", "scrollbar", "static"};
    // The order of the class names is the slot order of gStandardControlProcs. Asking with a null
    // instance finds the system's own classes, so the saved procedures must be the standard ones.
    for (int slot = 0; slot < 4; ++slot) {
        WNDCLASSA wc{};
        ASSERT_TRUE(GetClassInfoA(nullptr, classes[slot], &wc));
        EXPECT_EQ(gStandardControlProcs[slot], wc.lpfnWndProc) << classes[slot];
    }
    // The program's own control procedure is held apart from the four standard ones.
    EXPECT_EQ(gControlWndProc, ControlSubclassProc);
    // The dialog owner: hidden, owned by the frame, 400 x 30.
    ASSERT_NE(gDialogOwnerWindow, nullptr);
    EXPECT_FALSE(IsWindowVisible(gDialogOwnerWindow));
    EXPECT_EQ(GetWindow(gDialogOwnerWindow, GW_OWNER), gFrameWindow);
    RECT owner{};
    GetWindowRect(gDialogOwnerWindow, &owner);
    EXPECT_EQ(owner.right - owner.left, 400);
    EXPECT_EQ(owner.bottom - owner.top, 30);
    // The automation formats: plain text and the two registered names.
    EXPECT_EQ(gDdeFormats[0].number, uint16_t(CF_TEXT));
    // Registering a name again returns the number it already has, so this call gives the same
    // value the program received at its start.
    EXPECT_EQ(gDdeFormats[1].number, uint16_t(RegisterClipboardFormatA("Dummy1")));
    EXPECT_EQ(gDdeFormats[2].number, uint16_t(RegisterClipboardFormatA("Dummy2")));
    EXPECT_NE(gDdeFormats[1].number, gDdeFormats[2].number);
    EXPECT_EQ(gModuleFolder[0], 10);
    EndProgram();
}

TEST_F(StartupTest, AssociationKeysAreWrittenAndAnExistingProfileEntryKept) {
    StartFrame();
    const struct {
        const char *key, *value;
    } keys[] = {
        {"Vintrel\\shell\\Open\\command", "Vintrel.EXE %1"},
        {"Vintrel\\DefaultIcon", "Vintrel.EXE,0"},
        {".lbl", "Vintrel"},
    };
    for (const auto &k : keys) {
        HKEY key = nullptr;
        DWORD disposition = 0;
        // The call would create a missing key, so success alone proves nothing. The disposition
        // tells the two cases apart: it must report a key that was already there, which means
        // StartFrame wrote it.
        ASSERT_EQ(RegCreateKeyExA(HKEY_CLASSES_ROOT, k.key, 0, nullptr, REG_OPTION_VOLATILE, KEY_QUERY_VALUE, nullptr,
                                  &key, &disposition),
                  ERROR_SUCCESS);
        EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY) << k.key;
        char value[64] = {};
        DWORD size = sizeof value, type = 0;
        // A null value name reads the key's default value.
        ASSERT_EQ(RegQueryValueExA(key, nullptr, nullptr, &type, reinterpret_cast<BYTE *>(value), &size),
                  ERROR_SUCCESS);
        EXPECT_STREQ(value, k.value);
        RegCloseKey(key);
    }
    char entry[64] = {};
    GetProfileStringA("extensions", "lbl", "", entry, sizeof entry);
    EXPECT_STREQ(entry, "Vintrel.exe ^.lbl");
    EndProgram();

    ResetAllGlobals();
    StandInSetManualClock(true);
    // The foreign entry has to be written before StartFrame, so that the program finds it when it
    // looks.
    WriteProfileStringA("extensions", "lbl", "Other.exe ^.lbl");
    StartFrame();
    GetProfileStringA("extensions", "lbl", "", entry, sizeof entry);
    EXPECT_STREQ(entry, "Other.exe ^.lbl") << "an existing entry is left as it is";
    EndProgram();
}

TEST_F(StartupTest, CommandLineNamesTheStartUpDocument) {
    Script("menu Vintrel 12914\n");
    // The command line is taken whole as one name, so the space in it needs no quotes.
    EXPECT_EQ(RunProgram("C:\\labels\\a b.lbl"), 0);
    // gDocName holds its length in the first byte and the text after it, closed by a zero: 3
    // characters for the drive, 7 for the folder and 7 for the file make 17.
    EXPECT_EQ(gDocName[0], 17);
    EXPECT_STREQ(reinterpret_cast<const char *>(gDocName + 1), "C:\\labels\\a b.lbl");
    EXPECT_TRUE(Traced("OpenStartupDocument C:\\labels\\a b.lbl"));
    EXPECT_FALSE(Traced("OpenLayoutWindow")) << "a file that is not there opens no window";

    // A layout file named on the command line opens with its windows.
    ResetAllGlobals();
    StandInSetManualClock(true);
    gSheet.labelWidth = 1440;
    gSheet.labelHeight = 720;
    ASSERT_EQ(NewLayoutItem(), 0);
    const std::string layout = TempDir() + "/a b.lbl";
    ASSERT_EQ(WriteLayoutDocument(layout.c_str(), false), 0);
    // The items and the width are cleared after the file is written, so the 1440 checked below can
    // only come from reading it back.
    DisposeItemList(gItems, &gSheet);
    gSheet.labelWidth = 0;
    // Quit asks about the open layout (the menu choice counts as a change); Return: "Don't Save".
    Script("menu Vintrel 12914\nkey RETURN\n");
    EXPECT_EQ(RunProgram(layout.c_str()), 0);
    EXPECT_TRUE(Traced("OpenStartupDocument " + layout));
    EXPECT_TRUE(Traced("OpenToolBox"));
    EXPECT_TRUE(Traced("OpenLayoutWindow"));
    EXPECT_EQ(gSheet.labelWidth, 1440) << "the document read";

    ResetAllGlobals();
    StandInSetManualClock(true);
    // With an empty command line the name falls back to Untitled, and neither way of opening a
    // file may show in the trace.
    Script("menu Vintrel 12914\n");
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_STREQ(reinterpret_cast<const char *>(gDocName + 1), "Untitled");
    EXPECT_EQ(CountTraced("OpenStartupDocument"), 0) << "nothing is opened";
    EXPECT_EQ(CountTraced("OpenLayoutFile"), 0);
}

TEST_F(StartupTest, CommandLineTooLongForTheNameIsRefusedWithAMessage) {
    // 255 characters fit; 256 would have to be cut and would name another file.
    const std::string fits = "C:\\" + std::string(252, 'a');
    StartFrame(fits.c_str());
    // 3 + 252 = 255, the largest number the length byte can hold.
    EXPECT_EQ(gDocName[0], 255);
    EXPECT_TRUE(StandInShownMessages().empty());
    EndProgram();

    ResetAllGlobals();
    StandInSetManualClock(true);
    const std::string tooLong = fits + "b";
    StartFrame(tooLong.c_str());
    // One character more and no part of the name is kept: the program starts as if none had been
    // given, and shows one message.
    EXPECT_STREQ(reinterpret_cast<const char *>(gDocName + 1), "Untitled");
    ASSERT_EQ(StandInShownMessages().size(), 1u);
    EXPECT_EQ(StandInShownMessages()[0].text, "The document name is too long to open.");
    EndProgram();
}

TEST_F(StartupTest, CodeSettingsAreSavedAsDefaultAndReadAtTheNextStart) {
    Script("menu Vintrel 12914\n");
    EXPECT_EQ(RunProgram(), 0);
    // Each record ends with its marker and CR LF. The third one is the code family, as the second
    // run below shows.
    EXPECT_EQ(FirstSettingsRecords(SettingsFileText()), "7<end>\r\nDefault<end>\r\n0<end>\r\n0<end>\r\n");

    // The next start reads them back (here a Code 128 written between the runs).
    char path[MAX_PATH] = {};
    MakeAppDataPath(path, "vintrel6e.def");
    // Opening the file this way empties it first, so it now ends after these four records, and the
    // next start must still load it. The path is converted because the stream needs the host's
    // form of it.
    std::ofstream(StandInNativePath(path), std::ios::binary) << "7<end>\r\nDefault<end>\r\n5<end>\r\n0<end>\r\n";
    ResetAllGlobals();
    StandInSetManualClock(true);
    Script("menu Vintrel 12914\n");
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_TRUE(Traced("LoadCodeSettings Default"));
    EXPECT_FALSE(Traced("ApplyCodeType"));
    // The globals were reset after the first run, so the 5 must have come from the file. It is
    // also written back at the exit.
    EXPECT_EQ(gCodeFamily, 5);
    EXPECT_EQ(FirstSettingsRecords(SettingsFileText()), "7<end>\r\nDefault<end>\r\n5<end>\r\n0<end>\r\n")
        << "the settings in force at the end";
}

TEST_F(StartupTest, RunApplicationSetsTheGreyThemeAndTheDesignTools) {
    // Set to another value first, so that the 1 found afterwards is known to come from the run.
    gPaletteTheme = 0;
    Script("menu Vintrel 12914\n");
    EXPECT_EQ(RunProgram(), 0);
    EXPECT_EQ(gPaletteTheme, 1);
    EXPECT_EQ(gDesignToolsShown, 1);
    EXPECT_EQ(gCodeTypeMenuId, 144);
    EXPECT_EQ(gExportSheetLayout.labelWidth, 0);
}

TEST_F(StartupTest, GetModuleFolderCutsAtTheLastSeparator) {
    char path[256] = {};
    ASSERT_GT(GetModuleFileNameA(nullptr, path, sizeof path), 0u);
    char folder[256] = {};
    const int cut = GetModuleFolder(254, folder);
    // This must hold before the next line, where a negative result turned into size_t would become
    // a huge length.
    ASSERT_GT(cut, 0);
    EXPECT_EQ(std::string(folder), std::string(path, size_t(cut)));
    // With no room for any text the function reports -1 instead of a length.
    EXPECT_EQ(GetModuleFolder(0, folder), -1);
}

} // namespace
