/*
 * Tests for CookieJar, which stores Set-Cookie pairs from raw response headers in a
 * KeyedTextStore, using the host as the section, and builds a Cookie header from one host's stored
 * pairs. The jar works on the store it is given, so the tests set or read that store directly to
 * check both directions. The static helpers SetCookieLines and CookieFromHeaders are checked on
 * their own: the first filters header lines, the second finds one named value.
 */
#include "support/CookieJar.h"
#include "support/KeyedTextStore.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace pricorne {
namespace {

using Cookies = std::vector<std::pair<std::string, std::string>>;

struct HeaderCase {
    const char* what;
    Cookies stored;
    std::string expected;
};

TEST(CookieJar, CookieHeaderJoinsNonBlankValuesInStoreOrder)
{
    // Each pair is written as name=value followed by "; ", the last one included. Values that are
    // empty or only spaces are skipped, and when none remain the header is empty.
    const HeaderCase cases[] = {
        {"two cookies", {{"a", "1"}, {"b", "2"}}, "a=1; b=2; "},
        {"empty value left out", {{"a", "1"}, {"e", ""}, {"b", "2"}}, "a=1; b=2; "},
        {"spaces-only value left out", {{"s", "   "}, {"a", "1"}}, "a=1; "},
        {"inner spaces kept", {{"a", "x y"}}, "a=x y; "},
        {"only blank values", {{"e", ""}, {"s", " "}}, ""},
        {"nothing stored", {}, ""},
    };
    for (const HeaderCase& c : cases) {
        KeyedTextStore store;
        for (const auto& [name, value] : c.stored)
            store.Set("store.example", name, value);
        EXPECT_EQ(CookieJar(store).CookieHeader("store.example"), c.expected) << c.what;
    }
}

TEST(CookieJar, CookieHeaderOnlyCarriesTheHostsOwnCookies)
{
    KeyedTextStore store;
    CookieJar jar(store);
    // The same cookie name under two hosts stays separate, and a host with nothing stored gives an
    // empty header.
    store.Set("one.example", "sid", "1");
    store.Set("two.example", "sid", "2");
    EXPECT_EQ(jar.CookieHeader("two.example"), "sid=2; ");
    EXPECT_EQ(jar.CookieHeader("three.example"), "");
}

TEST(CookieJar, StoresSetCookiePairsUnderTheHost)
{
    KeyedTextStore store;
    CookieJar jar(store);
    // When storing, the header name is matched regardless of letter case and the space after the
    // colon may be missing. A pair counts only if a ";" follows its value.
    const std::string headers = "Content-Type: text/plain\r\n"
                                "Set-Cookie: sid=xyz; Path=/\r\n"
                                "set-cookie:lang=en;\r\n"
                                "Set-Cookie: late=1\r\n";  // no ";" after the value: not a cookie here
    EXPECT_TRUE(jar.StoreResponseCookies("store.example", headers));
    EXPECT_EQ(store.Get("store.example", "sid"), "xyz");
    EXPECT_EQ(store.Get("store.example", "lang"), "en");
    EXPECT_EQ(store.Get("store.example", "late"), "");
    std::vector<std::string> keys;
    // Only sid and lang are stored. The count shows that the late line added no empty entry.
    EXPECT_EQ(store.GetKeys("store.example", keys), 2);
    EXPECT_EQ(store.EntryCount(), 2);
}

TEST(CookieJar, LaterCookieOfTheSameNameReplacesTheValue)
{
    KeyedTextStore store;
    CookieJar jar(store);
    jar.StoreResponseCookies("store.example", "Set-Cookie: sid=old;\r\nSet-Cookie: keep=k;\r\n");
    // The second response sets only sid. Its new value takes the old one's place, so sid stays
    // first in the header, and keep, which is not mentioned, survives.
    jar.StoreResponseCookies("store.example", "Set-Cookie: sid=new;\r\n");
    EXPECT_EQ(jar.CookieHeader("store.example"), "sid=new; keep=k; ");
}

TEST(CookieJar, NoSetCookieStoresNothing)
{
    KeyedTextStore store;
    CookieJar jar(store);
    // False when no cookie was stored, whether the headers lack Set-Cookie or are empty.
    EXPECT_FALSE(jar.StoreResponseCookies("store.example", "Content-Length: 3\r\n"));
    EXPECT_FALSE(jar.StoreResponseCookies("store.example", ""));
    EXPECT_EQ(store.EntryCount(), 0);
}

struct CookieCase {
    std::string headers;
    std::string name;
    std::string expected;
};

TEST(CookieJar, CookieFromHeadersTriesBothHeaderForms)
{
    // Unlike storing, this lookup is case-sensitive on both the header name and the cookie name.
    // An empty value under the spaced form falls back to the unspaced form (7). Among repeats of
    // one form, the first wins.
    const CookieCase cases[] = {
        {"Set-Cookie: sid=9; Path=/\r\n", "sid", "9"},
        {"Set-Cookie:sid=9;\r\n", "sid", "9"},  // second form
        {"Set-Cookie: sid=;\r\nSet-Cookie:sid=7;\r\n", "sid", "7"},  // empty first form
        {"Set-Cookie: a=1;\r\nSet-Cookie: a=2;\r\n", "a", "1"},  // first occurrence
        {"set-cookie: sid=9;\r\n", "sid", ""},  // letter case significant
        {"Set-Cookie: SID=9;\r\n", "sid", ""},
        {"Set-Cookie: sid=9\r\n", "sid", ""},  // no ";" at all
        {"Set-Cookie: other=1;\r\n", "sid", ""},
        {"", "sid", ""},
    };
    for (const CookieCase& c : cases)
        EXPECT_EQ(CookieJar::CookieFromHeaders(c.headers, c.name), c.expected) << c.headers;
}

TEST(CookieJar, SetCookieLinesKeepsOnlyThoseLinesEachEndedByCrLf)
{
    // Kept lines are rejoined, each ending in CR LF, and a last line without one gets it added.
    // The match is case-sensitive and must start the line.
    const std::pair<std::string, std::string> cases[] = {
        {"Date: x\r\nSet-Cookie: a=1;\r\nServer: y\r\nSet-Cookie:b=2\r\n", "Set-Cookie: a=1;\r\nSet-Cookie:b=2\r\n"},
        {"Set-Cookie: last=1;", "Set-Cookie: last=1;\r\n"},  // final line without CR LF
        {"set-cookie: a=1;\r\n", ""},  // letter case significant
        {"X-Set-Cookie: a=1;\r\n", ""},  // must begin the line
        // Lines are split as GBK text: a CR after a lead byte belongs to a
        // double-byte character, so that CR LF does not end the line.
        {"Set-Cookie: a=\xAC\r\nServer: x\r\n", "Set-Cookie: a=\xAC\r\nServer: x\r\n"},
        {"", ""},
    };
    for (const auto& [headers, expected] : cases)
        EXPECT_EQ(CookieJar::SetCookieLines(headers), expected) << headers;
}

}  // namespace
}  // namespace pricorne
