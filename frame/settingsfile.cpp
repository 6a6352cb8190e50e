// The code settings file: 61 fields (65 records, four of them texts) written as text records
// ended by "<end>" and CR LF, read back into the settings and the palette's fields; the older form
// of 32-bit little-endian integers and counted texts.
//
// A file is read whole into a record first and applied only once it has been read without a
// fault, so a damaged file (a text longer than a record may hold, an older-form count past the
// file's end) changes nothing. A text file cut short gives 0 for its missing fields.
#include "frame/settingsfile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "frame/mainwindow.h"
#include "frame/outputmenus.h"
#include "layout/globals/sheet.h"
#include "output/globals/globals.h"
#include "platform/files/files.h"
#include "platform/shell/shell.h"
#include "symbology/apply.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "symbology/variants.h"
#include "toolbox/menus.h"
#include "toolbox/resources.h"
#include "toolbox/textedit.h"

constexpr int kFieldCount = 61;
constexpr size_t kReadLimit = 32767;
static const char kRecordEnd[] = "<end>\r\n";

// The largest variant number of any code type.
constexpr int32_t kMaxVariant = 255;

// The 61 fields as read, before they are applied; `present` counts the fields the file held (a
// file of an earlier version is shorter).
struct SettingsRecord {
    int32_t value[kFieldCount + 1] = {};
    std::string name, data, addOn, font;
    int present = kFieldCount;
};

// ---- where the file is ---------------------------------------------------------------------

// A bare name lies in the settings folder; a placeholder character followed by a path that
// contains "Users\Public" names that path.
static std::string ResolveReference(const char *file, bool bareOnly) {
    if (!file || !file[0]) return std::string();
    if (!bareOnly && file[1] && strstr(file + 1, "Users\\Public")) return StandInNativePath(file + 1);
    char path[MAX_PATH] = {};
    MakeAppDataPath(path, file);
    return path[0] ? StandInNativePath(path) : std::string();
}

// ---- values and their hundredths -------------------------------------------------------------

// A value in hundredths rounded to the nearest: its whole part and its hundredths (same sign), so
// that 10.1 is written as 10 and 10 rather than 10 and 9. A value whose whole part a 32-bit field
// cannot hold (a file's whole part at its limit with hundredths beyond it) is written as the
// nearest one it can: a wrapped whole part would read back as another value.
static void SplitHundredths(double v, int32_t *whole, int32_t *hundredths) {
    constexpr double kLowest = double(INT32_MIN) * 100.0 - 99.0, kHighest = double(INT32_MAX) * 100.0 + 99.0;
    const long long total = llround(std::isnan(v) ? 0.0 : std::clamp(v * 100.0, kLowest, kHighest));
    *whole = int32_t(total / 100);
    *hundredths = int32_t(total % 100);
}

static int32_t TenThousandths(double v) {
    return int32_t(llround(v * 10000.0));
}

// ---- writing ---------------------------------------------------------------------------------

static void PutNumber(std::string &out, long long v) {
    out += std::to_string(v);
    out += kRecordEnd;
}

static void PutText(std::string &out, const std::string &text) {
    PutNumber(out, (long long)text.size());
    out += text;
    out += kRecordEnd;
}

static std::string FieldText(WindowPtr field) {
    if (!field) return std::string();
    const int n = TEGetTextLength(field);
    if (n <= 0) return std::string();
    std::string text(size_t(n) + 1, '\0');
    const int got = TEGetText(text.data(), n + 1, field);
    text.resize(size_t(got > 0 ? got : 0));
    if (text.size() > size_t(kSettingsTextLimit)) text.resize(kSettingsTextLimit);
    return text;
}

// The glyph level of the bar-width reduction from the micrometres and the whole magnification
// (for the output kinds that keep one).
static void DeriveBwrLevel() {
    const int d = int(std::trunc(std::trunc(gMagnification) * 50 / 100));
    gBwrLevel = d != 0 && OutputKeepsBwrLevel() ? gBwrMicrons / d : 0;
}

