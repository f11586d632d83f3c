/*
 * Serves the shell's own scheme. find_page maps a request path to an asset store key by trying
 * fallbacks, and answer_local_request returns the bytes of a non-HTML key unchanged. For an HTML
 * key it replaces each script and style placeholder with a fresh nonce and adds the store's
 * content digests for that key. It then merges both into the policy by parsing it into directives,
 * extending script-src and style-src, and serialising it back. A blank policy still gets its
 * placeholders filled, but the response carries no policy.
 */
#include "shell/bridge/local_scheme.hpp"

#include <algorithm>

#include "generated/config/build_constants.hpp"
#include "shell/bridge/random_token.hpp"

namespace corvane::shell {
namespace {

bool ends_with(std::string_view text, std::string_view tail) {
    // The size test comes first, so substr is never given a start past the text's end.
    return text.size() >= tail.size() && text.substr(text.size() - tail.size()) == tail;
}

std::string_view trim(std::string_view text) {
    constexpr std::string_view kBlank = " \t\r\n\f";
    const auto first = text.find_first_not_of(kBlank);
    // Empty or all-blank text returns an empty view here; otherwise last - first would be computed
    // from npos.
    if (first == std::string_view::npos) return {};
    const auto last = text.find_last_not_of(kBlank);
    return text.substr(first, last - first + 1);
}

// Matching is by suffix and case-sensitive. "/app.mjs" gives text/javascript, while "/INDEX.HTML"
// or "/data.bin" matches nothing and falls through to octet-stream.
std::string mime_type_of(std::string_view key) {
    struct Entry {
        std::string_view extension;
        std::string_view type;
    };
    static constexpr Entry kTypes[] = {
        {".html", "text/html"},      {".js", "text/javascript"}, {".mjs", "text/javascript"},
        {".css", "text/css"},        {".json", "application/json"}, {".svg", "image/svg+xml"},
        {".png", "image/png"},       {".ico", "image/x-icon"},   {".woff2", "font/woff2"},
        {".wasm", "application/wasm"}, {".txt", "text/plain"},
    };
    for (const auto& entry : kTypes)
        if (ends_with(key, entry.extension)) return std::string(entry.type);
    return "application/octet-stream";
}

// Returns the first directive with this name, or appends one. The reference dies at the next
// push_back into the vector, so callers must use it before asking for another.
PolicyDirective& directive_named(std::vector<PolicyDirective>& directives, std::string_view name) {
    auto it = std::find_if(directives.begin(), directives.end(), [&](const auto& d) { return d.name == name; });
    if (it != directives.end()) return *it;
    // A missing directive falls back to default-src; starting from its
    // sources keeps the added nonces from narrowing what the page may load.
    PolicyDirective added{std::string(name), {}};
    // With policy "default-src 'self'" and no script-src, the added script-src starts as 'self'
    // and then takes the nonces. Without default-src it holds only what is added.
    auto fallback = std::find_if(directives.begin(), directives.end(), [](const auto& d) { return d.name == "default-src"; });
    if (fallback != directives.end()) added.sources = fallback->sources;
    directives.push_back(std::move(added));
    return directives.back();
}

// Puts a fresh nonce in place of every placeholder; the nonces go to `sources`.
Expected<void> fill_nonces(std::string& page, std::string_view placeholder, const NonceSource& nonces,
                           std::vector<std::string>& sources) {
    // Searching resumes just past the inserted nonce, so the replacement text is never rescanned.
    // Each placeholder gets its own nonce, recorded as 'nonce-<value>'.
    for (auto at = page.find(placeholder); at != std::string::npos; at = page.find(placeholder, at)) {
        auto nonce = nonces();
        // A failed draw returns at once, leaving the page half filled. The caller then returns the
        // failure and discards the page.
        if (!nonce) return nonce.failure();
        page.replace(at, placeholder.size(), *nonce);
        at += nonce->size();
        sources.push_back("'nonce-" + *nonce + "'");
    }
    return {};
}

}  // namespace

std::string local_address(std::string_view app_path) {
    while (!app_path.empty() && app_path.front() == '/') app_path.remove_prefix(1);
    return std::string(kLocalScheme) + "://" + std::string(kLocalHost) + "/" + std::string(app_path);
}

// The comparison is exact, so "get" in lower case is refused.
bool local_method_allowed(std::string_view method) { return method == "GET" || method == "HEAD"; }

std::optional<FoundPage> find_page(const config::AssetStore& store, std::string_view request_path) {
    while (!request_path.empty() && request_path.front() == '/') request_path.remove_prefix(1);
    // A request for "docs" tries "/docs", "/docs.html", "/docs/index.html", then "/index.html".
    // Because of the last candidate, an unknown path yields the index page, and nullopt comes back
    // only when that is missing too.
    const std::string path = request_path.empty() ? std::string("index.html") : std::string(request_path);
    const std::string candidates[] = {"/" + path, "/" + path + ".html", "/" + path + "/index.html", "/index.html"};
    for (const auto& key : candidates) {
        if (auto bytes = store.load(key)) return FoundPage{key, std::move(*bytes)};
    }
    return std::nullopt;
}

// Splits at ';', trims each part, takes its first blank-separated token as the name and the rest
// as sources. Empty parts such as ";;" are skipped, and repeated names are kept in order, so
// directive_named finds the first.
std::vector<PolicyDirective> parse_policy(std::string_view policy) {
    std::vector<PolicyDirective> directives;
    while (!policy.empty()) {
        const auto end = policy.find(';');
        const std::string_view part = trim(policy.substr(0, end));
        // After the last ';' nothing remains and the loop ends.
        policy = end == std::string_view::npos ? std::string_view{} : policy.substr(end + 1);
        if (part.empty()) continue;
        PolicyDirective directive;
        std::string_view rest = part;
        bool first = true;
        while (!(rest = trim(rest)).empty()) {
            const auto blank = rest.find_first_of(" \t\r\n\f");
            const std::string_view token = rest.substr(0, blank);
            rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank);
            if (first) directive.name = std::string(token);
            else directive.sources.emplace_back(token);
            first = false;
        }
        directives.push_back(std::move(directive));
    }
    return directives;
}

