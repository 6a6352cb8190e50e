// The program's resources for the window layer: lookup in the table the build compiles in
// (resources/<TYPE>/<name>.<ext>), string tables (LoadStringA), bitmaps and icons in their text
// form (LoadBitmapA, LoadIconA), the standard icons and cursors, and the drawing of icons.
//
// The picture form (resources/BITMAP/*.txt, resources/ICON/*.txt):
//   size <width> <height>
//   colours                 then one line per colour: <character> <rrggbb>, or "none" (icons:
//   . ffffff                 transparent)
//   pixels                  then <height> lines of <width> characters
#include "platform/user/internal.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <sstream>
#include <strings.h>

#include "platform/gdi/gdi.h"
#include "resources/embedded.h"

namespace user_impl {

namespace {

struct Picture {
    // Once parsed, pixels holds width * height entries, row after row from the top, so (x, y) is
    // at y * width + x.
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0x00rrggbb, or 0xFF000000 for transparent
};

// Six hex digits leave the top byte zero, so no such colour can be mistaken for the transparent
// mark.
constexpr uint32_t kClear = 0xFF000000u;

struct IconObj {
    Picture picture;
};

} // namespace

// This map owns the icons and gIcons only points at them. Each icon sits behind its own
// unique_ptr, so the pointers stay good while the map grows.
static std::map<std::string, std::unique_ptr<IconObj>> gLoadedIcons; // by type/name
static std::map<HICON, IconObj *> gIcons;
static uintptr_t gNextIcon = 0x60000;

// Brings the ways of naming a resource to one text. A pointer value below 65536 is a number and
// must not be read as a string: the id 101, "#101" and "#0101" all give "101". Other names come
// back unchanged, with their case.
std::string ResourceKey(LPCSTR name) {
    if (!name) return "";
    if ((uintptr_t(name) >> 16) == 0) return std::to_string(unsigned(uintptr_t(name)));
    if (name[0] == '#') return std::to_string(strtoul(name + 1, nullptr, 10));
    return name;
}

bool FindEmbedded(const char *type, LPCSTR name, const unsigned char **data, size_t *size) {
    std::string key = ResourceKey(name);
    // Type and name are compared without regard to case and the first match in table order wins.
    // The result points into the compiled-in table, so the caller does not free it; on failure the
    // two outputs are left untouched.
    for (unsigned i = 0; i < kEmbeddedResourceCount; i++) {
        const EmbeddedResource &r = kEmbeddedResources[i];
        if (r.data && strcasecmp(r.type, type) == 0 && strcasecmp(r.name, key.c_str()) == 0) {
            *data = r.data;
            *size = r.size;
            return true;
        }
    }
    return false;
}

// ----- the picture form -------------------------------------------------------------------------

static bool ParsePicture(const std::string &text, Picture *out, std::string *error) {
    std::istringstream in(text);
    std::string line;
    std::map<char, uint32_t> colours;
    // Reading moves on at the words "colours" and "pixels". Once in the pixel part it never goes
    // back, so a row that happens to spell a keyword is still a row.
    enum { kHeader, kColours, kPixels } part = kHeader;
    int row = 0;
    while (std::getline(in, line)) {
        // Files with CRLF line ends would otherwise carry a stray character at the end of every
        // line.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines and # lines are skipped only before the pixels. Inside them each line is a
        // row as it stands, and an empty one is reported as too short.
        if (part != kPixels) {
            size_t first = line.find_first_not_of(" \t");
            if (first == std::string::npos || line[first] == '#') continue;
        }
        if (part == kHeader || part == kColours) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "size") {
                // The bounds keep the later width * height allocation to at most 4096 * 4096
                // entries.
                if (!(words >> out->width >> out->height) || out->width <= 0 || out->height <= 0 || out->width > 4096 ||
                    out->height > 4096) {
                    *error = "bad size";
                    return false;
                }
                continue;
            }
            if (word == "colours") {
                part = kColours;
                continue;
            }
            if (word == "pixels") {
                if (out->width <= 0) {
                    *error = "pixels before size";
                    return false;
                }
                // Needs the size, which is why "pixels" is refused before it. The rows read below
                // overwrite each entry.
                out->pixels.assign(size_t(out->width) * size_t(out->height), kClear);
                part = kPixels;
                continue;
            }
            if (part == kColours && word.size() == 1) {
                std::string value;
                words >> value;
                if (value == "none") {
                    colours[word[0]] = kClear;
                    continue;
                }
                char *end = nullptr;
                unsigned long rgb = strtoul(value.c_str(), &end, 16);
                // Both tests are needed: the length refuses short forms such as "fff", and *end
                // refuses text that strtoul stopped in, such as "12345g".
                if (value.size() != 6 || !end || *end) {
                    *error = "bad colour " + value;
                    return false;
                }
                colours[word[0]] = uint32_t(rgb);
                continue;
            }
            *error = "unknown line: " + line;
            return false;
        }
        // Lines after the last row are ignored, so trailing blank lines do no harm.
        if (row >= out->height) break;
        // A longer row is accepted and its surplus characters are not looked at.
        if (int(line.size()) < out->width) {
            *error = "short pixel row";
            return false;
        }
        for (int x = 0; x < out->width; x++) {
            auto c = colours.find(line[size_t(x)]);
            if (c == colours.end()) {
                *error = std::string("unknown colour character '") + line[size_t(x)] + "'";
                return false;
            }
            out->pixels[size_t(row) * size_t(out->width) + size_t(x)] = c->second;
        }
        row++;
    }
    // Catches a text that ends early as well as one that never reaches "pixels".
    if (part != kPixels || row != out->height) {
        *error = "missing pixel rows";
        return false;
    }
    return true;
}

