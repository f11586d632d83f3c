#include "shell/bridge/request_bridge.hpp"

#include <cstdio>
#include <exception>

#include "common/overloaded.hpp"
#include "shell/access/decision.hpp"
#include "shell/access/origin.hpp"
#include "shell/bridge/local_scheme.hpp"
#include "shell/bridge/random_token.hpp"
#include "shell/bridge/request_text.hpp"
#include "generated/shell/bridge/bridge_script.hpp"

namespace corvane::shell {
Origin origin_of(std::string_view page_uri) {
    auto address = url::parse_url(page_uri);
    if (!address) return OpaqueOrigin{};  // no address: no remote grant can match
    static constexpr std::string_view kShellSchemes[] = {kLocalScheme};
    return access::classify_origin(*address, kShellSchemes);
}

LiveDocument live_document(std::string_view address) { return LiveDocument{std::string(address), origin_of(address)}; }

void RequestBridge::receive(const PageMessage& message, Responder::Sink reply) const {
    const RequestText text = split_request_text(message.text);
    Json header = Json::parse(text.header, nullptr, false);
    if (header.is_discarded() || !header.is_object()) return log_dropped("not a request");

    // The key comes first: nothing about a request without it is looked at.
    const auto key = header.find("key");
    if (key == header.end() || !key->is_string() ||
        !equal_in_constant_time(key->get_ref<const std::string&>(), key_))
        return log_dropped("missing or wrong request key");

    // Sent by a document that has since been replaced (or before the live one
    // committed): judging it by the live document would lend it that
    // document's grants, and its answer has no page to go to.
    const auto document = header.find("doc");
    if (document == header.end() || !document->is_string() ||
        document->get_ref<const std::string&>() != message.document.address)
        return log_dropped("sent by a document that is not the one shown");

    // From here on the request is answered exactly once, whatever follows.
    Responder responder(std::move(reply));
    const auto command = header.find("cmd");
    if (command == header.end() || !command->is_string())
        return responder.reject(make_error(ErrorKind::argument, "the request names no command"));

    Request request;
    request.command = std::move(command->get_ref<std::string&>());
    request.responder = std::move(responder);
    if (text.arguments) {
        auto arguments = parse_arguments(*text.arguments, reader_);
        if (!arguments)
            return request.responder.reject(make_error(
                ErrorKind::argument, "invalid arguments for command `" + request.command + "`: " + arguments.error()));
        if (!arguments->is_null()) request.payload = std::move(*arguments);
    }
    request.window_label = std::string(message.window_label);
    request.webview_label = std::string(message.webview_label);
    request.origin = message.document.origin;

    const access::RequestSource source{request.window_label, request.webview_label, request.origin};
    try {
        const access::Decision decision = access::decide(tables_, request.command, source);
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
