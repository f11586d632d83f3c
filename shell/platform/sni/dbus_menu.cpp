/*
 * Exports a tray menu on a D-Bus connection through the interface described by the generated XML.
 * The MenuEntry tree is flattened into a vector whose indices are the item ids the host sees, with
 * the root at id 0. State owns the connection reference, the flat entries, a revision counter, the
 * parsed interface and the object registration. DbusMenu::create fills and exports it, and
 * set_layout swaps in a new tree, bumps the revision and signals the host. Method calls are
 * answered from the flat vector, and clicks reach the callback only after the reply has gone out.
 */
#include "shell/platform/sni/dbus_menu.hpp"

#include <string_view>

#include "generated/shell/platform/sni/dbus_menu_interface.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/sni/dbus_handles.hpp"
#include "shell/platform/sni/item_protocol.hpp"

namespace corvane::shell::sni {
namespace {

// The protocol version whose layout calls this speaks.
constexpr guint32 kProtocolVersion = 3;

// `children` holds indices into the same flat vector, in their original order.
struct FlatEntry {
    MenuEntry entry;  // without its children
    std::vector<int> children;
};

// Pre-order: a parent is pushed before its children, so the root is 0 and every child's id is
// larger than its parent's. Example: root with A, which holds A1, and B gives 0, 1, 2, 3, with
// root children [1, 3].
void flatten(MenuEntry entry, std::vector<FlatEntry>& into) {
    const std::size_t index = into.size();
    std::vector<MenuEntry> children = std::move(entry.children);
    entry.children.clear();
    into.push_back(FlatEntry{std::move(entry), {}});
    for (auto& child : children) {
        // Indexes through `into` instead of keeping a reference, because the recursive push_back
        // may reallocate the vector.
        into[index].children.push_back(static_cast<int>(into.size()));
        flatten(std::move(child), into);
    }
}

// No names, or an empty list, asks for every property.
bool wanted(GVariant* names, std::string_view name) {
    if (names == nullptr || g_variant_n_children(names) == 0) return true;
    for (gsize i = 0; i < g_variant_n_children(names); ++i) {
        const char* listed = nullptr;
        g_variant_get_child(names, i, "&s", &listed);
        if (name == listed) return true;
    }
    return false;
}

GVariant* properties_of(const MenuEntry& entry, GVariant* names) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
    // A value that is not wanted is sunk and unreffed, so its floating reference is freed rather
    // than leaked.
    const auto add = [&](const char* name, GVariant* value) {
        if (wanted(names, name)) g_variant_builder_add(&builder, "{sv}", name, value);
        else g_variant_unref(g_variant_ref_sink(value));
    };
    if (entry.separator) {
        add("type", g_variant_new_string("separator"));
    } else {
        add("label", g_variant_new_string(entry.label.c_str()));
    }
    add("enabled", g_variant_new_boolean(entry.enabled));
    // Always reported as visible.
    add("visible", g_variant_new_boolean(TRUE));
    if (entry.checkmark) {
        add("toggle-type", g_variant_new_string("checkmark"));
        add("toggle-state", g_variant_new_int32(entry.checked ? 1 : 0));
    }
    // The keys form a single combination, sent as an array holding one array of key names.
    if (!entry.shortcut.empty()) {
        GVariantBuilder keys;
        g_variant_builder_init(&keys, G_VARIANT_TYPE("as"));
        for (const auto& key : entry.shortcut) g_variant_builder_add(&keys, "s", key.c_str());
        GVariantBuilder combinations;
        g_variant_builder_init(&combinations, G_VARIANT_TYPE("aas"));
        g_variant_builder_add_value(&combinations, g_variant_builder_end(&keys));
        add("shortcut", g_variant_builder_end(&combinations));
    }
    if (entry.submenu) add("children-display", g_variant_new_string("submenu"));
    return g_variant_builder_end(&builder);
}

}  // namespace

class DbusMenu::State {
public:
    State(GDBusConnection* connection, std::string object_path, Click click)
        : bus(glib::add_ref(connection)), path(std::move(object_path)), on_click(std::move(click)) {}

