// The hash-source form a content security policy accepts for inline text:
// 'sha256-' followed by the base64 of the text's SHA-256. The build writes
// it for the start page and the tests recompute it, so both share this one.
#pragma once

#include <openssl/evp.h>

#include <string>
#include <string_view>

namespace corvane::tools {

inline std::string sha256_hash_source(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    unsigned char encoded[4 * ((EVP_MAX_MD_SIZE + 2) / 3) + 1];
    EVP_EncodeBlock(encoded, digest, static_cast<int>(length));
    return "'sha256-" + std::string(reinterpret_cast<char*>(encoded)) + "'";
}

}  // namespace corvane::tools
