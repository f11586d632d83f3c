/*
 * Publishes a tray icon as a StatusNotifierItem object on a D-Bus connection. create() checks the
 * options, converts the icon to pixmaps and builds a State that exports the object, takes a
 * numbered well-known name and watches for the status-notifier watcher. Hosts' property reads and
 * method calls arrive through a vtable whose user data is the State, and properties are answered
 * from a table of lambdas that read State fields. The setters store the new value and emit a
 * signal so hosts pick it up. Registration with the watcher is asynchronous and shares one
 * cancellable that the State cancels when destroyed.
 */
#include "shell/platform/sni/status_notifier_item.hpp"

#include "shell/platform/sni/argb_pixmap.hpp"
#include "shell/platform/sni/dbus_handles.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"
#include "shell/platform/sni/item_protocol.hpp"
#include "generated/shell/platform/sni/status_notifier_item_interface.hpp"

#include <unistd.h>

#include <string_view>
#include <utility>

namespace corvane::shell::sni {
namespace {

// Builds the a(iiay) value the item protocol uses for icons, with one (width, height, bytes) tuple
// per pixmap; an empty vector gives an empty array. The bytes are copied into the variant, so the
// pixmaps need not outlive it.
GVariant* pixmap_array(const std::vector<ArgbPixmap>& pixmaps) {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(iiay)"));
    for (const ArgbPixmap& pixmap : pixmaps) {
        g_variant_builder_add(&builder, "(ii@ay)", pixmap.width, pixmap.height,
                              g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, pixmap.argb.data(),
                                                        pixmap.argb.size(), 1));
    }
    return g_variant_builder_end(&builder);
}

// A conversion error from make_icon_pixmaps is passed on unchanged, so create() and set_icon() can
// fail before they touch any state.
Expected<glib::VariantPtr> icon_variant(const config::RgbaImage& icon) {
    auto pixmaps = make_icon_pixmaps(icon);
    if (!pixmaps) return make_error(pixmaps.error());
    return glib::keep(pixmap_array(*pixmaps));
}

}  // namespace

// Everything the exported object serves, plus the bus handles that keep it exported. The vtable
// and the name watch are given a raw pointer to it, so it has to stay at one address while they
// are live; the unique_ptr in StatusNotifierItem keeps it there.
class StatusNotifierItem::State {
public:
    // Takes its own reference on the connection and moves the option strings and the callback in.
    // The cancellable is made here, so every watcher call started later shares it.
    State(GDBusConnection* connection, Options options, glib::VariantPtr icon)
        : bus(glib::add_ref(connection)),
          id(std::move(options.id)),
          title(std::move(options.title)),
          tooltip(std::move(options.tooltip)),
          on_activate(std::move(options.on_activate)),
          icon_pixmaps(std::move(icon)),
          pending_calls(glib::GObjectPtr<GCancellable>::adopt(g_cancellable_new())) {}

    // Members go in reverse order: the watch first, so that no callback can
    // start once teardown has begun, then the name, then the object.
    ~State() { g_cancellable_cancel(pending_calls.get()); }

    Expected<void> export_on_bus();
    void emit(const char* signal, GVariant* parameters = nullptr) const;
    GVariant* property(const gchar* name) const;

    // Every property of the item, each answered from the state.
    struct Property {
        std::string_view name;
        GVariant* (*value)(const State&);
    };
    static const Property kProperties[];
    // set_visible sends this same string with NewStatus, so a signal and a later read of Status
    // agree.
    const char* status() const { return visible ? "Active" : "Passive"; }

    glib::GObjectPtr<GDBusConnection> bus;
    std::string id;
    std::optional<std::string> title;
    std::string tooltip;
    bool visible = true;
    std::function<void()> on_activate;
    glib::VariantPtr icon_pixmaps;
    // Selects which path the Menu property reports: kMenuPath when true, kNoMenuPath otherwise.
    bool has_menu = false;
    // Only ever true together with has_menu, because set_menu stores has_menu &&
    // opens_on_primary_click.
    bool item_is_menu = false;

