// Globals of the output folder that the lower layers read, beside the colour settings of
// output/colours.h: the output format and the postal bar being drawn. Part of the output
// folder's globals library (output_globals), which sits below the toolbox.
#pragma once

// The output format chosen (1, 2, 88, 93, 95, 1115, 0, 2048); the file services read it to offer
// PDF for an EPS name when it is 1115.
extern int gOutputFormat;

// Height class (0..3) of the postal bar about to be drawn; read by GetGuardBarDrop and
// GetBarTopOffset for the RM4SCC/KIX and POSTNET families.
extern int gPostalBarState;
