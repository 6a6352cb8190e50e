// Applying a code type: the starting state of the current code after a type has been chosen,
// the type's default size, and the palette fields that show them.
#pragma once

#include "toolbox/types.h"

// Empties the palette's data and add-on fields, loads the type's default size, works out its
// expected digits and display name, then sets its fonts and data presets and turns the alias
// families 18, 22, 23 and 29 into ITF (family 4). Returns 0.
int ApplyCodeType();

// Sets the default magnification, bar height and a few options of gCodeFamily / gCodeVariant,
// and shows size, bar height and bar-width reduction in the palette. Returns 0.
int ApplyCodeTypeDefaults();

// Takes off gBarHeight the human-readable text height that ApplyRequestedSize adds when
// gSizeOptions bit 2 is set.
void SubtractHumanTextHeight();

// Sets the text of the colour page's C, M, Y or K field (channel 0..3) to the Str255 `text`;
// redraws the main window when the colour page is showing. Other channels are ignored.
void SetColourFieldText(int channel, ConstStringPtr text);
