// The values of the automation keys that carry a little language of their own: option words,
// output names, save folders, import requests, colours and thermal printer models.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/commandstring.h"
#include "frame/globals/globals.h"
#include "layout/batches.h"
#include "layout/globals/sheet.h"
#include "layout/printloop.h"
#include "layout/printsettings.h"
#include "layout/printsetup.h"
#include "layout/render.h"
#include "layout/selection.h"
#include "output/globals/globals.h"
#include "output/outputnames.h"
#include "platform/shell/shell.h"
#include "symbology/settings.h"
#include "toolbox/memory.h"
#include "toolbox/numbers.h"
#include "toolbox/scrap.h"

// Bounds of the option words' values: an inset or an extra margin takes at most what a barcode
// item may have (kMaxInsetOrMargin; more is taken as that), a line width or a baseline shift at
// most a sheet's size in points (more, or what is not a number, is refused).
static const double kMaxPoints = 1000;
// The 1000 in these two texts repeats kMaxPoints by hand, so a change to that bound must be made
// here as well.
static const char kLineRange[] = "a line width is a number of points from 0 to 1000";
static const char kBaselineRange[] = "a baseline shift is a number of points from -1000 to 1000";

// The option words without a value, in the order they are tried.
enum OptionWordAction {
    kWordBox,
    kWordThinBox,
    kWordNoHumans,
    kWordHGauges,
    kWordParallels,
    kWordThinParallels,
    kWordFlushBars,
    kWordLineAbove,
    kWordEndBars,
    kWordTrans,
    kWordLightInd,
    kWordNoMargins,
    kWordStripCodeType,
    kWordStripFileType,
    kWordCutMarks,
    kWordOneLine,
    kWordDef
};
// These words are compared whole and with their case, so "box" is not found inside a longer word
// and "Box" is not taken for it. Where two words set the same global, such as LightInd and
// noMargins or noHumans and OneLine, the later one in the value wins.
static const struct {
    const char *word;
    OptionWordAction action;
} kOptionWords[] = {
    {"box", kWordBox},
    {"thinBox", kWordThinBox},
    {"noHumans", kWordNoHumans},
    {"HGauges", kWordHGauges},
    {"parallels", kWordParallels},
    {"thinParallels", kWordThinParallels},
    {"flushBars", kWordFlushBars},
    {"LineAboveHumans", kWordLineAbove},
    {"EndBars", kWordEndBars},
    {"Trans", kWordTrans},
    {"LightInd", kWordLightInd},
    {"noMargins", kWordNoMargins},
    {"StripCodeType", kWordStripCodeType},
    {"StripFileType", kWordStripFileType},
    {"CutMarks", kWordCutMarks},
    {"OneLine", kWordOneLine},
    {"def", kWordDef},
};

// The option words with a value, in the order they are tried.
enum OptionValueAction { kValueExMarg, kValueInset, kValueFont, kValueFSize, kValueFold, kValueLine, kValueBaseline };
// CompareKeywordTail skips the first letter of a keyword, so "font=" and "Font=" both select
// kValueFont. A new keyword must therefore differ from the others after its first letter, or the
// earlier row takes its values.
static const struct {
    const char *keyword;
    OptionValueAction action;
} kOptionValueWords[] = {
    {"ExMarg", kValueExMarg}, {"Inset", kValueInset}, {"Font", kValueFont},         {"FSize", kValueFSize},
    {"Fold", kValueFold},     {"Line", kValueLine},   {"Baseline", kValueBaseline},
};

