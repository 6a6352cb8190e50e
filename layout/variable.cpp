// Variable data: serial counters, padding and hyphens, import records and merge templates,
// linked texts, the personal details file, and backslash escapes.
#include "layout/variable.h"

#include "layout/items.h"
#include "output/outputnames.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"
#include "symbology2d/pdf417.h"
#include "toolbox/filefailures.h"
#include "toolbox/files.h"
#include "toolbox/memory.h"
#include "toolbox/resources.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

// Ends the part of an item's data that ResolveLinkedText takes over; what follows it in the item
// is left out.
static const char kVerticalTab = 11;

// The personal details file and the offsets of its fields, by the letter that selects each.
static const char kDetailsFileName[] = "data.dfb";
// The texts start 256 bytes apart. A detail is found by the first character of its name alone, in
// capitals, so a new name must not begin with a letter already listed.
static const struct {
    char letter;
    int32_t offset;
} kDetailOffsets[] = {
    {'N', 1},    // Name
    {'C', 257},  // Company Name
    {'A', 513},  // Address
    {'P', 769},  // Phone, Fax & Email
    {'W', 1025}, // Website
    {'L', 1281}, // Logo: its name
    {'M', 1537}, // Memo
};
static const int32_t kLogoLengthOffset = 1794; // decimal text, then that many bytes of logo data

// The field separator of each ImportKind.
static const char kImportSeparators[] = {',', '\t', ';', ',', ','};

// ---- Hyphens, padding, serial numbers ----

int StripHyphens(const char *source, int count, char *destination, int destinationSize) {
    // In the families listed here a hyphen stays as data; for the rest it is dropped, so "12-34"
    // becomes "1234" with a length of 4. The copy stops at count, at a zero byte or when the
    // destination has room only for its terminator, and the length is also left in
    // gStrippedLength.
    bool keep = false;
    switch (gCodeFamily) {
    case kFamilyCode128:
    case kFamilyCode39:
    case kFamilyGs1128:
    case kFamilyPharmacode:
    case kFamilyCode11:
    case kFamilyCode93:
        keep = true;
        break;
    default:
        break;
    }
    int n = 0;
    for (int i = 0; i < count && source[i] && n < destinationSize - 1; i++)
        if (source[i] != '-' || keep) destination[n++] = source[i];
    if (destinationSize > 0) destination[n] = 0;
    gStrippedLength = n;
    return n;
}

// Works in place, so the text's buffer must hold width + 1 bytes. "42" at width 5 becomes "00042";
// a text longer than the width keeps its first characters, "12345" at width 3 becoming "123". A
// negative width changes nothing.
void PadLeftWithZeros(char *text, int length, int width) {
    if (width < 0) return;
    length = int(strnlen(text, size_t(std::max(length, 0))));
    std::string padded;
    if (length >= width)
        padded.assign(text, size_t(width));
    else
        padded = std::string(size_t(width - length), '0') + std::string(text, size_t(length));
    std::memcpy(text, padded.c_str(), padded.size() + 1);
}

// An unknown base counts in decimal.
static int BaseValue(int base) {
    switch (base) {
    case kBase94:
        return 94;
    case kBaseHex:
        return 16;
    default:
        return 10;
    }
}

// A character's digit value in the base; characters that are no digit count as 0.
static int SerialCharToDigit(char c, int radix) {
    int value = -1;
    switch (radix) {
    case 94:
        // Base 94 runs over the printable characters from "!" (33) as 0 to "~" (126) as 93.
        value = (unsigned char)c - 33;
        break;
    case 16:
        if (c >= '0' && c <= '9')
            value = c - '0';
        else if (c >= 'A' && c <= 'F')
            value = c - 'A' + 10;
        else if (c >= 'a' && c <= 'f')
            value = c - 'a' + 10;
        // Both cases of the hexadecimal letters are read, but SerialDigitToChar writes capitals,
        // so a counter "0a" comes back in capitals once it is stepped.
        break;
    default:
        value = c - '0';
        break;
    }
    return value >= 0 && value < radix ? value : 0;
}

static char SerialDigitToChar(int digit, int radix) {
    if (radix == 94) return char(digit + 33);
    if (radix == 16 && digit >= 10) return char('A' + digit - 10);
    return char('0' + digit);
}

