// The verification run: the measured element table, the comparison of every bar and space with
// the nominal width of the re-encoded data at the measured magnification, the verdict, and the
// report lines of the run.
#pragma once

#include <cstdint>

#include "toolbox/types.h"

// The measured element table, in hundredths of a micrometre: slot 0 the left margin, then the
// first bar, then space and bar alternately, two zero slots after the last bar.
constexpr int kMeasuredSlots = 400;
// A reader stops at this many bars: the last bar's slot, the empty slot after it and its pair
// slot must stay inside the table (2 x 199 + 1 = 399).
constexpr int kMostMeasuredBars = 199;

extern int32_t gMeasuredWidths[kMeasuredSlots];
extern int16_t gMeasuredCount;  // slots used (2 x the bars, the margin included)
extern int32_t gMeasuredLength; // sum of the bar and space widths (the margin not included)

extern int32_t gNominalWidths[kMeasuredSlots]; // nominal width of each slot at the measured size
extern int32_t gDeviations[kMeasuredSlots];    // measured - expected, after the accuracy allowance
extern double gMeasuredMagnification;          // percent of nominal (100.0 = nominal)
// Measuring accuracy, hundredths of a micrometre: half of it is allowed on either side of every
// element. Starts at 100: the readers measure in whole micrometres.
extern int32_t gVerifierAccuracy;
// Tolerance per percent of magnification, hundredths of a micrometre at 100 %.
// kToleranceOfFamily (the start value) takes the tolerance of the decoded family.
extern int32_t gToleranceFactor;
constexpr int32_t kToleranceOfFamily = -1;
extern int32_t gAverageBarDeviation;   // mean absolute bar deviation, hundredths of a micrometre
extern int32_t gAverageSpaceDeviation; // mean absolute space deviation (kept, not shown)
extern int16_t gOutOfSpec;             // verdict of the last run: 1 FAIL, 0 PASS

// One verification run over the measured table (barCount bars): decodes, re-encodes with
// MakeBarcode, compares and writes the report to the run's log. gOutputKind is kept.
void VerifyMeasuredSymbol(int barCount);
// Writes the length and size lines and sets gMeasuredMagnification (divisor below 1 counts as 1).
void ReportSymbolSize(int divisor);
// Fills gNominalWidths from row 0 of the element buffer, then ComputeDeviations.
void BuildNominalWidths();
// Fills gDeviations and the averages; writes the bar-width-reduction and bar-deviance lines.
void ComputeDeviations();
// PASS or FAIL by the tolerance in force; writes the verdict line and sets gOutOfSpec.
void JudgeSymbol();
// The tolerance factor JudgeSymbol uses: gToleranceFactor, or for kToleranceOfFamily the
// tolerance of gCodeFamily (0 for a family without one).
int32_t ToleranceFactorInForce();
// A table of all elements: kind 1 the measured widths, kind 0 the deviations. title is a
// length-prefixed text written before the rows.
void LogElementTable(ConstStringPtr title, int kind);
// One cell of 9 characters: a blank and the value of the slot in micrometres with two decimals.
void LogTableCell(int index, int kind);
// The label's text (length-prefixed), the value in decimal and a carriage return.
void LogLabelledValue(int32_t value, ConstStringPtr label);

// Start-up values of the run's globals and the measured table.
void ResetVerifierRunGlobals();
