// Globals the application frame owns that the lower layers read: automation options, the
// symbol font's name, the palette page, the windows and fields the lower layers draw into, and
// the hooks through which they call the frame. This is the frame's globals library (frame_globals):
// it sits below the toolbox and uses only the platform and toolbox/types.h.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

extern int gNoLengthCheck;     // 1: CheckDataLength accepts short data and keeps any add-on
extern double gBearerOffset;   // bearer width reserved in the geometry
extern Str255 gSymbolFontName; // counted name of the symbol font; the source of font resets
extern int gPalettePage;       // page of the main window: 0 code ... 5 print-time entry
extern int gColourTarget;      // colour page: 0 edits the symbol colour, 1 the background colour
extern int gOptionField4Value; // value behind options-page field 4

// Fields of the main window (the control palette) that the symbology routines write into,
// null until the palette makes them.
extern WindowPtr gMainWindow;           // the control palette
extern WindowPtr gCodeFields[17];       // the palette's edit fields; entry 16 is the data field of page 0
extern WindowPtr gAddOnField;           // add-on (second data) field of page 0
extern WindowPtr gSizeField;            // magnification field of page 0
extern WindowPtr gHeightField;          // bar height field of page 0
extern WindowPtr gBwrField;             // bar-width-reduction field of page 0
extern WindowPtr gCodeTypeNameLabel;    // static label of page 0 showing the code type's name
extern WindowPtr gSerialPageFields[9];  // serial page; entry 3 is its data length field
extern WindowPtr gImportPageFields[10]; // import page; entry 6 is its data length field
extern WindowPtr gCyanField;            // colour page: C, M, Y and K fields
extern WindowPtr gMagentaField;
extern WindowPtr gYellowField;
extern WindowPtr gBlackField;

// Start-up state that the file, shell and print services of the toolbox read.
extern char gProgramFolder[256];     // the program's folder with a trailing separator ("" until set)
extern int gInCommonDialog;          // 1 while a print, page set-up, open or save dialog runs
extern WindowPtr gDialogOwnerWindow; // hidden owner of the print, page set-up and open dialogs
extern WindowPtr gWindow6Field;      // the field of numbered window 6 that the idle routine serves

// Start-up state that the drawing layer of the toolbox reads.
struct HBRUSH__;
extern double gZoomFactor;            // logical units (96-dpi pixels) to screen pixels; 1.0 until start-up sets it
extern WindowPtr gFrameWindow;        // the frame window with the menu bar; its context stands for the null port
extern int gLeftMarginFlag;           // 1: x is shifted 20 units right before zooming (cleared inside updates)
extern int32_t gWindowFrameInsets[4]; // left, top (with the caption), right and bottom borders of a window
extern int gPaletteTheme;             // colour theme of the main window: 0 light blue, 1 grey, 2 white
// The platform's stock brushes that stand for the drawing patterns (never deleted).
extern HBRUSH__ *gBlackPattern;
extern HBRUSH__ *gWhitePattern;
extern HBRUSH__ *gGrayPattern;
extern HBRUSH__ *gDarkGrayPattern;
extern HBRUSH__ *gLightGrayPattern;

// What the window procedures record of each message they see (timer messages are not recorded):
// read by FindWindow, FlushEvents, GrowWindow, DefWindowProcLast and PopUpMenuSelect.
struct HMENU__;
struct HFONT__;
extern int16_t gLastMessage;         // message number
extern WindowPtr gLastMessageWindow; // its window
extern uintptr_t gLastWParam;
extern intptr_t gLastLParam;
extern int gOptionKeyDown;       // 1 once an Alt-key message was translated; GetKeys clears it
extern int32_t gCodeTypeMenuId;  // the code-type menu of the menu bar: 144 from start-up on
extern HMENU__ *gCustomCodeMenu; // menu 151 of the custom code types; null until made
// The control window procedure every field and control gets (ControlSubclassProc).
extern intptr_t (*gControlWndProc)(HWND__ *, unsigned, uintptr_t, intptr_t);
extern HFONT__ *gControlFont;     // font of the buttons, TENewScaled fields and list boxes
extern HFONT__ *gFieldFont;       // font of the TENew fields
extern WindowPtr gQuestionWindow; // the two-button question window, null while closed

