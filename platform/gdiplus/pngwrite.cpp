// PNG encoding of bitmaps, as the platform writes them: 1bppIndexed as a two-colour palette image
// of one bit per pixel, the RGB formats as 8-bit RGB, the alpha formats as 8-bit RGBA (not
// premultiplied); chunks IHDR, sRGB, PLTE for the palette, IDAT, IEND.
//
// The pictures written here are flat (bars, modules and text on white): most rows repeat the row
// above and the others are long runs of one colour. The chunks are written here, and the image
// data is made straight from the surface's rows, without a copy of the picture: a row equal to
// the one above is "up"-filtered (all zeros); any other row is "sub"-filtered (zero after the first
// pixel of each run); and the filtered bytes go into one deflate block, runs as copies of the byte
// before, under one table of codes suited to such pictures. Runs cost a few codes and no pass over
// their bytes, so the work goes with the number of runs rather than of pixels; the checksum of a
// run is computed whole. Where a sub-filtered row follows another (lines of text) and stretches of
// it hold the pixels of the row above, their bytes are copied from that row.
#include "platform/gdiplus/gdiplus_internal.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

using namespace Gdiplus;

namespace gdiplus_impl {

namespace {

// A zlib stream of one final deflate block after the given head bytes: literal bytes, runs of one
// byte written as copies at distance 1 (lengths 3 to 258), and copies of the bytes one row back
// (`rowDistance` bytes; 0 for none, as for rows longer than deflate reaches). Room() comes before
// the bytes: at most 11 bits of output for each byte, and a few bytes more.
class RunDeflate {
  public:
    RunDeflate(const uint8_t *head, size_t headSize, size_t rowDistance) {
        Room(512 + headSize);
        std::memcpy(at_, head, headSize);
        at_ += headSize;
        *at_++ = 0x78; // deflate, 32 KB window
        *at_++ = 0x01; // no dictionary, header check
        // The distance codes: 0 (distance 1) and, for copies of the row before, the code of that
        // distance; each one bit long, the others unused.
        unsigned rowCode = 0;
        if (rowDistance >= 2 && rowDistance <= 32768) {
            while (rowCode + 1 < 30 && kDistanceBase[rowCode + 1] <= rowDistance)
                rowCode++;
            rowCopy_ = {1u | uint32_t(rowDistance - kDistanceBase[rowCode]) << 1, uint8_t(1 + kDistanceExtra[rowCode])};
        }
        Put(1 | 2 << 1, 3);                                  // last block, own codes
        Put((kSymbols - 257) | rowCode << 5 | 15 << 10, 14); // 286 and rowCode + 1 codes, 19 lengths
        for (uint8_t l : kCodeLengthOrder)
            Put(CodeLengthLength(l), 3);
        for (const Code &c : kTables.literalLengthCodes)
            Put(c.bits, c.length);
        for (unsigned d = 0; d <= rowCode; d++) {
            const Code &c = kTables.codeLength[d == 0 || d == rowCode ? 1 : 0];
            Put(c.bits, c.length);
        }
    }

    // A row of `bytes` bytes follows: the sums are reduced first when they could outgrow their 64
    // bits in it. Rows are at most kAdlerSpan bytes long.
    void StartRow(size_t bytes) {
        if (pending_ + bytes > kAdlerSpan) ReduceChecksum();
        pending_ += bytes;
    }

    // Room for the output of `bytes` more bytes (std::bad_alloc when there is none), in a buffer
    // that is not cleared first.
    void Room(size_t bytes) {
        const size_t used = size_t(at_ - buffer_.get()), need = used + bytes * 11 / 8 + 64;
        if (capacity_ >= need) return;
        const size_t grown = std::max({need, capacity_ * 2, size_t(65536)});
        std::unique_ptr<uint8_t[]> bigger(new uint8_t[grown]);
        if (used) std::memcpy(bigger.get(), buffer_.get(), used);
        buffer_ = std::move(bigger);
        capacity_ = grown;
        at_ = buffer_.get() + used;
    }

    void Literal(uint8_t b) {
        const Code &c = kTables.literal[b];
        Put(c.bits, c.length);
        last_ = b;
        any_ = true;
        s1_ += b;
        s2_ += s1_;
    }

