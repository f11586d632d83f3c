// The shell's built-in command groups, reached as "plugin:<group>|<command>"
// like any plugin. Each group is registered once under its own name.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "shell/api/plugin.hpp"

namespace corvane::shell {

class CoreGroups {
public:
    // Registering a name twice is a defect of the shell, reported as an error.
    Expected<void> add(std::unique_ptr<Plugin> group);
    Plugin* find(std::string_view name) const;
    // The groups' own page scripts, injected before any plugin's.
    std::vector<std::string> page_scripts() const;
    // The web view's page went: every group forgets what it kept for it.
    void forget_page(std::string_view webview_label) const;

private:
    std::map<std::string, std::unique_ptr<Plugin>, std::less<>> groups_;
};

// The nine groups: "app", "event", "image", "menu", "path", "resources",
// "tray", "webview", "window".
Expected<CoreGroups> make_core_groups();

std::unique_ptr<Plugin> make_app_group();
std::unique_ptr<Plugin> make_window_group();
std::unique_ptr<Plugin> make_webview_group();
std::unique_ptr<Plugin> make_path_group();
std::unique_ptr<Plugin> make_event_group();
// Images, and the resources group that closes them, live in the app's resource table.
std::unique_ptr<Plugin> make_image_group();
std::unique_ptr<Plugin> make_resources_group();
std::unique_ptr<Plugin> make_tray_group();
std::unique_ptr<Plugin> make_menu_group();

}  // namespace corvane::shell
