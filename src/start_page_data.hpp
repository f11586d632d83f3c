// The start page as compiled in by the build (see tools/embed_page.cpp).
#pragma once

#include <cstddef>
#include <cstdint>

namespace corvane::app::start_page {

extern const std::uint8_t kCompressed[];
extern const std::size_t kCompressedSize;
extern const std::size_t kPageSize;  // decompressed
extern const char kPath[];
extern const char kScriptDigest[];

}  // namespace corvane::app::start_page
