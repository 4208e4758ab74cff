// Fuzz target for the target price a user types (the command line's
// "watch add ID TARGET" and the window's question): an accepted text gives a
// finite figure of at least 0 that the cells' rounding leaves as it is, and
// the percent-encoding of an offer id keeps only unreserved bytes.

#include "FuzzCheck.h"
#include "support/TextHelpers.h"
#include "watch/TargetPrice.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pricorne;
    using pricorne::fuzzing::Check;
    const std::string input(reinterpret_cast<const char*>(data), size);
    double yuan = -1;
    if (ReadTargetYuan(input, yuan)) {
        Check(std::isfinite(yuan) && yuan >= 0);
        double again = -1;
        Check(ReadTargetYuan(YuanFigureText(yuan), again) && again == RoundHalfAway(yuan, 2));
    }
    const std::string encoded = PercentEncode(input);
    Check(encoded.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-._~%") ==
          std::string::npos);
    return 0;
}
