// Fuzz target for the texts the price and rate routines read from outside:
// a rating answer into the price cache, the cell texts made from what it
// stored, the ranking of such cells, a pasted store address, a locale list
// and a rate page. Checks that no yuan text shows "inf" or "nan", that a
// ranking caption is never empty, that a store path starts with "/", and
// that a rate read from a page, or rounded on its written digits, is sound.

#include "FuzzCheck.h"
#include "prices/LanguageNames.h"
#include "prices/PriceCache.h"
#include "prices/PriceCellText.h"
#include "prices/PriceRanking.h"
#include "prices/RatingAnswer.h"
#include "prices/StoreAddress.h"
#include "rates/RateFetch.h"
#include "support/RateText.h"
#include "support/TextHelpers.h"
#include "support/XmlDocument.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pricorne::fuzzing::Check;

bool ShowsNoBadNumber(const std::string& text)
{
    const std::string lower = pricorne::AsciiLower(text);
    return lower.find("inf") == std::string::npos && lower.find("nan") == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pricorne;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    PriceCache cache;
    XmlDocument document;
    ReadRatingAnswer(input, 1 + static_cast<int>(size % kRegionCount), document, cache);

    // Cells of every mode for what the answer stored, with rates read from
    // the input's lines, ranked like a row of the list.
    const std::vector<std::string> lines = SplitText(input, "\n");
    for (const PriceRecord& record : cache.Records()) {
        std::array<std::string, kRegionCount> cells;
        for (std::size_t slot = 0; slot < cells.size(); ++slot) {
            const float rate = ReadFloat32(lines[slot % lines.size()]);
            const std::string yuan = YuanText(record.prices[slot], rate);
            Check(ShowsNoBadNumber(yuan));
            cells[slot] = PriceCellText(static_cast<PriceDisplayMode>(slot % 3), record.prices[slot], rate);
        }
        Check(!RankingCaption(cells, PricedRegionsOf(&record)).empty());
    }

    std::array<std::string, kRegionCount> cells;
    for (std::size_t slot = 0; slot < cells.size() && slot < lines.size(); ++slot)
        cells[slot] = lines[slot];
    PricedRegions priced;
    priced.fill(true);
    Check(!RankingCaption(cells, priced).empty());

    if (const auto path = StorePathOfAddress(input))
        Check(!path->empty() && path->front() == '/');
    DescribeLanguages(input);

    // A rate read from a page is a usable rate in its shortest six-place form.
    std::string rate;
    std::string error;
    if (ReadRatePage(input, "USD", rate, error)) {
        float value = 0;
        Check(ReadRate(rate, value) && ShowsNoBadNumber(rate));
        Check(RoundDecimalText(rate, kFetchedRatePlaces) == rate);
    } else {
        Check(!error.empty() && rate.empty());
    }
    // Rounding on the written digits stays within half a unit of the last
    // place kept, and rounding again changes nothing.
    for (const std::string& line : lines) {
        const std::string rounded = RoundDecimalText(line, kFetchedRatePlaces);
        if (rounded.empty())
            continue;
        Check(RoundDecimalText(rounded, kFetchedRatePlaces) == rounded);
        const double exact = ReadDouble(line);
        if (std::fabs(exact) < 1e6)
            Check(std::fabs(ReadDouble(rounded) - exact) <= 5e-7 + 1e-9);
    }
    return 0;
}
