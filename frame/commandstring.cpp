// The command-string interpreter: pairs split exactly as other programs write them, and the keys
// of codes, output, options, printing and printers applied in their order.
#include "frame/commandstring.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "layout/batches.h"
#include "layout/globals/sheet.h"
#include "layout/printloop.h"
#include "layout/printsettings.h"
#include "layout/printsetup.h"
#include "output/outputnames.h"
#include "platform/files/files.h"
#include "platform/text/text.h"
#include "symbology/byname.h"
#include "symbology/settings.h"
#include "toolbox/memory.h"
#include "toolbox/textedit.h"

int gCommandSource = kFromAutomation;
char gDdeCommand[kMaxCommandText + 1];
int gItemNumber;
int gExportRequested;
char gDdeReply[16384];
char gCommandRefused[300];

// Why a size is refused (kMaxMagnification written out).
static const char kSizeRange[] = "a size is a number above 0 and at most 2000 (percent)";
static_assert(kMaxMagnification == 2000, "kSizeRange names the bound");

constexpr size_t kPairTextLimit = 255; // keys are cut to this many characters
constexpr size_t kDataValueLimit = 253;

// The keys the program's EPS writer puts into its "%%Options:" comment: the only ones taken from
// a file (never print, export, import, output or printer keys).
static const char *const kEpsFileKeys[] = {"type", "size", "height", "bwr", "data", "colour", "spotname"};

// The data key's last copy of the data (gItemText): freed at the next data key unless an item
// took it as its text meanwhile.
static Handle sCommandItemText;

static bool HeldByAnItem(Handle h) {
    for (int i = 0; i < kMaxItems; ++i)
        if (gItems[i] && gItems[i]->extra == h) return true;
    return false;
}

void ReleaseCommandItemText() {
    if (sCommandItemText && !HeldByAnItem(sCommandItemText)) {
        if (gItemText == sCommandItemText) gItemText = nullptr;
        DisposeHandle(sCommandItemText);
    }
    sCommandItemText = nullptr;
}

// ---- parsing -----------------------------------------------------------------------------------

static bool IsEpsFileKey(const char *key) {
    for (const char *k : kEpsFileKeys)
        if (std::strcmp(key, k) == 0) return true;
    return false;
}

// The first of the two quotes at or after `from` in text[0..n), or n. The last place each quote
// was found is kept, so that a text is searched once for each kind however many values it holds.
struct QuoteFinder {
    const char *text;
    size_t n;
    size_t nextDouble = 0, nextSingle = 0; // the next quote of each kind at or after the last look

    static size_t Find(const char *text, size_t n, size_t from, char quote) {
        const void *at = from < n ? std::memchr(text + from, quote, n - from) : nullptr;
        return at ? size_t(static_cast<const char *>(at) - text) : n;
    }
    size_t operator()(size_t from) {
        if (nextDouble < from) nextDouble = Find(text, n, from, '"');
        if (nextSingle < from) nextSingle = Find(text, n, from, '\'');
        return std::min(nextDouble, nextSingle);
    }
};

// Applies the pairs of text[0..n), a copy the parse may write: each key and value is ended by a
// zero where it stands (the colon, the closing quote, or behind the value's last character once
// its escapes are taken out), never behind the place the parse has reached.
static void ParsePairs(char *text, size_t n, int source) {
    const bool fromEps = source == kFromEpsFile;
    QuoteFinder quotes{text, n};
    size_t p = 0;
    if (fromEps && n > 0 && text[0] == '{') p = 1; // the comment's opening brace
    while (p < n) {
        if (text[p] == ' ') ++p;
        if (p >= n) break;
        // The key: up to the next colon, its first character always taken.
        const char *colon = static_cast<const char *>(memchr(text + p + 1, ':', n - p - 1));
        const size_t q = colon ? size_t(colon - text) : n;
        char *const key = text + p;
        const size_t keyLength = std::min(q - p, kPairTextLimit);
        p = q + 2; // the colon and the opening quote, whatever it is
        if (p >= n) break;
        char *const value = text + p;
        size_t valueLength = 0;
        size_t end = p;
        if (text[p] != '\'') {
            // The value: up to the next quote of either kind, its first character always taken.
            // From an EPS file a backslash takes the next quote or backslash into the value.
            auto escapeAt = [text, n, fromEps](size_t c) {
                return fromEps && text[c] == '\\' && c + 1 < n &&
                       (text[c + 1] == '"' || text[c + 1] == '\'' || text[c + 1] == '\\');
            };
            if (!fromEps || !memchr(text + p, '\\', quotes(p + 1) - p)) {
                end = quotes(p + 1); // no escape can stand before the closing quote
                valueLength = end - p;
            } else {
                do {
                    if (escapeAt(end)) ++end;
                    ++end;
                } while (end < n && text[end] != '"' && text[end] != '\'');
                // The escapes taken out in place: the characters only move towards the start.
                size_t w = p;
                for (size_t c = p; c < end; ++c) {
                    if (escapeAt(c)) ++c;
                    text[w++] = text[c];
                }
                valueLength = w - p;
            }
        }
        p = end + 2; // the closing quote and one separator
        key[keyLength] = 0;
        value[valueLength] = 0;
        if (fromEps && !IsEpsFileKey(key)) continue;
        // A value that does not fit is refused whole: cut, a path or a name would be another one.
        if (valueLength > kMaxKeyValue && std::strcmp(key, "options") != 0) {
            RefuseKeyValue(key, value, "a value is at most 255 characters");
            continue;
        }
        if (ApplyBarcodeKey(key, value) == 1) ApplyPrintKey(key, value);
    }
}

