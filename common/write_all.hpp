// Writes the whole text to a descriptor, going on after short writes and
// interruptions. False on the first error, with errno set by it.
#pragma once

#include <string_view>

namespace corvane {

bool write_all(int fd, std::string_view text);

}  // namespace corvane
