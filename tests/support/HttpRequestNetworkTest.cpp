// HttpRequest against the stand-in store on loopback: what goes out on the
// wire (by the store's request log), what comes back, and how failures look.

#include "support/HttpRequest.h"

#include "DevStoreProcess.h"
#include "FailureLogCapture.h"
#include "ScopedEnvironment.h"
#include "support/HttpFileReader.h"
#include "support/KeyedTextStore.h"
#include "support/TextHelpers.h"

#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace pricorne {
namespace {

using testkit::DevStoreProcess;
using testkit::LoggedRequest;
using testkit::ScopedEnvironment;
using Headers = std::vector<std::pair<std::string, std::string>>;

// User-Agent sent with the catalogue-feed headers; the header test compares it byte for byte
// against what the store logged, so both sides must keep using this one constant.
const char* const kStoreAgent =
    "Mozilla/5.0 (Windows NT 6.2; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) QtWebEngine/5.6.0 "
    "Chrome/45.0.2454.101 Safari/537.36 EA Download Manager Origin/10.0.1.16631";
const char* const kFeedPath = "/supercat/TW/zh_TW/supercat-PCWIN_MAC-TW-zh_TW.json.gz";
// Announcement path, used wherever a small 200 answer is needed; the fault options of the extra
// stores name its "/Corvat" prefix to make it stall, drip, flood or fail.
const char* const kNoticePath = "/Corvat/PRXPatch.cfg";

// A loopback port that nothing listens on: bound once to learn a free
// number, then closed.
int ClosedLoopbackPort()
{
    // Binding with port 0 lets the kernel pick a free port, and getsockname reads the number back;
    // once the socket is closed nothing listens there, so a connection to it is refused.
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Matches names ignoring ASCII case and returns the first match, or nullopt when the name is
// absent, which lets tests tell a missing header from an empty one.
std::optional<std::string> HeaderOf(const LoggedRequest& request, const std::string& name)
{
    for (const auto& [headerName, value] : request.headers) {
        if (AsciiLower(headerName) == AsciiLower(name))
            return value;
    }
    return std::nullopt;
}

class HttpRequestNetwork : public ::testing::Test {
protected:
    // One store process serves the whole suite, so its request log builds up across tests; each
    // test finds its own requests by giving them a target no other test uses, such as a "?headers"
    // or "?host" query.
    static void SetUpTestSuite() { store_ = new DevStoreProcess(); }
    static void TearDownTestSuite()
    {
        delete store_;
        store_ = nullptr;
    }
    // A store that failed to start stops each test here, instead of every request failing with a
    // reason that hides the cause.
    void SetUp() override { ASSERT_TRUE(store_->IsRunning()); }

    static std::string Https(const std::string& path) { return "https://" + store_->HttpsHost() + path; }
    static std::string Http(const std::string& path) { return "http://" + store_->HttpHost() + path; }

    // Opens a GET with the catalogue feed's headers, in their order.
    static void OpenAsFeed(HttpRequest& request, const std::string& address)
    {
        // Headers go out in the order they are set here, and HeadersGoOutExactlyAsSetInOrder
        // expects that order in the store's log; reordering these calls changes the expected list.
        request.Open("GET", address);
        request.SetRequestHeader("Host", store_->HttpsHost());
        request.SetRequestHeader("User-Agent", kStoreAgent);
        request.SetRequestHeader("Accept", "*/*");
        request.SetRequestHeader("Accept-Encoding", "gzip,deflate");
        request.SetRequestHeader("Connection", "keep-alive");
    }

    static DevStoreProcess* store_;
    // Each fixture object is built after SetUpTestSuite, so store_ already points at the running
    // store here; PRICORNE_CA_FILE then names that store's CA, which HTTPS requests need to accept
    // its certificate.
    ScopedEnvironment caFile_{"PRICORNE_CA_FILE", store_->CaFile()};
};

DevStoreProcess* HttpRequestNetwork::store_ = nullptr;

TEST_F(HttpRequestNetwork, HeadersGoOutExactlyAsSetInOrder)
{
    const std::string target = std::string(kFeedPath) + "?headers";
    HttpRequest request;
    OpenAsFeed(request, Https(target));
    request.SetRequestHeader("X-Origin-Platform", "PCWIN");
    request.SetRequestHeader("Accept", "application/json");  // replaces the value in place
    request.Send();
    ASSERT_EQ(request.Status(), 200) << request.LastError();

    const auto logged = store_->ReadLog(target);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "GET");
    // Exact equality shows three things: the library adds no header of its own, Accept keeps its
    // third place with the new value, and a header added after the others goes at the end.
    const Headers expected = {
        {"Host", store_->HttpsHost()},
        {"User-Agent", kStoreAgent},
        {"Accept", "application/json"},
        {"Accept-Encoding", "gzip,deflate"},
        {"Connection", "keep-alive"},
        {"X-Origin-Platform", "PCWIN"},
    };
    EXPECT_EQ(logged[0].headers, expected);
}

TEST_F(HttpRequestNetwork, RatePageOverPlainHttp)
{
    const std::string target = "/hl.asp?from=CNY&to=USD&q=1";
    HttpRequest request;
    request.Open("GET", Http(target));
    request.SetRequestHeader("Host", store_->HttpHost());
    request.SetRequestHeader("User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64)");
    request.SetRequestHeader("Accept", "*/*");
    request.SetRequestHeader("Connection", "keep-alive");
    request.Send();
    ASSERT_EQ(request.Status(), 200) << request.LastError();
    EXPECT_NE(request.ResponseText(), "");

    const auto logged = store_->ReadLog(target);
    ASSERT_EQ(logged.size(), 1u);
    // No Accept-Encoding was set and none appears, so over plain HTTP too the request carries only
    // the headers the caller set.
    const Headers expected = {
        {"Host", store_->HttpHost()},
        {"User-Agent", "Mozilla/5.0 (Windows NT 10.0; Win64; x64)"},
        {"Accept", "*/*"},
        {"Connection", "keep-alive"},
    };
    EXPECT_EQ(logged[0].headers, expected);
}

TEST_F(HttpRequestNetwork, CallersHostReplacesTheLibrarysOwn)
{
    const std::string target = std::string(kNoticePath) + "?host";
    HttpRequest request;
    request.Open(Https(target));  // no method: GET
    request.SetRequestHeader("Host", "store.example:8443");
    request.Send();
    const auto logged = store_->ReadLog(target);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "GET");
    // Counting, rather than finding one, shows the library's own Host was dropped and not just
    // placed after the caller's.
    int hosts = 0;
    for (const auto& [name, value] : logged[0].headers) {
        if (AsciiLower(name) == "host") {
            ++hosts;
            EXPECT_EQ(value, "store.example:8443");
        }
    }
    EXPECT_EQ(hosts, 1);
}

