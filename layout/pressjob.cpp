// Press job files: the job file (header, one 256-byte record per label position) and one page
// file per position (header, the static part, one record per variable item), all in the folder
// of the print output; each written as a new file and renamed over an old one when complete.
#include "layout/pressjob.h"

#include "layout/globals/sheet.h"
#include "layout/items.h"
#include "layout/selection.h"
#include "layout/units.h"
#include "output/exportdoc.h"
#include "output/outputfile.h"
#include "platform/print/print.h"
#include "toolbox/strings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

// The fixed blocks of the format. A, Q, F and P(k) as the press software writes them; Q is
// followed by one zero byte, which makes every page-file record 256 bytes long like the job
// file's records.
static const char kJobMark[] = "JB+00000016384";
static const char kPageMark[] = "PG+00000016384";
static const char kCreatedWith[] = "Created with Indigo's V-Card ";
static const unsigned char kBlockA[] = {0x00, 0x04, 0x00, 0x0F};
static const unsigned char kBlockQ[] = {0x00, 0x00, 0x00, 0x0F, 0x00};
static const unsigned char kBlockF[16] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                          0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
static const int kPressBlocks[] = {1, 2, 4, 8}; // the k of the four P(k) blocks
static const int kPressBlockBlanks = 40;

// The sheet of the press: 17 by 11 inches, in millimetres.
static const double kPressSheetWidth = 431.8;
static const double kPressSheetHeight = 279.4;

enum : int {
    kPageNameField = 32,   // the page file's name in a job record
    kStaticNameField = 30, // the file names in the page files' records
    kPressDotsPerInch = 812,
    kTenthPointsPerInch = 720
};

static const char kPageFileFormat[] = "%s_F1_%d.pg";
static const char kVariableAreaFormat[] = "%s_va_%d_%d.ps";

// The file being written, and the folder the files go to (with a trailing "/", or empty).
static OutputFile *gPressFile;
static std::string gPressFolder;

// ---- Field writers ---------------------------------------------------------------------------

void WritePressText(const void *bytes, int length) {
    if (gPressFile && length > 0) WriteOutputBytes(gPressFile, bytes, length);
}

void WriteZeroBytes(int n) {
    static const unsigned char kZeros[256] = {};
    while (n > 0) {
        const int part = std::min(n, int(sizeof kZeros));
        WritePressText(kZeros, part);
        n -= part;
    }
}

void WriteZeroBlocks(int n) {
    WriteZeroBytes(16 * n);
}

// A name field of width w: the text (cut to w), then zero bytes to w.
static void WriteNameField(const char *text, int w) {
    const int n = int(strnlen(text, size_t(w)));
    WritePressText(text, n);
    WriteZeroBytes(w - n);
}

void FormatPressReal(double v, char *text) {
    if (!(v > 0)) v = 0; // negative or not a number: 0
    int e = 0;
    for (double w = v; w >= 1 && e < 99; w /= 10)
        e++;
    char digits[32];
    std::snprintf(digits, sizeof digits, "%0.8f", v / std::pow(10.0, e));
    if (digits[0] == '1' && e < 99) { // rounded up to 1: one more division
        e++;
        std::snprintf(digits, sizeof digits, "%0.8f", v / std::pow(10.0, e));
    }
    std::snprintf(text, 32, "+%.9sE%c%02d", digits + 1, e == 0 ? '-' : '+', e);
}

void WritePressReal(double v) {
    char text[32];
    FormatPressReal(v, text);
    WritePressText(text, 14);
}

void WritePressInt5(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "+%05d", n);
    WritePressText(text, int(std::strlen(text)));
}

void WritePressInt11(int n) {
    char text[32];
    std::snprintf(text, sizeof text, "+%011d", n);
    WritePressText(text, int(std::strlen(text)));
}

static std::string PageFileName(const char *job, int n) {
    char name[256];
    std::snprintf(name, sizeof name, kPageFileFormat, job, n);
    return name;
}

void WritePageFileNameField(const char *job, int n) {
    WriteNameField(PageFileName(job, n).c_str(), kPageNameField);
}

// ---- Names and folder ------------------------------------------------------------------------

