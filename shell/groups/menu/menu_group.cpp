// The menu group. Menus, submenus and items live in the shell's resource
// table under ids (`rid`) of the web view that made them; each also has the
// page's own `id`, which its clicks report. Arguments and results:
//   new {kind, id?, text?, enabled?, checked?, accelerator?, icon?, item?, items?}
//                                         -> {rid, id, kind}
//   append / prepend {rid, items}         -> null  (items: a rid or [rid])
//   insert {rid, items, position}         -> null
//   remove {rid, item}                    -> null  (item: a rid)
//   remove_at {rid, position}             -> {rid, id, kind} of the removed item
//   items {rid}                           -> [{rid, id, kind}]
//   get {rid, id}                         -> {rid, id, kind} | null, searched in submenus too
//   text / set_text {rid, text}           -> text / null
//   is_enabled / set_enabled {rid, enabled}  -> bool / null
//   is_checked / set_checked {rid, checked}  -> bool / null (check items)
//   set_accelerator {rid, accelerator: string | null} -> null
//   set_icon {rid, icon: image rid | [byte] (encoded) | null} -> null (icon items)
//   popup {rid, window?, at?: {x, y}}     -> null, at once; at the pointer without `at`
//   create_default {}                     -> {rid, id, kind}
//   set_as_app_menu {rid}                 -> null
//   set_as_window_menu {rid, window?}     -> null (window: a label, else the caller's)
//   set_as_windows_menu_for_nsapp / set_as_help_menu_for_nsapp {rid} -> "not supported on this platform"
#include "shell/groups/core_groups.hpp"
#include "shell/groups/menu/menu_desktop.hpp"
#include "shell/groups/menu/menu_reading.hpp"