TEST_F(HttpRequestNetwork, GzipFeedArrivesUndecoded)
{
    HttpRequest request;
    OpenAsFeed(request, Https(kFeedPath));
    request.Send();
    ASSERT_EQ(request.Status(), 200) << request.LastError();
    const std::string body = request.ResponseBody();
    // Eighteen bytes is the smallest gzip member (10-byte header plus 8-byte trailer) and 0x1f
    // 0x8b are gzip's magic bytes, so the body arrives still compressed; a Content-Length equal to
    // its size shows nothing was inflated.
    ASSERT_GE(body.size(), 18u);
    EXPECT_EQ(static_cast<unsigned char>(body[0]), 0x1f);
    EXPECT_EQ(static_cast<unsigned char>(body[1]), 0x8b);
    EXPECT_EQ(request.GetResponseHeader("content-length"), std::to_string(body.size()));
}

TEST_F(HttpRequestNetwork, StatusAndResponseHeaderLines)
{
    HttpRequest request;
    request.Open("GET", Https(kNoticePath));
    request.Send();
    ASSERT_EQ(request.Status(), 200) << request.LastError();
    EXPECT_EQ(request.StatusText(), "OK");
    // The block holds only the header lines, each ended by CRLF; the loop finds every LF and
    // requires a CR just before it, so a bare LF anywhere fails the test.
    const std::string headers = request.GetAllResponseHeaders();
    ASSERT_TRUE(headers.ends_with("\r\n"));
    EXPECT_EQ(headers.find("HTTP/"), std::string::npos);  // no status line
    EXPECT_EQ(headers.find("\r\n\r\n"), std::string::npos);  // no blank line
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = headers.find('\n', at)) != std::string::npos; ++at) {
        EXPECT_EQ(headers[at - 1], '\r') << "line ending at " << at;
        ++lines;
    }
    EXPECT_GE(lines, 2u);
    // Lookup ignores case (the gzip test asks for "content-length"), and an absent header gives an
    // empty string rather than an error.
    EXPECT_NE(request.GetResponseHeader("Content-Length"), "");
    EXPECT_EQ(request.GetResponseHeader("X-Not-There"), "");
}

