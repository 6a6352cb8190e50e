// The "Verifier Results" window with its two pages (Film Spec: the summary of the last run; Print
// Spec: the scan profile and its margins), and the scan-profile routines.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

extern WindowPtr gResultsWindow;     // the results window, null until first shown
extern int16_t gNegativeImage;       // 1 when the symbol is a negative image
extern int16_t gSpaceReflectanceMax; // largest and smallest space reflectance
extern int16_t gSpaceReflectanceMin;
extern int16_t gBarReflectanceMax; // largest and smallest bar reflectance
extern int16_t gBarReflectanceMin;
extern int16_t gMinReflectanceDifference; // MRD
extern int16_t gPrintContrast;            // PCS
extern int32_t gMinPrintContrast;         // min PCS

extern Handle gProfileHandle;          // the scan profile: one reflectance byte per sample
extern WindowPtr gProfileWindow;       // the window the profile is drawn in
extern unsigned char *gProfileSamples; // the profile's bytes while the handle is locked
extern int32_t gProfileLastSample;     // index N of the last sample
extern int16_t gProfileThreshold;      // a sample at or above this reflectance is dark
extern int32_t gProfileEdgeFactor;     // factor of the edge correction
extern int32_t gSampleWidth;           // width of one sample, hundredths of a micrometre
extern int16_t gFirstDarkSample;       // first and last dark sample
extern int16_t gLastDarkSample;
extern int32_t gLeftMargin; // margins from the profile, hundredths of a micrometre
extern int32_t gRightMargin;
extern int32_t gProfileSymbolWidth; // symbol width from the profile

// One text of a results page at its base-line point (window units).
struct ResultsLine {
    int32_t h, v;
    char text[256];
};
constexpr int kMostResultsLines = 20;

// The texts of the Film Spec page, in drawing order; returns how many.
int ComposeVerifierResults(ResultsLine *lines, int most);
// The texts of the Print Spec page below its profile graph; returns how many.
int ComposePrintSpecResults(ResultsLine *lines, int most);
// The frame of the profile graph on the Print Spec page.
Rect PrintSpecProfileFrame();

// Makes the results window anew (the earlier one disposed of) and draws the Film Spec page.
void ShowVerifierResults();
// Draws the Print Spec page in the results window (made when missing): the scan profile of
// gProfileHandle in gResultsWindow and its margins.
void ShowVerifierPrintSpec();
// Draws the profile as a graph in gProfileWindow: sample i at i / samplesPerUnit across, its
// reflectance / 4.25 up from the frame's bottom. Nothing without a profile, a window or a
// positive sample rate.
void DrawScanProfile(Rect frame, double samplesPerUnit);
// The first and last dark samples, the margins and the symbol width from the profile; writes the
// two margin lines to the log.
void MeasureProfileMargins();
// Empties the measured table and appends a slot of width 0 for every second sample from ten
// before the first dark sample to ten after the last; returns the slots appended.
int FillProfileWidths();

// Start-up values of the results window's and the profile's globals (the window is disposed of,
// the profile handle freed).
void ResetVerifierResultsGlobals();
