// The web-view group: listing the web views and reading where they sit.
// Each window holds one web view; a web-view command names it by its own
// `label`, or acts on the web view the request came from.
#include "shell/core_groups.hpp"
#include "shell/geometry_json.hpp"
#include "shell/native_window.hpp"
#include "shell/scripts/embedded_scripts.hpp"

namespace corvane::shell {
namespace {

Expected<NativeWindow*> window_holding(const Request& request, AppHandle& app) {
    auto label = read_optional_string_arg(request, "label");
    if (!label) return Error{label.error()};
    const std::string target = label->value_or(request.webview_label);
    for (const auto& window_label : app.window_labels()) {
        auto* window = dynamic_cast<NativeWindow*>(app.window(window_label));
        if (window && window->web_view_label() == target) return window;
    }
    return make_error("web view not found: " + target);
}

class WebviewGroup final : public Plugin {
public:
    std::string_view name() const override { return "webview"; }

    std::vector<std::string> page_scripts() const override { return {std::string(scripts::kPrintScript)}; }

    bool invoke(std::string_view command, Request& request, AppHandle& app) override {
        // [{"label": web view, "windowLabel": its window}], in window label order.
        if (command == "get_all_webviews") {
            Json all = Json::array();
            for (const auto& label : app.window_labels())
                if (auto* window = dynamic_cast<NativeWindow*>(app.window(label)))
                    all.push_back({{"label", window->web_view_label()}, {"windowLabel", label}});
            request.responder.resolve(all);
            return true;
        }
        // Position inside the window, and size, in device pixels.
        if (command != "webview_position" && command != "webview_size") return false;
        auto window = window_holding(request, app);
        if (!window) {
            request.responder.reject(window.error());
            return true;
        }
        request.responder.resolve(command == "webview_position" ? position_json((*window)->web_view_position())
                                                                : size_json((*window)->web_view_size()));
        return true;
    }
};

}  // namespace

std::unique_ptr<Plugin> make_webview_group() { return std::make_unique<WebviewGroup>(); }

}  // namespace corvane::shell
