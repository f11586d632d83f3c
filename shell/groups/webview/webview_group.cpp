// The web-view group: listing the web views and reading where they sit.
// Each window holds one web view; a web-view command names it by its own
// `label`, or acts on the web view the request came from.
#include "shell/groups/core_groups.hpp"
#include "shell/groups/geometry_json.hpp"
#include "shell/api/native_window.hpp"
#include "generated/shell/groups/webview/print_script.hpp"

namespace corvane::shell {
namespace {

Expected<NativeWindow*> window_holding(const Request& request, AppHandle& app) {
    auto label = read_optional_string_arg(request, "label");
    if (!label) return label.failure();
    const std::string target = label->value_or(request.webview_label);
    for (const auto& window_label : app.window_labels()) {
        auto* window = dynamic_cast<NativeWindow*>(app.window(window_label));
        if (window && window->web_view_label() == target) return window;
    }
    return make_error(ErrorKind::not_found, "web view not found: " + target);
}

class WebviewGroup final : public Plugin {
public:
    std::string_view name() const override { return "webview"; }

    std::vector<std::string> page_scripts() const override { return {std::string(scripts::kPrintScript)}; }

    const CommandTable& commands() const override { return commands_; }

private:
    // [{"label": web view, "windowLabel": its window}], in window label order.
    static Expected<Json> all_webviews(Request&, AppHandle& app) {
        Json all = Json::array();
        for (const auto& label : app.window_labels())
            if (auto* window = dynamic_cast<NativeWindow*>(app.window(label)))
                all.push_back({{"label", window->web_view_label()}, {"windowLabel", label}});
        return all;
    }

    // Position inside the window, and size, in device pixels.
    template <class Read>
    static CommandTable::Answering of_webview(Read read) {
        return [read](Request& request, AppHandle& app) -> Expected<Json> {
            auto window = window_holding(request, app);
            if (!window) return window.failure();
            return read(**window);
        };
    }

    CommandTable commands_ = CommandTable()
        .on("get_all_webviews", all_webviews)
        .on("webview_position", of_webview([](const NativeWindow& w) { return position_json(w.web_view_position()); }))
        .on("webview_size", of_webview([](const NativeWindow& w) { return size_json(w.web_view_size()); }));
};

}  // namespace

std::unique_ptr<Plugin> make_webview_group() { return std::make_unique<WebviewGroup>(); }

}  // namespace corvane::shell
