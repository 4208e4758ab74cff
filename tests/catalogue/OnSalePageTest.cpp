// One page of the on-sale search read into the catalogue state: the count,
// the paths and the page size that decides whether the scan goes on.

#include "catalogue/CatalogueState.h"
#include "catalogue/OnSaleScanner.h"
#include "support/JsonDocument.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace pricorne {
namespace {

TEST(OnSalePageTest, APageGivesItsCountPathsAndSize)
{
    struct Case {
        std::string page;
        std::int32_t visible;
        std::string total;
        std::string paths;
    };
    const Case cases[] = {
        {R"({"games":{"numFound":65,"numVisible":2,"game":[{"path":"/a/b"},{"path":"/c"}]}})", 2, "65",
            "/a/b\r\n/c\r\n"},
        // A product without a path still adds its line break.
        {R"({"games":{"numFound":"3","numVisible":"30","game":[{"name":"x"},{"path":"/d"}]}})", 30, "3", "\r\n/d\r\n"},
        // Without numVisible the page's paths count, and the size reads 0.
        {R"({"games":{"game":[{"path":"/e"}]}})", 0, "", "/e\r\n"},
        {R"({"games":{"numVisible":"many","game":[]}})", 0, "", ""},
        {R"({"games":{"numVisible":-5}})", -5, "", ""},
        // A leading number counts, the rest of the text does not.
        {R"({"games":{"numVisible":"30 rows"}})", 30, "", ""},
        {R"({"games":{"numVisible":99999999999999999999}})", 2147483647, "", ""},
    };
    for (const Case& c : cases) {
        CatalogueState state;
        state.OnSalePaths = "/kept\r\n";
        JsonDocument page;
        EXPECT_EQ(ReadOnSalePage(c.page, page, state), c.visible) << c.page;
        EXPECT_EQ(state.OnSaleTotal, c.total) << c.page;
        EXPECT_EQ(state.OnSalePaths, "/kept\r\n" + c.paths) << c.page;
    }
}

TEST(OnSalePageTest, TextThatDoesNotParseLeavesTheStateAlone)
{
    const std::string pages[] = {"", "<html>503</html>", "{}", std::string("\x1f\x8b\x08\x00", 4)};
    for (const std::string& page : pages) {
        CatalogueState state;
        state.OnSaleTotal = "12";
        state.OnSalePaths = "/kept\r\n";
        JsonDocument document;
        EXPECT_EQ(ReadOnSalePage(page, document, state), std::nullopt) << page;
        EXPECT_EQ(state.OnSaleTotal, "12");
        EXPECT_EQ(state.OnSalePaths, "/kept\r\n");
    }
}

}  // namespace
}  // namespace pricorne
