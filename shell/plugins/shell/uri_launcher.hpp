// What the shell plugin asks of the desktop: open an address with the
// handler the user chose for its scheme. The backend implements it; tests
// hand the plugin one of their own.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/expected.hpp"

namespace corvane::shell::plugins {

class UriLauncher {
public:
    virtual ~UriLauncher() = default;
    // Calls `done` once, when the handler has been started or could not be.
    virtual void launch(const std::string& uri, std::function<void(Expected<void>)> done) = 0;
};

// The desktop's default handler of each scheme, started through GIO.
std::unique_ptr<UriLauncher> make_desktop_uri_launcher();

}  // namespace corvane::shell::plugins
