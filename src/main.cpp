// Process entry. Start-up is being assembled; for now it only proves the
// compiled-in context builds.
#include <cstdio>

#include "config/build_context.hpp"
#include "src/embedded_assets.hpp"

int main() {
    auto context = corvane::config::build_context(corvane::app::make_embedded_asset_store());
    if (!context) {
        std::fprintf(stderr, "%s\n", context.error().c_str());
        return 1;
    }
    return 0;
}
