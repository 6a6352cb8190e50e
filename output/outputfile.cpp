// Output files written as a new file beside the target and renamed over it when complete, and
// ExportWrite, the one way out for the bytes of the vector formats. The bytes are gathered in
// memory and go to the disk in large pieces (a whole file at its commit), not a write per piece.
#include "output/outputfile.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>

#include "platform/shell/shell.h"

// Longest target path an output file takes (the program's paths are at most 255 characters;
// a save folder with a name behind it can be longer).
static const size_t kOutputPathSize = 1024;
// Output files open at once: one per label position of a variable-area export, and a few more.
static const int kMaxOutputFiles = 64;
// ExportWrite turns zero bytes into "0" in pieces of this size.
static const int32_t kZeroCopySize = 4096;
// Gathered bytes go to the disk once they reach this size, the rest at the commit.
static const size_t kFlushSize = size_t(1) << 20;
// A piece of at least this size written while nothing is gathered goes to the disk at once (a
// whole image, say), instead of being copied to be gathered.
static const int32_t kDirectWriteSize = 8192;
// The room first made for the gathered bytes (doubled as they need).
static const size_t kPendingRoom = size_t(1) << 16;

// A record reused by NewOutputFile has each field reset there by name: a new field is reset there
// too.
struct OutputFile {
    HFILE file;
    bool failed;
    int error;                       // the errno of the first failure
    std::unique_ptr<char[]> pending; // room for the bytes not yet on the disk, from pendingStart on
    size_t pendingRoom;              // its size
    size_t pendingLength;            // how many of its bytes hold them
    int64_t pendingStart;            // the file offset of pending[0]
    int64_t position;                // where the next write goes
    int64_t diskLength;              // the length of what is on the disk
    int64_t diskPosition;            // where the descriptor stands (-1: not known)
    char target[kOutputPathSize];
    char part[kOutputPathSize];
};

OutputFile *gExportFile;
ExportReader *gExportReader;

static OutputFile *gOpenOutputFiles[kMaxOutputFiles];

static bool RememberFile(OutputFile *file) {
    for (OutputFile *&slot : gOpenOutputFiles) {
        if (!slot) {
            slot = file;
            return true;
        }
    }
    return false;
}

// A file is remembered in one slot only: the search ends there.
static void ForgetFile(OutputFile *file) {
    for (OutputFile *&slot : gOpenOutputFiles) {
        if (slot == file) {
            slot = nullptr;
            break;
        }
    }
    if (gExportFile == file) gExportFile = nullptr;
}

// The record of the last file closed, kept with its room for gathered bytes (when that is no
// larger than first made) for the next file: one file after another makes neither anew.
static std::unique_ptr<OutputFile> sSpareFile;

static OutputFile *NewOutputFile() {
    if (!sSpareFile) return new OutputFile{};
    OutputFile *file = sSpareFile.release();
    // Everything as in a record just made, but the room for gathered bytes; the two paths are
    // emptied, not cleared whole (each is written with its NUL before it is read).
    file->file = 0;
    file->failed = false;
    file->error = 0;
    file->pendingLength = 0;
    file->pendingStart = 0;
    file->position = 0;
    file->diskLength = 0;
    file->diskPosition = 0;
    file->target[0] = 0;
    file->part[0] = 0;
    return file;
}

static void DeleteOutputFile(OutputFile *file) {
    if (sSpareFile || file->pendingRoom > kPendingRoom) {
        delete file;
        return;
    }
    sSpareFile.reset(file);
}

OutputFile *CreateOutputFile(const char *path) {
    if (!path || !*path) return nullptr;
    const size_t length = strlen(path);
    if (length >= kOutputPathSize) return nullptr;
    OutputFile *file = NewOutputFile();
    memcpy(file->target, path, length + 1);
    if (!RememberFile(file)) {
        DeleteOutputFile(file);
        return nullptr;
    }
    // The new file beside the target, ".~NAME.vintrel" (hidden).
    file->file = StandInCreatePartFile(path, TRUE, file->part, sizeof file->part);
    if (file->file == HFILE_ERROR) {
        ForgetFile(file);
        DeleteOutputFile(file);
        return nullptr;
    }
    return file;
}