int SaveCodeSettings(const char *file, const char *settingsName, int unused) {
    (void)unused;
    const std::string path = ResolveReference(file, false);
    if (path.empty()) return 0;
    if (gMagnification < 10 && gSheet.labelHeight != 0) {
        gMagnification = 100;
        DeriveBwrLevel(); // the level written is the one this magnification gives when read back
    }
    if (gHeightUnit > 0) gHeightUnit = 0;
    int32_t magWhole, magHundredths, barWhole, barHundredths, enteredWhole, enteredHundredths;
    SplitHundredths(gMagnification, &magWhole, &magHundredths);
    SplitHundredths(gBarHeight, &barWhole, &barHundredths);
    SplitHundredths(gBarHeightEntered, &enteredWhole, &enteredHundredths);
    const std::string name = settingsName ? std::string(settingsName).substr(0, 255) : std::string();
    // The font name's characters up to its length or its first zero, whichever comes first.
    const std::string font(reinterpret_cast<const char *>(gHumanFontName + 1),
                           strnlen(reinterpret_cast<const char *>(gHumanFontName + 1), gHumanFontName[0]));

    std::string out;
    PutText(out, name);
    for (long long v :
         {gCodeFamily, gCodeVariant, gHumanTextNotBarcodeFont, gOutputKind, gPostScriptVariant, gHumanReadable,
          gShowItemSize, gGuardBarsExtended, gHGauges, gOutputToFile, gGroupItfDigits, gWideRatio})
        PutNumber(out, v);
    PutNumber(out, magWhole);
    PutNumber(out, barWhole);
    for (long long v :
         {gBwrLevel, gColourBlack, gColourYellow, gColourCyan, gColourMagenta, gBwrMicrons, gHideBatchDialogs,
          gHumanFontChosen, gCutMarks, gTransparent, gLightMarginMarks, gInset, gNegGrip})
        PutNumber(out, v);
    PutText(out, FieldText(gCodeFields[16]));
    for (long long v : {gNoCheckDigit, gHumanFontSize, gStripCodeTypeFromName, gOutputFormat, gKeepFileType})
        PutNumber(out, v);
    PutNumber(out, (long long)std::trunc(gBearerLineWidth));
    PutNumber(out, gLineAboveHumanText);
    PutText(out, FieldText(gAddOnField));
    // The font name's record counts its terminating zero; an empty name is written as 0.
    PutNumber(out, font.empty() ? 0 : (long long)font.size() + 1);
    out += font;
    out += kRecordEnd;
    for (long long v : {gSmallFirstDigit, gSizeOptions})
        PutNumber(out, v);
    PutNumber(out, enteredWhole);
    for (long long v : {gRequestedWidthMm, gEan13TextAbove})
        PutNumber(out, v);
    PutNumber(out, barHundredths);
    PutNumber(out, enteredHundredths);
    PutNumber(out, magHundredths);
    PutNumber(out, gHumanTextStyle);
    PutNumber(out, TenThousandths(gHumanTextBaseline));
    for (long long v : {gExtraMargin, gParallelBars, gEndBars})
        PutNumber(out, v);
    PutNumber(out, TenThousandths(gHumanTextTracking));
    for (long long v : {gHeightUnit, gSizeUnitInches, gSpareOption10, gLayoutLocked, gHideWelcome, gTextAboveCodeMode,
                        gQuietZoneMm, gHumanTextAbove, gOverprint})
        PutNumber(out, v);

    // Written beside the file and renamed over it once complete; only the user may read it.
    SaveFileSafely(path, out, 0600);
    return 0;
}

// ---- the record readers ------------------------------------------------------------------------

// The next "<end>" followed by a line feed (CR LF or LF): where it starts and where it ends.
static bool FindTerminator(const char *from, const char *end, const char **at, const char **after) {
    for (const char *p = from; p + 5 <= end; ++p) {
        if (memcmp(p, "<end>", 5) != 0) continue;
        const char *q = p + 5;
        if (q < end && *q == '\r') ++q;
        if (q < end && *q == '\n') {
            *at = p;
            *after = q + 1;
            return true;
        }
    }
    return false;
}

int32_t ReadSettingsNumber(const char **position, const char *end) {
    const char *at, *after;
    if (!FindTerminator(*position, end, &at, &after)) return 0;
    const std::string text(*position, at);
    *position = after;
    const long long v = strtoll(text.c_str(), nullptr, 10);
    return int32_t(v < INT32_MIN ? INT32_MIN : v > INT32_MAX ? INT32_MAX : v);
}

