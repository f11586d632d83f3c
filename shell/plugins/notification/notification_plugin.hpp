// The notification plugin: desktop notifications for the page, shown now or
// at a time it names, with channels, action types, the notices still on
// screen, and the page told of clicks and closings through its events.
//
// Everything is kept per web view and forgotten with its page; a notice a
// former page showed stays on the desktop but no longer reports to anyone.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "shell/api/plugin.hpp"
#include "shell/plugins/notification/desktop_notifications.hpp"
#include "shell/plugins/notification/notification_records.hpp"

namespace corvane::shell::plugins {

class NotificationPlugin final : public Plugin {
public:
    // The desktop's notification service on the session bus.
    NotificationPlugin();
    explicit NotificationPlugin(std::unique_ptr<notification::DesktopNotifications> desktop);
    ~NotificationPlugin() override;

    std::string_view name() const override { return "notification"; }
    Expected<void> setup(AppHandle& app) override;
    const CommandTable& commands() const override { return commands_; }
    std::vector<std::string> page_scripts() const override;
    void forget_page(std::string_view webview_label) override;

    // The events the page hears through its event listeners.
    static constexpr char kActionEvent[] = "notification:action";
    static constexpr char kClosedEvent[] = "notification:closed";

private:
    struct Shown {
        notification::NotificationOptions options;
        std::uint32_t desktop_id = 0;
    };
    struct Pending {
        notification::NotificationOptions options;
        std::unique_ptr<notification::DesktopNotifications::Timer> timer;
    };
    struct Page {
        std::uint64_t serial = 0;
        std::map<std::string, notification::Channel, std::less<>> channels;
        std::map<std::string, notification::ActionType, std::less<>> action_types;
        std::map<std::int32_t, Pending> pending;
        std::map<std::int32_t, Shown> active;
        std::set<std::string, std::less<>> listening;  // event names
        std::int32_t next_id = 1;
    };
    // A page as a callback finds it again: gone when the page was forgotten
    // in between, even if a new page of the same web view is there.
    struct PageRef {
        std::string webview;
        std::uint64_t serial = 0;
    };
    using Accepted = std::function<void(Expected<std::int32_t>)>;

    void declare_commands();
    Page& page_of(const Request& request);
    Page* find(const PageRef& ref);
    PageRef ref_of(const Request& request);

    void accept(const Request& request, notification::NotificationOptions options, Accepted done);
    void schedule(const PageRef& ref, std::int32_t id, notification::NotificationOptions options);
    void show(const PageRef& ref, std::int32_t id, notification::NotificationOptions options,
              const std::vector<std::string>& capabilities, Accepted done);
    notification::DesktopNotice notice_for(const Page& page, const notification::NotificationOptions& options,
                                           const std::vector<std::string>& capabilities) const;
    void answer_permission(Request& request, std::function<Json(bool granted, const Expected<std::vector<std::string>>&)> shape);

    void on_action(std::uint32_t desktop_id, const std::string& action);
    void on_closed(std::uint32_t desktop_id, notification::CloseReason reason);

    std::unique_ptr<notification::DesktopNotifications> desktop_;
    AppHandle* app_ = nullptr;
    std::map<std::string, Page, std::less<>> pages_;
    std::uint64_t next_serial_ = 1;
    CommandTable commands_;
};

}  // namespace corvane::shell::plugins