    glib::NodeInfoPtr node;
    ObjectRegistration registration;
    OwnedBusName name;
    // Cancelled in the destructor, so a RegisterStatusNotifierItem reply that arrives after that
    // reaches on_registered as cancelled, and on_registered ignores it.
    glib::GObjectPtr<GCancellable> pending_calls;
    NameWatch watcher;

private:
    static void on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                               GVariant*, GDBusMethodInvocation* invocation, gpointer self);
    static GVariant* on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                     const gchar* property, GError** error, gpointer self);
    static void on_watcher_appeared(GDBusConnection* connection, const gchar*, const gchar* owner, gpointer self);
    static void on_registered(GObject* source, GAsyncResult* result, gpointer);

    // Only method calls and property reads are served; set_property is null, so hosts cannot write
    // properties.
    static constexpr GDBusInterfaceVTable kVTable{on_method_call, on_get_property, nullptr, {}};
};

// Parses the compiled-in interface description, registers the object at kItemPath, takes a
// numbered name and then starts watching for the watcher, in that order. Any failure returns at
// once; if this was called from create(), the State is then destroyed there.
Expected<void> StatusNotifierItem::State::export_on_bus() {
    GError* raw_error = nullptr;
    const std::string xml(protocol::kItemInterfaceXml);
    node = glib::NodeInfoPtr::adopt(g_dbus_node_info_new_for_xml(xml.c_str(), &raw_error));
    if (auto error = glib::ErrorPtr::adopt(raw_error)) {
        return make_error(std::string("tray interface description is invalid: ") + error.get()->message);
    }
    // Only the node's first interface is exported, so the item interface has to come first in the
    // description. `this` is the user data that the callbacks cast back to State.
    const guint object_id =
        g_dbus_connection_register_object(bus.get(), protocol::kItemPath, node.get()->interfaces[0], &kVTable,
                                          this, nullptr, &raw_error);
    if (auto error = glib::ErrorPtr::adopt(raw_error)) {
        return make_error(std::string("cannot export the tray icon: ") + error.get()->message);
    }
    registration = ObjectRegistration(bus.get(), object_id);

    // The object is in place before the name appears, so a host that reacts
    // to the name at once finds it.
    const std::string prefix = std::string(protocol::kItemNamePrefix) + "-" + std::to_string(getpid());
    // The prefix is the item name prefix plus the pid; for pid 4242 that is
    // org.kde.StatusNotifierItem-4242, and request_numbered adds the -<n> part.
    auto owned = OwnedBusName::request_numbered(bus.get(), prefix);
    if (!owned) return make_error(owned.error());
    name = std::move(*owned);

    // Called at once if a watcher is there, and again each time one
    // (re)starts, for instance when the panel is restarted.
    watcher = NameWatch(g_bus_watch_name_on_connection(bus.get(), protocol::kWatcherName,
                                                       G_BUS_NAME_WATCHER_FLAGS_NONE, on_watcher_appeared, nullptr,
                                                       this, nullptr));
    return {};
}

// No destination is given, so the signal goes to every listener. Parameters may be null for
// signals that carry nothing, and a floating value passed in is consumed by the call.
void StatusNotifierItem::State::emit(const char* signal, GVariant* parameters) const {
    // A failure means the connection is gone; hosts are gone with it.
    g_dbus_connection_emit_signal(bus.get(), nullptr, protocol::kItemPath, protocol::kItemInterface, signal,
                                  parameters, nullptr);
}

namespace {

GVariant* empty_string() { return g_variant_new_string(""); }
// An empty a(iiay). It stands in for the overlay, attention and tooltip icons, which the item
// never sets.
GVariant* no_pixmaps() { return g_variant_new_array(G_VARIANT_TYPE("(iiay)"), nullptr, 0); }

}  // namespace

