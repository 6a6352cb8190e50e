// Output file names, the opening of the output file and the open and save dialogs.
//
// Map: tables - globals and string helpers - the name from the code - placing the name -
// opening the output file - dialogs and the import file.
#include "output/outputnames.h"
#include "output/globals/globals.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "frame/globals/globals.h"
#include "layout/globals/sheet.h"
#include "output/exportdoc.h"
#include "output/outputfile.h"
#include "output/outputlayout.h"
#include "output/saveoutput.h"
#include "output/symbolwidth.h"
#include "symbology/codetypes.h"
#include "symbology/ean.h"
#include "symbology/encoders.h"
#include "symbology/maker.h"
#include "symbology/settings.h"
#include "toolbox/files.h"
#include "toolbox/ports.h"
#include "toolbox/progress.h"
#include "toolbox/resources.h"
#include "toolbox/shelldialogs.h"
#include "toolbox/strings.h"

// ---- Tables ----------------------------------------------------------------------------------

static const OSType kCreator = MakeOSType('J', 'Q', 'T', 'W');
static const OSType kPictureType = MakeOSType('P', 'I', 'C', 'T');
static const OSType kTextType = MakeOSType('T', 'E', 'X', 'T');
static const OSType kEpsType = MakeOSType('E', 'P', 'S', 'F');
static const OSType kTiffType = MakeOSType('T', 'I', 'F', 'F');
static const OSType kBmpType = MakeOSType(' ', 'B', 'M', 'P');

// Names are cut to this many characters before their extension.
static const int kOutputNameLimit = 100;

// Device names of the Windows file system: a file of that name (with any extension) is a device.
static const char *const kDeviceNames[] = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7",
    "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

// The preview's file in the program's data folder.
static const char kHeadTiffName[] = "HeadTiff.tif";
// The application folders of save modes 1 and 2.
static const char kBarcodesFolder[] = "/Barcodes/";
static const char kDefaultBarcodeFile[] = "/DefaultBarcode";

// The symbol rectangle of an EPS with preview is reduced by these when item sizes are shown.
static const int32_t kItemSizeRight = 64;
static const int32_t kItemSizeBottom = 77;
// An EPS gets a preview only up to this size (points).
static const int32_t kPreviewLimit = 600;

// ---- Globals and string helpers --------------------------------------------------------------

char gOutputName[kOutputNameSize];
int gSaveMode;
Str255 gSaveFolder;
Str255 gOutputFolder;
Str255 gImportFileName;
int16_t gImportFileRef;
int32_t gImportFileDirId;

StringPtr AppendPString(StringPtr destination, const void *source, int count) {
    if (!destination) return destination;
    // As many bytes as the 255 leave room for, moved at once.
    const int room = 255 - destination[0];
    const int n = source && count > 0 ? std::min(count, room) : 0;
    if (n > 0) std::memmove(destination + 1 + destination[0], source, size_t(n));
    destination[0] = uint8_t(destination[0] + n);
    destination[destination[0] + 1] = 0;
    return destination;
}

static void AppendText(StringPtr destination, const char *text) {
    AppendPString(destination, text, int(strlen(text)));
}

static void ClearPString(StringPtr s) {
    s[0] = 0;
    s[1] = 0;
}

// The Str255's text as a C string (the NUL behind it is kept by every writer here).
static const char *PText(ConstStringPtr s) {
    return reinterpret_cast<const char *>(s + 1);
}

// Sets the Str255 to the text, or empties it when the text does not fit: a cut path would name
// another file.
static void SetPath(StringPtr name, const char *text) {
    ClearPString(name);
    if (strlen(text) <= 255) AppendText(name, text);
}

// ---- The name from the code ------------------------------------------------------------------

// Removes backslashes, blanks, control characters and 8-bit characters from the human-readable
// text itself (the header comments written afterwards see it so).
static void CleanHumanText() {
    int n = std::clamp(gHumanTextLength, 0, kCodeDataSize - 1);
    int kept = 0;
    for (int i = 0; i < n; i++) {
        const unsigned char c = static_cast<unsigned char>(gHumanText[i]);
        if (c == '\\' || c <= 32 || c >= 128) continue;
        gHumanText[kept++] = char(c);
    }
    gHumanText[kept] = 0;
    gHumanTextLength = kept;
}

