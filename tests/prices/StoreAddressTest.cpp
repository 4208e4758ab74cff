#include "prices/StoreAddress.h"

#include <gtest/gtest.h>

namespace pricorne {
namespace {

TEST(StoreAddress, PathOfAPastedAddress)
{
    const std::pair<const char*, std::optional<std::string>> cases[] = {
        {"https://www.origin.com/usa/zh-tw/store/a/b/c/", "/a/b/c"},
        {"https://www.origin.com/usa/zh-tw/store/a/b/c", "/a/b/c"},
        {"/store/a/b", "/a/b"},
        {"x/store/a//", "/a/"},  // only one trailing slash goes
        {"x/store/A/b?x=1#f", "/A/b?x=1#f"},  // kept whole, so it matches no row
        {"x/store//", "/"},
        {"", std::nullopt},
        {"https://www.origin.com/usa/a/b", std::nullopt},
        {"https://www.origin.com/usa/STORE/a/b", std::nullopt},
        {"https://www.origin.com/usa/store/", std::nullopt},  // ends right after the marker
        {"/store/", std::nullopt},
        {"x/store/a/store/b", std::nullopt},  // three pieces
        {"/store/a/store/b", std::nullopt},
        // The empty rest after the last marker is no piece, so two remain.
        {"x/store/a/store/", "/a"},
    };
    for (const auto& [address, path] : cases)
        EXPECT_EQ(StorePathOfAddress(address), path) << address;
}

}  // namespace
}  // namespace pricorne
