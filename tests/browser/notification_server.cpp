/*
 * Runs a private dbus-daemon in a fresh temporary folder and, when asked, the python dbusmock
 * notification template on that bus, then talks to the mock through one GDBus connection.
 * Construction goes through bus_only (bus plus connection) or start (bus_only, then the mock and a
 * wait until it owns the notifications name); the constructor is private, so a caller only ever
 * gets a server whose steps have all succeeded. Afterwards notify_calls reads the mock's record of
 * Notify calls through GetMethodCalls and decodes each one, while emit_action_invoked and
 * emit_closed ask the mock to send the server's signals. The destructor drops the connection,
 * stops the mock and then the bus, and removes the config file and folder.
 */
#include "notification_server.hpp"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <thread>

#include <nlohmann/json.hpp>

namespace corvane::shell::testing {
namespace {

// The well-known name and object path of the notification service; the mock's control interface is
// reached on the same name and path.
constexpr char kService[] = "org.freedesktop.Notifications";
constexpr char kObjectPath[] = "/org/freedesktop/Notifications";
constexpr char kMockInterface[] = "org.freedesktop.DBus.Mock";

// A session-type bus that lets every peer own and call anything, and has no
// service folders: nothing on it starts on demand.
std::string bus_config(const std::string& folder) {
    // The folder is spliced into the listen address, so the daemon creates its socket inside the
    // temporary folder.
    return R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + folder + R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";
}

// Sends SIGTERM and then reaps the child with a blocking waitpid; both children are spawned with
// G_SPAWN_DO_NOT_REAP_CHILD, so this wait is what collects them. Setting pid to -1 makes a second
// call do nothing, as does a pid already cleared by start_mock.
void stop(pid_t& pid) {
    if (pid <= 0) return;
    kill(pid, SIGTERM);
    waitpid(pid, nullptr, 0);
    pid = -1;
}

// Each recorded argument comes boxed in a variant; this unwraps one and gives its string, or an
// empty string when it holds any other type.
std::string text_of(GVariant* boxed) {
    auto value = glib::VariantPtr::adopt(g_variant_get_variant(boxed));
    return g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) ? g_variant_get_string(value.get(), nullptr) : "";
}

// Reads a boxed integer of either signedness into 64 bits, so a uint32 above INT32_MAX keeps its
// value; any other type yields -1, which callers then cast to their narrower field.
std::int64_t number_of(GVariant* boxed) {
    auto value = glib::VariantPtr::adopt(g_variant_get_variant(boxed));
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_UINT32)) return g_variant_get_uint32(value.get());
    if (g_variant_is_of_type(value.get(), G_VARIANT_TYPE_INT32)) return g_variant_get_int32(value.get());
    return -1;
}

}  // namespace

// On failure the half-built server is destroyed on return, and its destructor stops whatever had
// started and removes the folder.
Expected<std::unique_ptr<NotificationServer>> NotificationServer::bus_only() {
    std::unique_ptr<NotificationServer> server(new NotificationServer());
    if (auto started = server->start_bus(); !started) return started.failure();
    return server;
}

// If the mock fails, returning its failure destroys the server, which takes the bus down with it.
Expected<std::unique_ptr<NotificationServer>> NotificationServer::start(const std::string& capabilities) {
    auto server = bus_only();
    if (!server) return server;
    if (auto started = (*server)->start_mock(capabilities); !started) return started.failure();
    return server;
}

// The connection is released first, then the mock and then the bus, so each client goes before the
// daemon it is connected to.
NotificationServer::~NotificationServer() {
    connection_.reset();
    stop(mock_pid_);
    stop(bus_pid_);
    // folder_ is only set after mkdtemp succeeds, so nothing is removed when it failed.
    if (!folder_.empty()) {
        std::remove((folder_ + "/bus.conf").c_str());
        // The socket goes with the bus; the folder is then empty.
        rmdir(folder_.c_str());
    }
}