// GS1 DataBar: the name shows the GTIN with its check digit (the human text becomes those 14
// digits). Data that does not begin with 13 digits is named like any other.
static bool PrepareDataBarName() {
    if (gCodeDataLength < 13) return false;
    for (int i = 0; i < 13; i++) {
        if (gCodeData[i] < '0' || gCodeData[i] > '9') return false;
    }
    gCodeData[13] = 0;
    gCodeDataLength = 13;
    AppendMod10CheckDigit();
    memcpy(gHumanText, gCodeData, 15);
    gHumanTextLength = 14;
    return true;
}

// UPC-E: the eight digits kept for the file name, or seven and the check digit of the code.
static void AppendUpcEData(StringPtr name) {
    const int kept = int(strnlen(gDataForFileName, kCodeDataSize));
    if (kept == 8) {
        AppendPString(name, gDataForFileName, 8);
        return;
    }
    AppendPString(name, gDataForFileName, std::min(kept, 7));
    if (gCodeDataLength == 13) {
        AppendPString(name, gCodeData + 12, 1);
        return;
    }
    // The check digit of the UPC-A form, computed on the globals and then put back.
    char code[kCodeDataSize], human[kCodeDataSize];
    memcpy(code, gCodeData, sizeof code);
    memcpy(human, gHumanText, sizeof human);
    const int codeLength = gCodeDataLength, humanLength = gHumanTextLength;
    ExpandUpcE();
    PrependZeroDigit();
    AppendMod10CheckDigit();
    if (gCodeDataLength > 12) AppendPString(name, gCodeData + 12, 1);
    memcpy(gCodeData, code, sizeof code);
    memcpy(gHumanText, human, sizeof human);
    gCodeDataLength = codeLength;
    gHumanTextLength = humanLength;
}

// The characters a file name cannot hold or that would name a folder: blanks, "/", "#", ":",
// "\\", control characters (zero bytes too) and everything from 127 on.
static constexpr bool IsReplacedInName(unsigned char c) {
    return c == ' ' || c == '/' || c == '#' || c == ':' || c == '\\' || c < 32 || c >= 127;
}

// Cuts the name to kOutputNameLimit, drops one trailing blank (or zero byte) and replaces every
// character a file name cannot hold, or that would name a folder, by "-". The result names a file
// in whatever folder it is put.
static void CleanName(StringPtr name) {
    int n = std::min<int>(name[0], kOutputNameLimit);
    if (n > 0 && (name[n] == ' ' || name[n] == 0)) n--;
    name[0] = uint8_t(n);
    name[n + 1] = 0;
    bool dots = n > 0;
    int stem = -1; // the characters before the first dot
    for (int i = 1; i <= n; i++) {
        const unsigned char c = name[i];
        if (c == '.') {
            if (stem < 0) stem = i - 1;
            continue;
        }
        dots = false;
        if (IsReplacedInName(c)) name[i] = '-';
    }
    // A name of dots alone would name a folder ("." or "..").
    if (dots) memset(name + 1, '-', size_t(n));
    // A device name, alone or with an extension, becomes a file name by a leading "-".
    if (stem < 0) stem = n;
    if (stem != 3 && stem != 4) return; // no device name is shorter or longer
    const char *text = PText(name);
    for (const char *device : kDeviceNames) {
        if (size_t(stem) == strlen(device) && strncasecmp(text, device, size_t(stem)) == 0) {
            std::memmove(name + 2, name + 1, size_t(n) + 1);
            name[1] = '-';
            name[0] = uint8_t(n + 1);
            break;
        }
    }
}

// The name of a two-dimensional code with human-readable text: the type (or batch) name, "-"
// and item 0's data without the serial prefix and suffix marks.
static void MakeMatrixName(StringPtr name, bool batch) {
    ClearPString(name);
    if (!gStripCodeTypeFromName) {
        if (batch) {
            AppendText(name, gOutputName);
        } else {
            AppendText(name, gCodeTypeName);
            AppendText(name, " ");
        }
    }
    AppendText(name, "-");
    const LayoutItem *item = gSheet.lastItemIndex >= 0 ? gItems[0] : nullptr;
    const int n = item ? int(strnlen(item->data, kItemFieldBytes)) : 0;
    if (n > 2) AppendPString(name, item->data, n - 2);
    CleanName(name);
}

