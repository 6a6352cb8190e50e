// Font-text output: the Unicode and UTF-8 forms of the element buffer and the text file of the
// text-file output kind.
#include "output/fonttext.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "frame/globals/globals.h"
#include "output/outputnames.h"
#include "output/saveoutput.h"
#include "platform/shell/shell.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "toolbox/filefailures.h"
#include "toolbox/strings.h"

// The Unicode code points of the Mac OS Roman bytes 128 to 255 (the published Mac OS Roman to
// Unicode mapping); bytes below 128 keep their value.
static const uint16_t kMacRomanHigh[128] = {
    0x00C4, 0x00C5, 0x00C7, 0x00C9, 0x00D1, 0x00D6, 0x00DC, 0x00E1, 0x00E0, 0x00E2, 0x00E4, 0x00E3, 0x00E5,
    0x00E7, 0x00E9, 0x00E8, 0x00EA, 0x00EB, 0x00ED, 0x00EC, 0x00EE, 0x00EF, 0x00F1, 0x00F3, 0x00F2, 0x00F4,
    0x00F6, 0x00F5, 0x00FA, 0x00F9, 0x00FB, 0x00FC, 0x2020, 0x00B0, 0x00A2, 0x00A3, 0x00A7, 0x2022, 0x00B6,
    0x00DF, 0x00AE, 0x00A9, 0x2122, 0x00B4, 0x00A8, 0x2260, 0x00C6, 0x00D8, 0x221E, 0x00B1, 0x2264, 0x2265,
    0x00A5, 0x00B5, 0x2202, 0x2211, 0x220F, 0x03C0, 0x222B, 0x00AA, 0x00BA, 0x03A9, 0x00E6, 0x00F8, 0x00BF,
    0x00A1, 0x00AC, 0x221A, 0x0192, 0x2248, 0x2206, 0x00AB, 0x00BB, 0x2026, 0x00A0, 0x00C0, 0x00C3, 0x00D5,
    0x0152, 0x0153, 0x2013, 0x2014, 0x201C, 0x201D, 0x2018, 0x2019, 0x00F7, 0x25CA, 0x00FF, 0x0178, 0x2044,
    0x20AC, 0x2039, 0x203A, 0xFB01, 0xFB02, 0x2021, 0x00B7, 0x201A, 0x201E, 0x2030, 0x00C2, 0x00CA, 0x00C1,
    0x00CB, 0x00C8, 0x00CD, 0x00CE, 0x00CF, 0x00CC, 0x00D3, 0x00D4, 0xF8FF, 0x00D2, 0x00DA, 0x00DB, 0x00D9,
    0x0131, 0x02C6, 0x02DC, 0x00AF, 0x02D8, 0x02D9, 0x02DA, 0x00B8, 0x02DD, 0x02DB, 0x02C7,
};

static const int kAlertCreateError = 33;
// Below this bar height (mm) only the human-readable characters are written.
static const double kTextOnlyBarHeight = 5.0;
// The old file of a batch is copied into the new one in pieces of this size.
static const int kCopyBlockSize = 8192;

int gTextOutputAppend;
char gTextOutputPath[1024];

// The converted text while one is held (empty otherwise).
static std::vector<uint8_t> sConvertedText;

// The element bytes that hold a symbol (never more than the buffer).
static int32_t ElementByteCount() {
    return std::clamp(gElementCount, 0, kElementBufferSize);
}

// Puts the converted text in place of the elements when it fits; it stays held either way.
static void StoreConvertedText() {
    const int32_t length = int32_t(sConvertedText.size());
    if (length > kElementBufferSize) return;
    memcpy(gElementBuffer, sConvertedText.data(), size_t(length));
    gElementCount = length;
}

int WriteElementsAsUnicodeText() {
    const int32_t count = ElementByteCount();
    sConvertedText.assign({0xFE, 0xFF});
    for (int32_t i = 0; i < count; i++) {
        const uint8_t byte = gElementBuffer[i];
        if (byte == kRowEnd) {
            sConvertedText.insert(sConvertedText.end(), {0x00, 0x0D, 0x00, 0x0A});
            continue;
        }
        const uint16_t unit = byte < 128 ? byte : kMacRomanHigh[byte - 128];
        sConvertedText.push_back(uint8_t(unit >> 8));
        sConvertedText.push_back(uint8_t(unit));
    }
    StoreConvertedText();
    return 0;
}

