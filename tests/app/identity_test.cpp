// The program repeats the packaged name and version, and derives the probed
// host from the web application's address; these copies must not drift.
#include <gtest/gtest.h>

#include "config/build_context.hpp"
#include "config/identity.hpp"
#include "src/app_identity.hpp"
#include "src/embedded_assets.hpp"
#include "src/network_status_command.hpp"
#include "src/setup_app.hpp"

namespace corvane::app {
namespace {

TEST(Identity, RepeatedNameAndVersionEqualThePackagedOnes) {
    EXPECT_EQ(APP_NAME, config::kProductName);
    EXPECT_EQ(APP_VERSION, config::kAppVersion);
    EXPECT_EQ(start_line(), std::string(config::kProductName) + " v" + std::string(config::kAppVersion) +
                                " started\n");
}

TEST(Identity, ProbedHostIsTheMainWindowsHost) {
    auto context = config::build_context(make_embedded_asset_store());
    ASSERT_TRUE(context) << context.error();
    ASSERT_FALSE(context->config.windows.empty());
    const auto& url = context->config.windows.front().url;
    ASSERT_TRUE(url.external.has_value());
    EXPECT_EQ(network_probe_host(), url.external->host);
    EXPECT_EQ(network_probe_host(), config::kOperatorHost);
}

}  // namespace
}  // namespace corvane::app
