#pragma once
// The caption of the ranking label: one game's regions ranked by their price
// in yuan, cheapest first, each written as its price cell would show it in
// the display mode checked.

#include <string>

#include "core/PriceCache.h"
#include "core/RateBook.h"
#include "prices/PriceCellText.h"

namespace pricorne {

// The most regions a ranking shows.
constexpr int kRankingLength = 10;

// The (at most ten) cheapest regions of `record` in yuan, equal amounts in
// region order, written as "台湾(13.48) < 香港(14.02) " with one trailing
// blank: the yuan figure, or in the source-only mode the amount as the store
// wrote it. Then the regions whose answer named the game without an amount
// ("无价格: 香港, 日本") and those whose answer to the last query failed,
// with why ("未能查询: 台湾 (连接中断), 日本 (HTTP 503)"), a blank between
// the two. "未查询/无价格/免费" without a record, or when there is nothing of
// the three to say.
std::string RankingCaption(const PriceRecord* record, const RateBook& rates, PriceDisplayMode mode);

}  // namespace pricorne