// The digits of positions 0..w of a text (0 past its end).
static void SerialTextToDigits(const char *text, int w, int radix, int *digits) {
    // Position 0 is the most significant digit and w is the last position, inclusive, so the array
    // needs w + 1 entries. Texts line up on the left: an increment "1" against the counter "009"
    // would read as 100, so it has to be padded to the same width, as "001".
    const int length = int(std::strlen(text));
    for (int i = 0; i <= w; i++)
        digits[i] = i < length ? SerialCharToDigit(text[i], radix) : 0;
}

// Writes the digits back over the text's own characters (never past its end).
static void SerialDigitsToText(const int *digits, int w, int radix, char *text) {
    // The text keeps its length; digits for positions past its end are dropped.
    const int length = int(std::strlen(text));
    for (int i = 0; i <= w && i < length; i++)
        text[i] = SerialDigitToChar(digits[i], radix);
}

// Adds the increment into the counter; true when a carry leaves position 0.
static bool AddSerialDigits(int *counter, const int *increment, int w, int radix) {
    // Adds from the last position to the first. "199" plus "001" gives 0 carry 1, 0 carry 1, then
    // 2: "200". The increment's digits are decimal in each base, so hexadecimal "0F" plus "01"
    // gives "10".
    int carry = 0;
    for (int i = w; i >= 0; i--) {
        const int sum = counter[i] + increment[i] + carry;
        counter[i] = sum % radix;
        carry = sum / radix;
    }
    return carry != 0;
}

// True when the counter is greater than the end: the first differing position decides.
static bool IsSerialPastEnd(const int *counter, const int *end, int w) {
    // A counter equal to the end is not past it, so the end value itself is still used.
    for (int i = 0; i <= w; i++)
        if (counter[i] != end[i]) return counter[i] > end[i];
    return false;
}

void StepSerialNumber(const char *counterCopy, char *end, char *increment, int w, int base, char *counter) {
    const int radix = BaseValue(base);
    // Positions 0 to w are filled, so w is held to an index inside the digit arrays.
    w = std::min(w, kItemTextSize - 2);
    if (w < 0) return;
    int counterDigits[kItemTextSize];
    int endDigits[kItemTextSize];
    int incrementDigits[kItemTextSize];
    SerialTextToDigits(counter, w, radix, counterDigits);
    SerialTextToDigits(end, w, radix, endDigits);
    SerialTextToDigits(increment, w, 10, incrementDigits);

    const bool overflow = AddSerialDigits(counterDigits, incrementDigits, w, radix);
    // The end of the series is told by an empty counter: it is emptied when the sum no longer fits
    // its width or passes the end. The caller has to test for that before using the text.
    if (overflow || IsSerialPastEnd(counterDigits, endDigits, w))
        counter[0] = 0;
    else
        SerialDigitsToText(counterDigits, w, radix, counter);
    // The end and the increment are written back as they were understood, so a character that is
    // no digit in their base turns into the character for 0.
    SerialDigitsToText(endDigits, w, radix, end);
    SerialDigitsToText(incrementDigits, w, 10, increment);
}

// The step without an end value. When the sum overflows the width it returns 1 and leaves the
// counter as it was, unlike StepSerialNumber, which empties it.
int CountSerialOn(char *increment, int w, int base, char *counter) {
    const int radix = BaseValue(base);
    w = std::min(w, kItemTextSize - 2);
    if (w < 0) return 0;
    int counterDigits[kItemTextSize];
    int incrementDigits[kItemTextSize];
    SerialTextToDigits(counter, w, radix, counterDigits);
    SerialTextToDigits(increment, w, 10, incrementDigits);
    if (AddSerialDigits(counterDigits, incrementDigits, w, radix)) return 1;
    SerialDigitsToText(counterDigits, w, radix, counter);
    return 0;
}

// ---- Import files ----

// True when the byte before the line feed just read is a carriage return.
static bool FollowsCarriageReturn(int16_t refNum) {
    int32_t position = 0;
    // The line feed just read is at position - 1, so the byte before it is at position - 2; with
    // fewer than two bytes read there is none. The file position is put back afterwards, so the
    // caller's reading goes on undisturbed.
    if (GetFPos(refNum, &position) < 2) return false;
    unsigned char before = 0;
    int32_t count = 1;
    SetFPos(refNum, 1, position - 2);
    const bool read = FSRead(refNum, &count, &before) == noErr && count == 1;
    SetFPos(refNum, 1, position);
    return read && before == '\r';
}

