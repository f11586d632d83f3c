// The lines about page messages the bridge drops. Any frame of any page can
// post messages, so a flood of them must not become a flood on standard
// error: at most kDropLinesPerSecond lines a second, and what is held back is
// counted and told in one line with the next line written (or when the log
// goes).
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string_view>

namespace corvane::shell {

inline constexpr unsigned kDropLinesPerSecond = 5;

class DropLog {
public:
    using Clock = std::function<std::chrono::steady_clock::time_point()>;
    using Sink = std::function<void(std::string_view line)>;

    // Standard error and the steady clock.
    DropLog();
    // Standard error and another clock.
    explicit DropLog(Clock clock);
    DropLog(Sink sink, Clock clock);
    ~DropLog();
    DropLog(DropLog&&) = default;
    DropLog& operator=(DropLog&&) = delete;

    void dropped(std::string_view reason);

private:
    void tell_held_back();

    Sink sink_;
    Clock clock_;
    std::chrono::steady_clock::time_point window_start_{};
    unsigned written_in_window_ = 0;
    std::uint64_t held_back_ = 0;
};

}  // namespace corvane::shell