// The extension and the dialog's file type of the current output kind.
static const char *KindExtension(OSType *fileType) {
    *fileType = 0;
    switch (gOutputKind) {
    case kOutputPicture:
        *fileType = kPictureType;
        return ".EMF";
    case kOutputText:
        *fileType = kTextType;
        return ".TXT";
    case kOutputVector:
    case kOutputVectorPreview:
        // PDF takes the EPS type too, so that the save dialog's extension rule gives ".pdf".
        *fileType = kEpsType;
        return gOutputFormat == kFormatPdf13 ? ".PDF" : ".EPS";
    case kOutputTiff:
        *fileType = kTiffType;
        return ".TIF";
    case kOutputBmp72:
    case kOutputBmp600:
        *fileType = kBmpType;
        return ".BMP";
    default:
        return "";
    }
}

// ---- Placing the name ------------------------------------------------------------------------

// Dialogs hidden: the batch's folder, picked once.
static void PlaceInBatchFolder(StringPtr name) {
    if (gOutputFolder[0] == 0) PickFolder(gOutputFolder, nullptr);
    if (!gProgressWindow && (gPalettePage == 2 || gPalettePage == 1)) {
        Str255 message;
        ClearPString(message);
        AppendText(message, gPalettePage == 2 ? "Importing codes" : "Making Serial Codes");
        OpenProgressWindow(message);
    }
    if (gOutputFolder[0] == 0) return;
    char path[600];
    snprintf(path, sizeof path, "%s%s", PText(gOutputFolder), PText(name));
    SetPath(name, path);
}

// One of the program's own folders or files (save modes 1 and 2).
static void PlaceInApplicationFolder(StringPtr name, bool defaultFile) {
    char path[1300];
    if (defaultFile) {
        ProgramFilePath(path, sizeof path, kDefaultBarcodeFile);
    } else {
        char given[300];
        snprintf(given, sizeof given, "%s%s", kBarcodesFolder, PText(name));
        ProgramFilePath(path, sizeof path, given);
    }
    SetPath(name, path);
}

// With a label layout: the name becomes the layout document's name without its folder and
// extension ("shelf" for ".../shelf.lbl"); true then. False outside a label layout, or while the
// layout has no name.
static bool LayoutNameBase(StringPtr name) {
    const unsigned char *document = gOutputLayout.documentName;
    if (gSheet.labelWidth == 0 || !document || document[0] == 0) return false;
    const std::string path(reinterpret_cast<const char *>(document + 1), document[0]);
    const size_t slash = path.find_last_of("/\\");
    std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = base.rfind('.');
    if (dot != std::string::npos && dot > 0) base.erase(dot);
    if (base.empty()) return false;
    ClearPString(name);
    AppendText(name, base.substr(0, 100).c_str());
    return true;
}

