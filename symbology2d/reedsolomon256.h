// Reed-Solomon error correction over GF(256), in the two forms the matrix symbols use:
// Data Matrix (prime polynomial 301, generator roots 2^1 .. 2^k) and QR Code (285, 2^0 .. 2^(k-1)).
#pragma once

#include <cstdint>

constexpr int kGf256MaxEcCodewords = 68;

// A field with its polynomial and first generator root; the log tables and the generator of the
// last k asked for are built on first use.
struct Gf256Code {
    int polynomial;
    int firstRoot;
    uint8_t log[256];
    uint8_t exp[512]; // 2^i for i up to 510, so that a sum of two logarithms needs no "% 255"
    uint8_t generator[kGf256MaxEcCodewords];
    uint8_t generatorLog[kGf256MaxEcCodewords]; // logarithms of the generator's coefficients
    int generatorSize;
    bool ready;
};

constexpr Gf256Code MakeGf256Code(int polynomial, int firstRoot) {
    return Gf256Code{polynomial, firstRoot, {}, {}, {}, {}, 0, false};
}

// The k (1..68) error-correction codewords of count data codewords: the remainder of
// data x x^k divided by the generator, highest first, into ec.
void ComputeGf256ErrorCorrection(Gf256Code &code, const uint8_t *data, int count, int k, uint8_t *ec);
