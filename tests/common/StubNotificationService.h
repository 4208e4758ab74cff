#pragma once
// A stand-in for the desktop's notification service on the test's session
// bus (a test program started by dbus-run-session): it owns the service's
// name, records every notification it is asked to show and answers each the
// way the test says, as a user clicking or dismissing it would.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace pricorne::testkit {

// One Notify call as the service received it.
struct ReceivedNotification {
    std::uint32_t id;
    std::string applicationName;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;  // key, label, key, label, ...
};

class StubNotificationService {
public:
    struct Behaviour {
        bool showsActions = true;  // lists "actions" among its capabilities
        std::string answerWithAction;  // picks this action right after showing; empty: none
        bool closeAfterShowing = true;  // reports each notification closed once shown (and answered)
        // Before its own answer, a second peer on the bus, which does not own
        // the service's name, claims that the notification's "default"
        // action was picked.
        bool impostorClaimsAction = false;
    };

    explicit StubNotificationService(Behaviour behaviour);
    ~StubNotificationService();
    StubNotificationService(const StubNotificationService&) = delete;
    StubNotificationService& operator=(const StubNotificationService&) = delete;

    // True once the service owns its name on the session bus; the reason it
    // does not otherwise.
    bool IsRunning() const;
    std::string Failure() const;
    // Every notification received so far, oldest first.
    std::vector<ReceivedNotification> Received() const;

private:
    struct Service;
    std::unique_ptr<Service> service_;
};

}  // namespace pricorne::testkit
