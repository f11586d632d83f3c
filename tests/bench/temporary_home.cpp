/*
 * Makes a fresh folder with mkdtemp, removes it with everything in it on destruction, and builds
 * the environment for a program living there. That environment is the inherited one minus HOME,
 * the four XDG folders, GDK_BACKEND and NO_AT_BRIDGE, with those appended pointing at the folder
 * or set to fixed values.
 */
#include "tests/bench/temporary_home.hpp"

#include <stdlib.h>

#include <filesystem>
#include <utility>

// The POSIX process environment, copied by environment().
extern char** environ;

namespace corvane::bench {

TemporaryHome::TemporaryHome() {
    std::string pattern = (std::filesystem::temp_directory_path() / "corvane-bench-XXXXXX").string();
    if (::mkdtemp(pattern.data())) path_ = pattern;
}

TemporaryHome::~TemporaryHome() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
}

// With an empty path_, HOME is set to an empty value and XDG_CONFIG_HOME to "/config", so callers
// check path() first.
std::vector<std::string> TemporaryHome::environment() const {
    const std::vector<std::pair<std::string, std::string>> replaced = {
        {"HOME", path_},
        {"XDG_CONFIG_HOME", path_ + "/config"},
        {"XDG_CACHE_HOME", path_ + "/cache"},
        {"XDG_DATA_HOME", path_ + "/data"},
        {"XDG_STATE_HOME", path_ + "/state"},
        {"GDK_BACKEND", "x11"},
        {"NO_AT_BRIDGE", "1"},
    };
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string text(*entry);
        const std::string name = text.substr(0, text.find('='));
        bool kept = true;
        for (const auto& [replaced_name, value] : replaced) kept = kept && name != replaced_name;
        if (kept) environment.push_back(text);
    }
    for (const auto& [name, value] : replaced) environment.push_back(name + "=" + value);
    return environment;
}

}  // namespace corvane::bench
