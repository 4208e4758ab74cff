#pragma once
// The store web service as the catalogue routines call it: the address of
// the catalogue feed for a language and data region, the address of a page
// of the on-sale search, and the request headers each of them is sent with,
// in the order they are set.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace pricorne {

class HttpRequest;

// Header names and values in the order they are set on a request.
using RequestHeaders = std::vector<std::pair<std::string, std::string>>;

// The address of an offer's page on the store's web site (host or
// host:port) for its store path ("/..."); the store's front page for an
// empty path.
std::string StorePageAddress(const std::string& storeWebHost, const std::string& storePath);

class StoreEndpoints {
public:
    // The User-Agent of the catalogue feed and the on-sale search.
    static constexpr const char* kStoreUserAgent =
        "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/5.6.0 "
        "Chrome/45.0.2454.101 Safari/537.36 EA Download Manager Origin/10.0.1.16631";
    // Products per page of the on-sale search: part of the address and of
    // the rule that a shorter page is the last.
    static constexpr int kOnSalePageRows = 30;

    // apiHost is the store API host, "host" or "host:port".
    explicit StoreEndpoints(std::string apiHost);

    // The gzip catalogue feed of `region` (two capitals): traditional Chinese
    // texts when `language` is "繁中" (GBK), English texts otherwise.
    std::string FeedAddress(std::string_view language, std::string_view region) const;
    // The page of the on-sale search whose first product is number `start`
    // (from 0).
    std::string OnSalePageAddress(int start) const;

    RequestHeaders FeedHeaders() const;
    RequestHeaders OnSaleHeaders() const;

    // Sets the headers on an opened request, in their order.
    static void ApplyHeaders(HttpRequest& request, const RequestHeaders& headers);

private:
    std::string apiHost_;
};

}  // namespace pricorne
