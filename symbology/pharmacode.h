// Pharmacode (family 17) and SICK (family 12): numbers carried in the widths of the bars.
#pragma once

// The number a bar description stands for: "0" a narrow bar, any other character a wide bar,
// left to right ("0110" is 21). 0 for a text of more than 30 bars.
int PharmacodeFromBars(const char *text, int length);