// Puts `length` bytes on the disk at `offset`. False (and the file failed) when they could not
// all be written.
static bool WriteAt(OutputFile *file, int64_t offset, const char *bytes, size_t length) {
    // A file written front to back is never sought: the descriptor stands where the last write
    // ended (at 0 in a file just made).
    if ((offset != file->diskPosition && _llseek(file->file, LONG(offset), FILE_BEGIN) != LONG(offset)) ||
        _lwrite(file->file, bytes, UINT(length)) != UINT(length)) {
        file->failed = true;
        file->error = errno;
        file->diskPosition = -1;
        return false;
    }
    file->diskLength = std::max(file->diskLength, offset + int64_t(length));
    file->diskPosition = offset + int64_t(length);
    return true;
}

// Puts the gathered bytes on the disk at their offset. False (and the file failed) when they
// could not all be written.
static bool FlushPending(OutputFile *file) {
    if (file->failed) return false;
    if (file->pendingLength == 0) return true;
    if (!WriteAt(file, file->pendingStart, file->pending.get(), file->pendingLength)) return false;
    file->pendingStart += int64_t(file->pendingLength);
    file->pendingLength = 0;
    return true;
}

int WriteOutputBytes(OutputFile *file, const void *bytes, int32_t length) {
    if (!file || length < 0 || (!bytes && length > 0)) return -1;
    if (file->failed) return -1;
    if (length == 0) return 0;
    if (file->pendingLength == 0 && length >= kDirectWriteSize) {
        // A large piece with nothing gathered goes to the disk as it is, not copied first.
        if (!WriteAt(file, file->position, static_cast<const char *>(bytes), size_t(length))) return -1;
        file->position += length;
        file->pendingStart = file->position;
        return 0;
    }
    const int64_t pendingEnd = file->pendingStart + int64_t(file->pendingLength);
    if (file->position < file->pendingStart || file->position > pendingEnd) {
        // A write away from the gathered bytes: those go first, a new run starts here.
        if (!FlushPending(file)) return -1;
        file->pendingStart = file->position;
    }
    // Over the gathered bytes from the write position on, and past them.
    const size_t offset = size_t(file->position - file->pendingStart);
    const size_t end = offset + size_t(length);
    if (end > file->pendingRoom) {
        const size_t room = std::max({end, 2 * file->pendingRoom, kPendingRoom});
        std::unique_ptr<char[]> larger(new char[room]);
        if (file->pendingLength > 0) std::memcpy(larger.get(), file->pending.get(), file->pendingLength);
        file->pending = std::move(larger);
        file->pendingRoom = room;
    }
    std::memcpy(file->pending.get() + offset, bytes, size_t(length));
    file->pendingLength = std::max(file->pendingLength, end);
    file->position += length;
    if (file->pendingLength >= kFlushSize && !FlushPending(file)) return -1;
    return 0;
}

int32_t SeekOutputFile(OutputFile *file, int32_t position) {
    if (!file || file->failed) return -1;
    if (position < 0) {
        file->failed = true;
        return -1;
    }
    file->position = position;
    return position;
}

int32_t GetOutputFileLength(OutputFile *file) {
    if (!file || file->failed) return -1;
    const int64_t length = std::max(file->diskLength, file->pendingStart + int64_t(file->pendingLength));
    return int32_t(std::min<int64_t>(length, INT32_MAX));
}

int OutputFileFailed(OutputFile *file) {
    return !file || file->failed ? 1 : 0;
}

const char *GetOutputFilePath(OutputFile *file) {
    return file ? file->target : "";
}

int CommitOutputFile(OutputFile *file) {
    if (!file) return -1;
    bool ok = FlushPending(file) && FlushFileBuffers(reinterpret_cast<HANDLE>(intptr_t(file->file)));
    if (!ok && !file->error) file->error = errno;
    ok = _lclose(file->file) == 0 && ok;
    ok = ok && MoveFileExA(file->part, file->target, MOVEFILE_REPLACE_EXISTING);
    // The caller reads why in errno: the first failure's reason.
    const int error = file->error ? file->error : errno;
    if (!ok) DeleteFileA(file->part);
    ForgetFile(file);
    DeleteOutputFile(file);
    if (!ok) errno = error;
    return ok ? 0 : -1;
}

