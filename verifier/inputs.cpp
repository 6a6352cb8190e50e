// The verifier's readers: coordinates, lines, the EPS reader and the verification data reader.
//
// Map: numbers and lines | the measured table as the readers write it | EPS reader |
//      verification data reader.
#include "verifier/inputs.h"

#include "platform/shell/shell.h"
#include "verifier/decode.h"
#include "verifier/log.h"
#include "verifier/run.h"

#include <climits>
#include <cmath>
#include <cstring>
#include <utility>

int32_t gHasBox;
int32_t gBoxX[5];
int32_t gBoxY[5];

namespace {

constexpr int kLineLength = 255;
// Micrometres per millionth of a point.
constexpr double kMicronsPerMillionth = 0.000352777777;
// Cyan or black of a dark path, millionths: at most this is too light to read.
constexpr int64_t kLeastDarkInk = 590000;

constexpr char kNotValid[] = "Paths are not a valid barcode (FAIL)\r";
constexpr char kStroked[] = "Paths Have Been Stroked (FAIL)\r";
constexpr char kNoContrast[] = "Insufficient Contrast (FAIL)";
constexpr char kContrastReason[] = "Not Sufficient Contrast";
constexpr char kNotDataFile[] = "File is not valid verfication file";
constexpr char kUnableToOpen[] = "Unable to open file.";

bool Holds(const char *line, const char *text) {
    return std::strstr(line, text) != nullptr;
}

bool StartsWith(const char *line, const char *text) {
    return std::strncmp(line, text, std::strlen(text)) == 0;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// One number at text (a sign, digits, a point and digits) as millionths; false when there is no
// number there or it does not fit 32 bits. *end is set after it.
bool ParseMillionths(const char *text, int64_t *value, const char **end) {
    const char *p = text;
    bool negative = false;
    if (*p == '-' || *p == '+') negative = *p++ == '-';
    if (!IsDigit(*p) && !(*p == '.' && IsDigit(p[1]))) return false;
    int64_t whole = 0;
    bool tooLarge = false;
    for (; IsDigit(*p); p++) {
        whole = whole * 10 + (*p - '0');
        if (whole > INT32_MAX) {
            tooLarge = true;
            whole = INT32_MAX;
        }
    }
    int64_t fraction = 0; // the first six digits after the point
    int places = 0;
    int roundDigit = -1; // the seventh digit, -1 when none
    bool moreAfter = false;
    if (*p == '.') {
        for (p++; IsDigit(*p); p++) {
            if (places < 6) {
                fraction = fraction * 10 + (*p - '0');
                places++;
            } else if (roundDigit < 0) {
                roundDigit = *p - '0';
            } else if (*p != '0') {
                moreAfter = true;
            }
        }
    }
    *end = p;
    for (; places < 6; places++)
        fraction *= 10;
    int64_t magnitude = whole * 1000000 + fraction;
    // Halves up: away from zero for positive numbers, towards zero for negative ones.
    const bool aboveHalf = roundDigit > 5 || (roundDigit == 5 && moreAfter);
    const bool half = roundDigit == 5 && !moreAfter;
    if (aboveHalf || (half && !negative)) magnitude++;
    const int64_t result = negative ? -magnitude : magnitude;
    if (tooLarge || result > INT32_MAX || result < INT32_MIN) return false;
    *value = result;
    return true;
}

// The first number after the first occurrence of `marker` in the line.
bool NumberAfter(const char *line, const char *marker, int64_t *value) {
    const char *p = std::strstr(line, marker);
    if (!p) return false;
    return ReadMillionths(p + std::strlen(marker), value, 1) == 1;
}

// The whole part of the first number after the n-th colon (n from 1).
bool WholeNumberAfterColon(const char *line, int n, int64_t *value) {
    const char *p = line;
    for (int i = 0; i < n; i++) {
        p = std::strchr(p, ':');
        if (!p) return false;
        p++;
    }
    int64_t millionths;
    if (ReadMillionths(p, &millionths, 1) != 1) return false;
    *value = millionths / 1000000;
    return true;
}

// ---- The measured table as the readers write it ----

struct MeasuredTable {
    int bars = 0;
    bool overflow = false; // a bar too many, or a length 32 bits do not hold
    int64_t length = 0;

    // Appends one slot; false when the table is full.
    bool Put(int64_t width) {
        const int slot = gMeasuredCount;
        if (slot >= kMeasuredSlots - 2 || width > INT32_MAX || width < INT32_MIN) {
            overflow = true;
            return false;
        }
        gMeasuredWidths[slot] = int32_t(width);
        gMeasuredCount = int16_t(slot + 1);
        return true;
    }
    // The margin, or the space before the bar, then the bar itself.
    void AddBar(int64_t marginOrSpace, int64_t bar) {
        if (bars >= kMostMeasuredBars) {
            overflow = true;
            return;
        }
        if (!Put(MillionthsToMeasured(marginOrSpace))) return;
        if (bars > 0) length += gMeasuredWidths[gMeasuredCount - 1];
        if (!Put(MillionthsToMeasured(bar))) return;
        length += gMeasuredWidths[gMeasuredCount - 1];
        if (length > INT32_MAX || length < INT32_MIN) {
            overflow = true;
            return;
        }
        gMeasuredLength = int32_t(length);
        bars++;
    }
    // The two empty slots after the last bar.
    void End() const {
        const int c = gMeasuredCount;
        if (c + 1 < kMeasuredSlots) {
            gMeasuredWidths[c] = 0;
            gMeasuredWidths[c + 1] = 0;
        }
    }
};

// A file read line by line.
struct LineReader {
    FILE *file;
    char line[kLineLength + 1];
    int end = 0;

    // The next line; false at the end of the file.
    bool Next() {
        ReadVerifierLine(line, kLineLength, file, &end);
        return !end;
    }
};

void StartMeasuredTable() {
    gWidthClassCount = -1;
    gMeasuredCount = 0;
    gMeasuredLength = 0;
}

// A failure line of a reader goes to its own log file, created for it.
void LogReaderFailure(const char *text) {
    OpenVerifierLog(VerifierFailureLogPath());
    LogVerifierText(text, int(std::strlen(text)));
    CloseVerifierLog();
    gOutOfSpec = 1;
}

FILE *OpenForReading(const char *path) {
    const std::string native = StandInNativePath(path);
    if (native.empty()) return nullptr;
    return std::fopen(native.c_str(), "rb");
}

// ---- EPS reader ----

struct EpsPath {
    int64_t x[5] = {}, y[5] = {};
    int points = 0; // the point counter: 0 outside a path
};

bool StartPath(const char *line, EpsPath &path) {
    int64_t xy[2];
    if (ReadMillionths(line, xy, 2) != 2) return false;
    path.x[0] = xy[0];
    path.y[0] = xy[1];
    path.points = 1;
    return true;
}

// After a line that opens the search: the colour, the line width, the background box and the
// colour lines before the first bar are passed over. True when the first bar's "m" line started
// a path.
bool FindFirstBar(LineReader &reader, EpsPath &path) {
    if (!reader.Next() || !Holds(reader.line, "k")) return false;
    if (!reader.Next()) return false;
    if (Holds(reader.line, "w")) {
        for (int i = 0; i < 7; i++)
            if (!reader.Next()) return false;
        if (StartsWith(reader.line, "1 O") && !reader.Next()) return false;
        if (Holds(reader.line, "k") && !reader.Next()) return false;
        if (Holds(reader.line, "k") && !reader.Next()) return false;
    }
    if (!Holds(reader.line, "m") && !reader.Next()) return false;
    return Holds(reader.line, "m") && StartPath(reader.line, path);
}

bool IsEpsRectangle(const EpsPath &p) {
    return p.x[0] == p.x[3] && p.x[3] == p.x[4] && p.x[1] == p.x[2] && p.y[0] == p.y[4];
}

// ---- Verification data reader ----

struct DataPath {
    int64_t x[5] = {}, y[5] = {};
};

// Reads the box's five points starting with the line already read.
void ReadBox(LineReader &reader) {
    for (int i = 0; i < 5; i++) {
        if (i > 0 && !reader.Next()) break;
        int64_t xy[2] = {0, 0};
        ReadMillionths(reader.line, xy, 2);
        gBoxX[i] = int32_t(xy[0]);
        gBoxY[i] = int32_t(xy[1]);
    }
    gHasBox = 1;
}

// Looks at what follows a path's points: an empty line and a point line start the external box
// (read here: true, the box replaces the path count); an empty line and an "out" or "in" line
// mark the path as skipped. Otherwise the file goes back to where it was.
bool LookAhead(LineReader &reader, bool &skipped) {
    const long kept = std::ftell(reader.file);
    int end = 0;
    char line[kLineLength + 1];
    ReadVerifierLine(line, kLineLength, reader.file, &end);
    if (!end && line[0] == 0) {
        ReadVerifierLine(reader.line, kLineLength, reader.file, &end);
        const char *next = reader.line;
        if (!end && Holds(next, " ") && !Holds(next, "out") && !Holds(next, "in") && !Holds(next, ":")) {
            ReadBox(reader);
            return true;
        }
        if (!end && (Holds(next, "out") || Holds(next, "in"))) skipped = true;
    }
    if (kept >= 0) std::fseek(reader.file, kept, SEEK_SET);
    return false;
}

bool IsDataRectangle(const DataPath &p) {
    const int64_t *x = p.x, *y = p.y;
    return (x[0] == x[3] && x[3] == x[4] && x[1] == x[2] && y[0] == y[4]) ||
           (x[0] == x[1] && x[1] == x[4] && x[2] == x[3] && y[0] == y[4]);
}

int64_t Abs(int64_t v) {
    return v < 0 ? -v : v;
}

} // namespace

// ---- Numbers and lines ----

int ReadMillionths(const char *text, int64_t *values, int most) {
    int n = 0;
    const char *p = text;
    while (p && *p && n < most) {
        const bool signStart = (*p == '-' || *p == '+') && (IsDigit(p[1]) || (p[1] == '.' && IsDigit(p[2])));
        if (!IsDigit(*p) && !signStart && !(*p == '.' && IsDigit(p[1]))) {
            p++;
            continue;
        }
        const char *end = p;
        if (!ParseMillionths(p, &values[n], &end)) return n;
        n++;
        p = end;
    }
    return n;
}

int64_t MillionthsToMeasured(int64_t distance) {
    return int64_t(std::floor(double(distance) * kMicronsPerMillionth + 0.5)) * 100;
}

char *ReadVerifierLine(char *buffer, int maximum, FILE *file, int *endFlag) {
    int n = 0;
    bool ended = false;
    while (n < maximum) {
        const int c = file ? std::fgetc(file) : EOF;
        if (c == EOF) {
            ended = true;
            break;
        }
        if (c == '\n') continue;
        if (c == '\r') break;
        buffer[n++] = char(c);
    }
    buffer[n] = 0;
    if (ended && n == 0 && endFlag) *endFlag = 1;
    return buffer;
}

// ---- EPS reader ----

void ReadEpsPaths(const char *path) {
    StartMeasuredTable();
    if (!path || !path[0]) return;
    FILE *file = OpenForReading(path);
    if (!file) return;
    gVerifierStatusHook("", 0);

    LineReader reader{file};
    EpsPath current, previous;
    MeasuredTable table;
    while (reader.Next()) {
        if (current.points == 0) {
            if (StartsWith(reader.line, "*U") || StartsWith(reader.line, "0 D")) FindFirstBar(reader, current);
            if (reader.end) break;
            continue;
        }
        if (reader.line[0] == 'u') {
            current.points = 0;
            continue;
        }
        if (current.points < 5) {
            int64_t xy[2];
            if (Holds(reader.line, "L") && ReadMillionths(reader.line, xy, 2) == 2) {
                current.x[current.points] = xy[0];
                current.y[current.points] = xy[1];
                current.points++;
            } else {
                current.points = 0;
            }
            continue;
        }
        if (reader.line[0] != 'f' || !IsEpsRectangle(current)) {
            current.points = 0;
            continue;
        }
        // A bar: the margin or the space before it, then its width.
        const int64_t *x = current.x;
        const int64_t gap = table.bars == 0 ? x[0] : (x[0] < x[1] ? x[0] - previous.x[1] : previous.x[1] - x[0]);
        table.AddBar(gap, Abs(x[1] - x[0]));
        previous = current;
        current.points = 0;
        if (table.overflow) {
            LogReaderFailure(kNotValid);
            break;
        }
        // The next bar must follow at once; anything else ends the symbol.
        if (!reader.Next()) break;
        if (Holds(reader.line, "m") && StartPath(reader.line, current)) continue;
        table.End();
        if (gMeasuredCount < 4)
            LogReaderFailure(kNotValid);
        else
            VerifyMeasuredSymbol(table.bars);
        break;
    }
    std::fclose(file);
}

// ---- Verification data reader ----

void ReadVerificationData(const char *path) {
    gHasBox = 0;
    std::memset(gBoxX, 0, sizeof gBoxX);
    std::memset(gBoxY, 0, sizeof gBoxY);
    StartMeasuredTable();
    if (!gLogToFile) gVerifierStatusHook("", 0);
    if (!path || !path[0]) return;
    FILE *file = OpenForReading(path);
    if (!file) {
        if (!gLogToFile) gVerifierStatusHook(kUnableToOpen, 0);
        gOutOfSpec = 1;
        return;
    }

    LineReader reader{file};
    bool failed = false;
    const char *reason = "";
    double stroke = 0.0;
    MeasuredTable table;
    int64_t previousX0 = 0, previousWidth = 0;

    reader.Next();
    if (std::strcmp(reader.line, kVerificationDataHeader) != 0 || reader.end) {
        failed = true;
        reason = kNotDataFile;
        reader.end = 0;
    } else {
        int64_t pathCount = 0;
        bool countRead = false;
        while (reader.Next()) {
            if (reader.line[0] == 0) continue;
            if (!countRead) {
                countRead = true;
                if (Holds(reader.line, ":")) {
                    if (!WholeNumberAfterColon(reader.line, 1, &pathCount)) pathCount = -1;
                    continue;
                }
                pathCount = -1;
            }
            // The index line, then the description line.
            int64_t index = -1;
            {
                int64_t value;
                if (ReadMillionths(reader.line, &value, 1) == 1) index = value / 1000000;
            }
            if (!reader.Next()) break;
            int64_t points = 0;
            WholeNumberAfterColon(reader.line, 1, &points);
            if (points == 5 && Holds(reader.line, "not filled:")) {
                reader.end = 1;
                break;
            }
            if (!((points == 4 || points == 5) && Holds(reader.line, "filled"))) continue;

            if (Holds(reader.line, "not stroked")) {
                stroke = 0.0;
            } else {
                failed = true;
                stroke = 1.0;
            }
            int64_t cmyk[4] = {0, 0, 0, 0};
            {
                const char *p = std::strchr(reader.line, ':');
                p = p ? std::strchr(p + 1, ':') : nullptr;
                if (p) ReadMillionths(p + 1, cmyk, 4);
            }
            const int64_t cyan = cmyk[0], black = cmyk[3];
            if (cyan == 0 && black == 0) {
                // A white path: its points are passed over.
                for (int64_t i = 0; i < points; i++)
                    if (!reader.Next()) break;
                continue;
            }
            const bool last = index == pathCount - 1;
            if (cyan <= kLeastDarkInk && black <= kLeastDarkInk) {
                if (!(last && black < kLeastDarkInk)) {
                    failed = true;
                    reason = kContrastReason;
                }
            } else {
                int64_t opacity;
                if (NumberAfter(reader.line, "opacity:", &opacity) && opacity < kLeastDarkInk) {
                    failed = true;
                    reason = kContrastReason;
                }
            }
            // The light last path is the background: its point lines are read as records.
            if (last && black < kLeastDarkInk) continue;

            DataPath shape;
            bool skipped = false;
            for (int64_t i = 0; i < points; i++) {
                if (!reader.Next()) break;
                if (Holds(reader.line, "out") || Holds(reader.line, "in")) {
                    skipped = true;
                    break;
                }
                int64_t xy[2] = {0, 0};
                ReadMillionths(reader.line, xy, 2);
                shape.x[i] = xy[0];
                shape.y[i] = xy[1];
            }
            if (reader.end) break;
            if (points == 4) {
                shape.x[4] = shape.x[0];
                shape.y[4] = shape.y[0];
            }
            if (LookAhead(reader, skipped)) pathCount = -1;
            if (skipped) continue;

            int64_t *x = shape.x, *y = shape.y;
            int64_t width = x[0] == x[1] ? Abs(x[2] - x[1]) : Abs(x[1] - x[0]);
            int64_t height = y[0] == y[1] ? Abs(y[2] - y[1]) : Abs(y[1] - y[0]);
            // A bar has both sides and is at least six times as long as wide.
            if (width == 0 || height == 0 || width == height) continue;
            if ((width > height ? width / height : height / width) < 6) continue;
            if (width > height) {
                // Lying across: turned a quarter.
                const int64_t oldX0 = x[0], oldX2 = x[2];
                for (int i = 0; i < 5; i++)
                    x[i] = y[i];
                const int64_t turned[5] = {oldX2, oldX2, oldX0, oldX0, oldX2};
                for (int i = 0; i < 5; i++)
                    y[i] = turned[i];
                std::swap(width, height);
            }
            if (!IsDataRectangle(shape)) continue;
            int64_t gap;
            if (table.bars == 0)
                gap = x[0];
            else
                gap = previousX0 < x[0] ? x[0] - (previousX0 + previousWidth) : previousX0 - (x[0] + width);
            table.AddBar(gap, width);
            if (table.overflow) {
                failed = true;
                reader.end = 1;
                break;
            }
            previousX0 = x[0];
            previousWidth = width;
        }
    }
    std::fclose(file);

    if (!reader.end) {
        if (!gLogToFile) gVerifierStatusHook(kUnableToOpen, 0);
        gOutOfSpec = 1;
        return;
    }
    table.End();
    if (gMeasuredCount > 3 && !failed) {
        VerifyMeasuredSymbol(table.bars);
        return;
    }
    if (!failed)
        LogReaderFailure(kNotValid);
    else if (stroke == 1.0)
        LogReaderFailure(kStroked);
    else if (std::strcmp(reason, kContrastReason) == 0)
        LogReaderFailure(kNoContrast);
    else
        LogReaderFailure(kNotValid);
}

void ResetVerifierInputGlobals() {
    gHasBox = 0;
    std::memset(gBoxX, 0, sizeof gBoxX);
    std::memset(gBoxY, 0, sizeof gBoxY);
}