// Parses text[0..n) from a copy of it (on the stack for a text of an execute's length).
static void ParseText(const char *text, size_t n, int source) {
    gCommandSource = source;
    gCommandRefused[0] = 0;
    char local[kMaxCommandText + 2];
    std::string large;
    char *copy = local;
    if (n >= sizeof local) {
        large.assign(text, n);
        copy = large.data();
    } else {
        std::memcpy(local, text, n);
        local[n] = 0;
    }
    ParsePairs(copy, n, source);
}

void ParseCommandString(const char *text, int source) {
    if (!text) {
        gCommandSource = source;
        gCommandRefused[0] = 0;
        return;
    }
    ParseText(text, strlen(text), source);
}

int GetCommandText(void *ignored, char *buffer) {
    (void)ignored;
    const size_t size = strnlen(gDdeCommand, sizeof gDdeCommand - 1);
    memcpy(buffer, gDdeCommand, size);
    buffer[size] = 0;
    return 0;
}

int RunCommandString(void *ignored) {
    (void)ignored;
    ParseText(gDdeCommand, strnlen(gDdeCommand, sizeof gDdeCommand), kFromAutomation);
    return 0;
}

// ---- refused values -----------------------------------------------------------------------------

void RefuseKeyValue(const char *key, const char *value, const char *why) {
    if (gCommandRefused[0]) return; // the first refusal is the one reported
    snprintf(gCommandRefused, sizeof gCommandRefused, "%s:\"%.80s%s\" refused: %s", key, value,
             strlen(value) > 80 ? "..." : "", why);
    if (gCommandSource == kFromEpsFile) LogNotice(std::string("the EPS file's options: ") + gCommandRefused);
}

// ---- the code, output and option keys ------------------------------------------------------------

static void ShowText(WindowPtr field, const char *text) {
    if (field) TESetText(text, int(strlen(text)), field);
}

// The whole field is written: nothing of the code before stays behind the new text's end.
static void CopyData(char *target, const char *text, size_t n) {
    n = std::min(n, size_t(kCodeDataSize - 1));
    memcpy(target, text, n);
    memset(target + n, 0, kCodeDataSize - n);
}

static void ApplyDataKey(const char *value) {
    const size_t length = strlen(value);
    if (length >= kDataValueLimit) {
        RefuseKeyValue("data", value, "data is at most 252 characters");
        return;
    }
    // A barcode item keeps its data, prefix and suffix apart by vertical tabs: one in the data
    // would come back as a zero byte, and the symbol would carry that instead.
    if (memchr(value, '\v', length)) {
        RefuseKeyValue("data", value, "data cannot hold a vertical tab (character 11)");
        return;
    }
    const char *bar = strchr(value, '|');
    const size_t dataLength = bar ? size_t(bar - value) : length;
    if (bar) {
        const size_t second = length - dataLength - 1;
        CopyData(gSecondField, bar + 1, second);
        CopyData(gAddOnDigits, bar + 1, second);
        gSecondFieldLength = gAddOnLength = int(second);
    } else {
        gSecondField[0] = gAddOnDigits[0] = 0;
        gSecondFieldLength = gAddOnLength = 0;
    }
    ShowText(gAddOnField, gSecondField);
    CopyData(gCodeData, value, dataLength);
    CopyData(gHumanText, value, dataLength);
    gCodeDataLength = gHumanTextLength = int(dataLength);
    ShowText(gCodeFields[16], gCodeData);
    ShowText(gTextPageFields[0], gCodeData);
    ReleaseCommandItemText();
    if (dataLength > 0) {
        sCommandItemText = NewHandle(int32_t(dataLength + 1));
        if (sCommandItemText) {
            memcpy(HLock(sCommandItemText), value, dataLength);
            HUnlock(sCommandItemText);
        }
    }
    gItemText = sCommandItemText;
}

