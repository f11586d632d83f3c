#include "shell/bridge/request_bridge.hpp"

#include <cstdio>
#include <exception>

#include "common/overloaded.hpp"
#include "shell/access/decision.hpp"
#include "shell/access/origin.hpp"
#include "shell/bridge/local_scheme.hpp"
#include "shell/bridge/random_token.hpp"
#include "generated/shell/bridge/bridge_script.hpp"

namespace corvane::shell {
Origin origin_of(std::string_view page_uri) {
    auto address = url::parse_url(page_uri);
    if (!address) return OpaqueOrigin{};  // no address: no remote grant can match
    static constexpr std::string_view kShellSchemes[] = {kLocalScheme};
    return access::classify_origin(*address, kShellSchemes);
}

void RequestBridge::receive(const PageMessage& message, AnswerSink sink) const {
    const Json parsed = Json::parse(message.text, nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object()) return log_dropped("not a JSON object");

    // The key comes first: nothing about a request without it is looked at.
    const auto key = parsed.find("key");
    if (key == parsed.end() || !key->is_string() ||
        !equal_in_constant_time(key->get_ref<const std::string&>(), key_))
        return log_dropped("missing or wrong request key");

    const auto id = parsed.find("id");
    const auto command = parsed.find("cmd");
    if (id == parsed.end() || !id->is_number_integer()) return log_dropped("no request id");
    if (command == parsed.end() || !command->is_string()) return log_dropped("no command name");
    const auto args = parsed.find("args");

    Request request;
    request.command = command->get<std::string>();
    request.payload = (args == parsed.end() || args->is_null()) ? Json::object() : *args;
    request.window_label = std::string(message.window_label);
    request.webview_label = std::string(message.webview_label);
    request.origin = origin_of(message.page_uri);
    request.responder = Responder([sink = std::move(sink), request_id = id->get<std::int64_t>()](Answer answer) {
        sink(request_id, answer);
    });

    const access::RequestSource source{request.window_label, request.webview_label, request.origin};
    const access::Decision decision = access::decide(tables_, request.command, source);
    try {
        std::visit(Overloaded{
                       [&](const access::Refused& refused) { request.responder.reject(refused.error); },
                       [&](const access::RoutePlugin& route) {
                           router_.route_plugin(route.plugin, route.command, request, app_);
                       },
                       [&](const access::RouteApp&) { router_.route_app(request); },
                   },
                   decision);
    } catch (const std::exception& error) {
        // Commands answer errors as values; one that throws still answers,
        // and what it threw stays on standard error: it is no text for a page.
        std::fprintf(stderr, "command %s failed: %s\n", request.command.c_str(), error.what());
        request.responder.reject(make_error("internal error"));
    }
}

std::string RequestBridge::page_script() const { return bridge_script_with_key(key_); }

std::string bridge_script_with_key(std::string_view key) {
    constexpr std::string_view kPlaceholder = "__CORVANE_REQUEST_KEY__";
    std::string script(scripts::kBridgeScript);
    for (auto at = script.find(kPlaceholder); at != std::string::npos; at = script.find(kPlaceholder, at + key.size()))
        script.replace(at, kPlaceholder.size(), key);
    return script;
}

}  // namespace corvane::shell