// The bytes of the record under way (its first field starts the count), and whether the last
// record grew past kMaxImportRecordBytes.
static int32_t gImportRecordBytes = 0;
static bool gImportRecordRefused = false;

// Reads byte by byte up to the end of one field and tells through status what ended it: 0 a
// separator, 1 the record end, 2 the end of the file or a refused record. Returns the number of
// the next field. Separator and record end are counted strings of one character, hence the index
// 1.
int ReadImportField(int16_t refNum, const unsigned char *separator, const unsigned char *recordEnd, char *field,
                    int fieldNumber, int *status) {
    const unsigned char sep = separator[1];
    const unsigned char end = recordEnd[1];
    // Field 1 starts a new record, so the byte count and the refusal last over all the fields of
    // one record. A caller must begin each record with field number 1.
    if (fieldNumber <= 1) {
        gImportRecordBytes = 0;
        gImportRecordRefused = false;
    }
    bool quoted = false;
    int n = 0;
    for (;;) {
        // A record longer than any record can be (a file without line ends, or not text) is
        // refused at once: the reading ends there as at the end of the file.
        if (gImportRecordRefused || ++gImportRecordBytes > kMaxImportRecordBytes) {
            gImportRecordRefused = true;
            // The part read so far is dropped. The flag stays set, so further fields of this
            // record are refused without reading on.
            n = 0;
            *status = 2;
            break;
        }
        unsigned char c = 0;
        int32_t count = 1;
        if (FSRead(refNum, &count, &c) != noErr || count != 1) {
            *status = 2;
            break;
        }
        // When a record ends at the CR of a CR LF, its line feed is the first byte of the next
        // read and is skipped here. Without this, the first field of the next record would begin
        // with a line feed.
        if (c == '\n' && end != '\n' && gImportKind != kImportBasic) {
            // A line feed behind a carriage return is the rest of a CR LF; one on its own ends
            // the line of a file written with line feeds alone.
            if (end == '\r' && !FollowsCarriageReturn(refNum)) {
                *status = 1;
                break;
            }
            continue;
        }
        // Quote marks are dropped for every import kind, but protect a separator only in
        // kImportQuoted. There "Smith, J",42 gives two fields; read as plain commas it gives
        // three. The record end is tested without regard to quotes, so a quoted field cannot run
        // over a line.
        if (c == '"') {
            quoted = !quoted;
            continue;
        }
        if (c == end) {
            *status = 1;
            break;
        }
        if (c == sep && !(gImportKind == kImportQuoted && quoted)) {
            *status = 0;
            break;
        }
        if (n < kImportFieldSize - 1) field[n++] = char(c); // a longer field is cut
    }
    field[n] = 0;
    return fieldNumber + 1;
}

// The buffer needs count + 1 bytes. The carriage return is consumed but not stored, and a line
// longer than count is continued by the next call.
int ReadFileLine(char *buffer, int count, int16_t refNum) {
    int n = 0;
    while (n < count) {
        char c = 0;
        int32_t one = 1;
        if (FSRead(refNum, &one, &c) != noErr || one != 1 || c == '\r') break;
        buffer[n++] = c;
    }
    buffer[n] = 0;
    return n;
}

bool ImportFileEnded(int16_t refNum) {
    int32_t position = 0, length = 0;
    GetFPos(refNum, &position);
    GetEOF(refNum, &length);
    if (position >= length) return true;
    // One byte may be left when the last record ended at the CR of a CR LF. In a file "A", CR, LF
    // the position is then 2 of 3, and the lone line feed must not pass for another record. It is
    // only looked at: the position is put back.
    if (length - position > 1) return false;
    unsigned char c = 0;
    int32_t count = 1;
    const bool read = FSRead(refNum, &count, &c) == noErr && count == 1;
    const bool ended = read && c == '\n' && FollowsCarriageReturn(refNum);
    SetFPos(refNum, 1, position);
    return ended;
}

