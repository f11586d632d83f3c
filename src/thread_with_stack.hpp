// Runs one function on a thread of its own with a chosen stack, and waits for it.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include "common/expected.hpp"

namespace corvane::app {

// Starts a thread with the given stack size and name (cut to the 15 bytes a
// thread name may have), runs the body on it and joins it before returning.
// The error, when the thread cannot be started, is the system's description
// of why.
Expected<void> run_joined_thread(std::size_t stack_size, std::string name, std::function<void()> body);

// The same, handing back what the function returns.
template <class Function>
Expected<std::invoke_result_t<Function&>> run_on_thread_with_stack(std::size_t stack_size, std::string name,
                                                                   Function function) {
    using Result = std::invoke_result_t<Function&>;
    std::optional<Result> result;
    // The caller waits for the thread, so borrowing locals here is safe.
    auto ran = run_joined_thread(stack_size, std::move(name), [&] { result.emplace(function()); });
    if (!ran) return ran.failure();
    return std::move(*result);
}

}  // namespace corvane::app