void ReadSettingsText(const char **position, const char *end, char *buffer, int size) {
    if (size <= 0) return;
    buffer[0] = 0;
    const char *at, *after;
    if (!FindTerminator(*position, end, &at, &after)) return;
    const size_t n = std::min<size_t>(size_t(at - *position), size_t(size - 1));
    memcpy(buffer, *position, n);
    buffer[n] = 0;
    *position = after;
}

// A text record of any length as a string; false when it is longer than `limit`.
static bool ReadTextRecord(const char **position, const char *end, size_t limit, std::string *text) {
    const char *at, *after;
    text->clear();
    if (!FindTerminator(*position, end, &at, &after)) return true;
    if (size_t(at - *position) > limit) return false;
    text->assign(*position, at);
    *position = after;
    return true;
}

// ---- applying a record -----------------------------------------------------------------------

static void ShowNumber(WindowPtr field, const char *format, double v) {
    if (!field) return;
    char text[64];
    if (strchr(format, 'f'))
        snprintf(text, sizeof text, format, v);
    else
        snprintf(text, sizeof text, format, (long)v);
    TESetText(text, int(strlen(text)), field);
}

static void ShowSizeField(bool older) {
    if (older || !(gSizeOptions & 3))
        ShowNumber(gSizeField, "%0.2f", gMagnification);
    else if (gSizeOptions & 1)
        ShowNumber(gSizeField, "%0.2f", gRequestedWidthMm);
    else
        ShowNumber(gSizeField, "%0.2f", gRequestedWidthMm * 25.4);
}

static void ShowHeightAndInches() {
    ShowNumber(gHeightField, "%0.2f", gHeightUnit == 2 ? gBarHeight / 25.4 : gBarHeight);
    if (gSizeUnitInches & 2) ShowNumber(gSizeField, "%0.2f", gMagnification / 25.4);
}

static void PutFieldText(WindowPtr field, const std::string &text) {
    if (field && !text.empty()) TESetText(text.c_str(), int(text.size()), field);
}

// Stores the fields in their order, doing at each what the reader does besides storing it.
// `older`: the record came from the older form (the size field then always shows the
// magnification; fields 58 to 61 are not in it).
static void ApplySettingsRecord(const SettingsRecord &r, char *settingsName, int showName, bool older) {
    const int32_t *v = r.value;
    if (settingsName) {
        memcpy(settingsName, r.name.c_str(), std::min<size_t>(r.name.size(), 255) + 1);
        settingsName[std::min<size_t>(r.name.size(), 255)] = 0;
    }
    gCodeFamily = v[2];
    gCodeVariant = v[3];
    if (showName) {
        snprintf(gCodeTypeName, sizeof gCodeTypeName, "%s", r.name.c_str());
        if (gCodeTypeNameLabel) TESetText(gCodeTypeName, int(strlen(gCodeTypeName)), gCodeTypeNameLabel);
    } else {
        ApplyCodeType();
    }
    gHumanTextNotBarcodeFont = v[4];
    gOutputKind = v[5];
    gPostScriptVariant = v[6];
    gHumanReadable = v[7];
    gShowItemSize = v[8];
    ShowItemLabelTexts();
    gGuardBarsExtended = v[9];
    gHGauges = v[10];
    gOutputToFile = v[11];
    gGroupItfDigits = v[12];
    gWideRatio = v[13];
    gMagnification = v[14];
    gBarHeight = v[15];
    gColourBlack = v[17];
    ShowNumber(gBlackField, "%i", v[17]);
    gColourYellow = v[18];
    ShowNumber(gYellowField, "%i", v[18]);
    gColourCyan = v[19];
    ShowNumber(gCyanField, "%i", v[19]);
    gColourMagenta = v[20];
    ShowNumber(gMagentaField, "%i", v[20]);
    gBwrMicrons = v[21];
    ShowNumber(gBwrField, "%i", v[21]);
    gHideBatchDialogs = v[22];
    gHumanFontChosen = v[23];
    gCutMarks = v[24];
    gTransparent = v[25];
    gLightMarginMarks = v[26];
    gInset = v[27];
    gNegGrip = v[28];
    gCodeDataLength = int(r.data.size());
    PutFieldText(gCodeFields[16], r.data);
    gNoCheckDigit = v[30];
    if (!showName) {
        UpdateCodeTypeName();
        gWideRatio = v[13]; // the name leaves the ratio read as it was (family 4 would set 5)
    }
    gHumanFontSize = v[31];
    gStripCodeTypeFromName = v[32];
    CheckItem(nullptr, 3, v[32] != 0 ? 1 : 0);
    gOutputFormat = v[33];
    gKeepFileType = v[34];
    CheckItem(nullptr, 6, v[34] == 0 ? 1 : 0);
    gBearerLineWidth = v[35];
    gBearerOffset = v[35];
    ShowNumber(gCodeFields[1], "%ld", v[35]);
    gLineAboveHumanText = v[36];
    gSecondFieldLength = int(r.addOn.size());
    PutFieldText(gAddOnField, r.addOn);
    gHumanFontName[0] = uint8_t(r.font.size());
    memcpy(gHumanFontName + 1, r.font.data(), r.font.size());
    gHumanFontName[r.font.size() + 1] = 0;
    gSmallFirstDigit = v[39];
    gSizeOptions = v[40];
    gBarHeightEntered = v[41];
    gRequestedWidthMm = v[42];
    gEan13TextAbove = v[43];
    gBarHeight += v[44] / 100.0;
    gBarHeightEntered += v[45] / 100.0;
    gMagnification += v[46] / 100.0;
    // The level from the whole magnification as it now stands, so that a file whose hundredths
    // carry into the whole number gives the level its own save writes.
    DeriveBwrLevel();
    ShowSizeField(older);
    gHumanTextStyle = v[47];
    gHumanTextBaseline = v[48] / 10000.0;
    gExtraMargin = v[49];
    gParallelBars = v[50];
    gEndBars = v[51];
    gHumanTextTracking = v[52] / 10000.0;
    gHeightUnit = v[53];
    gSizeUnitInches = v[54];
    ShowHeightAndInches();
    gSpareOption10 = v[55];
    CheckItem(nullptr, 10, v[55] != 0 ? 1 : 0);
    gLayoutLocked = v[56];
    gHideWelcome = v[57];
    if (older) return;
    gTextAboveCodeMode = v[58];
    gQuietZoneMm = v[59];
    gHumanTextAbove = v[60];
    gOverprint = v[61];
}