// Output names: kind, destination, format (-1 unchanged) and PostScript variant. "pdf" gives a
// PDF file (the vector kind in the PDF 1.3 dialect), "tiff" the 600 dpi TIFF.
static const struct {
    // Names are matched whole, so "eps" cannot take the place of "eps3" and the order of the rows
    // does not matter.
    const char *name;
    int kind, toFile, format, variant;
} kOutputNames[] = {
    {"eps1.1PC", 3, 1, 1, 0}, {"epsPC", 3, 1, 88, 0},      {"eps3PC", 3, 1, 93, 0},       {"eps5PC", 3, 1, 95, 0},
    {"eps1.1", 2, 1, 1, 0},   {"eps", 2, 1, 88, 0},        {"eps3", 2, 1, 93, 0},         {"eps5", 2, 1, 95, 0},
    {"ps", 2, 1, 95, 1},      {"pjl", 2, 1, 95, 2},        {"pictclip", 0, 0, -1, 0},     {"pictfile", 0, 1, -1, 0},
    {"text", 1, 0, 0, 0},     {"textfile", 1, 1, 2048, 0}, {"textfileascii", 1, 1, 0, 0}, {"pdf", 2, 1, 1115, 0},
    {"tiff", 4, 1, -1, 0},
};

// Thermal printer models (0: "General", thermal printing off).
static const struct {
    const char *name;
    int model;
} kThermalNames[] = {{"General", 0}, {"EZ4TT", 4}, {"EZ4", 1}, {"TECB470", 2}, {"TECB570", 3}, {"DataMax", 5}};

// Import kinds by the value's first four characters, and where the rest begins.
static const struct {
    // restFrom is an index into the value, counted past the full word and one separator: "tabs:"
    // gives 5 and "commas:" gives 7. Characters between the fourth and restFrom are not checked.
    const char *prefix;
    int kind, restFrom;
} kImportPrefixes[] = {
    {"tabs", kImportTabs, 5}, {"comm", kImportCommas, 7}, {"merg", kImportMerge, 6}, {"basi", kImportBasic, 6}};

static const double kBoxLineWidth = 13.606302;

// ---- tokens ------------------------------------------------------------------------------------

int CopyToken(StringPtr destination, const char *text, int start, char separator) {
    // The first character is copied before any test, so start must lie on a real character of
    // text, not on its closing zero; the loops that call this compare their position with the
    // length first. The result is the index of the character that stopped the copy, and callers
    // add 1 to step over it: "box,Trans" from 0 with ',' gives the token "box" and returns 3.
    int i = start;
    int n = 0;
    do {
        // Beyond 255 characters the rest is dropped, because the count must fit in one byte, but i
        // still moves on so that the returned index is the true end of the token.
        if (n < 255) destination[1 + n++] = uint8_t(text[i]);
        ++i;
    } while (text[i] != separator && text[i] != '\r' && text[i] != 0 && text[i] != '>');
    destination[0] = uint8_t(n);
    // The closing zero lies outside the count, so destination needs up to 257 bytes. Code that
    // copies a token with its count plus 2 takes the count byte, the characters and this zero.
    destination[1 + n] = 0;
    return i;
}

// Returns 0 for a match, as strcmp does. word must have at least n characters; ApplyOptionWord
// checks its size before calling.
int CompareKeywordTail(const char *keyword, const char *word, int n) {
    for (int i = n - 1; i >= 1; --i)
        if (keyword[i] != word[i]) return 1;
    return 0;
}

static std::string TokenText(ConstStringPtr token) {
    return std::string(reinterpret_cast<const char *>(token + 1), token[0]);
}

// Works on a copy because the token is const, and starts from 0 so that there is a defined result
// even if StringToNum stores nothing.
static int32_t TokenNumber(ConstStringPtr token) {
    Str255 copy;
    memcpy(copy, token, size_t(token[0]) + 1);
    int32_t value = 0;
    StringToNum(copy, &value);
    return value;
}

// ---- option words ------------------------------------------------------------------------------

