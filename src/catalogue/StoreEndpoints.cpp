/*
 * Builds the store addresses and header lists from the API host given at construction. FeedAddress
 * and OnSalePageAddress join that host with fixed paths, and ApplyHeaders sets a header list on an
 * opened request in its given order.
 */
#include "catalogue/StoreEndpoints.h"

#include "support/HttpRequest.h"
#include "support/TextEncoding.h"

namespace pricorne {

std::string StorePageAddress(const std::string& storeWebHost, const std::string& storePath)
{
    // The path is appended as is, so it needs its leading "/"; an empty path ends the address at
    // ".../store".
    return "https://" + storeWebHost + "/usa/zh-tw/store" + storePath;
}

StoreEndpoints::StoreEndpoints(std::string apiHost) : apiHost_(std::move(apiHost)) { }

std::string StoreEndpoints::FeedAddress(std::string_view language, std::string_view region) const
{
    const std::string c(region);
    const std::string base = "https://" + apiHost_ + "/supercat/" + c;
    // The comparison is with the GBK bytes of "繁中", so `language` must be GBK text; for region
    // "TW" any other language gives ".../supercat/TW/en_TW/supercat-PCWIN_MAC-TW-en_TW.json.gz".
    if (language == GBK("繁中"))
        return base + "/zh_TW/supercat-PCWIN_MAC-" + c + "-zh_TW.json.gz";
    return base + "/en_" + c + "/supercat-PCWIN_MAC-" + c + "-en_" + c + ".json.gz";
}

std::string StoreEndpoints::OnSalePageAddress(int start) const
{
    // `start` counts products, not pages: the scanner passes page number times kOnSalePageRows, so
    // page 2 asks for start=60&rows=30.
    return "https://" + apiHost_ +
           "/xsearch/store/zh_tw/usa/products?searchTerm=&filterQuery=price%3Aon-sale&start=" + std::to_string(start) +
           "&rows=" + std::to_string(kOnSalePageRows);
}

RequestHeaders StoreEndpoints::FeedHeaders() const
{
    // Only the feed asks for a gzip or deflate body; the on-sale headers below have no
    // Accept-Encoding.
    return {{"Host", apiHost_}, {"User-Agent", kStoreUserAgent}, {"Accept", "*/*"}, {"Accept-Encoding", "gzip,deflate"},
        {"Connection", "keep-alive"}};
}

RequestHeaders StoreEndpoints::OnSaleHeaders() const
{
    return {{"Host", apiHost_}, {"User-Agent", kStoreUserAgent}, {"Accept", "*/*"}, {"Connection", "keep-alive"}};
}

void StoreEndpoints::ApplyHeaders(HttpRequest& request, const RequestHeaders& headers)
{
    for (const auto& [name, value] : headers)
        request.SetRequestHeader(name, value);
}

}  // namespace pricorne
