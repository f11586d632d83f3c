// What the shell reads from an application's compiled-in pages.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace corvane::config {

struct ContentDigest {
    enum class Kind { Script, Style };
    Kind kind;
    std::string_view text;  // CSP hash-source form: 'sha256-...'
};

// One stored page: its path (with the leading "/") and its compressed bytes.
struct StoredPage {
    std::string_view path;
    std::span<const std::uint8_t> bytes;
};

// The digests of one page: those for every page, then the page's own.
// Both lists are borrowed from the store.
struct DigestLists {
    std::span<const ContentDigest> global;
    std::span<const ContentDigest> page;
    std::size_t size() const { return global.size() + page.size(); }
    const ContentDigest& operator[](std::size_t i) const {
        return i < global.size() ? global[i] : page[i - global.size()];
    }
};

class AssetStore {
public:
    virtual ~AssetStore() = default;
    // Called once when the event loop is ready, before the setup hook.
    virtual void prepare() = 0;
    // The page's decompressed bytes in a new buffer, or nothing when the path
    // has no entry or its stored stream is damaged.
    virtual std::optional<std::vector<std::uint8_t>> load(std::string_view path) const = 0;
    // Every stored page in stored order, still compressed; borrowed.
    virtual std::span<const StoredPage> entries() const = 0;
    virtual DigestLists content_digests(std::string_view path) const = 0;
};

}  // namespace corvane::config
