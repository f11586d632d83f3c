// Owning handles for GLib values (objects, variants, errors, bytes, strings),
// one type per kind, shared by the window backend and the tray: no code
// outside this header frees or unrefs a GLib value by hand. Adopting takes
// over a reference the caller already holds; add_ref takes a new one.
#pragma once

#include <gio/gio.h>

#include <utility>

namespace corvane::shell::glib {

template <class T, void (*Release)(T*)>
class GRef {
public:
    GRef() = default;
    static GRef adopt(T* raw) { return GRef(raw); }

    GRef(const GRef&) = delete;
    GRef& operator=(const GRef&) = delete;
    GRef(GRef&& other) noexcept : raw_(std::exchange(other.raw_, nullptr)) {}
    GRef& operator=(GRef&& other) noexcept {
        if (this != &other) {
            reset();
            raw_ = std::exchange(other.raw_, nullptr);
        }
        return *this;
    }
    ~GRef() { reset(); }

    T* get() const { return raw_; }
    // For functions that hand a value out through a T** argument; whatever
    // was held before is released first.
    T** out() {
        reset();
        return &raw_;
    }
    explicit operator bool() const { return raw_ != nullptr; }
    void reset() {
        if (raw_ != nullptr) Release(std::exchange(raw_, nullptr));
    }

private:
    explicit GRef(T* raw) : raw_(raw) {}
    T* raw_ = nullptr;
};

namespace detail {
template <class T>
void unref_object(T* object) {
    g_object_unref(object);
}
inline void free_error(GError* error) { g_error_free(error); }
inline void free_chars(char* text) { g_free(text); }
inline void close_connection(GDBusConnection* connection) {
    g_dbus_connection_close_sync(connection, nullptr, nullptr);
    g_object_unref(connection);
}
inline void call_off(GCancellable* cancellable) {
    g_cancellable_cancel(cancellable);
    g_object_unref(cancellable);
}
// Detached from its main context and released: it never fires afterwards.
inline void drop_source(GSource* source) {
    g_source_destroy(source);
    g_source_unref(source);
}
}  // namespace detail

template <class T>
using GObjectPtr = GRef<T, detail::unref_object<T>>;

template <class T>
GObjectPtr<T> add_ref(T* object) {
    if (object != nullptr) g_object_ref(object);
    return GObjectPtr<T>::adopt(object);
}

using VariantPtr = GRef<GVariant, g_variant_unref>;
using NodeInfoPtr = GRef<GDBusNodeInfo, g_dbus_node_info_unref>;
using ErrorPtr = GRef<GError, detail::free_error>;
using BytesPtr = GRef<GBytes, g_bytes_unref>;
// A string GLib handed over, freed with g_free.
using CharsPtr = GRef<char, detail::free_chars>;
// An attached source (a timer, say) that goes when its holder goes.
using SourcePtr = GRef<GSource, detail::drop_source>;

// A bus connection of our own, closed (not only let go) when the handle goes.
using ClosingConnectionPtr = GRef<GDBusConnection, detail::close_connection>;
// The cancellable of an operation under way, which is called off when the
// handle goes.
using CallingOffPtr = GRef<GCancellable, detail::call_off>;

// Keeps a GVariant whether or not it arrived floating.
inline VariantPtr keep(GVariant* value) { return VariantPtr::adopt(g_variant_ref_sink(value)); }

}  // namespace corvane::shell::glib