namespace corvane::shell {
namespace {

// Widens the unsigned argument to size_t without checking its range; insert and remove_at judge
// whether the position fits the menu.
Expected<std::size_t> read_position(const Request& request) {
    auto position = read_unsigned_arg(request, "position");
    if (!position) return position.failure();
    return std::size_t{*position};
}

// A null menu_desktop fails only the commands that need the desktop (installing and popping up
// menus); the model commands work without it.
Expected<MenuDesktop*> desktop_of(AppHandle& app) {
    MenuDesktop* desktop = app.menu_desktop();
    if (!desktop) return make_error(ErrorKind::unsupported, "menus are not available");
    return desktop;
}

// Accepts three forms of `icon`. A missing or null value gives an empty optional, which clears the
// icon. An array is read as encoded image bytes and decoded. A whole number is an image rid in the
// caller's resource table.
Expected<std::optional<Image>> read_icon(const Request& request, AppHandle& app) {
    auto value = read_json_arg(request, "icon");
    if (!value) return value.failure();
    if (!value->has_value() || (*value)->is_null()) return std::optional<Image>{};
    if ((*value)->is_array()) {
        auto bytes = read_bytes_arg(request, "icon");
        if (!bytes) return bytes.failure();
        auto image = decode_image(*bytes);
        if (!image) return image.failure();
        return std::optional<Image>{std::move(*image)};
    }
    // The bounds keep the value between 0 and UINT32_MAX before it is converted to a ResourceId,
    // so -1 is refused instead of being turned into a large id.
    if (!(*value)->is_number_integer() || (*value)->get<std::int64_t>() < 0 ||
        (*value)->get<std::int64_t>() > std::int64_t{UINT32_MAX})
        return argument_error(request, "icon", "expected an image resource id, encoded image bytes or null");
    auto image = app.resources().get<Image>(request.webview_label, (*value)->get<ResourceId>());
    if (!image) return image.failure();
    // The optional holds its own Image, constructed from the stored one, rather than the resource
    // pointer.
    return std::optional<Image>{**image};
}

// A missing or null `accelerator` gives an empty optional, which clears the shortcut. A parse
// failure is reported against the `accelerator` argument with the parser's message.
Expected<std::optional<Accelerator>> read_accelerator(const Request& request) {
    auto text = read_optional_string_arg(request, "accelerator");
    if (!text) return text.failure();
    if (!*text) return std::optional<Accelerator>{};
    auto accelerator = parse_accelerator(**text);
    if (!accelerator) return argument_error(request, "accelerator", accelerator.error());
    return std::optional<Accelerator>{std::move(*accelerator)};
}

// A command on one node, named by `rid`.
using NodeCommand = std::function<Expected<Json>(const Request&, AppHandle&, MenuNode&)>;

CommandTable::Answering on_node(NodeCommand run) {
    // The `rid` is looked up among the caller's web view's resources before the command runs, so
    // an unknown rid fails before any other argument is read.
    return [run = std::move(run)](Request& request, AppHandle& app) -> Expected<Json> {
        auto node = read_node(request, app, "rid");
        if (!node) return node.failure();
        return run(request, app, **node);
    };
}

template <class Done>
Expected<Json> null_after(Expected<Done> done) {
    if (!done) return done.failure();
    return Json(nullptr);
}

class MenuGroup final : public Plugin {
public:
    std::string_view name() const override { return "menu"; }
    const CommandTable& commands() const override { return commands_; }

private:
    Expected<Json> create(const Request& request, AppHandle& app) {
        // `kind` is read first because a predefined item needs `item`, and its default text
        // depends on it.
        auto kind_name = read_string_arg(request, "kind");
        if (!kind_name) return kind_name.failure();
        const auto kind = menu_kind_named(*kind_name);
        if (!kind) return argument_error(request, "kind", "unknown kind \"" + *kind_name + "\"");
        auto options = MenuNode::Options::of(*kind, {}, request.webview_label);

        auto id = read_optional_string_arg(request, "id");
        if (!id) return id.failure();
        // value_or's argument is evaluated before the call, so the counter goes up on every call
        // that reaches this line, even when the page gives an id. Generated ids therefore rise but
        // may skip numbers: after one call with an id, the next generated id is "menu-item-2".
        options.id = id->value_or("menu-item-" + std::to_string(++last_made_id_));
        // Only an explicit empty string reaches this check.
        if (options.id.empty()) return argument_error(request, "id", "the id is empty");
        if (*kind == MenuKind::predefined) {
            auto item = read_string_arg(request, "item");
            if (!item) return item.failure();
            options.predefined = predefined_item_named(*item);
            if (!options.predefined) return argument_error(request, "item", "unknown predefined item \"" + *item + "\"");
        }
        auto text = read_optional_string_arg(request, "text");
        if (!text) return text.failure();
        // The text is the page's if given; otherwise a predefined item gets its standard text for
        // the package name, and any other kind gets "".
        options.text = text->value_or(options.predefined ? predefined_item_text(*options.predefined, app.context().package.name) : "");
        // The presence of `enabled` is checked first, so an absent value keeps the Options
        // default, while a present value must be a bool.
        if (auto enabled = read_json_arg(request, "enabled"); !enabled) return enabled.failure();
        else if (enabled->has_value()) {
            auto value = read_bool_arg(request, "enabled");
            if (!value) return value.failure();
            options.enabled = *value;
        }
        if (auto checked = read_json_arg(request, "checked"); !checked) return checked.failure();
        else if (checked->has_value()) {
            auto value = read_bool_arg(request, "checked");
            if (!value) return value.failure();
            options.checked = *value;
        }
        auto accelerator = read_accelerator(request);
        if (!accelerator) return accelerator.failure();
        options.accelerator = std::move(*accelerator);
        auto icon = read_icon(request, app);
        if (!icon) return icon.failure();
        options.icon = std::move(*icon);
        // Child items are appended only after the node is made. If append rejects them, the error
        // is returned and no JSON is produced for the node.
        auto items = read_optional_nodes(request, app, "items");
        if (!items) return items.failure();

        auto node = MenuNode::make(std::move(options));
        if (!node) return node.failure();
        if (!items->empty())
            if (auto appended = (*node)->append(*items); !appended) return appended.failure();
        return node_json(app, request.webview_label, *node);
    }

    static Expected<Json> insert_at(const Request& request, AppHandle& app, MenuNode& menu,
                                    std::optional<std::size_t> position) {
        // `items` is read before `position`, so a bad item list is reported first. A position is
        // read from the request only for "insert"; "append" and "prepend" pass theirs in.
        auto items = read_nodes(request, app, "items");
        if (!items) return items.failure();
        if (!position) {
            auto read = read_position(request);
            if (!read) return read.failure();
            position = *read;
        }
        return null_after(menu.insert(*position, *items));
    }