TEST_F(HttpRequestNetwork, ErrorStatusIsAnAnswer)
{
    HttpRequest request;
    request.Open("GET", Https("/no/such/path"));
    request.Send();
    // An HTTP error status is still a finished exchange: Status reports the server's 404, not 0,
    // and the response headers are kept.
    EXPECT_EQ(request.Status(), 404);
    EXPECT_NE(request.GetAllResponseHeaders(), "");
}

TEST_F(HttpRequestNetwork, EighteenRequestsShareOneConnection)
{
    // Each pass adds R0 to R17 after this prefix, so the log lookup by target + "R" finds exactly
    // this test's eighteen requests.
    const std::string target = "/supercarp/rating/offers/anonymous?country=";
    HttpRequest request;
    for (int n = 0; n < 18; ++n) {
        request.Open("GET",
            Https(target + "R" + std::to_string(n) + "&ifSubscriber=false&locale=en_US&pid=&currency=USD&offerIds=1"));
        request.SetRequestHeader("Host", store_->HttpsHost());
        request.SetRequestHeader("User-Agent", "Mozilla/5.0 EA Download Manager Origin/10.0.1.16631");
        request.SetRequestHeader("X-Origin-Platform", "PCWIN");
        request.Send();
        ASSERT_NE(request.Status(), 0) << n << ": " << request.LastError();
    }
    const auto logged = store_->ReadLog(target + "R");
    ASSERT_EQ(logged.size(), 18u);
    std::set<int> connections;
    for (const LoggedRequest& r : logged)
        connections.insert(r.connection);
    // Reopening and resending the same object must reuse the kept-alive connection; all eighteen
    // log entries carrying one connection id shows that it did.
    EXPECT_EQ(connections.size(), 1u);
}

TEST_F(HttpRequestNetwork, FailedRequestsGiveStatusZeroAndAReason)
{
    // Three ways to fail before any answer: a refused plain connection, a refused TLS connection,
    // and a name in the reserved .invalid domain, which never resolves.
    const std::string addresses[] = {
        "http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x",
        "https://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + "/x",
        "http://pricorne-test.invalid/x",
    };
    for (const std::string& address : addresses) {
        HttpRequest request;
        request.Open("GET", Https(kNoticePath));
        request.Send();
        // Each object first holds a full 200 answer, so status 0 with an empty body and header
        // block afterwards means the failing Send cleared every part of it.
        ASSERT_EQ(request.Status(), 200) << request.LastError();
        request.Open("GET", address);  // the same object: the earlier answer must not linger
        request.Send();
        EXPECT_EQ(request.Status(), 0) << address;
        EXPECT_EQ(request.ResponseBody(), "") << address;
        EXPECT_EQ(request.GetAllResponseHeaders(), "") << address;
        EXPECT_NE(request.LastError(), "") << address;
    }
}

