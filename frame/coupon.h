// The GS1 DataBar coupon: the form of its entries (a coded dialog of the dialog layer) and the
// composition of the Application Identifier 8110 data from them.
#pragma once

#include <vector>

#include "portableviews/description.h"
#include "portableviews/portdialog.h"

// Runs the form; unless it was cancelled, a composed text goes into the data field with "8" as
// the second field (segments per row) and the code is made.
void RunCouponDialog();
// Fills an empty control list and description with the form.
void BuildCouponDialog(std::vector<PortableViews::LayoutControl> &controls,
                       PortableViews::DialogDescription &description);
// The AI 8110 text composed from the ended form into `buffer` (256 bytes) and returned; empty
// after the message of an entry that cannot be encoded.
const char *BuildCouponData(const PortableViews::PortDialog &dialog, char *buffer);
