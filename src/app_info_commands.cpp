/*
 * Builds the answers to the version and platform commands from compile-time constants.
 * platform_info gathers the name, version and compiler target into a struct, and to_json turns
 * that struct into the object the page receives. Each command resolves its request with one value.
 */
#include "src/app_info_commands.hpp"

#include "src/app_identity.hpp"
#include "src/build_target.hpp"

namespace corvane::app {

PlatformInfo platform_info() {
    return PlatformInfo{
        .app_name = std::string(APP_NAME),
        .arch = std::string(kTargetArch),
        .family = std::string(kTargetFamily),
        .os = std::string(kTargetOs),
        .version = std::string(APP_VERSION),
    };
}

shell::Json to_json(const PlatformInfo& info) {
    // A JSON object orders its keys, whatever the order they are added in.
    shell::Json object = shell::Json::object();
    object["app_name"] = info.app_name;
    object["arch"] = info.arch;
    object["family"] = info.family;
    object["os"] = info.os;
    object["version"] = info.version;
    return object;
}

// The version is answered as a bare string, not wrapped in an object.
void get_app_version(shell::Request& request) { request.responder.resolve(std::string(APP_VERSION)); }

void get_platform_info(shell::Request& request) { request.responder.resolve(to_json(platform_info())); }

}  // namespace corvane::app