// The key is `name` (a key of the known few: its length first, then its bytes).
struct KeyName {
    const char *key;
    size_t length;
    template <size_t N> bool operator==(const char (&name)[N]) const {
        return length == N - 1 && memcmp(key, name, N - 1) == 0;
    }
};

// atof(value), read directly when the value is a plain decimal (ReadPlainDecimal: the same
// double, without strtod).
static double ValueNumber(const char *value) {
    double number = 0;
    return ReadPlainDecimal(value, value + strlen(value), &number) ? number : atof(value);
}

static int ReadInt(const char *value, int *target) {
    return sscanf(value, "%d", target);
}

int ApplyBarcodeKey(const char *key, const char *value) {
    const KeyName k{key, strlen(key)};
    if (k == "data") {
        ApplyDataKey(value);
    } else if (k == "type") {
        SetCodeTypeByName(value);
    } else if (k == "size") {
        const double size = ValueNumber(value);
        if (!IsValidMagnification(size)) {
            RefuseKeyValue(key, value, kSizeRange);
            return 0;
        }
        gMagnification = size;
        gRequestedWidthMm = int(size);
        if (gCommandSource == kFromEpsFile) ShowText(gSizeField, value);
    } else if (k == "height") {
        double h = ValueNumber(value);
        if (h < 0) {
            gSizeOptions ^= 4;
            h = -h;
        }
        if (!(h <= 200)) h = 200; // also a value that is not a number
        gBarHeight = gBarHeightEntered = h;
        if (gCommandSource == kFromEpsFile) ShowText(gHeightField, value);
    } else if (k == "bwr") {
        // An item keeps the reduction in 16 bits: a value beyond them would come back as another.
        const long microns = strtol(value, nullptr, 10);
        if (microns < INT16_MIN || microns > INT16_MAX) {
            RefuseKeyValue(key, value, "a bar width reduction is a number of micrometres from -32768 to 32767");
            return 0;
        }
        gBwrMicrons = int(microns);
        if (gCommandSource == kFromEpsFile) ShowText(gBwrField, value);
        UpdateBwrLevel(); // the glyph level as the palette's field derives it
    } else if (k == "saved") {
        SetOutputKindByName(value);
    } else if (k == "def") {
        gSaveMode = kSaveToDefaultFile;
    } else if (k == "import") {
        SetImportSource(value);
    } else if (k == "saveto") {
        SetSaveFolder(value);
    } else if (k == "colour") {
        SetColourFromText(value, 0);
    } else if (k == "spotname") {
        SetColourFromText(value, 1);
    } else if (k == "options") {
        ApplyOptionWords(value);
    } else if (k == "item") {
        ReadInt(value, &gItemNumber);
    } else {
        return 1;
    }
    return 0;
}

// ---- the print and printer keys ------------------------------------------------------------------

// "OFF" gives 0; "ON", "1" and anything else 1 (the second of at most two characters after blanks).
static int OnOffValue(const char *value) {
    char two[3] = {};
    sscanf(value, "%2s", two);
    return two[1] == 'F' ? 0 : 1;
}

int ApplyPrintKey(const char *key, const char *value) {
    const KeyName k{key, strlen(key)};
    if (k == "printer") {
        SetThermalModelByName(value);
    } else if (k == "number") {
        ReadInt(value, &gLabelsToPrint);
    } else if (k == "continuous") {
        gThermalContinuous = OnOffValue(value);
    } else if (k == "stripper") {
        gThermalStripper = OnOffValue(value);
    } else if (k == "cutter") {
        ReadInt(value, &gThermalCutter);
    } else if (k == "showprint") {
        ReadInt(value, &gShowPrintScreen);
    } else if (k == "export") {
        gExportRequested = 1;
        memset(gSaveFolder, 0, sizeof gSaveFolder);
        const size_t n = strlen(value);
        if (n > 0 && n <= 255) {
            // The whole output path, as the output naming takes it (a longer one is refused by
            // the parse: it is never cut into another path).
            gSaveFolder[0] = uint8_t(n);
            memcpy(gSaveFolder + 1, value, n);
            gSaveMode = kSaveToGivenPath;
        } else {
            gSaveMode = kSaveNormal;
        }
    }
    return 0;
}

void ResetAutomationGlobals() {
    gCommandSource = kFromAutomation;
    memset(gDdeCommand, 0, sizeof gDdeCommand);
    gItemNumber = 0;
    gExportRequested = 0;
    memset(gDdeReply, 0, sizeof gDdeReply);
    gCommandRefused[0] = 0;
    sCommandItemText = nullptr; // given back by ReleaseCommandItemText while the items were known
}
