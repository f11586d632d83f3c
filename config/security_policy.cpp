/*
 * Builds the content security policy text from the operator host and the three public hosts.
 * Defaults and connections go to the operator host and its subdomains, scripts, styles and fonts
 * to the CDN, and images to any http or https address.
 */
#include "config/security_policy.hpp"

#include "config/identity.hpp"

namespace corvane::config {

SecurityPolicy security_policy() {
    const std::string host(kOperatorHost);
    const std::string cdn(kContentDeliveryHost);
    std::string policy;
    policy += "default-src 'self' https://" + host + " https://*." + host;
    policy += "; script-src 'self' 'unsafe-inline' 'unsafe-eval' https://" + cdn + " https://" + host;
    policy += "; style-src 'self' 'unsafe-inline' https://" + cdn + " https://" + std::string(kWebFontStyleHost);
    policy += "; font-src 'self' https://" + cdn + " https://" + std::string(kWebFontFileHost);
    policy += "; img-src 'self' data: blob: https: http:";
    policy += "; connect-src 'self' https://" + host + " https://*." + host;
    return SecurityPolicy{std::move(policy)};
}

}  // namespace corvane::config
