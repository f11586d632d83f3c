// The HTTP plugin: requests made for the page outside the web view.
//   fetch {method?, url, headers?, body?}  -> request id
//       headers: {name: value} or [[name, value], ...]; body: a string or bytes
//   fetch_send {rid}         -> {status, statusText, headers: [[name, value]], url, rid}
//       performs the request; `rid` of the answer names the response body
//   fetch_read_body {rid}    -> [byte], the whole body
//   fetch_cancel {rid}       -> null; a request in flight ends with "request cancelled"
//   fetch_cancel_body {rid}  -> null; releases the body
// Request and body ids live in the shell's resource table (also closed by
// plugin:resources|close, and when the page goes). http and https addresses
// must be admitted by the plugin's scope, which the compiled-in configuration
// leaves empty; data: addresses are answered by the plugin itself.
#pragma once

#include <memory>

#include "shell/api/plugin.hpp"
#include "shell/plugins/http/http_scope.hpp"
#include "shell/plugins/http/http_transport.hpp"

namespace corvane::shell::plugins {

class HttpPlugin final : public Plugin {
public:
    // No transport: the platform's.
    explicit HttpPlugin(HttpScope scope = {}, std::unique_ptr<HttpTransport> transport = nullptr);
    std::string_view name() const override { return "http"; }
    // Opens the cookie store; a store that cannot be used is one line on
    // standard error, never a failed start.
    Expected<void> setup(AppHandle& app) override;
    const CommandTable& commands() const override { return commands_; }

private:
    Expected<Json> fetch(Request& request, AppHandle& app) const;
    void send(Request& request, AppHandle& app) const;

    HttpScope scope_;
    std::shared_ptr<HttpTransport> transport_;
    CommandTable commands_;
};

}  // namespace corvane::shell::plugins
