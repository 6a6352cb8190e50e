// The results window (Film Spec and Print Spec pages) and the scan-profile routines: the graph,
// the margins and dark samples, and the widths from a profile.
#include "verifier/results.h"

#include "frame/globals/globals.h"
#include "symbology/settings.h"
#include "toolbox/input.h"
#include "toolbox/interface.h"
#include "toolbox/memory.h"
#include "toolbox/pens.h"
#include "toolbox/ports.h"
#include "toolbox/rects.h"
#include "toolbox/shapes.h"
#include "toolbox/text.h"
#include "toolbox/windows.h"
#include "verifier/decode.h"
#include "verifier/log.h"
#include "verifier/run.h"

#include <algorithm>
#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

// Composes two pages of positioned texts from the run's and the profile's globals, draws them in
// one shared window, and measures and graphs a scan profile kept in a handle. The show routines
// compute nothing themselves, so the run, and MeasureProfileMargins for the margins, must come
// first for a page to be current. Drawing takes place inside a ResultsPort, which borrows the port
// and gives it back. The profile's bytes are reached through gProfileSamples, which is set only
// while the handle is locked. FillProfileWidths relies on the dark sample indexes left by
// MeasureProfileMargins.
WindowPtr gResultsWindow = nullptr;
int16_t gNegativeImage;
int16_t gSpaceReflectanceMax;
int16_t gSpaceReflectanceMin;
int16_t gBarReflectanceMax;
int16_t gBarReflectanceMin;
int16_t gMinReflectanceDifference;
int16_t gPrintContrast;
int32_t gMinPrintContrast;

Handle gProfileHandle = nullptr;
WindowPtr gProfileWindow = nullptr;
unsigned char *gProfileSamples = nullptr;
int32_t gProfileLastSample;
int16_t gProfileThreshold;
int32_t gProfileEdgeFactor;
int32_t gSampleWidth;
int16_t gFirstDarkSample;
int16_t gLastDarkSample;
int32_t gLeftMargin;
int32_t gRightMargin;
int32_t gProfileSymbolWidth;

namespace {

// Catalogue strings: list 139 item 18 "Verifier Results"; list 140 items 30 "Film Spec" and
// 31 "Print Spec".
constexpr int kTitleList = 139;
constexpr int kTitleIndex = 18;
constexpr int kTabList = 140;
constexpr int kFilmSpecTab = 30;
constexpr int kPrintSpecTab = 31;

constexpr int kMrdInSpec = 20;       // a minimum reflectance difference of at least this is in spec
constexpr double kSampleRise = 4.25; // reflectance per unit of the graph: 255 rises 60 units

// Rectangles are left, top, right, bottom. These bounds are 300 wide and 280 high, so kWholeWindow
// and kTabBottom have to change with them, or the background and the tabs no longer fit the
// window.
const Rect kResultsBounds = {160, 55, 460, 335};
const Rect kWholeWindow = {0, 0, 300, 280};
constexpr int32_t kTabBottom = 280;
constexpr int32_t kTabWidth = 70;
constexpr int32_t kTabTop = 262;

// Gathers texts in the caller's array while keeping the current base line. Two At calls without a
// NextLine between them share a line, which is how the second column at 120 is made. Base lines
// start at 40 and are 15 apart, so the third is at 70.
struct LineList {
    ResultsLine *lines;
    int most;
    int count = 0;
    int32_t v = 40;

