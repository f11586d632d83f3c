/*
 * Builds the web context on a website data manager whose data and cache folders are the
 * application's data and cache base directories for the identifier, resolved the same way as other
 * base directories. If either folder cannot be resolved, an error names which one and no context
 * is made.
 */
#include "shell/platform/gtk/web_data_folders.hpp"

#include "shell/api/base_directories.hpp"

namespace corvane::shell::gtk {

Expected<glib::GObjectPtr<WebKitWebContext>> make_web_context(std::string_view identifier) {
    const Environment environment = process_environment();
    auto data = resolve_base_directory(BaseDirectory::AppData, current_platform(), environment, identifier);
    if (!data) return make_error("the web view's data folder: " + data.error());
    auto cache = resolve_base_directory(BaseDirectory::AppCache, current_platform(), environment, identifier);
    if (!cache) return make_error("the web view's cache folder: " + cache.error());
    auto manager = glib::GObjectPtr<WebKitWebsiteDataManager>::adopt(webkit_website_data_manager_new(
        "base-data-directory", data->c_str(), "base-cache-directory", cache->c_str(), nullptr));
    return glib::GObjectPtr<WebKitWebContext>::adopt(webkit_web_context_new_with_website_data_manager(manager.get()));
}

}  // namespace corvane::shell::gtk
