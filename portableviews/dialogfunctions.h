// The functions behind the "TextAboveCode" XML dialog: its start function fills the field with
// the caption text, its OK function stores the field as the caption text.
#pragma once

#include <vector>

#include "platform/user/user.h"
#include "portableviews/description.h"

namespace PortableViews {

// Start function 200: field 203 shows gCaptionText (at most 255 characters).
int SetupTextAboveDialog(HWND dialog, std::vector<LayoutControl> &controls);
// Control function 244: gCaptionText = field 203, gCaptionLength = its length + 1. Returns 0.
int AcceptTextAboveDialog(std::vector<LayoutControl> &controls);
// Returns 0.
int EmptyDialogFunction();

} // namespace PortableViews
