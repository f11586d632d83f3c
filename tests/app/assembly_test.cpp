/*
 * Checks that assemble_builder registers exactly seven plugins, with these names and in this
 * order; an added, missing or reordered plugin fails.
 */
#include "src/app_assembly.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace corvane::app {
namespace {

TEST(Assembly, RegistersTheSevenPluginsInTheirFixedOrder) {
    const shell::Builder builder = assemble_builder();
    std::vector<std::string> names;
    for (const auto& plugin : builder.plugins()) names.emplace_back(plugin->name());
    EXPECT_EQ(names, (std::vector<std::string>{"shell", "notification", "autostart", "fs", "dialog", "http",
                                               "process"}));
}

}  // namespace
}  // namespace corvane::app
