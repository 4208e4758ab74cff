/*
 * Serves the notification interface on the user bus from one worker thread. The constructor starts
 * that thread and blocks until Start has opened the bus, exported the vtable and requested the
 * name. Then Loop handles calls until the destructor sets stop. Notify records each call under the
 * mutex, replies with a new id, and then emits the signals that Behaviour asks for. The accessors
 * copy their state under the same mutex, so tests can read it from their own thread.
 */
#include "StubNotificationService.h"

#include <systemd/sd-bus.h>

#include <atomic>
#include <cstring>
#include <future>
#include <mutex>
#include <thread>

namespace pricorne::testkit {

namespace {
// These are the well-known bus name, object path and interface of the freedesktop notification
// specification.
constexpr const char* kName = "org.freedesktop.Notifications";
constexpr const char* kPath = "/org/freedesktop/Notifications";
constexpr const char* kInterface = "org.freedesktop.Notifications";
}  // namespace

// Everything on the bus happens on the service's own thread.
struct StubNotificationService::Service {
    // This is set before the thread starts and only read afterwards, so it is not guarded by the
    // lock.
    Behaviour behaviour;
    // The mutex guards received, failure and running. It is mutable so the const accessors can
    // lock it.
    mutable std::mutex mutex;
    std::vector<ReceivedNotification> received;
    std::string failure;
    bool running = false;
    // The destructor writes this while Loop reads it. Loop sees the change within one 100 ms wait.
    std::atomic<bool> stop{false};
    std::thread thread;
    sd_bus* bus = nullptr;
    sd_bus* impostor = nullptr;
    // This is only touched on the service thread. Ids start at 1 and increase by one per Notify
    // call.
    std::uint32_t lastId = 0;

    static int Notify(sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        auto* self = static_cast<Service*>(userdata);
        ReceivedNotification notification{};
        const char *app = nullptr, *icon = nullptr, *summary = nullptr, *body = nullptr;
        std::uint32_t replaces = 0;
        // Only the first five arguments are read; the replaces id and the icon are taken but not
        // stored.
        int result = sd_bus_message_read(call, "susss", &app, &replaces, &icon, &summary, &body);
        if (result < 0)
            return result;
        notification.applicationName = app;
        notification.summary = summary;
        notification.body = body;
        char** actions = nullptr;
        // read_strv allocates the array and each string, so they are freed once copied.
        if ((result = sd_bus_message_read_strv(call, &actions)) < 0)
            return result;
        for (char** a = actions; a && *a; ++a) {
            notification.actions.emplace_back(*a);
            free(*a);
        }
        free(actions);
        notification.id = ++self->lastId;
        {
            std::lock_guard lock(self->mutex);
            self->received.push_back(notification);
        }
        // The reply goes out before any signal, so the client knows the id before an ActionInvoked
        // or NotificationClosed that carries it.
        if ((result = sd_bus_reply_method_return(call, "u", notification.id)) < 0)
            return result;
        const Behaviour& b = self->behaviour;
        // The impostor is a separate connection that does not own kName. Its signal is flushed
        // before the real one is emitted, so it goes out first.
        if (b.impostorClaimsAction && self->impostor) {
            sd_bus_emit_signal(self->impostor, kPath, kInterface, "ActionInvoked", "us", notification.id, "default");
            sd_bus_flush(self->impostor);
        }
        if (!b.answerWithAction.empty())
            sd_bus_emit_signal(
                self->bus, kPath, kInterface, "ActionInvoked", "us", notification.id, b.answerWithAction.c_str());
        if (b.closeAfterShowing)
            sd_bus_emit_signal(self->bus, kPath, kInterface, "NotificationClosed", "uu", notification.id, 2u);
        // The reply has already been sent above, and a non-negative return tells sd-bus the call
        // was handled.
        return 1;
    }

