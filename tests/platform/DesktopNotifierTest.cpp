// Runs on a session bus of its own (dbus-run-session), against a stand-in
// notification service.

#include "platform/DesktopNotifier.h"

#include "ScopedEnvironment.h"
#include "StubNotificationService.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace pricorne {
namespace {

using testkit::StubNotificationService;

// Upper bound in milliseconds given to WaitForAnswers. Each service built by Service() closes
// every notification once it is shown, so the wait has something to end it before this limit.
constexpr int kAnswerWaitMs = 60'000;

// The one notification every test sends. Its summary and body are compared with what the service
// received. Its single action pair is what the actionsSent lists below expect, flattened to the
// key followed by its label.
const DesktopNotification kPriceDrop{
    "Pricorne: 战地风云 5", "美元区 12.5 元, 目标 30 元", {{"default", "在网页中查看"}}};

// A service that shows actions or not, picks `action` on each notification
// (none when empty) and may meet an impostor; it closes each once shown.
StubNotificationService::Behaviour Service(bool showsActions, std::string action, bool impostor = false)
{
    StubNotificationService::Behaviour behaviour;
    behaviour.showsActions = showsActions;
    behaviour.answerWithAction = std::move(action);
    behaviour.impostorClaimsAction = impostor;
    return behaviour;
}

// One callback from WaitForAnswers: the notification id and the action key reported for it.
// Defaulted equality lets a whole vector of answers be compared at once.
struct Answered {
    std::uint32_t id;
    std::string key;
    bool operator==(const Answered&) const = default;
};

TEST(DesktopNotifierTest, ShowsTheNotificationAndReportsTheActionPicked)
{
    // Each case pairs a service behaviour with two expectations: the flat action list the service
    // should receive, and the answers the notifier should report.
    struct Case {
        const char* name;
        StubNotificationService::Behaviour service;
        std::vector<std::string> actionsSent;
        std::vector<Answered> answers;
    };
    // An empty answers list covers three cases: a dismissal, a service that shows no actions (then
    // no actions are sent at all), and an impostor claiming a click, which is not reported.
    const Case cases[] = {
        {"clicked", Service(true, "default"), {"default", "在网页中查看"}, {{1, "default"}}},
        {"dismissed", Service(true, ""), {"default", "在网页中查看"}, {}},
        {"service without actions", Service(false, ""), {}, {}},
        {"another peer claims a click", Service(true, "", true), {"default", "在网页中查看"}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts its own service, and the id check below expects numbering to begin at 1
        // again.
        StubNotificationService service(c.service);
        ASSERT_TRUE(service.IsRunning()) << service.Failure();
        DesktopNotifier notifier;
        std::string error;
        ASSERT_TRUE(notifier.Connect(error)) << error;
        // ShowsActions must match what the service was set to advertise.
        EXPECT_EQ(notifier.ShowsActions(), c.service.showsActions);
        const std::uint32_t id = notifier.Send(kPriceDrop, error);
        ASSERT_EQ(id, 1u) << error;

        std::vector<Answered> answers;
        // Runs once for each reported action; dismissed or closed notifications add nothing.
        notifier.WaitForAnswers(kAnswerWaitMs, [&](std::uint32_t answeredId, const std::string& key) {
            answers.push_back({answeredId, key});
        });
        EXPECT_EQ(answers, c.answers);
        const auto received = service.Received();
        ASSERT_EQ(received.size(), 1u);
        EXPECT_EQ(received[0].applicationName, DesktopNotifier::kApplicationName);
        EXPECT_EQ(received[0].summary, kPriceDrop.summary);
        EXPECT_EQ(received[0].body, kPriceDrop.body);
        EXPECT_EQ(received[0].actions, c.actionsSent);
    }
}

TEST(DesktopNotifierTest, WaitsForEveryNotificationSent)
{
    StubNotificationService service(Service(true, "default"));
    ASSERT_TRUE(service.IsRunning()) << service.Failure();
    DesktopNotifier notifier;
    std::string error;
    ASSERT_TRUE(notifier.Connect(error)) << error;
    // Three sends from one connection get ids 1, 2 and 3. A single WaitForAnswers must then
    // collect the click on each of them, in send order.
    for (std::uint32_t expected = 1; expected <= 3; ++expected)
        ASSERT_EQ(notifier.Send(kPriceDrop, error), expected) << error;
    std::vector<std::uint32_t> answered;
    notifier.WaitForAnswers(kAnswerWaitMs, [&](std::uint32_t id, const std::string&) { answered.push_back(id); });
    EXPECT_EQ(answered, (std::vector<std::uint32_t>{1, 2, 3}));
}

TEST(DesktopNotifierTest, NoServiceOrNoBusIsAFailureWithAReason)
{
    {
        DesktopNotifier notifier;
        std::string error;
        // No service was started, so nothing owns the notification name on this bus.
        EXPECT_FALSE(notifier.Connect(error)) << "no service owns the name on this bus";
        EXPECT_NE(error.find("no notification service"), std::string::npos) << error;
        // Send after a failed Connect returns 0 and fills error.
        EXPECT_EQ(notifier.Send(kPriceDrop, error), 0u);
        EXPECT_FALSE(error.empty());
    }
    // For the rest of the scope the session bus address points at a path that does not exist, so
    // Connect cannot reach any bus and must say why.
    testkit::ScopedEnvironment noBus("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/pricorne-bus");
    DesktopNotifier notifier;
    std::string error;
    EXPECT_FALSE(notifier.Connect(error));
    EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace pricorne
