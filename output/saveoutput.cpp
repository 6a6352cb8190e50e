// Save Output: the clipboard outputs, the output file of each kind and the DOS EPS header.
#include "output/saveoutput.h"
#include "output/globals/globals.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <vector>

#include "layout/globals/sheet.h"
#include "output/barwriters.h"
#include "output/colourlibrary.h"
#include "output/colourwriters.h"
#include "output/exportdoc.h"
#include "output/fontfiles.h"
#include "output/fonttext.h"
#include "output/layoutbody.h"
#include "output/outputfile.h"
#include "output/outputlayout.h"
#include "output/outputnames.h"
#include "output/passthrough.h"
#include "output/pathwriters.h"
#include "output/pdfwriter.h"
#include "output/raster.h"
#include "output/symbolbox.h"
#include "output/symbolframe.h"
#include "output/textobjects.h"
#include "output/textoutlines.h"
#include "platform/gdi/gdi.h"
#include "platform/shell/shell.h"
#include "symbology/elements.h"
#include "symbology/settings.h"
#include "toolbox/filefailures.h"
#include "toolbox/input.h"
#include "toolbox/ports.h"
#include "toolbox/scrap.h"
#include "toolbox/strings.h"

// Alerts of list 136.
static const int kAlertCannotExport = 7; // a kind whose writer is missing
static const int kAlertCreateError = 33; // the file could not be created or written
static const int kAlertTextOnClipboard = 41;
static const int kAlertPictureOnClipboard = 42;

// The preview is appended to the EPS in pieces of this size.
static const int32_t kPreviewBlockSize = 2048;
// The raster outputs' size rectangles: points scaled to 600 dpi TIFF and BMP pixels (the BMP as
// the TIFF), so that the size agrees with the resolution the file declares.
static const double kTiffScale = 600.0 / 72;
static const double kBmpScale = kTiffScale;
// The layout window's rectangle is reduced by these when item sizes are shown.
static const int32_t kItemSizeRight = 64;
static const int32_t kItemSizeBottom = 64 + 40;

PicHandle gOutputPicture;
int gRenderResult;
int gPreviewTiffWritten;

// The writers linked into the program so far; the later ones fill their entries in here.
static const OutputWriters kLinkedWriters = {
    WriteLayoutBody,            // layoutBody
    WriteVariableAreaBody,      // variableAreaBody
    WritePdfHeader,             // pdfHeader
    SetPdfStreamPositions,      // pdfStreamWritten
    WritePdfTrailer,            // pdfTrailer
    WriteSpotColourComments,    // spotColourComments
    GetPostScriptFontNameText,  // postScriptFontName
    SetExportRotation,          // exportRotation
    WriteTiffFile,              // tiff
    WritePreviewTiff,           // previewTiff
    WriteBmpFile,               // bmp
    SaveTextOutput,             // textOutput
    WriteElementsAsUnicodeText, // unicodeText
};

OutputWriters gOutputWriters = kLinkedWriters;

int OutputWritersReady() {
    switch (gOutputKind) {
    case kOutputPicture:
        return 1;
    case kOutputText:
        return gOutputFormat != kFormatTextUnicode || gOutputWriters.unicodeText;
    case kOutputVector:
    case kOutputVectorPreview:
    case kOutputPdfAutomation:
        if (!gOutputWriters.layoutBody) return 0;
        if (gOutputFormat == kFormatPdf13)
            return gOutputWriters.pdfHeader && gOutputWriters.pdfTrailer && gOutputWriters.pdfStreamWritten;
        return 1;
    case kOutputTiff:
        return gOutputWriters.tiff != nullptr;
    case kOutputBmp72:
    case kOutputBmp600:
        return gOutputWriters.bmp != nullptr;
    case kOutputTextFile:
        return gOutputWriters.textOutput != nullptr;
    default:
        return 1;
    }
}

static void StoreLittleEndian32(uint8_t *field, int32_t value) {
    const uint32_t v = uint32_t(value);
    field[0] = uint8_t(v);
    field[1] = uint8_t(v >> 8);
    field[2] = uint8_t(v >> 16);
    field[3] = uint8_t(v >> 24);
}

