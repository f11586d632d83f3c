// Any policy text and any page bytes through the local scheme's answer: never
// crashes, every placeholder in the page gets a nonce, and each nonce drawn is
// admitted by the policy header that goes with the page.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "generated/config/build_constants.hpp"
#include "shell/bridge/local_scheme.hpp"

namespace {

using namespace corvane;

// Printing the reason before aborting puts it in the fuzzer's crash log, and the abort makes the
// run count as a failure.
void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// One HTML page under "/index.html", served as given.
class OnePageStore final : public config::AssetStore {
public:
    explicit OnePageStore(std::vector<std::uint8_t> page) : page_(std::move(page)) {}
    void prepare() override {}
    // Only the exact path "/index.html" finds the page, so whatever path the input names, a
    // successful answer must have come from this one page.
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) const override {
        if (path != "/index.html") return std::nullopt;
        return page_;
    }
    // With no entries and an empty prepare, the page and the two digests below are all the scheme
    // can draw on.
    std::span<const config::StoredPage> entries() const override { return {}; }
    // The path is ignored: every page gets the same script and style digests as its first list and
    // an empty second list.
    config::DigestLists content_digests(std::string_view) const override { return {kDigests, {}}; }

private:
    static constexpr config::ContentDigest kDigests[] = {
        {config::ContentDigest::Kind::Script, "'sha256-AAAA'"},
        {config::ContentDigest::Kind::Style, "'sha256-BBBB'"},
    };
    std::vector<std::uint8_t> page_;
};

// Directives are compared pairwise in order, by name and source list, so the same directives in a
// different order count as different.
bool same(const std::vector<shell::PolicyDirective>& a, const std::vector<shell::PolicyDirective>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (a[i].name != b[i].name || a[i].sources != b[i].sources) return false;
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    // The input is split in this order: up to 512 bytes of policy text, up to 64 bytes of path,
    // and all the remaining bytes as the page.
    const std::string policy = input.ConsumeRandomLengthString(512);
    const std::string path = input.ConsumeRandomLengthString(64);
    const std::vector<std::uint8_t> page = input.ConsumeRemainingBytes<std::uint8_t>();

    std::vector<std::string> drawn;
    // Each draw returns the number of earlier draws as 16 hex digits, so the third draw gives
    // "0000000000000002". Every value is kept in drawn for the checks below, and a draw never
    // fails.
    const shell::NonceSource nonces = [&]() -> Expected<std::string> {
        char text[17];
        // The buffer holds 16 digits plus the terminating NUL.
        std::snprintf(text, sizeof text, "%016zx", drawn.size());
        drawn.emplace_back(text);
        return drawn.back();
    };
    OnePageStore store(page);
    const auto response = shell::answer_local_request(store, policy, path, nonces);
    if (!response) fail("the store always has /index.html");

    // Re-reading the header must give back the directives it was written from.
    const auto directives = shell::parse_policy(policy);
    // The re-read is compared with the parse of the original text, not with the text itself, so
    // serialising may normalise spelling as long as no directive changes.
    if (!same(shell::parse_policy(shell::serialise_policy(directives)), directives)) fail("policy does not read back");

    const std::string_view body(reinterpret_cast<const char*>(response->body.data()), response->body.size());
    // Only HTML answers are searched for placeholders; any other answer ends the run here.
    if (!response->mime_type.starts_with("text/html")) return 0;
    for (std::string_view placeholder : {config::kScriptNoncePlaceholder, config::kStyleNoncePlaceholder})
        if (body.find(placeholder) != std::string_view::npos) fail("a placeholder was left in the page");
    // An answer without a policy header leaves the drawn nonces with nothing to be checked
    // against.
    if (!response->content_security_policy) return 0;
    // Each nonce must appear quoted in the header, such as 'nonce-0000000000000000'.
    for (const auto& nonce : drawn)
        if (response->content_security_policy->find("'nonce-" + nonce + "'") == std::string::npos)
            fail("a drawn nonce is missing from the policy");
    return 0;
}
