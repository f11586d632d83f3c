/*
 * Maps base-directory numbers and names to directories and resolves each one to a path through an
 * environment lookup it is given. kNames is the one table behind both lookups, so a number or name
 * missing from it is rejected. resolve_base_directory checks the bundle identifier first. It
 * builds each app directory by appending the identifier to a shared directory, which comes from
 * HOME, an XDG variable or a fixed path under home, by platform. Every variable is read through
 * absolute_variable, so unset, empty or relative values fall back.
 */
#include "shell/api/base_directories.hpp"

#include <array>
#include <cstdlib>

namespace corvane::shell {
namespace {

struct Named {
    std::string_view name;
    BaseDirectory directory;
};

constexpr std::array kNames = {
    Named{"home", BaseDirectory::Home},           Named{"config", BaseDirectory::Config},
    Named{"data", BaseDirectory::Data},           Named{"localData", BaseDirectory::LocalData},
    Named{"cache", BaseDirectory::Cache},         Named{"temp", BaseDirectory::Temp},
    Named{"appConfig", BaseDirectory::AppConfig}, Named{"appData", BaseDirectory::AppData},
    Named{"appLocalData", BaseDirectory::AppLocalData}, Named{"appCache", BaseDirectory::AppCache},
    Named{"appLog", BaseDirectory::AppLog},
};

std::optional<std::string> absolute_variable(const Environment& env, std::string_view name) {
    auto value = env(name);
    // An empty value, or one not starting with '/', counts as unset. For example
    // XDG_CONFIG_HOME=rel/dir falls back to the home default.
    if (value && !value->empty() && value->front() == '/') return value;
    return std::nullopt;
}

Expected<std::string> home(const Environment& env) {
    auto value = absolute_variable(env, "HOME");
    if (!value) return make_error("the home directory is unknown: HOME is not set to an absolute path");
    while (value->size() > 1 && value->back() == '/') value->pop_back();
    return *value;
}

// An XDG variable, or the home directory with `fallback` under it.
Expected<std::string> xdg(const Environment& env, std::string_view variable, std::string_view fallback) {
    // A valid XDG variable is used even when HOME is unset; only the fallback needs home.
    if (auto value = absolute_variable(env, variable)) return *value;
    auto base = home(env);
    if (!base) return base;
    return *base + "/" + std::string(fallback);
}

Expected<std::string> under_home(const Environment& env, std::string_view relative) {
    auto base = home(env);
    if (!base) return base;
    return *base + "/" + std::string(relative);
}

Expected<std::string> shared_directory(BaseDirectory directory, Platform platform, const Environment& env) {
    const bool mac = platform == Platform::MacOS;
    switch (directory) {
        case BaseDirectory::Home: return home(env);
        case BaseDirectory::Config:
            return mac ? under_home(env, "Library/Application Support") : xdg(env, "XDG_CONFIG_HOME", ".config");
        case BaseDirectory::Data:
        case BaseDirectory::LocalData:
            return mac ? under_home(env, "Library/Application Support") : xdg(env, "XDG_DATA_HOME", ".local/share");
        case BaseDirectory::Cache: return mac ? under_home(env, "Library/Caches") : xdg(env, "XDG_CACHE_HOME", ".cache");
        // Temp never fails and never needs HOME: without an absolute TMPDIR it is "/tmp".
        case BaseDirectory::Temp: return absolute_variable(env, "TMPDIR").value_or("/tmp");
        // resolve_base_directory handles the app directories itself, so from there only shared
        // kinds reach this switch.
        default: return make_error("not a shared directory");
    }
}

Expected<std::string> with_identifier(Expected<std::string> base, std::string_view identifier,
                                      std::string_view tail = {}) {
    if (!base) return base;
    return *base + "/" + std::string(identifier) + std::string(tail);
}

}  // namespace

Platform current_platform() {
#ifdef __APPLE__
    return Platform::MacOS;
#else
    return Platform::Linux;
#endif
}

Environment process_environment() {
    return [](std::string_view name) -> std::optional<std::string> {
        // getenv needs a NUL-terminated name, so the view is copied into a string first.
        const char* value = std::getenv(std::string(name).c_str());
        return value ? std::optional<std::string>(value) : std::nullopt;
    };
}

// The number must equal an enumerator's value: 5 gives Cache, while 0 or 12 is rejected.
Expected<BaseDirectory> base_directory_from_number(long number) {
    for (const auto& named : kNames)
        if (static_cast<long>(named.directory) == number) return named.directory;
    return make_error("unknown base directory " + std::to_string(number));
}

Expected<BaseDirectory> base_directory_from_name(std::string_view name) {
    for (const auto& named : kNames)
        if (named.name == name) return named.directory;
    return make_error("unknown base directory `" + std::string(name) + "`");
}

Expected<std::string> resolve_base_directory(BaseDirectory directory, Platform platform, const Environment& env,
                                             std::string_view identifier) {
    // The identifier becomes a single path component, so an empty one, one with a slash, "." and
    // ".." are rejected. This check runs even for directories that never use it, such as home.
    if (identifier.empty() || identifier.find('/') != std::string_view::npos || identifier == "." ||
        identifier == "..")
        return make_error("the bundle identifier `" + std::string(identifier) + "` cannot name a directory");
    switch (directory) {
        case BaseDirectory::AppConfig:
            return with_identifier(shared_directory(BaseDirectory::Config, platform, env), identifier);
        case BaseDirectory::AppData:
            return with_identifier(shared_directory(BaseDirectory::Data, platform, env), identifier);
        case BaseDirectory::AppLocalData:
            return with_identifier(shared_directory(BaseDirectory::LocalData, platform, env), identifier);
        case BaseDirectory::AppCache:
            return with_identifier(shared_directory(BaseDirectory::Cache, platform, env), identifier);
        case BaseDirectory::AppLog:
            return platform == Platform::MacOS
                       ? with_identifier(under_home(env, "Library/Logs"), identifier)
                       : with_identifier(shared_directory(BaseDirectory::Data, platform, env), identifier, "/logs");
        default: return shared_directory(directory, platform, env);
    }
}

}  // namespace corvane::shell
