#pragma once
// The bodies the stand-in store answers with, built from the catalogue:
// the on-sale search page (JSON), the offer rating (XML), the exchange-rate
// page (HTML, GBK) and the small pages of the web sites.

#include <string>
#include <string_view>

namespace pricorne::devstore {

class Catalogue;
class PriceLevels;

// One page of the on-sale search: products start .. start+rows-1, with
// games.numFound (all products), games.numVisible (on this page) and
// games.game[i].path.
std::string OnSalePageJson(const Catalogue& catalogue, int start, int rows);

// The rating answer for a comma-separated id list: one entry per distinct
// requested offer that the region's rating names, in request order, priced in
// the currency, at the price level `levels` sets (none: the generated
// prices). False (and no body) when country or currency is unknown.
bool RatingXml(const Catalogue& catalogue, std::string_view country, std::string_view currency,
    std::string_view offerIds, std::string& xml, const PriceLevels* levels = nullptr);

// The rate page for "from" and "to" currency codes and an amount text, GBK
// encoded; it holds the table row with the rate only for from=CNY, one of
// the 18 currencies and amount 1.
std::string RatePageHtml(std::string_view from, std::string_view to, std::string_view amount);

// A plain HTML page with a title and one paragraph (text is escaped).
std::string SimplePageHtml(std::string_view title, std::string_view text);

}  // namespace pricorne::devstore
