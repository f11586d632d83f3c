// The window group: reading windows, monitors and the cursor, and the one
// change a page may ask for, toggling maximized.
#include "shell/core_groups.hpp"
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
        if (result) request.responder.resolve(*result);
        else request.responder.reject(result.error());
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_window_group() { return std::make_unique<WindowGroup>(); }

}  // namespace corvane::shell
