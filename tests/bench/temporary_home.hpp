// A fresh home folder for one started program, removed with everything in
// it, and the environment that sends the program's files there.
#pragma once

#include <string>
#include <vector>

namespace corvane::bench {

class TemporaryHome {
public:
    TemporaryHome();
    ~TemporaryHome();
    TemporaryHome(const TemporaryHome&) = delete;
    TemporaryHome& operator=(const TemporaryHome&) = delete;

    // Empty when no folder could be made.
    const std::string& path() const { return path_; }

    // This process's environment with HOME, the XDG folders, the X11 back
    // end and no accessibility bus set for a program living here.
    std::vector<std::string> environment() const;

private:
    std::string path_;
};

}  // namespace corvane::bench
