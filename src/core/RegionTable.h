#pragma once
// The 18 store regions whose prices the program compares, in the one order
// that every multi-region list and loop follows: chooser names, price columns
// of the game list, price slots, rate boxes and their INI keys, the price
// query and the ranking.

#include <array>
#include <string>
#include <string_view>

namespace pricorne {

struct Region {
    int number;  // 1 to 18
    std::string chooserName;  // item of the chooser's region box
    std::string shortName;  // price column header and ranking label
    std::string regionCode;  // two capitals: the store's country and data region
    std::string currencyCode;  // ISO 4217: the store's currency and the rate's INI key
    int priceColumn;  // column of the game list: 5 + number
    std::string rateBox;  // form name of the rate box
    std::string rateLabel;  // text of the label beside it
};

constexpr int kRegionCount = 18;

// Every region, in table order.
const std::array<Region, kRegionCount>& RegionTable();

// Region n (1 to 18); region 1 for a number outside that range.
const Region& RegionByIndex(int n);

// The region whose currency code equals `code` exactly; null for none.
const Region* RegionByCurrency(std::string_view code);

// The region code whose chooser name equals `name` exactly; "TW" otherwise.
std::string RegionCodeByName(const std::string& name);

}  // namespace pricorne
