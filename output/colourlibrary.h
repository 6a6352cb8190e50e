// The Colour Libraries command: a colour of a printing-ink library asked for by name, looked up in
// a library file of the folder "Colours\" or with a web request, and made the spot colour of the
// symbol, of its background or of the sheet; and the HTTP GET of that request.
#pragma once

#include <cstddef>

// The menu items of the Colour Libraries menu (12 and 13 are not offered by the menu).
enum ColourLibraryItem : int {
    kLibraryPantoneC = 1,
    kLibraryPantoneU = 2,
    kLibraryPantoneCP = 3,
    kLibraryPantoneUP = 4,
    kLibraryPantoneXGC = 5,
    kLibraryFocoltoneId = 6,
    kLibraryFocoltoneSwatch = 7,
    kLibraryToyo88 = 8,
    kLibraryToyo91 = 9,
    kLibraryTrumatch = 10,
    kLibraryCustomSpot = 11,
    kLibraryPantoneFile = 12,
    kLibraryClearSpotName = 13,
};

// The reply buffer of a web look-up: at most kHttpReplyLimit bytes and a zero byte.
constexpr size_t kHttpReplyLimit = 32767;
constexpr size_t kHttpReplySize = kHttpReplyLimit + 1;

// The settings of the web look-up in the profile: section, key (the host, "name" or "name:port";
// empty: no web look-up) and the path asked for.
extern const char kColourLookupSection[];
extern const char kColourLookupHostKey[];
extern const char kColourLookupPath[];

// What the command needs of the layout, which sits beside this folder: the frame points these at
// ShowColourFields, StoreSettingsInSelection and RenderLayout(0, 0, 0) at start-up. Null: nothing.
struct ColourLibraryHooks {
    void (*showColourFields)(int redraw);
    void (*storeSettingsInSelection)(int textFlag);
    void (*renderLayout)(); // only called while the layout window is open
};
extern ColourLibraryHooks gColourLibraryHooks;

// The Colour Libraries menu command for `item` (ColourLibraryItem).
void DoColourLibraryMenu(int item);
// Looks `name` up in the library of `item`: 1 and the colour (percentages) and the spot colour
// name set when found; 0, alert 50 and nothing changed when not.
int LookUpLibraryColour(int item, int *cyan, int *magenta, int *yellow, int *black, const char *name);
// GET of http://host/path+query (query already encoded; host "name" or "name:port", port 80 by
// default): the answer's first kHttpReplyLimit bytes with a zero byte behind them in `reply`
// (kHttpReplySize bytes), and `reply`; null (and `reply` empty) when no answer came.
char *HttpGetText(const char *host, const char *path, const char *query, char *reply);
// `text` percent-encoded: letters, digits and "-", ".", "_", "~" as they are, every other byte as
// "%" and two capital hexadecimal digits. `out` holds `size` bytes; false when it is too small.
bool PercentEncode(const char *text, char *out, size_t size);

// Start-up state of the hooks.
void ResetColourLibraryGlobals();
