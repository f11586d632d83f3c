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
//   set_menu {id, menu: null}                  -> null
// An icon is an image group resource id, {rgba: [byte], width, height}, or
// null for the application's tray image.
#include "shell/core_groups.hpp"
#include "shell/tray_registry.hpp"

namespace corvane::shell {
namespace {

// Accepts integers from 0 to UINT32_MAX. A missing width or height arrives as null JSON and fails
// the integer test, so both are required. Example: 4096 passes, while -1 and 2.5 fail.
Expected<std::uint32_t> whole_number(const Request& request, std::string_view key, const Json& value) {
    if (!value.is_number_integer() || value.get<std::int64_t>() < 0 || value.get<std::int64_t>() > std::int64_t{UINT32_MAX})
        return argument_error(request, key, "expected a whole number of zero or more");
    return value.get<std::uint32_t>();
}

// Builds an image from {rgba, width, height}. Every rgba entry must be an integer from 0 to 255 or
// the whole icon is refused. The bytes are checked before width and height, so a bad byte is the
// error reported. Whether the byte count matches width times height is not checked here.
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
    auto width = whole_number(request, key, icon.value("width", Json()));
    if (!width) return Error{width.error()};
    auto height = whole_number(request, key, icon.value("height", Json()));
    if (!height) return Error{height.error()};
    return Image::from_rgba(std::move(bytes), *width, *height);
}

// Serves the tray commands through the app's TrayRegistry. It holds the resource table used for
// icons given by id, and a counter for made-up ids; both last as long as the group.
class TrayGroup final : public Plugin {
public:
    explicit TrayGroup(std::shared_ptr<ResourceTable> resources) : resources_(std::move(resources)) {}
    std::string_view name() const override { return "tray"; }

    // Unknown names return false before the registry is looked at. Every known command is
    // answered, with a rejection when the app has no tray registry.
    bool invoke(std::string_view command, Request& request, AppHandle& app) override {
        if (!is_known(command)) return false;
        TrayRegistry* trays = app.tray_registry();
        if (!trays) request.responder.reject("tray icons are not available");
        else respond(request.responder, run(command, request, *trays));
        return true;
    }

private:
    static bool is_known(std::string_view command) {
        for (std::string_view known : {"new", "get_by_id", "remove_by_id", "set_tooltip", "set_title", "set_icon",
                                       "set_visible", "set_icon_as_template", "set_show_menu_on_left_click",
                                       "set_temp_dir_path", "set_menu"})
            if (command == known) return true;
        return false;
    }

    // "new" is split off first because only its id is optional. Every other command needs `id`.
    // get_by_id answers before the existence check, so an unknown id gives null there and an error
    // everywhere else.
    Expected<Json> run(std::string_view command, const Request& request, TrayRegistry& trays) {
        if (command == "new") return create(request, trays);
        auto id = read_string_arg(request, "id");
        if (!id) return Error{id.error()};
        TrayIconRecord* record = trays.find(*id);
        if (command == "get_by_id") return record ? Json(*id) : Json(nullptr);
        if (!record) return make_error("no tray icon with id " + *id);

        // Tooltip, title, icon and visibility are changed through the registry by id. The
        // template, left-click and temp-dir settings are written straight to the record found
        // above.
        if (command == "remove_by_id") {
            trays.remove(*id);
        } else if (command == "set_tooltip") {
            auto tooltip = read_optional_string_arg(request, "tooltip");
            if (!tooltip) return Error{tooltip.error()};
            trays.set_tooltip(*id, std::move(*tooltip));
        } else if (command == "set_title") {
            auto title = read_optional_string_arg(request, "title");
            if (!title) return Error{title.error()};
            trays.set_title(*id, std::move(*title));
        } else if (command == "set_icon") {
            auto icon = read_icon(request, "icon");
            if (!icon) return Error{icon.error()};
            // The registry may refuse the icon, and its error is passed back to the page
            // unchanged.
            if (auto set = trays.set_icon(*id, *icon); !set) return Error{set.error()};
        } else if (command == "set_visible") {
            auto visible = read_bool(request, "visible");
            if (!visible) return Error{visible.error()};
            trays.set_visible(*id, *visible);
        } else if (command == "set_icon_as_template") {
            auto as_template = read_bool(request, "asTemplate");
            if (!as_template) return Error{as_template.error()};
            record->set_icon_as_template(*as_template);
        } else if (command == "set_show_menu_on_left_click") {
            auto on_left = read_bool(request, "onLeft");
            if (!on_left) return Error{on_left.error()};
            record->set_show_menu_on_left_click(*on_left);
        } else if (command == "set_temp_dir_path") {
            auto path = read_optional_string_arg(request, "path");
            if (!path) return Error{path.error()};
            record->set_temp_dir_path(std::move(*path));
        } else if (command == "set_menu") {
            if (auto menu = no_menu(request); !menu) return Error{menu.error()};
        }
        // Every command that gets this far answers null.
        return Json(nullptr);
    }

