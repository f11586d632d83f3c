/*
 * Treats a page as local when its scheme is in the shell's list, else as remote keeping its URL.
 */
#include "shell/access/origin.hpp"

#include <algorithm>

namespace corvane::shell::access {

Origin classify_origin(const url::Url& page, std::span<const std::string_view> shell_schemes) {
    if (std::find(shell_schemes.begin(), shell_schemes.end(), page.scheme) != shell_schemes.end())
        return LocalOrigin{};
    return RemoteOrigin{page};
}

}  // namespace corvane::shell::access
