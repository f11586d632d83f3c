// Any bytes as a pattern, and any bytes as an address matched against the
// compiled-in grant patterns: neither compiling nor matching may crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "url/url_pattern.hpp"
#include "generated/config/build_constants.hpp"

namespace {

using corvane::url::UrlPattern;

std::vector<UrlPattern> grant_patterns() {
    std::vector<UrlPattern> patterns;
    const std::string host(corvane::config::kOperatorHost);
    for (const std::string& text : {"https://" + host, "https://*." + host}) {
        auto compiled = UrlPattern::compile_for_grant(text);
        if (!compiled) std::abort();
        patterns.push_back(std::move(*compiled));
    }
    return patterns;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::vector<UrlPattern> grants = grant_patterns();
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    if (auto url = corvane::url::parse_url(text))
        for (const auto& grant : grants) (void)grant.matches(*url);

    for (bool for_grant : {false, true}) {
        auto pattern = for_grant ? UrlPattern::compile_for_grant(text) : UrlPattern::compile(text);
        if (!pattern) continue;
        // A compiled pattern can be asked about any address, its own text included.
        for (std::string_view probe : {text, std::string_view("https://corvane.com/pos/")})
            if (auto url = corvane::url::parse_url(probe)) (void)pattern->matches(*url);
    }
    return 0;
}