// The import kind that records are read by: an unknown kind reads as commas.
static int ImportKindRead() {
    // Keeps the index into kImportSeparators within the table.
    return gImportKind >= kImportCommas && gImportKind <= kImportQuoted ? gImportKind : kImportCommas;
}

unsigned char ImportRecordEnd() {
    // A record end that has been set goes before the default of the import kind.
    if (gImportRecordEnd) return uint8_t(gImportRecordEnd);
    return ImportKindRead() == kImportBasic ? '\n' : '\r';
}

void NoteImportRecordTooLong() {
    char why[96];
    snprintf(why, sizeof why, "a record of the import file is longer than %ld bytes", long(kMaxImportRecordBytes));
    // The name is a counted string; an empty one gives an empty name, and a zero byte inside it
    // ends it early.
    const std::string name(gImportFileName[0] ? reinterpret_cast<const char *>(gImportFileName + 1) : "",
                           strnlen(reinterpret_cast<const char *>(gImportFileName + 1), gImportFileName[0]));
    NoteFileFailure(name.c_str(), why, 0);
}

// Tells of the record read last, so it has to be called before the next record's first field
// clears the flag.
bool NoteRefusedImportRecord() {
    if (gImportRecordRefused) NoteImportRecordTooLong();
    return gImportRecordRefused;
}

bool SkipImportLines(int count, unsigned char recordEnd, bool second) {
    const unsigned char end[2] = {1, recordEnd};
    char line[kImportFieldSize];
    for (int i = 0; i < count; i++) {
        int status = 0;
        // With the record end passed as the separator too, commas and tabs do not split the line
        // and one call takes it whole. Field number 1 restarts the byte count for each line. What
        // does not fit the buffer is still read past.
        ReadImportField(gImportRefNum, end, end, line, 1, &status);
        // The second file moves on by as many lines, so that its lines stay paired with the
        // records.
        if (second) ReadFileLine(line, 254, gSecondImportRefNum);
        if (status == 2) return true;
    }
    return false;
}

int ReadImportRecord() {
    const int kind = ImportKindRead();
    const unsigned char separator[2] = {1, uint8_t(kImportSeparators[kind])};
    const unsigned char recordEnd[2] = {1, ImportRecordEnd()};

    int status = 0;
    int last = 1;
    for (int field = 1; field <= kImportFields - 1; field++) {
        ReadImportField(gImportRefNum, separator, recordEnd, gImportRecord[field - 1], field, &status);
        last = field;
        if (status != 0) break;
    }
    // Read whatever the status, one line for each record, which keeps both files in step.
    if (gSecondImportOpen == 1) ReadFileLine(gImportedHumanText, kImportFieldSize - 2, gSecondImportRefNum);
    if (gImportRecordRefused) {
        // Nothing of a refused record is taken.
        for (char *field : gImportRecord)
            field[0] = 0;
        return 1;
    }
    // At the end of the file the fields read so far are kept and the rest emptied, so a last
    // record without a line end is still in gImportRecord although 1 is returned.
    if (status == 2) {
        for (int field = last + 1; field <= kImportFields; field++)
            gImportRecord[field - 1][0] = 0;
        return 1;
    }
    return 0;
}

int IsBlankText(const char *text) {
    // An empty text is not blank; only one made up entirely of white space is.
    if (!text || !text[0]) return 0;
    for (const char *c = text; *c; c++)
        if (!std::isspace((unsigned char)*c)) return 0;
    return 1;
}

