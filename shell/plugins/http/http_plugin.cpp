/*
 * Implements the page's fetch commands on top of an HttpTransport. "fetch" validates the arguments
 * and stores a FetchState behind a FetchRequest resource. "fetch_send" either answers a data:
 * address at once or starts a transport exchange. Each answer's body becomes a FetchBody resource
 * read by "fetch_read_body". The state is shared between the resource and the exchange callback,
 * which holds it only weakly, so closing the resource cancels the exchange and turns a late answer
 * into a cancellation.
 */
#include "shell/plugins/http/http_plugin.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "shell/api/base_directories.hpp"
#include "shell/plugins/http/cookie_file.hpp"
#include "shell/plugins/http/data_url.hpp"

namespace corvane::shell::plugins {
namespace {

// A request the page has described and may send once.
struct FetchState {
    // Method, serialised URL, headers and body as validated by fetch.
    HttpRequestSpec spec;
    std::optional<DataUrlBody> data;  // a data: address, answered here
    // Set by send so a request goes out at most once.
    bool sent = false;
    // Present only while a transport exchange is in flight; the callback resets it.
    std::unique_ptr<HttpExchange> exchange;
};

// Resource wrapper that owns the state; destroying it cancels any exchange still running.
class FetchRequest final : public Resource {
public:
    explicit FetchRequest(std::shared_ptr<FetchState> held) : state(std::move(held)) {}
    // Closing the request (or the page going) ends what is in flight.
    ~FetchRequest() override {
        if (state->exchange) state->exchange->cancel();
    }
    std::shared_ptr<FetchState> state;
};

// Holds one response body until it is read or released.
class FetchBody final : public Resource {
public:
    explicit FetchBody(std::vector<std::uint8_t> content) : bytes(std::move(content)) {}
    std::vector<std::uint8_t> bytes;
};

// Duplicates the token rule of data_url.cpp, whose copy sits in another file's anonymous
// namespace.
bool is_token_char(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}
bool is_token(std::string_view text) { return !text.empty() && std::all_of(text.begin(), text.end(), is_token_char); }
bool is_header_value(std::string_view text) {
    // Rejects CR, LF and NUL so a value cannot split or end a header line.
    return std::none_of(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n' || c == '\0'; });
}

// Absent or null gives no headers. An object gives its items in the JSON library's iteration
// order, and an array of pairs keeps order and duplicates. The first bad entry fails the whole
// call.
Expected<HeaderList> read_headers(const Request& request) {
    auto value = read_json_arg(request, "headers");
    if (!value) return value.failure();
    HeaderList headers;
    if (!value->has_value() || (*value)->is_null()) return headers;
    const Json& given = **value;
    const auto add = [&](const Json& name, const Json& text) -> Expected<void> {
        if (!name.is_string() || !text.is_string())
            return argument_error(request, "headers", "expected header names and values as strings");
        const auto& n = name.get_ref<const std::string&>();
        const auto& v = text.get_ref<const std::string&>();
        if (!is_token(n)) return argument_error(request, "headers", "not a header name: " + n);
        if (!is_header_value(v)) return argument_error(request, "headers", "the value of " + n + " holds a line break");
        headers.emplace_back(n, v);
        return {};
    };
    if (given.is_object()) {
        for (const auto& [name, text] : given.items())
            if (auto added = add(Json(name), text); !added) return added.failure();
    } else if (given.is_array()) {
        for (const auto& pair : given) {
            if (!pair.is_array() || pair.size() != 2)
                return argument_error(request, "headers", "expected [name, value] pairs");
            if (auto added = add(pair[0], pair[1]); !added) return added.failure();
        }
    } else {
        return argument_error(request, "headers", "expected an object or an array of [name, value] pairs");
    }
    return headers;
}

// Absent or null gives an empty body and a string gives its bytes as they are; any other form is
// handed to read_bytes_arg.
Expected<std::vector<std::uint8_t>> read_body(const Request& request) {
    auto value = read_json_arg(request, "body");
    if (!value) return value.failure();
    if (!value->has_value() || (*value)->is_null()) return std::vector<std::uint8_t>{};
    if ((*value)->is_string()) {
        const auto& text = (*value)->get_ref<const std::string&>();
        return std::vector<std::uint8_t>(text.begin(), text.end());
    }
    return read_bytes_arg(request, "body");
}

Json header_json(const HeaderList& headers) {
    Json list = Json::array();
    for (const auto& [name, value] : headers) list.push_back({name, value});
    return list;
}

// Registers the body under the page's label, so it is released with the page, and returns its id
// as "rid" beside the status line and headers.
Json answer_json(AppHandle& app, const std::string& owner, HttpResponse response) {
    const ResourceId body = app.resources().add(owner, std::make_shared<FetchBody>(std::move(response.body)));
    return Json{{"status", response.status},
                {"statusText", response.status_text},
                {"headers", header_json(response.headers)},
                {"url", response.url},
                {"rid", body}};
}

// Looks the id up as a FetchRequest owned by the calling page, so an id of another type or page
// fails here.
Expected<std::shared_ptr<FetchState>> request_state(const Request& request, AppHandle& app) {
    auto rid = read_unsigned_arg(request, "rid");
    if (!rid) return rid.failure();
    auto fetch = app.resources().get<FetchRequest>(request.webview_label, *rid);
    if (!fetch) return fetch.failure();
    return (*fetch)->state;
}

}  // namespace

HttpPlugin::HttpPlugin(HttpScope scope, std::unique_ptr<HttpTransport> transport)
    : scope_(std::move(scope)), transport_(transport ? std::move(transport) : make_platform_http_transport()) {
    // fetch_send is registered with later and returns nothing; send answers through the request's
    // responder when the exchange ends.
    commands_.on("fetch", [this](Request& request, AppHandle& app) { return fetch(request, app); })
        .later("fetch_send", [this](Request& request, AppHandle& app) { send(request, app); })
        .on("fetch_read_body",
            [](Request& request, AppHandle& app) -> Expected<Json> {
                auto rid = read_unsigned_arg(request, "rid");
                if (!rid) return rid.failure();
                auto body = app.resources().get<FetchBody>(request.webview_label, *rid);
                if (!body) return body.failure();
                // Returns the whole body as a JSON array of byte numbers and leaves the resource
                // open.
                return Json((*body)->bytes);
            })
        .on("fetch_cancel",
            [](Request& request, AppHandle& app) -> Expected<Json> {
                auto state = request_state(request, app);
                if (!state) return state.failure();
                // Cancelling a request never sent, already answered or a data: address does
                // nothing and still returns null.
                if ((*state)->exchange) (*state)->exchange->cancel();
                return Json(nullptr);
            })
        .on("fetch_cancel_body", [](Request& request, AppHandle& app) -> Expected<Json> {
            auto rid = read_unsigned_arg(request, "rid");
            if (!rid) return rid.failure();
            // The type check limits this command to body ids; a request id fails instead of being
            // closed.
            if (auto body = app.resources().get<FetchBody>(request.webview_label, *rid); !body) return body.failure();
            if (auto closed = app.resources().close(request.webview_label, *rid); !closed) return closed.failure();
            return Json(nullptr);
        });
}

// Never fails. A missing cache folder, a store that cannot be prepared or a transport refusal each
// print one line and leave cookies unkept.
Expected<void> HttpPlugin::setup(AppHandle& app) {
    auto cache = resolve_base_directory(BaseDirectory::AppCache, current_platform(), process_environment(),
                                        app.context().config.bundleIdentifier);
    Expected<void> ready = cache ? prepare_cookie_file(*cache + "/.cookies") : Expected<void>(cache.failure());
    // Runs only when both the cache path and the file are ready, so *cache is valid here.
    if (ready) ready = transport_->use_cookie_file(*cache + "/.cookies");
    if (!ready) std::fprintf(stderr, "HTTP cookies are not kept: %s\n", ready.error().c_str());
    return {};
}

// Validation runs in argument order (url, method, headers, body) before the address is parsed. The
// first failure is returned and nothing is registered.
Expected<Json> HttpPlugin::fetch(Request& request, AppHandle& app) const {
    auto address_text = read_string_arg(request, "url");
    if (!address_text) return address_text.failure();
    auto method = read_optional_string_arg(request, "method");
    if (!method) return method.failure();
    if (*method && !is_token(**method)) return argument_error(request, "method", "not a method name");
    auto headers = read_headers(request);
    if (!headers) return headers.failure();
    auto body = read_body(request);
    if (!body) return body.failure();

    auto address = url::parse_url(*address_text);
    if (!address) return argument_error(request, "url", "not an address: " + address.error());
    auto state = std::make_shared<FetchState>();
    // data: addresses skip the scope check and are answered locally. Only http and https consult
    // the scope; every other scheme is refused.
    if (address->scheme == "data") {
        auto data = process_data_url(*address);
        if (!data) return data.failure();
        state->data = std::move(*data);
    } else if (address->scheme == "http" || address->scheme == "https") {
        if (!scope_.admits(*address))
            return make_error(ErrorKind::forbidden, "url not allowed on the configured scope: " + *address_text);
    } else {
        return make_error(ErrorKind::unsupported, "scheme " + address->scheme + " is not supported");
    }
    std::string verb = method->value_or("GET");
    // The method is uppercased after the token check, so "post" is sent as "POST"; no method means
    // GET.
    std::transform(verb.begin(), verb.end(), verb.begin(), [](unsigned char c) { return char(std::toupper(c)); });
    // The URL is stored as the parser serialises it, not as the page wrote it.
    state->spec = HttpRequestSpec{std::move(verb), address->href(), std::move(*headers), std::move(*body)};
    return Json(app.resources().add(request.webview_label, std::make_shared<FetchRequest>(state)));
}

void HttpPlugin::send(Request& request, AppHandle& app) const {
    auto state = request_state(request, app);
    if (!state) return request.responder.reject(state.failure());
    // A second send is rejected even when the first has not been answered.
    if ((*state)->sent) return request.responder.reject(make_error(ErrorKind::argument, "the request was sent already"));
    (*state)->sent = true;
    if ((*state)->data) {
        // The data body is moved out, which is possible because send runs only once per request.
        DataUrlBody data = std::move(*(*state)->data);
        // A data: answer is always 200 OK with its MIME type as content-type.
        HttpResponse response{200, "OK", {{"content-type", data.mime_type}}, (*state)->spec.url, std::move(data.bytes)};
        return request.responder.resolve(answer_json(app, request.webview_label, std::move(response)));
    }
    // The request's resource holds the state; once it is closed, or its
    // page has gone, the answer files no body.
    (*state)->exchange = transport_->send(
        (*state)->spec, [responder = request.responder, owner = request.webview_label, &app,
                         weak = std::weak_ptr<FetchState>(*state)](Expected<HttpResponse> response) {
            // A failed lock means the request resource was closed or its page went, so the state
            // is gone.
            const auto alive = weak.lock();
            if (alive) alive->exchange.reset();
            if (!response) return responder.reject(response.failure());
            // A transport error is reported even after the request resource has gone; only a
            // success is turned into a cancellation.
            if (!alive) return responder.reject(make_error("request cancelled"));
            responder.resolve(answer_json(app, owner, std::move(*response)));
        });
}

}  // namespace corvane::shell::plugins
