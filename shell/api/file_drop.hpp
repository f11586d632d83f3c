// Files and folders the user dropped onto a window's web view, as the
// backend reports them to the plugins.
#pragma once

#include <string>
#include <vector>

#include "shell/api/geometry.hpp"

namespace corvane::shell {

struct FileDrop {
    std::string window_label;
    std::string webview_label;
    std::vector<std::string> paths;  // absolute local paths, in the drop's order
    PhysicalPosition position;       // where it landed, within the web view
};

}  // namespace corvane::shell