    // A text at h on the current base line.
    void At(int32_t h, const char *format, ...) __attribute__((format(printf, 3, 4))) {
        // A text beyond the array's capacity is dropped, so count never passes most and the array
        // cannot be overrun.
        if (count >= most) return;
        ResultsLine &line = lines[count++];
        line.h = h;
        line.v = v;
        va_list args;
        va_start(args, format);
        std::vsnprintf(line.text, sizeof line.text, format, args);
        va_end(args);
    }
    void NextLine() { v += 15; }
};

// DrawString takes a length-prefixed string, so each text is copied behind a count byte; one byte
// is also why the length is held to 255.
void DrawLines(const ResultsLine *lines, int count) {
    for (int i = 0; i < count; i++) {
        Str255 text;
        const size_t n = std::min<size_t>(std::strlen(lines[i].text), 255);
        text[0] = static_cast<unsigned char>(n);
        std::memcpy(text + 1, lines[i].text, n);
        text[n + 1] = 0;
        MoveTo(lines[i].h, lines[i].v);
        DrawString(text);
    }
}

// Makes the results window the port for one drawing, without the palette's left margin, and puts
// the port back afterwards. The page is drawn once: the window is then marked as drawn, so that
// its first update does not erase it.
class ResultsPort {
  public:
    // The margin flag is copied in the initialiser, before the body clears it; read any later, the
    // destructor would put back 0.
    ResultsPort() : margin_(gLeftMarginFlag) {
        GetPort(&saved_);
        SetPort(gResultsWindow);
        gLeftMarginFlag = 0;
    }
    ~ResultsPort() {
        // Larger than the window, so the whole of it is marked as drawn without asking for its
        // size.
        const Rect whole = {0, 0, 32767, 32767};
        ValidWindowRect(gResultsWindow, &whole);
        PenNormal();
        gLeftMarginFlag = margin_;
        RestorePort(saved_);
    }
    // A copy would restore the port and the margin flag a second time, at the wrong moment.
    ResultsPort(const ResultsPort &) = delete;
    ResultsPort &operator=(const ResultsPort &) = delete;

  private:
    WindowPtr saved_ = nullptr;
    int margin_;
};

// Makes the results window when there is none; false when it cannot be made.
bool MakeResultsWindow() {
    if (gResultsWindow) return true;
    gResultsWindow = NewWindowFromIndString(&kResultsBounds, kTitleList, kTitleIndex, true, 0, nullptr, true, 0);
    return gResultsWindow != nullptr;
}

// The page's background and its two tabs, the chosen one bold and open to the page above it.
void DrawPageFrame(bool filmSpec) {
    SetPaletteBackColor();
    EraseRect(&kWholeWindow);
    TextSize(10);
    SetWhiteBackColor();
    // The tab that is not chosen is whitened. With Film Spec chosen, otherLeft is 70 and the white
    // area runs from 72 to 140.
    const int32_t otherLeft = filmSpec ? kTabWidth : 0;
    const Rect other = {otherLeft + 2, kTabTop, otherLeft + kTabWidth, kTabBottom};
    EraseRect(&other);
    TextFace(filmSpec ? 1 : 0);
    DrawTabFromIndString(0, kTabBottom, kTabWidth, 1, kTabList, kFilmSpecTab);
    SetPaletteBackColor();
    TextFace(filmSpec ? 0 : 1);
    DrawTabFromIndString(kTabWidth, kTabBottom, kTabWidth, 1, kTabList, kPrintSpecTab);
    TextFace(0);
    PenSize(2, 2);
    // The heavy line along the tab tops leaves out the chosen tab: for Film Spec it starts at 70,
    // for Print Spec it breaks between 70 and 140. That gap is what joins the tab to its page.
    if (filmSpec) {
        MoveTo(kTabWidth, kTabTop);
        LineTo(360, kTabTop);
    } else {
        MoveTo(0, kTabTop);
        LineTo(kTabWidth, kTabTop);
        MoveTo(2 * kTabWidth, kTabTop);
        LineTo(360, kTabTop);
    }
    PenNormal();
    TextSize(10);
}

// Products of a sample index and a sample width are formed in 64 bits and clamped here: 40000
// samples of width 100000 give 4000000000, which is stored as 2147483647.
int32_t Saturate(int64_t v) {
    return v > INT32_MAX ? INT32_MAX : v < INT32_MIN ? INT32_MIN : int32_t(v);
}

// Reads 0 while the handle is not locked. The index is not checked, so callers keep it between 0
// and LastSampleHeld().
int32_t ProfileSample(int32_t i) {
    return gProfileSamples ? gProfileSamples[i] : 0;
}

// The index of the last sample the handle holds, -1 for none.
int32_t LastSampleHeld() {
    if (!gProfileHandle) return -1;
    const int32_t size = GetHandleSize(gProfileHandle);
    // The smaller of the declared index and what the handle really holds: a declared last sample
    // of 999 with 500 bytes gives 499. An empty handle gives -1, which keeps loops up to this
    // index from running.
    return std::min(gProfileLastSample, size - 1);
}

} // namespace

