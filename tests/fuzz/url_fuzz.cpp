// Any bytes as an address: the parser never crashes, and what it serialises
// reads back to the same address.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/url.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto url = corvane::url::parse_url(text);
    if (!url) return 0;
    const std::string href = url->href();
    const auto again = corvane::url::parse_url(href);
    if (!again || !(*again == *url) || again->href() != href) {
        std::fprintf(stderr, "href does not read back: [%s] -> [%s]\n", std::string(text).c_str(), href.c_str());
        std::abort();
    }
    (void)url->origin();
    return 0;
}