    // Every argument is read and checked before the record exists, so a bad tooltip, title, icon
    // or menu leaves the registry unchanged. An id the page gives must be non-empty and not in
    // use; without one, unused_id makes one.
    Expected<Json> create(const Request& request, TrayRegistry& trays) {
        auto id = read_optional_string_arg(request, "id");
        if (!id) return Error{id.error()};
        if (*id && id->value().empty()) return argument_error(request, "id", "the id is empty");
        if (*id && trays.find(**id)) return make_error("a tray icon with id " + **id + " exists");
        auto tooltip = read_optional_string_arg(request, "tooltip");
        if (!tooltip) return Error{tooltip.error()};
        auto title = read_optional_string_arg(request, "title");
        if (!title) return Error{title.error()};
        auto icon = read_icon(request, "icon");
        if (!icon) return Error{icon.error()};
        if (auto menu = no_menu(request); !menu) return Error{menu.error()};

        TrayIconRecord record(id->has_value() ? **id : unused_id(trays));
        record.set_tooltip(std::move(*tooltip));
        record.set_title(std::move(*title));
        // Read before the record is moved into the registry, because a moved-from record's id can
        // no longer be relied on.
        std::string made = record.id();
        if (auto added = trays.add(std::move(record), *icon); !added) return Error{added.error()};
        return Json(made);
    }

    // Counts on from the last number it made and skips ids already taken. If the page created
    // "tray-1" itself, the first made id is "tray-2". Each call starts past the last number made,
    // so removing an icon does not bring its number back.
    std::string unused_id(TrayRegistry& trays) {
        std::string id;
        do id = "tray-" + std::to_string(++last_made_id_);
        while (trays.find(id));
        return id;
    }

    // The shell has no menu group yet, so the only menu there is is none.
    static Expected<void> no_menu(const Request& request) {
        auto menu = read_json_arg(request, "menu");
        if (!menu) return Error{menu.error()};
        // Missing or null passes. Any other value, even an empty array or object, is refused.
        if (menu->has_value() && !(*menu)->is_null()) return make_error("menus are not available");
        return {};
    }

    // Unlike the optional string readers, this treats a missing key as an error, because the
    // boolean setters have no default.
    static Expected<bool> read_bool(const Request& request, std::string_view key) {
        auto value = read_json_arg(request, key);
        if (!value) return Error{value.error()};
        if (!value->has_value() || !(*value)->is_boolean()) return argument_error(request, key, "expected a boolean");
        return (*value)->get<bool>();
    }

    // Missing or null gives no image. An object is read as pixels. An integer is looked up as a
    // resource id under the requesting web view's label. Strings and other shapes are refused.
    Expected<std::optional<Image>> read_icon(const Request& request, std::string_view key) const {
        auto value = read_json_arg(request, key);
        if (!value) return Error{value.error()};
        if (!value->has_value() || (*value)->is_null()) return std::optional<Image>{};
        const Json& icon = **value;
        if (icon.is_object()) {
            auto image = pixels_icon(request, key, icon);
            if (!image) return Error{image.error()};
            return std::optional<Image>{std::move(*image)};
        }
        if (!icon.is_number_integer())
            return argument_error(request, key, "expected an image resource id, {rgba, width, height} or null");
        auto rid = whole_number(request, key, icon);
        if (!rid) return Error{rid.error()};
        auto image = resources_->get<Image>(request.webview_label, *rid);
        if (!image) return Error{image.error()};
        return std::optional<Image>{**image};
    }

    std::shared_ptr<ResourceTable> resources_;
    // The last number unused_id used; starting at 0 makes the first made id "tray-1".
    unsigned last_made_id_ = 0;
};

}  // namespace

// TrayGroup lives in an unnamed namespace, so this factory is the only way to create it from
// outside the file.
std::unique_ptr<Plugin> make_tray_group(std::shared_ptr<ResourceTable> resources) {
    return std::make_unique<TrayGroup>(std::move(resources));
}

}  // namespace corvane::shell