TEST_F(HttpRequestNetwork, UntrustedCertificateIsRefused)
{
    // A second store has a CA of its own, so trusting that file makes the shared store's
    // certificate fail verification; a CA path that does not exist also ends with status 0.
    DevStoreProcess otherStore;
    ASSERT_TRUE(otherStore.IsRunning());
    const std::optional<std::string> caFiles[] = {
        otherStore.CaFile(),  // another store's CA
        (std::filesystem::temp_directory_path() / "pricorne-no-such-ca.pem").string(),
    };
    for (const auto& caFile : caFiles) {
        ScopedEnvironment env("PRICORNE_CA_FILE", caFile);
        HttpRequest request;
        request.Open("GET", Https(kNoticePath));
        request.Send();
        EXPECT_EQ(request.Status(), 0) << *caFile;
        EXPECT_NE(request.LastError(), "") << *caFile;
    }
}

TEST_F(HttpRequestNetwork, StalledAnswerEndsAtTheReceiveTimeout)
{
    // This store holds requests under /Corvat without answering, so only a timeout can end the
    // Send.
    DevStoreProcess stalling({"--fault", "/Corvat=stall"});
    ASSERT_TRUE(stalling.IsRunning());
    ScopedEnvironment env("PRICORNE_CA_FILE", stalling.CaFile());
    HttpRequest request;
    // The 1000 ms limits bound how long the transfer may sit with nothing moving; the reason
    // checked below reports that limit as "1 s".
    request.SetTimeouts(0, 5000, 1000, 1000);
    request.Open("GET", "https://" + stalling.HttpsHost() + kNoticePath);
    request.Send();
    EXPECT_EQ(request.Status(), 0);
    EXPECT_EQ(request.ResponseBody(), "");
    EXPECT_TRUE(request.LastError().starts_with("timed out: nothing moved for 1 s (after ")) << request.LastError();
}

// An answer whose headers pass the size the request accepts fails as
// headers too large, in the log as in the reason, not as a body too large.
TEST_F(HttpRequestNetwork, AHeaderFloodFailsAsHeadersTooLarge)
{
    // The flooding store answers /Corvat with a header block larger than the 65536 bytes named in
    // both the reason and the log entry.
    DevStoreProcess flooding({"--fault", "/Corvat=header-flood"});
    ASSERT_TRUE(flooding.IsRunning());
    ScopedEnvironment env("PRICORNE_CA_FILE", flooding.CaFile());
    // Collects failure-log lines during this test; the single entry expected joins the service
    // name set below, the host, a failure kind and the reason.
    testkit::FailureLogCapture log;
    HttpRequest request;
    request.SetServiceName("announcement");
    request.Open("GET", "https://" + flooding.HttpsHost() + kNoticePath);
    request.Send();
    EXPECT_EQ(request.Status(), 0);
    EXPECT_EQ(request.LastError(), "headers too large (over 65536 bytes)");
    EXPECT_EQ(log.Entries(),
        std::vector<std::string>{"announcement 127.0.0.1: headers too large: headers too large (over 65536 bytes)"});
}

TEST_F(HttpRequestNetwork, AbortFromAnotherThreadEndsASend)
{
    DevStoreProcess stalling({"--fault", "/Corvat=stall"});
    ASSERT_TRUE(stalling.IsRunning());
    ScopedEnvironment env("PRICORNE_CA_FILE", stalling.CaFile());
    HttpRequest request;
    request.Open("GET", "https://" + stalling.HttpsHost() + kNoticePath);
    // Set once Send returns, so the aborter stops polling even if the request ends before the
    // store logs it; without it the join below could wait forever.
    std::atomic<bool> sendReturned{false};
    std::thread aborter([&] {
        // Abort once the store holds the request, so the abort ends a
        // running transfer rather than one not yet started.
        while (!sendReturned && stalling.ReadLog(kNoticePath).empty())
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        request.Abort();
    });
    // Send blocks on the stalling store until the other thread's Abort ends it; joining first
    // means the checks run only after the aborter is done.
    request.Send();
    sendReturned = true;
    aborter.join();
    EXPECT_EQ(request.Status(), 0);
    EXPECT_NE(request.LastError(), "");
}

