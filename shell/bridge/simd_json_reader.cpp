#include "shell/bridge/simd_json_reader.hpp"

#include <simdjson.h>

#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace corvane::shell {
namespace {

namespace dom = simdjson::dom;

class Converter {
public:
    Converter(std::string_view text, std::size_t max_depth) : text_(text), max_depth_(max_depth) {}

    // Recursion is bounded by max_depth: a deeper container stops the walk.
    bool convert(dom::element element, Json& out, std::size_t depth) {
        switch (element.type()) {
            case dom::element_type::ARRAY: {
                if (depth >= max_depth_) return false;
                out = Json::array();
                auto& items = out.get_ref<Json::array_t&>();
                const dom::array array(element);
                for (dom::element child : array) {
                    items.emplace_back();
                    if (!convert(child, items.back(), depth + 1)) return false;
                }
                return true;
            }
            case dom::element_type::OBJECT: {
                if (depth >= max_depth_) return false;
                out = Json::object();
                auto& fields = out.get_ref<Json::object_t&>();
                // Assignment keeps the last of repeated keys, as nlohmann's parser does.
                const dom::object object(element);
                for (dom::key_value_pair field : object) {
                    Json value;
                    if (!convert(field.value, value, depth + 1)) return false;
                    fields[std::string(field.key)] = std::move(value);
                }
                return true;
            }
            case dom::element_type::STRING:
                out = std::string(std::string_view(element));
                return true;
            case dom::element_type::INT64: {
                const auto value = std::int64_t(element);
                if (value < 0) {
                    out = value;
                    return true;
                }
                // nlohmann reads "-0" as a signed zero integer and "0" as an
                // unsigned one; simdjson gives int64 0 for both.
                if (value == 0 && may_hold_negative_zero()) return false;
                out = static_cast<std::uint64_t>(value);
                return true;
            }
            case dom::element_type::UINT64:
                out = std::uint64_t(element);
                return true;
            case dom::element_type::DOUBLE:
                out = double(element);
                return true;
            case dom::element_type::BOOL:
                out = bool(element);
                return true;
            case dom::element_type::NULL_VALUE:
                out = nullptr;
                return true;
        }
        return false;
    }

private:
    bool may_hold_negative_zero() {
        if (!negative_zero_seen_) negative_zero_seen_ = text_.find("-0") != std::string_view::npos;
        return *negative_zero_seen_;
    }

    std::string_view text_;
    std::size_t max_depth_;
    std::optional<bool> negative_zero_seen_;
};

}  // namespace

// Texts above this size get buffers of their own, given back after the
// parse, so that one huge request does not keep its memory for good.
constexpr std::size_t kKeptCapacity = std::size_t{4} << 20;

struct SimdJsonReader::Buffers {
    dom::parser parser;
    std::vector<char> padded;
};

SimdJsonReader::SimdJsonReader() : buffers_(std::make_unique<Buffers>()) {}
SimdJsonReader::~SimdJsonReader() = default;

std::optional<Json> SimdJsonReader::read(std::string_view text, std::size_t max_depth) {
    std::unique_ptr<Buffers> one_off;
    Buffers& buffers = text.size() <= kKeptCapacity ? *buffers_ : *(one_off = std::make_unique<Buffers>());
    // simdjson's own bound, one past ours, keeps its stack small; the exact
    // bound is checked while converting.
    if (buffers.parser.capacity() < text.size() || buffers.parser.max_depth() != max_depth + 1) {
        if (buffers.parser.allocate(text.size(), max_depth + 1) != simdjson::SUCCESS) return std::nullopt;
    }
    // The parser reads ahead of the text's end: the padded copy gives it room.
    buffers.padded.resize(text.size() + simdjson::SIMDJSON_PADDING);
    std::memcpy(buffers.padded.data(), text.data(), text.size());
    std::memset(buffers.padded.data() + text.size(), 0, simdjson::SIMDJSON_PADDING);
    dom::element root;
    if (buffers.parser.parse(buffers.padded.data(), text.size(), false).get(root) != simdjson::SUCCESS)
        return std::nullopt;
    Json value;
    Converter converter(text, max_depth);
    if (!converter.convert(root, value, 0)) return std::nullopt;
    return value;
}

}  // namespace corvane::shell
