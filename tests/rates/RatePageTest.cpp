/*
 * Tests for the rate fetch. ReadRatePage takes the rate from a page's first result row and writes
 * it out only on success. ReadRateAnswer puts an HTTP status check in front of that.
 * RateFetchNotice builds the closing message from the failed codes and the save result, and
 * RatePageUrl builds the request address. Each table-driven test seeds the outputs with a sentinel
 * such as "stale", so a refused page can be seen to leave the old rate untouched.
 */
#include "rates/RateFetch.h"

#include "core/RegionTable.h"
#include "support/TextEncoding.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pricorne {
namespace {

// A page laid out as the rate site writes it, with `cell` as the rate.
std::string Page(const std::string& cell)
{
    // The fixed markup goes through Utf8ToAnsi, so the page is in the narrow encoding the parser
    // reads, while the rate cell is appended raw so that a case can put any text there. The first
    // cell of the row holds 1 and the third holds a time, so the rate is always the second cell.
    return Utf8ToAnsi("<html><body><table class=\"result\"><tr><th>人民币 CNY</th><th>USD</th></tr>"
                      "<tr><td><p>1<p></td><td><p>") +
           cell + "</p></td><td><p>2023-10-12 09:30</p></td></tr></table></body></html>";
}

TEST(RatePage, RateOfACellKeepsThePagesPrecision)
{
    struct Case {
        std::string page;
        const char* code;
        const char* rate;
    };
    // Worked rounding: 0.12345675 and 0.1234565 both round at the sixth place to 0.123457, while
    // 0.12345649 keeps 0.123456 because its seventh digit is 4. Trailing zeros and a unit suffix
    // are dropped ("170.000" gives "170"), a leading space is skipped, and exponent form is
    // written out in plain decimals (1.5e-3 gives 0.0015). The code passed differs from the
    // header's USD in several cases, and the rate is still read.
    const Case cases[] = {
        {Page("4.4567"), "TWD", "4.4567"},
        {Page("0.1389"), "USD", "0.1389"},
        {Page("0.145"), "USD", "0.145"},
        {Page("170"), "KRW", "170"},
        {Page("170.000"), "KRW", "170"},
        {Page("20.8513 JPY"), "JPY", "20.8513"},
        {Page("0.1095 GBP"), "GBP", "0.1095"},
        {Page(" 0.1095"), "GBP", "0.1095"},
        {Page("0.005"), "USD", "0.005"},
        // More than six places: rounded half away from zero on the page's digits.
        {Page("0.12345675"), "USD", "0.123457"},
        {Page("0.1234565"), "USD", "0.123457"},
        {Page("0.12345649"), "USD", "0.123456"},
        {Page("1.5e-3"), "USD", "0.0015"},
        // The first row counts.
        {Page("7.1") + Page("9"), "USD", "7.1"},
    };
    for (const Case& c : cases) {
        // Seeded so that a success must overwrite it.
        std::string rate = "stale";
        std::string error;
        EXPECT_TRUE(ReadRatePage(c.page, c.code, rate, error)) << c.page << ": " << error;
        EXPECT_EQ(rate, c.rate) << c.page;
    }
}

TEST(RatePage, PagesWithoutAUsableRateAreRefused)
{
    struct Case {
        std::string page;
        std::string error;
    };
    // Every refused cell gives this tail after its quoted text. The quote is cut to 40 characters,
    // so the 100000-digit cell shows only 40 nines. Zero, negatives, nan, inf, 1e309 and 3.5e38
    // are refused, and so is 0.0000004, which would be 0 at six places.
    const std::string notARate = "\" is not a finite number greater than zero";
    const Case cases[] = {
        {Page("-0.1385"), "\"-0.1385" + notARate},
        {Page(std::string(100000, '9')), "\"" + std::string(40, '9') + notARate},
        {Page("1e309"), "\"1e309" + notARate},
        {Page("3.5e38"), "\"3.5e38" + notARate},
        {Page("0"), "\"0" + notARate},
        {Page("0.0000004"), "\"0.0000004" + notARate},
        {Page("nan"), "\"nan" + notARate},
        {Page("inf"), "\"inf" + notARate},
        {Page("abc"), "\"abc" + notARate},
        {Page(""), "\"" + notARate},
        {"<html><p>no rate today</p></html>", "no rate row on the page"},
        {"", "no rate row on the page"},
        // Capital markup matches, but only the markup as the site writes it
        // is cut away, so the number cannot be read.
        {"<TR><TD><P>1<P></TD><TD><P>7.1</P></TD><TD><P>x",
            "\"" + std::string("<TR><TD><P>1<P></TD><TD><P>7.1</P></TD><TD><P>").substr(0, 40) + notARate},
    };
    for (const Case& c : cases) {
        std::string rate = "stale";
        std::string error;
        // Messages show only the first 200 characters, so the 100000-digit case does not flood the
        // output.
        EXPECT_FALSE(ReadRatePage(c.page, "USD", rate, error)) << c.page.substr(0, 200);
        EXPECT_EQ(rate, "stale") << c.page.substr(0, 200);
        EXPECT_EQ(error, c.error) << c.page.substr(0, 200);
    }
}

TEST(RatePage, AnAnswerCountsOnlyWithStatus200AndAUsableRate)
{
    struct Case {
        int status;
        std::string page;
        bool ok;
        std::string rateOrError;
    };
    // A non-200 status fails even with a good page (503 with a valid rate). Status 0 means no
    // answer, and the error then includes the transport message passed as the second argument.
    const Case cases[] = {
        {200, Page("0.1389"), true, "0.1389"},
        {200, Page("-0.1385"), false, "\"-0.1385\" is not a finite number greater than zero"},
        {200, "<html></html>", false, "no rate row on the page"},
        {503, Page("0.1389"), false, "HTTP status 503"},
        {404, "", false, "HTTP status 404"},
        {0, "", false, "no answer (connection refused)"},
    };
    for (const Case& c : cases) {
        std::string rate;
        std::string error;
        EXPECT_EQ(ReadRateAnswer(c.status, "connection refused", c.page, "USD", rate, error), c.ok) << c.status;
        EXPECT_EQ(c.ok ? rate : error, c.rateOrError) << c.status;
    }
}

TEST(RatePage, TheEndingNoticeNamesWhatFailed)
{
    std::vector<std::string> all;
    // Gathers every currency code of the region table in table order. When all of them fail, the
    // notice switches to its query-failed form and lists them in that order.
    for (const Region& region : RegionTable())
        all.push_back(region.currencyCode);
    struct Case {
        std::vector<std::string> failed;
        bool saved;
        std::string saveError;
        std::string notice;
    };
    // Failed codes are listed comma-separated in the order given, not sorted (KRW, USD, CAD). A
    // failed save replaces the success text with the save error, and the failed-code list is still
    // appended after it.
    const Case cases[] = {
        {{}, true, "", "汇率查询完成,已保存方便下次使用! (长时间不更新可能微小有误差)"},
        {{"USD"}, true, "", "汇率查询完成,已保存方便下次使用! 未能更新(保留原汇率): USD"},
        {{"KRW", "USD", "CAD"}, true, "", "汇率查询完成,已保存方便下次使用! 未能更新(保留原汇率): KRW, USD, CAD"},
        {{}, false, "cannot write the new file: No space left on device",
            "汇率保存失败: cannot write the new file: No space left on device"},
        {{"EUR"}, false, "not a regular file", "汇率保存失败: not a regular file 未能更新(保留原汇率): EUR"},
        {all, true, "",
            "汇率查询失败,未能更新(保留原汇率): TWD, HKD, KRW, SGD, JPY, RUB, THB, USD, EUR, GBP, AUD, PLN, SEK, NOK, "
            "BRL, INR, ZAR, CAD"},
    };
    // RateFetchNotice returns the narrow encoding, so it is turned back into UTF-8 to compare with
    // these literals.
    for (const Case& c : cases)
        EXPECT_EQ(AnsiToUtf8(RateFetchNotice(c.failed, c.saved, c.saveError)), c.notice);
}

TEST(RatePage, Address)
{
    // The host is used as given, port included; CNY is the fixed source and the currency goes in
    // the to parameter.
    EXPECT_EQ(RatePageUrl("127.0.0.1:47080", "EUR"), "http://127.0.0.1:47080/hl.asp?from=CNY&to=EUR&q=1");
}

}  // namespace
}  // namespace pricorne
