#include "shell/plugins/unserved_plugin.hpp"

namespace corvane::shell::plugins {

bool UnservedPlugin::invoke(std::string_view /*command*/, Request& /*request*/, AppHandle& /*app*/) { return false; }

}  // namespace corvane::shell::plugins
