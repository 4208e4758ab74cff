// Fuzz target for the texts the price and rate routines read from outside:
// a rating answer into the price cache, the cell texts and the ranking made
// from what it stored, a pasted store address, a locale list and a rate
// page. Checks that no yuan text shows "inf" or "nan", that a ranking is in
// order and its caption never empty, that a store path starts with "/", and
// that a rate read from a page, or rounded on its written digits, is sound.

#include "FuzzCheck.h"
#include "core/PriceCache.h"
#include "core/Ranking.h"
#include "core/RateBook.h"
#include "prices/LanguageNames.h"
#include "prices/PriceCellText.h"
#include "prices/PriceRanking.h"
#include "prices/RatingAnswer.h"
#include "prices/StoreAddress.h"
#include "rates/RateFetch.h"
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
    // the input's lines, and its ranking.
    const std::vector<std::string> lines = SplitText(input, "\n");
    RateBook rates;
    for (std::size_t slot = 0; slot < kRegionCount; ++slot)
        rates.SetRate(slot, ParseRate(lines[slot % lines.size()]));
    for (const PriceRecord& record : cache.Records()) {
        for (std::size_t slot = 0; slot < kRegionCount; ++slot) {
            const std::optional<Decimal> yuan = rates.ToYuan(slot, record.prices[slot].amount);
            Check(ShowsNoBadNumber(YuanText(yuan)));
            for (int mode = 0; mode < 3; ++mode)
                PriceCellText(static_cast<PriceDisplayMode>(mode), record.prices[slot], yuan);
        }
        const std::vector<RankedRegion> ranked = RankRegions(record, rates);
        for (std::size_t i = 1; i < ranked.size(); ++i)
            Check(!(ranked[i].yuan < ranked[i - 1].yuan));
        Check(!RankingCaption(&record, rates, static_cast<PriceDisplayMode>(size % 3)).empty());
    }

    if (const auto path = StorePathOfAddress(input))
        Check(!path->empty() && path->front() == '/');
    DescribeLanguages(input);

    // A rate read from a page is a usable rate in its shortest six-place form.
    std::string rate;
    std::string error;
    if (ReadRatePage(input, "USD", rate, error)) {
        Check(ParseRate(rate) && ShowsNoBadNumber(rate));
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