void MakeDosEpsHeader(uint8_t *header, int32_t postScriptEnd, int32_t tiffLength) {
    static const uint8_t kMagic[4] = {0xC5, 0xD0, 0xD3, 0xC6};
    memcpy(header, kMagic, 4);
    StoreLittleEndian32(header + 4, kDosEpsHeaderSize);
    StoreLittleEndian32(header + 8, postScriptEnd - kDosEpsHeaderSize);
    StoreLittleEndian32(header + 12, 0);
    StoreLittleEndian32(header + 16, 0);
    StoreLittleEndian32(header + 20, tiffLength > 0 ? postScriptEnd : 0);
    StoreLittleEndian32(header + 24, tiffLength);
    header[28] = 0xFF;
    header[29] = 0xFF;
}

// Appends the preview TIFF to the EPS and fills in the header over its placeholder; the preview
// file is deleted. A preview that cannot be read leaves a header without a TIFF section.
static void CompleteDosEps() {
    const int32_t postScriptEnd = GetOutputFileLength(gExportFile);
    char path[1024];
    GetHeadTiffPath(path);
    int32_t appended = 0;
    HFILE preview = path[0] ? _lopen(path, OF_READ) : HFILE_ERROR;
    if (preview != HFILE_ERROR && postScriptEnd > 0 && SeekOutputFile(gExportFile, postScriptEnd) == postScriptEnd) {
        char block[kPreviewBlockSize];
        for (;;) {
            const UINT n = _lread(preview, block, kPreviewBlockSize);
            if (n == UINT(HFILE_ERROR) || n == 0) break;
            if (WriteOutputBytes(gExportFile, block, int32_t(n)) != 0) break;
            appended += int32_t(n);
        }
    }
    if (preview != HFILE_ERROR) _lclose(preview);
    if (path[0]) DeleteFileA(path);
    uint8_t header[kDosEpsHeaderSize];
    MakeDosEpsHeader(header, postScriptEnd, appended);
    if (SeekOutputFile(gExportFile, 0) == 0) WriteOutputBytes(gExportFile, header, kDosEpsHeaderSize);
}

// The size rectangle of the raster outputs.
static Rect RasterRect(bool bitmap) {
    Rect r{};
    if (gSheet.labelWidth != 0) {
        r.right = gSheet.labelWidth / 10;
        r.bottom = gSheet.labelHeight / 10;
    } else if (bitmap && gLayoutWindow) {
        GetPortRect(gLayoutWindow, &r);
        if (gShowItemSize > 0) {
            r.right -= kItemSizeRight;
            r.bottom -= kItemSizeBottom + gLayoutHeaderHeight;
        }
    } else {
        r = gItemRect;
    }
    return r;
}

// A single code is drawn in hundredths of a millimetre.
static const double kSingleCodeUnitsPerPoint = 2540.0 / 72;

// The box of a single code, in points, the box of its vector files; `left` and `top` place the
// recorded picture's frame in it, where the vector body has the symbol's own box. False for a
// label or a sheet, whose picture is its frame.
struct SingleCodeBox {
    double width, height, left, top;
};

static bool MeasureSingleCodeBox(SingleCodeBox *box) {
    if (gSheet.labelWidth != 0 || gExportSheetLayout.labelWidth != 0 || !gOutputPicture) return false;
    // Measured on the body of an Illustrator 5 file, as that file's bounding box.
    const int format = gOutputFormat;
    gOutputFormat = kFormatIllustrator5;
    MeasureSingleSymbolBox();
    gOutputFormat = format;
    const SingleSymbolBox &b = gSingleSymbolBox;
    if (!(b.width > 0 && b.height > 0)) return false;
    *box = SingleCodeBox{b.width, b.height, b.offsetX, b.height - b.offsetY - gExportBoxHeight};
    return true;
}

// A single code's raster image is its box: `r` becomes the box in pixels at `dpi` (rounded up to
// whole pixels) and gRasterPlacement the place of the recorded picture in it. False for a label
// or a sheet, whose picture is stretched onto its rectangle.
static bool PlaceSingleSymbol(double dpi, Rect *r) {
    SingleCodeBox box{};
    if (!MeasureSingleCodeBox(&box)) return false;
    // Within a millionth of a pixel of a whole pixel is that pixel.
    const double width = std::ceil(box.width * dpi / 72 - 1e-6), height = std::ceil(box.height * dpi / 72 - 1e-6);
    if (!(width >= 1 && height >= 1 && width <= INT32_MAX / 4 && height <= INT32_MAX / 4)) return false;
    *r = Rect{0, 0, int32_t(width), int32_t(height)};
    gRasterPlacement = RasterPlacement{1, kSingleCodeUnitsPerPoint, box.left, box.top};
    return true;
}

