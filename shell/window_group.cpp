// The window group: reading a window's state, and the one change a page may
// ask for, toggling maximized.
#include <functional>
#include <map>

#include "shell/core_groups.hpp"
#include "shell/native_window.hpp"

namespace corvane::shell {
namespace {

class WindowGroup final : public Plugin {
public:
    std::string_view name() const override { return "window"; }

    bool invoke(std::string_view command, Request& request, AppHandle& app) override {
        using Action = std::function<Json(NativeWindow&)>;
        static const std::map<std::string_view, Action> kCommands = {
            {"title", [](NativeWindow& w) { return Json(w.title()); }},
            {"is_visible", [](NativeWindow& w) { return Json(w.is_visible()); }},
            {"is_maximized", [](NativeWindow& w) { return Json(w.is_maximized()); }},
            {"inner_size",
             [](NativeWindow& w) {
                 const PhysicalSize size = w.inner_size();
                 return Json{{"width", size.width}, {"height", size.height}};
             }},
            {"scale_factor", [](NativeWindow& w) { return Json(w.scale_factor()); }},
            {"internal_toggle_maximize",
             [](NativeWindow& w) {
                 w.toggle_maximize();
                 return Json(nullptr);
             }},
        };
        const auto it = kCommands.find(command);
        if (it == kCommands.end()) return false;

        // A command names its window with `label`; without one it acts on
        // the window the request came from.
        auto label = read_optional_string_arg(request, "label");
        if (!label) {
            request.responder.reject(label.error());
            return true;
        }
        const std::string target = label->value_or(request.window_label);
        auto* window = dynamic_cast<NativeWindow*>(app.window(target));
        if (!window) {
            request.responder.reject("window not found: " + target);
            return true;
        }
        request.responder.resolve(it->second(*window));
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_window_group() { return std::make_unique<WindowGroup>(); }

}  // namespace corvane::shell
