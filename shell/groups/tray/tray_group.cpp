// The tray group. Every command but `new` names its tray icon by `id`; an id
// that no tray icon has is an error. Arguments and results:
//   new {id?, tooltip?, title?, icon?, menu?}  -> id (given, or made up)
//   get_by_id {id}                             -> id | null
//   remove_by_id {id}                          -> null
//   set_tooltip {id, tooltip: string | null}   -> null
//   set_title {id, title: string | null}       -> null
//   set_icon {id, icon}                        -> null
//   set_visible {id, visible: bool}            -> null
//   set_icon_as_template {id, asTemplate: bool}     -> null
//   set_show_menu_on_left_click {id, onLeft: bool}  -> null
//   set_temp_dir_path {id, path: string | null}     -> null
//   set_menu {id, menu: rid | null}            -> null (a menu group resource; null removes it)
// An icon is an image group resource id, {rgba: [byte], width, height}, or
// null for the application's tray image.
#include "shell/groups/core_groups.hpp"
#include "shell/api/tray_registry.hpp"
#include "shell/groups/menu/menu_reading.hpp"

namespace corvane::shell {
namespace {

// The range is checked as int64 before the uint32 read, so the read never wraps; -1 and 4294967296
// are both rejected, and so are non-integers such as 1.5.
Expected<std::uint32_t> whole_number(const Request& request, std::string_view key, const Json& value) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > std::int64_t{UINT32_MAX})
        return argument_error(request, key, "expected a whole number of zero or more");
    return value.get<std::uint32_t>();
}

// Each element must be an integer in 0..255. This function does not compare the byte count with
// width times height; whatever Image::from_rgba returns is handed back.
Expected<Image> pixels_icon(const Request& request, std::string_view key, const Json& icon) {
    const auto rgba = icon.find("rgba");
    if (rgba == icon.end() || !rgba->is_array()) return argument_error(request, key, "expected `rgba` as an array of bytes");
    std::vector<std::uint8_t> bytes;
    bytes.reserve(rgba->size());
    for (const auto& item : *rgba) {
        if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)
            return argument_error(request, key, "expected `rgba` as an array of bytes");
        bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
    }
    // A missing width or height defaults to a null Json, which fails whole_number with the same
    // message as a bad value.
    auto width = whole_number(request, key, icon.value("width", Json()));
    if (!width) return width.failure();
    auto height = whole_number(request, key, icon.value("height", Json()));
    if (!height) return height.failure();
    return Image::from_rgba(std::move(bytes), *width, *height);
}

// A command on an existing tray icon, named by `id`.
using IconCommand = std::function<Expected<void>(const Request&, AppHandle&, TrayRegistry&, TrayIconRecord&)>;

// A menu of the menu group, or none for a missing key or null.
Expected<std::shared_ptr<MenuNode>> read_menu(const Request& request, AppHandle& app) {
    // The menu key is read here only to tell absent or null apart from a value. An empty
    // shared_ptr means "no menu", and callers treat it that way.
    auto menu = read_json_arg(request, "menu");
    if (!menu) return menu.failure();
    if (!menu->has_value() || (*menu)->is_null()) return std::shared_ptr<MenuNode>();
    // read_node reads the "menu" argument again itself and resolves it to a menu group node.
    auto node = read_node(request, app, "menu");
    if (!node) return node.failure();
    // A node that holds no items, such as a plain menu item, cannot serve as a tray menu.
    if (!(*node)->holds_items()) return argument_error(request, "menu", "expected a menu or submenu");
    return *node;
}

// An empty optional stands for "no icon given or null". Otherwise the value is either a pixel
// object or an image resource id.
Expected<std::optional<Image>> read_icon(const Request& request, AppHandle& app, std::string_view key) {
    auto value = read_json_arg(request, key);
    if (!value) return value.failure();
    if (!value->has_value() || (*value)->is_null()) return std::optional<Image>{};
    const Json& icon = **value;
    if (icon.is_object()) {
        auto image = pixels_icon(request, key, icon);
        if (!image) return image.failure();
        return std::optional<Image>{std::move(*image)};
    }
    // Strings, floats and arrays are rejected here, so the error names every accepted form and not
    // only the number range.
    if (!icon.is_number_integer())
        return argument_error(request, key, "expected an image resource id, {rgba, width, height} or null");
    auto rid = whole_number(request, key, icon);
    if (!rid) return rid.failure();
    // The lookup is scoped to the requesting web view's label, so a resource id made by another
    // web view is not found.
    auto image = app.resources().get<Image>(request.webview_label, *rid);
    if (!image) return image.failure();
    return std::optional<Image>{**image};
}