    void replace(MenuEntry root) {
        entries.clear();
        flatten(std::move(root), entries);
    }
    Expected<void> export_on_bus();
    GVariant* layout(int id, int depth, GVariant* names) const;
    // Null for negative or out-of-range ids. Every caller checks this before touching an entry,
    // except layout, which relies on GetLayout and flatten.
    const FlatEntry* entry(int id) const {
        return id >= 0 && static_cast<std::size_t>(id) < entries.size() ? &entries[static_cast<std::size_t>(id)] : nullptr;
    }

    glib::GObjectPtr<GDBusConnection> bus;
    std::string path;
    Click on_click;
    std::vector<FlatEntry> entries;
    // Starts at 1 and is bumped by each set_layout. Every GetLayout reply carries it.
    guint32 revision = 1;
    // Kept alive because the registration uses an interface from it. Declared before
    // `registration`, so the object is unregistered before this is freed.
    glib::NodeInfoPtr node;
    ObjectRegistration registration;

private:
    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                               GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* property, GError** error, gpointer self);
    void clicked(int id) const;

    // There is no set_property handler, so every property here is read-only.
    static constexpr GDBusInterfaceVTable kVTable{on_method_call, on_get_property, nullptr, {}};
};

Expected<void> DbusMenu::State::export_on_bus() {
    const std::string xml(protocol::kDbusMenuInterfaceXml);
    GError* raw_error = nullptr;
    node = glib::NodeInfoPtr::adopt(g_dbus_node_info_new_for_xml(xml.c_str(), &raw_error));
    if (auto error = glib::ErrorPtr::adopt(raw_error))
        return make_error(std::string("tray menu interface description is invalid: ") + error.get()->message);
    // Registers `this` as user data, so State must outlive the registration, which its own member
    // destructor ensures.
    const guint object_id = g_dbus_connection_register_object(bus.get(), path.c_str(), node.get()->interfaces[0],
                                                              &kVTable, this, nullptr, &raw_error);
    if (auto error = glib::ErrorPtr::adopt(raw_error))
        return make_error(std::string("cannot export the tray menu: ") + error.get()->message);
    registration = ObjectRegistration(bus.get(), object_id);
    return {};
}

// A depth of -1 walks the whole subtree, 0 gives the node alone, and n gives n levels below. At
// depth 1, direct children come with empty child lists.
GVariant* DbusMenu::State::layout(int id, int depth, GVariant* names) const {
    const FlatEntry& flat = *entry(id);
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (depth != 0)
        for (int child : flat.children)
            g_variant_builder_add(&children, "v", layout(child, depth < 0 ? depth : depth - 1, names));
    return g_variant_new("(i@a{sv}av)", id, properties_of(flat.entry, names), &children);
}

void DbusMenu::State::clicked(int id) const {
    // A copy: the page's answer to the click may replace this menu.
    const Click callback = on_click;
    // The root, id 0, and disabled entries never reach the callback.
    if (callback && id > 0 && entry(id) && entry(id)->entry.enabled) callback(id);
}