    // The n literal bytes of `samples` (at most 4: one pixel's samples from the low byte up),
    // their codes put two at a time and their checksum summed at once: the same bits and sums as
    // n calls of Literal.
    void Literals(uint32_t samples, size_t n) {
        for (size_t i = 0; i < n; i += 2) {
            const Code &first = kTables.literal[uint8_t(samples >> 8 * i)];
            if (i + 1 < n) {
                const Code &second = kTables.literal[uint8_t(samples >> 8 * (i + 1))];
                Put(first.bits | second.bits << first.length, unsigned(first.length + second.length));
            } else {
                Put(first.bits, first.length);
            }
        }
        CountLiterals(samples, n);
        last_ = uint8_t(samples >> 8 * (n - 1));
        any_ = true;
    }

    // A pixel of four samples (d, d, d, 0), then n zeros (n a multiple of 4): the bits, sums and
    // state of Literals and Run(0, n), from a table made for the 256 values of d.
    void GreyPixel(uint8_t d, size_t n) {
        const Grey &g = kTables.grey[d];
        Put(g.head.bits, g.head.length);
        s2_ += 4 * s1_ + g.weighted;
        s1_ += g.sum;
        last_ = 0;
        any_ = true;
        if (n <= 258) {
            const Code &c = kTables.copy[n]; // an empty code for none
            Put(g.tail.bits | c.bits << g.tail.length, unsigned(g.tail.length + c.length));
            s2_ += n * s1_;
        } else {
            Put(g.tail.bits, g.tail.length);
            Run(0, n);
        }
    }

    // The checksum of n literal bytes of `samples` without their codes: bytes that a copy writes.
    void CountLiterals(uint32_t samples, size_t n) {
        if (n == 4 && samples == (samples & 0xFF) * 0x010101u) { // (d, d, d, 0), from the table
            const Grey &g = kTables.grey[samples & 0xFF];
            s2_ += 4 * s1_ + g.weighted;
            s1_ += g.sum;
            return;
        }
        uint64_t sum = 0, weighted = 0;
        for (size_t i = 0; i < n; i++) {
            const uint64_t b = uint8_t(samples >> 8 * i);
            sum += b;
            weighted += (n - i) * b;
        }
        s2_ += n * s1_ + weighted;
        s1_ += sum;
    }

    // n bytes of the value b.
    void Run(uint8_t b, size_t n) {
        if (n == 0) return;
        if (!any_ || last_ != b) {
            Literal(b);
            n--;
        }
        AddRunToChecksum(b, n);
        // Copies of 258 (the codes of several put at once), then one of what is left.
        for (size_t whole = n / 258; whole > 0;) {
            const size_t k = std::min(whole, kTables.longCopies.size() - 1);
            Put(kTables.longCopies[k].bits, kTables.longCopies[k].length);
            whole -= k;
        }
        n %= 258;
        if (n >= 3) {
            const Code &c = kTables.copy[n];
            Put(c.bits, c.length);
            n = 0;
        }
        // One or two left: as literals, already counted in the checksum.
        for (; n > 0; n--) {
            const Code &c = kTables.literal[b];
            Put(c.bits, c.length);
        }
    }

    // n bytes of the value b in the checksum only: bytes that a copy writes.
    void CountRun(uint8_t b, size_t n) {
        if (n) AddRunToChecksum(b, n);
    }

    // A copy of n bytes (at least 3) from one row back; their checksum is counted apart.
    void CopyRow(size_t n) {
        while (n > 0) {
            size_t length = std::min<size_t>(n, 258);
            if (n - length > 0 && n - length < 3) length = n - 3; // leave no piece shorter than a copy
            const Code &c = kTables.copyLength[length];
            Put(c.bits, c.length);
            Put(rowCopy_.bits, rowCopy_.length);
            n -= length;
        }
        any_ = false; // the last byte is not followed
    }
    bool CopiesRows() const { return rowCopy_.length != 0; }

    // Bytes of a filtered row: its runs of four or more as runs, the rest as literals.
    void Bytes(const uint8_t *p, size_t n) {
        size_t i = 0;
        while (i < n) {
            size_t j = i + 1;
            while (j < n && p[j] == p[i])
                j++;
            if (j - i >= 4)
                Run(p[i], j - i);
            else
                for (size_t k = i; k < j; k++)
                    Literal(p[k]);
            i = j;
        }
    }