// Joins with "; " and single spaces, so the original spacing of the policy is not kept.
std::string serialise_policy(const std::vector<PolicyDirective>& directives) {
    std::string text;
    for (const auto& directive : directives) {
        if (!text.empty()) text += "; ";
        text += directive.name;
        for (const auto& source : directive.sources) text += " " + source;
    }
    return text;
}

// 16 bytes give a 32-character hex nonce.
NonceSource random_nonce_source() {
    // 128 bits from the kernel: a repeat is not a practical possibility.
    return [] { return random_hex(16); };
}

Expected<LocalResponse> answer_local_request(const config::AssetStore& store, std::string_view policy,
                                             std::string_view request_path, const NonceSource& nonces) {
    auto found = find_page(store, request_path);
    if (!found) return make_error("no page for " + std::string(request_path));
    LocalResponse response;
    response.mime_type = mime_type_of(found->key);
    // Only ".html" keys get nonces and a policy. Other bytes are moved out as they are, and
    // content_security_policy stays unset.
    if (!ends_with(found->key, ".html")) {
        response.body = std::move(found->bytes);
        return response;
    }

    std::string page(found->bytes.begin(), found->bytes.end());
    std::vector<std::string> script_sources;
    std::vector<std::string> style_sources;
    if (auto filled = fill_nonces(page, config::kScriptNoncePlaceholder, nonces, script_sources); !filled)
        return filled.failure();
    if (auto filled = fill_nonces(page, config::kStyleNoncePlaceholder, nonces, style_sources); !filled)
        return filled.failure();

    // Digests follow the nonces in each list. A Script digest goes to the script sources, and
    // every other kind goes to the style sources.
    const config::DigestLists digests = store.content_digests(found->key);
    for (std::size_t i = 0; i < digests.size(); ++i) {
        const auto& digest = digests[i];
        auto& sources = digest.kind == config::ContentDigest::Kind::Script ? script_sources : style_sources;
        sources.emplace_back(digest.text);
    }

    if (trim(policy).empty()) {
        response.body.assign(page.begin(), page.end());
        return response;
    }
    auto directives = parse_policy(policy);
    // A directive is only looked up or created when there is something to add. With no nonces or
    // digests, the policy comes back only re-spaced.
    if (!script_sources.empty()) {
        auto& target = directive_named(directives, "script-src").sources;
        target.insert(target.end(), script_sources.begin(), script_sources.end());
    }
    if (!style_sources.empty()) {
        auto& target = directive_named(directives, "style-src").sources;
        target.insert(target.end(), style_sources.begin(), style_sources.end());
    }
    response.content_security_policy = serialise_policy(directives);
    response.body.assign(page.begin(), page.end());
    return response;
}

}  // namespace corvane::shell
