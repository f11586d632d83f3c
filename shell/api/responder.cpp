/*
 * Every answer path funnels into send, which lets only the first answer through across all copies
 * of a responder.
 */
#include "shell/api/responder.hpp"

namespace corvane::shell {

Responder::Responder(Sink sink) : state_(std::make_shared<State>(State{std::move(sink), false})) {}

void Responder::send(Answer answer) const {
    // The flag is set before the sink runs, so an answer sent again from inside the sink is
    // ignored.
    if (!state_ || state_->answered) return;
    state_->answered = true;
    // The sink may drop the last reference to state_; move it out first.
    Sink sink = std::move(state_->sink);
    if (sink) sink(std::move(answer));
}

void Responder::resolve(const Json& value) const { send(Answer{true, value.dump()}); }
void Responder::resolve_json(std::string json_text) const { send(Answer{true, std::move(json_text)}); }
// The error kind travels with the answer; only the message becomes the payload.
void Responder::reject(const Error& error) const { send(Answer{false, error.message, error.kind}); }
void Responder::answer(const Expected<Json>& result) const {
    if (result) resolve(*result);
    else reject(result.failure());
}
bool Responder::answered() const { return state_ && state_->answered; }

}  // namespace corvane::shell
