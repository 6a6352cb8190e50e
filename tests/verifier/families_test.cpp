// Symbols of the system's encoder in the export's EPS form, read by the EPS reader and verified.
#include "tests/verifier/verifier_fixture.h"

#include "verifier/decode.h"

TEST_F(VerifierTest, Ean13Passes) {
    Make(kFamilyEan13, "501234567890");
    const std::string log = VerifyBars(ExportBars());
    std::printf("%s\n", log.c_str());
    EXPECT_TRUE(Holds(log, "Within readable specification - PASS\r\r"));
}