TEST_F(HttpRequestNetwork, AbortBeforeSendHoldsUntilTheNextOpen)
{
    HttpRequest request;
    request.Open("GET", Https(kNoticePath));
    // An Abort with no transfer running still makes the next Send fail; the second Open clears
    // that state, so the later exchange gets 200.
    request.Abort();
    request.Send();
    EXPECT_EQ(request.Status(), 0);
    request.Open("GET", Https(kNoticePath));
    request.Send();
    EXPECT_EQ(request.Status(), 200) << request.LastError();
}

TEST_F(HttpRequestNetwork, AnswerOverTheBodyLimitFails)
{
    HttpRequest request;
    // The feed is longer than 64 bytes, so the whole answer is rejected: status 0, and no partial
    // body is kept.
    request.SetMaxBodySize(64);
    OpenAsFeed(request, Https(kFeedPath));
    request.Send();
    EXPECT_EQ(request.Status(), 0);
    EXPECT_EQ(request.ResponseBody(), "");
    EXPECT_TRUE(request.LastError().starts_with("body too large")) << request.LastError();
}

// A body receiver that refuses the rest ends the transfer at once: the
// answer's status and headers stay, nothing more of the body is taken, and
// the reason says the body was refused.
TEST_F(HttpRequestNetwork, BodyRefusedByItsReceiverEndsTheTransfer)
{
    HttpRequest request;
    OpenAsFeed(request, Https(kFeedPath));
    std::size_t taken = 0;
    int calls = 0;
    // Returning false from the very first piece refuses the rest, so the receiver must be called
    // once and see less than Content-Length.
    request.SetBodyReceiver([&](std::string_view piece) {
        taken += piece.size();
        ++calls;
        return false;
    });
    request.Send();
    EXPECT_EQ(request.Status(), 200);
    EXPECT_EQ(calls, 1);
    EXPECT_LT(taken, std::stoul(request.GetResponseHeader("Content-Length")));
    EXPECT_TRUE(request.LastError().starts_with("the body was refused")) << request.LastError();

    // The next request on the same object is unaffected.
    OpenAsFeed(request, Https(kFeedPath));
    request.Send();
    EXPECT_EQ(request.Status(), 200);
    // LastError is empty again, so the refusal carries over neither to the next Open nor to its
    // Send.
    EXPECT_EQ(request.LastError(), "");
}

// A body dripped a few bytes a second never stalls, so only the deadline
// ends it: the request's own, or the process-wide bound when that is
// shorter. Without either, the drip would hold the request for minutes.
TEST_F(HttpRequestNetwork, DrippedAnswerEndsAtTheDeadline)
{
    // The store drips a 400-byte announcement, slowly enough that it cannot finish within 1500 ms,
    // while never pausing long enough to hit the 30000 ms limits set below.
    DevStoreProcess dripping({"--fault", "/Corvat=drip", "--announcement", std::string(400, 'x')});
    ASSERT_TRUE(dripping.IsRunning());
    ScopedEnvironment env("PRICORNE_CA_FILE", dripping.CaFile());
    struct Case {
        const char* name;
        int ownMs;
        int longestMs;
    };
    // Case one sets only the request's deadline, 1500 ms, with no process-wide bound; case two
    // gives the request the small-answer default and caps every request at 1500 ms. The reason
    // names 1500 ms both times, so the shorter limit is the one that ends the request.
    const Case cases[] = {{"own deadline", 1500, 0}, {"process-wide bound", HttpRequest::kSmallAnswerDeadlineMs, 1500}};
    for (const Case& c : cases) {
        // The fifth argument is the process-wide bound; the four-argument call right after Send
        // restores the defaults before any check runs, so later tests do not inherit the 1500 ms
        // cap.
        HttpRequest::SetDefaultTimeouts(0, 60000, 30000, 30000, c.longestMs);
        HttpRequest request;
        request.SetDeadline(c.ownMs);
        request.Open("GET", "https://" + dripping.HttpsHost() + kNoticePath);
        request.Send();
        HttpRequest::SetDefaultTimeouts(0, 60000, 30000, 30000);
        EXPECT_EQ(request.Status(), 0) << c.name;
        EXPECT_EQ(request.ResponseBody(), "") << c.name;
        EXPECT_TRUE(request.LastError().starts_with("timed out: no whole answer within the deadline of 1500 ms"))
            << c.name << ": " << request.LastError();
    }
}