// Sixteen texts on fourteen base lines, the last at 235, above the tabs at 262. Lengths are kept
// in hundredths of a micrometre, hence the division by 100.0: an accuracy of 100 shows as 1.00.
int ComposeVerifierResults(ResultsLine *lines, int most) {
    LineList list{lines, most};
    list.At(30, "Code Type %s", gVerifiedTypeName);
    list.NextLine();
    list.At(30, "Code Size %.2f%%", gMeasuredMagnification);
    list.NextLine();
    // The data is cut to 240 characters; with the 11 of the label that makes 251, which fits the
    // 255 a line can hold.
    list.At(30, "Code Reads %.240s", gLastEncodedData);
    list.NextLine();
    list.At(30, "%s", gNegativeImage ? "Negative Image" : "Positive Image");
    list.NextLine();
    list.At(30, "%s %0.2f", "Accuracy in Microns", gVerifierAccuracy / 100.0);
    list.NextLine();
    list.At(30, "%s %0.2f microns", "Average Bar Deviance", gAverageBarDeviation / 100.0);
    list.NextLine();
    list.At(30, "%s %0.2f microns", "Left Margin", gLeftMargin / 100.0);
    list.NextLine();
    list.At(30, "%s %0.2f microns", "Right Margin", gRightMargin / 100.0);
    list.NextLine();
    list.At(30, "%s", "                          Max    Min    %");
    list.NextLine();
    list.At(30, "%s %d %d", "Space r", gSpaceReflectanceMax, gSpaceReflectanceMin);
    list.NextLine();
    list.At(30, "%s %d %d", "Bar r", gBarReflectanceMax, gBarReflectanceMin);
    list.NextLine();
    list.At(30, "%s %d", "MRD", gMinReflectanceDifference);
    list.At(120, "%s", gMinReflectanceDifference >= kMrdInSpec ? "MRD within spec" : "MRD outside spec");
    list.NextLine();
    list.At(30, "%s %d", "PCS", gPrintContrast);
    list.At(120, "%s %d", "min PCS", gMinPrintContrast);
    list.NextLine();
    list.At(120, "%s", gOutOfSpec == 0 ? "Within Specification" : "Out of Specification");
    return list.count;
}

// The frame is 70 units high and a full reflectance of 255 rises 60, so the graph keeps 10 units
// free at the top.
Rect PrintSpecProfileFrame() {
    return Rect{20, 40, 280, 110};
}

int ComposePrintSpecResults(ResultsLine *lines, int most) {
    LineList list{lines, most};
    // Both base lines are taken from the frame, so the title at 30 and the list from 135 follow
    // the graph when it is moved.
    list.v = PrintSpecProfileFrame().top - 10;
    list.At(20, "Scan Profile  %s", gVerifiedTypeName);
    list.v = PrintSpecProfileFrame().bottom + 25;
    list.At(30, "%s %0.2f microns", "Left Margin", gLeftMargin / 100.0);
    list.NextLine();
    list.At(30, "%s %0.2f microns", "Right Margin", gRightMargin / 100.0);
    list.NextLine();
    list.At(30, "%s %0.2f microns", "Symbol Width", gProfileSymbolWidth / 100.0);
    list.NextLine();
    list.At(30, "%s %d", "Dark at", gProfileThreshold);
    list.NextLine();
    list.At(30, "%s %d", "Samples", gProfileLastSample + 1);
    list.NextLine();
    list.At(120, "%s", gOutOfSpec == 0 ? "Within Specification" : "Out of Specification");
    return list.count;
}