// The whole main window invalidated, so that it is redrawn with the settings read.
static void RedrawMainWindow() {
    if (!gMainWindow) return;
    gInvalidateMainWindowRectHook(Rect{-32000, -32000, 32000, 32000});
}

// ---- reading -----------------------------------------------------------------------------------

// The whole file when it is a regular file within the limit; anything else at its name (a folder,
// a FIFO, a file far too long) is set aside as damaged and said once.
static bool ReadFile(const std::string &path, std::string *bytes) {
    return ReadSettingsFile(path, kReadLimit, bytes) == kSettingsFileRead;
}

static bool HasRecordEnd(const std::string &bytes) {
    const char *at, *after;
    return FindTerminator(bytes.data(), bytes.data() + bytes.size(), &at, &after);
}

static bool ParseTextForm(const std::string &bytes, SettingsRecord *r) {
    const char *p = bytes.data(), *end = p + bytes.size();
    for (int field = 1; field <= kFieldCount; ++field) {
        switch (field) {
        case 1:
        case 29:
        case 37: {
            ReadSettingsNumber(&p, end); // the length record: the text itself decides
            std::string *text = field == 1 ? &r->name : field == 29 ? &r->data : &r->addOn;
            if (!ReadTextRecord(&p, end, field == 1 ? 255 : kSettingsTextLimit, text)) return false;
            break;
        }
        case 38: {
            const int32_t count = ReadSettingsNumber(&p, end);
            std::string text;
            if (!ReadTextRecord(&p, end, 255, &text)) return false;
            const size_t n = count > 1 ? size_t(count - 1) : 0;
            r->font = text.substr(0, n);
            break;
        }
        default: {
            const char *before = p;
            r->value[field] = ReadSettingsNumber(&p, end);
            if (p == before && r->present == kFieldCount) r->present = field - 1;
        }
        }
    }
    return true;
}

