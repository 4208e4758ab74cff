#pragma once
// Turns one offer's recorded history into what the price history window
// shows: each entry converted into yuan with the rate recorded with it.

#include <cstdint>
#include <string>
#include <vector>

#include "history/PriceHistoryTypes.h"
#include "platform/PriceHistoryView.h"

namespace pricorne {

// The window's content for the game `name` with `entries` (one offer's,
// regions in table order, oldest first); the 90 days end at `now`.
PriceHistoryView BuildHistoryView(const std::string& name, const std::vector<PriceEntry>& entries, std::int64_t now);

}  // namespace pricorne
