#pragma once
// pricorne-cli's history command: what the price store of the data folder
// holds for each offer, read without starting the program or the network.

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace pricorne {

class CliRecordWriter;

// Prints quote, low and low90 records per region in table order, then one
// cheapest record, for each offer of `offerIds`; the 90 days end at `now`.
// An offer never seen, like a folder without a store, prints nothing.
// Returns 0, or 1 after a line on `errors` when the store cannot be read.
int PrintPriceHistory(const std::vector<std::string>& offerIds, const std::string& folder, std::int64_t now,
    CliRecordWriter& out, std::FILE* errors);

}  // namespace pricorne
