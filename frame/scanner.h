// A scanner reading recognised by its symbology identifier: the matching code type chosen, the
// data put into the data field and the code made.
#pragma once

// Takes the reading in gScannerBuffer (identifier in characters 0 and 1, the data after it), then
// empties the buffer. An identifier the program does not know changes nothing.
void HandleScannerInput();
