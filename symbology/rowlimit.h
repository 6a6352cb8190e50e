// The one rule of the linear encoders for a first row that does not fit the element buffer.
#pragma once

// True when the row begun at index start filled the element buffer, so that codes may have
// been dropped or no room is left for its row end. The data is then refused with the "Barcode
// too large for memory" alert (RefuseData: buffer emptied, gCodeDataError set); the caller
// writes no further rows and returns 1.
bool RefuseOverfullRow(int start);