    // The end of the block, the last bits, the checksum; `out` cut to the stream.
    void Finish() {
        Room(0);
        const Code &end = kTables.literal[256];
        Put(end.bits, end.length);
        while (count_ > 0) {
            *at_++ = uint8_t(bits_);
            bits_ >>= 8;
            count_ = count_ > 8 ? count_ - 8 : 0;
        }
        ReduceChecksum();
        const uint32_t adler = uint32_t(s2_ << 16 | s1_);
        for (int shift = 24; shift >= 0; shift -= 8)
            *at_++ = uint8_t(adler >> shift);
    }

    // The bytes made (the head, the stream and what was appended), and more bytes after them;
    // Release hands them over, leaving none.
    uint8_t *Data() const { return buffer_.get(); }
    std::unique_ptr<uint8_t[]> Release() {
        at_ = nullptr;
        capacity_ = 0;
        return std::move(buffer_);
    }
    size_t Size() const { return size_t(at_ - buffer_.get()); }
    void Append(const uint8_t *bytes, size_t n) {
        Room(n);
        std::memcpy(at_, bytes, n);
        at_ += n;
    }

  private:
    struct Code {
        uint32_t bits = 0; // sent from the low bit up
        uint8_t length = 0;
    };
    // One table of codes for every picture, chosen for flat ones and sent at the start of the
    // block: short codes for the copy of 258, zero, the bytes 1 and 255 (a step from white to
    // black and back) and the filter types; 7 bits for the other copy lengths; 10 or 11 for the
    // rest.
    static constexpr unsigned kSymbols = 286, kCodeLengthSymbols = 19;
    static uint8_t LiteralLength(unsigned symbol) {
        if (symbol == 285) return 2;
        if (symbol == 0) return 3;
        if (symbol == 1 || symbol == 2 || symbol == 255) return 4;
        if (symbol >= 257) return 7;
        return symbol <= 197 ? 10 : 11; // 195 codes of 10 bits and 58 of 11 (with 256) fill the code
    }
    // The code lengths themselves are sent in a code of their own, 3 bits for each length used.
    static uint8_t CodeLengthLength(unsigned length) {
        switch (length) {
        case 0:
        case 10:
        case 1:
        case 2:
        case 3:
        case 4:
        case 7:
        case 11:
            return 3;
        default:
            return 0;
        }
    }
    // Canonical Huffman codes of the given lengths, bit-reversed to go out from their top bit.
    template <size_t N> static void Canonical(const std::array<uint8_t, N> &lengths, std::array<Code, N> *codes) {
        unsigned count[16] = {}, next[16] = {};
        for (uint8_t l : lengths)
            count[l]++;
        count[0] = 0;
        for (unsigned bits = 1, code = 0; bits < 16; bits++) {
            code = (code + count[bits - 1]) << 1;
            next[bits] = code;
        }
        for (size_t symbol = 0; symbol < N; symbol++) {
            const unsigned length = lengths[symbol];
            if (!length) continue;
            const unsigned code = next[length]++;
            uint32_t reversed = 0;
            for (unsigned i = 0; i < length; i++)
                reversed |= ((code >> i) & 1) << (length - 1 - i);
            (*codes)[symbol] = {reversed, uint8_t(length)};
        }
    }
    static constexpr uint8_t kCodeLengthOrder[kCodeLengthSymbols] = {16, 17, 18, 0, 8,  7, 9,  6, 10, 5,
                                                                     11, 4,  12, 3, 13, 2, 14, 1, 15};
    static constexpr uint16_t kDistanceBase[30] = {1,    2,    3,    4,    5,    7,    9,    13,    17,    25,
                                                   33,   49,   65,   97,   129,  193,  257,  385,   513,   769,
                                                   1025, 1537, 2049, 3073, 4097, 6145, 8193, 12289, 16385, 24577};
    static constexpr uint8_t kDistanceExtra[30] = {0, 0, 0, 0, 1, 1, 2, 2,  3,  3,  4,  4,  5,  5,  6,
                                                   6, 7, 7, 8, 8, 9, 9, 10, 10, 11, 11, 12, 12, 13, 13};
    // The codes of the literals and lengths; each copy length's (3-258) code and extra bits, alone
    // and followed by distance code 0 (distance 1), as one string of bits; the code-length codes,
    // and those of the literal and length code lengths as the header sends them.
    // A pixel (d, d, d, 0): the codes of its first two samples and of its last two, its sum and
    // its sum weighted as the checksum weighs it.
    struct Grey {
        Code head, tail;
        uint32_t sum = 0, weighted = 0;
    };
    struct Tables {
        std::array<Code, kSymbols> literal;
        std::array<Code, 259> copy, copyLength;
        std::array<Grey, 256> grey;
        // k copies of 258 bytes at distance 1 in one string of bits: 3 bits each, ten at most.
        std::array<Code, 11> longCopies;
        std::array<Code, kCodeLengthSymbols> codeLength;
        std::array<Code, kSymbols> literalLengthCodes;
        Tables() {
            std::array<uint8_t, kSymbols> lengths;
            for (unsigned symbol = 0; symbol < kSymbols; symbol++)
                lengths[symbol] = LiteralLength(symbol);
            Canonical(lengths, &literal);
            static const uint16_t kBase[29] = {3,  4,  5,  6,  7,  8,  9,  10, 11,  13,  15,  17,  19,  23, 27,
                                               31, 35, 43, 51, 59, 67, 83, 99, 115, 131, 163, 195, 227, 258};
            static const uint8_t kExtra[29] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 2, 2, 2,
                                               2, 3, 3, 3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 0};
            for (unsigned length = 3; length <= 258; length++) {
                unsigned i = 28;
                while (kBase[i] > length)
                    i--;
                const Code &symbol = literal[257 + i];
                const uint32_t bits = symbol.bits | uint32_t(length - kBase[i]) << symbol.length;
                copyLength[length] = {bits, uint8_t(symbol.length + kExtra[i])};
                copy[length] = {bits, uint8_t(symbol.length + kExtra[i] + 1)}; // distance code 0: one 0 bit
            }
            for (unsigned d = 0; d < 256; d++) {
                const Code &c = literal[d], &zero = literal[0];
                grey[d] = {{c.bits | c.bits << c.length, uint8_t(2 * c.length)},
                           {c.bits | zero.bits << c.length, uint8_t(c.length + zero.length)},
                           3 * d,
                           9 * d};
            }
            for (unsigned k = 1; k < longCopies.size(); k++) {
                const Code &one = copy[258], &before = longCopies[k - 1];
                longCopies[k] = {before.bits | one.bits << before.length, uint8_t(before.length + one.length)};
            }
            std::array<uint8_t, kCodeLengthSymbols> codeLengthLengths;
            for (unsigned l = 0; l < kCodeLengthSymbols; l++)
                codeLengthLengths[l] = CodeLengthLength(l);
            Canonical(codeLengthLengths, &codeLength);
            for (unsigned symbol = 0; symbol < kSymbols; symbol++)
                literalLengthCodes[symbol] = codeLength[lengths[symbol]];
        }
    };
    static const Tables kTables;
    static constexpr uint32_t kAdlerBase = 65521;

