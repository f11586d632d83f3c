/*
 * Turns request arguments into menu nodes and nodes back into JSON. Each rid must be a
 * non-negative integer that fits in 32 bits, and it is then looked up in the resource table under
 * the requesting web view, so a page reaches only nodes that its own view holds. read_nodes and
 * read_optional_nodes accept one rid or an array of them. node_json registers a node for the owner
 * when it has no rid there yet.
 */
#include "shell/groups/menu/menu_reading.hpp"

namespace corvane::shell {
namespace {

// The range check comes before the lookup, so a value such as -1, 2.5 or a string fails as an
// argument error. A failing lookup is passed on as is.
Expected<std::shared_ptr<MenuNode>> node_at(const Request& request, AppHandle& app, std::string_view key,
                                            const Json& value) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > std::int64_t{UINT32_MAX})
        return argument_error(request, key, "expected a menu resource id");
    auto node = app.resources().get<MenuNode>(request.webview_label, value.get<ResourceId>());
    if (!node) return node.failure();
    return *node;
}

}  // namespace

Expected<std::shared_ptr<MenuNode>> read_node(const Request& request, AppHandle& app, std::string_view key) {
    auto value = read_json_arg(request, key);
    if (!value) return value.failure();
    // A missing key is an error here, whereas read_optional_nodes returns an empty list for it.
    if (!value->has_value()) return argument_error(request, key, "missing");
    return node_at(request, app, key, **value);
}

Expected<std::vector<std::shared_ptr<MenuNode>>> read_optional_nodes(const Request& request, AppHandle& app,
                                                                     std::string_view key) {
    auto value = read_json_arg(request, key);
    if (!value) return value.failure();
    std::vector<std::shared_ptr<MenuNode>> nodes;
    if (!value->has_value()) return nodes;
    const Json& given = **value;
    // A single rid is accepted and wrapped into a one-item list.
    if (!given.is_array()) {
        auto node = node_at(request, app, key, given);
        if (!node) return node.failure();
        nodes.push_back(std::move(*node));
        return nodes;
    }
    // Stops at the first bad element and returns none of the nodes read before it; an empty array
    // gives an empty list.
    for (const Json& item : given) {
        auto node = node_at(request, app, key, item);
        if (!node) return node.failure();
        nodes.push_back(std::move(*node));
    }
    return nodes;
}

Expected<std::vector<std::shared_ptr<MenuNode>>> read_nodes(const Request& request, AppHandle& app, std::string_view key) {
    auto value = read_json_arg(request, key);
    if (!value) return value.failure();
    // The argument is read here only to require the key; read_optional_nodes then reads it again.
    if (!value->has_value()) return argument_error(request, key, "missing");
    return read_optional_nodes(request, app, key);
}

Json node_json(AppHandle& app, const std::string& owner, const std::shared_ptr<MenuNode>& node) {
    // Reuses the owner's rid when the node is already registered and adds it otherwise, so
    // repeated calls for one node give the same rid.
    const auto known = app.resources().id_of(owner, *node);
    const ResourceId rid = known ? *known : app.resources().add(owner, node);
    return Json{{"rid", rid}, {"id", node->id()}, {"kind", std::string(menu_kind_name(node->kind()))}};
}

}  // namespace corvane::shell
