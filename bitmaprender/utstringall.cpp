// The drawing layer's string class UtString, the exception record UtException with its report,
// the assertion report, ShowWarning and RoundToNearest.
#include "bitmaprender/utstringall.h"

#include "bitmaprender/utsymbolic.h"
#include "platform/user/msgbox.h"
#include "platform/user/user.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tavlo {

// Keeps text as 16-bit units in iText and builds single-byte and length-prefixed copies of it on
// demand. iCacheFlags tells which copies are current, bit 1 for iNarrow and bit 2 for iPascal, and
// changes to the text drop both through InvalidateCaches. Numbers and booleans are stored as their
// written form and parsed back from it. A failed boolean conversion records a report in the
// globals below before it throws, and ResetUtStringGlobals clears these along with the symbolic
// table.
static const char kSourceFile[] = "utstringall.cpp";
// Where the report sentence asks the user to send it.
static const char kErrorReportAddress[] = "support@corvane.example";

// Characters above 255 that count as white space: the Unicode space, line and paragraph
// separators (the platform's classification of spaces).
static const char16_t kWideSpaces[] = {0x1680, 0x2000, 0x2001, 0x2002, 0x2003, 0x2004, 0x2005, 0x2006, 0x2007,
                                       0x2008, 0x2009, 0x200A, 0x2028, 0x2029, 0x202F, 0x205F, 0x3000};

// Holds just the latest report, while the counter goes on growing until ResetUtStringGlobals.
static std::string gLastAssertionReport;
static int gAssertionReportCount = 0;

// ---------------------------------------------------------------------------------------------
// Reports
// ---------------------------------------------------------------------------------------------

std::string ComposeAssertionReport(const char *file, int line, const char *expression) {
    std::string report = "Assertion failed (file/line/expression) : ";
    report.append(file ? file : "").append(1, '/');
    report.append(std::to_string(line)).append(1, '/');
    report.append(expression ? expression : "");
    // Composing also records, so a call made just for the text still changes what
    // LastAssertionReport and AssertionReportCount return.
    gLastAssertionReport = report;
    gAssertionReportCount++;
    return report;
}

// The reference is to the global itself, so its content changes with the next report or reset;
// copy it to keep it.
const std::string &LastAssertionReport() {
    return gLastAssertionReport;
}

int AssertionReportCount() {
    return gAssertionReportCount;
}

// Writes up to 79 bytes and then a terminator, so the target needs room for 80. Null gives an
// empty string.
static void CopyCut79(char *to, const char *from) {
    size_t n = from ? strnlen(from, 79) : 0;
    if (n) std::memcpy(to, from, n);
    to[n] = 0;
}

UtException::UtException(uint32_t code, const char *message, const char *file, int line, int platformError)
    : line(line), code(code), platformError(platformError) {
    CopyCut79(this->message, message);
    CopyCut79(this->file, file);
}

std::string UtException::ComposeReport() const {
    std::string report = "We're sorry, an internal error has occurred.  Please send mail to ";
    report += kErrorReportAddress;
    report += " with this information:";
    // The unsigned code is printed as a signed number, so 0xFFFFFFFF shows as -1.
    report += "Exception Caught: err: " + std::to_string(int32_t(code));
    report += " ";
    report += message;
    report += " File: ";
    report += file;
    report += " Line: " + std::to_string(line);
    if (platformError != 0) report += " Platform Error Code: " + std::to_string(platformError);
    return report;
}

// ---------------------------------------------------------------------------------------------
// UtString: construction, assignment and the derived forms
// ---------------------------------------------------------------------------------------------

bool IsWideSpace(char16_t c) {
    // Tab to carriage return (9 to 13), the space and the no-break space (160); the rest up to 255
    // is settled without walking the table.
    if ((c >= 9 && c <= 13) || c == 32 || c == 160) return true;
    if (c <= 255) return false;
    for (char16_t s : kWideSpaces)
        if (c == s) return true;
    return false;
}

// The first snprintf call only measures, returning the length without its terminator. The second
// may write one byte more than size() because std::string keeps a slot for the final zero. A
// formatting error gives empty text.
static std::string Formatted(const char *format, double value) {
    int n = std::snprintf(nullptr, 0, format, value);
    std::string text(size_t(n > 0 ? n : 0), '\0');
    if (n > 0) std::snprintf(text.data(), text.size() + 1, format, value);
    return text;
}

UtString::UtString(const char *text) {
    Assign(text);
}
UtString::UtString(const char16_t *text) {
    Assign(text);
}
UtString::UtString(const char *bytes, int count) {
    Assign(bytes, count);
}
UtString::UtString(const std::u16string &text) : iText(text) {}

// Has to follow a change to iText: the update methods trust the flags and would go on returning
// the old text. Pointers obtained earlier from CStr or PStr must not be used after it.
void UtString::InvalidateCaches() {
    iCacheFlags = 0;
    iNarrow.clear();
    iPascal.clear();
}