int MergeImportFields(char *result, int resultSize, const char *mergeTemplate) {
    std::string merged;
    // The first byte is only tested for zero; the text behind it runs to its own zero byte, 255
    // characters at most.
    const std::string text(mergeTemplate[0] ? mergeTemplate + 1 : "",
                           mergeTemplate[0] ? strnlen(mergeTemplate + 1, 255) : 0);
    size_t at = 0;
    while (at < text.size()) {
        // Copies the plain text and puts a field in place of each reference. With the fields "Ann"
        // and "7", the template "No <<2>>: <<1>>" gives "No 7: Ann". A number outside the record
        // or a field of spaces adds nothing.
        const size_t open = text.find("<<", at);
        if (open == std::string::npos) {
            merged.append(text, at, std::string::npos);
            break;
        }
        merged.append(text, at, open - at);
        const size_t close = text.find(">>", open + 2);
        // The number as "%i" reads it (decimal, 0x hexadecimal, leading 0 octal); 0 means 1.
        long number = std::strtol(text.c_str() + open + 2, nullptr, 0);
        // strtol gives 0 for a reference that does not begin with a number, so "<<name>>" takes
        // field 1 as well.
        if (number == 0) number = 1;
        if (number >= 1 && number <= kImportFields && !IsBlankText(gImportRecord[number - 1]))
            merged += gImportRecord[number - 1];
        // Without a closing ">>" the rest of the template is dropped, though the field has been
        // put in.
        at = close == std::string::npos ? text.size() : close + 2;
    }
    // Cut to leave room for the terminator; the length returned is that of the cut text.
    const size_t n = std::min(merged.size(), size_t(std::max(resultSize - 1, 0)));
    if (resultSize > 0) {
        std::memcpy(result, merged.data(), n);
        result[n] = 0;
    }
    return int(n);
}

// ---- Linked texts ----

char *ResolveLinkedText(char *text, int size) {
    if (!text || !text[0]) return nullptr;
    const char *open = std::strstr(text, "<<");
    const char *close = open ? std::strstr(open + 2, ">>") : nullptr;
    if (!close) return text;
    // A copy, because the text that holds the reference is overwritten below.
    const std::string reference(open + 2, close);

    char field[256];
    char part[256];
    GetDelimitedField(reference.c_str(), field, ',', 2, sizeof field);
    GetDelimitedField(field, part, '=', 2, sizeof part);
    // The item number stands behind "=" in the part numbered 2 between commas; the part numbered 3
    // is read the same way and asks for element strings when it contains "GS1".
    const int n = std::atoi(part);
    GetDelimitedField(reference.c_str(), field, ',', 3, sizeof field);
    GetDelimitedField(field, part, '=', 2, sizeof part);
    const bool gs1 = std::strstr(part, "GS1") != nullptr;

    const LayoutItem *item = GetLayoutItem(n);
    if (!item) return text; // names no item of the layout
    // The data may fill its field without a zero byte, so its length is bounded by the field's
    // size.
    std::string source(item->data, strnlen(item->data, kItemFieldBytes));
    source = source.substr(0, source.find(kVerticalTab));
    if (source.empty()) return text;

    std::string linked;
    if (gs1 && source.find('(') != std::string::npos) {
        // One element string per line: from each "(" to the next, each ended by a CR.
        size_t at = source.find('(');
        // "(01)123(10)AB" becomes "(01)123" and "(10)AB", each followed by a CR. Anything before
        // the first "(" is left out.
        while (at != std::string::npos) {
            const size_t next = source.find('(', at + 1);
            linked.append(source, at, next == std::string::npos ? std::string::npos : next - at);
            linked += '\r';
            at = next;
        }
    } else {
        linked = source;
    }
    const size_t kept = std::min(linked.size(), size_t(std::max(size - 1, 0)));
    // The linked data replaces the whole text, including what stood around the reference, and is
    // cut to the buffer's size.
    std::memcpy(text, linked.data(), kept);
    text[kept] = 0;
    return text;
}

// ---- The personal details file ----

int32_t GetOpenFileSize(FILE *file) {
    // The position is restored, so this can be called in the middle of reading. A size that cannot
    // be had or does not fit 32 bits is given as 0, which callers take as a file without content.
    const long position = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    const long size = std::ftell(file);
    std::fseek(file, position, SEEK_SET);
    return size < 0 || size > INT32_MAX ? 0 : int32_t(size);
}

// The caller must have moved the file to start already, since start only begins the count towards
// limit. The result is a counted string that also ends in a zero byte, so it needs 257 bytes.
// Characters past the 255th are read but not kept.
int ReadTextLine(unsigned char *result, FILE *file, int32_t start, int32_t limit) {
    int n = 0;
    int32_t position = start;
    for (;;) {
        const int c = std::fgetc(file);
        if (c == EOF) break;
        position++;
        if (c == 0 || c == '\n' || c == '\r') break;
        if (position >= limit) break; // the character that reached the limit is not kept
        if (n < 255) result[1 + n++] = uint8_t(c);
    }
    result[0] = uint8_t(n);
    result[1 + n] = 0;
    return n;
}

