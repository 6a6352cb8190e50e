// Reed-Solomon error correction over GF(256) for Data Matrix and QR Code.
#include "symbology2d/reedsolomon256.h"

#include <cstring>

static void PrepareField(Gf256Code &code) {
    if (code.ready) return;
    int x = 1;
    for (int i = 0; i < 255; i++) {
        code.exp[i] = uint8_t(x);
        code.log[x] = uint8_t(i);
        x <<= 1;
        if (x & 256) x ^= code.polynomial;
    }
    for (int i = 255; i < 512; i++)
        code.exp[i] = code.exp[i - 255];
    code.ready = true;
}

static int Multiply(const Gf256Code &code, int a, int b) {
    if (a == 0 || b == 0) return 0;
    return code.exp[code.log[a] + code.log[b]];
}

// Product of (x + root) over the k roots; coefficient of x^i in generator[i], x^k implied.
static void SelectGenerator(Gf256Code &code, int k) {
    if (code.generatorSize == k) return;
    int poly[kGf256MaxEcCodewords + 1] = {1};
    for (int s = 0; s < k; s++) {
        const int root = code.exp[(code.firstRoot + s) % 255];
        for (int j = s + 1; j >= 1; j--)
            poly[j] = poly[j - 1] ^ Multiply(code, poly[j], root);
        poly[0] = Multiply(code, poly[0], root);
    }
    for (int i = 0; i < k; i++) {
        code.generator[i] = uint8_t(poly[i]);
        code.generatorLog[i] = code.log[poly[i]];
    }
    code.generatorSize = k;
}

void ComputeGf256ErrorCorrection(Gf256Code &code, const uint8_t *data, int count, int k, uint8_t *ec) {
    if (k < 1 || k > kGf256MaxEcCodewords) return;
    PrepareField(code);
    SelectGenerator(code, k);
    std::memset(ec, 0, size_t(k));
    // Each product f x g is 2^(log f + log g), read from the doubled table; the generator's
    // logarithms are kept with it (its coefficients are never 0).
    const uint8_t *exp = code.exp;
    const uint8_t *g = code.generatorLog;
    for (int i = 0; i < count; i++) {
        const int f = data[i] ^ ec[0];
        if (f == 0) {
            std::memmove(ec, ec + 1, size_t(k - 1));
            ec[k - 1] = 0;
            continue;
        }
        const int lf = code.log[f];
        for (int j = 0; j < k - 1; j++) {
            const int c = code.generator[k - 1 - j] ? exp[lf + g[k - 1 - j]] : 0;
            ec[j] = uint8_t(ec[j + 1] ^ c);
        }
        ec[k - 1] = code.generator[0] ? exp[lf + g[0]] : 0;
    }
}
