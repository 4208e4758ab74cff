#include "support/RateText.h"

#include "support/TextHelpers.h"

#include <cmath>
#include <limits>

namespace pricorne {

bool ReadRate(std::string_view text, float& rate)
{
    // Read wide first: the 32-bit reading turns what is too large into the
    // largest float, which would pass for a rate.
    const double wide = ReadDouble(text);
    if (!std::isfinite(wide) || wide <= 0 || wide > std::numeric_limits<float>::max())
        return false;
    const float narrow = ReadFloat32(text);
    if (!(narrow > 0))
        return false;
    rate = narrow;
    return true;
}

}  // namespace pricorne
