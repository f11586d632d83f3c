// The well-known directories a page may resolve, computed from the
// environment by each platform's rules. The rules are pure: they read only
// the environment they are given.
//
//   number  name           Linux                                 macOS
//   1       "home"         $HOME                                 $HOME
//   2       "config"       $XDG_CONFIG_HOME or $HOME/.config     $HOME/Library/Application Support
//   3       "data"         $XDG_DATA_HOME or $HOME/.local/share  $HOME/Library/Application Support
//   4       "localData"    as "data"                             as "data"
//   5       "cache"        $XDG_CACHE_HOME or $HOME/.cache       $HOME/Library/Caches
//   6       "temp"         $TMPDIR or /tmp                       $TMPDIR or /tmp
//   7       "appConfig"    config + "/" + identifier             config + "/" + identifier
//   8       "appData"      data + "/" + identifier               data + "/" + identifier
//   9       "appLocalData" localData + "/" + identifier          localData + "/" + identifier
//   10      "appCache"     cache + "/" + identifier              cache + "/" + identifier
//   11      "appLog"       data + "/" + identifier + "/logs"     $HOME/Library/Logs/ + identifier
//
// A variable counts only when it holds an absolute path; a relative XDG value
// is ignored as the XDG rules ask.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane::shell {

enum class BaseDirectory {
    Home = 1,
    Config,
    Data,
    LocalData,
    Cache,
    Temp,
    AppConfig,
    AppData,
    AppLocalData,
    AppCache,
    AppLog,
};

enum class Platform { Linux, MacOS };
Platform current_platform();

using Environment = std::function<std::optional<std::string>(std::string_view name)>;
// This process's environment.
Environment process_environment();

Expected<BaseDirectory> base_directory_from_number(long number);
Expected<BaseDirectory> base_directory_from_name(std::string_view name);

// `identifier` is the application's bundle identifier.
Expected<std::string> resolve_base_directory(BaseDirectory directory, Platform platform, const Environment& env,
                                             std::string_view identifier);

}  // namespace corvane::shell