void DbusMenu::State::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                                     GVariant* parameters, GDBusMethodInvocation* invocation, gpointer data) {
    auto* self = static_cast<State*>(data);
    const std::string_view name(method);
    if (name == "GetLayout") {
        gint32 parent = 0, depth = -1;
        GVariant* names = nullptr;
        g_variant_get(parameters, "(ii@as)", &parent, &depth, &names);
        auto owned_names = glib::VariantPtr::adopt(names);
        // An unknown parent is an InvalidArgs error, which keeps layout from reading out of range.
        if (!self->entry(parent)) {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                  "no menu item %d", parent);
            return;
        }
        g_dbus_method_invocation_return_value(
            invocation, g_variant_new("(u@(ia{sv}av))", self->revision, self->layout(parent, depth, names)));
    } else if (name == "GetGroupProperties") {
        GVariant* ids = nullptr;
        GVariant* names = nullptr;
        g_variant_get(parameters, "(@ai@as)", &ids, &names);
        auto owned_ids = glib::VariantPtr::adopt(ids);
        auto owned_names = glib::VariantPtr::adopt(names);
        GVariantBuilder result;
        g_variant_builder_init(&result, G_VARIANT_TYPE("a(ia{sv})"));
        const auto add = [&](int id) {
            if (const FlatEntry* found = self->entry(id))
                g_variant_builder_add(&result, "(i@a{sv})", id, properties_of(found->entry, names));
        };
        // An empty id list means every entry. The loop below then adds nothing, and unknown ids
        // are skipped silently.
        if (g_variant_n_children(ids) == 0)
            for (std::size_t id = 0; id < self->entries.size(); ++id) add(static_cast<int>(id));
        for (gsize i = 0; i < g_variant_n_children(ids); ++i) {
            gint32 id = 0;
            g_variant_get_child(ids, i, "i", &id);
            add(id);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&result)));
    } else if (name == "GetProperty") {
        gint32 id = 0;
        const char* property = nullptr;
        g_variant_get(parameters, "(i&s)", &id, &property);
        const FlatEntry* found = self->entry(id);
        // All properties are built, then the one asked for is looked up. An unknown id uses an
        // empty dictionary, so it falls into the same error.
        GVariant* only = found ? properties_of(found->entry, nullptr) : nullptr;
        auto owned = glib::keep(only ? only : g_variant_new_array(G_VARIANT_TYPE("{sv}"), nullptr, 0));
        GVariant* value = g_variant_lookup_value(owned.get(), property, nullptr);
        if (!value) {
            g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS,
                                                  "no property %s on menu item %d", property, id);
            return;
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value));
    } else if (name == "Event") {
        gint32 id = 0;
        const char* event = nullptr;
        // The event data and timestamp are skipped. Any event other than "clicked" is answered and
        // ignored.
        g_variant_get(parameters, "(i&svu)", &id, &event, nullptr, nullptr);
        const bool click = std::string_view(event) == "clicked";
        // Answer before acting: the host should not wait on the page.
        g_dbus_method_invocation_return_value(invocation, nullptr);
        if (click) self->clicked(id);
    } else if (name == "EventGroup") {
        GVariant* events = g_variant_get_child_value(parameters, 0);
        auto owned = glib::VariantPtr::adopt(events);
        GVariantBuilder errors;
        g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
        std::vector<int> clicks;
        for (gsize i = 0; i < g_variant_n_children(events); ++i) {
            gint32 id = 0;
            const char* event = nullptr;
            g_variant_get_child(events, i, "(i&svu)", &id, &event, nullptr, nullptr);
            // Unknown ids come back in the error list, and clicks wait until the reply is sent.
            if (!self->entry(id)) g_variant_builder_add(&errors, "i", id);
            else if (std::string_view(event) == "clicked") clicks.push_back(id);
        }
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai)", g_variant_builder_end(&errors)));
        for (int id : clicks) self->clicked(id);
    } else if (name == "AboutToShow") {
        // Showing never changes the menu, so no update is needed.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", FALSE));
    } else if (name == "AboutToShowGroup") {
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(@ai@ai)",
                                                                        g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0),
                                                                        g_variant_new_array(G_VARIANT_TYPE_INT32, nullptr, 0)));
    } else {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD, "no method %s",
                                              method);
    }
}

// Fixed answers. Any other name fails with UnknownProperty.
GVariant* DbusMenu::State::on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                           const gchar* property, GError** error, gpointer) {
    const std::string_view name(property);
    if (name == "Version") return g_variant_new_uint32(kProtocolVersion);
    if (name == "TextDirection") return g_variant_new_string("ltr");
    if (name == "Status") return g_variant_new_string("normal");
    if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    return nullptr;
}

Expected<std::unique_ptr<DbusMenu>> DbusMenu::create(GDBusConnection* bus, const char* path, MenuEntry root,
                                                     Click on_click) {
    if (bus == nullptr) return make_error("no session bus for the tray menu");
    auto state = std::make_unique<State>(bus, path, std::move(on_click));
    state->replace(std::move(root));
    // On failure `state` is destroyed here, unregistering anything already registered.
    if (auto exported = state->export_on_bus(); !exported) return exported.failure();
    return std::unique_ptr<DbusMenu>(new DbusMenu(std::move(state)));
}

DbusMenu::DbusMenu(std::unique_ptr<State> state) : state_(std::move(state)) {}
DbusMenu::~DbusMenu() = default;

// Parent 0 in the signal marks the whole tree as changed. The host then asks for the layout again
// and sees the new revision.
void DbusMenu::set_layout(MenuEntry root) {
    state_->replace(std::move(root));
    ++state_->revision;
    g_dbus_connection_emit_signal(state_->bus.get(), nullptr, state_->path.c_str(), protocol::kMenuInterface,
                                  "LayoutUpdated", g_variant_new("(ui)", state_->revision, 0), nullptr);
}

}  // namespace corvane::shell::sni
