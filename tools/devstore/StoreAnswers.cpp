/*
 * Builds response bodies as strings from a Catalogue. The on-sale page is JSON, with texts passed
 * through AppendJsonEscaped. The rating answer and the small pages are markup built with the local
 * escaping helpers. The rate page is assembled in UTF-8 and converted at the end, and only
 * RatingXml reads a PriceLevels, to scale final prices per offer.
 */
#include "StoreAnswers.h"

#include "PriceLevels.h"

#include "Catalogue.h"
#include "CatalogueGenerator.h"
#include "StoreRegions.h"
#include "support/TextEncoding.h"
#include "support/TextHelpers.h"

#include <set>

namespace pricorne::devstore {

namespace {

// Replaces &, <, > and " with entities and copies every other byte unchanged, UTF-8 sequences
// included.
void AppendMarkupEscaped(std::string& out, std::string_view text)
{
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
}

// Writes <name>text</name>; only the text is escaped, so name must already be a valid tag name.
void AppendElement(std::string& out, std::string_view name, std::string_view text)
{
    out += '<';
    out += name;
    out += '>';
    AppendMarkupEscaped(out, text);
    out += "</";
    out += name;
    out += '>';
}

}  // namespace

std::string OnSalePageJson(const Catalogue& catalogue, int start, int rows)
{
    const auto& products = catalogue.OnSaleProducts();
    const int total = static_cast<int>(products.size());
    // Clamps start into [0, total] and the count to what is left: with 25 products, start 20 and
    // rows 10, first is 20 and count 5, while rows is still echoed as 10.
    const int first = start < 0 ? 0 : start > total ? total : start;
    const int count = rows <= 0 ? 0 : (total - first < rows ? total - first : rows);
    std::string json = "{\"games\":{\"numFound\":" + std::to_string(total) +
                       ",\"numVisible\":" + std::to_string(count) + ",\"start\":" + std::to_string(first) +
                       ",\"rows\":" + std::to_string(rows) + ",\"game\":[";
    for (int i = first; i < first + count; ++i) {
        const OnSaleProduct& product = products[static_cast<std::size_t>(i)];
        if (i > first)
            json += ',';
        json += '{';
        // A product without a path, or without an offer (offerIndex below 0), omits those fields;
        // platform and rank are always written.
        if (product.hasPath) {
            json += "\"path\":\"";
            AppendJsonEscaped(json, product.path);
            json += "\",";
        }
        if (product.offerIndex >= 0) {
            const CatalogueOffer& offer = catalogue.Offers()[static_cast<std::size_t>(product.offerIndex)];
            json += "\"offerId\":\"";
            AppendJsonEscaped(json, offer.offerId);
            json += "\",\"itemName\":\"";
            AppendJsonEscaped(json, offer.itemName);
            json += "\",\"discountPercent\":" + std::to_string(offer.discountPercent) + ",";
        }
        // Rank is the 1-based position in the whole list, so the page in the example above starts
        // at rank 21.
        json += "\"platform\":\"PCWIN\",\"rank\":" + std::to_string(i + 1) + "}";
    }
    json += "]}}";
    return json;
}

bool RatingXml(const Catalogue& catalogue, std::string_view country, std::string_view currency,
    std::string_view offerIds, std::string& xml, const PriceLevels* levels)
{
    const StoreRegion* region = FindRegionByCode(country);
    const StoreRegion* money = FindRegionByCurrency(currency);
    if (!region || !money)
        return false;
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<offerRatingResults>";
    std::set<std::string, std::less<>> answered;
    for (const std::string& id : SplitText(offerIds, ",")) {
        const CatalogueOffer* offer = catalogue.FindOffer(id);
        // Skips ids the catalogue lacks, repeats of an id already seen, and offers the region does
        // not rate, so entries follow the first occurrence of each id in the request.
        if (!offer || !answered.insert(id).second || !Catalogue::RatedIn(*offer, *region))
            continue;
        out += "<offer>";
        AppendElement(out, "offerId", offer->offerId);
        AppendElement(out, "offerType", offer->offerType);
        // Which offers appear depends on the country's region, while prices use the currency's
        // region, so a TW request in USD lists TW-rated offers at dollar prices.
        if (Catalogue::RatingHasAmount(*offer, *region)) {
            out += "<rating>";
            AppendElement(out, "currency", money->currency);
            AppendElement(out, "originalUnitPrice", Catalogue::ListPrice(*offer, *money));
            AppendElement(out, "quantity", "1");
            AppendElement(out, "finalTotalAmount",
                Catalogue::FinalPrice(*offer, *money, levels ? levels->PercentFor(offer->offerId) : 100));
            // The rate is a fraction, so a 25 percent discount gives 0.25; offers not on sale
            // report 0 even when discountPercent is set.
            AppendElement(out, "totalDiscountRate", FormatG13(offer->onSale ? offer->discountPercent / 100.0 : 0.0));
            out += "<promotions/></rating>";
        }
        // An empty purchasable flag is reported as "N".
        AppendElement(out, "isPurchasable", offer->isPurchasable.empty() ? "N" : offer->isPurchasable);
        out += "</offer>";
    }
    out += "</offerRatingResults>\n";
    // xml is assigned only here, so for an unknown country or currency the caller's string is left
    // as it was.
    xml = std::move(out);
    return true;
}

std::string RatePageHtml(std::string_view from, std::string_view to, std::string_view amount)
{
    const StoreRegion* region = FindRegionByCurrency(to);
    std::string page =
        "<!DOCTYPE html>\n<html><head><meta http-equiv=\"Content-Type\" content=\"text/html; charset=gb2312\">"
        "<title>人民币汇率换算</title></head>\n<body><div class=\"main\"><h1>汇率换算结果</h1>\n";
    // The rate row appears only when the amount text is exactly "1" and the target currency
    // belongs to a listed region; "1.0" or an unknown code gets the error paragraph.
    if (from == "CNY" && region && amount == "1") {
        page += "<table class=\"result\"><tr><th>人民币 CNY</th><th>";
        page += region->currency;
        page += "</th><th>更新时间</th></tr><tr><td><p>1<p></td><td><p>";
        page += region->rateCell;
        page += "</p></td><td><p>2023-10-12 09:30</p></td></tr></table>\n";
    } else {
        page += "<p class=\"error\">暂不支持该货币的换算</p>\n";
    }
    page += "<p>数据仅供参考, 交易时以银行柜台成交价为准。</p></div></body></html>\n";
    // The page is built in UTF-8 and converted in one pass by Utf8ToAnsi into the GBK bytes the
    // head's charset declares.
    return Utf8ToAnsi(page);
}

std::string SimplePageHtml(std::string_view title, std::string_view text)
{
    std::string page = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>";
    AppendMarkupEscaped(page, title);
    page += "</title></head><body><h1>";
    AppendMarkupEscaped(page, title);
    page += "</h1><p>";
    AppendMarkupEscaped(page, text);
    page += "</p></body></html>\n";
    return page;
}

}  // namespace pricorne::devstore
