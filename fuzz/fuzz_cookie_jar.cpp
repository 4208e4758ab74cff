// Feeds arbitrary bytes to the cookie jar as response header text: stores the
// cookies it finds, builds the Cookie header back from them, and reads single
// cookies and the Set-Cookie lines. Checks that what the jar stores and sends
// stays within what it was given.

#include "support/CookieJar.h"
#include "support/KeyedTextStore.h"
#include "support/TextHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

void Require(bool condition)
{
    if (!condition)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view headers(reinterpret_cast<const char*>(data), size);
    pricorne::KeyedTextStore store;
    pricorne::CookieJar jar(store);
    const bool found = jar.StoreResponseCookies("host.example", headers);
    Require(found || store.EntryCount() == 0);

    const std::string header = jar.CookieHeader("host.example");
    Require(header.empty() || header.ends_with("; "));
    Require(header.find('\n') == std::string::npos);   // "." never crosses a line
    Require(jar.CookieHeader("other.example").empty());

    std::vector<std::string> names;
    store.GetKeys("host.example", names);
    for (const std::string& name : names) {
        const std::string value = pricorne::CookieJar::CookieFromHeaders(headers, name);
        Require(value.size() <= headers.size());
    }

    const std::string lines = pricorne::CookieJar::SetCookieLines(headers);
    Require(lines.empty() || lines.ends_with("\r\n"));
    // Lines are split as program text, so a CR LF right after a GBK lead
    // byte does not end a line; split the answer the same way to check it.
    const std::vector<std::string> parts = pricorne::SplitText(lines, "\r\n");
    for (std::size_t i = 0; i + 1 < parts.size(); ++i)
        Require(parts[i].starts_with("Set-Cookie:"));
    return 0;
}
