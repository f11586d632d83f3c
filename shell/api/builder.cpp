/*
 * Collects the plugins, handlers and listeners an application is built from; each setter returns
 * the builder for chaining.
 */
#include "shell/api/builder.hpp"

#include <algorithm>

namespace corvane::shell {

Builder Builder::make_default() {
    Builder builder;
    // Default handler claims no command and default setup succeeds, so both can be called without
    // null checks.
    builder.command_handler_ = [](Request&) { return false; };
    builder.setup_hook_ = [](AppHandle&) -> Expected<void> { return {}; };
    return builder;
}

Builder& Builder::plugin(std::unique_ptr<Plugin> plugin) {
    // The plugin must not be null. A same-named plugin is erased before the push, so a replacement
    // also moves to the end.
    std::erase_if(plugins_, [&](const auto& existing) { return existing->name() == plugin->name(); });
    plugins_.push_back(std::move(plugin));
    return *this;
}

Builder& Builder::invoke_handler(CommandHandler handler) {
    command_handler_ = std::move(handler);
    return *this;
}

Builder& Builder::setup(SetupHook hook) {
    setup_hook_ = std::move(hook);
    return *this;
}

Builder& Builder::on_window_event(WindowEventListener listener) {
    window_listeners_.push_back(std::move(listener));
    return *this;
}

}  // namespace corvane::shell