void DiscardOutputFile(OutputFile *file) {
    if (!file) return;
    _lclose(file->file);
    DeleteFileA(file->part);
    ForgetFile(file);
    DeleteOutputFile(file);
}

int ExportWrite(const void *bytes, int32_t length) {
    if (!bytes || length <= 0) return 0;
    const char *text = static_cast<const char *>(bytes);
    if (gExportReader) {
        gExportReader->Text(text, size_t(length));
        return 0;
    }
    if (!gExportFile) return 0;
    if (!memchr(text, 0, size_t(length))) {
        WriteOutputBytes(gExportFile, text, length);
        return 0;
    }
    char piece[kZeroCopySize];
    for (int32_t done = 0; done < length;) {
        const int32_t n = length - done < kZeroCopySize ? length - done : kZeroCopySize;
        for (int32_t i = 0; i < n; i++)
            piece[i] = text[done + i] ? text[done + i] : '0';
        WriteOutputBytes(gExportFile, piece, n);
        done += n;
    }
    return 0;
}

int ExportWriteText(const char *text) {
    return text ? ExportWrite(text, int32_t(strlen(text))) : 0;
}

void ExportReader::Settings(const char *text, size_t length, const PaintSettings &settings) {
    (void)settings;
    Text(text, length);
}

int ExportWriteSettings(const char *text, int32_t length, const PaintSettings &settings) {
    if (gExportReader && text && length > 0) {
        gExportReader->Settings(text, size_t(length), settings);
        return 0;
    }
    return ExportWrite(text, length);
}

// The magnitude of a double in millionths as printf's "%f" rounds it: the exact value rounded to
// six decimals, ties to even. Done in integers below 9e9 (false for larger values and NaN): the
// product with a million is split into its rounded part and its exact error, so that the
// rounding is that of the exact value.
static bool FixedUnits(double value, uint64_t *units) {
    const double a = std::fabs(value);
    if (!(a < 9e9)) return false;
    const double p = a * 1e6;
    const double error = std::fma(a, 1e6, -p); // a * 1e6 - p, exactly
    double r = std::nearbyint(p);              // ties to even
    const double f = p - r;                    // exact
    if (f == 0.5 && error > 0) r += 1;
    if (f == -0.5 && error < 0) r -= 1;
    *units = uint64_t(r);
    return true;
}

// A double as printf's "%f" writes it: FixedUnits' digits, a minus for every negative value (also
// one that rounds to zero); values from 9e9 on go through to_chars.
static std::to_chars_result FormatFixed6(char *out, char *end, double value) {
    uint64_t units = 0;
    if (!FixedUnits(value, &units)) return std::to_chars(out, end, value, std::chars_format::fixed, 6);
    char digits[32];
    char *d = digits + sizeof digits;
    uint64_t rest = units;
    for (int i = 0; i < 6; i++) {
        *--d = char('0' + rest % 10);
        rest /= 10;
    }
    *--d = '.';
    do {
        *--d = char('0' + rest % 10);
        rest /= 10;
    } while (rest);
    if (std::signbit(value)) *--d = '-';
    const size_t length = size_t(digits + sizeof digits - d);
    if (length > size_t(end - out)) return std::to_chars_result{end, std::errc::value_too_large};
    return std::to_chars_result{std::copy_n(d, length, out), std::errc()};
}

