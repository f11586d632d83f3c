// Runs a piece of code with standard output going into a pipe and hands back
// what it wrote.
#pragma once

#include <functional>
#include <string>

namespace corvane::test {

std::string capture_stdout(const std::function<void()>& code);

}  // namespace corvane::test
