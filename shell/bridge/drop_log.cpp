/*
 * Rate-limits drop lines in fixed one-second windows: a window starts at construction or at the
 * first drop after the previous window ended, and the count of held-back lines is written just
 * before the next line that gets through.
 */
#include "shell/bridge/drop_log.hpp"

#include <cstdio>
#include <string>

namespace corvane::shell {

namespace {

void to_stderr(std::string_view line) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
}

}  // namespace

DropLog::DropLog() : DropLog(to_stderr, [] { return std::chrono::steady_clock::now(); }) {}

DropLog::DropLog(Clock clock) : DropLog(to_stderr, std::move(clock)) {}

DropLog::DropLog(Sink sink, Clock clock) : sink_(std::move(sink)), clock_(std::move(clock)), window_start_(clock_()) {}

DropLog::~DropLog() {
    if (sink_) tell_held_back();
}

void DropLog::dropped(std::string_view reason) {
    const auto now = clock_();
    if (now - window_start_ >= std::chrono::seconds(1)) {
        tell_held_back();
        window_start_ = now;
        written_in_window_ = 0;
    }
    // With five lines a second, eight drops inside one window write five lines; the first drop
    // after the window ends writes the held-back count of three, then its own line.
    if (written_in_window_ == kDropLinesPerSecond) {
        ++held_back_;
        return;
    }
    ++written_in_window_;
    sink_("page request dropped: " + std::string(reason));
}

void DropLog::tell_held_back() {
    if (held_back_ == 0) return;
    sink_("page requests dropped: " + std::to_string(held_back_) + " more not shown");
    held_back_ = 0;
}

}  // namespace corvane::shell