  public:
    // The sums are 64 bits and reduced modulo the base before they hold more than kAdlerSpan
    // bytes: the first stays below 2^31 (255 a byte), the second grows by at most that for each.
    static constexpr size_t kAdlerSpan = size_t(1) << 23;

  private:
    void Put(uint32_t bits, unsigned length) {
        bits_ |= uint64_t(bits) << count_;
        count_ += length;
        if (count_ >= 32) {
            const uint8_t word[4] = {uint8_t(bits_), uint8_t(bits_ >> 8), uint8_t(bits_ >> 16), uint8_t(bits_ >> 24)};
            std::memcpy(at_, word, 4);
            at_ += 4;
            bits_ >>= 32;
            count_ -= 32;
        }
    }

    void ReduceChecksum() {
        s1_ %= kAdlerBase;
        s2_ %= kAdlerBase;
        pending_ = 0;
    }

    // n more bytes of the value b in the Adler-32 sums, at once: a run of zeros adds to the second
    // sum only, other bytes are summed modulo the base.
    void AddRunToChecksum(uint8_t b, size_t n) {
        if (b == 0) {
            s2_ += n * s1_;
            return;
        }
        if (n == 0) return;
        const uint64_t m = n % kAdlerBase;
        uint64_t s1 = s1_ % kAdlerBase, s2 = s2_ % kAdlerBase + m * s1;
        s2 += (uint64_t(n) * (n + 1) / 2) % kAdlerBase * b;
        s1 += m * b;
        s1_ = s1 % kAdlerBase;
        s2_ = s2 % kAdlerBase;
    }

