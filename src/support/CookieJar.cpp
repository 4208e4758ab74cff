/*
 * Keeps servers' cookies in the shared store under the host's section and builds the Cookie header
 * for later requests to that host. It also holds static helpers that pull one cookie's value, or
 * the Set-Cookie lines, out of raw response headers.
 */
#include "support/CookieJar.h"

#include "support/KeyedTextStore.h"
#include "support/RegexMatcher.h"
#include "support/TextHelpers.h"

#include <vector>

namespace pricorne {

namespace {

// The text between `left` and the next `right` after it; empty when either
// marker is missing.
std::string TextBetween(std::string_view text, std::string_view left, std::string_view right)
{
    // Positions are treated as 1-based here. With "a=1;" and left "a=", start is 1, valueStart is
    // 3 and end is 4, so substr(2, 1) yields "1".
    const int start = FindText(text, left);
    if (start < 1)
        return {};
    const int valueStart = start + static_cast<int>(left.size());
    const int end = FindText(text, right, valueStart);
    if (end < 1)
        return {};
    return std::string(text.substr(valueStart - 1, end - valueStart));
}

}  // namespace

std::string CookieJar::CookieHeader(std::string_view host) const
{
    std::vector<std::string> names;
    store_.GetKeys(host, names);
    std::string header;
    for (const std::string& name : names) {
        const std::string value = store_.Get(host, name);
        // A value made only of blanks is left out of the header.
        if (RemoveAll(value, ' ').empty())
            continue;
        header += name + "=" + value + "; ";
    }
    // An empty result tells the caller to send no Cookie header.
    return RemoveAll(header, ' ').empty() ? std::string() : header;
}

bool CookieJar::StoreResponseCookies(std::string_view host, std::string_view responseHeaders)
{
    RegexMatcher matcher;
    if (!matcher.Create(kSetCookiePattern))
        return false;
    const int count = matcher.Execute(responseHeaders);
    // Matches and groups are numbered from 1. Storing a name again overwrites its earlier value,
    // so the last Set-Cookie of a name wins.
    for (int i = 1; i <= count; ++i)
        store_.Set(host, matcher.SubMatchText(i, 1), matcher.SubMatchText(i, 2));
    return count > 0;
}

std::string CookieJar::CookieFromHeaders(std::string_view responseHeaders, std::string_view name)
{
    const std::string nameAndSign = std::string(name) + "=";
    std::string value = TextBetween(responseHeaders, "Set-Cookie: " + nameAndSign, ";");
    if (value.empty())
        value = TextBetween(responseHeaders, "Set-Cookie:" + nameAndSign, ";");
    return value;
}

std::string CookieJar::SetCookieLines(std::string_view responseHeaders)
{
    std::string lines;
    for (const std::string& line : SplitText(responseHeaders, "\r\n")) {
        // Each kept line ends with CR LF again, because the split removes it.
        if (line.starts_with("Set-Cookie:"))
            lines += line + "\r\n";
    }
    return lines;
}

}  // namespace pricorne
