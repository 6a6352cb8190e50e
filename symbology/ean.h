// EAN-13 and EAN-8 with their add-ons, retailer variants and human-readable rows; the number
// sets and row writers shared with the UPC and ISBN/ISSN encoders.
#pragma once

// The EAN-13 bar row with its add-on (also used by UPC-A, ISBN and ISSN).
void EncodeEan13Body();

// Ends the first row and repeats the bar row to the bar height.
void ExtendEanRows(int pitch);

void AppendSetADigit(int position);
void AppendSetBDigit(int position);
void AppendSetCDigit(int position);
void AppendSetABlank(int position);
void AppendSetCBlank(int position);
void AppendSevenModuleSpace();
void AppendFiveDigitAddOn();
void AppendTwoDigitAddOn();
void AppendEan13HumanRow();

// Moves gCodeData and gHumanText one place right and puts c ("0") in front of both.
void PrependDigit(char c);
void PrependZeroDigit();

// Index of the first code of the last complete row in the buffer (the row ended by the 13
// at gElementCount - 1).
int LastRowStart();
