// GS1-128 composite symbols (ISO/IEC 24723): a GS1-128 linear component (ISO/IEC 15417) with
// a CC-A/CC-B or a CC-C component above it.
#pragma once

struct DataBarParams;

// Symbol types 11 (CC-A or CC-B) and 12 (CC-C) of EncodeDataBar.
void EncodeGs1128CompositeAB(DataBarParams *params);
void EncodeGs1128CompositeC(DataBarParams *params);

// Code 128 of text ("#" FNC1) as a width list: light quiet zone 10, six widths per value
// (start, data, linkage character, check, stop), the stop's final 2-module bar, quiet zone 10.
// linkage: 0 none, 1 CC-A/CC-B, 2 CC-C. Returns the number of values including start, check
// and stop, 0 when the text does not fit 42 data values or holds bytes above 127.
int EncodeCode128Widths(const char *text, unsigned char *widths, int linkage);
