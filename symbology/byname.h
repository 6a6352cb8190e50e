// Selecting a code type by its name, as automation and scanner input name them.
#pragma once

// Resets the name-dependent options, then looks `name` up (exact, case-sensitive, first match
// wins) and sets the family, variant, expected digits, the type's options and gCodeTypeName.
// A name that matches nothing (or null) changes nothing beyond the resets.
void SetCodeTypeByName(const char* name);

// Copies the NUL-terminated `name` into gCodeTypeName, cut to fit.
void SetCodeTypeName(const char* name);
