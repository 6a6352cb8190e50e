// Making a symbol as the program does: the code type set, the typed text split into the data
// globals, then MakeBarcode. Shared by the symbology test fixtures.
#pragma once

#include <string>

// Sets gCodeFamily and gCodeVariant, splits data and second (the add-on or second field) with
// SplitCodeText and returns MakeBarcode's result.
int MakeCode(int family, int variant, const std::string &data, const std::string &second = "");

// The text of the last message box shown ("" when none), and how many were shown.
std::string LastShownMessage();
size_t ShownMessageCount();