Expected<void> NotificationServer::start_bus() {
    // mkdtemp rewrites the six X characters in place, which is why the template is a writable
    // array.
    char folder_template[] = "/tmp/corvane-notify-bus-XXXXXX";
    if (!mkdtemp(folder_template)) return make_error("mkdtemp failed");
    folder_ = folder_template;
    const std::string config_path = folder_ + "/bus.conf";
    // The temporary stream is flushed and closed at the end of this statement, so the file is
    // complete before the daemon reads it.
    std::ofstream(config_path) << bus_config(folder_);

    const std::string config_arg = "--config-file=" + config_path;
    // --nofork keeps the daemon as the direct child, so bus_pid_ is its pid and stop can kill and
    // reap it; --print-address makes it write its address, ended by a newline, to stdout, which
    // the pipe below reads.
    const char* argv[] = {"dbus-daemon", config_arg.c_str(), "--nofork", "--print-address", nullptr};
    int out = -1;
    glib::ErrorPtr error;
    if (!g_spawn_async_with_pipes(nullptr, const_cast<char**>(argv), nullptr,
                                  static_cast<GSpawnFlags>(G_SPAWN_SEARCH_PATH | G_SPAWN_DO_NOT_REAP_CHILD), nullptr,
                                  nullptr, &bus_pid_, nullptr, &out, nullptr, error.out()))
        return make_error(std::string("cannot start dbus-daemon: ") + error.get()->message);
    // Bytes are read one at a time up to the first newline; this blocks until the daemon prints
    // its address, and an end of file before any byte leaves the line empty.
    std::string line;
    char c = 0;
    while (read(out, &c, 1) == 1 && c != '\n') line += c;
    close(out);
    if (line.empty()) return make_error("dbus-daemon printed no address");
    address_ = line;

    // With both flags GDBus authenticates and registers with the bus, so the connection gets a
    // unique name and can call the bus driver in start_mock.
    const auto flags = static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                         G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION);
    connection_ = glib::GObjectPtr<GDBusConnection>::adopt(
        g_dbus_connection_new_for_address_sync(address_.c_str(), flags, nullptr, nullptr, error.out()));
    if (!connection_) return make_error(std::string("cannot reach the test bus: ") + error.get()->message);
    return {};
}

