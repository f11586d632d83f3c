#include "src/thread_with_stack.hpp"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <pthread.h>

namespace corvane::app {
namespace {

// Longest thread name without its terminating zero.
constexpr std::size_t kThreadNameMax = 15;

struct ThreadStart {
    std::string name;
    std::function<void()> body;
};

void name_current_thread(const std::string& name) {
    // A thread runs just as well without a name; a failure here is ignored.
#if defined(__APPLE__)
    pthread_setname_np(name.c_str());
#else
    pthread_setname_np(pthread_self(), name.c_str());
#endif
}

extern "C" void* thread_entry(void* argument) {
    auto* start = static_cast<ThreadStart*>(argument);
    name_current_thread(start->name);
    start->body();
    return nullptr;
}

Error system_error(int code) { return make_error(std::strerror(code)); }

struct ThreadAttributes {
    pthread_attr_t attributes{};
    int init_result = pthread_attr_init(&attributes);
    ~ThreadAttributes() {
        if (init_result == 0) pthread_attr_destroy(&attributes);
    }
    ThreadAttributes() = default;
    ThreadAttributes(const ThreadAttributes&) = delete;
    ThreadAttributes& operator=(const ThreadAttributes&) = delete;
};

}  // namespace

Expected<void> run_joined_thread(std::size_t stack_size, std::string name, std::function<void()> body) {
    if (name.size() > kThreadNameMax) name.resize(kThreadNameMax);
    ThreadStart start{std::move(name), std::move(body)};

    ThreadAttributes attributes;
    if (attributes.init_result != 0) return system_error(attributes.init_result);
    if (const int failed = pthread_attr_setstacksize(&attributes.attributes, stack_size))
        return system_error(failed);

    pthread_t thread{};
    if (const int failed = pthread_create(&thread, &attributes.attributes, thread_entry, &start))
        return system_error(failed);
    // The thread borrows `start` from this frame, so returning while it might
    // still run is not an option. Joining a thread just made here, which
    // nobody else joins, does not fail in practice.
    if (pthread_join(thread, nullptr) != 0) std::abort();
    return {};
}

}  // namespace corvane::app