int WriteElementsAsUtf8Text() {
    const int32_t count = ElementByteCount();
    sConvertedText.assign({0xEF, 0xBB, 0xBF});
    for (int32_t i = 0; i < count; i++) {
        const uint8_t byte = gElementBuffer[i];
        if (byte < 128) {
            sConvertedText.push_back(byte);
        } else {
            sConvertedText.push_back(uint8_t(0xC0 | (byte >> 6)));
            sConvertedText.push_back(uint8_t(0x80 | (byte & 0x3F)));
        }
    }
    StoreConvertedText();
    return 0;
}

const uint8_t *TextOutputBytes(int32_t *count) {
    if (!sConvertedText.empty()) {
        if (count) *count = int32_t(sConvertedText.size());
        return sConvertedText.data();
    }
    if (count) *count = ElementByteCount();
    return gElementBuffer;
}

void ReleaseConvertedText() {
    sConvertedText.clear();
    sConvertedText.shrink_to_fit();
}

int WriteSymbolText(OutputFile *file) {
    const int32_t count = ElementByteCount();
    if (gBarHeight < kTextOnlyBarHeight) {
        // The last row: the bytes after the last carriage return that does not end the buffer.
        int32_t end = count;
        if (end > 0 && gElementBuffer[end - 1] == kRowEnd) end--;
        int32_t start = end;
        while (start > 0 && gElementBuffer[start - 1] != kRowEnd)
            start--;
        for (int32_t i = start; i < end; i++) {
            const uint8_t c = gElementBuffer[i];
            const bool letterOrDigit = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
            if (letterOrDigit) WriteOutputBytes(file, &c, 1);
        }
    } else {
        int32_t length = 0;
        const uint8_t *bytes = TextOutputBytes(&length);
        WriteOutputBytes(file, bytes, length);
    }
    WriteOutputBytes(file, "\r\n", 2);
    return 0;
}

// Copies the file at `path` (when there is one) into `file`. False when it exists but cannot be
// read to its end.
static bool CopyOldFile(const char *path, OutputFile *file) {
    HFILE old = _lopen(path, OF_READ);
    if (old == HFILE_ERROR) return true;
    bool ok = true;
    char block[kCopyBlockSize];
    for (;;) {
        const UINT n = _lread(old, block, sizeof block);
        if (n == UINT(HFILE_ERROR)) {
            ok = false;
            break;
        }
        if (n == 0) break;
        if (WriteOutputBytes(file, block, int32_t(n)) != 0) break;
    }
    _lclose(old);
    return ok;
}

// One more code at the end of the batch's file: the old lines and the new one go to a new file
// that replaces the old one when complete.
static int AppendToBatchFile() {
    errno = 0;
    OutputFile *file = CreateOutputFile(gTextOutputPath);
    if (!file || !CopyOldFile(gTextOutputPath, file)) {
        NoteFileFailure(gTextOutputPath, file ? "cannot read the file" : "cannot create the file", errno);
        if (file) DiscardOutputFile(file);
        AlertListString(kAlertCreateError);
        return 0;
    }
    WriteSymbolText(file);
    errno = 0;
    if (CommitOutputFile(file) != 0) {
        NoteFileFailure(gTextOutputPath, "cannot write the file", errno);
        AlertListString(kAlertCreateError);
    }
    return 0;
}

int SaveTextOutput(int page) {
    (void)page;
    if (gTextOutputAppend && gTextOutputPath[0]) return AppendToBatchFile();
    Str255 name;
    int16_t volume = 0;
    int32_t folder = 0;
    if (!MakeOutputName(name, &volume, &folder)) {
        NoteFileFailure(nullptr, "no output file name was given", 0);
        return 0;
    }
    const char *path = reinterpret_cast<const char *>(name + 1);
    errno = 0;
    if (OpenOutputFile(name) != 0) {
        NoteFileFailure(path, "cannot create the file", errno);
        AlertListString(kAlertCreateError);
        return 0;
    }
    OutputFile *file = gExportFile;
    gExportFile = nullptr;
    WriteSymbolText(file);
    errno = 0;
    if (CommitOutputFile(file) != 0) {
        NoteFileFailure(path, "cannot write the file", errno);
        AlertListString(kAlertCreateError);
        return 0;
    }
    snprintf(gTextOutputPath, sizeof gTextOutputPath, "%s", reinterpret_cast<const char *>(name + 1));
    // The later codes of a serial or import batch go to this file.
    if (gPalettePage != 0) gTextOutputAppend = 1;
    if (gOutputPicture) gOutputPicture = KillPicture(gOutputPicture);
    return 1;
}

void ResetFontTextGlobals() {
    gTextOutputAppend = 0;
    gTextOutputPath[0] = 0;
    ReleaseConvertedText();
}
