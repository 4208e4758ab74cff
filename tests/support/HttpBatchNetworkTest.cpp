// HttpBatch against the stand-in store on loopback: requests sent together
// get the answers, the headers on the wire and the failures that each would
// get sent alone, over a few kept-alive connections.

#include "support/HttpBatch.h"

#include "DevStoreProcess.h"
#include "FailureLogCapture.h"
#include "ScopedEnvironment.h"
#include "support/HttpRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace pricorne {
namespace {

using testkit::DevStoreProcess;
using testkit::FailureLogCapture;
using testkit::LoggedRequest;
using testkit::ScopedEnvironment;

// Runs DevStoreProcess stores on loopback and checks that requests sent through HttpBatch end the
// same way as identical requests sent one at a time with Send. The Requests helper owns each
// HttpRequest, opens it through a caller's function given its index, and keeps a matching pointer
// list for SendAll. OpenLikeTheQuery puts one fixed set of headers on each request, so the headers
// the store logs for the two runs can be compared. The store's log, read with ReadLog, gives each
// request's method, headers and connection number; ConnectionsOf reduces those to the distinct
// connections.
const std::string kRating = "/supercarp/rating/offers/anonymous?country=";

// The tag fills offerIds and keeps each target distinct, so ReadLog on a full target finds only
// that request's copies. For example, ("TW","TWD","a") ends in "currency=TWD&offerIds=a".
std::string RatingTarget(const std::string& country, const std::string& currency, const std::string& tag)
{
    return kRating + country + "&ifSubscriber=false&locale=zh_TW&pid=&currency=" + currency + "&offerIds=" + tag;
}

// Opens `request` as the price query opens its rating requests.
void OpenLikeTheQuery(HttpRequest& request, const std::string& address, const std::string& host)
{
    // The Host header is set explicitly from the caller's host string, so the plain-HTTP and HTTPS
    // requests each name their own host.
    request.Open("GET", address);
    request.SetRequestHeader("Host", host);
    request.SetRequestHeader("User-Agent", "Mozilla/5.0 EA Download Manager Origin/10.0.1.16631");
    request.SetRequestHeader("X-Origin-Platform", "PCWIN");
}

// The requests of a batch, each opened by `open` with its index.
class Requests {
public:
    // owned_ and pointers_ grow in step, so pointers_[i] is always owned_[i].get(); open runs
    // before the pointer is recorded.
    Requests(std::size_t count, const std::function<void(std::size_t, HttpRequest&)>& open)
    {
        for (std::size_t i = 0; i < count; ++i) {
            owned_.push_back(std::make_unique<HttpRequest>());
            open(i, *owned_.back());
            pointers_.push_back(owned_.back().get());
        }
    }
    // There is no bounds check; i must be below the count given to the constructor.
    HttpRequest& operator[](std::size_t i) { return *owned_[i]; }
    const std::vector<HttpRequest*>& All() const { return pointers_; }

private:
    std::vector<std::unique_ptr<HttpRequest>> owned_;
    std::vector<HttpRequest*> pointers_;
};

// Duplicates collapse: connections 1, 1, 2 give {1, 2}.
std::set<int> ConnectionsOf(const std::vector<LoggedRequest>& logged)
{
    std::set<int> connections;
    for (const LoggedRequest& request : logged)
        connections.insert(request.connection);
    return connections;
}

// Each target is sent alone first and then in a batch, so its store log holds two entries: [0]
// from the lone send and [1] from the batch.
TEST(HttpBatch, EachAnswerIsTheOneItsRequestGetsAlone)
{
    DevStoreProcess store({"--offers", "40", "--fault", kRating + "JP=503", "--fault", kRating + "KR=garbage"});
    ASSERT_TRUE(store.IsRunning());
    ScopedEnvironment caFile("PRICORNE_CA_FILE", store.CaFile());
    const std::string https = "https://" + store.HttpsHost();
    const std::string http = "http://" + store.HttpHost();
    // Rating answers of several regions (one an error status, one junk), a
    // gzip feed, a page that is not there and the rate page over plain HTTP.
    const std::vector<std::string> targets = {
        RatingTarget("TW", "TWD", "a"),
        RatingTarget("JP", "JPY", "b"),
        RatingTarget("KR", "KRW", "c"),
        RatingTarget("US", "USD", "d"),
        "/supercat/TW/zh_TW/supercat-PCWIN_MAC-TW-zh_TW.json.gz",
        "/no/such/page",
        "/hl.asp?from=CNY&to=USD&q=1",
    };
    const auto open = [&](std::size_t i, HttpRequest& request) {
        // Only the rate page, /hl.asp, uses plain HTTP with the HTTP host; every other target uses
        // the HTTPS host.
        const bool plain = targets[i].starts_with("/hl.asp");
        OpenLikeTheQuery(request, (plain ? http : https) + targets[i], plain ? store.HttpHost() : store.HttpsHost());
    };

    // Send completes each lone request before the next starts, and all of them finish before the
    // batch begins.
    Requests alone(targets.size(), open);
    for (HttpRequest* request : alone.All())
        request->Send();
    Requests together(targets.size(), open);
    std::vector<std::size_t> answered;
    HttpBatch().SendAll(together.All(), [&](std::size_t index) {
        // The request's own answer is complete when it is announced.
        EXPECT_NE(together[index].Status(), 0) << targets[index];
        answered.push_back(index);
    });

    // After sorting, equality with 0..6 proves that each index was announced exactly once,
    // whatever order the answers came in.
    std::sort(answered.begin(), answered.end());
    std::vector<std::size_t> everyIndex(targets.size());
    for (std::size_t i = 0; i < everyIndex.size(); ++i)
        everyIndex[i] = i;
    EXPECT_EQ(answered, everyIndex);
    for (std::size_t i = 0; i < targets.size(); ++i) {
        EXPECT_EQ(together[i].Status(), alone[i].Status()) << targets[i];
        EXPECT_EQ(together[i].ResponseBody(), alone[i].ResponseBody()) << targets[i];
        EXPECT_EQ(together[i].ResponseText(), alone[i].ResponseText()) << targets[i];
        EXPECT_EQ(together[i].GetResponseHeader("Content-Type"), alone[i].GetResponseHeader("Content-Type"));
        // LastError must be empty for all seven targets, including the 503, the garbage answer and
        // the 404, because an error status still counts as an answer.
        EXPECT_EQ(together[i].LastError(), "") << targets[i];
        // Comparing entry [1]'s headers to entry [0]'s checks that the batch puts on the wire the
        // same headers that Send does.
        const std::vector<LoggedRequest> logged = store.ReadLog(targets[i]);
        ASSERT_EQ(logged.size(), 2u) << targets[i];
        EXPECT_EQ(logged[1].method, "GET");
        EXPECT_EQ(logged[1].headers, logged[0].headers) << targets[i];
    }
    // These pin concrete outcomes so that both ways of sending cannot agree on a wrong answer: TW
    // gives 200, JP gives 503, the missing page gives 404.
    EXPECT_EQ(together[0].Status(), 200);
    EXPECT_EQ(together[1].Status(), 503);
    EXPECT_EQ(together[5].Status(), 404);
}

TEST(HttpBatch, AtMostSixConnectionsKeptForTheNextRun)
{
    // Slow answers keep every connection busy, so the batch opens more than
    // one, but never more than six to the host, and keeps them.
    DevStoreProcess store({"--offers", "10", "--latency-ms", "1000"});
    ASSERT_TRUE(store.IsRunning());
    ScopedEnvironment caFile("PRICORNE_CA_FILE", store.CaFile());
    // One batch object is used for both runs, so connections left from the first run can carry the
    // second.
    HttpBatch batch;
    for (const char* run : {"first", "second"}) {
        Requests requests(18, [&](std::size_t i, HttpRequest& request) {
            OpenLikeTheQuery(request,
                "https://" + store.HttpsHost() + RatingTarget("TW", "TWD", run + std::to_string(i)), store.HttpsHost());
        });
        batch.SendAll(requests.All());
        for (std::size_t i = 0; i < 18; ++i)
            EXPECT_EQ(requests[i].Status(), 200) << run << " " << i << " " << requests[i].LastError();
    }
    const std::vector<LoggedRequest> logged = store.ReadLog(kRating);
    // That is 18 requests in each of the two runs.
    ASSERT_EQ(logged.size(), 36u);
    const std::set<int> connections = ConnectionsOf(logged);
    EXPECT_GE(connections.size(), 2u);
    EXPECT_LE(connections.size(), static_cast<std::size_t>(HttpBatch::kMaxConnectionsPerHost));
    // The second run opened none of its own.
    std::vector<LoggedRequest> second(logged.begin() + 18, logged.end());
    for (const LoggedRequest& request : second)
        EXPECT_TRUE(connections.contains(request.connection));
    // The first run alone must already account for every connection, which proves the second run
    // opened none.
    EXPECT_EQ(ConnectionsOf(std::vector<LoggedRequest>(logged.begin(), logged.begin() + 18)), connections);
}

TEST(HttpBatch, FailuresAreTheSameAsAloneAndLoggedWithTheirKind)
{
    DevStoreProcess store(
        {"--offers", "10", "--fault", "/fail/503=503", "--fault", "/fail/drop=drop", "--fault", "/fail/stall=stall"});
    DevStoreProcess stranger({"--offers", "1"});  // its CA is not the one trusted
    ASSERT_TRUE(store.IsRunning() && stranger.IsRunning());
    ScopedEnvironment caFile("PRICORNE_CA_FILE", store.CaFile());
    // The default timeouts are lowered so the stall case fails within seconds; they are restored
    // once the batch is done.
    HttpRequest::SetDefaultTimeouts(0, 5000, 2000, 2000);

    // A status of 0 means no answer is expected; a null entryStart means no failure log entry is
    // expected.
    struct Case {
        std::string service;
        std::string address;
        std::size_t maxBody;
        int status;
        const char* entryStart;  // the log entry up to its detail
    };
    const std::string https = "https://" + store.HttpsHost();
    const std::vector<Case> cases = {
        {"good", https + "/Corvat/PRXPatch.cfg", HttpRequest::kDefaultMaxBodySize, 200, nullptr},
        {"refused", "http://127.0.0.1:1/x", HttpRequest::kDefaultMaxBodySize, 0,
            "refused 127.0.0.1: connection refused"},
        {"lookup", "http://pricorne-test.invalid/x", HttpRequest::kDefaultMaxBodySize, 0,
            "lookup pricorne-test.invalid: name lookup"},
        {"untrusted", "https://" + stranger.HttpsHost() + "/", HttpRequest::kDefaultMaxBodySize, 0,
            "untrusted 127.0.0.1: TLS/certificate"},
        {"status", https + "/fail/503", HttpRequest::kDefaultMaxBodySize, 503, "status 127.0.0.1: HTTP status: 503"},
        {"dropped", https + "/fail/drop", HttpRequest::kDefaultMaxBodySize, 0, "dropped 127.0.0.1: connection lost"},
        {"stalled", https + "/fail/stall", HttpRequest::kDefaultMaxBodySize, 0, "stalled 127.0.0.1: time-out"},
        {"large", https + "/Corvat/PRXPatch.cfg", 16, 0, "large 127.0.0.1: body too large"},
        {"unopened", "http://127.0.0.1:1/\r\nx", HttpRequest::kDefaultMaxBodySize, 0, "unopened 127.0.0.1: other"},
    };
    const auto open = [&](std::size_t i, HttpRequest& request) {
        request.SetServiceName(cases[i].service);
        request.SetMaxBodySize(cases[i].maxBody);
        request.Open("GET", cases[i].address);
    };
    // The log's entries, in the order of their texts.
    const auto entries = [&](const FailureLogCapture& log) {
        // Sorting lets entries from the lone and batched runs be compared position by position,
        // even though they complete in different orders.
        std::vector<std::string> found = log.Entries();
        std::sort(found.begin(), found.end());
        return found;
    };

    std::vector<std::string> aloneEntries;
    {
        FailureLogCapture log;
        Requests alone(cases.size(), open);
        for (HttpRequest* request : alone.All())
            request->Send();
        aloneEntries = entries(log);
    }
    FailureLogCapture log;
    Requests together(cases.size(), open);
    HttpBatch().SendAll(together.All());
    HttpRequest::SetDefaultTimeouts(0, 60000, 30000, 30000);

    std::vector<std::string> starts;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(together[i].Status(), cases[i].status) << cases[i].service << ": " << together[i].LastError();
        // An error status is an answer; only a request without one fails.
        EXPECT_EQ(together[i].LastError().empty(), cases[i].status != 0) << cases[i].service;
        if (cases[i].entryStart)
            starts.push_back(cases[i].entryStart);
    }
    // Details may differ in timings ("after 0 ms"); service, host and kind
    // may not.
    std::sort(starts.begin(), starts.end());
    // Each run must log eight entries, every case except "good", and each must begin with its
    // expected text. A 503 is logged as a status failure even though its LastError is empty.
    for (const std::vector<std::string>& found : {entries(log), aloneEntries}) {
        ASSERT_EQ(found.size(), starts.size());
        for (std::size_t i = 0; i < starts.size(); ++i)
            EXPECT_TRUE(found[i].starts_with(starts[i])) << found[i];
    }
}

}  // namespace
}  // namespace pricorne
