// The makers MakeBarcode calls for the stacked and two-dimensional families.
#pragma once

// Sets the makers of families 37 (GS1 DataBar), 38 (Data Matrix) and 40-45 (QR Code,
// MicroPDF417, PDF417, Aztec, Code One, Micro QR) in symbology's dispatch table. Called once at
// start-up (and by ResetSymbology2dGlobals, so that every test has them).
void InstallSymbology2dMakers();