static bool LoadPicture(const char *type, LPCSTR name, Picture *out) {
    const unsigned char *data;
    size_t size;
    // A resource that does not exist fails quietly; one that exists but cannot be parsed is also
    // reported on stderr. Callers see false for both.
    if (!FindEmbedded(type, name, &data, &size)) return false;
    std::string error;
    if (!ParsePicture(std::string(reinterpret_cast<const char *>(data), size), out, &error)) {
        fprintf(stderr, "vintrel: %s resource %s cannot be read: %s\n", type, ResourceKey(name).c_str(), error.c_str());
        return false;
    }
    return true;
}

static HBITMAP ColourBitmap(const Picture &p, bool clearAsBlack) {
    size_t stride = size_t(p.width) * 4;
    std::vector<unsigned char> bits(stride * size_t(p.height));
    for (int y = 0; y < p.height; y++) {
        for (int x = 0; x < p.width; x++) {
            uint32_t c = p.pixels[size_t(y) * size_t(p.width) + size_t(x)];
            // Icons need black here, because XOR with 0 leaves the target as it was; LoadBitmapA
            // asks for white instead.
            if (c == kClear) c = clearAsBlack ? 0 : 0xFFFFFF;
            unsigned char *px = &bits[size_t(y) * stride + size_t(x) * 4];
            // The bytes of a 32-bit pixel run blue, green, red, unused: 0x1F4F9F is stored as 9F
            // 4F 1F 00.
            px[0] = BYTE(c & 0xFF);         // blue
            px[1] = BYTE((c >> 8) & 0xFF);  // green
            px[2] = BYTE((c >> 16) & 0xFF); // red
            px[3] = 0;
        }
    }
    return CreateBitmap(p.width, p.height, 1, 32, bits.data());
}

// 1 where the picture is transparent.
static HBITMAP MaskBitmap(const Picture &p) {
    // CreateBitmap expects rows padded to whole 16-bit words: 32 pixels take 4 bytes, 33 take 6.
    size_t stride = size_t((p.width + 15) / 16) * 2;
    std::vector<unsigned char> bits(stride * size_t(p.height), 0);
    // The leftmost pixel is the highest bit of its byte: x = 10 sets 0x20 in the second byte of
    // the row.
    for (int y = 0; y < p.height; y++)
        for (int x = 0; x < p.width; x++)
            if (p.pixels[size_t(y) * size_t(p.width) + size_t(x)] == kClear)
                bits[size_t(y) * stride + size_t(x) / 8] |= BYTE(0x80 >> (x % 8));
    return CreateBitmap(p.width, p.height, 1, 1, bits.data());
}

