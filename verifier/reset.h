// Start-up values of every global of the verifier.
#pragma once

void ResetVerifierGlobals();
