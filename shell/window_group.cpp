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
#include "shell/core_groups.hpp"
#include "shell/scripts/embedded_scripts.hpp"
#include "shell/target_window.hpp"
#include "shell/window_commands.hpp"

namespace corvane::shell {
namespace {

const WindowCommand* find_command(std::string_view name) {
    for (const WindowCommandTable* table : {&window_state_commands(), &window_desktop_commands()}) {
        const auto it = table->find(name);
        if (it != table->end()) return &it->second;
    }
    return nullptr;
}

class WindowGroup final : public Plugin {
public:
    std::string_view name() const override { return "window"; }

    std::vector<std::string> page_scripts() const override { return {std::string(scripts::kDragScript)}; }

    bool invoke(std::string_view command, Request& request, AppHandle& app) override {
        // Answers with the labels of all windows; needs no window of its own.
        if (command == "get_all_windows") {
            request.responder.resolve(Json(app.window_labels()));
            return true;
        }
        const WindowCommand* run = find_command(command);
        if (!run) return false;
        auto window = target_window(request, app);
        if (!window) {
            request.responder.reject(window.error());
            return true;
        }
        auto result = (*run)(**window, request);
        respond(request.responder, result);
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_window_group() { return std::make_unique<WindowGroup>(); }

}  // namespace corvane::shell