// ----- the standard icons, drawn here -----------------------------------------------------------

// 5 x 7 glyphs stamped at twice their size in the middle of the signs.
static const char *kGlyphs[4][7] = {
    {"X...X", ".X.X.", "..X..", "..X..", "..X..", ".X.X.", "X...X"}, // error
    {".XXX.", "X...X", "....X", "...X.", "..X..", ".....", "..X.."}, // question
    {"..X..", "..X..", "..X..", "..X..", "..X..", ".....", "..X.."}, // exclamation
    {"..X..", ".....", ".XX..", "..X..", "..X..", "..X..", ".XXX."}, // information
};

// Takes 0 for the application icon or 1 to 4 for a sign; a sign's glyph is kGlyphs[which - 1], so
// larger values would read past the table.
static Picture StandardIcon(int which) {
    Picture p;
    p.width = p.height = 32;
    p.pixels.assign(32 * 32, kClear);
    // Points outside the 32 x 32 square are dropped rather than written past the vector.
    auto set = [&p](int x, int y, uint32_t c) {
        if (x >= 0 && y >= 0 && x < 32 && y < 32) p.pixels[size_t(y) * 32 + size_t(x)] = c;
    };
    if (which == 0) {
        // The application icon: a small window with a caption.
        for (int y = 4; y < 28; y++)
            for (int x = 2; x < 30; x++)
                set(x, y, (x == 2 || x == 29 || y == 4 || y == 27) ? 0x000000 : y < 10 ? 0x1F4F9F : 0xFFFFFF);
        return p;
    }
    uint32_t fill = which == 1 ? 0xD02020 : which == 3 ? 0xF0C000 : 0x2060D0;
    for (int y = 0; y < 32; y++) {
        for (int x = 0; x < 32; x++) {
            // Both shapes are centred between pixels 15 and 16, hence 2 * x - 31 and 15.5. The
            // triangle is two pixels wide at y = 3 (x = 15 and 16) and reaches the full width at y
            // = 29.
            bool inside;
            if (which == 3) // a triangle, point up
                inside = y >= 3 && y <= 29 && std::abs(2 * x - 31) <= (y - 3) * 31 / 26 + 1;
            else
                inside = (x - 15.5) * (x - 15.5) + (y - 15.5) * (y - 15.5) <= 14.5 * 14.5;
            if (inside) set(x, y, fill);
        }
    }
    const char **glyph = kGlyphs[which - 1];
    uint32_t ink = which == 3 ? 0x000000 : 0xFFFFFF;
    // The doubled glyph is 10 x 14, so starting at x = 11 it covers 11 to 20. The triangle's glyph
    // sits three rows lower, where the shape is wider.
    int top = which == 3 ? 12 : 9;
    // The four values of d fill a 2 x 2 block for each X: d % 2 is the column and d / 2 the row.
    for (int gy = 0; gy < 7; gy++)
        for (int gx = 0; gx < 5; gx++)
            if (glyph[gy][gx] == 'X')
                for (int d = 0; d < 4; d++)
                    set(11 + gx * 2 + d % 2, top + gy * 2 + d / 2, ink);
    return p;
}

// Gives one handle per key. If the key is known its first picture is kept, the one passed in is
// dropped, and the search below finds the handle already given out.
static HICON Register(const std::string &key, Picture picture) {
    auto &slot = gLoadedIcons[key];
    if (!slot) {
        slot = std::make_unique<IconObj>();
        slot->picture = std::move(picture);
    }
    for (auto &entry : gIcons)
        if (entry.second == slot.get()) return entry.first;
    HICON h = reinterpret_cast<HICON>(gNextIcon);
    gNextIcon += 4;
    gIcons[h] = slot.get();
    return h;
}

static IconObj *Icon(HICON icon) {
    auto it = gIcons.find(icon);
    return it == gIcons.end() ? nullptr : it->second;
}

