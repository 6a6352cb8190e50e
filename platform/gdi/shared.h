// What the GDI and GDI+ stand-ins share inside the platform: the affine transform type and the
// FreeType faces (one FreeType library, one face per font file and index, for the whole program).
// Included by the sources of platform/gdi and platform/gdiplus only.
#pragma once

#include <cairo.h>

#include <string>

typedef struct FT_FaceRec_ *FT_Face;

namespace platform_impl {

// x' = a x + c y + e, y' = b x + d y + f: cairo's order, and the platform's matrix layout
// (XFORM eM11 = a, eM12 = b, eM21 = c, eM22 = d, eDx = e, eDy = f; GDI+ m11, m12, m21, m22, dx, dy).
struct Affine {
    double a = 1, b = 0, c = 0, d = 1, e = 0, f = 0;
    void Apply(double x, double y, double *ox, double *oy) const {
        *ox = a * x + c * y + e;
        *oy = b * x + d * y + f;
    }
    bool IsIdentity() const { return a == 1 && b == 0 && c == 0 && d == 1 && e == 0 && f == 0; }
    bool IsAxisAligned() const { return b == 0 && c == 0; }
    double Det() const { return a * d - b * c; }
    double Scale() const; // sqrt(|det|)
    bool operator==(const Affine &o) const {
        return a == o.a && b == o.b && c == o.c && d == o.d && e == o.e && f == o.f;
    }
};
Affine Multiply(const Affine &first, const Affine &then); // `first` applied, then `then`
bool Invert(const Affine &m, Affine *out);                // false when m cannot be inverted
cairo_matrix_t ToCairo(const Affine &m);

// The face of a font file (and face index in a collection), read once and kept for the program;
// a face without a Unicode character map gets its symbol map selected. Null when FreeType cannot
// read the file.
FT_Face SharedFreeTypeFace(const std::string &file, int index);

} // namespace platform_impl
