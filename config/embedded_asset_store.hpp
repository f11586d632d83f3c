// The asset store over compiled-in tables: Brotli-compressed pages and their
// content-security digests, all constant data the store only refers to.
#pragma once

#include "config/asset_store.hpp"

namespace corvane::config {

struct PageDigestEntry {
    std::string_view path;
    std::span<const ContentDigest> digests;
};

class EmbeddedAssetStore final : public AssetStore {
public:
    EmbeddedAssetStore(std::span<const StoredPage> pages, std::span<const ContentDigest> global_digests,
                       std::span<const PageDigestEntry> page_digests)
        : pages_(pages), global_digests_(global_digests), page_digests_(page_digests) {}

    void prepare() override {}
    std::optional<std::vector<std::uint8_t>> load(std::string_view path) const override;
    std::span<const StoredPage> entries() const override { return pages_; }
    DigestLists content_digests(std::string_view path) const override;

private:
    std::span<const StoredPage> pages_;
    std::span<const ContentDigest> global_digests_;
    std::span<const PageDigestEntry> page_digests_;
};

// Decompresses one whole Brotli stream; nothing when it is damaged or short.
std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream);

}  // namespace corvane::config
