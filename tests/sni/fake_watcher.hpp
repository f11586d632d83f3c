// Stands in for the desktop's status-notifier watcher: holds its name on a
// connection of its own and records who registers. Destroying it closes the
// connection, so the name vanishes as when a panel exits.
#pragma once

#include "common/expected.hpp"
#include "shell/platform/sni/dbus_handles.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"

#include <memory>
#include <string>
#include <vector>

namespace corvane::shell::sni::testing {

class FakeWatcher {
public:
    struct Registration {
        std::string sender;   // unique name of the caller
        std::string service;  // the argument: the item's bus name
    };

    static Expected<std::unique_ptr<FakeWatcher>> start();
    ~FakeWatcher();
    FakeWatcher(const FakeWatcher&) = delete;
    FakeWatcher& operator=(const FakeWatcher&) = delete;

    const std::vector<Registration>& registrations() const { return registrations_; }

private:
    FakeWatcher() = default;
    static void on_method_call(GDBusConnection*, const gchar* sender, const gchar*, const gchar*,
                               const gchar* method, GVariant* parameters, GDBusMethodInvocation* invocation,
                               gpointer self);

    glib::GObjectPtr<GDBusConnection> bus_;
    glib::NodeInfoPtr node_;
    ObjectRegistration object_;
    OwnedBusName name_;
    std::vector<Registration> registrations_;
};

}  // namespace corvane::shell::sni::testing