// The plain conversions of the writers' formats (%d, %f, %lf, %s, %%) done without the C
// library's printf, which spends most of a vector file's time formatting coordinates: the same
// characters (to_chars gives the shortest correctly rounded fixed form, as printf does). Returns
// the length, or -1 when the format holds anything else or the line is full: printf does it then.
static int FormatPlain(char *line, size_t size, const char *format, va_list arguments) {
    char *out = line, *const end = line + size - 1;
    for (const char *f = format; *f; f++) {
        if (*f != '%') {
            if (out == end) return -1;
            *out++ = *f;
            continue;
        }
        f++;
        if (*f == 'l' && f[1] == 'f') f++;
        std::to_chars_result r{out, std::errc()};
        switch (*f) {
        case 'f':
            r = FormatFixed6(out, end, va_arg(arguments, double));
            break;
        case 'd':
            r = std::to_chars(out, end, va_arg(arguments, int));
            break;
        case 's': {
            const char *text = va_arg(arguments, const char *);
            if (!text) return -1;
            const size_t length = strlen(text);
            if (length > size_t(end - out)) return -1;
            r.ptr = std::copy_n(text, length, out);
            break;
        }
        case '%':
            if (out == end) return -1;
            *r.ptr++ = '%';
            break;
        default:
            return -1;
        }
        if (r.ec != std::errc()) return -1;
        out = r.ptr;
    }
    return int(out - line);
}

static bool IsBlankAfterNumber(char c) {
    return c == ' ' || c == '\r' || c == '\n' || c == '\t' || c == '\f';
}

// ExportFormat for the reader of a measured body: the plain conversions of FormatPlain, each
// number that a blank follows handed over as the value its characters read back as (no digits
// made), the rest as text. False, with nothing handed over, for a format FormatPlain does not
// take or a line that could be too long for ExportFormat's line (which cuts it).
static bool ReadFormat(ExportReader *reader, const char *format, va_list arguments) {
    // The conversions, and the most characters the line can take.
    size_t most = 0;
    va_list scan;
    va_copy(scan, arguments);
    bool plain = true;
    for (const char *f = format; *f && plain; f++) {
        if (*f != '%') {
            most++;
            continue;
        }
        f++;
        if (*f == 'l' && f[1] == 'f') f++;
        switch (*f) {
        case 'f':
            // "-" and 10 digits, the point and 6 decimals below 9e9; larger values by printf.
            if (!(std::fabs(va_arg(scan, double)) < 9e9)) plain = false;
            most += 18;
            break;
        case 'd':
            (void)va_arg(scan, int);
            most += 11;
            break;
        case 's': {
            const char *text = va_arg(scan, const char *);
            if (!text)
                plain = false;
            else
                most += strlen(text);
            break;
        }
        case '%':
            most++;
            break;
        default:
            plain = false;
        }
    }
    va_end(scan);
    if (!plain || most >= 1024) return false;

    const char *run = format; // literal characters not yet handed over
    for (const char *f = format; *f; f++) {
        if (*f != '%') continue;
        if (f > run) reader->Text(run, size_t(f - run));
        f++;
        if (*f == 'l' && f[1] == 'f') f++;
        char number[32];
        switch (*f) {
        case 'f': {
            const double value = va_arg(arguments, double);
            double read = 0;
            if (IsBlankAfterNumber(f[1]) && ReadBackFixed(value, &read) && reader->Number(read)) break;
            const std::to_chars_result r = FormatFixed6(number, number + sizeof number, value);
            reader->Text(number, size_t(r.ptr - number));
            break;
        }
        case 'd': {
            const int value = va_arg(arguments, int);
            if (IsBlankAfterNumber(f[1]) && reader->Number(double(value))) break;
            const std::to_chars_result r = std::to_chars(number, number + sizeof number, value);
            reader->Text(number, size_t(r.ptr - number));
            break;
        }
        case 's': {
            const char *text = va_arg(arguments, const char *);
            reader->Text(text, strlen(text));
            break;
        }
        default: // '%'
            reader->Text("%", 1);
            break;
        }
        run = f + 1;
    }
    const size_t rest = strlen(run);
    if (rest > 0) reader->Text(run, rest);
    return true;
}

int ExportFormat(const char *format, ...) {
    char line[1024];
    va_list arguments;
    va_start(arguments, format);
    if (gExportReader) {
        va_list again;
        va_copy(again, arguments);
        const bool read = ReadFormat(gExportReader, format, again);
        va_end(again);
        if (read) {
            va_end(arguments);
            return 0;
        }
    }
    va_list again;
    va_copy(again, arguments);
    int n = FormatPlain(line, sizeof line, format, arguments);
    if (n < 0) n = vsnprintf(line, sizeof line, format, again);
    va_end(again);
    va_end(arguments);
    if (n < 0) return 0;
    if (size_t(n) >= sizeof line) n = int(sizeof line) - 1;
    return ExportWrite(line, n);
}

