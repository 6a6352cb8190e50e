// The renderer's drawing pass: the image's size from the symbol, its texts, quiet zone and bearer
// bars; a white surface of that size; the bars of linear symbols (EAN/UPC guard bars reaching
// into the text band); the texts and bearer bars; and the PNG bytes.
#include "bitmaprender/avoffscreenwin.h"
#include "bitmaprender/renderer.h"
#include "bitmaprender/renderlayout.h"
#include "bitmaprender/utstringall.h"
#include "symbology/codetypes.h"
#include "symbology/settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace Tavlo;

// Turns a record's converted element rows into a black-on-white picture and PNG bytes. RenderImage
// fixes the pixel scale, has the linear or the matrix layout fill a RenderLayout, adds bearer bars
// and margins to get the surface size, then draws and encodes. The layout object carries results
// forward: the linear bar pass leaves the guard-bar edges, the first bar's x and the drawn width
// in it, so the texts have to come after the bars. The record changes on the way, as the element
// count is clamped, some families get a doubled font size and the PNG fields are filled.
static const double kPointsPerMillimetre = 2.8346;
// Surface sides are 16-bit numbers.
static const int kMaxSurfaceSide = 65535;
// The pixels of one module per point, by kind of symbol: EAN/UPC modules are one unit, the
// others two.
static const double kEanModuleUnits = 1, kOtherModuleUnits = 2;

// RenderImage asks this twice, with gCodeFamily to choose the layout and with p.family to choose
// the drawing routine. Both must name the same kind of symbol, or the drawing uses offsets worked
// out for the other kind.
bool IsRenderMatrixFamily(int family) {
    return family == kFamilyDataMatrix || family == kFamilyQrCode || family == kFamilyAztec ||
           family == kFamilyCodeOne || family == kFamilyMicroQr;
}

bool IsRenderEanUpcFamily(int family) {
    return family == kFamilyEan13 || family == kFamilyBookland || family == kFamilyIssn || family == kFamilyEan8 ||
           family == kFamilyUpcA;
}

static bool IsPdf417Family(int family) {
    return family == kFamilyPdf417 || family == kFamilyReserved33 || family == kFamilyMicroPdf417;
}

// The families whose text is twice the record's size, in a band of that height.
static bool HasDoubleText(int family) {
    // RenderImage asks this twice: before the layout to double fontSize, and before drawing to
    // take the text band from that doubled size instead of from textBand.
    return family == kFamilyItf || family == kFamilyCode128 || family == kFamilyCode39 || family == kFamilyGs1128;
}

// Module width in pixels of the record's magnification at the current scale.
static double ModuleWidth(const RenderParams &p) {
    const double units = IsRenderEanUpcFamily(p.family) ? kEanModuleUnits : kOtherModuleUnits;
    // At resolution 203 the scale is 5.638, so 100 percent gives 5.638 pixels for an EAN-13 module
    // and 11.276 for a Code 128 module before rounding. Rounding here, before any multiplication
    // by module counts, keeps measured and drawn widths in step.
    return RoundToNearest(p.magnification / 100 * units * gRenderPixelsPerPoint);
}

// The signed module count of a converted element (0 for anything else).
static int SignedModules(char code) {
    // The cast makes the result independent of whether plain char is signed: byte 253 becomes -3,
    // a space of three modules, while 111 is out of range and gives 0.
    const int v = static_cast<signed char>(code);
    return v >= -5 && v <= 5 ? v : 0;
}

// Bars and spaces both add their absolute count, so a row of 2, -1, 3 at 11 pixels per module is
// 66 wide. The sum is cut to whole pixels only at the end.
static int RowWidth(const char *row, double m) {
    double width = 0;
    for (const char *c = row; *c; c++)
        width += std::abs(SignedModules(*c)) * m;
    return int(width);
}

