// PortString: the dialog layer's length-prefixed string of at most 255 characters, kept with a
// zero behind its text so that the text also serves as a C string. A plain value: copied byte
// for byte. Results longer than 255 characters keep their first 255, silently.
#pragma once

#include <cstdint>
#include <string>

namespace PortableViews {

class PortString {
  public:
    PortString();
    PortString(const char *text);
    PortString(const PortString &other) = default;

    // Copies the zero-terminated text (null counts as empty), cut to its first 255 characters.
    void Assign(const char *text);
    PortString &operator=(const char *text);
    PortString &operator=(const PortString &other);
    void AssignText(const PortString &other);
    // A Str255: its length byte, then the characters.
    void AssignStr255(const unsigned char *text);
    void AssignStd(const std::string &text);
    void Clear();

    char *Text() { return reinterpret_cast<char *>(bytes_ + 1); }
    const char *Text() const { return reinterpret_cast<const char *>(bytes_ + 1); }
    // Byte n: 0 is the length byte, 1 the first character; null outside 0 ... 256.
    unsigned char *ByteAt(int32_t n);
    uint8_t Length() const { return bytes_[0]; }
    uint8_t GetLength() const { return bytes_[0]; }
    // The length after the text was written through Text(): the characters before the first zero.
    void SyncLength();
    std::string ToStd() const;
    // Writes the zero behind the text at the current length (the arguments are not used).
    void Terminate();
    void Terminate(int32_t unused);
    void Terminate(int32_t unused, int32_t unused2);

    void Append(const char *text);
    void Append(const PortString &other);
    void AppendStr255(const unsigned char *text);
    // The string becomes first + second + its former text.
    void Prepend(PortString first, PortString second);

    bool operator==(const PortString &other) const;
    bool operator!=(const PortString &other) const;
    bool EqualsIgnoreCase(const PortString &other) const;
    uint16_t CountChar(char c) const;
    // True when `what` occurs; `position` then gets the 1-based position of the first occurrence
    // (an empty `what` is found at 1). Not found: false, `position` unchanged.
    bool Find(PortString what, uint8_t &position) const;

    // The first, the last, or from 1-based `position` on, at most `count` characters into `out`.
    void Left(uint8_t count, PortString &out) const;
    void Right(uint8_t count, PortString &out) const;
    void Mid(uint8_t position, uint8_t count, PortString &out) const;

    void ToUpper();
    // Replaces the first occurrence of `what` by `with`; false (nothing changed) when none.
    bool Replace(PortString what, PortString with);
    // Removes the character at 0-based `index`; an index outside the text changes nothing.
    void DeleteChar(int32_t index);
    // Removes the first space, then the first tab.
    void StripBlanks();

  private:
    // Appends `count` characters of `text`, as many as fit in 255.
    void AppendBytes(const char *text, size_t count);

    unsigned char bytes_[257]; // length, up to 255 characters, and the zero behind them
};

} // namespace PortableViews
