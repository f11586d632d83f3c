// What the shell's own scheme answers: the page for a request path and, for
// HTML pages, the security policy header with fresh nonces and the page's
// digests. Kept free of any web engine so that every backend serves alike.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "config/asset_store.hpp"

namespace corvane::shell {

// The scheme the shell serves its own pages from, as in "corvane://localhost/".
inline constexpr std::string_view kLocalScheme = "corvane";
inline constexpr std::string_view kLocalHost = "localhost";

std::string local_address(std::string_view app_path);

// The shell's pages are only ever read: GET and HEAD are answered, any other
// method gets kMethodNotAllowed and no page.
bool local_method_allowed(std::string_view method);
inline constexpr int kMethodNotAllowed = 405;

struct FoundPage {
    std::string key;  // the store key that answered, with the leading "/"
    std::vector<std::uint8_t> bytes;
};

// Tries the path, the path + ".html", the path + "/index.html", then
// "index.html"; an empty path counts as "index.html".
std::optional<FoundPage> find_page(const config::AssetStore& store, std::string_view request_path);

struct PolicyDirective {
    std::string name;
    std::vector<std::string> sources;
};

std::vector<PolicyDirective> parse_policy(std::string_view policy);
std::string serialise_policy(const std::vector<PolicyDirective>& directives);

// Draws one nonce; every call must give a value never given before.
using NonceSource = std::function<Expected<std::string>()>;
NonceSource random_nonce_source();

struct LocalResponse {
    std::vector<std::uint8_t> body;
    std::string mime_type;
    std::optional<std::string> content_security_policy;  // set for HTML pages
};

Expected<LocalResponse> answer_local_request(const config::AssetStore& store, std::string_view policy,
                                             std::string_view request_path, const NonceSource& nonces);

}  // namespace corvane::shell