int MeasureLinearWidth(RenderParams *params) {
    RenderParams &p = *params;
    // The terminator goes to elements[elementCount], so the count is held to the last index at
    // most. RenderImage does the same before its layout; it is repeated because this function can
    // be called on its own.
    p.elementCount = std::clamp(p.elementCount, 0, kRenderElementsSize - 1);
    p.elements[p.elementCount] = 0;
    const double m = ModuleWidth(p);
    // As large as the element buffer itself, so even a single row filling all of it is copied
    // uncut.
    std::vector<char> row(kRenderElementsSize);
    if (p.family == kFamilyDataBar) {
        // The rows of a DataBar symbol differ in width (a 2-D component can be narrower or wider
        // than the linear part): the image takes the widest.
        const int rows = CountCharacter(p.elements, 13);
        int widest = 0;
        // With no separator in the buffer the count is 0, and the lower limit of 1 still measures
        // the whole text as one row.
        for (int r = 1; r <= std::max(rows, 1); r++)
            widest = std::max(widest, RowWidth(NthToken(row.data(), p.elements, 13, r, row.size()), m));
        return widest;
    }
    NthToken(row.data(), p.elements, 13, RenderBarRowNumber(p, gCodeFamily), row.size());
    return RowWidth(row.data(), m);
}

// Codes 6 to 250 leave isBar and modules holding the previous element's values, so a caller has to
// filter them out first, as DrawLinearBars does. The position is only read here; moving x on is
// the caller's work.
void DecodeModuleCode(uint8_t code, int *isBar, int *modules, double *firstBarX, double *x) {
    if (code >= 1 && code <= 5) {
        *isBar = 1;
        *modules = code;
        if (*firstBarX == -1) *firstBarX = *x;
    } else if (code >= 251) {
        *isBar = 0;
        *modules = 256 - code;
    }
}

// barIndex counts bars only, not spaces. In EAN-13 the left guard is bars 0 and 1, six digits of
// two bars take 2 to 13, the centre guard is 14 and 15, six more digits take 16 to 27, and the
// right guard is 28 and 29. A smaller result means a longer bar.
double RenderGuardDrop(int family, int barIndex, int band, int guardX[3], int xRight, const RenderParams &params) {
    const int v = params.variant, b = barIndex;
    bool full = false, half = false;
    // -1 matches no bar index, so families that set nothing here leave guardX as it was.
    int recorded[3] = {-1, -1, -1};
    switch (family) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyPlusCode:
    case kFamilyPip:
        full = v >= 255 && b > 30;
        if (family == kFamilyEan13 && v == 12)
            half = b <= 1 || b > 24;
        else
            half = b <= 1 || b == 14 || b == 15 || b >= 28;
        recorded[0] = 1, recorded[1] = 15, recorded[2] = 29;
        break;
    case kFamilyMothercare:
        half = b <= 1 || b > 29;
        break;
    case kFamilyUpcA:
        full = v >= 255 && b > 29;
        // Bars 2 and 3 belong to the first digit and 26 and 27 to the last; in UPC-A they reach
        // down with the guards, which is why the left edge is recorded at bar 3 rather than 1.
        half = b <= 3 || b == 14 || b == 15 || b >= 26;
        recorded[0] = 3, recorded[1] = 15, recorded[2] = 29;
        break;
    case kFamilyUpcE:
        full = v >= 255 && b > 16;
        half = b <= 2 || b >= 15;
        break;
    case kFamilyEan8:
        // Four digits of two bars on each side put the centre guard at bars 10 and 11 and the
        // right guard at 20 and 21.
        half = b <= 1 || b == 10 || b == 11 || b >= 20;
        recorded[0] = 1, recorded[1] = 11, recorded[2] = 21;
        break;
    case kFamilyMs7:
        half = b <= 1 || b >= 20;
        recorded[0] = 1, recorded[1] = 11, recorded[2] = 21;
        break;
    default:
        full = true;
        break;
    }
    // Done before the return, so the text placement gets its edges even when noGuardDrop keeps all
    // the bars at the same length.
    for (int i = 0; i < 3; i++)
        if (b == recorded[i]) guardX[i] = xRight;
    // full overrides half: with variant 255 or more, bar 31 of an EAN-13 meets both conditions and
    // stops at the full band. For a band of 56 pixels the result is 56 for ordinary bars and 28
    // for guards.
    if (params.noGuardDrop != 0 || full || !half) return band;
    return band / 2;
}

