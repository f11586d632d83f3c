/*
 * Keeps the shell's built-in command groups in a map keyed by each group's own name and sorted by
 * it, and passes page-script collection and page cleanup on to every group. make_core_groups
 * builds the nine groups and registers each through add, so a name used twice stops construction
 * with an error.
 */
#include "shell/groups/core_groups.hpp"

namespace corvane::shell {

Expected<void> CoreGroups::add(std::unique_ptr<Plugin> group) {
    // The name is copied into an owned string before the group is moved into the map, so the key
    // does not depend on the moved group's view.
    std::string name(group->name());
    if (groups_.contains(name)) return make_error("command group " + name + " registered twice");
    groups_.emplace(std::move(name), std::move(group));
    return {};
}

Plugin* CoreGroups::find(std::string_view name) const {
    const auto it = groups_.find(name);
    return it == groups_.end() ? nullptr : it->second.get();
}

std::vector<std::string> CoreGroups::page_scripts() const {
    std::vector<std::string> scripts;
    for (const auto& [name, group] : groups_)
        for (auto& script : group->page_scripts()) scripts.push_back(std::move(script));
    return scripts;
}

void CoreGroups::forget_page(std::string_view webview_label) const {
    for (const auto& [name, group] : groups_) group->forget_page(webview_label);
}

Expected<CoreGroups> make_core_groups() {
    CoreGroups groups;
    std::unique_ptr<Plugin> all[] = {
        make_app_group(),
        make_event_group(),
        make_image_group(),
        make_menu_group(),
        make_path_group(),
        make_resources_group(),
        make_tray_group(),
        make_webview_group(),
        make_window_group(),
    };
    // The first failed add returns its error at once, and the groups not yet added are destroyed
    // with the array.
    for (auto& group : all)
        if (auto added = groups.add(std::move(group)); !added) return added.failure();
    return groups;
}

}  // namespace corvane::shell