int MakeOutputName(StringPtr name, int16_t *volume, int32_t *folder) {
    if (volume) *volume = 0;
    if (folder) *folder = 0;
    ClearPString(name);
    const bool batch = gOutputName[0] != 0;
    bool dataBarNamed = false;
    if (batch) {
        AppendText(name, gOutputName);
    } else {
        if (!gStripCodeTypeFromName) {
            AppendText(name, gCodeTypeName);
            AppendText(name, " ");
        }
        if (gCodeFamily == kFamilyDataBar) dataBarNamed = PrepareDataBarName();
        // The encoder added a check digit when the code is longer than the text typed; judged
        // before cleaning, which drops blanks from the text (a Data Matrix "AB 12" gained a "2").
        const bool addedCheckDigit = gNoCheckDigit == 0 && gHumanTextLength < gCodeDataLength && gDataSource == 0 &&
                                     gCodeDataLength > 0 && gCodeDataLength < kCodeDataSize;
        CleanHumanText();
        if (gCodeFamily == kFamilyUpcE && gCodeVariant == 1) {
            AppendUpcEData(name);
        } else {
            AppendPString(name, gHumanText, gHumanTextLength);
            // The check digit that the encoder added to fixed data.
            if (addedCheckDigit) AppendPString(name, gCodeData + gCodeDataLength - 1, 1);
        }
        AppendPString(name, gAddOnDigits, std::clamp(gAddOnLength, 0, kCodeDataSize - 1));
    }
    if (dataBarNamed) {
        gCodeDataLength = 13;
        gHumanTextLength = 13;
    }
    CleanName(name);
    if (!batch && LayoutNameBase(name)) {
        // A label layout's output is named after the layout, not after whichever item was loaded
        // last (a picture's path, say); the code's text is still cleaned above for the header.
        CleanName(name);
    } else if (IsTwoDimensionalFamily(gCodeFamily) && gHumanReadable == 1) {
        MakeMatrixName(name, batch);
    }

    // "Strip Filetype From Filename" names the files written without a dialog; the save dialog
    // still proposes the extension, which chooses its file type.
    OSType fileType;
    const char *extension = KindExtension(&fileType);
    const bool savedByDialog = (gSaveMode < kSaveToBarcodesFolder || gSaveMode > kSaveToGivenPath) &&
                               gOutputToFile != kToSaveToFolder && !gHideBatchDialogs;
    if (gKeepFileType || savedByDialog) AppendText(name, extension);

    switch (gSaveMode) {
    case kSaveToBarcodesFolder:
        PlaceInApplicationFolder(name, false);
        return 1;
    case kSaveToDefaultFile:
        PlaceInApplicationFolder(name, true);
        return 1;
    case kSaveToSaveFolder: {
        // The folder before the name, or no name when together they do not fit (a cut path would
        // name another file).
        const size_t folderLength = strlen(PText(gSaveFolder)), nameLength = strlen(PText(name));
        if (folderLength + nameLength > 255) {
            ClearPString(name);
            return 1;
        }
        std::memmove(name + 1 + folderLength, name + 1, nameLength + 1);
        std::memcpy(name + 1, gSaveFolder + 1, folderLength);
        name[0] = uint8_t(folderLength + nameLength);
        return 1;
    }
    case kSaveToGivenPath:
        SetPath(name, PText(gSaveFolder));
        return 1;
    default:
        break;
    }
    if (gOutputToFile == kToSaveToFolder) {
        ClearPString(name);
        return 1;
    }
    if (gHideBatchDialogs) {
        PlaceInBatchFolder(name);
        return 1;
    }
    return AskSaveFileName(volume, folder, name, kCreator, fileType);
}

// ---- Opening the output file -----------------------------------------------------------------

void GetHeadTiffPath(char *path) {
    MakeAppDataPath(path, kHeadTiffName);
}

// The rectangle of the symbol that an EPS with preview shows.
static Rect PreviewRect() {
    Rect r{};
    if (gSheet.labelWidth != 0) {
        r.right = gSheet.labelWidth / 10;
        r.bottom = gSheet.labelHeight / 10;
    } else if (gLayoutWindow) {
        GetPortRect(gLayoutWindow, &r);
        if (gShowItemSize > 0) {
            r.right -= kItemSizeRight;
            r.bottom -= kItemSizeBottom;
        }
    } else {
        r = gItemRect;
    }
    return r;
}

int OpenOutputFile(ConstStringPtr name) {
    if (gExportFile) DiscardOutputFile(gExportFile);
    gExportFile = name ? CreateOutputFile(PText(name)) : nullptr;
    gPreviewTiffWritten = 0;
    if (!gExportFile) return -1;
    const bool vector = gOutputKind == kOutputVector || gOutputKind == kOutputVectorPreview;
    if (!vector || gExportSheetLayout.labelWidth != 0) return 0;
    const Rect r = PreviewRect();
    if (gOutputKind == kOutputVector || r.right > kPreviewLimit || r.bottom > kPreviewLimit) {
        gOutputKind = kOutputVector;
        return 0;
    }
    char path[1024];
    GetHeadTiffPath(path);
    if (path[0] && gOutputWriters.previewTiff)
        gPreviewTiffWritten = gOutputWriters.previewTiff(path, gOutputPicture, &r, "", 144.0) == 1;
    if (gPreviewTiffWritten) {
        // The header's place; WriteOutputFile fills it in when the EPS is complete.
        uint8_t placeholder[kDosEpsHeaderSize] = {0xC5, 0xD0, 0xD3, 0xC6};
        placeholder[28] = 0xFF;
        placeholder[29] = 0xFF;
        WriteOutputBytes(gExportFile, placeholder, kDosEpsHeaderSize);
    }
    return 0;
}

