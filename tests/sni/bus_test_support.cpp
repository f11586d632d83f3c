/*
 * Shared D-Bus helpers for the SNI tests, built on GLib's GDBus. PrivateSessionBus starts a
 * private bus daemon and must be up before open_session_connection looks up the session address.
 * Replies and signals arrive only while the default main context runs, so call and the tests drive
 * it through spin_until; get_item_property and SignalRecorder work on the item path and interface,
 * and read_pixmaps copies an a(iiay) array out.
 */
#include "tests/sni/bus_test_support.hpp"

#include "shell/platform/sni/item_protocol.hpp"

namespace corvane::shell::sni::testing {

// g_test_dbus_up starts the daemon and points the session bus address at it for this process, so
// later session lookups reach it.
PrivateSessionBus::PrivateSessionBus() : daemon_(glib::GObjectPtr<GTestDBus>::adopt(g_test_dbus_new(G_TEST_DBUS_NONE))) {
    g_test_dbus_up(daemon_.get());
}

PrivateSessionBus::~PrivateSessionBus() { g_test_dbus_down(daemon_.get()); }

Expected<glib::GObjectPtr<GDBusConnection>> open_session_connection() {
    GError* raw_error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &raw_error);
    if (auto error = glib::ErrorPtr::adopt(raw_error)) {
        return make_error(std::string("no session bus: ") + error.get()->message);
    }
    // The message-bus flag makes the connection register with the bus and get a unique name before
    // returning.
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &raw_error);
    // Freed before the error check so neither path leaks it.
    g_free(address);
    if (auto error = glib::ErrorPtr::adopt(raw_error)) {
        return make_error(std::string("cannot connect to the session bus: ") + error.get()->message);
    }
    // A test ends its connections itself; a closed one must not end the process.
    g_dbus_connection_set_exit_on_close(connection, FALSE);
    return glib::GObjectPtr<GDBusConnection>::adopt(connection);
}

bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit) {
    // The deadline is in monotonic microseconds, so clock changes do not shorten or stretch it.
    const gint64 deadline = g_get_monotonic_time() + std::chrono::microseconds(limit).count();
    // A predicate may poll the bus itself rather than wait for an event, so
    // the loop wakes now and then to ask again.
    const guint tick = g_timeout_add(10, [](gpointer) -> gboolean { return G_SOURCE_CONTINUE; }, nullptr);
    // Checked once before spinning, so a predicate already true returns at once without blocking.
    bool finished = done();
    while (!finished && g_get_monotonic_time() < deadline) {
        // Blocks until some source fires; the 10 ms tick guarantees that happens at least that
        // often.
        g_main_context_iteration(nullptr, TRUE);
        finished = done();
    }
    // The tick is removed before returning so it does not keep waking later loops.
    g_source_remove(tick);
    return finished;
}

Expected<glib::VariantPtr> call(GDBusConnection* bus, const std::string& destination, const char* path,
                          const char* interface, const char* method, GVariant* parameters) {
    struct Outcome {
        bool finished = false;
        glib::VariantPtr reply;
        std::string error;
    } outcome;
    // The callback writes into outcome on this frame, and spin_until below waits for it.
    g_dbus_connection_call(
        bus, destination.c_str(), path, interface, method, parameters, nullptr, G_DBUS_CALL_FLAGS_NONE, 8000,
        nullptr,
        [](GObject* source, GAsyncResult* result, gpointer data) {
            auto* out = static_cast<Outcome*>(data);
            GError* raw_error = nullptr;
            GVariant* reply = g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw_error);
            if (auto error = glib::ErrorPtr::adopt(raw_error)) {
                out->error = error.get()->message;
            } else {
                out->reply = glib::VariantPtr::adopt(reply);
            }
            out->finished = true;
        },
        &outcome);
    // The call's own time-out is shorter, so the reply always comes back.
    if (!spin_until([&] { return outcome.finished; }, 10s)) return make_error(std::string(method) + " never answered");
    // No reply means the callback stored an error message instead.
    if (!outcome.reply) return make_error(std::string(method) + " failed: " + outcome.error);
    return std::move(outcome.reply);
}

Expected<glib::VariantPtr> get_item_property(GDBusConnection* bus, const std::string& item, const char* property) {
    // Properties.Get answers a tuple holding a variant; an error from call is passed on unchanged.
    auto reply = call(bus, item, protocol::kItemPath, "org.freedesktop.DBus.Properties", "Get",
                      g_variant_new("(ss)", protocol::kItemInterface, property));
    if (!reply) return reply;
    GVariant* value = nullptr;
    // Unwraps the (v) tuple; value is a new reference, adopted on return.
    g_variant_get(reply->get(), "(v)", &value);
    return glib::VariantPtr::adopt(value);
}

// Subscribes to one signal of the item interface from sender, on the item path, storing each
// emission; the bus is held by reference for the unsubscribe in the destructor.
SignalRecorder::SignalRecorder(GDBusConnection* bus, const std::string& sender, const char* signal)
    : bus_(glib::add_ref(bus)),
      subscription_(g_dbus_connection_signal_subscribe(bus, sender.c_str(), protocol::kItemInterface, signal,
                                                       protocol::kItemPath, nullptr, G_DBUS_SIGNAL_FLAGS_NONE,
                                                       on_signal, this, nullptr)) {
    // The match rule reaches the bus asynchronously; a round trip on the same
    // connection makes sure it is in place before the test triggers anything.
    (void)call(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "GetId", nullptr);
}

// Unsubscribing before this object dies keeps on_signal from being handed a dangling self.
SignalRecorder::~SignalRecorder() { g_dbus_connection_signal_unsubscribe(bus_.get(), subscription_); }

void SignalRecorder::on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                               GVariant* parameters, gpointer self) {
    // parameters belongs to GDBus for the callback's duration, so an extra reference is taken
    // before adopting it.
    static_cast<SignalRecorder*>(self)->emissions_.push_back(glib::VariantPtr::adopt(g_variant_ref(parameters)));
}

std::vector<Pixmap> read_pixmaps(GVariant* pixmaps) {
    std::vector<Pixmap> out;
    GVariantIter iter;
    g_variant_iter_init(&iter, pixmaps);
    gint32 width = 0;
    gint32 height = 0;
    GVariant* bytes = nullptr;
    // Each element is width, height and a byte array; @ay hands back the array as a variant owned
    // by the caller.
    while (g_variant_iter_next(&iter, "(ii@ay)", &width, &height, &bytes)) {
        auto owned = glib::VariantPtr::adopt(bytes);
        gsize size = 0;
        // Element size 1 reads the raw bytes, which are copied so the Pixmap outlives the variant.
        const auto* data = static_cast<const std::uint8_t*>(g_variant_get_fixed_array(bytes, &size, 1));
        out.push_back(Pixmap{width, height, std::vector<std::uint8_t>(data, data + size)});
    }
    return out;
}

}  // namespace corvane::shell::sni::testing
