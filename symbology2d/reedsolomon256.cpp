// Reed-Solomon error correction over GF(256) for Data Matrix and QR Code.
#include "symbology2d/reedsolomon256.h"

#include <cstring>

static void PrepareField(Gf256Code& code) {
    if (code.ready) return;
    int x = 1;
    for (int i = 0; i < 255; i++) {
        code.exp[i] = uint8_t(x);
        code.log[x] = uint8_t(i);
        x <<= 1;
        if (x & 256) x ^= code.polynomial;
    }
    code.exp[255] = code.exp[0];
    code.ready = true;
}

static int Multiply(const Gf256Code& code, int a, int b) {
    if (a == 0 || b == 0) return 0;
    return code.exp[(code.log[a] + code.log[b]) % 255];
}

// Product of (x + root) over the k roots; coefficient of x^i in generator[i], x^k implied.
static void SelectGenerator(Gf256Code& code, int k) {
    if (code.generatorSize == k) return;
    int poly[kGf256MaxEcCodewords + 1] = {1};
    for (int s = 0; s < k; s++) {
        const int root = code.exp[(code.firstRoot + s) % 255];
        for (int j = s + 1; j >= 1; j--)
            poly[j] = poly[j - 1] ^ Multiply(code, poly[j], root);
        poly[0] = Multiply(code, poly[0], root);
    }
    for (int i = 0; i < k; i++)
        code.generator[i] = uint8_t(poly[i]);
    code.generatorSize = k;
}

void ComputeGf256ErrorCorrection(Gf256Code& code, const uint8_t* data, int count, int k, uint8_t* ec) {
    if (k < 1 || k > kGf256MaxEcCodewords) return;
    PrepareField(code);
    SelectGenerator(code, k);
    std::memset(ec, 0, size_t(k));
    for (int i = 0; i < count; i++) {
        const int f = data[i] ^ ec[0];
        for (int j = 0; j < k - 1; j++)
            ec[j] = uint8_t(ec[j + 1] ^ Multiply(code, f, code.generator[k - 1 - j]));
        ec[k - 1] = uint8_t(Multiply(code, f, code.generator[0]));
    }
}
