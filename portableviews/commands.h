// The key filters and handlers of the dialog layer that dialog descriptions name.
#pragma once

#include "platform/user/user.h"
#include "portableviews/portstring.h"

namespace PortableViews {

// The key filter of the XML dialogs' number fields: 1 accepts the key just typed, 0 refuses it.
// The number at the start of the filter text selects it: 1, 2 and 3 take any key; otherwise
// digits are taken, and a point once, unless the filter text holds a point (a whole-number field).
int NumericKeyFilter(HWND edit, int index, int key, PortString filter);
// The demonstration dialogs' callbacks: a pop-up handler that beeps around reading the chosen
// item, and a key filter that beeps and refuses every key.
int SamplePopUpHandler(HWND popUp, int index);
int SampleKeyFilter(HWND edit, int index, int key);

} // namespace PortableViews
