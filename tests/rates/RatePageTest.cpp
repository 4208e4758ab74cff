#include "rates/RateFetch.h"

#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>

namespace pricorne {
namespace {

// A page laid out as the rate site writes it, with `cell` as the rate.
std::string Page(const std::string& cell)
{
    return Utf8ToAnsi("<html><body><table class=\"result\"><tr><th>人民币 CNY</th><th>USD</th></tr>"
                      "<tr><td><p>1<p></td><td><p>") +
           cell + "</p></td><td><p>2023-10-12 09:30</p></td></tr></table></body></html>";
}

TEST(RatePage, RateOfACell)
{
    struct Case {
        std::string page;
        const char* code;
        const char* rate;
    };
    const Case cases[] = {
        {Page("4.4567"), "TWD", "4.46"},
        // The 32-bit value of 0.145 lies just below the half.
        {Page("0.145"), "USD", "0.14"},
        {Page("170"), "KRW", "170"},
        {Page("20.8513 JPY"), "JPY", "20.85"},
        {Page("0.1095 GBP"), "GBP", "0.11"},
        {Page(" 0.1095"), "GBP", "0.11"},
        {Page("0.125"), "USD", "0.13"},
        {Page("0.005"), "USD", "0"},   // 32 bits hold just under 0.005
        {Page("0.004"), "USD", "0"},
        {Page("-0.145"), "USD", "-0.14"},
        {Page("abc"), "USD", "0"},
        {Page(""), "USD", "0"},
        {"<html><p>no rate today</p></html>", "USD", "0"},
        {"", "USD", "0"},
        // The first row counts.
        {Page("7.1") + Page("9"), "USD", "7.1"},
        // Capital markup matches, but only the markup as the site writes it
        // is cut away, so the number cannot be read.
        {"<TR><TD><P>1<P></TD><TD><P>7.1</P></TD><TD><P>x", "USD", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ReadRatePage(c.page, c.code), c.rate) << c.page;
}

TEST(RatePage, Address)
{
    EXPECT_EQ(RatePageUrl("127.0.0.1:47080", "EUR"), "http://127.0.0.1:47080/hl.asp?from=CNY&to=EUR&q=1");
}

}  // namespace
}  // namespace pricorne
