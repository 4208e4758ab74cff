/*
 * Checks HttpRequest without a server: how Open builds the address it keeps and picks the host it
 * returns, what a fresh object reports, and how Open, Send and SetRequestHeader deal with input
 * that cannot be sent. In every address case, the host from Open must equal HostOfAddress of the
 * stored address. A method or header that would break the request sets LastError at once, and Send
 * then ends with status 0.
 */
#include "support/HttpRequest.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace pricorne {
namespace {

struct OpenCase {
    std::string address;
    std::string host;  // what Open returns and keeps
    std::string url;  // the address the request goes to
};

TEST(HttpRequest, OpenTakesTheHostByTheProgramsRule)
{
    const OpenCase cases[] = {
        {"store.example/a/b", "store.example", "http://store.example/a/b"},
        {"https://Store.Example.COM:8443/a/b", "store.example.com", "https://Store.Example.COM:8443/a/b"},
        {"http://127.0.0.1:47080/hl.asp?from=CNY&to=USD&q=1", "127.0.0.1",
            "http://127.0.0.1:47080/hl.asp?from=CNY&to=USD&q=1"},
        {"http://Host.Example", "host.example", "http://Host.Example"},  // no "/" after it
        {"https://host.example:443", "host.example", "https://host.example:443"},
        {"http://host.example?x=1", "host.example?x=1", "http://host.example?x=1"},  // everything up to "/"
        // A scheme in capitals is kept as it is but not recognised by the
        // host rule: the host comes out as the scheme word.
        {"HTTPS://Host:8/x", "https", "HTTPS://Host:8/x"},
        {"Http://Mixed/x", "http", "Http://Mixed/x"},
        {"ftp://files.example/x", "ftp", "http://ftp://files.example/x"},
        {"https", "", "https"},
        {"", "", "http://"},
    };
    for (const OpenCase& c : cases) {
        HttpRequest request;
        // Each case is checked three ways: the host Open returns, the address it stores, and the
        // static HostOfAddress of that address, so Open and HostOfAddress must keep to the same
        // rule.
        EXPECT_EQ(request.Open("GET", c.address), c.host) << c.address;
        EXPECT_EQ(request.Address(), c.url) << c.address;
        EXPECT_EQ(HttpRequest::HostOfAddress(c.url), c.host) << c.address;
    }
}

TEST(HttpRequest, EachOpenReplacesTheHost)
{
    HttpRequest request;
    EXPECT_EQ(request.Open("https://one.example/x"), "one.example");
    EXPECT_EQ(request.Open("two.example"), "two.example");
    EXPECT_EQ(request.Address(), "http://two.example");
}

TEST(HttpRequest, FreshObjectHasNoAnswer)
{
    HttpRequest request;
    EXPECT_EQ(request.Status(), 0);
    EXPECT_EQ(request.ResponseBody(), "");
    EXPECT_EQ(request.GetAllResponseHeaders(), "");
    EXPECT_EQ(request.LastError(), "");
}

TEST(HttpRequest, SendWithoutOpenFailsQuietly)
{
    HttpRequest request;
    request.Send();
    // Send with nothing opened returns normally, leaving status 0 and an explanation in LastError.
    EXPECT_EQ(request.Status(), 0);
    EXPECT_EQ(request.ResponseBody(), "");
    EXPECT_NE(request.LastError(), "");
}

TEST(HttpRequest, MethodThatWouldBreakTheRequestIsRefused)
{
    for (const char* method : {"GE T", "GET\r\nX: 1", "GET\n"}) {
        HttpRequest request;
        // A method holding a space or a line break is refused by Open itself, and the Send after
        // it ends with status 0.
        request.Open(method, "http://127.0.0.1:9/");
        EXPECT_NE(request.LastError(), "") << method;
        request.Send();
        EXPECT_EQ(request.Status(), 0) << method;
    }
}

TEST(HttpRequest, HeaderThatWouldBreakTheRequestIsRefused)
{
    const std::pair<std::string, std::string> cases[] = {
        {"X-Name", "a\r\nInjected: 1"},
        {"X-Name", "a\nb"},
        {"X-Name", std::string("a\0b", 3)},
        {"X-Na:me", "v"},
        {"X Name", "v"},
        {"", "v"},
    };
    for (const auto& [name, value] : cases) {
        HttpRequest request;
        request.Open("http://127.0.0.1:9/");
        request.SetRequestHeader(name, value);
        EXPECT_NE(request.LastError(), "") << name;
    }
    // A CR, LF or NUL in the value, or a name that has a colon or space or is empty, each set
    // LastError; an ordinary value with ";" and "=" is accepted and leaves LastError empty.
    HttpRequest request;
    request.Open("http://127.0.0.1:9/");
    request.SetRequestHeader("X-Name", "plain value; with = signs");
    EXPECT_EQ(request.LastError(), "");
}

}  // namespace
}  // namespace pricorne
