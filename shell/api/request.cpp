/*
 * Reads command arguments out of a page request for plugins and handlers. Each reader goes through
 * find_arg, which fails on a byte payload or a payload that is not an object and otherwise gives a
 * pointer into the request's own JSON, or null for a missing key. The reader then decides whether
 * a missing key is an error and checks the value's type or range, building every failure with
 * argument_error.
 */
#include "shell/api/request.hpp"

namespace corvane::shell {
namespace {

std::string type_name(const Json& value) { return value.type_name(); }

}  // namespace

// For key `path`, command `open` and reason `missing required key` the text is: invalid argument
// `path` for command `open`: missing required key.
Error argument_error(const Request& request, std::string_view key, std::string_view reason) {
    return make_error(ErrorKind::argument, "invalid argument `" + std::string(key) + "` for command `" + request.command +
                      "`: " + std::string(reason));
}

namespace {

// The value under `key` where it lies in the request, or null when missing;
// the readers convert from there, so no argument is copied on the way.
Expected<const Json*> find_arg(const Request& request, std::string_view key) {
    // A request carrying raw bytes fails every key, including the optional readers, since there is
    // no object to look in.
    const Json* args = std::get_if<Json>(&request.payload);
    if (!args) return argument_error(request, key, "the page sent a byte payload where a value was expected");
    if (!args->is_object()) return argument_error(request, key, "the arguments are not an object");
    const auto it = args->find(key);
    return it == args->end() ? nullptr : &*it;
}

Expected<const Json*> find_string_arg(const Request& request, std::string_view key) {
    auto value = find_arg(request, key);
    if (!value) return value.failure();
    if (!*value) return argument_error(request, key, "missing required key");
    if (!(*value)->is_string()) return argument_error(request, key, "expected a string, found " + type_name(**value));
    return *value;
}

}  // namespace

Expected<std::optional<Json>> read_json_arg(const Request& request, std::string_view key) {
    auto value = find_arg(request, key);
    if (!value) return value.failure();
    // A missing key gives an empty optional, but a JSON null under the key comes back as a held
    // null value.
    if (!*value) return std::optional<Json>{};
    return std::optional<Json>{**value};
}

Expected<std::string> read_string_arg(const Request& request, std::string_view key) {
    auto value = find_string_arg(request, key);
    if (!value) return value.failure();
    return (*value)->get<std::string>();
}

Expected<std::string> take_string_arg(Request& request, std::string_view key) {
    // The checks run before the move, so a request that fails them keeps its argument untouched.
    if (auto checked = find_string_arg(request, key); !checked) return checked.failure();
    // The request owns its arguments; moving the text out spares a copy of
    // what may be megabytes.
    return std::move(std::get<Json>(request.payload).find(key)->get_ref<std::string&>());
}

Expected<std::optional<std::string>> read_optional_string_arg(const Request& request, std::string_view key) {
    auto value = find_arg(request, key);
    if (!value) return value.failure();
    // Missing and null both give nothing; a number or object under the key is an error, not
    // nothing.
    if (!*value || (*value)->is_null()) return std::optional<std::string>{};
    if (!(*value)->is_string())
        return argument_error(request, key, "expected a string or null, found " + type_name(**value));
    return std::optional<std::string>{(*value)->get<std::string>()};
}

Expected<std::vector<std::uint8_t>> read_bytes_arg(const Request& request, std::string_view key) {
    // A raw payload is used whatever the key, and is copied out of the request.
    if (const auto* raw = std::get_if<std::vector<std::uint8_t>>(&request.payload)) return *raw;
    auto value = find_arg(request, key);
    if (!value) return value.failure();
    if (!*value || !(*value)->is_array()) return argument_error(request, key, "expected an array of bytes");
    std::vector<std::uint8_t> bytes;
    bytes.reserve((*value)->size());
    for (const auto& item : **value) {
        // Each element must be a whole number from 0 to 255: [1, 256] fails on 256 and [1.5] fails
        // as not whole; one bad element rejects the whole array.
        if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)
            return argument_error(request, key, "expected an array of bytes");
        bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
    }
    return bytes;
}

Expected<bool> read_bool_arg(const Request& request, std::string_view key) {
    auto value = find_arg(request, key);
    if (!value) return value.failure();
    if (!*value || !(*value)->is_boolean()) return argument_error(request, key, "expected a boolean");
    return (*value)->get<bool>();
}

Expected<std::uint32_t> read_unsigned_arg(const Request& request, std::string_view key) {
    auto value = find_arg(request, key);
    if (!value) return value.failure();
    // The range is checked on the signed 64-bit value before narrowing, so -1 and 4294967296 are
    // rejected instead of wrapping into 32 bits.
    if (!*value || !(*value)->is_number_integer() || (*value)->get<std::int64_t>() < 0 ||
        (*value)->get<std::int64_t>() > std::int64_t{UINT32_MAX})
        return argument_error(request, key, "expected a whole number of zero or more");
    return (*value)->get<std::uint32_t>();
}

}  // namespace corvane::shell
