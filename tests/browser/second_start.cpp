// Starts the shell a second time under the application id given as the only
// argument. Prints "ready" if its own loop became ready, which a second start
// must never do: it hands over to the running instance and ends.
#include <cstdio>

#include "harness.hpp"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    auto context = corvane::shell::testing::test_context();
    context.config.bundleIdentifier = argv[1];
    auto app = corvane::shell::Builder::make_default().build(std::move(context));
    if (!app) return 3;
    return (*app)->run([](corvane::shell::AppHandle& handle, corvane::shell::RunEventKind kind) {
        if (kind != corvane::shell::RunEventKind::Ready) return;
        std::puts("ready");
        handle.exit(4);
    });
}