// Each lambda returns a new value that the caller owns; IconPixmap returns a new reference to the
// stored array. Category, WindowId and all icon names are fixed, so the icon is only ever offered
// as pixmaps.
const StatusNotifierItem::State::Property StatusNotifierItem::State::kProperties[] = {
    {"Category", [](const State&) { return g_variant_new_string("ApplicationStatus"); }},
    {"Id", [](const State& s) { return g_variant_new_string(s.id.c_str()); }},
    {"Title", [](const State& s) { return g_variant_new_string(s.title.value_or("").c_str()); }},
    {"Status", [](const State& s) { return g_variant_new_string(s.status()); }},
    {"WindowId", [](const State&) { return g_variant_new_int32(0); }},
    {"IconThemePath", [](const State&) { return empty_string(); }},
    {"IconName", [](const State&) { return empty_string(); }},
    {"IconPixmap", [](const State& s) { return g_variant_ref(s.icon_pixmaps.get()); }},
    {"OverlayIconName", [](const State&) { return empty_string(); }},
    {"OverlayIconPixmap", [](const State&) { return no_pixmaps(); }},
    {"AttentionIconName", [](const State&) { return empty_string(); }},
    {"AttentionIconPixmap", [](const State&) { return no_pixmaps(); }},
    {"AttentionMovieName", [](const State&) { return empty_string(); }},
    {"ToolTip",
     [](const State& s) { return g_variant_new("(s@a(iiay)ss)", "", no_pixmaps(), s.tooltip.c_str(), ""); }},
    {"ItemIsMenu", [](const State& s) { return g_variant_new_boolean(s.item_is_menu); }},
    {"Menu",
     [](const State& s) { return g_variant_new_object_path(s.has_menu ? protocol::kMenuPath : protocol::kNoMenuPath); }},
};

// Linear scan by name. Returns null for a name that is not in the table, which on_get_property
// turns into an UnknownProperty error. set_menu also builds its change signal from this, so
// signalled values match what a read returns.
GVariant* StatusNotifierItem::State::property(const gchar* name_of_property) const {
    for (const Property& property : kProperties)
        if (property.name == name_of_property) return property.value(*this);
    return nullptr;
}

// Accepts the interface's four methods and answers each of them with an empty reply; only Activate
// does anything. Arguments such as coordinates or a scroll delta are ignored.
void StatusNotifierItem::State::on_method_call(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                               const gchar* method, GVariant*, GDBusMethodInvocation* invocation,
                                               gpointer self) {
    const std::string_view name_of_method(method);
    if (name_of_method != "Activate" && name_of_method != "SecondaryActivate" && name_of_method != "ContextMenu" &&
        name_of_method != "Scroll") {
        g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_METHOD,
                                              "no method %s", method);
        return;
    }
    // Answer before acting: the host should not wait on whatever the
    // callback does. The item has no menu, so the other clicks do nothing.
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (name_of_method == "Activate") {
        // A copy, in case the callback destroys the item.
        const std::function<void()> callback = static_cast<State*>(self)->on_activate;
        if (callback) callback();
    }
}

GVariant* StatusNotifierItem::State::on_get_property(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                                     const gchar* property, GError** error, gpointer self) {
    // For GDBus, a null return with the error set is how a failed property read is reported.
    GVariant* value = static_cast<const State*>(self)->property(property);
    if (value == nullptr) {
        g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "no property %s", property);
    }
    return value;
}

// Runs when the watcher name gains an owner, including at once if one already exists. It
// asynchronously sends the item's well-known name to that owner, with the default timeout (-1),
// under pending_calls.
void StatusNotifierItem::State::on_watcher_appeared(GDBusConnection* connection, const gchar*, const gchar* owner,
                                                    gpointer self) {
    auto* state = static_cast<State*>(self);
    g_dbus_connection_call(connection, owner, protocol::kWatcherPath, protocol::kWatcherInterface,
                           "RegisterStatusNotifierItem", g_variant_new("(s)", state->name.name().c_str()), nullptr,
                           G_DBUS_CALL_FLAGS_NONE, -1, state->pending_calls.get(), on_registered, nullptr);
}

// Takes no user data, so it never touches the State, which may already be gone when the reply
// arrives. A cancellation caused by ~State passes silently.
void StatusNotifierItem::State::on_registered(GObject* source, GAsyncResult* result, gpointer) {
    GError* raw_error = nullptr;
    // The reply is adopted only so that it gets released; nothing in it is used.
    auto reply = glib::VariantPtr::adopt(g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw_error));
    auto error = glib::ErrorPtr::adopt(raw_error);
    if (error && !g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) {
        // Not fatal: the icon just stays out of this host's panel.
        g_warning("tray icon not registered with the status notifier watcher: %s", error.get()->message);
    }
}