void MakePressJobName(ConstStringPtr documentName, char *job) {
    std::string name =
        documentName ? std::string(reinterpret_cast<const char *>(documentName + 1), documentName[0]) : std::string();
    const size_t slash = name.find_last_of("/\\:");
    if (slash != std::string::npos) name.erase(0, slash + 1);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string::npos && dot > 0) name.erase(dot);
    if (name.empty()) name = "Untitled";
    std::replace(name.begin(), name.end(), ' ', '_');
    name.resize(std::min<size_t>(name.size(), kPressJobNameField));
    std::memcpy(job, name.c_str(), name.size() + 1);
}

void GetPressJobFolder(char *folder, int size) {
    if (!folder || size <= 0) return;
    folder[0] = 0;
    PRINTDLGA dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.Flags = PD_RETURNDEFAULT | PD_RETURNIC;
    std::string path;
    if (PrintDlgA(&dialog) && dialog.hDevNames) {
        const size_t bytes = GlobalSize(dialog.hDevNames);
        const auto *names = static_cast<const DEVNAMES *>(GlobalLock(dialog.hDevNames));
        if (names && names->wOutputOffset < bytes) {
            const char *text = reinterpret_cast<const char *>(names) + names->wOutputOffset;
            path.assign(text, strnlen(text, bytes - names->wOutputOffset));
        }
        if (names) GlobalUnlock(dialog.hDevNames);
    }
    if (dialog.hDC) DeleteDC(dialog.hDC);
    if (dialog.hDevMode) GlobalFree(dialog.hDevMode);
    if (dialog.hDevNames) GlobalFree(dialog.hDevNames);
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos || slash + 1 >= size_t(size)) return;
    std::memcpy(folder, path.c_str(), slash + 1);
    folder[slash + 1] = 0;
}

// ---- The files -------------------------------------------------------------------------------

// A length of 1/720 inch in millimetres (the display unit set to millimetres for the call).
static double Millimetres(double tenthPoints) {
    const int units = gUnits;
    gUnits = kUnitMm;
    const double mm = ToDisplayUnits(tenthPoints);
    gUnits = units;
    return mm;
}

// A length of 1/720 inch in press dots (1/812 inch), truncated.
static int PressDots(int32_t tenthPoints) {
    return int(int64_t(tenthPoints) * kPressDotsPerInch / kTenthPointsPerInch);
}

// Starts a press file of that name in the press folder; false when it cannot be created.
static bool BeginPressFile(const std::string &name) {
    gPressFile = CreateOutputFile((gPressFolder + name).c_str());
    return gPressFile != nullptr;
}

// Ends the press file: 0 when it is complete under its name, -1 when not (nothing is left).
static int EndPressFile() {
    const int result = gPressFile && CommitOutputFile(gPressFile) == 0 ? 0 : -1;
    gPressFile = nullptr;
    return result;
}

// The items whose variable areas the press places: text or barcode items of a data source other
// than fixed.
static bool IsVariableItem(const LayoutItem *item) {
    return item && (item->kind == kItemText || item->kind == kItemBarcode) && item->humanSource / 2 != kDataFixed;
}

static int CountVariableItems() {
    int count = 0;
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++)
        count += IsVariableItem(GetLayoutItem(i));
    return count;
}

void WriteJobHeader(const char *job, double pageWidth, double pageHeight) {
    WriteNameField(job, kPressJobNameField);
    WriteZeroBlocks(4);
    WritePressText(kJobMark, int(std::strlen(kJobMark)));
    WriteZeroBlocks(10);
    WritePressText(kBlockA, int(sizeof kBlockA));
    WritePressReal(pageWidth);
    WritePressReal(pageHeight);
    WritePressInt5(1);
    WritePressInt5(1);
    WriteZeroBytes(12);
    WritePressInt5(GetLabelsAcross(gSheet) * GetLabelsDown(gSheet));
    WriteZeroBytes(2);
    WriteZeroBlocks(17);
    WritePressText(kCreatedWith, int(std::strlen(kCreatedWith)));
    WriteZeroBlocks(9);
    for (int k : kPressBlocks) {
        unsigned char block[2 + kPressBlockBlanks];
        block[0] = 0;
        block[1] = uint8_t(k);
        std::memset(block + 2, ' ', kPressBlockBlanks);
        WritePressText(block, int(sizeof block));
        WriteZeroBlocks(13);
    }
}

void WriteJobPositionRecord(const char *job, int n, double x, double y) {
    WriteZeroBytes(2);
    WritePageFileNameField(job, n);
    WriteZeroBlocks(3);
    WritePressReal(x);
    WritePressReal(y);
    WritePressInt5(1);
    WriteZeroBytes(12);
    WriteZeroBlocks(8);
}