    // The reply is built by hand because the length of the capability array depends on
    // showsActions: two entries or one.
    static int GetCapabilities(sd_bus_message* call, void* userdata, sd_bus_error*)
    {
        auto* self = static_cast<Service*>(userdata);
        sd_bus_message* reply = nullptr;
        int result = sd_bus_message_new_method_return(call, &reply);
        if (result >= 0)
            result = self->behaviour.showsActions ? sd_bus_message_append(reply, "as", 2, "body", "actions")
                                                  : sd_bus_message_append(reply, "as", 1, "body");
        if (result >= 0)
            result = sd_bus_send(nullptr, reply, nullptr);
        sd_bus_message_unref(reply);
        return result < 0 ? result : 1;
    }

    static int GetServerInformation(sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return(call, "ssss", "stub", "pricorne tests", "1", "1.2");
    }

    static int CloseNotification(sd_bus_message* call, void*, sd_bus_error*)
    {
        return sd_bus_reply_method_return(call, "");
    }

    bool Start(std::string& why)
    {
        // The vtable is static and shared, and this is passed as userdata to every handler.
        static const sd_bus_vtable vtable[] = {SD_BUS_VTABLE_START(0),
            SD_BUS_METHOD("Notify", "susssasa{sv}i", "u", &Service::Notify, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("GetCapabilities", "", "as", &Service::GetCapabilities, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD(
                "GetServerInformation", "", "ssss", &Service::GetServerInformation, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_METHOD("CloseNotification", "u", "", &Service::CloseNotification, SD_BUS_VTABLE_UNPRIVILEGED),
            SD_BUS_SIGNAL("NotificationClosed", "uu", 0), SD_BUS_SIGNAL("ActionInvoked", "us", 0), SD_BUS_VTABLE_END};
        // Each step runs only if the ones before it succeeded. The first negative errno is turned
        // into the text of why.
        int result = sd_bus_open_user(&bus);
        if (result >= 0)
            result = sd_bus_add_object_vtable(bus, nullptr, kPath, kInterface, vtable, this);
        if (result >= 0)
            result = sd_bus_request_name(bus, kName, 0);
        // The second connection is only opened when a test asks for the impostor.
        if (result >= 0 && behaviour.impostorClaimsAction)
            result = sd_bus_open_user(&impostor);
        if (result < 0)
            why = std::string("stub notification service: ") + std::strerror(-result);
        return result >= 0;
    }

    // The loop drains all pending work and then waits up to 100000 µs, so stop is checked at least
    // every tenth of a second. A processing error ends the loop, and both connections are then
    // closed on this thread.
    void Loop()
    {
        while (!stop) {
            const int processed = sd_bus_process(bus, nullptr);
            if (processed < 0)
                break;
            if (processed == 0)
                sd_bus_wait(bus, 100'000);
        }
        sd_bus_flush_close_unref(impostor);
        sd_bus_flush_close_unref(bus);
    }
};

// The constructor does not return until Start has finished, so IsRunning and Failure are
// meaningful right away. started can safely live on the stack because the wait below outlasts
// set_value.
StubNotificationService::StubNotificationService(Behaviour behaviour) : service_(std::make_unique<Service>())
{
    service_->behaviour = std::move(behaviour);
    std::promise<void> started;
    service_->thread = std::thread([service = service_.get(), &started] {
        std::string why;
        const bool ok = service->Start(why);
        {
            std::lock_guard lock(service->mutex);
            service->running = ok;
            service->failure = why;
        }
        started.set_value();
        if (ok) {
            service->Loop();
        } else {
            sd_bus_flush_close_unref(service->impostor);
            sd_bus_flush_close_unref(service->bus);
        }
    });
    started.get_future().wait();
}

StubNotificationService::~StubNotificationService()
{
    // The destructor returns once Loop has noticed the flag and closed the bus.
    service_->stop = true;
    service_->thread.join();
}

bool StubNotificationService::IsRunning() const
{
    std::lock_guard lock(service_->mutex);
    return service_->running;
}

std::string StubNotificationService::Failure() const
{
    std::lock_guard lock(service_->mutex);
    return service_->failure;
}

std::vector<ReceivedNotification> StubNotificationService::Received() const
{
    std::lock_guard lock(service_->mutex);
    return service_->received;
}

}  // namespace pricorne::testkit
