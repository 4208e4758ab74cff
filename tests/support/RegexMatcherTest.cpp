/*
 * Checks RegexMatcher. Create compiles a pattern, by default ignoring letter case and finding
 * every match. Execute keeps all matches of a text, and the readers take match and group numbers
 * from 1, giving empty text when a number is out of range. Text is treated as GBK, runaway
 * backtracking ends in no match, and a failed Create leaves an empty matcher.
 */
#include "support/RegexMatcher.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace pricorne {
namespace {

// The lazy group takes just the rate cell up to the first </p>. Because . does not cross a line
// feed, the whole row must sit on one line.
const char kRatePattern[] = "<tr><td><p>1<p></td><td><p>(.*?)</p></td><td><p>";
const char kCookiePattern[] = "Set-Cookie: ?(.*?)=(.*?);";

TEST(RegexMatcher, CutsTheRateRowOutOfAPage)
{
    const std::string row = "<tr><td><p>1<p></td><td><p>4.4512</p></td><td><p>";
    // The header row fails on its first cell, the second row is row, and the third matches only
    // because case is ignored.
    const std::string page = "<html><body><table>\r\n"
                             "<tr><td><p>Amount<p></td><td><p>Rate</p></td><td><p>x</p></td></tr>\r\n" +
                             row + "0.2246</p></td></tr>\r\n" +
                             "<TR><TD><P>1<P></TD><TD><P>9.9</P></TD><TD><P>\r\n</table></body></html>";
    RegexMatcher regex;
    ASSERT_TRUE(regex.Create(kRatePattern));
    EXPECT_EQ(regex.Execute(page), 2);
    EXPECT_EQ(regex.MatchText(1), row);
    EXPECT_EQ(regex.SubMatchText(1, 1), "4.4512");
    EXPECT_EQ(regex.SubMatchText(2, 1), "9.9");  // letter case ignored
    EXPECT_EQ(regex.SubMatchCount(), 1);
}

TEST(RegexMatcher, DotStopsAtALineFeed)
{
    RegexMatcher regex;
    regex.Create(kRatePattern);
    // The line feed inside the rate stops the lazy group, so the row gives no match at all.
    EXPECT_EQ(regex.Execute("<tr><td><p>1<p></td><td><p>4.\n45</p></td><td><p>"), 0);
    EXPECT_EQ(regex.MatchText(1), "");
}

struct CookieCase {
    const char* headers;
    std::vector<std::pair<std::string, std::string>> cookies;
};

TEST(RegexMatcher, ReadsCookiesOutOfResponseHeaders)
{
    const CookieCase cases[] = {
        {"HTTP/1.1 200 OK\r\nSet-Cookie: sid=abc; Path=/\r\nContent-Type: text/html\r\n", {{"sid", "abc"}}},
        {"set-cookie:lang=zh_CN; HttpOnly\r\nSET-COOKIE: theme=dark;\r\n", {{"lang", "zh_CN"}, {"theme", "dark"}}},
        // The name stops at the first "=", the value at the first ";".
        {"Set-Cookie: token=a=b==; Secure\r\n", {{"token", "a=b=="}}},
        // A cookie without ";" on its line cannot reach across the line feed.
        {"Set-Cookie: bare=1\r\nSet-Cookie: next=2;\r\n", {{"next", "2"}}},
        {"Set-Cookie: =empty;\r\n", {{"", "empty"}}},
        {"Content-Length: 0\r\n", {}},
        {"", {}},
    };
    for (const CookieCase& c : cases) {
        RegexMatcher regex;
        regex.Create(kCookiePattern);
        EXPECT_EQ(regex.Execute(c.headers), static_cast<int>(c.cookies.size())) << c.headers;
        ASSERT_EQ(regex.MatchCount(), static_cast<int>(c.cookies.size())) << c.headers;
        for (int i = 1; i <= regex.MatchCount(); ++i) {
            EXPECT_EQ(regex.SubMatchText(i, 1), c.cookies[i - 1].first) << c.headers;
            EXPECT_EQ(regex.SubMatchText(i, 2), c.cookies[i - 1].second) << c.headers;
        }
    }
}

TEST(RegexMatcher, NumbersPastTheLastMatchOrGroupGiveEmptyText)
{
    RegexMatcher regex;
    regex.Create(kCookiePattern);
    EXPECT_EQ(regex.Execute("no cookies here"), 0);
    EXPECT_EQ(regex.MatchCount(), 0);
    // With no match SubMatchCount is 0, though the pattern has two groups; it reports 2 once a
    // match exists.
    EXPECT_EQ(regex.SubMatchCount(), 0);
    EXPECT_EQ(regex.MatchText(1), "");
    EXPECT_EQ(regex.SubMatchText(1, 1), "");

    ASSERT_EQ(regex.Execute("Set-Cookie: a=1;"), 1);
    // Match and group numbers both start at 1, so 0, negatives and anything past the end give
    // empty text.
    const std::pair<int, int> outside[] = {{0, 1}, {2, 1}, {-1, 1}, {1, 0}, {1, 3}, {1, -2}};
    for (const auto& [n, k] : outside)
        EXPECT_EQ(regex.SubMatchText(n, k), "") << n << "," << k;
    EXPECT_EQ(regex.MatchText(0), "");
    EXPECT_EQ(regex.MatchText(2), "");
    EXPECT_EQ(regex.SubMatchCount(), 2);
}

TEST(RegexMatcher, GroupOutsideTheMatchIsEmpty)
{
    RegexMatcher regex;
    // On b the first alternative takes no part and the optional (c) matches nothing, so groups 1
    // and 3 read empty, like out-of-range numbers.
    regex.Create("(a)|(b)(c)?");
    ASSERT_EQ(regex.Execute("b"), 1);
    EXPECT_EQ(regex.SubMatchCount(), 3);
    EXPECT_EQ(regex.SubMatchText(1, 1), "");
    EXPECT_EQ(regex.SubMatchText(1, 2), "b");
    EXPECT_EQ(regex.SubMatchText(1, 3), "");
}

TEST(RegexMatcher, NewPatternDiscardsEarlierMatches)
{
    RegexMatcher regex;
    regex.Create(kCookiePattern);
    ASSERT_EQ(regex.Execute("Set-Cookie: a=1;"), 1);
    ASSERT_TRUE(regex.Create("x"));
    EXPECT_EQ(regex.GetPattern(), "x");
    EXPECT_EQ(regex.MatchCount(), 0);
    EXPECT_EQ(regex.MatchText(1), "");
    EXPECT_EQ(regex.SubMatchCount(), 0);
}

TEST(RegexMatcher, BadPatternFindsNothing)
{
    RegexMatcher regex;
    regex.Create("a");
    ASSERT_EQ(regex.Execute("a"), 1);
    // Each failing Create clears the pattern and the earlier matches. After that Execute finds
    // nothing, and Replace returns empty text rather than the input.
    for (const char* bad : {"(", "a)", "[z-a]", "*x", "(?<"}) {
        EXPECT_FALSE(regex.Create(bad)) << bad;
        EXPECT_EQ(regex.GetPattern(), "") << bad;
        EXPECT_EQ(regex.MatchCount(), 0) << bad;
        EXPECT_EQ(regex.Execute("a ( ) * x"), 0) << bad;
        EXPECT_EQ(regex.Replace("a", "b"), "") << bad;
    }
    EXPECT_EQ(RegexMatcher().Execute("text"), 0);
    EXPECT_EQ(RegexMatcher().GetPattern(), "");
}

struct FlagCase {
    const char* pattern;
    bool ignoreCase;
    bool multiline;
    bool global;
    const char* text;
    int matches;
};

TEST(RegexMatcher, FlagsChangeWhatMatches)
{
    // Without ignoreCase, upper-case text defeats the lower-case pattern. Without multiline, ^ and
    // $ match only at the ends of the whole text. Without global, Execute stops at the first
    // match.
    const FlagCase cases[] = {
        {"set-cookie", true, true, true, "Set-Cookie SET-COOKIE", 2},
        {"set-cookie", false, true, true, "Set-Cookie SET-COOKIE", 0},
        {"^b$", true, true, true, "a\nb\nb", 2},
        {"^b$", true, false, true, "a\nb\nb", 0},
        {"b", true, true, false, "abcb", 1},
        {"b", true, true, true, "abcb", 2},
    };
    for (const FlagCase& c : cases) {
        RegexMatcher regex;
        ASSERT_TRUE(regex.Create(c.pattern, c.ignoreCase, c.multiline, c.global)) << c.pattern;
        EXPECT_EQ(regex.Execute(c.text), c.matches) << c.pattern << " on " << c.text;
    }
}

TEST(RegexMatcher, MatchesStartOnCharacterBoundaries)
{
    // B0 41 is one GBK character whose second byte is the letter A.
    const std::string text = "\xB0\x41"
                             "A\xD6\xD0";
    RegexMatcher regex;
    regex.Create("A", false);
    // The A that is the trail byte of the first character is skipped, so the only match is the
    // standalone A.
    ASSERT_EQ(regex.Execute(text), 1);
    EXPECT_EQ(regex.MatchText(1), "A");
    EXPECT_EQ(regex.Replace(text, "[$&]"), "\xB0\x41[A]\xD6\xD0");

    // Empty matches step a whole character at a time and always end.
    regex.Create("x*");
    // x* matches empty at each character start and at the end: 3 times for ab, 2 for one two-byte
    // character and 1 for empty text.
    EXPECT_EQ(regex.Execute("ab"), 3);
    EXPECT_EQ(regex.Execute("\xD6\xD0"), 2);
    EXPECT_EQ(regex.Execute(""), 1);
}

TEST(RegexMatcher, RunawayBacktrackingEndsWithoutAMatch)
{
    RegexMatcher regex;
    ASSERT_TRUE(regex.Create("(a|aa)+$"));
    // The alternatives a and aa split the run of 64 in exponentially many ways before $ fails at
    // the !, so Execute gives up and reports no match.
    EXPECT_EQ(regex.Execute(std::string(64, 'a') + "!"), 0);
    EXPECT_EQ(regex.MatchText(1), "");
    // Bounded work on an ordinary long page is unaffected.
    regex.Create(kRatePattern);
    // Every start in the filler fails at its first byte, so the backtracking limit must not cut
    // off this long search.
    const std::string page = std::string(200000, 'x') + "<tr><td><p>1<p></td><td><p>7.1</p></td><td><p>";
    ASSERT_EQ(regex.Execute(page), 1);
    EXPECT_EQ(regex.SubMatchText(1, 1), "7.1");
}

struct ReplaceCase {
    const char* pattern;
    bool global;
    const char* text;
    const char* replacement;
    const char* expected;
};

TEST(RegexMatcher, ReplaceSubstitutesGroupsAndWholeMatches)
{
    // $1 and $2 insert groups and $& the whole match. $$, a group the pattern lacks and a trailing
    // $ stay as written, and an unmatched group inserts nothing. Without global only the first
    // match is replaced.
    const ReplaceCase cases[] = {
        {"(\\w+)@(\\w+)", true, "a@b c@d", "$2-$1", "b-a d-c"},
        {"(\\w+)@(\\w+)", false, "a@b c@d", "$2-$1", "b-a c@d"},
        {"o", true, "foo", "[$&]", "f[o][o]"},
        {"o", true, "foo", "$$", "f$$"},
        {"(o)", true, "fo", "$2$1$", "f$2o$"},
        {"(x)?o", true, "o", "<$1>", "<>"},
        {"z", true, "foo", "y", "foo"},
    };
    for (const ReplaceCase& c : cases) {
        RegexMatcher regex;
        ASSERT_TRUE(regex.Create(c.pattern, true, true, c.global)) << c.pattern;
        EXPECT_EQ(regex.Replace(c.text, c.replacement), c.expected) << c.pattern << " / " << c.replacement;
    }
}

TEST(RegexMatcher, CopiesKeepTheirOwnMatches)
{
    RegexMatcher regex;
    regex.Create(kCookiePattern);
    regex.Execute("Set-Cookie: a=1;");
    RegexMatcher copy = regex;
    regex.Execute("Set-Cookie: b=2;Set-Cookie: c=3;");
    EXPECT_EQ(copy.MatchCount(), 1);
    EXPECT_EQ(copy.SubMatchText(1, 1), "a");
    EXPECT_EQ(copy.GetPattern(), kCookiePattern);
    EXPECT_EQ(regex.MatchCount(), 2);
}

}  // namespace
}  // namespace pricorne
