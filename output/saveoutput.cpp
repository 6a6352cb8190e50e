// Save Output: the clipboard outputs, the output file of each kind and the DOS EPS header.
#include "output/saveoutput.h"
#include "output/globals/globals.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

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
        if (picture) {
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
    errno = 0;
    if (OpenOutputFile(name) != 0) {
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
        // The TIFF writer makes the file itself.
        DiscardOutputFile(gExportFile);
        Rect r = RasterRect(false);
        r.right = int32_t(r.right * kTiffScale);
        r.bottom = int32_t(r.bottom * kTiffScale);
        written = gOutputWriters.tiff(path, gOutputPicture, &r, "", 600.0) == 1;
        break;
    }
    case kOutputBmp72:
    case kOutputBmp600: {
        DiscardOutputFile(gExportFile);
        Rect r = RasterRect(true);
        int dpi = 72;
        if (gOutputKind == kOutputBmp600) {
            r.right = int32_t(r.right * kBmpScale);
            r.bottom = int32_t(r.bottom * kBmpScale);
            dpi = 600;
        }
        written = gOutputWriters.bmp(path, gOutputPicture, &r, dpi) == 1;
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
