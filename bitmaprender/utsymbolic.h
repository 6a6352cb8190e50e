// The drawing layer's process-wide table of symbolic names, each standing for an integer.
#pragma once

namespace Tavlo {

// Enters the name (zero-terminated) with its value and returns the value; a name already entered
// with the same value changes nothing, with another value it reports and throws 0xFD000006.
int AddSymbolic(const char *name, int value);
// The value of the first entry whose name equals the text byte for byte; an unknown name (or no
// table yet) reports and throws 0xFD000002.
int LookupSymbolic(const char *name);
// Whether the name is in the table (false while there is none).
bool IsSymbolic(const char *name);

// No table: the state before the first AddSymbolic.
void ResetSymbolicTable();

} // namespace Tavlo