    static Expected<Json> install(const Request& request, AppHandle& app, MenuNode& menu, bool in_window) {
        // Only nodes that hold items can be installed; a plain item is refused before the desktop
        // is asked.
        if (!menu.holds_items()) return make_error(ErrorKind::argument, "menu item " + menu.id() + " is not a menu");
        auto desktop = desktop_of(app);
        if (!desktop) return desktop.failure();
        // The desktop receives the same shared node the model uses, which is how it stays in step
        // with later changes.
        std::shared_ptr<MenuNode> shared = menu.shared_from_this();
        if (!in_window) return null_after((*desktop)->set_app_menu(std::move(shared)));
        auto window = read_optional_string_arg(request, "window");
        if (!window) return window.failure();
        // Without a `window` argument, the menu goes to the calling page's window.
        return null_after((*desktop)->set_window_menu(window->value_or(request.window_label), std::move(shared)));
    }

    static Expected<Json> popup(const Request& request, AppHandle& app, MenuNode& menu) {
        if (!menu.holds_items()) return make_error(ErrorKind::argument, "menu item " + menu.id() + " is not a menu");
        auto desktop = desktop_of(app);
        if (!desktop) return desktop.failure();
        auto window = read_optional_string_arg(request, "window");
        if (!window) return window.failure();
        auto at = read_json_arg(request, "at");
        if (!at) return at.failure();
        std::optional<PhysicalPosition> position;
        // An absent or null `at` leaves the position empty, so the menu opens at the pointer. Any
        // other value must be an object whose `x` and `y` are both integers, such as {"x": 10,
        // "y": 20}.
        if (at->has_value() && !(*at)->is_null()) {
            const Json& point = **at;
            if (!point.is_object() || !point.value("x", Json()).is_number_integer() ||
                !point.value("y", Json()).is_number_integer())
                return argument_error(request, "at", "expected {x, y} in whole numbers");
            position = PhysicalPosition{point["x"].get<long>(), point["y"].get<long>()};
        }
        return null_after((*desktop)->popup(window->value_or(request.window_label), menu.shared_from_this(), position));
    }

    static Expected<Json> not_on_this_platform(const Request& request, AppHandle& app) {
        // The menu must exist all the same; it is left as it is.
        auto node = read_node(request, app, "rid");
        if (!node) return node.failure();
        // The command name is the text after '|': "plugin:menu|set_as_help_menu_for_nsapp" gives
        // "set_as_help_menu_for_nsapp". Without a '|', find returns npos, npos + 1 wraps to 0, and
        // the whole command is used.
        const std::string command = request.command.substr(request.command.find('|') + 1);
        return make_error(ErrorKind::unsupported, command + " is not supported on this platform");
    }

