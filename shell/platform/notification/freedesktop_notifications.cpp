// The desktop's notification server, spoken to over GDBus without ever
// waiting on the bus: every call is asynchronous, and calls made before the
// connection is up wait in a queue for it.
#include <gio/gio.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/notification/loop_timer.hpp"
#include "shell/plugins/notification/desktop_notifications.hpp"

namespace corvane::shell::plugins::notification {
namespace {

constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kObjectPath[] = "/org/freedesktop/Notifications";
constexpr char kInterface[] = "org.freedesktop.Notifications";
// Longer than any server takes to answer, short enough that a hung server
// gives the page an error while it still cares.
constexpr int kCallTimeoutMs = 10000;

// A missing server, meaning no service by that name or a name with no owner, is reported as
// unsupported. That keeps it apart from a server that answered with an error. Every other failure
// is internal and carries GLib's message.
Error call_error(const GError* error) {
    if (g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_SERVICE_UNKNOWN) ||
        g_error_matches(error, G_DBUS_ERROR, G_DBUS_ERROR_NAME_HAS_NO_OWNER))
        return make_error(ErrorKind::unsupported, "no notification service on the session bus");
    return make_error(ErrorKind::internal, std::string("the notification service failed: ") + error->message);
}

// Builds the Notify argument tuple in the order app name, replaces id, icon, summary, body,
// actions, hints, expire timeout. The result comes from g_variant_new, so it is a floating
// reference until something takes it.
GVariant* notify_parameters(const DesktopNotice& notice) {
    GVariantBuilder actions;
    g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
    // The actions list is flat, with key then label for each action, so two actions become four
    // strings.
    for (const auto& [key, label] : notice.actions) {
        g_variant_builder_add(&actions, "s", key.c_str());
        g_variant_builder_add(&actions, "s", label.c_str());
    }
    // Hints carry only the fields the notice sets. An empty notice sends an empty dictionary.
    GVariantBuilder hints;
    g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
    if (notice.urgency)
        g_variant_builder_add(&hints, "{sv}", "urgency", g_variant_new_byte(static_cast<guchar>(*notice.urgency)));
    if (notice.sound_name) g_variant_builder_add(&hints, "{sv}", "sound-name", g_variant_new_string(notice.sound_name->c_str()));
    if (notice.suppress_sound) g_variant_builder_add(&hints, "{sv}", "suppress-sound", g_variant_new_boolean(TRUE));
    return g_variant_new("(susssasa{sv}i)", notice.app_name.c_str(), notice.replaces_id, notice.icon.c_str(),
                         notice.summary.c_str(), notice.body.c_str(), &actions, &hints, notice.expire_timeout_ms);
}

// What the connection's callbacks share with the object: they hold it
// weakly, so a reply or signal that arrives after the object went is dropped.
struct Core {
    using BusTask = std::function<void(Expected<GDBusConnection*>)>;

    // Null until the connection succeeds. While it is null and bus_failure is empty, work waits in
    // `waiting`.
    glib::GObjectPtr<GDBusConnection> bus;
    // Set only when connecting failed. After that, every later task gets this error at once.
    std::optional<Error> bus_failure;
    // Tasks queued before the connection settled. connected runs them in the order they were
    // queued.
    std::vector<BusTask> waiting;
    DesktopNotifications::Signals signals;
    // Filled only after `bus` is set, so the destructor always unsubscribes on a live connection.
    std::vector<guint> subscriptions;

    ~Core() {
        for (const guint id : subscriptions) g_dbus_connection_signal_unsubscribe(bus.get(), id);
    }
};

using WeakCore = std::weak_ptr<Core>;

// One call's reply handler, with the core it belongs to.
template <class Done>
struct PendingCall {
    WeakCore core;
    Done done;
};

// Destroy notifier for the heap WeakCore that each signal subscription owns. GDBus calls it when
// the subscription goes.
void delete_weak_core(gpointer data) { delete static_cast<WeakCore*>(data); }

void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name, GVariant* parameters,
               gpointer data) {
    // When the object is gone, the signal is dropped.
    const auto core = static_cast<WeakCore*>(data)->lock();
    if (!core) return;
    const std::string signal(name);
    // The parameter type is checked before g_variant_get, so a signal with the wrong shape is
    // ignored rather than misread.
    if (signal == "ActionInvoked" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(us)"))) {
        guint32 id = 0;
        const gchar* action = nullptr;
        // "&s" borrows the string from `parameters`, so `action` is valid only during this call.
        g_variant_get(parameters, "(u&s)", &id, &action);
        if (core->signals.action_invoked) core->signals.action_invoked(id, action);
    } else if (signal == "NotificationClosed" && g_variant_is_of_type(parameters, G_VARIANT_TYPE("(uu)"))) {
        guint32 id = 0;
        guint32 reason = 0;
        g_variant_get(parameters, "(uu)", &id, &reason);
        // Reasons 1 to 3 are cast straight to CloseReason. Any other value, such as 0 or 4,
        // becomes undefined.
        const bool known = reason >= 1 && reason <= 3;
        if (core->signals.closed) core->signals.closed(id, known ? static_cast<CloseReason>(reason) : CloseReason::undefined);
    }
}

