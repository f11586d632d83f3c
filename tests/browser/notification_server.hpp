// A desktop's notification server for the tests: a private message bus of
// the test's own (so tests side by side, or a developer's real server, never
// meet) and, when asked, python3-dbusmock's notification daemon on it, which
// records every call and emits the server's signals on request.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/expected.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"

namespace corvane::shell::testing {

struct RecordedNotify {
    std::string app_name;
    std::uint32_t replaces_id = 0;
    std::string summary;
    std::string body;
    std::vector<std::string> actions;  // key, label, key, label, ...
    std::int32_t expire_timeout = 0;
};

class NotificationServer {
public:
    // A bus with no server on it; nothing on it can be started on demand.
    static Expected<std::unique_ptr<NotificationServer>> bus_only();
    // The bus with the mock server, offering these capabilities.
    static Expected<std::unique_ptr<NotificationServer>> start(const std::string& capabilities);
    ~NotificationServer();

    const std::string& address() const { return address_; }
    // Every Notify call the server received, in order.
    std::vector<RecordedNotify> notify_calls() const;
    void emit_action_invoked(std::uint32_t id, const std::string& action) const;
    void emit_closed(std::uint32_t id, std::uint32_t reason) const;

private:
    NotificationServer() = default;
    Expected<void> start_bus();
    Expected<void> start_mock(const std::string& capabilities);
    glib::VariantPtr mock_call(const char* method, GVariant* parameters) const;
    // The arguments of each recorded call of `method` that had `count` of them.
    std::vector<glib::VariantPtr> arguments_of_calls(const char* method, gsize count) const;

    std::string folder_;
    std::string address_;
    pid_t bus_pid_ = -1;
    pid_t mock_pid_ = -1;
    glib::GObjectPtr<GDBusConnection> connection_;
};

}  // namespace corvane::shell::testing
