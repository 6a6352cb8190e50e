// The demonstration dialogs: what a coded description and a coordinate description produce.
// Nothing in the system runs them; they are built and run only through these calls.
#pragma once

#include <vector>

#include "portableviews/description.h"

namespace PortableViews {

// Each builder fills an empty control list and an empty description.
void BuildStringDialog(std::vector<LayoutControl> &controls, DialogDescription &description);
void BuildShirtSizeDialog(std::vector<LayoutControl> &controls, DialogDescription &description);
void BuildShirtSizeColumnsDialog(std::vector<LayoutControl> &controls, DialogDescription &description);
void BuildNewProjectDialog(std::vector<LayoutControl> &controls, DialogDescription &description);
void BuildCoordinateStringDialog(std::vector<LayoutControl> &controls, DialogDescription &description);

// The "String Dialog", then the same with a long static text.
void RunStringDialogDemo();
// The coupon dialog of the application frame, run on its own (through gBuildCouponDialogHook).
void RunCouponDialogDemo();
void RunNewProjectDialogDemo();
void RunDialogDemos();
// The coordinate "String Dialog", built and run twice.
void RunDemonstrationDialog();

// The application frame's coupon dialog builder, set by the frame at start-up. Without it (or
// when it builds no controls) the coupon demonstration shows nothing.
typedef void (*DialogBuilder)(std::vector<LayoutControl> &controls, DialogDescription &description);
typedef DialogBuilder BuildCouponDialogProc;
extern BuildCouponDialogProc gBuildCouponDialogHook;

} // namespace PortableViews
