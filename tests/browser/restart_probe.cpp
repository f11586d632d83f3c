// Restarts itself once when ready, under the application id given as the
// only argument; the restarted program prints "restarted" and exits with 5.
// An environment variable survives the exec and tells the two runs apart.
#include <cstdio>
#include <cstdlib>

#include "harness.hpp"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    const bool restarted = std::getenv("CORVANE_TEST_RESTARTED") != nullptr;
    auto context = corvane::shell::testing::test_context();
    context.config.bundleIdentifier = argv[1];
    auto app = corvane::shell::Builder::make_default().build(std::move(context));
    if (!app) return 3;
    return (*app)->run([restarted](corvane::shell::AppHandle& handle, corvane::shell::RunEventKind kind) {
        if (kind != corvane::shell::RunEventKind::Ready) return;
        if (restarted) {
            std::puts("restarted");
            handle.exit(5);
            return;
        }
        std::puts("ready");
        setenv("CORVANE_TEST_RESTARTED", "1", 1);
        handle.restart();
        handle.exit(6);  // reached only when the exec failed
    });
}
