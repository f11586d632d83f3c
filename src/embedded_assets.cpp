/*
 * Describes the compiled-in start page to the asset store: one stored page at its path, pointing
 * at the compressed bytes and their size, and one script digest recorded under that same path.
 */
#include "src/embedded_assets.hpp"

#include "src/start_page_data.hpp"

namespace corvane::app {
namespace {

using config::ContentDigest;
using config::PageDigestEntry;
using config::StoredPage;

const StoredPage kPages[] = {
    {start_page::kPath, {start_page::kCompressed, start_page::kCompressedSize}},
};
const ContentDigest kStartPageDigests[] = {
    {ContentDigest::Kind::Script, start_page::kScriptDigest},
};
const PageDigestEntry kPageDigests[] = {
    {start_page::kPath, kStartPageDigests},
};

}  // namespace

config::EmbeddedAssetStore make_embedded_asset_store() {
    return config::EmbeddedAssetStore(kPages, {}, kPageDigests);
}

}  // namespace corvane::app
