// Selecting a code type by its name, as automation and scanner input name them.
#pragma once

// Resets the name-dependent options, then looks `name` up (exact, case-sensitive, first match
// wins) and sets the family, variant, expected digits, the type's options and gCodeTypeName.
// A name that matches nothing (or null) changes nothing beyond the resets, is kept in
// gUnknownCodeTypeName and gives 1; a name found gives 0 and empties gUnknownCodeTypeName.
int SetCodeTypeByName(const char *name);

// The name the last SetCodeTypeByName did not know (cut to fit), "" when it knew it.
constexpr int kUnknownNameSize = 256;
extern char gUnknownCodeTypeName[kUnknownNameSize];

// Selects a code type by name and applies it (SetCodeTypeByName, then ApplyCodeType), as the
// scanner and any caller that applies a named type do. The wide:narrow ratio that the name
// carries ("ITF NC 2.0", "ITF NC 2.2", "ITF NC 3.0") stands: ApplyCodeType gives the ITF family
// 2.5:1, and the named ratio is set again after it, as the menu does for its ratio items.
void SelectCodeTypeByName(const char *name);

// Copies the NUL-terminated `name` into gCodeTypeName, cut to fit.
void SetCodeTypeName(const char *name);
