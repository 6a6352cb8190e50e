// The PDF417 front ends: the automatic level and size, and the report of a symbol that cannot
// be made.
#include "symbology2d/pdf417front.h"

#include "symbology/elements.h"
#include "symbology/refusal.h"
#include "symbology/settings.h"
#include "symbology2d/datamatrix.h"
#include "symbology2d/pdf417.h"

#include <algorithm>
#include <cmath>
#include <cstring>

const char kPdf417NoRoomMessage[] =
    "Not enough rows and columns for the code, adjust the number of columns or rows in the pdf calculation, it "
    "is easier to increase the number of rows, please remember to increase the rows in multiples of 3";
const char kPdf417NoRoomForCorrectionMessage[] =
    "Not enough rows and columns for error correction level, adjust the number of columns or rows in the pdf "
    "calculation, it is easier to increase the number of rows, please remember to increase the rows in multiples "
    "of 3";
const char kPdf417TooLongMessage[] = "Data too long for PDF417, please shorten it.";
const char kPdf417MacroMessage[] =
    "Macro PDF417 data needs its control text between two *: *index;file ID*data (*L for the last segment)";

void Pdf417DefaultSize() {
    const int n = int(std::strlen(gCodeData));
    int level = 5, ecCount = 64;
    if (n <= 40) {
        level = 2;
        ecCount = 8;
    } else if (n <= 160) {
        level = 3;
        ecCount = 16;
    } else if (n <= 320) {
        level = 4;
        ecCount = 32;
    }
    const int size = int(std::sqrt(ecCount + 0.8333 * n) + 1.0);
    gBwrLevel = level;
    gMagnification = size;
    gBarHeight = size;
}

// Rows and data columns for needed codewords (data and error correction): the square size of the
// rule, with rows added until they fit; when that symbol passes a limit (90 rows, 928 codewords,
// the element buffer) the fewest rows that hold the codewords. False when no symbol holds them.
static bool ChoosePdf417Size(int needed, int truncated, int *rows, int *dataColumns) {
    int c = *dataColumns;
    if (c + 2 > 30) c = 27; // the encoder's own clamp of the widest size
    if (c < 1) c = 1;
    const long perRow = 17L * (c + (truncated ? 2 : 4)) + 2;
    auto fits = [&](int r) { return r <= 90 && r * c <= 928 && r * perRow + 1 <= kElementBufferSize; };
    const int fewest = std::max(3, (needed + c - 1) / c);
    int r = std::max(*rows, fewest);
    if (!fits(r)) r = fewest;
    if (!fits(r)) return false;
    *rows = r;
    *dataColumns = c;
    return true;
}

static int MakePdf417Symbol(int compaction, int truncated) {
    const double savedHeight = gBarHeight;
    const double savedMagnification = gMagnification;
    const int savedLevel = gBwrLevel;
    gPdf417Compaction = compaction;
    gSecondField[0] = 0;
    gSecondFieldLength = 0;
    gAddOnLength = 0;
    const int length = int(std::strlen(gCodeData));
    std::memcpy(gHumanText, gCodeData, size_t(length) + 1);
    gHumanTextLength = length;
    gCodeDataLength = length;
    gElementCount = 0;

    Pdf417DefaultSize();
    int rows = int(gBarHeight);
    int dataColumns = int(gMagnification);
    const int level = gBwrLevel;
    int result = MeasurePdf417Message(gCodeData);
    if (result >= 0) {
        const int needed = result + (2 << level);
        result = ChoosePdf417Size(needed, truncated, &rows, &dataColumns) ? 0 : kPdf417DataTooLong;
    }
    if (result == 0)
        result = EncodePdf417(32, "", "", rows, dataColumns, level, gCodeData, gElementBuffer, truncated, 60);

    gBarHeight = savedHeight;
    gMagnification = savedMagnification;
    gBwrLevel = savedLevel;
    if (result == 0) return 0;
    return RefuseData(0, result == kPdf417BadMacro              ? kPdf417MacroMessage
                         : result == kPdf417NoRoomForCorrection ? kPdf417NoRoomForCorrectionMessage
                         : result == kPdf417DataTooLong         ? kPdf417TooLongMessage
                                                                : kPdf417NoRoomMessage);
}

int MakePdf417() {
    return MakePdf417Symbol(0, 0);
}

int MakePdf417Byte() {
    return MakePdf417Symbol(1, 0);
}

int MakePdf417Truncated() {
    return MakePdf417Symbol(1, 1);
}
