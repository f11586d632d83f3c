// Owning pointer for GObject instances. `adopt` takes over a reference the
// caller already owns; `retain` adds one of its own.
#pragma once

#include <glib-object.h>

#include <utility>

namespace corvane::shell::gtk {

template <class T>
class GObjectPtr {
public:
    GObjectPtr() = default;
    // Adopt takes no new reference, so the caller's reference is released later by this pointer;
    // retain adds one, skipping null.
    static GObjectPtr adopt(T* object) { return GObjectPtr(object); }
    static GObjectPtr retain(T* object) {
        if (object) g_object_ref(object);
        return GObjectPtr(object);
    }
    GObjectPtr(const GObjectPtr&) = delete;
    GObjectPtr& operator=(const GObjectPtr&) = delete;
    // The source is left null, so only one pointer ever unrefs the object.
    GObjectPtr(GObjectPtr&& other) noexcept : object_(std::exchange(other.object_, nullptr)) {}
    // The self-move check keeps reset() from dropping the object that would then be moved back in.
    GObjectPtr& operator=(GObjectPtr&& other) noexcept {
        if (this != &other) {
            reset();
            object_ = std::exchange(other.object_, nullptr);
        }
        return *this;
    }
    ~GObjectPtr() { reset(); }

    T* get() const { return object_; }
    explicit operator bool() const { return object_ != nullptr; }
    // object_ is cleared before g_object_unref runs, so the pointer is already empty if the unref
    // leads back into this pointer.
    void reset() {
        if (object_) g_object_unref(std::exchange(object_, nullptr));
    }

private:
    explicit GObjectPtr(T* object) : object_(object) {}
    T* object_ = nullptr;
};

}  // namespace corvane::shell::gtk
