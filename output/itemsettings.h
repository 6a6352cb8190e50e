// The current item's layout settings that the symbol drawing reads. The layout document owns
// them (LoadItemSettings fills them); until its globals are linked in, weak stand-ins with their
// start-up values keep the drawing usable on its own.
#pragma once

extern int gDataSource;              // 0 fixed, 1 serial, 2 import, 3 ask at print
extern int gTextVerticalAlign;       // 0 middle, 1 top, 2 bottom
extern int gTextAboveAlign;          // -1 right, 0 left, other centre
extern int gUseSecondImportFile;     // 1: the human-readable text comes from a second import file
extern char gImportedHumanText[256]; // the second file's line for the current record

constexpr int kImportDataSource = 2;
