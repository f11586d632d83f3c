// Any bytes as an address, on its own and against bases of each kind: the
// parser never crashes, and what it serialises reads back to the same address.
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "url/url.hpp"

namespace {

using corvane::Expected;
using corvane::url::parse_url;
using corvane::url::Url;

// The bases are parsed once, on first use: a special scheme with credentials, port, query and
// fragment, a file address with a drive letter, a non-special one with a host, one with a path and
// no host, and about:blank. A base that fails to parse aborts at once.
const std::array<Url, 5>& bases() {
    static const std::array<Url, 5> kBases = [] {
        const auto must = [](std::string_view text) {
            auto url = parse_url(text);
            if (!url) std::abort();
            return *url;
        };
        return std::array<Url, 5>{must("https://u:p@corvane.com:8443/pos/app/index.html?q#f"),
                                  must("file:///c:/dir/file.txt"), must("foo://h/a/b?q"), must("foo:/a/b"),
                                  must("about:blank")};
    }();
    return kBases;
}

// Failed parses are skipped. A successful one must reparse from its href to an equal address that
// serialises to the identical href.
void check_reads_back(std::string_view input, const Expected<Url>& url) {
    if (!url) return;
    const std::string href = url->href();
    const auto again = parse_url(href);
    if (!again || !(*again == *url) || again->href() != href) {
        std::fprintf(stderr, "href does not read back: [%s] -> [%s]\n", std::string(input).c_str(), href.c_str());
        std::abort();
    }
    (void)url->origin();
}

}  // namespace

// Each input is parsed once on its own and then once against each of the five bases.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    check_reads_back(text, parse_url(text));
    for (const Url& base : bases()) check_reads_back(text, parse_url(text, base));
    return 0;
}
