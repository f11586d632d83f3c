// A plugin: a named group of commands the page reaches as "plugin:<name>|<cmd>".
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "shell/app_handle.hpp"
#include "shell/request.hpp"

namespace corvane::shell {

class Plugin {
public:
    virtual ~Plugin() = default;
    virtual std::string_view name() const = 0;
    // Called once when the application is built.
    virtual Expected<void> setup(AppHandle& /*app*/) { return {}; }
    // Runs the command and answers through request.responder (now or later);
    // false when the plugin does not know the command (and nothing is answered).
    virtual bool invoke(std::string_view command, Request& request, AppHandle& app) = 0;
    // Scripts injected at document start into the top frame of every page.
    virtual std::vector<std::string> page_scripts() const { return {}; }
};

}  // namespace corvane::shell
