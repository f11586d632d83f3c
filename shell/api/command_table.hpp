// The commands of one plugin or command group, each declared once by name.
// The router asks the table both whether a command exists and how to run it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "common/expected.hpp"
#include "shell/api/responder.hpp"

namespace corvane::shell {

struct Request;
class AppHandle;

class CommandTable {
public:
    // Runs to completion and gives the command's value or error, which the
    // table answers at once.
    using Answering = std::function<Expected<Json>(Request&, AppHandle&)>;
    // Answers through request.responder itself, now or later (a dialog the
    // user closes, a transfer that finishes). The responder answers once.
    using Deferred = std::function<void(Request&, AppHandle&)>;

    // Declaring a name twice is a defect of the shell: it aborts at start-up,
    // when the tables are made, and never while serving a page.
    CommandTable& on(std::string name, Answering run);
    CommandTable& later(std::string name, Deferred run);

    bool contains(std::string_view name) const;
    // Runs the command; false when the table has no such command, in which
    // case nothing is answered.
    bool run(std::string_view name, Request& request, AppHandle& app) const;
    std::vector<std::string_view> names() const;

private:
    void add(std::string name, Deferred run);
    std::map<std::string, Deferred, std::less<>> commands_;
};

}  // namespace corvane::shell
