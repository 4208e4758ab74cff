// Runs the two patterns the program applies to outside text, the rate page's
// table row and the Set-Cookie header, over arbitrary text, and checks what
// a match promises: every match lies in the text and holds its groups, a lazy
// group stops at the first text that can end it, no group crosses a line
// break, replacing each match by itself gives the text back, and the cookie
// jar keeps cookies exactly when the pattern matches.

#include "FuzzCheck.h"
#include "rates/RateFetch.h"
#include "support/CookieJar.h"
#include "support/KeyedTextStore.h"
#include "support/RegexMatcher.h"
#include "support/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using pricorne::fuzzing::Check;

bool Holds(std::string_view text, std::string_view part)
{
    return pricorne::AsciiLower(text).find(pricorne::AsciiLower(part)) != std::string::npos;
}

// Runs `pattern` over `text` and checks the matches; `stops[k]` is the text
// that ends lazy group k + 1, which the group can therefore not hold.
int CheckMatches(const std::string& pattern, std::string_view text, std::initializer_list<std::string_view> stops)
{
    using namespace pricorne;
    RegexMatcher matcher;
    Check(matcher.Create(pattern));
    const int count = matcher.Execute(text);
    Check(count == matcher.MatchCount());
    Check(count >= 0 && static_cast<std::size_t>(count) <= text.size());
    for (int n = 1; n <= count; ++n) {
        const std::string match = matcher.MatchText(n);
        Check(Holds(text, match));
        Check(match.find('\n') == std::string::npos);
        int k = 1;
        for (std::string_view stop : stops) {
            const std::string group = matcher.SubMatchText(n, k++);
            Check(Holds(match, group));
            Check(!Holds(group, stop));
        }
    }
    Check(matcher.MatchText(count + 1).empty());
    Check(matcher.Replace(text, "$&") == text);
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace pricorne;
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    CheckMatches(RateRowPattern(), text, {"</p></td><td><p>"});

    const int cookies = CheckMatches(CookieJar::kSetCookiePattern, text, {"=", ";"});
    KeyedTextStore store;
    Check(CookieJar(store).StoreResponseCookies("store.example", text) == (cookies > 0));
    return 0;
}