double RenderAddOnDrop(int family, int barIndex, int band) {
    int firstAddOnBar;
    switch (family) {
    case kFamilyEan13:
    case kFamilyBookland:
    case kFamilyIssn:
    case kFamilyUpcA:
    case kFamilyMothercare:
    case kFamilyPlusCode:
    case kFamilyPip:
        firstAddOnBar = 30;
        break;
    case kFamilyEan8:
        firstAddOnBar = 22;
        break; // 2 + 8 + 2 + 8 + 2 bars before the add-on
    case kFamilyUpcE:
        firstAddOnBar = 18;
        break;
    default:
        return 0;
    }
    // A band of 56 pixels lowers the add-on bars by 56 + 11 = 67, the fifth being an integer
    // division.
    return barIndex >= firstAddOnBar ? band + band / 5 : 0;
}

// ---------------------------------------------------------------------------------------------
// Layout
// ---------------------------------------------------------------------------------------------

static void LayOutLinear(RenderParams &p, RenderLayout &L) {
    // Millimetres become points here, the scale being already in barPx: 26 mm at 5.638 pixels per
    // point is 146.588, times 2.8346 gives 415 pixels for an origin of 0.
    L.symH = int((p.originY + L.barPx) * kPointsPerMillimetre);
    L.symW = MeasureLinearWidth(&p);
    if (p.captionOn == 1) {
        // top is where the bars begin and captionMargin is what the image height gains. At font
        // size 10 and scale 5.638 they are 67 and 78.
        L.top = int((p.fontSize + 2) * L.f);
        L.captionMargin = int((p.fontSize + 4) * L.f);
    }
}

static void LayOutMatrix(RenderParams &p, RenderLayout &L, AOFont &font) {
    L.m = RoundToNearest(p.magnification / 100 * 2 * L.f);
    L.X = RoundToNearest(L.m);
    // Covers both sides, so symW and symH below already include the quiet zone.
    const double quiet = 2 * L.X * p.quietModules;
    const char *firstEnd = static_cast<const char *>(std::memchr(p.elements, 13, size_t(p.elementCount)));
    const int firstLength = firstEnd ? int(firstEnd - p.elements) : p.elementCount;
    L.symW = int(firstLength * L.m + quiet);
    // Each separator stands for four modules of height. With three of them rows is 4, which gives
    // 12 modules; at 11 pixels and one quiet module per side that is 132 + 22 = 154.
    L.symH = p.dataMatrixSizeIndex == -1 ? L.symW : int((4 * L.rows - 4) * L.m + quiet);

    const int16_t size = int16_t(p.fontSize * L.f);
    int captionW = 0, textW = 0;
    {
        // The final surface cannot be made until the text widths are known, so a scratch one
        // serves for measuring. Without a context both widths stay 0 and the symbol alone sets the
        // size.
        AVOffscreen measure(1000, 1000);
        AVDrawContext *context = measure.GetContext();
        if (p.captionOn == 1) {
            font = GetFontManager().NewFont(UtString(p.captionFontName), size);
            font.SetBold(false);
            const char *caption = p.captionText[0] ? p.captionText : p.data;
            if (context) captionW = int(context->MeasureText(UtString(caption), font));
        }
        if (p.humanReadable == 1) {
            // font is the caller's object, so with both texts on the human-readable font, made
            // last, is the one that remains after the layout.
            font = GetFontManager().NewFont(UtString(p.humanFontName), size);
            font.SetBold(false);
            if (context) textW = int(context->MeasureText(UtString(p.data), font));
        }
    }
    L.maxW = L.symW;
    if (p.captionOn == 1 || p.humanReadable == 1) {
        L.maxW = std::max({captionW, textW, L.symW});
        // The symbol without its quiet zone. With symW 154, quiet 22, X 11 and maxW 300, the 132
        // pixels start at 11, 84 or 157 for left, centre or right.
        const double inner = L.symW - quiet;
        switch (p.alignment) {
        case 0:
            L.symX = int(L.X);
            break;
        case 1:
            L.symX = int((L.maxW - inner) / 2);
            break;
        case 2:
            L.symX = int(L.maxW - L.X - inner);
            break;
        default:
            break;
        }
        L.extraW = L.maxW - L.symW;
    }
    const double textPx = p.fontSize * L.f, quietPx = p.quietModules * L.X;
    if (p.humanReadable == 1) {
        // captionMargin contains a quiet zone that symH has already counted, so it is taken off
        // again here. With 56.38 pixels of text and 11 of quiet zone the margins are 67 and 45,
        // about two text heights together.
        L.bottomMargin = p.captionOn == 1 ? int(textPx - quietPx) : int(textPx);
    } else if (p.captionOn == 1) {
        L.bottomMargin = int(-quietPx);
    } else {
        L.symX = int(quietPx);
        L.bottomMargin = 0;
    }
    if (p.captionOn == 1) {
        L.top = L.captionMargin = int(quietPx + textPx);
    } else {
        L.captionMargin = 0;
        L.top = int(quietPx);
        if (p.humanReadable == 0) L.symX = int(quietPx);
    }
}

