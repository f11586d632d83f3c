// The answering channel of one page request: resolve or reject, exactly once.
// Copies share one channel; the first answer wins and later ones are ignored,
// so a late answer (after the page or window is gone) is harmless.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "common/expected.hpp"

namespace corvane::shell {

using Json = nlohmann::json;  // objects keep their keys in byte order

struct Answer {
    bool ok = false;
    std::string payload;  // compact JSON text when ok, the error text otherwise
    ErrorKind kind = ErrorKind::internal;  // when not ok; the page sees only the text
};

class Responder {
public:
    using Sink = std::function<void(Answer)>;

    Responder() = default;  // answers go nowhere
    explicit Responder(Sink sink);

    void resolve(const Json& value) const;
    // A value already written as compact JSON text.
    void resolve_json(std::string json_text) const;
    void reject(const Error& error) const;
    // A command's value, or its error.
    void answer(const Expected<Json>& result) const;
    bool answered() const;

private:
    struct State {
        Sink sink;
        bool answered = false;
    };
    void send(Answer answer) const;
    std::shared_ptr<State> state_;
};

}  // namespace corvane::shell