// Each byte becomes the unit of the same value, with no code page or UTF-8 decoding. Reading as
// unsigned matters: 0xE9 has to become 0x00E9, where a signed char would widen to 0xFFE9.
void UtString::Assign(const char *text) {
    iText.clear();
    if (text)
        for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text); *p; p++)
            iText += char16_t(*p);
    InvalidateCaches();
}

// Goes by the string's size, so zero bytes inside it are kept, unlike in the pointer form.
void UtString::Assign(const std::string &text) {
    iText.clear();
    for (unsigned char c : text)
        iText += char16_t(c);
    InvalidateCaches();
}

// Ends at count or at the first zero byte, whichever comes first, so the bytes need no terminator.
// Null or a count below 1 gives empty text.
void UtString::Assign(const char *bytes, int count) {
    iText.clear();
    for (int i = 0; bytes && i < count && bytes[i]; i++)
        iText += char16_t(static_cast<unsigned char>(bytes[i]));
    InvalidateCaches();
}

void UtString::Assign(const char16_t *text) {
    iText = text ? text : u"";
    InvalidateCaches();
}

void UtString::Assign(const char16_t *chars, int count) {
    iText.assign(chars && count > 0 ? chars : u"", chars && count > 0 ? size_t(count) : 0);
    InvalidateCaches();
}

// ToBool accepts the first letter of either word, so the value survives the way back.
void UtString::Assign(bool value) {
    Assign(value ? "true" : "false");
}

void UtString::Assign(int value) {
    Assign(std::to_string(value));
}

// Six decimals are written, so 2.5 becomes 2.500000 and finer digits are lost.
void UtString::Assign(double value) {
    Assign(Formatted("%f", value));
}

// The first byte is the length and no terminator is expected: 3, 'a', 'b', 'c' gives "abc".
void UtString::AssignPascal(const unsigned char *pascal) {
    if (!pascal) return Assign("");
    iText.clear();
    for (int i = 1; i <= pascal[0]; i++)
        iText += char16_t(pascal[i]);
    InvalidateCaches();
}

// An index outside the text gives 0, which lets ToBool look at the first character of empty text.
char16_t UtString::CharAt(int index) const {
    if (index < 0 || index >= Length()) return 0;
    return iText[size_t(index)];
}

void UtString::UpdateNarrow() {
    if (iCacheFlags & 1) return;
    iNarrow.clear();
    for (char16_t c : iText) {
        if (c > 255) break; // no single byte for it: the form ends here
        iNarrow += char(c);
    }
    iCacheFlags |= 1;
}

void UtString::UpdatePascal() {
    if (iCacheFlags & 2) return;
    UpdateNarrow();
    // The length must fit in one byte, so 300 narrow characters are stored as length 255 and the
    // first 255 of them.
    size_t n = std::min<size_t>(iNarrow.size(), 255);
    iPascal.assign(1, static_cast<unsigned char>(n));
    iPascal.insert(iPascal.end(), iNarrow.begin(), iNarrow.begin() + long(n));
    iCacheFlags |= 2;
}

// The pointer belongs to this object and lasts until the text is changed.
const char *UtString::CStr() {
    UpdateNarrow();
    return iNarrow.c_str();
}

std::string UtString::Narrow() {
    UpdateNarrow();
    return iNarrow;
}

const unsigned char *UtString::PStr() {
    UpdatePascal();
    return iPascal.data();
}

long UtString::ToInt() {
    const char *narrow = CStr();
    // The symbolic check comes before number parsing. Otherwise atol takes the leading number:
    // "12pt" gives 12, and text without one gives 0.
    if (IsSymbolic(narrow)) return LookupSymbolic(narrow);
    return std::atol(narrow);
}

// Only the first character decides, so "Table" is true. Empty text and text with a leading blank
// reach the throw.
bool UtString::ToBool() {
    const char16_t c = CharAt(0);
    if (c == 'T' || c == 't') return true;
    if (c == 'F' || c == 'f') return false;
    // Recorded before the throw, so the report can still be read after the exception has been
    // caught.
    ComposeAssertionReport(kSourceFile, __LINE__, "c == 'T' || c == 't' || c == 'F' || c == 'f'");
    throw UtException(kUtErrorNotBoolean, "Attempt to convert non-boolean to bool.", kSourceFile, __LINE__, 0);
}

// ---------------------------------------------------------------------------------------------
// Comparison, case and editing
// ---------------------------------------------------------------------------------------------

static char16_t UpperAscii(char16_t c) {
    // Changes just a to z, whatever the locale; accented letters stay as they are.
    return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
}
static char16_t LowerAscii(char16_t c) {
    return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
}

bool UtString::EqualsIgnoreCase(const UtString &other) const {
    // Besides being a quick exit, this keeps the loop's index valid for the other text.
    if (Length() != other.Length()) return false;
    for (size_t i = 0; i < iText.size(); i++)
        if (UpperAscii(iText[i]) != UpperAscii(other.iText[i])) return false;
    return true;
}

UtString UtString::ToUpper() const {
    std::u16string text = iText;
    for (char16_t &c : text)
        c = UpperAscii(c);
    return UtString(text);
}

UtString UtString::ToLower() const {
    std::u16string text = iText;
    for (char16_t &c : text)
        c = LowerAscii(c);
    return UtString(text);
}

