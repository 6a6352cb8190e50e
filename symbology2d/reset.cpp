// Calls the reset routine of each encoder of the folder.
#include "symbology2d/reset.h"

#include "symbology2d/code16k.h"
#include "symbology2d/databar.h"
#include "symbology2d/datamatrix.h"
#include "symbology2d/gs1bits.h"
#include "symbology2d/makers.h"
#include "symbology2d/pdf417.h"
#include "symbology2d/qrcode.h"

void ResetSymbology2dGlobals() {
    ResetPdf417Globals();
    ResetDataBarGlobals();
    ResetGs1BitsGlobals();
    ResetDataMatrixGlobals();
    ResetQrCodeGlobals();
    ResetCode16KGlobals();
    InstallSymbology2dMakers();
}
