// The native end of the page bridge: checks the request key and the sending
// document, works out where the page came from, asks the access decision,
// and routes the request.
#pragma once

#include <string>
#include <string_view>

#include "config/access/access_tables.hpp"
#include "shell/api/app_handle.hpp"
#include "shell/bridge/command_router.hpp"
#include "shell/bridge/drop_log.hpp"
#include "shell/bridge/simd_json_reader.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell {

// The document live in a web view, as recorded when its load committed. A
// navigation under way changes the web view's address long before the new
// document exists, so requests are judged by this record, never by that.
struct LiveDocument {
    std::string address;
    Origin origin = OpaqueOrigin{};
};

// Local when the address uses the shell's own scheme; otherwise remote with
// the parsed address (opaque when it does not parse).
Origin origin_of(std::string_view page_uri);
LiveDocument live_document(std::string_view address);

// One message as the page's bridge script posted it, with what the backend
// knows about the web view that received it.
struct PageMessage {
    std::string_view text;  // the wire form of shell/bridge/request_text.hpp
    const LiveDocument& document;
    std::string_view window_label;
    std::string_view webview_label;
};

class RequestBridge {
public:
    RequestBridge(std::string key, const config::AccessTables& tables, const CommandRouter& router, AppHandle& app,
                  DropLog drops = DropLog())
        : key_(std::move(key)), tables_(tables), router_(router), app_(app), drops_(std::move(drops)) {}

    // A message with this run's key, from the live document, gets exactly
    // one answer through `reply`, whatever is wrong with the rest of it.
    // Anything else is dropped with one line on standard error (within the
    // drop log's rate), and `reply` is released unanswered.
    void receive(const PageMessage& message, Responder::Sink reply) const;
    // The one line for a dropped message, within the log's rate.
    void log_dropped(std::string_view reason) const { drops_.dropped(reason); }

    // The page script with this run's key in it; for injection only.
    std::string page_script() const;

private:
    std::string key_;
    const config::AccessTables& tables_;
    const CommandRouter& router_;
    AppHandle& app_;
    mutable DropLog drops_;
    // Buffers for reading arguments, reused by each request in turn: a
    // command runs only once its arguments are read.
    mutable SimdJsonReader reader_;
};

// The embedded bridge script with `key` in place of its placeholder.
std::string bridge_script_with_key(std::string_view key);

}  // namespace corvane::shell