int WritePressJobFile(const char *job) {
    if (!BeginPressFile(std::string(job) + ".jb")) return -1;
    WriteJobHeader(job, kPressSheetWidth, kPressSheetHeight);
    const int across = GetLabelsAcross(gSheet), down = GetLabelsDown(gSheet);
    int n = 0;
    for (int c = 1; c <= across; c++) {
        for (int r = 1; r <= down; r++) {
            // The label's corner in whole points, then in millimetres.
            const int64_t x = (int64_t(gSheet.labelWidth) + gSheet.gapAcross) * (c - 1) + gSheet.leftMargin;
            const int64_t y = (int64_t(gSheet.labelHeight) + gSheet.gapDown) * (r - 1) + gSheet.topMargin;
            WriteJobPositionRecord(job, ++n, Millimetres(double(x / 10 * 10)), Millimetres(double(y / 10 * 10)));
        }
    }
    return EndPressFile();
}

void WritePageFileBody(const char *job, int n, double width, double height) {
    // The header: the page file's own name in a 16-byte field.
    WriteNameField(PageFileName(job, n).c_str(), kPressJobNameField);
    WriteZeroBlocks(4);
    WritePressText(kPageMark, int(std::strlen(kPageMark)));
    WriteZeroBlocks(10);
    WritePressText(kBlockA, int(sizeof kBlockA));
    WritePressReal(height);
    WritePressReal(width);
    WritePressInt11(PressDots(gSheet.labelHeight));
    WritePressInt11(PressDots(gSheet.labelWidth));
    WritePressInt5(1 + CountVariableItems());
    WritePressText(kBlockF, int(sizeof kBlockF));
    WriteZeroBlocks(11);
    WriteZeroBytes(2);

    // The static part: the job's PostScript file over the whole label.
    WritePressText("3", 1);
    WriteNameField((std::string(job) + ".ps").c_str(), kStaticNameField);
    WriteZeroBlocks(3);
    WritePressText(kBlockQ, int(sizeof kBlockQ));
    WritePressReal(0);
    WritePressReal(0);
    WritePressReal(height);
    WritePressReal(width);
    WriteZeroBytes(4);
    WriteZeroBlocks(7);

    // One record per variable item, naming the variable-area file ExportVariableAreas writes
    // for this position and item (its index in the item table).
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        if (!IsVariableItem(GetLayoutItem(i))) continue;
        char area[256];
        std::snprintf(area, sizeof area, kVariableAreaFormat, job, n, i);
        Rect bounds = GetLayoutItem(i)->bounds;
        GetItemRotatedBounds(&bounds, i);
        WritePressText("4", 1);
        WriteNameField(area, kStaticNameField);
        WriteZeroBlocks(3);
        WritePressText(kBlockQ, int(sizeof kBlockQ));
        WritePressReal(Millimetres(bounds.top * 10.0));
        WritePressReal(Millimetres(bounds.left * 10.0));
        WritePressReal(Millimetres((bounds.bottom - bounds.top) * 10.0));
        WritePressReal(Millimetres((bounds.right - bounds.left) * 10.0));
        WriteZeroBytes(4);
        WriteZeroBlocks(7);
    }
}

int WritePressPageFile(const char *job, int n) {
    if (!BeginPressFile(PageFileName(job, n))) return -1;
    WritePageFileBody(job, n, Millimetres(gSheet.labelWidth), Millimetres(gSheet.labelHeight));
    return EndPressFile();
}

int WritePressJob(const char *folder, const char *job) {
    gPressFolder = folder ? folder : "";
    bool failed = WritePressJobFile(job) != 0;
    const int positions = GetLabelsAcross(gSheet) * GetLabelsDown(gSheet);
    for (int n = 1; n <= positions; n++)
        failed = WritePressPageFile(job, n) != 0 || failed;
    if (failed) AlertListString(33);
    const std::string base = gPressFolder + job;
    for (int i = 0; i <= gSheet.lastItemIndex && i < kMaxItems; i++) {
        if (!IsVariableItem(GetLayoutItem(i))) continue;
        LoadItemSettings(i);
        ExportVariableAreas(base.c_str(), i);
    }
    gPressFolder.clear();
    return failed ? -1 : 0;
}
