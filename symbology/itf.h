// The Interleaved 2 of 5 writers behind EncodeItf and EncodeItf6.
#pragma once

// The Next prefix: the first character of text (gCodeData) becomes two digits ("M" 23, "N" 24,
// "0" 00, "1" 01, "2" 02, "9" 09, "A" 11, "B" 12, "Z" 36); both lengths grow by one. Any other
// first character leaves the text as it is.
void MapItfPrefixLetter(char *text);

// Bar or space number element (1 to 5) of the digit of gCodeData at position, narrow or wide
// by the digit's pattern; a character that is not a digit writes nothing.
void AppendItfBar(int element, int position);
void AppendItfSpace(int element, int position);

// A wide bar or space in the form the wide-to-narrow ratio (gWideRatio) chooses.
void AppendItfWideBar();
void AppendItfWideSpace();
