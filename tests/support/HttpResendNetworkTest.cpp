// A GET that meets a kept-alive connection the store has closed is sent once
// more on a new connection, alone and in a batch; every other failure goes
// out exactly once.

#include "support/HttpBatch.h"
#include "support/HttpRequest.h"

#include "DevStoreProcess.h"
#include "ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace pricorne {
namespace {

using testkit::DevStoreProcess;
using testkit::LoggedRequest;
using testkit::ScopedEnvironment;

constexpr const char* kNotice = "/Corvat/PRXPatch.cfg";
constexpr const char* kFaulty = "/faulty/page";

// How a test sends: each request by its own Send, or through one batch
// whose connections stay open from one SendAll to the next.
enum class Way { Alone, Batch };

std::string WayName(const ::testing::TestParamInfo<Way>& info) { return info.param == Way::Alone ? "Alone" : "Batch"; }

// Sends requests the chosen way, keeping connections between calls.
class Sender {
public:
    explicit Sender(Way way) : way_(way) { }

    void Send(const std::vector<HttpRequest*>& requests)
    {
        if (way_ == Way::Batch) {
            batch_.SendAll(requests);
            return;
        }
        for (HttpRequest* request : requests)
            request->Send();
    }

private:
    Way way_;
    HttpBatch batch_;
};

// A stand-in store started with `args` and trusted, and a sender of the
// chosen way.
struct StoreAndSender {
    StoreAndSender(std::vector<std::string> args, Way way)
        : store(std::move(args)),
          caFile("PRICORNE_CA_FILE", store.CaFile()),
          sender(way)
    { }
    DevStoreProcess store;
    ScopedEnvironment caFile;
    Sender sender;
};

// `count` requests for the store's announcement, each told apart by its
// query, all through the same objects when sent again.
class NoticeRequests {
public:
    NoticeRequests(const DevStoreProcess& store, std::size_t count) : store_(store)
    {
        for (std::size_t i = 0; i < count; ++i) {
            owned_.push_back(std::make_unique<HttpRequest>());
            pointers_.push_back(owned_.back().get());
        }
    }

    // Opens the first `count` requests (all by default) again, tagged
    // `round`, and returns them.
    std::vector<HttpRequest*> Open(int round, std::size_t count = SIZE_MAX)
    {
        opened_ = std::min(count, owned_.size());
        for (std::size_t i = 0; i < opened_; ++i)
            owned_[i]->Open("GET", "https://" + store_.HttpsHost() + kNotice + "?round=" + std::to_string(round) +
                                       "&n=" + std::to_string(i));
        return std::vector<HttpRequest*>(pointers_.begin(), pointers_.begin() + static_cast<std::ptrdiff_t>(opened_));
    }

    // True when each request last opened holds the announcement.
    ::testing::AssertionResult AllAnswered() const
    {
        for (std::size_t i = 0; i < opened_; ++i) {
            if (owned_[i]->Status() != 200 || owned_[i]->ResponseBody().empty())
                return ::testing::AssertionFailure()
                       << "request " << i << ": status " << owned_[i]->Status() << ", " << owned_[i]->LastError();
        }
        return ::testing::AssertionSuccess();
    }

private:
    const DevStoreProcess& store_;
    std::vector<std::unique_ptr<HttpRequest>> owned_;
    std::vector<HttpRequest*> pointers_;
    std::size_t opened_ = 0;
};

std::set<int> ConnectionsOf(const std::vector<LoggedRequest>& logged)
{
    std::set<int> connections;
    for (const LoggedRequest& request : logged)
        connections.insert(request.connection);
    return connections;
}

std::string RoundPrefix(int round) { return std::string(kNotice) + "?round=" + std::to_string(round) + "&"; }

class HttpResend : public ::testing::TestWithParam<Way> {
protected:
    // Starts a store with `args`, then sends it a first round of 18
    // requests, which must all be answered; their connections stay open.
    void StartWithAFirstRound(std::vector<std::string> args)
    {
        run_ = std::make_unique<StoreAndSender>(std::move(args), GetParam());
        ASSERT_TRUE(run_->store.IsRunning());
        requests_ = std::make_unique<NoticeRequests>(run_->store, 18);
        run_->sender.Send(requests_->Open(1));
        ASSERT_TRUE(requests_->AllAnswered());
    }

