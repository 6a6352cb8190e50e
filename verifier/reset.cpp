// Start-up values of every global of the verifier, area by area.
#include "verifier/reset.h"

#include "verifier/decode.h"
#include "verifier/inputs.h"
#include "verifier/log.h"
#include "verifier/results.h"
#include "verifier/run.h"

void ResetVerifierGlobals() {
    ResetVerifierLogGlobals();
    ResetVerifierRunGlobals();
    ResetVerifierInputGlobals();
    ResetVerifierDecodeGlobals();
    ResetVerifierResultsGlobals();
}
