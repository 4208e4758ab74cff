#pragma once
// Desktop notifications through the freedesktop notification service on the
// user's session bus. Texts are UTF-8. Only the owner of the service's name,
// as found when the first notification was answered, is listened to: an
// action signal from any other peer on the bus is ignored.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace pricorne {

// One notification: a title, its text and the actions offered on it (the key
// the service reports back, the label it shows; the key "default" is the
// click on the notification itself).
struct DesktopNotification {
    std::string summary;
    std::string body;
    std::vector<std::pair<std::string, std::string>> actions;
};

class DesktopNotifier {
public:
    // The application name the service shows with each notification.
    static constexpr const char* kApplicationName = "Pricorne";

    DesktopNotifier();
    ~DesktopNotifier();
    DesktopNotifier(const DesktopNotifier&) = delete;
    DesktopNotifier& operator=(const DesktopNotifier&) = delete;

    // Connects to the session bus and asks the service what it can do; false
    // with the reason in `error` when there is no bus or no service.
    bool Connect(std::string& error);

    // True when the service shows actions on its notifications; without
    // them, Send leaves the actions out.
    bool ShowsActions() const;

    // Shows `notification`; the id the service gave it, or 0 with the reason
    // in `error`.
    std::uint32_t Send(const DesktopNotification& notification, std::string& error);

    // Calls `onAction` with the id and the action key for each action the
    // user picks on a notification sent, and returns once every notification
    // sent has been answered or closed, or after `timeoutMs`.
    void WaitForAnswers(int timeoutMs, const std::function<void(std::uint32_t id, const std::string& key)>& onAction);

private:
    struct Bus;
    std::unique_ptr<Bus> bus_;
};

}  // namespace pricorne