Expected<TrayRegistry*> registry_of(AppHandle& app) {
    TrayRegistry* trays = app.tray_registry();
    // A null registry means tray icons are not offered, and every tray command then fails with the
    // unsupported kind.
    if (!trays) return make_error(ErrorKind::unsupported, "tray icons are not available");
    return trays;
}

// This is the shared prologue of every command except new and get_by_id. It checks the registry,
// reads `id` and finds the record before running the body, then answers null. An unknown id is a
// not_found error.
CommandTable::Answering on_icon(IconCommand run) {
    return [run = std::move(run)](Request& request, AppHandle& app) -> Expected<Json> {
        auto trays = registry_of(app);
        if (!trays) return trays.failure();
        auto id = read_string_arg(request, "id");
        if (!id) return id.failure();
        TrayIconRecord* record = (*trays)->find(*id);
        if (!record) return make_error(ErrorKind::not_found, "no tray icon with id " + *id);
        // The body gets both the registry and the record. Most bodies change the icon through the
        // registry by id, while recording_bool and set_temp_dir_path write only to the record.
        if (auto done = run(request, app, **trays, *record); !done) return done.failure();
        return Json(nullptr);
    };
}

// Kept in the record only (see TrayIconRecord).
template <class Set>
CommandTable::Answering recording_bool(const char* key, Set set) {
    // key is kept as a raw const char*, so it must outlive the table; the string literals passed
    // in do. set is a TrayIconRecord member function pointer.
    return on_icon([key, set](const Request& request, AppHandle&, TrayRegistry&, TrayIconRecord& record) -> Expected<void> {
        auto value = read_bool_arg(request, key);
        if (!value) return value.failure();
        (record.*set)(*value);
        return {};
    });
}

class TrayGroup final : public Plugin {
public:
    std::string_view name() const override { return "tray"; }
    const CommandTable& commands() const override { return commands_; }

private:
    // Every argument is read and checked before the record is built, so a bad tooltip, icon or
    // menu leaves no tray icon behind.
    Expected<Json> create(const Request& request, AppHandle& app) {
        auto trays = registry_of(app);
        if (!trays) return trays.failure();
        auto id = read_optional_string_arg(request, "id");
        if (!id) return id.failure();
        // An id given as "" is rejected. Only an absent or null id makes one up.
        if (*id && id->value().empty()) return argument_error(request, "id", "the id is empty");
        // Duplicate ids are refused here. unused_id only covers the case where no id is given.
        if (*id && (*trays)->find(**id)) return make_error("a tray icon with id " + **id + " exists");
        auto tooltip = read_optional_string_arg(request, "tooltip");
        if (!tooltip) return tooltip.failure();
        auto title = read_optional_string_arg(request, "title");
        if (!title) return title.failure();
        auto icon = read_icon(request, app, "icon");
        if (!icon) return icon.failure();
        auto menu = read_menu(request, app);
        if (!menu) return menu.failure();

        TrayIconRecord record(id->has_value() ? **id : unused_id(**trays));
        record.set_tooltip(std::move(*tooltip));
        record.set_title(std::move(*title));
        // The id is copied out before the record is moved into add, because the record cannot be
        // read afterwards.
        std::string made = record.id();
        if (auto added = (*trays)->add(std::move(record), *icon); !added) return added.failure();
        // The menu is attached after add because set_menu finds the icon by id, and the icon only
        // exists once add has run.
        if (*menu)
            if (auto set = (*trays)->set_menu(made, std::move(*menu)); !set) return set.failure();
        return Json(made);
    }