    std::unique_ptr<StoreAndSender> run_;
    std::unique_ptr<NoticeRequests> requests_;
};

// The store closes the connections left idle; the next requests get their
// answers all the same, over new connections.
TEST_P(HttpResend, RequestsAfterTheIdleCloseAreAnswered)
{
    ASSERT_NO_FATAL_FAILURE(StartWithAFirstRound({"--idle-close-seconds", "1"}));
    const DevStoreProcess& store = run_->store;
    const std::set<int> first = ConnectionsOf(store.ReadLog(RoundPrefix(1)));
    ASSERT_TRUE(store.AwaitIdleClosed(static_cast<int>(first.size())));

    run_->sender.Send(requests_->Open(2));
    EXPECT_TRUE(requests_->AllAnswered());
    for (int connection : ConnectionsOf(store.ReadLog(RoundPrefix(2))))
        EXPECT_EQ(first.count(connection), 0u) << connection;
}

// Each kept connection is closed by the store as the next request arrives
// on it: every request is still answered, the one after the first going
// out on a connection that answered nothing before.
TEST_P(HttpResend, ARequestDroppedOnAKeptConnectionIsAnsweredOnANewOne)
{
    // Several connections kept, then one request to meet them dropped,
    // then a full round again.
    ASSERT_NO_FATAL_FAILURE(StartWithAFirstRound({"--drop-on-reuse", "on"}));
    const DevStoreProcess& store = run_->store;
    run_->sender.Send(requests_->Open(2, 1));
    EXPECT_TRUE(requests_->AllAnswered());
    run_->sender.Send(requests_->Open(3));
    EXPECT_TRUE(requests_->AllAnswered());

    // Every connection answers one request at most, so the request of
    // round 2 was answered on the connection it arrived on last, which had
    // served nothing before.
    const std::vector<LoggedRequest> all = store.ReadLog();
    const std::vector<LoggedRequest> second = store.ReadLog(RoundPrefix(2));
    ASSERT_GE(second.size(), 2u);
    const LoggedRequest& answered = second.back();
    const auto arrival = std::find_if(all.rbegin(), all.rend(), [&](const LoggedRequest& request) {
        return request.target == answered.target && request.connection == answered.connection;
    });
    ASSERT_NE(arrival, all.rend());
    for (auto before = std::next(arrival); before != all.rend(); ++before)
        EXPECT_NE(before->connection, answered.connection) << before->target;
}

INSTANTIATE_TEST_SUITE_P(Ways, HttpResend, ::testing::Values(Way::Alone, Way::Batch), WayName);

// A failure that is not a closed kept connection.
struct SingleFailure {
    const char* name;
    std::vector<std::string> storeArgs;
    bool afterAnotherRequest;  // the failing request goes over a kept connection
    int status;  // the status the request ends with
};

const std::array<SingleFailure, 3> kSingleFailures = {{
    {"ErrorStatusOnAKeptConnection", {"--fault", std::string(kFaulty) + "=503"}, true, 503},
    {"DropOnANewConnection", {"--fault", std::string(kFaulty) + "=drop"}, false, 0},
    {"DeadlineAfterTheHeadersCame", {"--fault", std::string(kFaulty) + "=silence"}, true, 0},
}};

class HttpNoResend : public ::testing::TestWithParam<std::tuple<SingleFailure, Way>> { };

TEST_P(HttpNoResend, TheRequestGoesOutOnce)
{
    const auto& [failure, way] = GetParam();
    StoreAndSender run(failure.storeArgs, way);
    ASSERT_TRUE(run.store.IsRunning());
    DevStoreProcess& store = run.store;
    Sender& sender = run.sender;
    HttpRequest request;
    if (failure.afterAnotherRequest) {
        request.Open("GET", "https://" + store.HttpsHost() + kNotice);
        sender.Send({&request});
        ASSERT_EQ(request.Status(), 200) << request.LastError();
    }
    request.Open("GET", "https://" + store.HttpsHost() + kFaulty);
    request.SetDeadline(1000);
    sender.Send({&request});

    EXPECT_EQ(request.Status(), failure.status);
    if (failure.status == 0) {
        EXPECT_NE(request.LastError(), "");
    }
    EXPECT_EQ(store.ReadLog(kFaulty).size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(Failures, HttpNoResend,
    ::testing::Combine(::testing::ValuesIn(kSingleFailures), ::testing::Values(Way::Alone, Way::Batch)),
    [](const ::testing::TestParamInfo<std::tuple<SingleFailure, Way>>& info) {
        return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Way::Alone ? "Alone" : "Batch");
    });

}  // namespace
}  // namespace pricorne