bool ReadBackFixed(double value, double *read) {
    uint64_t units = 0;
    if (!FixedUnits(value, &units)) return false;
    // The millionths (below 2^53, exact) over a million, correctly rounded, with the sign written.
    const double v = double(units) / 1e6;
    *read = std::signbit(value) ? -v : v;
    return true;
}

// One number of ExportPointLines for the reader (a blank follows it): true when handed over as
// its value (a token may start there), false when given as its characters.
static bool ReadPointNumber(ExportReader *reader, double value) {
    double read = 0;
    ReadBackFixed(value, &read);
    if (reader->Number(read)) return true;
    char number[32];
    const std::to_chars_result r = FormatFixed6(number, number + sizeof number, value);
    reader->Text(number, size_t(r.ptr - number));
    return false;
}

void ExportReader::Points(const double *xy, const char *const *ops, int count) {
    // The blank after a number handed over as its value ends nothing: it is left out.
    for (int i = 0; i < count; i++) {
        if (!ReadPointNumber(this, xy[2 * i])) Text(" ", 1);
        if (!ReadPointNumber(this, xy[2 * i + 1])) Text(" ", 1);
        Text(ops[i], strlen(ops[i]));
    }
}

// A rectangle's outline as the five points and their operators of ExportPointLines.
struct RectanglePoints {
    double xy[10];
    const char *ops[5];
    RectanglePoints(double x1, double y1, double x2, double y2, const RectangleOperators &o)
        : xy{x1, y1, x2, y1, x2, y2, x1, y2, x1, y1}, ops{o.first, o.line, o.line, o.line, o.last} {
        if (!o.upFirst) return;
        xy[2] = x1, xy[3] = y2;
        xy[6] = x2, xy[7] = y1;
    }
};

void ExportReader::Rectangle(double x1, double y1, double x2, double y2, const RectangleOperators &ops) {
    const RectanglePoints points(x1, y1, x2, y2, ops);
    Points(points.xy, points.ops, 5);
}

// The most characters of a number below 9e9 ("-", 10 digits, the point and 6 decimals), with room
// to copy it as a whole.
static constexpr size_t kNumberRoom = 24;

// Numbers formatted before, by their bits (so that -0 and 0 stay apart), kept from call to call:
// a matrix code's modules share their columns' and rows' values.
struct FormattedNumber {
    uint64_t bits;
    size_t length; // 0: empty
    char text[kNumberRoom];
};
static FormattedNumber sFormatted[256];

// A value below 9e9 as "%f" writes it, at `out` (which has kNumberRoom characters of room, all of
// which may be written): the number of characters.
static size_t FormatRemembered(char *out, double value) {
    uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    FormattedNumber &f = sFormatted[(bits * 0x9E3779B97F4A7C15u) >> 56];
    if (f.length != 0 && f.bits == bits) {
        std::memcpy(out, f.text, kNumberRoom);
        return f.length;
    }
    const std::to_chars_result r = FormatFixed6(out, out + kNumberRoom, value);
    f.bits = bits;
    f.length = size_t(r.ptr - out);
    std::memcpy(f.text, out, kNumberRoom);
    return f.length;
}

// Lines made here of numbers and operator texts, [begin, end), to the file (no reader is set):
// they hold no zero byte, so they go as they are.
static void WriteMadeLines(const char *begin, const char *end) {
    if (end > begin && gExportFile) WriteOutputBytes(gExportFile, begin, int32_t(end - begin));
}