Expected<void> NotificationServer::start_mock(const std::string& capabilities) {
    // The capabilities travel as one JSON string for the template's -p option, e.g. "body actions"
    // becomes {"capabilities":"body actions"}.
    const std::string parameters = nlohmann::json{{"capabilities", capabilities}}.dump();
    // Debian's interpreter, where python3-dbusmock is installed, whatever
    // else the PATH offers first.
    const char* argv[] = {"/usr/bin/python3", "-m", "dbusmock", "--template", "notification_daemon",
                          "-p", parameters.c_str(), nullptr};
    // The mock finds the test bus through DBUS_SESSION_BUS_ADDRESS; g_environ_setenv returns the
    // copied environment with the variable overwritten, and it is freed once the spawn is done.
    gchar** environment = g_environ_setenv(g_get_environ(), "DBUS_SESSION_BUS_ADDRESS", address_.c_str(), TRUE);
    glib::ErrorPtr error;
    const gboolean spawned = g_spawn_async(nullptr, const_cast<char**>(argv), environment, G_SPAWN_DO_NOT_REAP_CHILD,
                                           nullptr, nullptr, &mock_pid_, error.out());
    g_strfreev(environment);
    if (!spawned) return make_error(std::string("cannot start the mock server: ") + error.get()->message);

    // Asks the bus driver every 50 ms, for up to 20 seconds, whether the notification name has an
    // owner; a failed call leaves owned FALSE and the loop simply tries again.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (std::chrono::steady_clock::now() < deadline) {
        auto reply = glib::VariantPtr::adopt(g_dbus_connection_call_sync(
            connection_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
            "NameHasOwner", g_variant_new("(s)", kService), G_VARIANT_TYPE("(b)"), G_DBUS_CALL_FLAGS_NONE, -1,
            nullptr, nullptr));
        gboolean owned = FALSE;
        if (reply) g_variant_get(reply.get(), "(b)", &owned);
        if (owned) return {};
        // WNOHANG lets the loop notice an exited mock without blocking; clearing mock_pid_ keeps
        // the destructor from signalling and waiting on a pid that is already reaped.
        if (waitpid(mock_pid_, nullptr, WNOHANG) == mock_pid_) {
            mock_pid_ = -1;
            return make_error("the mock server ended before it took its name");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return make_error("the mock server did not take its name in time");
}

// Calls a method of the mock's control interface with a 5 second timeout; any error is discarded
// and gives a null VariantPtr, which callers read as no result.
glib::VariantPtr NotificationServer::mock_call(const char* method, GVariant* parameters) const {
    return glib::VariantPtr::adopt(g_dbus_connection_call_sync(connection_.get(), kService, kObjectPath,
                                                               kMockInterface, method, parameters, nullptr,
                                                               G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
}

// The reply's first child is the list of recorded calls, and child 1 of each call is its argument
// array; a call whose argument count differs from count is skipped instead of being misread.
std::vector<glib::VariantPtr> NotificationServer::arguments_of_calls(const char* method, gsize count) const {
    std::vector<glib::VariantPtr> calls;
    auto reply = mock_call("GetMethodCalls", g_variant_new("(s)", method));
    if (!reply) return calls;
    auto list = glib::VariantPtr::adopt(g_variant_get_child_value(reply.get(), 0));
    for (gsize i = 0; i < g_variant_n_children(list.get()); ++i) {
        auto call = glib::VariantPtr::adopt(g_variant_get_child_value(list.get(), i));
        auto args = glib::VariantPtr::adopt(g_variant_get_child_value(call.get(), 1));
        if (g_variant_n_children(args.get()) == count) calls.push_back(std::move(args));
    }
    return calls;
}

// Fields are taken from the eight Notify arguments by position: 0, 1, 3, 4, 5 and 7; arguments 2
// and 6 are not read.
std::vector<RecordedNotify> NotificationServer::notify_calls() const {
    std::vector<RecordedNotify> calls;
    for (const auto& args : arguments_of_calls("Notify", 8)) {
        // Each use of arg adopts a fresh child reference, released when the temporary dies at the
        // end of its full expression.
        const auto arg = [&](gsize n) { return glib::VariantPtr::adopt(g_variant_get_child_value(args.get(), n)); };
        RecordedNotify recorded;
        recorded.app_name = text_of(arg(0).get());
        // A -1 from number_of becomes 4294967295 after this cast.
        recorded.replaces_id = static_cast<std::uint32_t>(number_of(arg(1).get()));
        recorded.summary = text_of(arg(3).get());
        recorded.body = text_of(arg(4).get());
        // The actions argument is a variant around the string array, so it is unwrapped once
        // before its children are read as strings.
        auto actions = glib::VariantPtr::adopt(g_variant_get_variant(arg(5).get()));
        for (gsize a = 0; a < g_variant_n_children(actions.get()); ++a) {
            auto action = glib::VariantPtr::adopt(g_variant_get_child_value(actions.get(), a));
            recorded.actions.emplace_back(g_variant_get_string(action.get(), nullptr));
        }
        recorded.expire_timeout = static_cast<std::int32_t>(number_of(arg(7).get()));
        calls.push_back(std::move(recorded));
    }
    return calls;
}

// Packs id and action key as an array of variants with signature "us" and asks the mock's
// EmitSignal to send ActionInvoked on the notifications interface; the reply is not looked at.
void NotificationServer::emit_action_invoked(std::uint32_t id, const std::string& action) const {
    GVariant* args[] = {g_variant_new_variant(g_variant_new_uint32(id)),
                        g_variant_new_variant(g_variant_new_string(action.c_str()))};
    mock_call("EmitSignal", g_variant_new("(sss@av)", kService, "ActionInvoked", "us",
                                          g_variant_new_array(G_VARIANT_TYPE_VARIANT, args, 2)));
}

// Same as emit_action_invoked, for NotificationClosed with signature "uu": the id, then the
// reason.
void NotificationServer::emit_closed(std::uint32_t id, std::uint32_t reason) const {
    GVariant* args[] = {g_variant_new_variant(g_variant_new_uint32(id)),
                        g_variant_new_variant(g_variant_new_uint32(reason))};
    mock_call("EmitSignal", g_variant_new("(sss@av)", kService, "NotificationClosed", "uu",
                                          g_variant_new_array(G_VARIANT_TYPE_VARIANT, args, 2)));
}

}  // namespace corvane::shell::testing
