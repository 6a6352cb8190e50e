// The key filter of the palette's numeric settings fields: every accepted key is read back as a
// number into the current code settings or colours at once, so the symbol follows the typing.
#pragma once

// The typed key aimed at the focused settings field of page 0 (size, height, bar-width reduction,
// or a text item's size), page 3 (code options) or page 4 (colours). Keys other than digits,
// Backspace, "." and "-" beep.
void FilterSettingsKey(int key);

// Sets gBarHeight to the code family's nominal height at the current magnification (a family
// without one: the entered height gBarHeightEntered at that magnification). With silent 0 it also
// shows the height in the height field in its unit and redraws the palette. Returns 0.
int ApplyNominalBarHeight(int silent);