void ExportPointLines(const double *xy, const char *const *ops, int count) {
    bool plain = count >= 0;
    for (int i = 0; i < 2 * count && plain; i++)
        plain = std::fabs(xy[i]) < 9e9;
    if (!plain) {
        // Values the formats give printf: line by line, as ExportFormat writes them.
        for (int i = 0; i < count; i++)
            ExportFormat("%f %f %s", xy[2 * i], xy[2 * i + 1], ops[i]);
        return;
    }
    if (gExportReader) {
        gExportReader->Points(xy, ops, count);
        return;
    }
    char buffer[1024];
    char *out = buffer;
    for (int i = 0; i < count; i++) {
        const size_t opLength = strlen(ops[i]);
        if (size_t(out - buffer) + 2 * kNumberRoom + 2 + opLength > sizeof buffer) {
            WriteMadeLines(buffer, out);
            out = buffer;
            if (2 * kNumberRoom + 2 + opLength > sizeof buffer) {
                ExportFormat("%f %f %s", xy[2 * i], xy[2 * i + 1], ops[i]);
                continue;
            }
        }
        out += FormatRemembered(out, xy[2 * i]);
        *out++ = ' ';
        out += FormatRemembered(out, xy[2 * i + 1]);
        *out++ = ' ';
        std::memcpy(out, ops[i], opLength);
        out += opLength;
    }
    WriteMadeLines(buffer, out);
}

// A few characters copied at `out`, ending before `end`: the end of the copy, or null when they
// do not fit.
static char *CopyShortText(char *out, const char *end, const char *text) {
    for (; *text; text++) {
        if (out >= end) return nullptr;
        *out++ = *text;
    }
    return out;
}

// ExportRectangle's lines made and written (kept out of line: a measured body's rectangle, the
// common case there, needs none of its room).
__attribute__((noinline)) static void WriteRectangleLines(double x1, double y1, double x2, double y2,
                                                          const RectangleOperators &ops, bool plain) {
    char buffer[1024];
    char *out = buffer;
    if (plain) {
        // The four numbers, each copied whole (its room) where a line needs it, then the lines.
        char left[kNumberRoom], bottom[kNumberRoom], right[kNumberRoom], top[kNumberRoom];
        const size_t leftLength = FormatRemembered(left, x1), bottomLength = FormatRemembered(bottom, y1);
        const size_t rightLength = FormatRemembered(right, x2), topLength = FormatRemembered(top, y2);
        const char *const end = buffer + sizeof buffer - 2 * kNumberRoom - 2;
        auto line = [&out, end](const char *x, size_t xLength, const char *y, size_t yLength, const char *op) {
            if (!out) return;
            std::memcpy(out, x, kNumberRoom);
            out += xLength;
            *out++ = ' ';
            std::memcpy(out, y, kNumberRoom);
            out += yLength;
            *out++ = ' ';
            out = CopyShortText(out, end, op);
        };
        line(left, leftLength, bottom, bottomLength, ops.first);
        if (ops.upFirst)
            line(left, leftLength, top, topLength, ops.line);
        else
            line(right, rightLength, bottom, bottomLength, ops.line);
        line(right, rightLength, top, topLength, ops.line);
        if (ops.upFirst)
            line(right, rightLength, bottom, bottomLength, ops.line);
        else
            line(left, leftLength, top, topLength, ops.line);
        line(left, leftLength, bottom, bottomLength, ops.last);
    }
    if (!plain || !out) {
        // Values the formats give printf, or operators too long for the line: point by point.
        const RectanglePoints points(x1, y1, x2, y2, ops);
        ExportPointLines(points.xy, points.ops, 5);
        return;
    }
    WriteMadeLines(buffer, out);
}

void ExportRectangle(double x1, double y1, double x2, double y2, const RectangleOperators &ops) {
    const bool plain = std::fabs(x1) < 9e9 && std::fabs(y1) < 9e9 && std::fabs(x2) < 9e9 && std::fabs(y2) < 9e9;
    if (plain && gExportReader) {
        gExportReader->Rectangle(x1, y1, x2, y2, ops);
        return;
    }
    WriteRectangleLines(x1, y1, x2, y2, ops, plain);
}

void ResetOutputFiles() {
    for (OutputFile *file : gOpenOutputFiles) {
        if (file) DiscardOutputFile(file);
    }
    sSpareFile.reset();
    gExportFile = nullptr;
    gExportReader = nullptr;
}
