// Fuzz target for the price exports: rows whose offer ids, names, amounts and
// rates are arbitrary bytes (quotes, commas, line breaks, control and
// non-GBK bytes) are written as CSV and as JSON and read back; every field
// must come back as written and every number as the same value.

#include "ExportFileReader.h"
#include "FuzzCheck.h"
#include "core/RateBook.h"
#include "history/PriceExport.h"
#include "history/UtcTime.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

using pricorne::fuzzing::Check;

bool SameNumber(const std::string& text, double value)
{
    if (!std::isfinite(value))
        return text == "null";
    return std::strtod(text.c_str(), nullptr) == value;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pricorne;
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // Fields are separated by zero bytes, four to a row; the first byte of a
    // row's id picks its region and time.
    std::vector<std::string> fields = SplitText(input, std::string_view("\0", 1));
    std::vector<ExportedPrice> prices;
    for (std::size_t i = 0; i + 3 < fields.size(); i += 4) {
        ExportedPrice price;
        price.offerId = fields[i];
        price.name = fields[i + 1];
        price.amount = fields[i + 2];
        price.value = ReadDouble(price.amount);
        price.rate = fields[i + 3];
        const unsigned pick = price.offerId.empty() ? 0 : static_cast<unsigned char>(price.offerId[0]);
        price.region = static_cast<int>(pick % kRegionCount) + 1;
        price.seen = static_cast<std::int64_t>(pick) * 86'400 * 97;
        if (pick % 3)
            price.yuan = ToYuan(Decimal::ParseLeading(price.amount), Decimal(7, 0));
        prices.push_back(std::move(price));
    }

    const std::string csv = WriteExportCsv(prices);
    Check(csv.starts_with("\xEF\xBB\xBF"));
    const auto records = testkit::ReadCsv(std::string_view(csv).substr(3));
    Check(records.has_value() && records->size() == prices.size() + 1);
    const std::string json = WriteExportJson(prices);
    const auto objects = testkit::FlatJsonReader(json).ReadArray();
    Check(objects.has_value() && objects->size() == prices.size());

    for (std::size_t i = 0; i < prices.size(); ++i) {
        const ExportedPrice& price = prices[i];
        const Region& region = RegionByIndex(price.region);
        const std::vector<std::string> expected{AnsiToUtf8(price.offerId), AnsiToUtf8(price.name), region.regionCode,
            region.currencyCode, AnsiToUtf8(price.amount), price.yuan ? price.yuan->ToText() : "",
            AnsiToUtf8(price.rate), FormatUtcTime(price.seen)};
        Check((*records)[i + 1] == expected);
        const testkit::JsonRecord& object = (*objects)[i];
        Check(object.size() == 8);
        Check(object.at("offerId") == expected[0] && object.at("name") == expected[1]);
        Check(object.at("region") == expected[2] && object.at("currency") == expected[3]);
        Check(object.at("seen") == expected[7]);
        Check(SameNumber(object.at("amount"), price.value));
        Check(price.yuan ? object.at("yuan") == price.yuan->ToText() : object.at("yuan") == "null");
        Check(SameNumber(object.at("rate"), ReadDouble(price.rate)));
    }
    return 0;
}
