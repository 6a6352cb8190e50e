// The drawing layer's string class and exception record (namespace Tavlo), the assertion and
// exception reports, and the two plain helpers the renderer calls: ShowWarning and RoundToNearest.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Tavlo {

// A text of 16-bit characters (the master copy) with two forms built from it on demand and kept
// until the next change: the narrow form (each character 0-255 as the byte of the same value, the
// first character above 255 ending it) and the length-prefixed form (a length byte of at most 255,
// then that many narrow bytes). Positions are 0-based character indices; the layer's texts stay
// below 32,768 characters.
class UtString {
  public:
    UtString() = default;
    UtString(const char *text);
    UtString(const char16_t *text);
    UtString(const char *bytes, int count);
    UtString(const std::u16string &text);

    // Every assignment and edit empties both cached forms.
    void Assign(const char *text);             // each byte becomes the character of the same code
    void Assign(const std::string &text);      // likewise, every byte
    void Assign(const char *bytes, int count); // count bytes, ending at the first zero among them
    void Assign(const char16_t *text);
    void Assign(const char16_t *chars, int count); // exactly count characters, zeros included
    void Assign(bool value);                       // "true" or "false"
    void Assign(int value);                        // "%d"
    void Assign(double value);                     // "%f"
    void AssignPascal(const unsigned char *pascal);

    int Length() const { return int(iText.size()); }
    // The character at index; the index may equal the length, which gives 0.
    char16_t CharAt(int index) const;
    const char16_t *WideStr() const { return iText.c_str(); }
    std::u16string Wide() const { return iText; }
    // The narrow form, brought up to date, as zero-terminated text.
    const char *CStr();
    std::string Narrow();
    void UpdateNarrow();
    void UpdatePascal();
    // The length-prefixed form, brought up to date.
    const unsigned char *PStr();

    // The value of the narrow form: a symbolic name's value, else the C library's atol.
    long ToInt();
    // 'T'/'t' true, 'F'/'f' false; anything else (or empty) reports and throws 0xFD000004.
    bool ToBool();

    bool operator==(const UtString &other) const { return iText == other.iText; }
    bool EqualsIgnoreCase(const UtString &other) const;
    UtString ToUpper() const; // only a-z and A-Z change
    UtString ToLower() const;

    void Trim();
    void RemoveWhiteSpace();
    void FoldMacQuotes();
    bool ReplaceFirst(const UtString &search, const UtString &replacement);

    UtString Left(int n) const;
    UtString Right(int n) const;
    UtString Mid(int start, int count) const;
    // The first occurrence from position 0 (an empty text is found at 0).
    bool Find(const UtString &what, int16_t *position) const;
    // Occurrences of the byte in the narrow form.
    uint16_t CountChar(char c);
    // Trims this string, then appends its words to the list (which is not cleared first).
    void SplitWords(std::vector<UtString> &words);

    void Append(const char *text);
    void Append(const char16_t *text);
    void Append(const std::u16string &text);
    void Append(const UtString &text);
    void Append(int value);
    void Append(double value);
    void AppendPascal(const unsigned char *pascal);

    void InvalidateCaches();
    int CacheFlags() const { return iCacheFlags; }

  private:
    std::u16string iText;
    int iCacheFlags = 0; // 1 narrow form current, 2 length-prefixed form current
    std::string iNarrow;
    std::vector<unsigned char> iPascal;
};

// The layer's white space: characters 9 to 13, 32, 160, and the Unicode space separators.
bool IsWideSpace(char16_t c);

// The record the layer throws by value.
struct UtException {
    char message[80]; // at most 79 characters and a zero
    char file[80];    // the source file of the failed test
    int line;
    uint32_t code;
    int platformError; // 0: none

    UtException(uint32_t code, const char *message, const char *file, int line, int platformError);
    // "We're sorry, ..." followed by the code, message, file, line and any platform error.
    std::string ComposeReport() const;
};

constexpr uint32_t kUtErrorImageMemory = 0xFF000001;
constexpr uint32_t kUtErrorNoSymbolic = 0xFD000002;
constexpr uint32_t kUtErrorNotBoolean = 0xFD000004;
constexpr uint32_t kUtErrorSymbolicExists = 0xFD000006;

// Composes "Assertion failed (file/line/expression) : file/line/expression"; the layer shows it
// nowhere and goes on. The latest report is kept for LastAssertionReport.
std::string ComposeAssertionReport(const char *file, int line, const char *expression);
const std::string &LastAssertionReport();
int AssertionReportCount();

} // namespace Tavlo

// Shows the text in a task-modal warning box with no owner, an empty caption and an OK button.
void ShowWarning(const char *text);

// floor(x + 0.5): halves go upwards (2.5 gives 3, -2.5 gives -2).
double RoundToNearest(double x);

// Start-up state of the layer's strings: no symbolic table, no assertion report.
void ResetUtStringGlobals();