static void ApplyWordAction(OptionWordAction action) {
    switch (action) {
    case kWordBox:
        gBearerLineWidth = gBearerOffset = kBoxLineWidth;
        break;
    case kWordThinBox:
        // Sets the width alone; gBearerOffset keeps its value, whereas "box" sets both.
        gBearerLineWidth = 1;
        break;
    case kWordNoHumans:
        gHumanReadable = 0;
        break;
    case kWordHGauges:
        gHGauges = 2;
        break;
    case kWordParallels:
        gParallelBars = 1;
        gBearerLineWidth = gBearerOffset = 14;
        break;
    case kWordThinParallels:
        gParallelBars = 1;
        gBearerLineWidth = 1;
        break;
    case kWordFlushBars:
        gGuardBarsExtended = 0;
        break;
    case kWordLineAbove:
        gLineAboveHumanText = 1;
        break;
    case kWordEndBars:
        gEndBars = 1;
        break;
    case kWordTrans:
        gTransparent = 1;
        break;
    case kWordLightInd:
        gLightMarginMarks = 1;
        break;
    case kWordNoMargins:
        gLightMarginMarks = 0;
        break;
    case kWordStripCodeType:
        break;
    case kWordStripFileType:
        gKeepFileType = 0;
        break;
    case kWordCutMarks:
        gCutMarks = 1;
        // This adds to the inset while "Inset" replaces it, so the order of the words counts:
        // "Inset=0,CutMarks" ends with 10, "CutMarks,Inset=0" with 0.
        gInset += 10;
        break;
    case kWordOneLine:
        gHumanReadable = 4;
        break;
    case kWordDef:
        gSaveMode = kSaveToDefaultFile;
        break;
    }
}

// Tries the plain words first, then the words with a value; the first match ends the search, and a
// word found in neither table changes nothing.
void ApplyOptionWord(ConstStringPtr token) {
    const std::string word = TokenText(token);
    for (const auto &w : kOptionWords) {
        if (word == w.word) return ApplyWordAction(w.action);
    }
    for (const auto &w : kOptionValueWords) {
        // A value word is the keyword, one character of any kind, then the value. For "FSize=12" n
        // is 5, the '=' at index 5 is passed over unchecked, and the value "12" starts at index 6.
        const int n = int(strlen(w.keyword));
        // A word that ends before its value would begin is ignored.
        if (int(word.size()) <= n + 1 || CompareKeywordTail(w.keyword, word.c_str(), n) != 0) continue;
        Str255 value;
        CopyToken(value, word.c_str(), n + 1, 0);
        switch (w.action) {
        case kValueExMarg:
            gExtraMargin = std::clamp<int32_t>(TokenNumber(value), -kMaxInsetOrMargin, kMaxInsetOrMargin);
            break;
        case kValueInset:
            gInset = std::clamp<int32_t>(TokenNumber(value), -kMaxInsetOrMargin, kMaxInsetOrMargin);
            break;
        case kValueFont:
            memcpy(gHumanFontName, value, size_t(value[0]) + 2);
            gHumanFontChosen = 1;
            break;
        case kValueFSize:
            gHumanFontSize = TokenNumber(value);
            break;
        case kValueFold:
            // The text is stored as given: unlike SetSaveFolder, this neither looks the folder up
            // nor adds a separator.
            memcpy(gSaveFolder, value, size_t(value[0]) + 2);
            gSaveMode = kSaveToSaveFolder;
            break;
        case kValueLine: {
            const double width = atof(TokenText(value).c_str());
            // The test is negated so that a NaN, which fails both comparisons, is refused too.
            // Text without a number becomes 0 in atof and so passes as a width of 0.
            if (!(width >= 0 && width <= kMaxPoints)) return RefuseKeyValue("options", word.c_str(), kLineRange);
            gBearerLineWidth = gBearerOffset = width;
            break;
        }
        case kValueBaseline: {
            const double baseline = atof(TokenText(value).c_str());
            if (!(std::fabs(baseline) <= kMaxPoints)) return RefuseKeyValue("options", word.c_str(), kBaselineRange);
            gHumanTextBaseline = baseline;
            break;
        }
        }
        return;
    }
}

// Puts a group of settings back to their starting values, then applies the words from left to
// right. Settings outside that group, such as gInset, gCutMarks and gTransparent, carry over from
// before the call.
void ApplyOptionWords(const char *value) {
    gBearerLineWidth = 0;
    gHumanReadable = 1;
    gParallelBars = 0;
    gGuardBarsExtended = 1;
    gHGauges = 0;
    gLineAboveHumanText = 0;
    gExtraMargin = 0;
    gHumanFontChosen = 0;
    gHumanTextNotBarcodeFont = 1;
    // A value that begins with a quotation mark holds no words, so just the resets above take
    // effect.
    if (value[0] == '"') return;
    const int n = int(strlen(value));
    int i = 0;
    while (i < n) {
        Str255 token;
        const int end = CopyToken(token, value, i, ',');
        ApplyOptionWord(token);
        // Steps over the separator. For "box,HGauges" the tokens end at 3 and 11, so i becomes 4
        // and then 12, which is past the length of 11 and ends the loop.
        i = end + 1;
    }
}

