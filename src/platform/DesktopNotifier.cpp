/*
 * Talks to the freedesktop notification service on the user's session bus through sd-bus. Connect
 * opens the bus, subscribes to the service's signals, and calls GetCapabilities to learn the
 * replier's unique name and whether actions are shown; bus_ is set only when all of that succeeds,
 * so Send fails and the other methods do nothing before then. Send issues a Notify call and
 * records the returned id as open. WaitForAnswers pumps the bus; OnSignal drops each answered or
 * closed id and passes actions to the caller's function until no id is open or the deadline
 * passes.
 */
#include "platform/DesktopNotifier.h"

#include <systemd/sd-bus.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <set>

namespace pricorne {

namespace {

constexpr const char* kService = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";

// sd-bus reports failures as negative errno values, so the result is negated for strerror when the
// error carries no message.
std::string BusErrorText(const char* what, int result, const sd_bus_error& error)
{
    std::string text = what;
    text += ": ";
    text += error.message ? error.message : std::strerror(-result);
    return text;
}

}  // namespace

struct DesktopNotifier::Bus {
    sd_bus* bus = nullptr;
    sd_bus_slot* signals = nullptr;
    // The unique bus name of the service that answered; signals from any
    // other sender are not the service's.
    std::string owner;
    bool showsActions = false;
    std::set<std::uint32_t> open;  // notifications sent and not yet answered or closed
    // Points at WaitForAnswers' argument only while that call runs and is null otherwise, so a
    // signal handled at another time calls nothing.
    const std::function<void(std::uint32_t, const std::string&)>* onAction = nullptr;

    // The signal slot is released before the bus, and the bus's queued messages are flushed before
    // it is closed.
    ~Bus()
    {
        sd_bus_slot_unref(signals);
        sd_bus_flush_close_unref(bus);
    }

