// The fast road for request arguments: simdjson reads the text, and its
// document becomes the Json value the rest of the program uses, each string
// copied once instead of being built up character by character.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

#include "shell/api/responder.hpp"

namespace corvane::shell {

class SimdJsonReader {
public:
    SimdJsonReader();
    ~SimdJsonReader();
    SimdJsonReader(const SimdJsonReader&) = delete;
    SimdJsonReader& operator=(const SimdJsonReader&) = delete;

    // The value nlohmann's parser would give for `text`, with the same types
    // (integer, unsigned, floating) throughout, or none. None covers all
    // this road cannot answer exactly: text simdjson refuses (including what
    // nlohmann would accept, such as integers beyond 64 bits), nesting deeper
    // than max_depth, and a negative zero integer, which simdjson's document
    // cannot tell apart from zero. The caller then asks nlohmann, whose
    // answer (and error text) stays the reference.
    std::optional<Json> read(std::string_view text, std::size_t max_depth);

private:
    // The parser's buffers and the padded copy of the text, kept from one
    // request to the next: memory the system hands out fresh costs a page
    // fault per page, which for a large request is more than the parse.
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};

}  // namespace corvane::shell