    std::unique_ptr<uint8_t[]> buffer_;
    size_t capacity_ = 0;
    uint8_t *at_ = nullptr;
    uint64_t bits_ = 0;
    unsigned count_ = 0;
    Code rowCopy_; // the distance code and extra bits of one row back
    uint64_t s1_ = 1, s2_ = 0;
    size_t pending_ = 0; // bytes summed since the sums were reduced
    uint8_t last_ = 0;
    bool any_ = false;
};

const RunDeflate::Tables RunDeflate::kTables;

// PNG filter types.
constexpr uint8_t kFilterSub = 1, kFilterUp = 2;

// A pixel of the surface as a palette index: 1 for light, 0 for dark.
inline uint8_t PaletteIndex(uint32_t v) {
    const uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF;
    return (r + g + b) >= 3 * 128 ? 1 : 0;
}

// A pixel of the surface as PNG samples from the low byte up: RGB, or RGBA not premultiplied.
inline uint32_t Samples(uint32_t v, bool alpha) {
    if (alpha && v >> 24 == 0xFF) { // opaque: the bytes A R G B turned to R G B A
        const uint32_t swapped = __builtin_bswap32(v);
        return swapped >> 8 | swapped << 24;
    }
    uint32_t r = (v >> 16) & 0xFF, g = (v >> 8) & 0xFF, b = v & 0xFF, a = v >> 24;
    if (!alpha) return r | g << 8 | b << 16;
    if (a != 255) {
        auto un = [a](uint32_t c) { return a ? std::min<uint32_t>(255, (c * 255 + a / 2) / a) : 0; };
        r = un(r), g = un(g), b = un(b);
    }
    return r | g << 8 | b << 16 | a << 24;
}

// The bytes of x less those of y, each modulo 256.
inline uint32_t ByteDifferences(uint32_t x, uint32_t y) {
    constexpr uint32_t kHigh = 0x80808080u;
    return ((x | kHigh) - (y & ~kHigh)) ^ ((x ^ ~y) & kHigh);
}

// The first pixel from `at` on (at most `end`) where a differs from b, eight pixels a step; b
// null compares a with the pixel a[at - 1] repeated.
inline int FirstDifference(const uint32_t *a, const uint32_t *b, int at, int end) {
#ifdef __SSE2__
    const __m128i repeated = _mm_set1_epi32(int(a[at - (b ? 0 : 1)]));
    for (; at + 8 <= end; at += 8) {
        const __m128i low = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + at));
        const __m128i high = _mm_loadu_si128(reinterpret_cast<const __m128i *>(a + at + 4));
        const __m128i lowB = b ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + at)) : repeated;
        const __m128i highB = b ? _mm_loadu_si128(reinterpret_cast<const __m128i *>(b + at + 4)) : repeated;
        const int lowSame = _mm_movemask_epi8(_mm_cmpeq_epi32(low, lowB));
        const int highSame = _mm_movemask_epi8(_mm_cmpeq_epi32(high, highB));
        if ((lowSame & highSame) != 0xFFFF)
            return at + (lowSame != 0xFFFF ? __builtin_ctz(~lowSame) : 16 + __builtin_ctz(~highSame)) / 4;
    }
#endif
    const uint32_t v = b ? 0 : a[at - 1];
    while (at < end && a[at] == (b ? b[at] : v))
        at++;
    return at;
}

// The end of the run of pixels equal to pixels[at], at most `end`. Most runs of the text's edges
// are a pixel or two long: those are looked at one by one.
inline int RunEnd(const uint32_t *pixels, int at, int end) {
    const uint32_t v = pixels[at];
    int next = at + 1;
    if (next < end && pixels[next] != v) return next;
    if (next + 1 < end && pixels[next + 1] != v) return next + 1;
    return FirstDifference(pixels, nullptr, std::min(next + 2, end), end);
}