bool IconSize(HICON icon, int *width, int *height) {
    IconObj *o = Icon(icon);
    if (!o) return false;
    *width = o->picture.width;
    *height = o->picture.height;
    return true;
}

// The borrowed pointers go before the icons they point at. Handle values start over, so a handle
// kept from before the reset may later name a different icon.
void ResetResources() {
    gIcons.clear();
    gLoadedIcons.clear();
    gNextIcon = 0x60000;
}

} // namespace user_impl

using namespace user_impl;

// ----- strings ----------------------------------------------------------------------------------

// The string tables: resources/STRING/*.rc in the form
//   STRINGTABLE BEGIN <id>, "text" ... END
// (the comma is optional); every table of the program is searched.
static bool FindString(UINT id, std::string *out) {
    for (unsigned i = 0; i < kEmbeddedResourceCount; i++) {
        const EmbeddedResource &r = kEmbeddedResources[i];
        if (!r.data || strcasecmp(r.type, "STRING") != 0) continue;
        const char *p = reinterpret_cast<const char *>(r.data);
        const char *end = p + r.size;
        while (p < end) {
            // One line at a time: "<id>[,] "<text>"".
            const char *lineEnd = static_cast<const char *>(memchr(p, '\n', size_t(end - p)));
            if (!lineEnd) lineEnd = end;
            const char *q = p;
            while (q < lineEnd && isspace((unsigned char)*q))
                q++;
            // Only lines that start with a number can be entries, so STRINGTABLE, BEGIN and END
            // need no handling of their own.
            if (q < lineEnd && isdigit((unsigned char)*q)) {
                unsigned long n = strtoul(q, const_cast<char **>(&q), 10);
                while (q < lineEnd && (isspace((unsigned char)*q) || *q == ','))
                    q++;
                if (n == id && q < lineEnd && *q == '"') {
                    std::string text;
                    for (q++; q < lineEnd; q++) {
                        // Same doubling rule as in the tokenizer: "say ""hi""" gives say "hi". The
                        // text ends at its closing quote or with the line, so it cannot span
                        // lines.
                        if (*q == '"') {
                            if (q + 1 < lineEnd && q[1] == '"') {
                                text += '"';
                                q++;
                                continue;
                            }
                            break;
                        }
                        // Only \t and \n are special here; unlike in the tokenizer, \a gives a
                        // plain a.
                        if (*q == '\\' && q + 1 < lineEnd) {
                            q++;
                            text += *q == 't' ? '\t' : *q == 'n' ? '\n' : *q;
                            continue;
                        }
                        text += *q;
                    }
                    *out = text;
                    // The first entry with this id wins, in table order.
                    return true;
                }
            }
            p = lineEnd + 1;
        }
    }
    return false;
}

int LoadStringA(HINSTANCE instance, UINT id, LPSTR buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    std::string text;
    if (!FindString(id, &text)) return 0;
    // The text is cut to leave room for the terminator, which the result does not count: ten
    // characters into a buffer of 8 store 7 and return 7. A missing id returns 0 with an empty
    // buffer.
    size_t n = std::min(text.size(), size_t(size - 1));
    memcpy(buffer, text.data(), n);
    buffer[n] = 0;
    return int(n);
}

// ----- bitmaps, icons, cursors ------------------------------------------------------------------

HBITMAP LoadBitmapA(HINSTANCE instance, LPCSTR name) {
    if (!instance || !name) return nullptr; // the platform's own bitmaps: none are used
    Picture p;
    if (!LoadPicture("BITMAP", name, &p)) return nullptr;
    return ColourBitmap(p, false);
}