// ---------------------------------------------------------------------------------------------
// Drawing
// ---------------------------------------------------------------------------------------------

static void DrawLinearBars(RenderParams &p, AVDrawContext &context, RenderLayout &L) {
    std::vector<char> row(kRenderElementsSize);
    NthToken(row.data(), p.elements, 13, RenderBarRowNumber(p, p.family), row.size());
    double x = p.originX;
    int barIndex = 0, isBar = 0, modules = 0;
    for (const char *c = row.data(); *c; c++) {
        const uint8_t code = uint8_t(*c);
        // Codes that are not module counts (111 and the like) take no room.
        if (SignedModules(*c) == 0) continue;
        DecodeModuleCode(code, &isBar, &modules, &L.firstBarX, &x);
        if (isBar) {
            context.SetPenWidth(float(modules * L.m));
            // The width is read back from the context, and the same whole number is used for the
            // rectangle and for the recorded guard edge.
            const int w = context.GetPenWidth();
            const int band = int(L.bandPx);
            const int addOn = int(RenderAddOnDrop(p.family, barIndex, band));
            const int drop = int(RenderGuardDrop(p.family, barIndex, band, L.guardX, int(w + x), p));
            const int barTop = addOn + L.top + L.bearer + p.originY;
            // An add-on bar starts lower by addOn and is shorter by the same amount, so its foot
            // stays level with ordinary bars. With symH 415, band 56 and origin 0 the heights are
            // 359 for ordinary bars, 387 for guards and 292 for add-on bars.
            const int height =
                p.noGuardDrop == 0 ? L.symH - drop - p.originY - addOn : int(L.symH - L.bandPx - p.originY - addOn);
            context.FillRect(int(L.bearer + x), barTop, w, height);
            barIndex++;
        }
        // x leaves out the bearer width, which is added only for the rectangle; firstBarX, guardX
        // and drawnWidth therefore leave it out too.
        x += modules * L.m;
        L.drawnWidth = x - p.originX;
    }
}

static void DrawBearerBars(const RenderParams &p, AVDrawContext &context, const RenderLayout &L) {
    if (p.bearerWidth == 0 || p.family == kFamilyEan13) return;
    const int bearer = L.bearer, b2 = bearer / 2, E = p.bearerExtension;
    context.SetPenWidth(float(bearer));
    // The tests are for exact values. Both flags set, or both clear, fall through to the top-only
    // band if bearerTopOnly is set, and otherwise to a frame around the image.
    if (p.bearerEnds == 1 && p.bearerTopBottom == 0) {
        context.FrameRect(p.originX, p.originY + b2, p.originX + bearer, L.totalH - bearer + E);
        context.FrameRect(L.totalW - bearer, p.originY + b2, L.totalW, L.totalH - bearer + E);
    } else if (p.bearerEnds == 0 && p.bearerTopBottom == 1) {
        context.FillRect(p.originX, p.originY, L.totalW, p.originY + bearer);
        context.FillRect(p.originX, L.totalH + E - bearer, L.totalW, L.totalH + E);
    } else if (p.bearerTopOnly != 0) {
        context.FillRect(p.originX + b2, p.originY, L.totalW - bearer, p.originY + b2);
    } else {
        context.FrameRect(p.originX + b2, p.originY + b2, L.totalW - bearer, L.totalH - bearer + E);
    }
}

// The PNG bytes of the surface into the record.
static void TakePng(RenderParams &p, AVOffscreen &surface) {
    char folder[1024];
    GetRenderFolder(folder);
    const std::string path = std::string(folder) + "\\test1.png"; // handed over; not written
    size_t length = 0;
    // The surface is drawn upright and the rotation is handed to the encoder, so the layout code
    // need not know about it.
    p.pngBytes = surface.EncodePng(path.c_str(), p.rotation, float(p.resolution), &length);
    p.pngLength = p.pngBytes ? int32_t(length) : 0;
}