class FreedesktopNotifications final : public DesktopNotifications {
public:
    // Returns without waiting. The heap WeakCore is handed to the connect callback, which frees it
    // in connected.
    explicit FreedesktopNotifications(std::optional<std::string> bus_address) : core_(std::make_shared<Core>()) {
        auto* data = new WeakCore(core_);
        // An explicit address gets a client-authenticated message-bus connection. Otherwise the
        // shared session bus is used.
        if (bus_address) {
            g_dbus_connection_new_for_address(
                bus_address->c_str(),
                static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                  G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                nullptr, nullptr, &FreedesktopNotifications::on_address_bus, data);
        } else {
            g_bus_get(G_BUS_TYPE_SESSION, nullptr, &FreedesktopNotifications::on_session_bus, data);
        }
    }

    // Replaces the callbacks. Signals that arrive before this, or with an empty callback, are
    // dropped by on_signal.
    void watch(Signals signals) override { core_->signals = std::move(signals); }

    void capabilities(std::function<void(Expected<std::vector<std::string>>)> done) override {
        using Done = decltype(done);
        call("GetCapabilities", glib::VariantPtr(), G_VARIANT_TYPE("(as)"), std::move(done),
             [](Done& finish, Expected<GVariant*> reply) {
                 // A bus or call failure is passed on unchanged.
                 if (!reply) return finish(reply.failure());
                 std::vector<std::string> names;
                 GVariantIter* iter = nullptr;
                 const gchar* name = nullptr;
                 // The "&s" strings point into the reply, so each is copied into `names` before
                 // the iterator is freed.
                 g_variant_get(*reply, "(as)", &iter);
                 while (g_variant_iter_next(iter, "&s", &name)) names.emplace_back(name);
                 g_variant_iter_free(iter);
                 finish(std::move(names));
             });
    }

    void notify(DesktopNotice notice, std::function<void(Expected<std::uint32_t>)> done) override {
        using Done = decltype(done);
        call("Notify", glib::keep(notify_parameters(notice)), G_VARIANT_TYPE("(u)"), std::move(done),
             [](Done& finish, Expected<GVariant*> reply) {
                 if (!reply) return finish(reply.failure());
                 guint32 id = 0;
                 g_variant_get(*reply, "(u)", &id);
                 finish(static_cast<std::uint32_t>(id));
             });
    }

    // Fire and forget: there is no reply callback, and when the bus failed nothing is sent.
    void close(std::uint32_t id) override {
        with_bus([id](Expected<GDBusConnection*> bus) {
            if (!bus) return;
            g_dbus_connection_call(*bus, kService, kObjectPath, kInterface, "CloseNotification",
                                   g_variant_new("(u)", id), nullptr, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                   nullptr, nullptr);
        });
    }

    std::unique_ptr<Timer> start_timer(std::chrono::milliseconds delay, std::function<void()> fire) override {
        return std::make_unique<LoopTimer>(delay, std::move(fire));
    }

private:
    // Runs `task` with the bus once it is there, or with the reason it is not.
    void with_bus(Core::BusTask task) {
        // Runs at once when the connection has settled either way. Only tasks issued before that
        // are queued.
        if (core_->bus) return task(core_->bus.get());
        if (core_->bus_failure) return task(*core_->bus_failure);
        core_->waiting.push_back(std::move(task));
    }

