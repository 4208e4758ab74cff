/*
 * Checks what StoreEndpoints builds from one host: the catalogue feed address by language and
 * region, the on-sale search page address by start row, and the two request header lists, compared
 * in order.
 */
#include "catalogue/StoreEndpoints.h"

#include "support/TextEncoding.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

struct FeedCase {
    std::string language;  // GBK
    std::string region;
    std::string path;  // after the host
};

TEST(StoreEndpoints, FeedAddressByLanguageAndRegion)
{
    // A host with a port shows the port is kept in every address.
    const StoreEndpoints endpoints("store.example:8443");
    // The cases show the region filling both the folder and the file name, and GBK "繁中" giving
    // zh_TW whatever the region. Every other language shown, the empty one included, gives en_
    // followed by the region.
    const FeedCase cases[] = {
        {GBK("繁中"), "TW", "/supercat/TW/zh_TW/supercat-PCWIN_MAC-TW-zh_TW.json.gz"},
        {GBK("英文"), "TW", "/supercat/TW/en_TW/supercat-PCWIN_MAC-TW-en_TW.json.gz"},
        {"", "JP", "/supercat/JP/en_JP/supercat-PCWIN_MAC-JP-en_JP.json.gz"},
        {GBK("繁中"), "ZA", "/supercat/ZA/zh_TW/supercat-PCWIN_MAC-ZA-zh_TW.json.gz"},
        {GBK("英文"), "ZA", "/supercat/ZA/en_ZA/supercat-PCWIN_MAC-ZA-en_ZA.json.gz"},
        // Only the GBK "繁中" selects Chinese; its UTF-8 spelling is another text.
        {"繁中", "HK", "/supercat/HK/en_HK/supercat-PCWIN_MAC-HK-en_HK.json.gz"},
    };
    for (const FeedCase& c : cases)
        EXPECT_EQ(endpoints.FeedAddress(c.language, c.region), "https://store.example:8443" + c.path) << c.path;
}

TEST(StoreEndpoints, OnSalePagesCountThirtyRowsFromTheStart)
{
    const StoreEndpoints endpoints("127.0.0.1:1");
    const std::string prefix =
        "https://127.0.0.1:1/xsearch/store/zh_tw/usa/products?searchTerm=&filterQuery=price%3Aon-sale&start=";
    // 300000 checks that a large start is written in plain decimal; rows stays 30 whatever the
    // start.
    for (const int start : {0, 30, 60, 300000})
        EXPECT_EQ(endpoints.OnSalePageAddress(start), prefix + std::to_string(start) + "&rows=30");
}

TEST(StoreEndpoints, HeadersInTheOrderTheyAreSet)
{
    const StoreEndpoints endpoints("api.example");
    const std::string agent =
        "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/5.6.0 "
        "Chrome/45.0.2454.101 Safari/537.36 EA Download Manager Origin/10.0.1.16631";
    // Each list is compared whole, so a header added, dropped, renamed or moved fails.
    EXPECT_EQ(
        endpoints.FeedHeaders(), (RequestHeaders{{"Host", "api.example"}, {"User-Agent", agent}, {"Accept", "*/*"},
                                     {"Accept-Encoding", "gzip,deflate"}, {"Connection", "keep-alive"}}));
    // The search answer is read as text: no Accept-Encoding.
    EXPECT_EQ(endpoints.OnSaleHeaders(), (RequestHeaders{{"Host", "api.example"}, {"User-Agent", agent},
                                             {"Accept", "*/*"}, {"Connection", "keep-alive"}}));
}

}  // namespace
}  // namespace pricorne