// The image data of the surface's rows (`data`, `stride`; w x h pixels) as a zlib stream in
// `deflate`. `row` has room for one row of one-bit samples.
void ImageData(const uint8_t *data, size_t stride, int w, int h, bool indexed, bool alpha, uint8_t *row,
               RunDeflate *deflatePointer) {
    RunDeflate &deflate = *deflatePointer;
    const size_t channels = indexed ? 1 : alpha ? 4 : 3;
    const size_t rowBytes = indexed ? (size_t(w) + 7) / 8 : size_t(w) * channels;

    bool aboveSub = false; // the row above was sub-filtered: its bytes can be copied
    for (int y = 0; y < h; y++) {
        deflate.Room(rowBytes + 1);
        deflate.StartRow(rowBytes + 1);
        const auto *pixels = reinterpret_cast<const uint32_t *>(data + size_t(y) * stride);
        const auto *above = y > 0 ? reinterpret_cast<const uint32_t *>(data + size_t(y - 1) * stride) : nullptr;
        if (y > 0 && std::memcmp(pixels, above, size_t(w) * 4) == 0) {
            deflate.Run(kFilterUp, 1);
            deflate.Run(0, rowBytes);
            aboveSub = false;
            continue;
        }
        deflate.Run(kFilterSub, 1);
        const bool copies = aboveSub && deflate.CopiesRows();
        aboveSub = true;
        if (indexed) {
            // One bit a pixel from the top bit down, packed, then each byte less the one before.
            std::memset(row, 0, rowBytes);
            for (int x = 0; x < w; x++)
                row[x / 8] |= uint8_t(PaletteIndex(pixels[x]) << (7 - x % 8));
            for (size_t i = rowBytes; i-- > 1;)
                row[i] = uint8_t(row[i] - row[i - 1]);
            deflate.Bytes(row, rowBytes);
            continue;
        }
        // Each run of one pixel: its samples less those of the pixel before, then zeros. Where the
        // pixels and the one before them are those of the sub-filtered row above, so are the
        // filtered bytes: at least kCopyPixels of them, holding runs that would cost more, are
        // copied from there.
        constexpr int kCopyPixels = 4;
        uint32_t before = 0; // the samples of the pixel before
        int tried = 0;       // pixels before this were looked at for a copy (one look for each pixel)
        for (int x = 0; x < w;) {
            // A stretch shorter than kCopyPixels is not copied: its first and last pixels tell.
            if (copies && x >= tried && (x == 0 || pixels[x - 1] == above[x - 1]) && pixels[x] == above[x] &&
                x + kCopyPixels <= w && pixels[x + kCopyPixels - 1] == above[x + kCopyPixels - 1]) {
                const int end = FirstDifference(pixels, above, x, w);
                tried = end;
                // A copy costs about 20 bits for every 258 bytes, a run of pixels about 28: the
                // runs are counted up to as many as make the copy worth it.
                const size_t bytes = size_t(end - x) * channels, worth = (bytes + 257) / 258 * 20 / 28 + 1;
                size_t runs = 0;
                for (int at = x; at < end && runs < worth; at = RunEnd(pixels, at, end))
                    runs++;
                if (end - x >= kCopyPixels && runs >= worth) {
                    for (int at = x; at < end;) { // the copied bytes in the checksum
                        const uint32_t samples = Samples(pixels[at], alpha);
                        const int next = RunEnd(pixels, at, end);
                        deflate.CountLiterals(ByteDifferences(samples, before), channels);
                        before = samples;
                        deflate.CountRun(0, size_t(next - at - 1) * channels);
                        at = next;
                    }
                    deflate.CopyRow(size_t(end - x) * channels);
                    x = end;
                    continue;
                }
            }
            const uint32_t samples = Samples(pixels[x], alpha);
            const int end = RunEnd(pixels, x, w);
            const uint32_t deltas = ByteDifferences(samples, before);
            before = samples;
            const size_t zeros = size_t(end - x - 1) * channels;
            if (alpha && deltas == (deltas & 0xFF) * 0x010101u) { // grey steps between opaque pixels
                deflate.GreyPixel(uint8_t(deltas), zeros);
                x = end;
                continue;
            }
            deflate.Literals(deltas, channels);
            if (zeros >= 3)
                deflate.Run(0, zeros);
            else
                for (size_t i = 0; i < zeros; i++)
                    deflate.Literal(0);
            x = end;
        }
    }
    deflate.Finish();
}