HICON LoadIconA(HINSTANCE instance, LPCSTR name) {
    if (!name) return nullptr;
    if (!instance) {
        uintptr_t n = uintptr_t(name);
        // Without an instance the name must be one of the standard numeric ids, which also index
        // kWhich below; a real string pointer is refused.
        if ((n >> 16) != 0 || n < 32512 || n > 32517) return nullptr;
        static const int kWhich[] = {0, 1, 2, 3, 4, 0}; // application, hand, question, exclamation, asterisk, logo
        return Register("system/" + std::to_string(n), StandardIcon(kWhich[n - 32512]));
    }
    // FindEmbedded ignores case, so the key is lowered to match: "App" and "APP" share one icon
    // and handle. The "icon/" prefix keeps it apart from the "system/" keys.
    std::string key = "ICON/" + ResourceKey(name);
    for (char &c : key)
        c = char(tolower((unsigned char)c));
    // Register ignores the picture for a known key, so an empty one will do and the text is not
    // parsed again.
    if (gLoadedIcons.count(key)) return Register(key, Picture{});
    Picture p;
    if (!LoadPicture("ICON", name, &p)) return nullptr;
    return Register(key, std::move(p));
}

HCURSOR LoadCursorA(HINSTANCE instance, LPCSTR name) {
    uintptr_t n = uintptr_t(name);
    if (instance || (n >> 16) != 0 || n < 32512 || n > 32650) return nullptr;
    // The standard cursors: handles that name them (nothing is shown headless).
    return reinterpret_cast<HCURSOR>(uintptr_t(0x70000) + n);
}

// The requested size and the flags are not used; images come in their own size.
HANDLE LoadImageA(HINSTANCE instance, LPCSTR name, UINT type, int cx, int cy, UINT flags) {
    switch (type) {
    case IMAGE_BITMAP:
        return LoadBitmapA(instance, name);
    case IMAGE_ICON:
        return LoadIconA(instance, name);
    case IMAGE_CURSOR:
        return LoadCursorA(instance, name);
    default:
        return nullptr;
    }
}

BOOL GetIconInfo(HICON icon, ICONINFO *info) {
    IconObj *o = Icon(icon);
    if (!o || !info) return FALSE;
    info->fIcon = TRUE;
    info->xHotspot = DWORD(o->picture.width / 2);
    info->yHotspot = DWORD(o->picture.height / 2);
    // Both bitmaps are made anew for each call and belong to the caller, who must delete them.
    info->hbmMask = MaskBitmap(o->picture);
    info->hbmColor = ColourBitmap(o->picture, true);
    return TRUE;
}

BOOL DestroyIcon(HICON icon) {
    // Nothing is freed: everyone who loaded the same key shares the icon, so it lives until
    // ResetResources. The result only tells whether the handle is known.
    return Icon(icon) ? TRUE : FALSE;
}

BOOL DrawIconEx(HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags) {
    IconObj *o = Icon(icon);
    if (!o || !dc || o->picture.width <= 0) return FALSE;
    const Picture &p = o->picture;
    // A width or height of zero or less means the picture's own.
    if (width <= 0) width = p.width;
    if (height <= 0) height = p.height;
    HBITMAP mask = MaskBitmap(p);
    HBITMAP colour = ColourBitmap(p, true);
    HDC memory = CreateCompatibleDC(dc);
    // A one-bit source takes the target's text colour for 0 and its background colour for 1. With
    // black and white, SRCAND blackens the opaque pixels and leaves the transparent ones alone,
    // whatever colours the caller had set.
    COLORREF oldText = SetTextColor(dc, RGB(0, 0, 0));
    COLORREF oldBack = SetBkColor(dc, RGB(255, 255, 255));
    // The mask clears where the icon is opaque; its colours are then laid in with XOR.
    HGDIOBJ old = SelectObject(memory, mask);
    StretchBlt(dc, x, y, width, height, memory, 0, 0, p.width, p.height, SRCAND);
    SelectObject(memory, colour);
    StretchBlt(dc, x, y, width, height, memory, 0, 0, p.width, p.height, SRCINVERT);
    // The colour bitmap must be out of the memory DC before it is deleted below.
    SelectObject(memory, old);
    SetTextColor(dc, oldText);
    SetBkColor(dc, oldBack);
    DeleteDC(memory);
    DeleteObject(mask);
    DeleteObject(colour);
    return TRUE;
}

BOOL DrawIcon(HDC dc, int x, int y, HICON icon) {
    int w = 0, h = 0;
    if (!IconSize(icon, &w, &h)) return FALSE;
    return DrawIconEx(dc, x, y, icon, w, h, 0, nullptr, DI_NORMAL);
}
