// PortString: assignment, appending, comparison, searching and pieces of the dialog layer's
// length-prefixed string.
#include "portableviews/portstring.h"

#include <cctype>
#include <cstring>

namespace PortableViews {

// Implements a fixed-size string that is both length-prefixed and null-terminated: byte 0 holds
// the length, the text starts at byte 1, and a zero follows it. Assignments and appends cut
// silently at 255 characters, the largest length the first byte can hold. The piece and replace
// operations build their result in a temporary string and then assign it, so source and target may
// be the same object. Code that writes bytes directly has to restore the agreement of length and
// terminator afterwards.
static constexpr size_t kMaxLength = 255;

PortString::PortString() {
    Clear();
}

PortString::PortString(const char *text) {
    Assign(text);
}

// Null gives an empty string. memmove allows text to point into this string's own buffer, for
// example to drop its first characters.
void PortString::Assign(const char *text) {
    size_t n = text ? strnlen(text, kMaxLength) : 0;
    if (text) memmove(bytes_ + 1, text, n);
    bytes_[0] = uint8_t(n);
    bytes_[n + 1] = 0;
}

PortString &PortString::operator=(const char *text) {
    Assign(text);
    return *this;
}

PortString &PortString::operator=(const PortString &other) {
    AssignText(other);
    return *this;
}

// Copies up to the first zero byte, whatever the length byte of the other string says.
void PortString::AssignText(const PortString &other) {
    if (&other == this) return;
    Assign(other.Text());
}

// Takes the count from the first byte, so zero bytes within the text are kept, unlike in Assign.
void PortString::AssignStr255(const unsigned char *text) {
    if (!text) {
        Clear();
        return;
    }
    size_t n = text[0];
    memmove(bytes_ + 1, text + 1, n);
    bytes_[0] = uint8_t(n);
    bytes_[n + 1] = 0;
}

void PortString::AssignStd(const std::string &text) {
    Assign(text.c_str());
}

void PortString::Clear() {
    bytes_[0] = 0;
    bytes_[1] = 0;
}

// Index 0 is the length byte and 256 the terminator of a full string; outside that range the
// result is null.
unsigned char *PortString::ByteAt(int32_t n) {
    if (n < 0 || n > 256) return nullptr;
    return bytes_ + n;
}

// For use after the text was written directly: the length follows from the terminator. Terminate
// works the other way and places the terminator by the length byte.
void PortString::SyncLength() {
    bytes_[256] = 0; // the text cannot run past the buffer
    size_t n = strnlen(Text(), kMaxLength);
    bytes_[0] = uint8_t(n);
    bytes_[n + 1] = 0;
}

std::string PortString::ToStd() const {
    return std::string(Text(), Length());
}

void PortString::Terminate() {
    bytes_[bytes_[0] + 1] = 0;
}

void PortString::Terminate(int32_t) {
    Terminate();
}

void PortString::Terminate(int32_t, int32_t) {
    Terminate();
}

void PortString::AppendBytes(const char *text, size_t count) {
    size_t length = bytes_[0];
    // Takes what still fits: a string of 250 given 10 more takes 5 and drops the rest.
    size_t n = count < kMaxLength - length ? count : kMaxLength - length;
    memmove(bytes_ + 1 + length, text, n);
    bytes_[0] = uint8_t(length + n);
    bytes_[length + n + 1] = 0;
}

void PortString::Append(const char *text) {
    if (!text) return;
    // Looking at 256 characters is enough, since AppendBytes never takes more than 255.
    AppendBytes(text, strnlen(text, kMaxLength + 1));
}

void PortString::Append(const PortString &other) {
    if (&other == this) {
        const PortString copy(other);
        Append(copy.Text());
        return;
    }
    Append(other.Text());
}

void PortString::AppendStr255(const unsigned char *text) {
    if (!text) return;
    AppendBytes(reinterpret_cast<const char *>(text + 1), text[0]);
}

// Yields first, second, then the old text. Overflow costs the end: 200 + 40 + 30 keeps only 15
// characters of the old text.
void PortString::Prepend(PortString first, PortString second) {
    PortString joined;
    if (first.Length() != 0) joined.Append(first);
    if (second.Length() != 0) joined.Append(second);
    joined.Append(*this);
    AssignText(joined);
}

bool PortString::operator==(const PortString &other) const {
    return Length() == other.Length() && memcmp(Text(), other.Text(), Length()) == 0;
}

bool PortString::operator!=(const PortString &other) const {
    return !(*this == other);
}

bool PortString::EqualsIgnoreCase(const PortString &other) const {
    if (Length() != other.Length()) return false;
    // The casts matter because toupper is undefined for negative char values.
    for (size_t i = 0; i < Length(); i++)
        if (toupper((unsigned char)Text()[i]) != toupper((unsigned char)other.Text()[i])) return false;
    return true;
}

uint16_t PortString::CountChar(char c) const {
    uint16_t count = 0;
    for (size_t i = 0; i < Length(); i++)
        if (Text()[i] == c) count++;
    return count;
}

// Positions count from 1: "ca" in "abcabc" gives 3. On failure position stays unchanged, and an
// empty what is found at 1.
bool PortString::Find(PortString what, uint8_t &position) const {
    const char *found = strstr(Text(), what.Text());
    if (!found) return false;
    position = uint8_t(found - Text() + 1);
    return true;
}

void PortString::Left(uint8_t count, PortString &out) const {
    PortString piece;
    piece.AppendBytes(Text(), count < Length() ? count : Length());
    out.AssignText(piece);
}

void PortString::Right(uint8_t count, PortString &out) const {
    size_t n = count < Length() ? count : Length();
    PortString piece;
    piece.AppendBytes(Text() + Length() - n, n);
    out.AssignText(piece);
}

// Position counts from 1: from "abcdef", position 3 and count 2 give "cd". Position 0 or one past
// the end gives an empty string.
void PortString::Mid(uint8_t position, uint8_t count, PortString &out) const {
    PortString piece;
    if (position >= 1 && position <= Length()) {
        size_t available = size_t(Length()) - position + 1;
        piece.AppendBytes(Text() + position - 1, count < available ? count : available);
    }
    out.AssignText(piece);
}

void PortString::ToUpper() {
    for (size_t i = 0; i < Length(); i++)
        Text()[i] = char(toupper((unsigned char)Text()[i]));
}

// Replaces the first occurrence only. For "abcde" with "cd" replaced by "X", p is 3: Left(2) gives
// "ab", Right(5 - 4) gives "e", and the result is "abXe". An empty what puts with in front.
bool PortString::Replace(PortString what, PortString with) {
    uint8_t p = 0;
    if (!Find(what, p)) return false;
    const size_t w = what.Length(), l = Length();
    PortString result, piece;
    if (w == l) {
        result.Append(with);
    } else if (p == 1) {
        result.Append(with);
        Right(uint8_t(l - w), piece);
        result.Append(piece);
    } else if (l - p + 1 == w) {
        Left(uint8_t(p - 1), piece);
        result.Append(piece);
        result.Append(with);
    } else {
        Left(uint8_t(p - 1), piece);
        result.Append(piece);
        result.Append(with);
        Right(uint8_t(l - (p + w - 1)), piece);
        result.Append(piece);
    }
    AssignText(result);
    return true;
}

// The index counts from 0, unlike the positions of Find and Mid. Deleting 1 from "abcd" joins "a"
// and "cd"; an index out of range changes nothing.
void PortString::DeleteChar(int32_t index) {
    if (index < 0 || index >= int32_t(Length())) return;
    PortString head, tail;
    Left(uint8_t(index), head);
    Right(uint8_t(Length() - index - 1), tail);
    head.Append(tail);
    AssignText(head);
}

void PortString::StripBlanks() {
    Replace(" ", "");
    Replace("\t", "");
}

} // namespace PortableViews