int ReadHandleBytes(FILE *file, Handle handle, int32_t *count) {
    if (!handle || *count < 1) {
        *count = 0;
        return eofErr;
    }
    // Never past the block: its size as GetHandleSize reports it is at most what it holds.
    const size_t wanted = size_t(*count);
    const size_t room = size_t(std::max<int32_t>(GetHandleSize(handle), 0));
    const size_t got = std::fread(HLock(handle), 1, std::min(wanted, room), file);
    HUnlock(handle);
    *count = int32_t(got);
    // count holds the bytes really read even when this returns eofErr, which also covers a block
    // smaller than the count asked for.
    return got == wanted ? noErr : eofErr;
}

int WriteHandleBytes(FILE *file, Handle handle, int32_t n) {
    if (!handle || n < 1) {
        // An empty block is written as a single zero byte. For any other, n must not exceed the
        // block's size.
        const char zero = 0;
        return std::fwrite(&zero, 1, 1, file) == 1 ? noErr : eofErr;
    }
    const size_t written = std::fwrite(HLock(handle), 1, size_t(n), file);
    HUnlock(handle);
    return written == size_t(n) ? noErr : eofErr;
}

// The logo of the details file into the handle: its length as decimal text at kLogoLengthOffset,
// the bytes right behind it. A length that the file does not hold gives no logo.
static void ReadLogo(FILE *file, int32_t fileSize, Handle handle) {
    if (std::fseek(file, kLogoLengthOffset, SEEK_SET) != 0) return;
    int32_t length = 0;
    int digits = 0;
    int c;
    // The digits end at the first other character, and at most ten are taken. That character is
    // already logo data, which is why the file is moved back to dataStart below: with the length
    // "1500" the data begins at 1794 + 4 = 1798.
    while ((c = std::fgetc(file)) != EOF && c >= '0' && c <= '9' && digits < 10) {
        length = length * 10 + (c - '0');
        digits++;
        if (length > fileSize) return;
    }
    if (digits == 0 || length <= 0) return;
    const int32_t dataStart = kLogoLengthOffset + digits;
    // Compared by subtraction, because dataStart + length could pass the 32-bit range.
    if (length > fileSize - dataStart) return;
    std::fseek(file, dataStart, SEEK_SET);
    // Sized from nothing, so that the block's zeros show whether the new size was had.
    SetHandleSize(handle, 0);
    SetHandleSize(handle, length);
    if (GetHandleSize(handle) != length) return;
    int32_t count = length;
    ReadHandleBytes(file, handle, &count);
}

void ReadPersonalDetail(const unsigned char *name, unsigned char *result, Handle handle) {
    // The name is the answer when the details file cannot be opened, so the caller then shows the
    // name in place of the value. The result needs two bytes more than the name's length and must
    // not overlap it.
    std::memcpy(result, name, size_t(name[0]) + 1);
    result[name[0] + 1] = 0;
    char path[MAX_PATH] = {};
    ProgramFilePath(path, sizeof path, kDetailsFileName);
    FILE *file = path[0] ? StandInFopen(path, "rb") : nullptr;
    if (!file) return;

    const char letter = name[0] >= 1 ? char(name[1]) : 0;
    const int32_t fileSize = GetOpenFileSize(file);
    int32_t offset = -1;
    for (const auto &detail : kDetailOffsets)
        if (detail.letter == letter) offset = detail.offset;
    // Once the file is open the name no longer stands: an unknown letter, or a file too short to
    // reach the field, gives an empty text.
    result[0] = 0;
    result[1] = 0;
    if (offset >= 0 && offset < fileSize && std::fseek(file, offset, SEEK_SET) == 0) {
        ReadTextLine(result, file, offset, fileSize);
        if (letter == 'L' && handle) ReadLogo(file, fileSize, handle);
    }
    std::fclose(file);
}

int WritePersonalDetail(const unsigned char *name, const unsigned char *value, Handle handle) {
    return 0;
}

