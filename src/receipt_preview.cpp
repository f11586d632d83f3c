#include "src/receipt_preview.hpp"

namespace corvane::app {
namespace {

bool is_continuation_byte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0U) == 0x80U; }

}  // namespace

std::string_view receipt_preview(std::string_view text) {
    if (text.size() <= RECEIPT_PREVIEW_LIMIT) return text;
    // text[cut] is the first byte left out; while it continues a character,
    // that character straddles the limit and is left out whole.
    std::size_t cut = RECEIPT_PREVIEW_LIMIT;
    while (cut > 0 && is_continuation_byte(text[cut])) --cut;
    return text.substr(0, cut);
}

}  // namespace corvane::app
