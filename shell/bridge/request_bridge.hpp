// The native end of the page bridge: checks the request key, works out where
// the page came from, asks the access decision, and routes the request.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "config/access/access_tables.hpp"
#include "shell/api/app_handle.hpp"
#include "shell/bridge/command_router.hpp"
#include "shell/bridge/drop_log.hpp"
#include "shell/api/request.hpp"

namespace corvane::shell {

// One message as the page's bridge script posted it, with what the backend
// knows about the page that sent it.
struct PageMessage {
    std::string_view text;      // JSON: {cmd, args, key, id}
    std::string_view page_uri;  // the address of the frame that sent it
    std::string_view window_label;
    std::string_view webview_label;
};

// Delivers the answer for the page's request `id`; called at most once.
using AnswerSink = std::function<void(std::int64_t id, const Answer& answer)>;

// Local when the address uses the shell's own scheme; otherwise remote with
// the parsed address (none when it does not parse).
Origin origin_of(std::string_view page_uri);

class RequestBridge {
public:
    RequestBridge(std::string key, const config::AccessTables& tables, const CommandRouter& router, AppHandle& app,
                  DropLog drops = DropLog())
        : key_(std::move(key)), tables_(tables), router_(router), app_(app), drops_(std::move(drops)) {}

    // Drops, with one line on standard error and no answer, a message that
    // is not a request or does not carry the key.
    void receive(const PageMessage& message, AnswerSink sink) const;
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
};

// The embedded bridge script with `key` in place of its placeholder.
std::string bridge_script_with_key(std::string_view key);

}  // namespace corvane::shell