    static int OnSignal(sd_bus_message* message, void* userdata, sd_bus_error*)
    {
        auto* self = static_cast<Bus*>(userdata);
        const char* sender = sd_bus_message_get_sender(message);
        // An empty owner means no reply has come yet, so no signal is accepted before then.
        if (!sender || self->owner.empty() || self->owner != sender)
            return 0;
        std::uint32_t id = 0;
        if (sd_bus_message_is_signal(message, kInterface, "ActionInvoked")) {
            const char* key = nullptr;
            // Only an id still open counts: an id already answered, or one this object never sent,
            // is ignored, so each notification's action reaches the caller at most once.
            if (sd_bus_message_read(message, "us", &id, &key) < 0 || !self->open.erase(id))
                return 0;
            if (self->onAction && *self->onAction)
                (*self->onAction)(id, key ? key : "");
        } else if (sd_bus_message_is_signal(message, kInterface, "NotificationClosed")) {
            std::uint32_t reason = 0;
            // The close reason is read but unused; removing the id stops WaitForAnswers from
            // waiting for it.
            if (sd_bus_message_read(message, "uu", &id, &reason) >= 0)
                self->open.erase(id);
        }
        return 0;
    }
};

DesktopNotifier::DesktopNotifier() = default;
DesktopNotifier::~DesktopNotifier() = default;

bool DesktopNotifier::Connect(std::string& error)
{
    // Built locally and moved into bus_ only on success; an early return destroys it, and its
    // destructor releases whatever was opened.
    auto bus = std::make_unique<Bus>();
    int result = sd_bus_open_user(&bus->bus);
    if (result < 0) {
        error = std::string("no session bus: ") + std::strerror(-result);
        return false;
    }
    // Listen before the first notification goes out, so that no answer to it
    // can be missed.
    result =
        sd_bus_match_signal(bus->bus, &bus->signals, kService, kPath, kInterface, nullptr, &Bus::OnSignal, bus.get());
    if (result < 0) {
        error = std::string("cannot listen to the notification service: ") + std::strerror(-result);
        return false;
    }
    sd_bus_error callError = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    result = sd_bus_call_method(bus->bus, kService, kPath, kInterface, "GetCapabilities", &callError, &reply, "");
    if (result < 0) {
        error = BusErrorText("no notification service", result, callError);
        sd_bus_error_free(&callError);
        return false;
    }
    const char* sender = sd_bus_message_get_sender(reply);
    bus->owner = sender ? sender : "";
    char** capabilities = nullptr;
    // The array and each string in it are allocated for the caller and freed here; a single
    // "actions" entry sets showsActions.
    if (sd_bus_message_read_strv(reply, &capabilities) >= 0 && capabilities) {
        for (char** c = capabilities; *c; ++c) {
            bus->showsActions = bus->showsActions || std::strcmp(*c, "actions") == 0;
            free(*c);
        }
        free(capabilities);
    }
    sd_bus_message_unref(reply);
    bus_ = std::move(bus);
    return true;
}

bool DesktopNotifier::ShowsActions() const { return bus_ && bus_->showsActions; }

std::uint32_t DesktopNotifier::Send(const DesktopNotification& notification, std::string& error)
{
    if (!bus_) {
        error = "not connected to the session bus";
        return 0;
    }
    sd_bus_message* call = nullptr;
    int result = sd_bus_message_new_method_call(bus_->bus, &call, kService, kPath, kInterface, "Notify");
    // Each step of the message runs only if every earlier one succeeded. The arguments are the
    // application name, 0 (a new notification rather than a replacement), no icon, then the
    // summary and the body.
    if (result >= 0)
        result = sd_bus_message_append(
            call, "susss", kApplicationName, 0u, "", notification.summary.c_str(), notification.body.c_str());
    if (result >= 0)
        result = sd_bus_message_open_container(call, 'a', "s");
    // Actions go as flat key and label pairs; when the service shows no actions, the array is left
    // empty.
    for (const auto& [key, label] : notification.actions) {
        if (result < 0 || !bus_->showsActions)
            break;
        result = sd_bus_message_append(call, "ss", key.c_str(), label.c_str());
    }
    if (result >= 0)
        result = sd_bus_message_close_container(call);
    // No hints, and -1 leaves the expiry time to the service.
    if (result >= 0)
        result = sd_bus_message_append(call, "a{sv}i", 0, -1);
    if (result < 0) {
        sd_bus_message_unref(call);
        error = std::string("cannot build the notification: ") + std::strerror(-result);
        return 0;
    }
    sd_bus_error callError = SD_BUS_ERROR_NULL;
    sd_bus_message* reply = nullptr;
    result = sd_bus_call(bus_->bus, call, 0, &callError, &reply);
    sd_bus_message_unref(call);
    std::uint32_t id = 0;
    if (result < 0) {
        error = BusErrorText("the notification service refused", result, callError);
    } else if (sd_bus_message_read(reply, "u", &id) < 0 || id == 0) {
        error = "the notification service gave no notification id";
        id = 0;
    } else {
        const char* sender = sd_bus_message_get_sender(reply);
        bus_->owner = sender ? sender : "";
        bus_->open.insert(id);
    }
    // Runs on every path; reply is null when the call failed.
    sd_bus_error_free(&callError);
    sd_bus_message_unref(reply);
    return id;
}

void DesktopNotifier::WaitForAnswers(
    int timeoutMs, const std::function<void(std::uint32_t, const std::string&)>& onAction)
{
    if (!bus_)
        return;
    using Clock = std::chrono::steady_clock;
    // A negative timeout counts as 0: the deadline is then the present, so only messages already
    // queued are handled before the loop stops.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    bus_->onAction = &onAction;
    while (!bus_->open.empty()) {
        const int processed = sd_bus_process(bus_->bus, nullptr);
        if (processed < 0)
            break;
        // A positive result means one message was handled and more may be queued, so processing
        // goes on before any wait.
        if (processed > 0)
            continue;
        // sd_bus_wait takes microseconds; the wait is cut to what is left before the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds>(deadline - Clock::now());
        if (left.count() <= 0 || sd_bus_wait(bus_->bus, static_cast<std::uint64_t>(left.count())) < 0)
            break;
    }
    // The caller's function may not outlive this call, so the pointer is cleared.
    bus_->onAction = nullptr;
}

}  // namespace pricorne
