#include "shell/bridge/request_text.hpp"

#include <string>


namespace corvane::shell {
namespace {

// The library's own document builder, stopped as soon as the nesting passes
// the bound instead of after it has built the whole tree.
class DepthBoundedBuilder : public nlohmann::detail::json_sax_dom_parser<Json> {
public:
    using Base = nlohmann::detail::json_sax_dom_parser<Json>;
    explicit DepthBoundedBuilder(Json& result) : Base(result, false) {}

    bool start_object(std::size_t elements) { return enter() && Base::start_object(elements); }
    bool start_array(std::size_t elements) { return enter() && Base::start_array(elements); }
    bool end_object() {
        --depth_;
        return Base::end_object();
    }
    bool end_array() {
        --depth_;
        return Base::end_array();
    }
    template <class Exception>
    bool parse_error(std::size_t position, const std::string& token, const Exception& error) {
        message_ = error.what();
        return Base::parse_error(position, token, error);
    }

    bool too_deep() const { return too_deep_; }
    const std::string& message() const { return message_; }

private:
    bool enter() {
        if (++depth_ <= kMaxArgumentDepth) return true;
        too_deep_ = true;
        return false;
    }

    std::size_t depth_ = 0;
    bool too_deep_ = false;
    std::string message_;
};

}  // namespace

RequestText split_request_text(std::string_view text) {
    const auto line_end = text.find('\n');
    if (line_end == std::string_view::npos) return RequestText{text, std::nullopt};
    return RequestText{text.substr(0, line_end), text.substr(line_end + 1)};
}

Expected<Json> parse_arguments(std::string_view text) {
    SimdJsonReader reader;
    return parse_arguments(text, reader);
}

Expected<Json> parse_arguments(std::string_view text, SimdJsonReader& reader) {
    if (auto fast = reader.read(text, kMaxArgumentDepth)) return std::move(*fast);
    // Everything the fast road does not answer, errors included, is nlohmann's
    // to decide, so the accepted set and the error texts stay its own.
    Json value;
    DepthBoundedBuilder builder(value);
    if (Json::sax_parse(text, &builder)) return value;
    if (builder.too_deep())
        return make_error(ErrorKind::argument, "nested deeper than " + std::to_string(kMaxArgumentDepth) + " levels");
    return make_error(ErrorKind::argument, "not valid JSON (" + builder.message() + ")");
}

}  // namespace corvane::shell
