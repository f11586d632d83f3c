// The HTTP plugin's cookie file, ".cookies" in the application's cache
// folder, in the text format each line of which is a comment, empty, or seven
// tab-separated fields (domain, include-subdomains, path, secure, expiry,
// name, value).
#pragma once

#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane::shell::plugins {

// Nothing when every line reads; otherwise which line does not.
Expected<void> check_cookie_text(std::string_view text);

// Creates the folder and the file when missing (opened for reading and
// appending). A damaged file is set aside as "<path>.damaged", with one line
// on standard error, and an empty one takes its place: the store starts
// empty and nothing the user had is lost.
Expected<void> prepare_cookie_file(const std::string& path);

}  // namespace corvane::shell::plugins
