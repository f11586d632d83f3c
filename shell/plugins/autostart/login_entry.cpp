/*
 * Builds the start-at-login entry for each platform: a launchd property list on macOS and an XDG
 * autostart desktop entry on every other platform. login_entry_path checks the entry name and
 * joins it under the base directory that the shell resolves, and login_entry_text picks the
 * matching form. The plist path puts every value through XML escaping. The desktop path puts every
 * value through the desktop string escapes, and the Exec value is first quoted as one argument.
 * Nothing here touches the disk.
 */
#include "shell/plugins/autostart/login_entry.hpp"

namespace corvane::shell::plugins {
namespace {

// Escapes the four characters that could end a string element or start markup inside it; the
// apostrophe and every other byte pass through unchanged.
std::string xml_escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        default: out += c;
        }
    }
    return out;
}

// A desktop entry's string value: backslash and control characters escaped.
std::string desktop_string(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Any one of these characters in the path makes desktop_exec_argument wrap the whole path in
// double quotes.
constexpr std::string_view kExecReserved = " \t\n\"'\\><~|&;$*?#()`";

}  // namespace

std::string desktop_exec_argument(std::string_view path) {
    std::string argument;
    // The choice to quote is made once for the whole path, so a single space quotes everything.
    const bool quoted = path.find_first_of(kExecReserved) != std::string_view::npos;
    for (const char c : path) {
        if (c == '%') argument += "%%";  // a field code otherwise
        else if (quoted && (c == '"' || c == '`' || c == '$' || c == '\\')) (argument += '\\') += c;
        else argument += c;
    }
    // Example: "/opt/my app/run" holds a space and becomes "\"/opt/my app/run\"". "/x$y" becomes
    // "\"/x\\$y\"" once quoted, and desktop_string then doubles that backslash.
    if (quoted) argument = '"' + argument + '"';
    // The string escapes come on top of the quoting: a backslash in the path
    // is four in the file.
    return desktop_string(argument);
}

std::string launch_agent_plist(std::string_view label, std::string_view executable) {
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n"
           "<dict>\n"
           "  <key>Label</key>\n"
           "  <string>" + xml_escaped(label) + "</string>\n"
           "  <key>ProgramArguments</key>\n"
           "  <array>\n"
           "    <string>" + xml_escaped(executable) + "</string>\n"
           "  </array>\n"
           "  <key>RunAtLoad</key>\n"
           "  <true/>\n"
           "</dict>\n"
           "</plist>\n";
}

std::string xdg_autostart_entry(std::string_view name, std::string_view executable) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=" + desktop_string(name) + "\n"
           "Exec=" + desktop_exec_argument(executable) + "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

Expected<std::string> login_entry_path(Platform platform, const Environment& env, std::string_view identifier,
                                       std::string_view name) {
    // The entry's file name is the product name; a name that could leave the
    // folder is no name.
    if (name.empty() || name.find('/') != std::string_view::npos || name == "." || name == "..")
        return make_error("not a usable entry name: " + std::string(name));
    // macOS starts from the home folder; every other platform starts from the config base
    // directory and its autostart folder.
    if (platform == Platform::MacOS) {
        auto home = resolve_base_directory(BaseDirectory::Home, platform, env, identifier);
        // A failure to resolve the base directory is passed back unchanged.
        if (!home) return home.failure();
        return *home + "/Library/LaunchAgents/" + std::string(name) + ".plist";
    }
    auto config = resolve_base_directory(BaseDirectory::Config, platform, env, identifier);
    if (!config) return config.failure();
    return *config + "/autostart/" + std::string(name) + ".desktop";
}

std::string login_entry_text(Platform platform, std::string_view name, std::string_view executable) {
    // Any platform other than MacOS gets the desktop entry form.
    return platform == Platform::MacOS ? launch_agent_plist(name, executable) : xdg_autostart_entry(name, executable);
}

}  // namespace corvane::shell::plugins