void ShowVerifierResults() {
    if (gResultsWindow) {
        DisposeWindow(gResultsWindow);
        gResultsWindow = nullptr;
    }
    if (!MakeResultsWindow()) return;
    {
        // The block ends the port's life before InitCursor, so the earlier port is back by then.
        ResultsPort port;
        DrawPageFrame(true);
        ResultsLine lines[kMostResultsLines];
        DrawLines(lines, ComposeVerifierResults(lines, kMostResultsLines));
    }
    InitCursor();
}

void ShowVerifierPrintSpec() {
    if (!MakeResultsWindow()) return;
    {
        ResultsPort port;
        DrawPageFrame(false);
        ResultsLine lines[kMostResultsLines];
        DrawLines(lines, ComposePrintSpecResults(lines, kMostResultsLines));
        const int32_t last = LastSampleHeld();
        // Without samples the graph is left out, but the page's texts still appear.
        if (last >= 0) {
            const Rect frame = PrintSpecProfileFrame();
            WindowPtr keptProfileWindow = gProfileWindow;
            // DrawScanProfile draws in gProfileWindow, so that global is pointed at the results
            // window for this one call and then put back.
            gProfileWindow = gResultsWindow;
            // The rate spreads all samples over the frame: 520 samples on 260 units are 2 per
            // unit, and the last, 519, lands at 279, just inside the right edge of 280.
            DrawScanProfile(frame, double(last + 1) / double(frame.right - frame.left));
            gProfileWindow = keptProfileWindow;
        }
    }
    InitCursor();
}

void DrawScanProfile(Rect frame, double samplesPerUnit) {
    // Written as a negated comparison so that a rate that is not a number is refused too. Nothing
    // is locked or changed yet, so returning here leaves nothing to undo.
    if (!gProfileHandle || !gProfileWindow || !(samplesPerUnit > 0)) return;
    gProfileSamples = HLock(gProfileHandle);
    WindowPtr kept = nullptr;
    GetPort(&kept);
    SetPort(gProfileWindow);
    const int margin = gLeftMarginFlag;
    gLeftMarginFlag = 0;
    SetWhiteBackColor();
    EraseRect(&frame);
    Rect bevel = frame;
    InsetRect(&bevel, -2, -2); // the bevel is drawn one unit inside the rectangle it is given
    DrawBevelFrame(&bevel, 0);
    PenSize(1, 1);
    UseBlack();
    // The pen starts at the bottom left corner, so the first line rises from the base to sample 0.
    MoveTo(frame.left, frame.bottom);
    const int32_t last = LastSampleHeld();
    // With the frame's left at 20, its bottom at 110 and 2 samples per unit, sample 40 of
    // reflectance 85 is drawn to 40 across and 110 - 20 = 90 down.
    for (int32_t i = 0; i <= last; i++)
        LineTo(int32_t(i / samplesPerUnit + frame.left), int32_t(frame.bottom - ProfileSample(i) / kSampleRise));
    // The bevel lies outside the frame, so the area marked as drawn is widened by 2 to keep the
    // next update from erasing it.
    Rect drawn = frame;
    InsetRect(&drawn, -2, -2);
    ValidWindowRect(gProfileWindow, &drawn);
    gLeftMarginFlag = margin;
    RestorePort(kept);
    HUnlock(gProfileHandle);
    // Once unlocked, the block may move, so the pointer must not outlive the lock.
    gProfileSamples = nullptr;
}

