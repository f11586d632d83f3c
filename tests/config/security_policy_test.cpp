/*
 * Pins the content-security policy text: the exact six directives, with the operator host put into
 * the default, script and connect sources, and the formatting around them.
 */
#include <gtest/gtest.h>

#include "config/identity.hpp"
#include "config/security_policy.hpp"

namespace corvane::config {
namespace {

TEST(SecurityPolicy, SixDirectivesInTheirExactForm) {
    const std::string h(kOperatorHost);
    const std::string expected =
        "default-src 'self' https://" + h + " https://*." + h +
        "; script-src 'self' 'unsafe-inline' 'unsafe-eval' https://cdn.jsdelivr.net https://" + h +
        "; style-src 'self' 'unsafe-inline' https://cdn.jsdelivr.net https://fonts.googleapis.com"
        "; font-src 'self' https://cdn.jsdelivr.net https://fonts.gstatic.com"
        "; img-src 'self' data: blob: https: http:"
        "; connect-src 'self' https://" + h + " https://*." + h;
    EXPECT_EQ(security_policy().contentSecurityPolicy, expected);
}

TEST(SecurityPolicy, NoTrailingSemicolonAndNoDoubleBlanks) {
    const std::string policy = security_policy().contentSecurityPolicy;
    EXPECT_NE(policy.back(), ';');
    // A doubled blank or a doubled semicolon would mean an empty source or an empty directive
    // slipped into the joined text.
    EXPECT_EQ(policy.find("  "), std::string::npos);
    EXPECT_EQ(policy.find(";;"), std::string::npos);
}

}  // namespace
}  // namespace corvane::config
