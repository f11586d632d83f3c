/*
 * Keeps a name-ordered map of commands, all stored in the deferred form. An answering command is
 * wrapped so that its result is sent through the request's responder as soon as it returns. The
 * transparent comparator lets lookups take a string_view without building a string.
 */
#include "shell/api/command_table.hpp"

#include <cstdio>
#include <cstdlib>

#include "shell/api/request.hpp"

namespace corvane::shell {

void CommandTable::add(std::string name, Deferred run) {
    // A duplicate aborts rather than replacing, so a later declaration can never quietly shadow an
    // earlier one.
    if (commands_.contains(name)) {
        std::fprintf(stderr, "command %s declared twice\n", name.c_str());
        std::abort();
    }
    commands_.emplace(std::move(name), std::move(run));
}

CommandTable& CommandTable::on(std::string name, Answering run) {
    add(std::move(name), [run = std::move(run)](Request& request, AppHandle& app) {
        request.responder.answer(run(request, app));
    });
    return *this;
}

CommandTable& CommandTable::later(std::string name, Deferred run) {
    add(std::move(name), std::move(run));
    return *this;
}

bool CommandTable::contains(std::string_view name) const { return commands_.find(name) != commands_.end(); }

bool CommandTable::run(std::string_view name, Request& request, AppHandle& app) const {
    const auto found = commands_.find(name);
    if (found == commands_.end()) return false;
    found->second(request, app);
    return true;
}

// The names view the map's keys, so they stay valid only while the table is unchanged.
std::vector<std::string_view> CommandTable::names() const {
    std::vector<std::string_view> names;
    names.reserve(commands_.size());
    for (const auto& [name, run] : commands_) names.push_back(name);
    return names;
}

}  // namespace corvane::shell