void UtString::Trim() {
    size_t start = 0, end = iText.size();
    while (start < end && IsWideSpace(iText[start]))
        start++;
    // Stopping at start makes text of nothing but white space an empty range instead of running
    // below it.
    while (end > start && IsWideSpace(iText[end - 1]))
        end--;
    iText = iText.substr(start, end - start);
    InvalidateCaches();
}

void UtString::RemoveWhiteSpace() {
    std::u16string kept;
    for (char16_t c : iText)
        if (!IsWideSpace(c)) kept += c;
    iText = kept;
    InvalidateCaches();
}

// Works on the narrow form, so the result also ends before the first character above 255. Mac
// Roman curly quotes become straight ones and other bytes from 0x80 up become blanks, which leaves
// pure ASCII.
void UtString::FoldMacQuotes() {
    std::string folded = Narrow();
    for (char &b : folded) {
        const unsigned char c = static_cast<unsigned char>(b);
        if (c == 0xD2 || c == 0xD3)
            b = '"';
        else if (c == 0xD4 || c == 0xD5)
            b = '\'';
        else if (c >= 0x80)
            b = ' ';
    }
    Assign(folded);
}

bool UtString::ReplaceFirst(const UtString &search, const UtString &replacement) {
    int16_t at = 0;
    // Without a match the text and its cached copies stay untouched. An empty search matches at 0,
    // so the replacement goes in front.
    if (!Find(search, &at)) return false;
    iText.replace(size_t(at), search.iText.size(), replacement.iText);
    InvalidateCaches();
    return true;
}

// ---------------------------------------------------------------------------------------------
// Extraction and search
// ---------------------------------------------------------------------------------------------

UtString UtString::Left(int n) const {
    return UtString(iText.substr(0, size_t(std::max(n, 0))));
}

UtString UtString::Right(int n) const {
    // Clamped to the length, since the subtraction below would otherwise wrap round to a huge
    // start.
    size_t count = std::min(size_t(std::max(n, 0)), iText.size());
    return UtString(iText.substr(iText.size() - count));
}

UtString UtString::Mid(int start, int count) const {
    // The count is not shortened to match, so Mid(-2, 3) of "abcdef" gives "abc".
    if (start < 0) start = 0;
    if (start >= Length() || count <= 0) return UtString();
    return UtString(iText.substr(size_t(start), size_t(count)));
}

bool UtString::Find(const UtString &what, int16_t *position) const {
    size_t at = iText.find(what.iText);
    if (at == std::u16string::npos) return false;
    // Written just on success, so the caller's value survives a failed search; null asks for the
    // yes or no alone.
    if (position) *position = int16_t(at);
    return true;
}

uint16_t UtString::CountChar(char c) {
    uint16_t count = 0;
    for (char b : Narrow())
        if (b == c) count++;
    return count;
}

// Trims this object itself, and adds to words without clearing it first.
void UtString::SplitWords(std::vector<UtString> &words) {
    Trim();
    size_t start = 0;
    for (size_t i = 0; i < iText.size(); i++) {
        if (!IsWideSpace(iText[i])) continue;
        // Adjacent white space gives no empty words: in "a", two spaces, "b", the first space
        // pushes "a" and sets start to 2, and at the second i equals start.
        if (i > start) words.push_back(UtString(iText.substr(start, i - start)));
        start = i + 1;
    }
    // The last word has no white space after it, so the loop never pushes it.
    if (start < iText.size()) words.push_back(UtString(iText.substr(start)));
}

// ---------------------------------------------------------------------------------------------
// Appending
// ---------------------------------------------------------------------------------------------

void UtString::Append(const char *text) {
    UtString widened(text);
    Append(widened);
}

void UtString::Append(const char16_t *text) {
    if (text) iText += text;
    InvalidateCaches();
}

void UtString::Append(const std::u16string &text) {
    iText += text;
    InvalidateCaches();
}

void UtString::Append(const UtString &text) {
    iText += text.iText;
    InvalidateCaches();
}

void UtString::Append(int value) {
    Append(std::to_string(value).c_str());
}

void UtString::Append(double value) {
    Append(Formatted("%f", value).c_str());
}

void UtString::AppendPascal(const unsigned char *pascal) {
    UtString text;
    text.AssignPascal(pascal);
    Append(text);
}

} // namespace Tavlo

// ---------------------------------------------------------------------------------------------
// Plain helpers
// ---------------------------------------------------------------------------------------------

void ShowWarning(const char *text) {
    // The call returns once the user has closed the box; having no owner window, it relies on the
    // task-modal flag to block the thread's other windows.
    MessageBoxA(nullptr, text, "", MB_OK | MB_ICONWARNING | MB_TASKMODAL);
}

// Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2, where std::round would give -3.
double RoundToNearest(double x) {
    return std::floor(x + 0.5);
}

void ResetUtStringGlobals() {
    Tavlo::gLastAssertionReport.clear();
    Tavlo::gAssertionReportCount = 0;
    Tavlo::ResetSymbolicTable();
}
