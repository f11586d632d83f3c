/*
 * Tests the embedded asset store built from the start page. Loading decompresses the stored stream
 * into a new buffer, matches paths exactly, and yields nothing for a damaged stream.
 * content_digests returns the global digests followed by the page's own. Helpers read the page's
 * source file and cut out its first script, so its digest can be recomputed with the same
 * hash-source function the generator uses; that function is itself pinned to fixed SHA-256 values.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "config/embedded_asset_store.hpp"
#include "config/identity.hpp"
#include "src/embedded_assets.hpp"
#include "src/start_page_data.hpp"
#include "tools/csp_hash.hpp"

namespace corvane::config {
namespace {

// A missing file gives an empty string, which then fails the comparison it is used in.
std::string read_file(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream buffer;
    buffer << in.rdbuf();
    return buffer.str();
}

std::string as_text(const std::vector<std::uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

using corvane::tools::sha256_hash_source;

// Takes the text between the first "<script>" and the first "</script>", where 8 is the length of
// "<script>"; "<script>x</script>" gives "x". A script tag with attributes is not matched, and a
// missing tag gives an empty string.
std::string script_text(const std::string& page) {
    const auto open = page.find("<script>");
    const auto close = page.find("</script>");
    if (open == std::string::npos || close == std::string::npos) return {};
    return page.substr(open + 8, close - open - 8);
}

TEST(EmbeddedAssetStore, LoadsTheStartPageAsBuiltFromWww) {
    const auto store = app::make_embedded_asset_store();
    const auto page = store.load("/index.html");
    ASSERT_TRUE(page);
    EXPECT_EQ(as_text(*page), read_file(CORVANE_START_PAGE_HTML));
    // The decompressed size equals the page size recorded with the compressed data.
    EXPECT_EQ(page->size(), app::start_page::kPageSize);
}

TEST(EmbeddedAssetStore, OnlyTheIdenticalPathIsFound) {
    const auto store = app::make_embedded_asset_store();
    using namespace std::string_view_literals;
    // Case changes, a missing or doubled slash, extra or missing characters, the root, the empty
    // path and a path ending in a NUL (kept by the sv literal, 12 characters) must all miss.
    for (const std::string_view path : {"index.html"sv, "/INDEX.HTML"sv, "/Index.html"sv, "/index.htm"sv,
                                        "/index.htmlx"sv, "/index.html/"sv, "//index.html"sv, "/"sv, ""sv,
                                        "/index.html\0"sv}) {
        EXPECT_FALSE(store.load(path)) << '"' << path << '"';
        // These paths also get no digests from this store.
        EXPECT_EQ(store.content_digests(path).size(), 0u) << '"' << path << '"';
    }
}

TEST(EmbeddedAssetStore, EveryLoadDecompressesIntoANewBuffer) {
    const auto store = app::make_embedded_asset_store();
    auto first = store.load("/index.html");
    const auto second = store.load("/index.html");
    ASSERT_TRUE(first && second);
    // Two loads return buffers at different addresses.
    EXPECT_NE(first->data(), second->data());
    (*first)[0] = 'X';  // the caller owns it; the store is unaffected
    EXPECT_EQ(as_text(*store.load("/index.html")), as_text(*second));
}

TEST(EmbeddedAssetStore, EntriesYieldTheOneCompressedPageBorrowed) {
    const auto store = app::make_embedded_asset_store();
    const auto entries = store.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].path, "/index.html");
    // The entry borrows the compiled array itself: same address, not a copy.
    EXPECT_EQ(entries[0].bytes.data(), app::start_page::kCompressed);
    EXPECT_EQ(entries[0].bytes.size(), app::start_page::kCompressedSize);
    EXPECT_LT(entries[0].bytes.size(), app::start_page::kPageSize);
    // A Brotli stream header declaring a 22-bit window: low nibble 1 + (22 - 17) << 1.
    EXPECT_EQ(entries[0].bytes[0] & 0x0F, 0x0B);
}

// The generator and these tests share the hash-source function; pin it to
// known SHA-256 values so that a fault in it cannot hide behind the sharing.
TEST(CspHashSource, MatchesKnownDigests) {
    EXPECT_EQ(sha256_hash_source(""), "'sha256-47DEQpj8HBSa+/TImW+5JCeuQeRkm5NMpJWZG3hSuFU='");
    EXPECT_EQ(sha256_hash_source("abc"), "'sha256-ungWv48Bz+pBQUDeXa4iI7ADYaOWF3qctBD/YfIAFa0='");
}

TEST(EmbeddedAssetStore, TheScriptDigestMatchesThePagesOneScript) {
    const auto store = app::make_embedded_asset_store();
    const auto digests = store.content_digests("/index.html");
    ASSERT_EQ(digests.size(), 1u);
    EXPECT_EQ(digests[0].kind, ContentDigest::Kind::Script);
    // 53 characters: "'sha256-" (8), 44 base64 characters for 32 bytes, and the closing quote.
    EXPECT_EQ(digests[0].text.size(), 53u);
    const std::string page = as_text(*store.load("/index.html"));
    const std::string script = script_text(page);
    ASSERT_FALSE(script.empty());
    EXPECT_EQ(digests[0].text, sha256_hash_source(script));

    std::string altered = script;
    // Flipping one bit in the middle of the script changes its digest, so the match above is not
    // trivial.
    altered[altered.size() / 2] ^= 1;
    EXPECT_NE(digests[0].text, sha256_hash_source(altered));
}

TEST(EmbeddedAssetStore, PageCarriesTheNoncePlaceholderAndTheForwardingAddress) {
    const std::string page = read_file(CORVANE_START_PAGE_HTML);
    const auto style_nonce = "<style nonce=\"" + std::string(kStyleNoncePlaceholder) + "\">";
    EXPECT_NE(page.find(style_nonce), std::string::npos);
    // The placeholder occurs exactly once, because its first and last occurrences coincide.
    EXPECT_EQ(page.find(kStyleNoncePlaceholder), page.rfind(kStyleNoncePlaceholder));
    EXPECT_EQ(page.find(kScriptNoncePlaceholder), std::string::npos);
    EXPECT_NE(script_text(page).find("'" + web_app_address() + "'"), std::string::npos);
    // The first '@' in the page is the one in "@keyframes".
    EXPECT_EQ(page.find('@'), page.find("@keyframes"));  // no unfilled template marker
    EXPECT_NE(page.back(), '\n');
    EXPECT_NE(page.find("<title>Corvane POS</title>"), std::string::npos);
}

// A store whose stream is cut short, damaged or followed by junk behaves as
// if the page were missing.
TEST(EmbeddedAssetStore, DamagedStreamsYieldNothing) {
    const std::span<const std::uint8_t> good(app::start_page::kCompressed, app::start_page::kCompressedSize);
    // Five damaged streams: the last 10 bytes cut off, two middle bytes inverted, one zero byte
    // appended, an empty stream, and 64 bytes of 0xFF.
    std::vector<std::uint8_t> truncated(good.begin(), good.end() - 10);
    std::vector<std::uint8_t> corrupted(good.begin(), good.end());
    corrupted[corrupted.size() / 2] ^= 0xFF;
    corrupted[corrupted.size() / 2 + 1] ^= 0xFF;
    std::vector<std::uint8_t> trailing(good.begin(), good.end());
    trailing.push_back(0);
    const std::vector<std::uint8_t> empty;
    const std::vector<std::uint8_t> garbage(64, 0xFF);

    for (const auto* bytes : std::initializer_list<const std::vector<std::uint8_t>*>{&truncated, &corrupted, &trailing, &empty, &garbage}) {
        // The stored page views the vector, which outlives the store within each iteration.
        const StoredPage pages[] = {{"/index.html", *bytes}};
        const EmbeddedAssetStore store(pages, {}, {});
        EXPECT_FALSE(store.load("/index.html")) << "stream of " << bytes->size() << " bytes";
    }
}

TEST(EmbeddedAssetStore, GlobalDigestsComeFirst) {
    const ContentDigest global[] = {{ContentDigest::Kind::Style, "'sha256-g'"}};
    const ContentDigest own[] = {{ContentDigest::Kind::Script, "'sha256-a'"}, {ContentDigest::Kind::Script, "'sha256-b'"}};
    const PageDigestEntry per_page[] = {{"/a.html", own}};
    // A store with no pages, one global digest, and two digests of its own for "/a.html".
    const EmbeddedAssetStore store({}, global, per_page);
    const auto digests = store.content_digests("/a.html");
    ASSERT_EQ(digests.size(), 3u);
    EXPECT_EQ(digests[0].text, "'sha256-g'");
    EXPECT_EQ(digests[1].text, "'sha256-a'");
    EXPECT_EQ(digests[2].text, "'sha256-b'");
    // A page with no entry of its own still gets the global digest.
    EXPECT_EQ(store.content_digests("/b.html").size(), 1u);
}

}  // namespace
}  // namespace corvane::config
