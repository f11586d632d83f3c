/*
 * Tests theme_from. The result is Dark when dark is preferred or the theme name carries a "-dark"
 * or ":dark" suffix, as in "Adwaita-dark". A name that merely starts with "dark", or an empty
 * name, stays Light.
 */
#include "shell/platform/gtk/desktop_query.hpp"

#include <gtest/gtest.h>

namespace corvane::shell::gtk {
namespace {

TEST(Theme, DarkWhenAskedForOrNamedSo) {
    const struct {
        bool prefer_dark;
        std::string_view name;
        Theme theme;
    } table[] = {
        {false, "Adwaita", Theme::Light},     {true, "Adwaita", Theme::Dark},   {false, "Adwaita-dark", Theme::Dark},
        {false, "Adwaita:dark", Theme::Dark}, {false, "darkly", Theme::Light},  {false, "", Theme::Light},
    };
    for (const auto& row : table) EXPECT_EQ(theme_from(row.prefer_dark, row.name), row.theme) << row.name;
}

}  // namespace
}  // namespace corvane::shell::gtk
