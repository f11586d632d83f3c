// Owning handles for what GDBus hands out as bare ids: an exported object, a
// name watch, a well-known name held on the bus.
#pragma once

#include "common/expected.hpp"
#include "shell/platform/glib/gobject_ptr.hpp"

#include <string>
#include <string_view>

namespace corvane::shell::sni {

class ObjectRegistration {
public:
    ObjectRegistration() = default;
    ObjectRegistration(GDBusConnection* bus, guint id) : bus_(glib::add_ref(bus)), id_(id) {}
    ObjectRegistration(ObjectRegistration&& other) noexcept;
    ObjectRegistration& operator=(ObjectRegistration&& other) noexcept;
    ~ObjectRegistration() { reset(); }
    void reset();

private:
    glib::GObjectPtr<GDBusConnection> bus_;
    guint id_ = 0;
};

class NameWatch {
public:
    NameWatch() = default;
    explicit NameWatch(guint id) : id_(id) {}
    NameWatch(NameWatch&& other) noexcept;
    NameWatch& operator=(NameWatch&& other) noexcept;
    ~NameWatch() { reset(); }
    void reset();

private:
    guint id_ = 0;
};

// A well-known name this connection is the primary owner of; released again
// when the handle goes.
class OwnedBusName {
public:
    OwnedBusName() = default;
    OwnedBusName(OwnedBusName&& other) noexcept = default;
    OwnedBusName& operator=(OwnedBusName&& other) noexcept;
    ~OwnedBusName() { release(); }

    const std::string& name() const { return name_; }

    // Takes `name` if nobody holds it; never waits in the bus's queue.
    // Holds an empty handle when the name is taken.
    static Expected<OwnedBusName> request(GDBusConnection* bus, const std::string& name);

    // Takes the first free "<prefix>-<n>" for n = 1, 2, ...
    static Expected<OwnedBusName> request_numbered(GDBusConnection* bus, std::string_view prefix);

private:
    OwnedBusName(GDBusConnection* bus, std::string name) : bus_(glib::add_ref(bus)), name_(std::move(name)) {}
    void release();

    glib::GObjectPtr<GDBusConnection> bus_;
    std::string name_;
};

}  // namespace corvane::shell::sni
