// The window group: reading windows, monitors and the cursor, and the one
// change a page may ask for, toggling maximized. Every command but
// get_all_windows takes an optional `label`; monitor_from_point also takes
// `x` and `y`. Results (shapes in shell/geometry_json.hpp):
//   get_all_windows                               -> [label]
//   title, theme ("light" | "dark")               -> string
//   scale_factor                                  -> number
//   is_* flags                                    -> boolean
//   inner_size, outer_size                        -> size
//   inner_position, outer_position                -> position (error before first shown)
//   available_monitors                            -> [monitor]
//   current_monitor, primary_monitor, monitor_from_point -> monitor | null
//   cursor_position                               -> position
//   internal_toggle_maximize                      -> null
#include "shell/groups/core_groups.hpp"
#include "generated/shell/groups/window/drag_script.hpp"
#include "shell/groups/window/target_window.hpp"
#include "shell/groups/window/window_commands.hpp"

namespace corvane::shell {
namespace {

// Runs on the window the request names by `label`, or on its own.
CommandTable::Answering on_target_window(const WindowCommand& run) {
    return [&run](Request& request, AppHandle& app) -> Expected<Json> {
        auto window = target_window(request, app);
        if (!window) return window.failure();
        return run(**window, request);
    };
}

CommandTable make_commands() {
    CommandTable table;
    // Answers with the labels of all windows; needs no window of its own.
    table.on("get_all_windows", [](Request&, AppHandle& app) -> Expected<Json> { return Json(app.window_labels()); });
    for (const WindowCommandTable* commands : {&window_state_commands(), &window_desktop_commands()})
        for (const auto& [name, run] : *commands) table.on(std::string(name), on_target_window(run));
    return table;
}

class WindowGroup final : public Plugin {
public:
    std::string_view name() const override { return "window"; }

    std::vector<std::string> page_scripts() const override { return {std::string(scripts::kDragScript)}; }

    const CommandTable& commands() const override { return commands_; }

private:
    CommandTable commands_ = make_commands();
};

}  // namespace

std::unique_ptr<Plugin> make_window_group() { return std::make_unique<WindowGroup>(); }

}  // namespace corvane::shell
