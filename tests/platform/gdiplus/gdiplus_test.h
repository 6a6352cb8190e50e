// Shared pieces of the GDI+ stand-in tests: a fixture with GDI+ started, a bitmap canvas over
// memory the test reads directly, and an independent FreeType reader of the fonts used.
#pragma once

#include "platform/gdiplus/gdiplus.h"
#include "tests/support/fixture.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_BBOX_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace Gdiplus;

class GdiplusTest : public VintrelTest {
  protected:
    void SetUp() override {
        VintrelTest::SetUp();
        ResetGdiplusGlobals();
        GdiplusStartupInput input;
        ASSERT_EQ(GdiplusStartup(&token_, &input, nullptr), Ok);
    }
    void TearDown() override {
        ResetGdiplusGlobals();
        VintrelTest::TearDown();
    }

  private:
    ULONG_PTR token_ = 0;
};

// A 32bppPARGB bitmap over pixels the test owns, with a graphics object on it.
struct Canvas {
    int width, height;
    std::vector<uint32_t> pixels;
    GpBitmap *bitmap = nullptr;
    GpGraphics *graphics = nullptr;
    Canvas(int w, int h, uint32_t fill = 0xFFFFFFFF) : width(w), height(h), pixels(size_t(w) * h, fill) {
        EXPECT_EQ(GdipCreateBitmapFromScan0(w, h, w * 4, PixelFormat32bppPARGB, reinterpret_cast<BYTE *>(pixels.data()),
                                            &bitmap),
                  Ok);
        EXPECT_EQ(GdipGetImageGraphicsContext(bitmap, &graphics), Ok);
    }
    ~Canvas() {
        GdipDeleteGraphics(graphics);
        GdipDisposeImage(bitmap);
    }
    uint32_t At(int x, int y) const { return pixels[size_t(y) * width + x]; }
    // The bounding box of the pixels that differ from `background` (right and bottom inclusive);
    // false when there are none.
    bool Ink(int *left, int *top, int *right, int *bottom, uint32_t background = 0xFFFFFFFF) const {
        bool any = false;
        for (int y = 0; y < height; y++)
            for (int x = 0; x < width; x++) {
                if (At(x, y) == background) continue;
                if (!any) *left = *right = x, *top = *bottom = y;
                any = true;
                *left = std::min(*left, x), *right = std::max(*right, x);
                *top = std::min(*top, y), *bottom = std::max(*bottom, y);
            }
        return any;
    }
};

inline int Red(uint32_t p) {
    return (p >> 16) & 0xFF;
}
inline int Green(uint32_t p) {
    return (p >> 8) & 0xFF;
}
inline int Blue(uint32_t p) {
    return p & 0xFF;
}

// Liberation Sans (the face the alias file gives "Arial") read with FreeType directly.
struct FreeTypeFace {
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    explicit FreeTypeFace(const char *family, int weight = FW_NORMAL) {
        char path[1024];
        int index = 0;
        EXPECT_TRUE(StandInMatchFontFile(family, weight, FALSE, path, sizeof path, &index));
        EXPECT_EQ(FT_Init_FreeType(&library), 0);
        EXPECT_EQ(FT_New_Face(library, path, index, &face), 0);
    }
    ~FreeTypeFace() {
        if (face) FT_Done_Face(face);
        if (library) FT_Done_FreeType(library);
    }
    int Upem() const { return face->units_per_EM; }
    // Advance and exact outline box of a character's glyph, in design units (y upwards).
    int Advance(char32_t c) {
        FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        return int(face->glyph->advance.x);
    }
    FT_BBox Box(char32_t c) {
        FT_Load_Char(face, c, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING);
        FT_BBox box;
        FT_Outline_Get_BBox(&face->glyph->outline, &box);
        return box;
    }
    int WinAscent() const { return static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))->usWinAscent; }
    int WinDescent() const { return static_cast<TT_OS2 *>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2))->usWinDescent; }
};

struct FamilyHolder {
    GpFontFamily *family = nullptr;
    explicit FamilyHolder(const WCHAR *name) { EXPECT_EQ(GdipCreateFontFamilyFromName(name, nullptr, &family), Ok); }
    ~FamilyHolder() { GdipDeleteFontFamily(family); }
};

struct FontHolder {
    GpFontFamily *family = nullptr;
    GpFont *font = nullptr;
    FontHolder(const WCHAR *name, REAL size, INT style, Unit unit) {
        EXPECT_EQ(GdipCreateFontFamilyFromName(name, nullptr, &family), Ok);
        EXPECT_EQ(GdipCreateFont(family, size, style, unit, &font), Ok);
    }
    ~FontHolder() {
        GdipDeleteFont(font);
        GdipDeleteFontFamily(family);
    }
};
