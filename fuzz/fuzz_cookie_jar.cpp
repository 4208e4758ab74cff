// Feeds arbitrary bytes to the cookie jar as response header text: stores the
// cookies it finds, builds the Cookie header back from them, and reads single
// cookies and the Set-Cookie lines. Checks that what the jar stores and sends
// stays within what it was given.

#include "FuzzCheck.h"
#include "support/CookieJar.h"
#include "support/KeyedTextStore.h"
#include "support/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using pricorne::fuzzing::Check;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view headers(reinterpret_cast<const char*>(data), size);
    pricorne::KeyedTextStore store;
    pricorne::CookieJar jar(store);
    const bool found = jar.StoreResponseCookies("host.example", headers);
    Check(found || store.EntryCount() == 0);

    const std::string header = jar.CookieHeader("host.example");
    Check(header.empty() || header.ends_with("; "));
    Check(header.find('\n') == std::string::npos);  // "." never crosses a line
    Check(jar.CookieHeader("other.example").empty());

    std::vector<std::string> names;
    store.GetKeys("host.example", names);
    for (const std::string& name : names) {
        const std::string value = pricorne::CookieJar::CookieFromHeaders(headers, name);
        Check(value.size() <= headers.size());
    }

    const std::string lines = pricorne::CookieJar::SetCookieLines(headers);
    Check(lines.empty() || lines.ends_with("\r\n"));
    // Lines are split as program text, so a CR LF right after a GBK lead
    // byte does not end a line; split the answer the same way to check it.
    const std::vector<std::string> parts = pricorne::SplitText(lines, "\r\n");
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        Check(parts[i].starts_with("Set-Cookie:"));
    return 0;
}
