// What serving the start page costs: taking it out of the program, and the
// whole local-scheme answer with fresh nonces and the policy header. The
// baseline is Brotli's own one-call decompressor on the same stored bytes
// into a buffer of the page's size: what any serving of the page has to do.
#include <benchmark/benchmark.h>
#include <brotli/decode.h>

#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "config/security_policy.hpp"
#include "shell/bridge/local_scheme.hpp"
#include "src/embedded_assets.hpp"

namespace {

using namespace corvane;

const config::EmbeddedAssetStore& store() {
    static const config::EmbeddedAssetStore built = app::make_embedded_asset_store();
    return built;
}

const std::vector<std::uint8_t>& start_page() {
    static const std::vector<std::uint8_t> page = [] {
        auto loaded = store().load("/index.html");
        if (!loaded || loaded->empty()) throw std::runtime_error("no start page in the program");
        return std::move(*loaded);
    }();
    return page;
}

void BM_BaselineDecompressStoredBytes(benchmark::State& state) {
    const auto& stored = store().entries();
    if (stored.size() != 1 || stored.front().path != "/index.html") {
        state.SkipWithError("the program does not store the start page alone");
        return;
    }
    const std::span<const std::uint8_t> bytes = stored.front().bytes;
    const std::size_t size = start_page().size();
    for (auto _ : state) {
        std::vector<std::uint8_t> page(size);
        std::size_t decoded = page.size();
        if (BrotliDecoderDecompress(bytes.size(), bytes.data(), &decoded, page.data()) != BROTLI_DECODER_RESULT_SUCCESS ||
            decoded != size) {
            state.SkipWithError("the stored start page does not decompress");
            return;
        }
        benchmark::DoNotOptimize(page.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_BaselineDecompressStoredBytes);

void BM_LoadStartPage(benchmark::State& state) {
    const auto& s = store();
    const std::size_t size = start_page().size();
    for (auto _ : state) {
        auto page = s.load("/index.html");
        if (!page || page->size() != size) {
            state.SkipWithError("the start page did not load whole");
            return;
        }
        benchmark::DoNotOptimize(page->data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}
BENCHMARK(BM_LoadStartPage);

void answer_start_page(benchmark::State& state, const shell::NonceSource& nonces) {
    const auto& s = store();
    const std::string policy = config::security_policy().contentSecurityPolicy;
    for (auto _ : state) {
        auto response = shell::answer_local_request(s, policy, "/", nonces);
        if (!response || !response->content_security_policy) {
            state.SkipWithError("the start page was not answered with a policy");
            return;
        }
        benchmark::DoNotOptimize(response->body.data());
    }
}

// The nonces as served: drawn from the kernel.
void BM_AnswerStartPageRandomNonces(benchmark::State& state) {
    answer_start_page(state, shell::random_nonce_source());
}
BENCHMARK(BM_AnswerStartPageRandomNonces);

// Nonces from a counter, to tell the drawing of random bytes from the rest.
void BM_AnswerStartPageCountedNonces(benchmark::State& state) {
    std::uint64_t next = 0;
    answer_start_page(state, [&next]() -> Expected<std::string> { return std::to_string(++next); });
}
BENCHMARK(BM_AnswerStartPageCountedNonces);

}  // namespace