TEST_F(HttpRequestNetwork, HugeAnswerFailsAtTheDefaultLimit)
{
    // This store serves the feed path with an oversized answer, and no SetMaxBodySize call is
    // made, so the request's default limit has to reject it.
    DevStoreProcess hugeStore({"--fault", "/supercat=huge"});
    ASSERT_TRUE(hugeStore.IsRunning());
    ScopedEnvironment env("PRICORNE_CA_FILE", hugeStore.CaFile());
    HttpRequest request;
    request.Open("GET", "https://" + hugeStore.HttpsHost() + kFeedPath);
    request.Send();
    EXPECT_EQ(request.Status(), 0);
    EXPECT_EQ(request.ResponseBody(), "");
    EXPECT_NE(request.LastError(), "");
}

TEST_F(HttpRequestNetwork, BodyMethodsSendTheirBytes)
{
    const std::string target = "/body/check";
    HttpRequest request;
    request.Open("POST", Https(target));
    // Three bytes with a NUL in the middle; a Content-Length of 3 shows the body is sent by its
    // length and not cut at the NUL, and no Content-Type or Expect header is added for the caller.
    request.SendBytes(std::string("a\0b", 3));
    // Any answer passes here; only status 0, meaning no answer at all, fails.
    EXPECT_NE(request.Status(), 0) << request.LastError();
    const auto logged = store_->ReadLog(target);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0].method, "POST");
    EXPECT_EQ(HeaderOf(logged[0], "Content-Length"), "3");
    EXPECT_EQ(HeaderOf(logged[0], "Content-Type"), std::nullopt);
    EXPECT_EQ(HeaderOf(logged[0], "Expect"), std::nullopt);
}

TEST_F(HttpRequestNetwork, SimpleFileReadGivesTheBodyOrNothing)
{
    HttpRequest request;
    request.Open("GET", Https(kNoticePath));
    request.Send();
    ASSERT_EQ(request.Status(), 200) << request.LastError();
    ASSERT_NE(request.ResponseBody(), "");
    // ReadHttpFile returns the body of a 200 answer unchanged, and an empty string for a 404, a
    // refused connection and, below, a 500.
    EXPECT_EQ(ReadHttpFile(Https(kNoticePath)), request.ResponseBody());

    EXPECT_EQ(ReadHttpFile(Https("/no/such/file")), "");  // 404
    EXPECT_EQ(ReadHttpFile("http://127.0.0.1:" + std::to_string(ClosedLoopbackPort()) + kNoticePath), "");

    // This store answers the announcement with status 500; its own CA is trusted for the rest of
    // the test.
    DevStoreProcess failing({"--fault", "/Corvat=500"});
    ASSERT_TRUE(failing.IsRunning());
    ScopedEnvironment env("PRICORNE_CA_FILE", failing.CaFile());
    EXPECT_EQ(ReadHttpFile("https://" + failing.HttpsHost() + kNoticePath), "");
}