    CommandTable commands_ = CommandTable()
        .on("new", [this](Request& request, AppHandle& app) { return create(request, app); })
        .on("append", on_node([](const Request& r, AppHandle& a, MenuNode& m) {
            // Appending inserts at the current item count: with three items, the new ones start at
            // position 3.
            return insert_at(r, a, m, m.items().size());
        }))
        .on("prepend", on_node([](const Request& r, AppHandle& a, MenuNode& m) { return insert_at(r, a, m, 0); }))
        .on("insert", on_node([](const Request& r, AppHandle& a, MenuNode& m) {
            return insert_at(r, a, m, std::nullopt);
        }))
        .on("remove", on_node([](const Request& r, AppHandle& a, MenuNode& m) -> Expected<Json> {
            // The item to remove is also looked up by rid in the caller's resources.
            auto item = read_node(r, a, "item");
            if (!item) return item.failure();
            return null_after(m.remove(**item));
        }))
        .on("remove_at", on_node([](const Request& r, AppHandle& a, MenuNode& m) -> Expected<Json> {
            auto position = read_position(r);
            if (!position) return position.failure();
            // The removed node is reported in the same {rid, id, kind} shape that "new" returns.
            auto removed = m.remove_at(*position);
            if (!removed) return removed.failure();
            return node_json(a, r.webview_label, *removed);
        }))
        .on("items", on_node([](const Request& r, AppHandle& a, MenuNode& m) -> Expected<Json> {
            // Plain items are refused instead of returning an empty list.
            if (!m.holds_items()) return make_error(ErrorKind::argument, "menu item " + m.id() + " holds no items");
            Json items = Json::array();
            for (const auto& item : m.items()) items.push_back(node_json(a, r.webview_label, item));
            return items;
        }))
        .on("get", on_node([](const Request& r, AppHandle& a, MenuNode& m) -> Expected<Json> {
            auto id = read_string_arg(r, "id");
            if (!id) return id.failure();
            // The search covers submenus too; when nothing matches, the result is null rather than
            // an error.
            auto found = m.find(*id);
            return found ? node_json(a, r.webview_label, found) : Json(nullptr);
        }))
        .on("text", on_node([](const Request&, AppHandle&, MenuNode& m) -> Expected<Json> { return Json(m.text()); }))
        .on("set_text", on_node([](const Request& r, AppHandle&, MenuNode& m) -> Expected<Json> {
            auto text = read_string_arg(r, "text");
            if (!text) return text.failure();
            return null_after(m.set_text(std::move(*text)));
        }))
        .on("is_enabled", on_node([](const Request&, AppHandle&, MenuNode& m) -> Expected<Json> { return Json(m.enabled()); }))
        .on("set_enabled", on_node([](const Request& r, AppHandle&, MenuNode& m) -> Expected<Json> {
            auto enabled = read_bool_arg(r, "enabled");
            if (!enabled) return enabled.failure();
            // No failure is checked here, unlike set_checked, which can fail, for example on an
            // item that is not a check item.
            m.set_enabled(*enabled);
            return Json(nullptr);
        }))
        .on("is_checked", on_node([](const Request&, AppHandle&, MenuNode& m) -> Expected<Json> {
            // The kind is checked here, so a plain item gives an error rather than a meaningless
            // false.
            if (m.kind() != MenuKind::check) return make_error(ErrorKind::argument, "menu item " + m.id() + " is not a check item");
            return Json(m.checked());
        }))
        .on("set_checked", on_node([](const Request& r, AppHandle&, MenuNode& m) -> Expected<Json> {
            auto checked = read_bool_arg(r, "checked");
            if (!checked) return checked.failure();
            return null_after(m.set_checked(*checked));
        }))
        .on("set_accelerator", on_node([](const Request& r, AppHandle&, MenuNode& m) -> Expected<Json> {
            auto accelerator = read_accelerator(r);
            if (!accelerator) return accelerator.failure();
            return null_after(m.set_accelerator(std::move(*accelerator)));
        }))
        .on("set_icon", on_node([](const Request& r, AppHandle& a, MenuNode& m) -> Expected<Json> {
            auto icon = read_icon(r, a);
            if (!icon) return icon.failure();
            return null_after(m.set_icon(std::move(*icon)));
        }))
        .on("popup", on_node(popup))
        .on("create_default", [](Request& request, AppHandle& app) -> Expected<Json> {
            // The caller's web view label becomes the owner of every node, and the menu's titles
            // and standard texts use the package name.
            return node_json(app, request.webview_label, make_default_menu(app.context().package.name, request.webview_label));
        })
        .on("set_as_app_menu", on_node([](const Request& r, AppHandle& a, MenuNode& m) { return install(r, a, m, false); }))
        .on("set_as_window_menu", on_node([](const Request& r, AppHandle& a, MenuNode& m) { return install(r, a, m, true); }))
        .on("set_as_windows_menu_for_nsapp", not_on_this_platform)
        .on("set_as_help_menu_for_nsapp", not_on_this_platform);
    // Counter for generated ids; it belongs to this group object and starts at 0, so the first
    // generated id is "menu-item-1".
    unsigned last_made_id_ = 0;
};

}  // namespace

// Each call makes a new group whose id counter starts at 0.
std::unique_ptr<Plugin> make_menu_group() { return std::make_unique<MenuGroup>(); }

}  // namespace corvane::shell
