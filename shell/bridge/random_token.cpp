/*
 * Draws random bytes from getentropy in chunks and writes them as lower-case hex, two characters
 * per byte. It also compares texts through CRYPTO_memcmp, so the time taken does not stop early at
 * the first differing byte.
 */
#include "shell/bridge/random_token.hpp"

#include <openssl/crypto.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <algorithm>
#include <cstring>
#include <vector>

namespace corvane::shell {

// Asking for zero bytes makes no system call and returns an empty string.
Expected<std::string> random_hex(std::size_t bytes) {
    std::vector<std::uint8_t> raw(bytes);
    // getentropy hands out at most 256 bytes per call.
    for (std::size_t done = 0; done < bytes;) {
        // A request for 600 bytes is filled as 256, 256, then 88.
        const std::size_t chunk = std::min<std::size_t>(256, bytes - done);
        if (getentropy(raw.data() + done, chunk) != 0)
            return make_error(std::string("no random bytes from the system: ") + std::strerror(errno));
        done += chunk;
    }
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string text;
    text.reserve(bytes * 2);
    for (std::uint8_t byte : raw) {
        // The high nibble is written first, so byte 0x3f becomes "3f".
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 0x0f]);
    }
    return text;
}

bool equal_in_constant_time(std::string_view a, std::string_view b) {
    // The length of the key is no secret; its bytes are.
    if (a.size() != b.size()) return false;
    return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace corvane::shell