// Fields out of their range take their defaults, the others are kept; true when one was
// replaced (a field the file did not hold takes its default silently).
static bool CheckSettingsRecord(SettingsRecord *r) {
    int32_t *v = r->value;
    bool replaced = false;
    auto fix = [&](int field, bool ok, int32_t standard) {
        if (ok) return;
        v[field] = standard;
        replaced = replaced || field <= r->present;
    };
    fix(2, v[2] >= 0 && v[2] < kFamilyCount, 0);
    fix(3, v[3] >= 0 && v[3] <= kMaxVariant, 0);
    fix(13, v[13] == -1 || v[13] == 0 || v[13] == 2 || v[13] == 3 || v[13] == 5, 5);
    // The magnification: whole percent in field 14, hundredths in field 46.
    const double magnification = double(v[14]) + double(v[46]) / 100.0;
    if (!IsValidMagnification(magnification)) {
        replaced = replaced || 14 <= r->present;
        v[14] = 100;
        v[46] = 0;
    }
    return replaced;
}

int LoadCodeSettings(const char *file, char *settingsName, int showName) {
    std::string bytes;
    if (!ReadFile(ResolveReference(file, false), &bytes)) return 0;
    if (!HasRecordEnd(bytes)) return LoadOldCodeSettings(file, settingsName, showName);
    SettingsRecord r;
    if (!ParseTextForm(bytes, &r)) {
        SetAsideDamagedFile(ResolveReference(file, false), "a record longer than it may be");
        return 0;
    }
    if (CheckSettingsRecord(&r))
        LogNotice("the settings file " + ResolveReference(file, false) +
                  " holds values out of range; their defaults are used");
    ApplySettingsRecord(r, settingsName, showName, false);
    RedrawMainWindow();
    return 1;
}

// ---- the older form ------------------------------------------------------------------------------

namespace {

class OldReader {
  public:
    explicit OldReader(const std::string &bytes) : bytes_(bytes) {}
    bool Number(int32_t *v) {
        if (bytes_.size() - pos_ < 4) return false;
        uint32_t u = 0;
        for (int i = 0; i < 4; ++i)
            u |= uint32_t(uint8_t(bytes_[pos_ + i])) << (8 * i);
        pos_ += 4;
        *v = int32_t(u);
        return true;
    }
    // A counted text whose count includes its terminating zero (cut there).
    bool Text(size_t limit, std::string *text) {
        int32_t n;
        if (!Number(&n) || n < 0 || size_t(n) > bytes_.size() - pos_ || size_t(n) > limit + 1) return false;
        text->assign(bytes_, pos_, size_t(n));
        pos_ += size_t(n);
        const size_t zero = text->find('\0');
        if (zero != std::string::npos) text->resize(zero);
        return true;
    }

  private:
    const std::string &bytes_;
    size_t pos_ = 0;
};

} // namespace

// Reads fields 1 to 57 of the older form; false when the file ends early or a count is wrong.
static bool ParseOldForm(const std::string &bytes, SettingsRecord *r) {
    OldReader in(bytes);
    for (int field = 1; field <= 57; ++field) {
        switch (field) {
        case 1:
            if (!in.Text(255, &r->name)) return false;
            break;
        case 29:
            if (!in.Text(kSettingsTextLimit, &r->data)) return false;
            break;
        case 37:
            if (!in.Text(kSettingsTextLimit, &r->addOn)) return false;
            break;
        case 38: {
            // The name as held in memory: its length byte, then the characters.
            std::string counted;
            if (!in.Text(256, &counted)) return false;
            if (!counted.empty()) {
                const size_t n = std::min<size_t>(uint8_t(counted[0]), counted.size() - 1);
                r->font = counted.substr(1, n);
            }
            break;
        }
        case 5:
        case 7: {
            int32_t packed;
            if (!in.Number(&packed)) return false;
            r->value[field] = packed & 15;
            r->value[field + 1] = packed / 16;
            ++field;
            break;
        }
        default:
            if (!in.Number(&r->value[field])) return false;
        }
    }
    return true;
}

int LoadOldCodeSettings(const char *file, char *settingsName, int showName) {
    std::string bytes;
    const std::string path = ResolveReference(file, true);
    if (!ReadFile(path, &bytes)) return 0;
    SettingsRecord r;
    if (!ParseOldForm(bytes, &r)) {
        SetAsideDamagedFile(path, "neither form can be read");
        return 0;
    }
    if (CheckSettingsRecord(&r))
        LogNotice("the settings file " + path + " holds values out of range; their defaults are used");
    ApplySettingsRecord(r, settingsName, showName, true);
    RedrawMainWindow();
    return 1;
}