void RenderImage(RenderParams *params, int *width, int *height) {
    RenderParams &p = *params;
    RenderLayout L;
    AOFont font = GetFontManager().DefaultFont();
    // Must come first: it may replace the resolution and reset both origins, which the layout and
    // the reported size read.
    SetRenderScale(&p);
    L.f = gRenderPixelsPerPoint;
    p.elementCount = std::clamp(p.elementCount, 0, kRenderElementsSize - 1);
    p.elements[p.elementCount] = 0;
    L.rows = CountCharacter(p.elements, 13) + 1;
    L.firstBarX = -1;
    L.barPx = p.barHeight * L.f;
    L.bandPx = p.textBand * L.f;
    // Zero rows means the size has not been chosen, and the test also prevents a division by zero.
    if ((p.family == kFamilyPdf417 || p.family == kFamilyReserved33) && p.pdfRows != 0)
        p.pdfRowHeight = L.barPx / p.pdfRows;
    if (HasDoubleText(p.family)) p.fontSize *= 2;

    L.twoDimensional = IsRenderMatrixFamily(gCodeFamily);
    if (L.twoDimensional)
        LayOutMatrix(p, L, font);
    else
        LayOutLinear(p, L);

    L.bearer = p.bearerWidth != 0 ? int(p.bearerWidth * L.f) : 0;
    L.totalW = L.symW + 2 * L.bearer + L.extraW;
    L.totalH = L.symH + 2 * L.bearer + L.captionMargin + L.bottomMargin;
    // Converts pixels into the reported unit: resolution 203 gives 406 / 67 = 6, so an image 600
    // pixels wide is reported as 100. The size is reported even when no image follows.
    const int D = 2 * p.resolution / 67;
    int reportedW = D ? L.totalW / D : 0, reportedH = D ? L.totalH / D : 0;
    if (p.rotation == 90 || p.rotation == 270) std::swap(reportedW, reportedH);
    if (width) *width = reportedW;
    if (height) *height = reportedH;

    // Cleared before the early returns so that they leave no image. An earlier image is not freed
    // here, as it belongs to the caller.
    p.pngBytes = nullptr;
    p.pngLength = 0;
    // A size that a 16-bit side cannot hold gives no image rather than a cut one.
    if (L.totalW <= 0 || L.totalH <= 0 || L.totalW > kMaxSurfaceSide || L.totalH > kMaxSurfaceSide) return;
    AVOffscreen surface(L.totalW, L.totalH);
    AVDrawContext *context = surface.GetContext();
    if (!context) return;
    context->SetFillRGBA(255, 255, 255, 255);
    context->FillRect(0, 0, L.totalW, L.totalH);
    context->SetFillRGBA(0, 0, 0, 255).SetPenRGBA(0, 0, 0, 255);

    if (p.drawMode != 500) {
        // The linear layout does not set m, so the width is worked out here for all families
        // before any drawing.
        L.m = ModuleWidth(p);
        L.X = L.m;
        if (IsRenderEanUpcFamily(p.family)) L.digit = 7 * L.X;
        if (HasDoubleText(p.family)) L.bandPx = p.fontSize * L.f;
        if (IsPdf417Family(p.family)) {
            RenderPdf417Rows(p, *context, L.totalW, L.totalH, float(L.m), L.bearer);
        } else if (p.family == kFamilyDataBar) {
            RenderDataBarRows(p, *context, L.totalW, L.totalH, float(L.m), L.bearer);
        } else if (IsRenderMatrixFamily(p.family)) {
            RenderMatrixBands(p, *context, int(L.f), int(L.m), L.symX + L.bearer, L.top + L.bearer);
        } else {
            DrawLinearBars(p, *context, L);
        }
        RenderTexts(p, *context, L, font);
        DrawBearerBars(p, *context, L);
        RenderHMark(p, *context, L, font);
    }
    // The bytes have to be taken while the surface still exists; the context is given back before
    // the surface.
    TakePng(p, surface);
    surface.ReleaseContext(context);
    surface.Release();
}