// CRC-32 as PNG chunks carry it, eight bytes a step (the tables of "slicing by eight"); on
// processors with carry-less multiplication, long data is first folded sixteen bytes a step into
// one block of sixteen bytes whose checksum, with the bytes left after it, is that of the data.
class Crc32 {
  public:
    Crc32() {
        for (uint32_t n = 0; n < 256; n++) {
            uint32_t c = n;
            for (int k = 0; k < 8; k++)
                c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            table_[0][n] = c;
        }
        for (uint32_t n = 0; n < 256; n++)
            for (int k = 1; k < 8; k++)
                table_[k][n] = table_[k - 1][n] >> 8 ^ table_[0][table_[k - 1][n] & 0xFF];
#if defined(__x86_64__) && defined(__GNUC__)
        __builtin_cpu_init();
        fold_ = __builtin_cpu_supports("pclmul");
#endif
    }
    uint32_t operator()(const uint8_t *p, size_t n) const {
        uint32_t crc = 0xFFFFFFFFu;
#if defined(__x86_64__) && defined(__GNUC__)
        if (fold_ && n >= 64) {
            uint8_t block[16];
            const size_t folded = Fold(crc, p, n, block);
            crc = Tables(0, block, 16);
            p += folded, n -= folded;
        }
#endif
        return ~Tables(crc, p, n);
    }

  private:
    // The register after n bytes from `crc` on.
    uint32_t Tables(uint32_t crc, const uint8_t *p, size_t n) const {
        for (; n >= 8; n -= 8, p += 8) {
            uint32_t a, b;
            std::memcpy(&a, p, 4), std::memcpy(&b, p + 4, 4);
            if constexpr (std::endian::native == std::endian::big) a = __builtin_bswap32(a), b = __builtin_bswap32(b);
            a ^= crc;
            crc = table_[7][a & 0xFF] ^ table_[6][(a >> 8) & 0xFF] ^ table_[5][(a >> 16) & 0xFF] ^ table_[4][a >> 24] ^
                  table_[3][b & 0xFF] ^ table_[2][(b >> 8) & 0xFF] ^ table_[1][(b >> 16) & 0xFF] ^ table_[0][b >> 24];
        }
        for (; n > 0; n--, p++)
            crc = table_[0][(crc ^ *p) & 0xFF] ^ crc >> 8;
        return crc;
    }
#if defined(__x86_64__) && defined(__GNUC__)
    // The register `crc` taken into the first bytes and every whole sixteen bytes (n at least 32)
    // folded into `block`: the register from 0 over `block` and then the bytes after those folded
    // is the register over all of them. Each step multiplies the block's two halves by x to the
    // powers that carry them 128 bits on, modulo the polynomial (bit-reflected, as the tables).
    // Returns the bytes folded.
    __attribute__((target("pclmul"))) static size_t Fold(uint32_t crc, const uint8_t *p, size_t n, uint8_t block[16]) {
        const __m128i k = _mm_set_epi64x(0x0CCAA009Ell, 0x1751997D0ll);
        __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(p)), _mm_cvtsi32_si128(int(crc)));
        size_t at = 16;
        for (; at + 16 <= n; at += 16) {
            const __m128i low = _mm_clmulepi64_si128(x, k, 0x00), high = _mm_clmulepi64_si128(x, k, 0x11);
            x = _mm_xor_si128(_mm_xor_si128(low, high), _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + at)));
        }
        _mm_storeu_si128(reinterpret_cast<__m128i *>(block), x);
        return at;
    }
    bool fold_ = false;
#endif
    uint32_t table_[8][256];
};
const Crc32 kCrc32;

void PutBigEndian(uint32_t v, uint8_t *o) {
    o[0] = uint8_t(v >> 24), o[1] = uint8_t(v >> 16), o[2] = uint8_t(v >> 8), o[3] = uint8_t(v);
}

// A chunk of n data bytes at `o`: its length, type and data, and then its CRC; the end of it.
uint8_t *PutChunk(uint8_t *o, const char *type, const uint8_t *data, size_t n) {
    PutBigEndian(uint32_t(n), o);
    std::memcpy(o + 4, type, 4);
    if (n) std::memcpy(o + 8, data, n);
    PutBigEndian(kCrc32(o + 4, n + 4), o + 8 + n);
    return o + 12 + n;
}