// Checks cheapest first: a null bus or an empty id fails at once, and the icon is converted next,
// so an unusable image fails before anything is exported. On an export failure the State is
// destroyed before this returns.
Expected<std::unique_ptr<StatusNotifierItem>> StatusNotifierItem::create(GDBusConnection* bus, Options options) {
    if (bus == nullptr) return make_error("no session bus for the tray icon");
    if (options.id.empty()) return make_error("tray icon id is empty");
    auto icon = icon_variant(options.icon);
    if (!icon) return make_error(icon.error());
    auto state = std::make_unique<State>(bus, std::move(options), std::move(*icon));
    if (auto exported = state->export_on_bus(); !exported) return make_error(exported.error());
    return std::unique_ptr<StatusNotifierItem>(new StatusNotifierItem(std::move(state)));
}

StatusNotifierItem::StatusNotifierItem(std::unique_ptr<State> state) : state_(std::move(state)) {}
StatusNotifierItem::~StatusNotifierItem() = default;

void StatusNotifierItem::set_tooltip(std::string tooltip) {
    // Unchanged text sends no signal. NewToolTip carries no value, so hosts fetch ToolTip again.
    if (tooltip == state_->tooltip) return;
    state_->tooltip = std::move(tooltip);
    state_->emit("NewToolTip");
}

void StatusNotifierItem::set_title(std::optional<std::string> title) {
    // Optionals are compared, so unset and "" count as different here, although both read as an
    // empty Title.
    if (title == state_->title) return;
    state_->title = std::move(title);
    state_->emit("NewTitle");
}

// NewIcon is emitted even when the pixels equal the old ones. On a bad image the old icon stays
// and no signal is sent.
Expected<void> StatusNotifierItem::set_icon(const config::RgbaImage& icon) {
    auto pixmaps = icon_variant(icon);
    if (!pixmaps) return make_error(pixmaps.error());
    state_->icon_pixmaps = std::move(*pixmaps);
    state_->emit("NewIcon");
    return {};
}

void StatusNotifierItem::set_visible(bool visible) {
    if (visible == state_->visible) return;
    state_->visible = visible;
    // Unlike the other signals, NewStatus carries the new status string.
    state_->emit("NewStatus", g_variant_new("(s)", state_->status()));
}

void StatusNotifierItem::set_menu(bool has_menu, bool opens_on_primary_click) {
    // A primary-click menu needs a menu: set_menu(false, true) stores false for both flags. The
    // call returns early when both stored flags already match.
    const bool item_is_menu = has_menu && opens_on_primary_click;
    if (has_menu == state_->has_menu && item_is_menu == state_->item_is_menu) return;
    state_->has_menu = has_menu;
    state_->item_is_menu = item_is_menu;
    // The item protocol has no signal of its own for these; hosts that
    // follow property changes at all hear of them through the standard one.
    GVariantBuilder changed;
    g_variant_builder_init(&changed, G_VARIANT_TYPE("a{sv}"));
    g_variant_builder_add(&changed, "{sv}", "Menu", state_->property("Menu"));
    g_variant_builder_add(&changed, "{sv}", "ItemIsMenu", state_->property("ItemIsMenu"));
    // The changed dictionary holds both new values and the invalidated list is empty, so listeners
    // need no follow-up read. Passing &changed makes g_variant_new end and consume the builder.
    g_dbus_connection_emit_signal(state_->bus.get(), nullptr, protocol::kItemPath, "org.freedesktop.DBus.Properties",
                                  "PropertiesChanged",
                                  g_variant_new("(sa{sv}@as)", protocol::kItemInterface, &changed,
                                                g_variant_new_strv(nullptr, 0)),
                                  nullptr);
}

const std::string& StatusNotifierItem::id() const { return state_->id; }
const std::string& StatusNotifierItem::bus_name() const { return state_->name.name(); }

}  // namespace corvane::shell::sni
