/*
 * Carries out the autostart commands by editing a login entry file. Each command first derives the
 * entry's path from the platform, the environment, the bundle identifier and the package name,
 * then writes, removes or checks that file. Enable fills in the executable, creates missing
 * folders and writes the whole text atomically. A failure in any step becomes the command's
 * failure.
 */
#include "shell/plugins/autostart/autostart_plugin.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "common/atomic_file.hpp"
#include "shell/plugins/autostart/login_entry.hpp"

namespace corvane::shell::plugins {
namespace {

// Resolves the /proc/self/exe link to the real path, which works only where /proc is mounted; a
// failure becomes an error message.
Expected<std::string> own_executable() {
    std::error_code error;
    auto path = std::filesystem::canonical("/proc/self/exe", error);
    if (error) return make_error("cannot find the program's executable: " + error.message());
    return path.string();
}

// Creates every missing folder above the file; folders that already exist are no error.
Expected<void> make_folders(const std::string& file) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(file).parent_path(), error);
    if (error) return make_error("cannot create the folder of " + file + ": " + error.message());
    return {};
}

}  // namespace

// The handlers capture this, so they rely on the plugin outliving the command table it owns.
AutostartPlugin::AutostartPlugin(LoginEntrySite site) : site_(std::move(site)) {
    commands_
        .on("enable",
            [this](Request&, AppHandle& app) -> Expected<Json> {
                auto path = entry_path(app);
                if (!path) return path.failure();
                // The executable is resolved on each enable call, not at construction.
                auto executable = site_.executable.empty() ? own_executable() : Expected<std::string>(site_.executable);
                if (!executable) return executable.failure();
                if (auto made = make_folders(*path); !made) return made.failure();
                const std::string text = login_entry_text(site_.platform, app.context().package.name, *executable);
                if (auto written = write_file_atomically(*path, text); !written) return written.failure();
                return Json(nullptr);
            })
        .on("disable",
            [this](Request&, AppHandle& app) -> Expected<Json> {
                auto path = entry_path(app);
                if (!path) return path.failure();
                // A missing entry counts as success, so disable can be repeated.
                if (::unlink(path->c_str()) != 0 && errno != ENOENT)
                    return make_error("cannot remove " + *path + ": " + std::strerror(errno));
                return Json(nullptr);
            })
        .on("is_enabled", [this](Request&, AppHandle& app) -> Expected<Json> {
            auto path = entry_path(app);
            if (!path) return path.failure();
            struct stat info {};
            // Only a regular file counts. A directory, a missing path or any other stat failure
            // reads as false.
            return Json(::stat(path->c_str(), &info) == 0 && S_ISREG(info.st_mode));
        });
}

Expected<std::string> AutostartPlugin::entry_path(const AppHandle& app) const {
    return login_entry_path(site_.platform, site_.environment, app.context().config.bundleIdentifier,
                            app.context().package.name);
}

}  // namespace corvane::shell::plugins
