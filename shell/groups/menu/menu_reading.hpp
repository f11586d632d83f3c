// Reading menu nodes out of a request, and the JSON the page gets for one.
// Shared by the menu group and the tray group's `set_menu`.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "shell/api/app_handle.hpp"
#include "shell/api/request.hpp"
#include "shell/groups/menu/menu_node.hpp"

namespace corvane::shell {

// The node under the resource id at `key`, kept by the requesting web view.
Expected<std::shared_ptr<MenuNode>> read_node(const Request& request, AppHandle& app, std::string_view key);
// A rid or an array of rids; required.
Expected<std::vector<std::shared_ptr<MenuNode>>> read_nodes(const Request& request, AppHandle& app, std::string_view key);
// The same, and empty when the key is missing.
Expected<std::vector<std::shared_ptr<MenuNode>>> read_optional_nodes(const Request& request, AppHandle& app,
                                                                     std::string_view key);

// {rid, id, kind}; a node the page holds no rid for (an item of the
// default menu, say) gets one now, so the page can act on it.
Json node_json(AppHandle& app, const std::string& owner, const std::shared_ptr<MenuNode>& node);

}  // namespace corvane::shell