static int32_t ReadLittleEndian32(const uint8_t *field) {
    return int32_t(uint32_t(field[0]) | uint32_t(field[1]) << 8 | uint32_t(field[2]) << 16 | uint32_t(field[3]) << 24);
}

// The metafile of a single code as it is written: its frame the code's box, in hundredths of a
// millimetre, and its reference device one whose pixel is a hundredth of a millimetre, the unit
// the code is drawn in, so that a reader shows the code at its size. The picture's bytes with a
// header of their own: `head` holds the first bytes, changed, and `rest` the others where the
// picture keeps them. False when the picture has no header.
struct SingleCodeMetafile {
    std::vector<uint8_t> head;
    const uint8_t *rest = nullptr;
    size_t restSize = 0;
};

static bool MakeSingleCodeMetafile(PicHandle picture, const SingleCodeBox &box, SingleCodeMetafile *out) {
    // Header fields: the frame at 24, the reference device in pixels at 72, in millimetres at
    // 80, in micrometres at 100 (headers of 108 bytes and more).
    const BYTE *data = nullptr;
    UINT size = 0;
    if (!StandInViewEnhMetaFileBits(picture, &data, &size) || size < 88) return false;
    const size_t headSize = std::min<size_t>(size, 108);
    out->head.assign(data, data + headSize);
    out->rest = data + headSize;
    out->restSize = size - headSize;
    uint8_t *b = out->head.data();
    const double pixelsX = std::max(1, ReadLittleEndian32(b + 72)), pixelsY = std::max(1, ReadLittleEndian32(b + 76));
    const double mmX = std::max(1, ReadLittleEndian32(b + 80)) * 100.0,
                 mmY = std::max(1, ReadLittleEndian32(b + 84)) * 100.0;
    double x0 = std::round(ReadLittleEndian32(b + 24) * pixelsX / mmX) - box.left * kSingleCodeUnitsPerPoint;
    double y0 = std::round(ReadLittleEndian32(b + 28) * pixelsY / mmY) - box.top * kSingleCodeUnitsPerPoint;
    double x1 = x0 + box.width * kSingleCodeUnitsPerPoint, y1 = y0 + box.height * kSingleCodeUnitsPerPoint;
    // The frame is the box, which holds every mark the symbol draws (the raster files, played
    // from this same picture, are that box too). The header's bounds count a text's whole cell,
    // its ascent and descent beyond the letters, so they are set to the frame: every reader that
    // trusts them finds the marks inside it.
    const double limit = INT32_MAX / 2;
    if (!(std::fabs(x0) < limit && std::fabs(y0) < limit && std::fabs(x1) < limit && std::fabs(y1) < limit))
        return false;
    StoreLittleEndian32(b + 8, int32_t(std::floor(x0)));
    StoreLittleEndian32(b + 12, int32_t(std::floor(y0)));
    StoreLittleEndian32(b + 16, std::max(int32_t(std::floor(x0)), int32_t(std::ceil(x1)) - 1));
    StoreLittleEndian32(b + 20, std::max(int32_t(std::floor(y0)), int32_t(std::ceil(y1)) - 1));
    StoreLittleEndian32(b + 24, int32_t(std::floor(x0)));
    StoreLittleEndian32(b + 28, int32_t(std::floor(y0)));
    StoreLittleEndian32(b + 32, int32_t(std::ceil(x1)));
    StoreLittleEndian32(b + 36, int32_t(std::ceil(y1)));
    // 100 pixels a millimetre.
    StoreLittleEndian32(b + 72, 100000);
    StoreLittleEndian32(b + 76, 100000);
    StoreLittleEndian32(b + 80, 1000);
    StoreLittleEndian32(b + 84, 1000);
    if (ReadLittleEndian32(b + 4) >= 108 && headSize >= 108) {
        StoreLittleEndian32(b + 100, 1000000);
        StoreLittleEndian32(b + 104, 1000000);
    }
    return true;
}