// ---- Dialogs and the import file -------------------------------------------------------------

// The extension that the save dialog's name gets in a label layout, by file type.
static const char *DialogExtension(OSType fileType) {
    if (fileType == kTiffType) return ".tif";
    if (fileType == kEpsType) return gOutputFormat == kFormatPdf13 ? ".pdf" : ".eps";
    if (fileType == kTextType) return ".txt";
    if (fileType == kPictureType) return ".emf";
    if (fileType == kBmpType) return ".bmp";
    return ".lbl";
}

// True when the name's last part (after the last folder separator) has an extension of its own:
// a dot after its first character.
static bool HasOwnExtension(ConstStringPtr name) {
    const std::string text(reinterpret_cast<const char *>(name + 1), name[0]);
    const size_t separator = text.find_last_of("\\/");
    const size_t start = separator == std::string::npos ? 0 : separator + 1;
    const size_t dot = text.rfind('.');
    return dot != std::string::npos && dot > start;
}

int AskSaveFileName(int16_t *volume, int32_t *folder, StringPtr name, OSType creator, OSType fileType) {
    SFReply reply{};
    Str255 prompt;
    ClearPString(prompt);
    AppendText(prompt, "Save to:");
    SFPutFile(0, 0, prompt, name, nullptr, &reply);
    if (!reply.good) return 0;
    memcpy(name, reply.fName, size_t(reply.fName[0]) + 1);
    name[name[0] + 1] = 0;
    if (gSheet.labelWidth != 0) {
        if (!HasOwnExtension(name)) AppendText(name, DialogExtension(fileType));
    }
    if (volume) *volume = reply.vRefNum;
    if (folder) *folder = 0;
    return 1;
}

int AskOpenFileName(int16_t *volume, int32_t *folder, StringPtr name, const OSType *types, int16_t typeCount) {
    SFReply reply{};
    Str255 prompt;
    ClearPString(prompt);
    SFGetFile(0, 0, prompt, nullptr, typeCount, types, nullptr, &reply);
    if (!reply.good) return 0;
    memcpy(name, reply.fName, size_t(reply.fName[0]) + 1);
    name[name[0] + 1] = 0;
    if (volume) *volume = reply.vRefNum;
    if (folder) *folder = 0;
    return 1;
}

int ChooseFileToOpen(StringPtr name, int16_t *volume, const OSType *types, int16_t typeCount, int32_t *folder) {
    return AskOpenFileName(volume, folder, name, types, typeCount);
}

int OpenImportFile() {
    Str255 name;
    ClearPString(name);
    int16_t volume = 0;
    int32_t folder = 0;
    const OSType types[] = {kTextType};
    if (!ChooseFileToOpen(name, &volume, types, -1, &folder)) return 1;
    // HOpen converts its path in place: open a copy, keep the path as chosen.
    Str255 path;
    memcpy(path, name, sizeof path);
    int16_t ref = kBadFileRef;
    if (HOpen(volume, folder, path, 0, &ref) != 0) {
        AlertListString(34);
        return 1;
    }
    memcpy(gImportFileName, name, sizeof gImportFileName);
    FSClose(ref);
    gImportFileRef = volume;
    gImportFileDirId = folder;
    return 1;
}

void ResetOutputNameGlobals() {
    memset(gOutputName, 0, sizeof gOutputName);
    gSaveMode = kSaveNormal;
    ClearPString(gSaveFolder);
    ClearPString(gOutputFolder);
    ClearPString(gImportFileName);
    gImportFileRef = 0;
    gImportFileDirId = 0;
}