// The same chunk appended to `out`.
void AppendChunk(std::vector<uint8_t> *out, const char *type, const uint8_t *data, size_t n) {
    const size_t at = out->size();
    out->resize(at + 12 + n);
    PutChunk(out->data() + at, type, data, n);
}

// The PNG signature and the chunks before the image data: IHDR, sRGB (perceptual), and PLTE
// (black and white) for the palette image.
std::vector<uint8_t> PngHead(int w, int h, bool indexed, bool alpha) {
    std::vector<uint8_t> head = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    uint8_t header[13];
    PutBigEndian(uint32_t(w), header);
    PutBigEndian(uint32_t(h), header + 4);
    header[8] = indexed ? 1 : 8;              // bit depth
    header[9] = indexed ? 3 : alpha ? 6 : 2;  // palette, RGBA or RGB
    header[10] = header[11] = header[12] = 0; // deflate, adaptive filters, not interlaced
    AppendChunk(&head, "IHDR", header, sizeof header);
    const uint8_t intent = 0;
    AppendChunk(&head, "sRGB", &intent, 1);
    if (indexed) {
        const uint8_t palette[6] = {0, 0, 0, 255, 255, 255};
        AppendChunk(&head, "PLTE", palette, sizeof palette);
    }
    return head;
}

} // namespace

bool EncodePng(BitmapObj *bitmap, PngBytes *out) {
    out->data.reset();
    out->size = 0;
    cairo_surface_t *s = BitmapSurface(bitmap);
    cairo_surface_flush(s);
    const uint8_t *data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const int w = BitmapWidth(bitmap), h = BitmapHeight(bitmap);
    const PixelFormat format = BitmapFormat(bitmap);
    const bool indexed = format == PixelFormat1bppIndexed;
    const bool alpha = (format & PixelFormatAlpha) != 0;
    // Sizes a PNG writer takes (at most a million pixels a side; rows held whole by the checksum).
    const int kMaxSide = 1000000;
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || !data) return false;
    const size_t rowBytes = indexed ? (size_t(w) + 7) / 8 : size_t(w) * (alpha ? 4 : 3);
    if (rowBytes >= RunDeflate::kAdlerSpan) return false;
    try {
        // The head, then the image data in one IDAT chunk whose length and CRC follow it, and
        // IEND. A stream longer than 1 MB goes into chunks of 1 MB, as a reader may hold a chunk
        // whole.
        std::vector<uint8_t> head = PngHead(w, h, indexed, alpha);
        const uint8_t idatType[8] = {0, 0, 0, 0, 'I', 'D', 'A', 'T'};
        head.insert(head.end(), idatType, idatType + 8);
        std::vector<uint8_t> row(size_t(w) / 8 + 8);
        RunDeflate deflate(head.data(), head.size(), indexed ? 0 : rowBytes + 1);
        ImageData(data, size_t(stride), w, h, indexed, alpha, row.data(), &deflate); // finishes the stream
        const size_t streamAt = head.size(), streamSize = deflate.Size() - streamAt;
        const size_t kChunk = size_t(1) << 20;
        static const uint8_t kEnd[12] = {0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82};
        if (streamSize <= kChunk) {
            uint8_t *idat = deflate.Data() + streamAt - 8;
            PutBigEndian(uint32_t(streamSize), idat);
            uint8_t crc[4];
            PutBigEndian(kCrc32(idat + 4, streamSize + 4), crc);
            deflate.Append(crc, 4);
            deflate.Append(kEnd, 12);
            out->size = deflate.Size();
            out->data = deflate.Release(); // the bytes made, not copied
            return true;
        }
        const size_t headSize = streamAt - 8, chunks = (streamSize + kChunk - 1) / kChunk;
        const size_t total = headSize + streamSize + chunks * 12 + 12;
        std::unique_ptr<uint8_t[]> whole(new uint8_t[total]);
        std::memcpy(whole.get(), deflate.Data(), headSize);
        uint8_t *o = whole.get() + headSize;
        for (size_t at = 0; at < streamSize; at += kChunk)
            o = PutChunk(o, "IDAT", deflate.Data() + streamAt + at, std::min(kChunk, streamSize - at));
        std::memcpy(o, kEnd, 12);
        out->data = std::move(whole);
        out->size = total;
        return true;
    } catch (const std::bad_alloc &) {
        out->data.reset();
        out->size = 0;
        return false;
    }
}

} // namespace gdiplus_impl