// Writes a single code's metafile (a new file renamed over the old one). True when written.
static bool WriteSingleCodeMetafile(const char *path, const SingleCodeMetafile &metafile) {
    if (metafile.restSize > size_t(INT32_MAX)) return false;
    OutputFile *file = CreateOutputFile(path);
    if (!file) return false;
    if (WriteOutputBytes(file, metafile.head.data(), int32_t(metafile.head.size())) != 0 ||
        WriteOutputBytes(file, metafile.rest, int32_t(metafile.restSize)) != 0) {
        DiscardOutputFile(file);
        return false;
    }
    return CommitOutputFile(file) == 0;
}

// The recorded picture, deleted.
static void DeleteOutputPicture() {
    if (gOutputPicture) gOutputPicture = KillPicture(gOutputPicture);
}

int WriteOutputFile(int page) {
    if (gOutputKind == kOutputPdfAutomation) gOutputKind = kOutputVector;
    if (!OutputWritersReady()) {
        NoteFileFailure(nullptr, "no writer for this output kind", 0);
        AlertListString(kAlertCannotExport);
        return 0;
    }
    Str255 name;
    int16_t volume = 0;
    int32_t folder = 0;
    if (!MakeOutputName(name, &volume, &folder)) {
        NoteFileFailure(nullptr, "no output file name was given", 0);
        return 0;
    }
    const char *path = reinterpret_cast<const char *>(name + 1);

    if (gOutputKind == kOutputPicture) {
        // The platform writes the metafile through a new file and a rename.
        PicHandle picture = gOutputPicture;
        SingleCodeBox box{};
        SingleCodeMetafile single;
        if (picture && MeasureSingleCodeBox(&box) && MakeSingleCodeMetafile(picture, box, &single)) {
            errno = 0;
            if (!WriteSingleCodeMetafile(path, single)) {
                NoteFileFailure(path, "cannot write the metafile", errno);
                AlertListString(kAlertCreateError);
            }
        } else if (picture) {
            HENHMETAFILE copy = CopyEnhMetaFileA(picture, path);
            if (copy) {
                DeleteEnhMetaFile(copy);
            } else {
                NoteFileFailure(path, "cannot write the metafile", errno);
                AlertListString(kAlertCreateError);
            }
        }
        return 0;
    }
    // The TIFF and BMP writers make their file themselves, new and renamed over the old one when
    // complete: none is opened for them here (it would be made and deleted again unused).
    const bool raster = gOutputKind == kOutputTiff || gOutputKind == kOutputBmp72 || gOutputKind == kOutputBmp600;
    errno = 0;
    if (raster) {
        DiscardOutputFile(gExportFile);
        gPreviewTiffWritten = 0;
    } else if (OpenOutputFile(name) != 0) {
        NoteFileFailure(path, "cannot create the file", errno);
        AlertListString(kAlertCreateError);
        return 0;
    }
    bool written = true;
    switch (gOutputKind) {
    case kOutputText: {
        int32_t length = 0;
        const uint8_t *text = TextOutputBytes(&length);
        WriteOutputBytes(gExportFile, text, length);
        break;
    }
    case kOutputVector:
    case kOutputVectorPreview:
        ExportLabel(gExportFile, page);
        if (gExportSheetLayout.labelWidth == 0 && gPreviewTiffWritten == 1) CompleteDosEps();
        break;
    case kOutputTiff: {
        Rect r{};
        if (!PlaceSingleSymbol(600.0, &r)) {
            r = RasterRect(false);
            r.right = int32_t(r.right * kTiffScale);
            r.bottom = int32_t(r.bottom * kTiffScale);
        }
        written = gOutputWriters.tiff(path, gOutputPicture, &r, "", 600.0) == 1;
        gRasterPlacement = RasterPlacement{};
        break;
    }
    case kOutputBmp72:
    case kOutputBmp600: {
        const int dpi = gOutputKind == kOutputBmp600 ? 600 : 72;
        Rect r{};
        if (!PlaceSingleSymbol(dpi, &r)) {
            r = RasterRect(true);
            if (dpi == 600) {
                r.right = int32_t(r.right * kBmpScale);
                r.bottom = int32_t(r.bottom * kBmpScale);
            }
        }
        written = gOutputWriters.bmp(path, gOutputPicture, &r, dpi) == 1;
        gRasterPlacement = RasterPlacement{};
        break;
    }
    default:
        // Other kinds write nothing here: the file stays empty.
        break;
    }
    if (gExportFile) {
        OutputFile *file = gExportFile;
        gExportFile = nullptr;
        errno = 0;
        if (CommitOutputFile(file) != 0) {
            NoteFileFailure(path, "cannot write the file", errno);
            AlertListString(kAlertCreateError);
            return 0;
        }
    }
    if (!written) {
        NoteFileFailure(path, "cannot write the image", errno);
        AlertListString(kAlertCreateError);
        return 0;
    }
    DeleteOutputPicture();
    return 1;
}

