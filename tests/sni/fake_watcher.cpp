/*
 * Plays the status-notifier watcher on a connection of its own. start opens the connection, parses
 * a one-method interface description, exports it at the watcher path with this object as the
 * handler's user data, and only then requests the watcher name, so a caller resolving the name
 * finds the object in place. Each RegisterStatusNotifierItem call appends the caller's unique name
 * and its service argument to registrations_, then gets an empty reply. The destructor drops the
 * object registration before closing the connection.
 */
#include "tests/sni/fake_watcher.hpp"

#include "shell/platform/sni/item_protocol.hpp"
#include "tests/sni/bus_test_support.hpp"

namespace corvane::shell::sni::testing {
namespace {

// Only the method that callers of the watcher use is declared. register_object takes
// interfaces[0], so this interface has to stay first in the node.
constexpr char kWatcherXml[] = R"xml(<node>
  <interface name="org.kde.StatusNotifierWatcher">
    <method name="RegisterStatusNotifierItem">
      <arg name="service" type="s" direction="in"/>
    </method>
  </interface>
</node>)xml";

}  // namespace

// Every early return hands back only the error. The partly built watcher is destroyed on the way
// out, and its destructor closes the connection opened here.
Expected<std::unique_ptr<FakeWatcher>> FakeWatcher::start() {
    auto connection = open_session_connection();
    if (!connection) return make_error(connection.error());
    // Built with new because the constructor is private, out of make_unique's reach.
    std::unique_ptr<FakeWatcher> watcher(new FakeWatcher());
    watcher->bus_ = std::move(*connection);

    GError* raw_error = nullptr;
    watcher->node_ = glib::NodeInfoPtr::adopt(g_dbus_node_info_new_for_xml(kWatcherXml, &raw_error));
    if (auto error = glib::ErrorPtr::adopt(raw_error)) return make_error(error.get()->message);
    // No property handlers are given, so only method calls reach this object. The table is static
    // so it outlives the registration. The raw watcher pointer is the user data, and it stays
    // valid because the unique_ptr returned below keeps the same address.
    static constexpr GDBusInterfaceVTable vtable{on_method_call, nullptr, nullptr, {}};
    const guint id = g_dbus_connection_register_object(watcher->bus_.get(), protocol::kWatcherPath,
                                                       watcher->node_.get()->interfaces[0], &vtable,
                                                       watcher.get(), nullptr, &raw_error);
    if (auto error = glib::ErrorPtr::adopt(raw_error)) return make_error(error.get()->message);
    watcher->object_ = ObjectRegistration(watcher->bus_.get(), id);

    auto name = OwnedBusName::request(watcher->bus_.get(), protocol::kWatcherName);
    if (!name) return make_error(name.error());
    // An empty owned name is treated as the name being held elsewhere, so start fails instead of
    // returning a watcher nobody can reach.
    if (name->name().empty()) return make_error("another watcher holds the name");
    watcher->name_ = std::move(*name);
    return watcher;
}

FakeWatcher::~FakeWatcher() {
    // The registration goes first, while the connection it belongs to is still open.
    object_.reset();
    g_dbus_connection_close_sync(bus_.get(), nullptr, nullptr);
}

void FakeWatcher::on_method_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                                 const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                                 gpointer self) {
    // Unknown methods get an error reply rather than none, so a caller does not wait out its
    // timeout.
    if (std::string_view(method) != "RegisterStatusNotifierItem") {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "%s", method);
        return;
    }
    const gchar* service = nullptr;
    // &s borrows the string from parameters. It is copied into the Registration's std::string
    // before the call returns.
    g_variant_get(parameters, "(&s)", &service);
    static_cast<FakeWatcher*>(self)->registrations_.push_back({sender, service});
    g_dbus_method_invocation_return_value(invocation, nullptr);
}

}  // namespace corvane::shell::sni::testing
