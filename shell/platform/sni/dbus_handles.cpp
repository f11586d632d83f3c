#include "shell/platform/sni/dbus_handles.hpp"

#include <utility>

namespace corvane::shell::sni {
namespace {

// Reply codes of the bus's RequestName call.
constexpr guint32 kPrimaryOwner = 1;
constexpr guint32 kDoNotQueue = 4;

// Enough for every item a process could sensibly show; past that something
// else is squatting on our names.
constexpr int kMaxNumberedAttempts = 64;

}  // namespace

ObjectRegistration::ObjectRegistration(ObjectRegistration&& other) noexcept
    : bus_(std::move(other.bus_)), id_(std::exchange(other.id_, 0)) {}

ObjectRegistration& ObjectRegistration::operator=(ObjectRegistration&& other) noexcept {
    if (this != &other) {
        reset();
        bus_ = std::move(other.bus_);
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void ObjectRegistration::reset() {
    if (id_ != 0) g_dbus_connection_unregister_object(bus_.get(), std::exchange(id_, 0));
    bus_.reset();
}

NameWatch::NameWatch(NameWatch&& other) noexcept : id_(std::exchange(other.id_, 0)) {}

NameWatch& NameWatch::operator=(NameWatch&& other) noexcept {
    if (this != &other) {
        reset();
        id_ = std::exchange(other.id_, 0);
    }
    return *this;
}

void NameWatch::reset() {
    if (id_ != 0) g_bus_unwatch_name(std::exchange(id_, 0));
}

OwnedBusName& OwnedBusName::operator=(OwnedBusName&& other) noexcept {
    if (this != &other) {
        release();
        bus_ = std::move(other.bus_);
        name_ = std::move(other.name_);
    }
    return *this;
}

void OwnedBusName::release() {
    if (bus_ && !name_.empty() && !g_dbus_connection_is_closed(bus_.get())) {
        // Fire and forget: the bus frees the name by itself if we are gone first.
        g_dbus_connection_call(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                               "org.freedesktop.DBus", "ReleaseName", g_variant_new("(s)", name_.c_str()),
                               nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr, nullptr, nullptr);
    }
    bus_.reset();
    name_.clear();
}

Expected<OwnedBusName> OwnedBusName::request(GDBusConnection* bus, const std::string& name) {
    GError* raw_error = nullptr;
    GVariant* raw_reply = g_dbus_connection_call_sync(
        bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
        g_variant_new("(su)", name.c_str(), kDoNotQueue), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE, -1,
        nullptr, &raw_error);
    auto error = glib::ErrorPtr::adopt(raw_error);
    if (error) return make_error("cannot request bus name " + name + ": " + error.get()->message);
    auto reply = glib::keep(raw_reply);
    guint32 code = 0;
    g_variant_get(reply.get(), "(u)", &code);
    // "Already owner" counts as taken too: someone else on this connection
    // holds it and would lose it when we let go.
    if (code != kPrimaryOwner) return OwnedBusName();
    return OwnedBusName(bus, name);
}

Expected<OwnedBusName> OwnedBusName::request_numbered(GDBusConnection* bus, std::string_view prefix) {
    for (int n = 1; n <= kMaxNumberedAttempts; ++n) {
        auto owned = request(bus, std::string(prefix) + "-" + std::to_string(n));
        if (!owned) return owned;
        if (!owned->name().empty()) return owned;
    }
    return make_error("every bus name " + std::string(prefix) + "-<n> is taken");
}

}  // namespace corvane::shell::sni