// One-line mode: the buffer up to and including its first carriage return.
static void KeepFirstLine() {
    const int32_t count = std::clamp(gElementCount, 0, kElementBufferSize);
    int32_t kept = 0;
    while (kept < count && gElementBuffer[kept] != 0) {
        if (gElementBuffer[kept++] == kRowEnd) break;
    }
    if (kept < kElementBufferSize) gElementBuffer[kept] = 0;
    gElementCount = kept;
}

int SaveOutput() {
    bool ready = true;
    if (gOutputKind == kOutputText) {
        if (gHumanReadable == 4) KeepFirstLine();
        if (gOutputFormat == kFormatTextUnicode) {
            ready = gOutputWriters.unicodeText != nullptr;
            if (ready)
                gOutputWriters.unicodeText();
            else
                AlertListString(kAlertCannotExport);
        }
        if (ready && gOutputToFile == kToClipboard) {
            // The clipboard takes the text and the NUL behind it.
            if (gElementCount >= 0 && gElementCount < kElementBufferSize) gElementBuffer[gElementCount] = 0;
            int32_t length = 0;
            const uint8_t *text = TextOutputBytes(&length);
            if (text == gElementBuffer) length = std::min(length, kElementBufferSize - 1);
            PutScrapText(reinterpret_cast<const char *>(text), length);
            NotifyScrapChanged();
            if (!gHideBatchDialogs) AlertListString(kAlertTextOnClipboard);
        }
    } else if ((gOutputKind == kOutputPicture || gOutputKind == kOutputVector || gOutputKind == kOutputVectorPreview) &&
               gOutputToFile == kToClipboard) {
        if (!gHideBatchDialogs) AlertListString(kAlertPictureOnClipboard);
    }
    const bool raster = gOutputKind == kOutputTiff || gOutputKind == kOutputBmp72 || gOutputKind == kOutputBmp600;
    if (ready && (gOutputToFile == kToFile || gOutputToFile == kToPcTextFile || gOutputToFile == kToSaveToFolder))
        WriteOutputFile(gRenderResult);
    if (ready && raster && gOutputToFile == kToClipboard) WriteOutputFile(gRenderResult);
    if (gOutputKind == kOutputTextFile) {
        if (gOutputWriters.textOutput)
            gOutputWriters.textOutput(gRenderResult);
        else if (gOutputToFile == kToClipboard)
            AlertListString(kAlertCannotExport);
    }
    DeleteOutputPicture();
    NotifyScrapChanged();
    InitCursor();
    ReleaseConvertedText();
    gElementCount = 0;
    if (gOutputLayout.selectedItemKinds) gOutputLayout.selectedItemKinds(&gSelectedKinds);
    return 0;
}

void ResetSaveOutputGlobals() {
    if (gOutputPicture) gOutputPicture = KillPicture(gOutputPicture);
    gRenderResult = 0;
    gPreviewTiffWritten = 0;
    gOutputWriters = kLinkedWriters;
}

void ResetSaveOutputState() {
    ResetOutputFiles();
    ResetBarWriterGlobals();
    ResetPathWriterGlobals();
    ResetColourLibraryGlobals();
    ResetOutputLayoutHooks();
    ResetSaveOutputGlobals();
    ResetOutputNameGlobals();
    ResetExportDocumentGlobals();
    ResetSymbolBoxGlobals();
    ResetFontTextGlobals();
    ResetPdfWriterGlobals();
    ResetRasterGlobals();
    ResetPassThroughGlobals();
    ResetTextObjectGlobals();
    ResetTextOutlineCache();
    ResetSymbolFrameGlobals();
}