void StoreSamplePersonalDetails() {
    static const unsigned char *const kSamples[][2] = {
        {(const unsigned char *)"\x04Name", (const unsigned char *)"\x0aJohn Smith"},
        {(const unsigned char *)"\x0c"
                                "Company Name",
         (const unsigned char *)"\x0dSmith Limited"},
        {(const unsigned char *)"\x07"
                                "Address",
         (const unsigned char *)"\x0d"
                                "1 High Street"},
        {(const unsigned char *)"\x05Phone", (const unsigned char *)"\x0c"
                                                                    "01234 567890"},
        {(const unsigned char *)"\x03Web", (const unsigned char *)"\x0fwww.example.com"},
        {(const unsigned char *)"\x04Logo", (const unsigned char *)"\x08logo.bmp"},
    };
    for (const auto &sample : kSamples)
        WritePersonalDetail(sample[0], sample[1], nullptr);
}

// ---- Backslash escapes ----

// The current local time in the format, at most 80 characters.
static std::string FormatNow(const char *format) {
    const time_t now = gGdiHooks.clock();
    struct tm local;
    localtime_r(&now, &local);
    char text[81];
    // strftime gives 0 when the result does not fit, so a longer expansion yields an empty text,
    // not a cut one.
    const size_t n = std::strftime(text, sizeof text, format, &local);
    return std::string(text, n);
}

static bool StartsWith(const char *text, const char *end, const char *prefix) {
    // The length is compared first so that memcmp never reads past the end of the data, which need
    // not be terminated.
    const size_t n = std::strlen(prefix);
    return size_t(end - text) >= n && std::memcmp(text, prefix, n) == 0;
}

int ExpandDataEscapes(const char *text, int length, char *result, int resultSize) {
    std::string out;
    const char *end = text + std::max(length, 0);
    const char *p = text;
    while (p < end) {
        if (*p != '\\') {
            out += *p++;
            continue;
        }
        // A backslash at the very end has 0 as its next character, matches no case and is dropped.
        const char next = p + 1 < end ? p[1] : 0;
        switch (next) {
        case '1':
            out += char(134);
            p += 2;
            continue;
        case '2':
            out += char(129);
            p += 2;
            continue;
        case '3':
            out += char(128);
            p += 2;
            continue;
        case '4':
            out += char(133);
            p += 2;
            continue;
        case 'n':
            out += '\n';
            p += 2;
            continue;
        case 'r':
            out += '\r';
            p += 2;
            continue;
        case 't':
            out += '\t';
            p += 2;
            continue;
        case 'd':
            // Needs the backslash, the "d" and three digits. \d065 gives the byte 65, "A"; \d300
            // is above 255, so only its backslash goes and "d300" stays as text.
            if (end - p >= 5 && std::isdigit((unsigned char)p[2]) && std::isdigit((unsigned char)p[3]) &&
                std::isdigit((unsigned char)p[4])) {
                const int value = (p[2] - '0') * 100 + (p[3] - '0') * 10 + (p[4] - '0');
                if (value <= 255) {
                    out += char(value);
                    p += 5;
                    continue;
                }
            }
            break;
        case '<':
            // The step of 7 is the two characters "\<" and the five of "Time>"; the dates step by
            // 2 + 14 = 16. A change to a prefix has to change its step too.
            if (StartsWith(p + 2, end, "Time>")) {
                out += FormatNow("%H:%M:%S");
                p += 7;
                continue;
            }
            if (StartsWith(p + 2, end, "Date-DD/MM/YY>")) {
                out += FormatNow("%d/%m/%y");
                p += 16;
                continue;
            }
            if (StartsWith(p + 2, end, "Date-MM/DD/YY>")) {
                out += FormatNow("%m/%d/%y");
                p += 16;
                continue;
            }
            break;
        case '\\': {
            const char *close = static_cast<const char *>(std::memchr(p + 2, '\\', size_t(end - (p + 2))));
            if (close && close - (p + 2) <= 80) {
                out += FormatNow(std::string(p + 2, close).c_str());
                p = close + 1;
                continue;
            }
            break;
        }
        default:
            break;
        }
        p++; // any other backslash is dropped
    }
    // The result can contain zero bytes, from \d000 for instance, so its length is the value
    // returned and not what strlen finds.
    const size_t n = std::min(out.size(), size_t(std::max(resultSize - 1, 0)));
    if (resultSize > 0) {
        std::memcpy(result, out.data(), n);
        result[n] = 0;
    }
    return int(n);
}
