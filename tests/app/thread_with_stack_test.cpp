/*
 * Tests run_on_thread_with_stack. The function passed in runs on a separate thread, which reads
 * back its own stack size and name. Its result, even a move-only one, comes back wrapped in an
 * Expected. An over-long name is cut, and a stack too large to allocate yields an error without
 * running the function. The last test uses the same call to build the application context from the
 * embedded assets, then checks that it serves the index page and lists a main window.
 */
#include "src/thread_with_stack.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>

#include <pthread.h>

#include "config/build_context.hpp"
#include "src/app_assembly.hpp"
#include "src/embedded_assets.hpp"

namespace corvane::app {
namespace {

// Filled in on the worker thread and returned by value; the unique_ptr member makes the type
// move-only, so these tests also cover results that cannot be copied.
struct ThreadFacts {
    std::size_t stack_size = 0;
    std::string name;
    std::thread::id id;
    std::unique_ptr<int> payload;  // results may be move-only, like the context
};

ThreadFacts facts_of_current_thread() {
    ThreadFacts facts;
    pthread_attr_t attributes;
    // If the attributes cannot be read, stack_size stays 0 and the stack-size expectation in the
    // first test fails.
    if (pthread_getattr_np(pthread_self(), &attributes) == 0) {
        pthread_attr_getstacksize(&attributes, &facts.stack_size);
        pthread_attr_destroy(&attributes);
    }
    // Sixteen bytes hold the longest Linux thread name, fifteen characters plus the terminator;
    // the zero fill leaves an empty name if the call fails.
    char name[16] = {};
    pthread_getname_np(pthread_self(), name, sizeof name);
    facts.name = name;
    facts.id = std::this_thread::get_id();
    facts.payload = std::make_unique<int>(42);
    return facts;
}

TEST(ContextThread, RunsOnItsOwnNamedThreadWithAnEightMebibyteStack) {
    auto facts = run_on_thread_with_stack(kContextThreadStackSize, kContextThreadName, facts_of_current_thread);
    ASSERT_TRUE(facts) << facts.error();
    // 8'388'608 is 8 × 1024 × 1024 bytes; GE rather than EQ lets the reported size exceed the
    // requested one.
    EXPECT_GE(facts->stack_size, 8'388'608u);
    EXPECT_EQ(facts->name, kContextThreadName);
    EXPECT_LE(facts->name.size(), 15u);
    EXPECT_NE(facts->id, std::this_thread::get_id());
    ASSERT_TRUE(facts->payload);
    EXPECT_EQ(*facts->payload, 42);
}

TEST(ContextThread, TooLongANameIsCutToWhatAThreadNameHolds) {
    auto facts = run_on_thread_with_stack(1 << 20, "a-name-well-over-fifteen-bytes", facts_of_current_thread);
    ASSERT_TRUE(facts) << facts.error();
    // The thirty-character name keeps only its first fifteen characters, "a-name-well-ove".
    EXPECT_EQ(facts->name, "a-name-well-ove");
}

TEST(ContextThread, AThreadThatCannotStartIsAnErrorAndTheFunctionNeverRuns) {
    bool ran = false;
    // More stack than the address space has.
    auto result = run_on_thread_with_stack(std::size_t{1} << 62, "too-big", [&] {
        ran = true;
        return 1;
    });
    // Thread creation fails before the function is called, so ran stays false and the error must
    // carry a non-empty message.
    EXPECT_FALSE(result);
    EXPECT_FALSE(ran);
    if (!result) {
        EXPECT_FALSE(result.error().empty());
    }
}

TEST(ContextThread, BuildsTheApplicationContextAndHandsItBack) {
    auto context = run_on_thread_with_stack(kContextThreadStackSize, kContextThreadName,
                                            [assets = make_embedded_asset_store()]() mutable {
                                                return config::build_context(std::move(assets));
                                            });
    ASSERT_TRUE(context) << context.error();
    // Two layers: the outer Expected is the thread's outcome, the inner one is build_context's own
    // result.
    ASSERT_TRUE(*context) << context->error();
    const config::AppContext& built = **context;
    ASSERT_TRUE(built.assets);
    EXPECT_TRUE(built.assets->load("/index.html").has_value());
    ASSERT_FALSE(built.config.windows.empty());
    EXPECT_EQ(built.config.windows.front().label, "main");
}

}  // namespace
}  // namespace corvane::app
