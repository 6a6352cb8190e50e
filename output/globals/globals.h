// Globals of the output folder that the lower layers read, beside the colour settings of
// output/globals/colours.h: the output format, the postal bar being drawn and the preference bits. Part of the output
// folder's globals library (output_globals), which sits below the toolbox.
#pragma once

#include <cstdint>

// The output format chosen (1, 2, 88, 93, 95, 1115, 0, 2048); the file services read it to offer
// PDF for an EPS name when it is 1115.
extern int gOutputFormat;

// Height class (0..3) of the postal bar about to be drawn; read by GetGuardBarDrop and
// GetBarTopOffset for the RM4SCC/KIX and POSTNET families.
extern int gPostalBarState;

// Preference bits kept in "Pref.def": 1 draws the light-margin indicators in the Barco style,
// 2 makes the high-resolution EPS preview.
extern uint16_t gPrefFlags;
