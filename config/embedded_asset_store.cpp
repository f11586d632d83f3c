/*
 * Serves compiled-in pages. load finds a page by linear search and decompresses it anew on every
 * call, handing back a fresh buffer. content_digests searches the same way and falls back to the
 * global list alone.
 */
#include "config/embedded_asset_store.hpp"

#include <brotli/decode.h>

#include <memory>

namespace corvane::config {

std::optional<std::vector<std::uint8_t>> brotli_decompress(std::span<const std::uint8_t> stream) {
    const std::unique_ptr<BrotliDecoderState, decltype(&BrotliDecoderDestroyInstance)> decoder(
        BrotliDecoderCreateInstance(nullptr, nullptr, nullptr), &BrotliDecoderDestroyInstance);
    // If the decoder cannot be created, the call yields nothing, just as for a damaged stream.
    if (!decoder) return std::nullopt;

    // The first guess at the output size. A 100-byte stream starts with 464 bytes, then grows to
    // 928 and 1856 as needed.
    std::vector<std::uint8_t> out(stream.size() * 4 + 64);
    std::size_t available_in = stream.size();
    const std::uint8_t* next_in = stream.data();
    std::size_t total_out = 0;
    while (true) {
        std::size_t available_out = out.size() - total_out;
        // Recomputed on each pass because the resize below may move the buffer.
        std::uint8_t* next_out = out.data() + total_out;
        const BrotliDecoderResult result =
            BrotliDecoderDecompressStream(decoder.get(), &available_in, &next_in, &available_out, &next_out, nullptr);
        // The decoder has advanced next_out, so its distance from the start counts all bytes
        // written so far.
        total_out = static_cast<std::size_t>(next_out - out.data());
        switch (result) {
            case BROTLI_DECODER_RESULT_SUCCESS:
                // Bytes after the end of the stream mean the data is not what we stored.
                if (available_in != 0) return std::nullopt;
                out.resize(total_out);
                return out;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT:
                // The decoder keeps its state and input position, so the next pass resumes where
                // this one stopped.
                out.resize(out.size() * 2);
                break;
            case BROTLI_DECODER_RESULT_NEEDS_MORE_INPUT:  // the stream ends early
            case BROTLI_DECODER_RESULT_ERROR:
                return std::nullopt;
        }
    }
}

std::optional<std::vector<std::uint8_t>> EmbeddedAssetStore::load(std::string_view path) const {
    for (const StoredPage& page : pages_)
        if (page.path == path) return brotli_decompress(page.bytes);
    return std::nullopt;
}

DigestLists EmbeddedAssetStore::content_digests(std::string_view path) const {
    for (const PageDigestEntry& entry : page_digests_)
        if (entry.path == path) return DigestLists{global_digests_, entry.digests};
    // A path with no entry still gets the global digests.
    return DigestLists{global_digests_, {}};
}

}  // namespace corvane::config