// ---- output names, folders and imports -----------------------------------------------------------

void SetOutputKindByName(const char *name) {
    // The variant goes back to 0 even when the name is unknown; kind, destination and format then
    // stay as they were.
    gPostScriptVariant = 0;
    for (const auto &o : kOutputNames) {
        if (strcmp(name, o.name) != 0) continue;
        gOutputKind = o.kind;
        gOutputToFile = o.toFile;
        if (o.format >= 0) gOutputFormat = o.format;
        gPostScriptVariant = o.variant;
        return;
    }
}

// True when the path names a folder that exists (a path with wildcards names none).
static bool NamesAFolder(const char *path) {
    // FindFirstFileA expands wildcards, so a pattern could otherwise be answered with some folder
    // that happens to match it.
    if (!path[0] || strpbrk(path, "*?")) return false;
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(path, &found);
    if (search == INVALID_HANDLE_VALUE) return false;
    FindClose(search);
    return (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

void SetSaveFolder(const char *path) {
    // A folder that exists, or a path ending in a separator, is the folder the files go into;
    // any other text is the start of each file's path, the name following it directly. A
    // relative path is taken from the working folder.
    const size_t length = strlen(path);
    const char last = length == 0 ? 0 : path[length - 1];
    // With an existing folder "out" the stored text becomes "out/" and files go into it. If
    // "out/a" does not exist it is stored unchanged, and a file named 123 gets the path
    // "out/a123".
    const bool separator = last != '/' && last != '\\' && NamesAFolder(path);
    // The count byte holds at most 255. The check comes before any global is touched, so a refused
    // path leaves the previous folder and save mode in force.
    if (length + (separator ? 1 : 0) > 255) {
        RefuseKeyValue("saveto", path, "a save folder is at most 255 characters, its separator included");
        return;
    }
    memset(gSaveFolder, 0, sizeof gSaveFolder);
    memcpy(gSaveFolder + 1, path, length);
    if (separator) gSaveFolder[1 + length] = '/';
    gSaveFolder[0] = uint8_t(length + (separator ? 1 : 0));
    gSaveMode = kSaveToSaveFolder;
}

static void SetDataTexts(const char *text, size_t n) {
    // Longer text is cut to leave room for the closing zero. The same limit serves both copies, so
    // gHumanText must hold at least kCodeDataSize bytes.
    n = std::min(n, size_t(kCodeDataSize - 1));
    memcpy(gCodeData, text, n);
    gCodeData[n] = 0;
    memcpy(gHumanText, text, n);
    gHumanText[n] = 0;
}

// "clip" takes the barcode data straight from the clipboard's text; other values name an import
// file, whose details are stored in gAutoImport.
void SetImportSource(const char *value) {
    if (strcmp(value, "clip") == 0) {
        Handle h = NewHandle(0);
        int32_t offset = 0;
        const int32_t n = GetScrap(h, MakeOSType('T', 'E', 'X', 'T'), &offset);
        if (n > 0) {
            // One byte more for the closing zero. The handle is resized before it is locked, since
            // resizing may move its block and would leave an earlier pointer stale.
            SetHandleSize(h, n + 1);
            char *text = reinterpret_cast<char *>(HLock(h));
            text[n] = 0;
            SetDataTexts(text, size_t(n));
            HUnlock(h);
        } else {
            SetDataTexts("", 0);
        }
        DisposeHandle(h);
        return;
    }
    int from = -1;
    for (const auto &prefix : kImportPrefixes) {
        if (strncmp(value, prefix.prefix, 4) == 0) {
            gImportKind = prefix.kind;
            from = prefix.restFrom;
            break;
        }
    }
    // An unknown kind, or a value shorter than its prefix, ends here. "tabs:" alone is just long
    // enough: the file name is kept and the numbers below become 0.
    if (from < 0 || from > int(strlen(value))) return;
    // The file name, then five integers, each token one character after the previous one's end.
    Str255 token;
    int at = from;
    int32_t numbers[5] = {};
    const int n = int(strlen(value));
    gPalettePage = 2;
    if (at < n) {
        // In "tabs:list.txt,0,2,1,0,9" the name runs from index 5 to the comma at 13, so the
        // numbers start at 14. Numbers left off the end stay 0.
        at = CopyToken(token, value, at, ',') + 1;
        memcpy(gAutoImport.fileName, token, size_t(token[0]) + 2);
    }
    for (int32_t &number : numbers) {
        if (at >= n) break;
        at = CopyToken(token, value, at, ',') + 1;
        number = TokenNumber(token);
    }
    gAutoImport.dataLength = numbers[0];
    gAutoImport.fieldToTake = numbers[1];
    gAutoImport.startLine = numbers[2];
    gAutoImport.nameField = numbers[3];
    // The count is stored one higher, so 9 becomes 10 and a missing number becomes 1. The largest
    // value is kept as it is, since adding 1 would overflow.
    gAutoImport.count = numbers[4] < INT32_MAX ? numbers[4] + 1 : INT32_MAX;
}

// ---- colours and printers ------------------------------------------------------------------------

static void ClearSpotColour() {
    memset(gSpotColourName, 0, sizeof gSpotColourName);
    gSpotColourMode = 0;
}

// Four blank-separated percentages into cyan, magenta, yellow and black.
static void ReadProcessColour(const char *text) {
    int *targets[] = {&gColourCyan, &gColourMagenta, &gColourYellow, &gColourBlack};
    const int n = int(strlen(text));
    int at = 0;
    for (int *target : targets) {
        // Inks that the text does not reach keep their percentages: "0 100 50" leaves gColourBlack
        // alone.
        if (at >= n) break;
        Str255 token;
        at = CopyToken(token, text, at, ' ') + 1;
        *target = atoi(TokenText(token).c_str());
    }
}

void SetColourFromText(const char *text, int mode) {
    // Modes other than 0 and 1 read percentages, and so does mode 0 when the text starts with a
    // digit. Mode 1 takes the text as a spot colour name even then. The cast is needed because
    // isdigit is undefined for negative char values.
    if ((mode != 0 && mode != 1) || (mode == 0 && isdigit(static_cast<unsigned char>(text[0])))) {
        ClearSpotColour();
        ReadProcessColour(text);
        if (gCommandSource == kFromEpsFile) ShowColourFields(0);
        return;
    }
    // A leading quotation mark means no spot colour; the process percentages are left alone.
    if (text[0] == '"') {
        ClearSpotColour();
        return;
    }
    // Automation may add percentages after a colon: "Gold:0 20 60 20" gives the name "Gold" and
    // the four inks 0, 20, 60 and 20. From any other source a colon is part of the name.
    const char *colon = gCommandSource == kFromAutomation ? strchr(text, ':') : nullptr;
    const size_t n = std::min<size_t>(colon ? size_t(colon - text) : strlen(text), 255);
    memset(gSpotColourName, 0, sizeof gSpotColourName);
    gSpotColourName[0] = uint8_t(n);
    memcpy(gSpotColourName + 1, text, n);
    gSpotColourMode = 1;
    if (colon) ReadProcessColour(colon + 1);
}

void SetThermalModelByName(const char *name) {
    for (const auto &t : kThermalNames) {
        if (strcmp(name, t.name) != 0) continue;
        // "General" turns thermal printing off and returns at once, leaving gThermalModel and
        // gUiFrozen as they were.
        if (t.model == 0) {
            gThermalPrinting = 0;
            return;
        }
        gThermalModel = t.model;
        break;
    }
    // Also reached when no name matched; gThermalModel then keeps its earlier value.
    gThermalPrinting = 1;
    gUiFrozen = 1;
}