    // The counter only grows, so removed ids are not handed out again. An id a caller took by hand
    // is skipped: if "tray-1" exists, the first call returns "tray-2".
    std::string unused_id(TrayRegistry& trays) {
        std::string id;
        do id = "tray-" + std::to_string(++last_made_id_);
        while (trays.find(id));
        return id;
    }

    // Unlike the on_icon commands, an unknown id is not an error here; it answers null.
    static Expected<Json> get_by_id(Request& request, AppHandle& app) {
        auto trays = registry_of(app);
        if (!trays) return trays.failure();
        auto id = read_string_arg(request, "id");
        if (!id) return id.failure();
        return (*trays)->find(*id) ? Json(*id) : Json(nullptr);
    }

    // The "new" entry captures this because create bumps last_made_id_. The other entries use no
    // group state.
    CommandTable commands_ = CommandTable()
        .on("new", [this](Request& request, AppHandle& app) { return create(request, app); })
        .on("get_by_id", get_by_id)
        .on("remove_by_id", on_icon([](const Request&, AppHandle&, TrayRegistry& trays, TrayIconRecord& record) -> Expected<void> {
            // The id is copied first, so remove is not given a reference into the record it
            // erases.
            trays.remove(std::string(record.id()));
            return {};
        }))
        .on("set_tooltip", on_icon([](const Request& request, AppHandle&, TrayRegistry& trays, TrayIconRecord& record) -> Expected<void> {
            auto tooltip = read_optional_string_arg(request, "tooltip");
            if (!tooltip) return tooltip.failure();
            trays.set_tooltip(record.id(), std::move(*tooltip));
            return {};
        }))
        .on("set_title", on_icon([](const Request& request, AppHandle&, TrayRegistry& trays, TrayIconRecord& record) -> Expected<void> {
            auto title = read_optional_string_arg(request, "title");
            if (!title) return title.failure();
            trays.set_title(record.id(), std::move(*title));
            return {};
        }))
        .on("set_icon", on_icon([](const Request& request, AppHandle& app, TrayRegistry& trays, TrayIconRecord& record) {
            auto icon = read_icon(request, app, "icon");
            if (!icon) return Expected<void>(icon.failure());
            // No return type is written, so it is deduced from the registry call, and the failure
            // branch is wrapped in Expected<void> to match.
            return trays.set_icon(record.id(), *icon);
        }))
        .on("set_visible", on_icon([](const Request& request, AppHandle&, TrayRegistry& trays, TrayIconRecord& record) -> Expected<void> {
            auto visible = read_bool_arg(request, "visible");
            if (!visible) return visible.failure();
            trays.set_visible(record.id(), *visible);
            return {};
        }))
        .on("set_icon_as_template", recording_bool("asTemplate", &TrayIconRecord::set_icon_as_template))
        .on("set_show_menu_on_left_click", on_icon([](const Request& request, AppHandle&, TrayRegistry& trays, TrayIconRecord& record) -> Expected<void> {
            auto on_left = read_bool_arg(request, "onLeft");
            if (!on_left) return on_left.failure();
            trays.set_show_menu_on_left_click(record.id(), *on_left);
            return {};
        }))
        .on("set_temp_dir_path", on_icon([](const Request& request, AppHandle&, TrayRegistry&, TrayIconRecord& record) -> Expected<void> {
            auto path = read_optional_string_arg(request, "path");
            if (!path) return path.failure();
            // Stored on the record only; unlike the setters above, nothing is passed through the
            // registry.
            record.set_temp_dir_path(std::move(*path));
            return {};
        }))
        .on("set_menu", on_icon([](const Request& request, AppHandle& app, TrayRegistry& trays, TrayIconRecord& record) {
            auto menu = read_menu(request, app);
            if (!menu) return Expected<void>(menu.failure());
            // An empty pointer, from a missing or null menu, is passed on as well, and that
            // removes the menu.
            return trays.set_menu(record.id(), std::move(*menu));
        }));
    // Starts at 0, so the first made-up id is "tray-1".
    unsigned last_made_id_ = 0;
};

}  // namespace

// Each call builds a separate group with its own id counter.
std::unique_ptr<Plugin> make_tray_group() { return std::make_unique<TrayGroup>(); }

}  // namespace corvane::shell
