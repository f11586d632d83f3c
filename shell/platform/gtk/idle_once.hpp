// Runs a function once the main loop is idle, however often it was asked for
// before then; nothing runs after the holder has gone.
#pragma once

#include <glib.h>

#include <functional>

namespace corvane::shell::gtk {

class IdleOnce {
public:
    explicit IdleOnce(std::function<void()> run) : run_(std::move(run)) {}
    ~IdleOnce() {
        if (source_) g_source_remove(source_);
    }
    IdleOnce(const IdleOnce&) = delete;
    IdleOnce& operator=(const IdleOnce&) = delete;

    void schedule() {
        if (source_) return;
        source_ = g_idle_add(
            +[](gpointer data) -> gboolean {
                auto* self = static_cast<IdleOnce*>(data);
                self->source_ = 0;
                self->run_();
                return G_SOURCE_REMOVE;
            },
            this);
    }

private:
    std::function<void()> run_;
    guint source_ = 0;
};

}  // namespace corvane::shell::gtk
