#include "src/setup_app.hpp"

#include "src/app_identity.hpp"
#include "src/stdout_writer.hpp"

namespace corvane::app {

std::string start_line() {
    std::string line(APP_NAME);
    line += " v";
    line += APP_VERSION;
    line += " started\n";
    return line;
}

Expected<void> setup_app(shell::AppHandle& app) {
    write_stdout(start_line());
    // The configured tray icon is looked up but not used: nothing of ours
    // acts on it yet.
    [[maybe_unused]] shell::TrayIcon* tray = app.tray_by_id("main");
    return {};
}

}  // namespace corvane::app
