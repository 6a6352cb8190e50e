// The "TextAboveCode" dialog's start and OK functions on the caption text of the symbology.
#include "portableviews/dialogfunctions.h"

#include <cstring>

#include "portableviews/portdialog.h"
#include "portableviews/xmldialogs.h"
#include "symbology/settings.h"

namespace PortableViews {

// The edit field of the "TextAboveCode" dialog.
static const int kTextAboveField = 203;

int SetupTextAboveDialog(HWND dialog, std::vector<LayoutControl> &controls) {
    PortString text(gCaptionText);
    SetControlText(FindControlById(controls, kTextAboveField), text);
    return 0;
}

int AcceptTextAboveDialog(std::vector<LayoutControl> &controls) {
    PortString text;
    GetControlText(FindControlById(controls, kTextAboveField), text);
    memcpy(gCaptionText, text.Text(), size_t(text.Length()) + 1);
    gCaptionLength = text.Length() + 1;
    return 0;
}

int EmptyDialogFunction() {
    return 0;
}

} // namespace PortableViews
