// The affine arithmetic and the FreeType face cache the GDI and GDI+ stand-ins share.
#include "platform/gdi/shared.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cmath>
#include <map>

namespace platform_impl {

double Affine::Scale() const {
    // The absolute value keeps a mirroring transform, whose determinant is negative, from giving
    // NaN; scaling by 2 and 8 gives 4.
    return std::sqrt(std::fabs(Det()));
}

Affine Multiply(const Affine &m, const Affine &n) {
    Affine r;
    r.a = n.a * m.a + n.c * m.b;
    r.b = n.b * m.a + n.d * m.b;
    r.c = n.a * m.c + n.c * m.d;
    r.d = n.b * m.c + n.d * m.d;
    // The offset of m passes through n's linear part: moving by 5 then doubling gives e = 10, the
    // reverse order 5.
    r.e = n.a * m.e + n.c * m.f + n.e;
    r.f = n.b * m.e + n.d * m.f + n.f;
    return r;
}

bool Invert(const Affine &m, Affine *out) {
    double det = m.Det();
    if (det == 0 || !std::isfinite(det)) return false;
    // Built in a local, so out may point at m itself.
    Affine r;
    r.a = m.d / det;
    r.b = -m.b / det;
    r.c = -m.c / det;
    r.d = m.a / det;
    // Uses the inverted coefficients just computed: a = 2, e = 10 gives r.a = 0.5, r.e = -5.
    r.e = -(r.a * m.e + r.c * m.f);
    r.f = -(r.b * m.e + r.d * m.f);
    *out = r;
    return true;
}

cairo_matrix_t ToCairo(const Affine &m) {
    cairo_matrix_t c;
    cairo_matrix_init(&c, m.a, m.b, m.c, m.d, m.e, m.f);
    return c;
}

static FT_Library gFreeType = nullptr;
// Callers share these faces, so a size set by one is seen by the others, and none may free them.
static std::map<std::pair<std::string, int>, FT_Face> gFreeTypeFaces;

FT_Face SharedFreeTypeFace(const std::string &file, int index) {
    auto key = std::make_pair(file, index);
    auto it = gFreeTypeFaces.find(key);
    if (it != gFreeTypeFaces.end()) return it->second;
    if (!gFreeType && FT_Init_FreeType(&gFreeType) != 0) return nullptr;
    FT_Face face;
    // Failures are not stored, so a later call tries the file again.
    if (FT_New_Face(gFreeType, file.c_str(), index, &face) != 0) return nullptr;
    if (!face->charmap) FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL);
    gFreeTypeFaces[key] = face;
    return face;
}

} // namespace platform_impl
