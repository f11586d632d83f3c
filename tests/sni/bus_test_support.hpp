// What a tray host does in these tests: its own bus connection, calls and
// property reads that wait on the main context with a deadline.
#pragma once

#include "common/expected.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"

#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace corvane::shell::sni::testing {

using namespace std::chrono_literals;

// A session bus daemon of the test's own: other test processes and a real
// desktop's tray host stay out of it. While it is up, it is the session bus.
class PrivateSessionBus {
public:
    PrivateSessionBus();
    ~PrivateSessionBus();
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

private:
    glib::GObjectPtr<GTestDBus> daemon_;
};

// A connection of its own to the session bus.
Expected<glib::GObjectPtr<GDBusConnection>> open_session_connection();

// Runs the default main context until `done` holds; false after `limit`.
bool spin_until(const std::function<bool()>& done, std::chrono::milliseconds limit = 5s);

Expected<glib::VariantPtr> call(GDBusConnection* bus, const std::string& destination, const char* path,
                          const char* interface, const char* method, GVariant* parameters);

Expected<glib::VariantPtr> get_item_property(GDBusConnection* bus, const std::string& item, const char* property);

// Records every emission of one item signal.
class SignalRecorder {
public:
    SignalRecorder(GDBusConnection* bus, const std::string& sender, const char* signal);
    ~SignalRecorder();
    SignalRecorder(const SignalRecorder&) = delete;
    SignalRecorder& operator=(const SignalRecorder&) = delete;

    const std::vector<glib::VariantPtr>& emissions() const { return emissions_; }

private:
    static void on_signal(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar*,
                          GVariant* parameters, gpointer self);
    glib::GObjectPtr<GDBusConnection> bus_;
    guint subscription_ = 0;
    std::vector<glib::VariantPtr> emissions_;
};

struct Pixmap {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::vector<std::uint8_t> bytes;
};

// Unpacks an a(iiay) value as a host would.
std::vector<Pixmap> read_pixmaps(GVariant* pixmaps);

}  // namespace corvane::shell::sni::testing
