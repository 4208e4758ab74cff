#pragma once
// The cookies that servers set, kept per host in the program's shared
// KeyedTextStore (section: host, key: cookie name) and handed back to the same
// host on later requests. Cookie attributes (path, expiry, domain, secure)
// are not interpreted. The steps take the response header text and the
// store, so HttpRequest and the tests drive them alike.

#include <string>
#include <string_view>

namespace pricorne {

class KeyedTextStore;

class CookieJar {
public:
    // The pattern StoreResponseCookies runs over the header lines: group 1
    // is a cookie's name, group 2 its value.
    static constexpr const char* kSetCookiePattern = "Set-Cookie: ?(.*?)=(.*?);";

    explicit CookieJar(KeyedTextStore& store) : store_(store) { }

    // The value of the Cookie header for the host: "name=value; " for every
    // stored cookie whose value is not blank, in store order. Empty text when
    // no such cookie remains (then no header is sent).
    std::string CookieHeader(std::string_view host) const;

    // Files the name=value pair of every "Set-Cookie:" header line (letter
    // case ignored, value ended by ";") under the host; a later cookie of the
    // same name replaces the earlier value. True when any cookie was found.
    bool StoreResponseCookies(std::string_view host, std::string_view responseHeaders);

    // The value of cookie `name` in the header lines: the text between
    // "Set-Cookie: name=" and the next ";", or, when that gives nothing,
    // between "Set-Cookie:name=" and the next ";" (letter case significant,
    // first occurrence). Empty text when neither is found.
    static std::string CookieFromHeaders(std::string_view responseHeaders, std::string_view name);

    // Every header line that begins with "Set-Cookie:" (letter case
    // significant), each ended by CR LF, in their order.
    static std::string SetCookieLines(std::string_view responseHeaders);

private:
    KeyedTextStore& store_;
};

}  // namespace pricorne
