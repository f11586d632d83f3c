/*
 * Drives start-up. The builder is assembled first, the context is built on a separate large-stack
 * thread, the builder then consumes that context to make the application, and the event loop runs
 * until it exits. Any failure before the loop prints a message and aborts.
 */
#include "src/lib.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "config/build_context.hpp"
#include "src/app_assembly.hpp"
#include "src/embedded_assets.hpp"
#include "src/thread_with_stack.hpp"

namespace corvane::app {
namespace {

[[noreturn]] void fail_start(std::string_view message) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(message.size()), message.data());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void run() {
    shell::Builder builder = assemble_builder();

    // The context is built on a roomy stack of its own; the main thread waits.
    auto context = run_on_thread_with_stack(kContextThreadStackSize, kContextThreadName,
                                            [assets = make_embedded_asset_store()]() mutable {
                                                return config::build_context(std::move(assets));
                                            });
    // The outer result fails only when the thread could not start; the inner one fails when
    // building the context failed, and its message is printed as it stands.
    if (!context) fail_start("unable to create thread with 8MiB stack: " + context.error());
    if (!*context) fail_start(context->error());

    auto app = std::move(builder).build(std::move(**context));
    if (!app) fail_start("error while running POS application: " + app.error());

    const int exit_code = (*app)->run([](shell::AppHandle&, shell::RunEventKind) {});
    std::exit(exit_code);
}

}  // namespace corvane::app