    // Calls a method of the server and hands its reply (or the error) to
    // `read`, which answers `done`.
    template <class Done, class Read>
    void call(const char* method, glib::VariantPtr parameters, const GVariantType* reply_type, Done done, Read read) {
        // Held through a shared_ptr so the lambda stays copyable, as std::function requires,
        // whatever VariantPtr allows.
        auto shared_parameters = std::make_shared<glib::VariantPtr>(std::move(parameters));
        with_bus([weak = WeakCore(core_), method, shared_parameters, reply_type, done = std::move(done),
                  read](Expected<GDBusConnection*> bus) mutable {
            // `read` turns the bus failure into an answer for `done`, so a failed connection still
            // completes every call.
            if (!bus) return read(done, bus.failure());
            // Freed in on_reply, which GDBus calls exactly once for the call.
            auto* pending = new PendingCall<std::function<void(Expected<GVariant*>)>>{
                weak, [done = std::move(done), read](Expected<GVariant*> reply) mutable { read(done, reply); }};
            g_dbus_connection_call(*bus, kService, kObjectPath, kInterface, method, shared_parameters->get(),
                                   reply_type, G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr,
                                   &FreedesktopNotifications::on_reply, pending);
        });
    }

    static void on_reply(GObject* source, GAsyncResult* result, gpointer data) {
        // Taking ownership first frees the pending record on every return path below.
        std::unique_ptr<PendingCall<std::function<void(Expected<GVariant*>)>>> pending(
            static_cast<PendingCall<std::function<void(Expected<GVariant*>)>>*>(data));
        glib::ErrorPtr error;
        auto reply = glib::VariantPtr::adopt(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.out()));
        // The call is finished before this check so its result and error are released even when
        // the object is gone. In that case `done` is never called.
        if (!pending->core.lock()) return;
        if (error) return pending->done(call_error(error.get()));
        // The reply is borrowed and freed when on_reply returns, so `read` must copy out what it
        // needs, as both readers do.
        pending->done(reply.get());
    }

    // Common end of both connect paths. It owns the WeakCore, the error and the connection from
    // here, so all three are released even when the object is gone.
    static void connected(gpointer data, GDBusConnection* bus, GError* error) {
        std::unique_ptr<WeakCore> weak(static_cast<WeakCore*>(data));
        auto owned_error = glib::ErrorPtr::adopt(error);
        auto owned_bus = glib::GObjectPtr<GDBusConnection>::adopt(bus);
        const auto core = weak->lock();
        if (!core) return;
        if (owned_error) {
            core->bus_failure = make_error(ErrorKind::unsupported, std::string("no session bus: ") + owned_error.get()->message);
        } else {
            core->bus = std::move(owned_bus);
            subscribe_signals(core);
        }
        // The queue is moved out first. Once `bus` or `bus_failure` is set, with_bus runs new
        // tasks directly instead of queuing them.
        auto waiting = std::move(core->waiting);
        for (auto& task : waiting) {
            if (core->bus) task(core->bus.get());
            else task(*core->bus_failure);
        }
    }

    static void subscribe_signals(const std::shared_ptr<Core>& core) {
        // Each subscription gets its own heap WeakCore, freed by delete_weak_core when it is
        // unsubscribed.
        for (const char* signal : {"ActionInvoked", "NotificationClosed"}) {
            // Only the owner of the server's name may speak for it; the same
            // signal from any other sender is not listened to.
            core->subscriptions.push_back(g_dbus_connection_signal_subscribe(
                core->bus.get(), kService, kInterface, signal, kObjectPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                on_signal, new WeakCore(core), delete_weak_core));
        }
    }

    static void on_session_bus(GObject*, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        // On failure `bus` is null and `error` is set. connected adopts both either way.
        GDBusConnection* bus = g_bus_get_finish(result, &error);
        connected(data, bus, error);
    }

    static void on_address_bus(GObject*, GAsyncResult* result, gpointer data) {
        GError* error = nullptr;
        GDBusConnection* bus = g_dbus_connection_new_for_address_finish(result, &error);
        connected(data, bus, error);
    }

    std::shared_ptr<Core> core_;
};

}  // namespace

// Returns before the bus is reached. Calls made meanwhile wait for the connection.
std::unique_ptr<DesktopNotifications> connect_desktop_notifications(std::optional<std::string> bus_address) {
    return std::make_unique<FreedesktopNotifications>(std::move(bus_address));
}

}  // namespace corvane::shell::plugins::notification