void MeasureProfileMargins() {
    const int32_t last = LastSampleHeld();
    if (gProfileHandle) gProfileSamples = HLock(gProfileHandle);
    // One past the end stands for no dark sample found; the check before the symbol width relies
    // on it, as it does on -1 for lastDark.
    int32_t first = last + 1;
    for (int32_t i = 0; i <= last; i++) {
        if (ProfileSample(i) >= gProfileThreshold) {
            first = i;
            break;
        }
    }
    int32_t lastDark = -1;
    for (int32_t i = last - 1; i >= 0; i--) {
        if (ProfileSample(i) >= gProfileThreshold) {
            lastDark = i;
            break;
        }
    }
    gFirstDarkSample = int16_t(first);
    gLastDarkSample = int16_t(lastDark);
    gLeftMargin = Saturate(int64_t(first) * gSampleWidth);
    gRightMargin = Saturate(int64_t(lastDark) * gSampleWidth);
    // Without a dark sample there is no symbol and no edge to correct.
    if (lastDark >= 0 && first <= last) {
        const int64_t factor = gProfileEdgeFactor;
        // The span between the two dark samples less a correction at each edge, which shrinks as
        // the edge sample gets darker. Samples 10 and 110, a width of 1000, a factor of 1 and
        // reflectances 200 and 205 give 100000 - 55 - 50 = 99895.
        gProfileSymbolWidth =
            Saturate(int64_t(lastDark - first) * gSampleWidth - (255 - ProfileSample(first) * factor) -
                     (255 - ProfileSample(lastDark) * factor));
    } else {
        gProfileSymbolWidth = 0;
    }
    if (gProfileHandle) HUnlock(gProfileHandle);
    gProfileSamples = nullptr;

    Str255 label;
    static const char kLeft[] = "\rLeft Margin  mic ";
    static const char kRight[] = "Right Margin mic ";
    // The count byte leaves out the closing NUL, though the copy below takes it along.
    label[0] = sizeof kLeft - 1;
    std::memcpy(label + 1, kLeft, sizeof kLeft);
    LogLabelledValue(gLeftMargin, label);
    label[0] = sizeof kRight - 1;
    std::memcpy(label + 1, kRight, sizeof kRight);
    LogLabelledValue(gRightMargin, label);
}

int FillProfileWidths() {
    gMeasuredCount = 0;
    gMeasuredLength = 0;
    int appended = 0;
    // The index only counts steps and reads no sample, so it may start below 0. Dark samples 100
    // and 140 run from 90 to 150 in steps of 2, which makes 31 slots unless the table fills first.
    for (int32_t i = gFirstDarkSample - 10; i <= gLastDarkSample + 10; i += 2) {
        if (gMeasuredCount >= kMeasuredSlots) break;
        gMeasuredWidths[gMeasuredCount] = 0;
        gMeasuredCount = int16_t(gMeasuredCount + 1);
        appended++;
    }
    return appended;
}

void ResetVerifierResultsGlobals() {
    if (gResultsWindow) DisposeWindow(gResultsWindow);
    gResultsWindow = nullptr;
    gNegativeImage = 0;
    gSpaceReflectanceMax = gSpaceReflectanceMin = 0;
    gBarReflectanceMax = gBarReflectanceMin = 0;
    gMinReflectanceDifference = 0;
    gPrintContrast = 0;
    gMinPrintContrast = 0;
    if (gProfileHandle) DisposeHandle(gProfileHandle);
    gProfileHandle = nullptr;
    // The profile window is only forgotten, not disposed of, unlike the results window and the
    // profile handle, which are released here.
    gProfileWindow = nullptr;
    gProfileSamples = nullptr;
    gProfileLastSample = 0;
    gProfileThreshold = 0;
    gProfileEdgeFactor = 0;
    gSampleWidth = 0;
    gFirstDarkSample = gLastDarkSample = 0;
    gLeftMargin = gRightMargin = 0;
    gProfileSymbolWidth = 0;
}