// The event record the frame's event translation makes from a message (six signed 32-bit
// fields), handed to the window routines' click handlers, and its kinds.
struct EventRecord {
    int32_t what;      // EventKind
    int32_t message;   // the character or key code, the window of an update or activate event, ...
    int32_t when;      // milliseconds since the system started
    Point where;       // a mouse event's point in client pixels; a menu command's item (h) and menu (v)
    int32_t modifiers; // 3 for a character typed with Control; 1 on activation
};
enum EventKind : int32_t {
    kNullEvent = 0,
    kMouseDown = 1,
    kMouseUp = 2,
    kKeyDown = 3,
    kUpdateEvt = 6,
    kActivateEvt = 8
};

// Palette construction, preferences and the question window, as the text boxes, fields, prompts
// and progress window of the toolbox read them.
extern int gFieldKind;          // kind of the next TENew / TENewScaled field (0, 1, 2, 3 or 22)
extern int32_t gFontLineHeight; // line height of the Geneva 9 text font; text boxes stop before the bottom by it
extern int gHideUserInterface;  // preference: 1 moves the progress window mostly off the screen
extern int gAskLabelCount;      // preference: 1 shows the second "How Many" field of the question window
extern int gShowGrid;           // palette option "Grid": 1 draws the layout grid and snaps to it
extern int gQuestionButton;     // number of the button that ended the question
extern int gQuestionDone;       // 1 once the question window was answered

// Preferences the print loop reads ("Pref.def" values 2, 3 and 6).
extern int gShowPrintScreen;    // 1: the print dialog before printing labels (start-up 1)
extern int gRepeatPrintForever; // 1: a label job starts again at page 1 until the stop key
extern int gPrintSingleLabels;  // 1: the Print Setup window asks for labels, not pages

// Calls the lower layers make upward into the frame. Start-up (InstallFrameHooks) points them at
// the frame's routines; until then, and after ResetFrameGlobals, they do nothing, so a caller
// never finds them null.
extern void (*gDrawMainWindowHook)(); // DrawMainWindow: the main window redrawn with the page of gPalettePage
extern void (*gInvalidateMainWindowRectHook)(const Rect &r); // InvalidateMainWindowRect

// Application state the layout side reads and writes as well (set up by the frame's start-up).
struct HINSTANCE__;
extern HINSTANCE__ *gAppInstance; // the program's instance handle
extern int gUiFrozen;             // 1 while an export or print runs: the palette is not redrawn
extern int gChangedSinceSave;     // 1 after a click or key since the layout was last opened or saved
extern int gLoopResult;           // 0 keeps the event loop running; -1 quits
extern WindowPtr gCurrentWindow;  // the window that receives keys
// The palette's page state and focus indices (-1: no field of that page has the focus).
extern int gOptionsSubPage;               // page 3: 0 sizes and margins, 1 human-readable text, 2 item position
extern int gPaletteTabGroup;              // 0 the code group (pages 0, 1, 2, 5), 1 options, 2 colour
extern int gPaletteSubTab;                // sub-tab 0..2 of the code group; -1 for the other groups
extern int gFocusField;                   // pages 0 and 4
extern int gSerialFocus;                  // page 1: index into gSerialPageFields
extern int gImportFocus;                  // page 2: index into gImportPageFields
extern int gOptionsFocus;                 // page 3: index into gCodeFields
extern int gPrintTimeFocus;               // page 5: 0 the data field, 1 and 2 the print-time fields, 3 the data length
extern WindowPtr gTextPageFields[2];      // page 0 for a text item: its text and its size
extern WindowPtr gPrintTimePageFields[3]; // page 5: entries 1 (the question) and 2 (labels per answer)
extern WindowPtr gLineWidthField;         // colour page: line width in points

// Start-up values of the frame's globals.
void ResetFrameGlobals();
