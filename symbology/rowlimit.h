// The one rule of the linear encoders for a first row that does not fit the element buffer.
#pragma once

// True when the row begun at index start filled the element buffer, so that codes may have
// been dropped or no room is left for its row end. The row is then taken away (gElementCount
// back to start), gCodeDataError is set and the "Barcode too large for memory" alert is shown;
// the caller writes no further rows.
bool RefuseOverfullRow(int start);