// The cookie jar as the store sees it: what the Cookie header carries.
class HttpCookieNetwork : public HttpRequestNetwork {
protected:
    // Sends one GET through a request tied to the fixture's cookie store with the given handling
    // mode, then returns the Cookie header the store logged, or nullopt if none was sent. A target
    // logged other than once counts as a failure, because its header could not be told apart.
    std::optional<std::string> CookieSent(const std::string& address, const std::string& target, int handling = 1)
    {
        HttpRequest request(&cookies_);
        request.SetCookieHandling(handling);
        request.Open("GET", address);
        request.Send();
        const auto logged = store_->ReadLog(target);
        if (logged.size() != 1u) {
            ADD_FAILURE() << target << " logged " << logged.size() << " times";
            return std::nullopt;
        }
        return HeaderOf(logged[0], "Cookie");
    }

    // Empty at the start of every test, since gtest builds a new fixture object for each one.
    KeyedTextStore cookies_;
};

TEST_F(HttpCookieNetwork, StoredCookiesOfTheHostAreSent)
{
    // Cookies are keyed by host name; a value made only of spaces is left out, and every pair sent
    // ends in "; ", the last one too.
    cookies_.Set("127.0.0.1", "a", "1");
    cookies_.Set("127.0.0.1", "blank", "  ");
    cookies_.Set("127.0.0.1", "b", "2");
    const std::string target = std::string(kNoticePath) + "?cookies";
    EXPECT_EQ(CookieSent(Https(target), target), "a=1; b=2; ");
}

TEST_F(HttpCookieNetwork, NoCookieHeaderWithoutCookiesToSend)
{
    // Both values are skipped, and with nothing left to send the request carries no Cookie header
    // at all, not an empty one.
    cookies_.Set("127.0.0.1", "blank", " ");
    cookies_.Set("127.0.0.1", "empty", "");
    const std::string target = std::string(kNoticePath) + "?blank-cookies";
    EXPECT_EQ(CookieSent(Https(target), target), std::nullopt);
}

TEST_F(HttpCookieNetwork, CookieHandlingOffSendsNothing)
{
    cookies_.Set("127.0.0.1", "a", "1");
    const std::string target = std::string(kNoticePath) + "?jar-off";
    // Handling mode 0 sends nothing, though the store holds a cookie for this host.
    EXPECT_EQ(CookieSent(Https(target), target, 0), std::nullopt);
}

TEST_F(HttpCookieNetwork, CookiesStayWithTheirHost)
{
    cookies_.Set("127.0.0.1", "a", "1");
    const std::string port = store_->HttpHost().substr(store_->HttpHost().find(':'));
    const std::string sameHost = "/hl.asp?from=CNY&to=USD&q=1&same-host";
    EXPECT_EQ(CookieSent(Http(sameHost), sameHost), "a=1; ");  // any port of the host
    const std::string target = "/hl.asp?from=CNY&to=USD&q=1&other-host";
    EXPECT_EQ(CookieSent("http://localhost" + port + target, target), std::nullopt);
    // A user name in the address does not make it another host's request.
    const std::string sneaky = "/hl.asp?from=CNY&to=USD&q=1&user-name";
    EXPECT_EQ(CookieSent("http://127.0.0.1:1@localhost" + port + sneaky, sneaky), std::nullopt);
}

TEST_F(HttpCookieNetwork, RequestWithoutAStoreKeepsNoCookies)
{
    // Built with no cookie store: with handling turned on, the request must still complete, and
    // the fixture's store stays empty.
    HttpRequest request(nullptr);
    request.SetCookieHandling(1);
    request.Open("GET", Https(kNoticePath));
    request.Send();
    EXPECT_EQ(request.Status(), 200) << request.LastError();
    EXPECT_EQ(cookies_.EntryCount(), 0);
}

}  // namespace
}  // namespace pricorne
