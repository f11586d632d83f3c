// The image group. Images live in the shell's resource table under an id
// that belongs to the requesting web view. Arguments and results:
//   new        {rgba: [byte], width, height} -> rid
//   from_bytes {bytes: [byte]}                -> rid  (or the bytes as the payload)
//   from_path  {path}                         -> rid
//   rgba       {rid}                          -> [byte], straight RGBA rows
//   size       {rid}                          -> {width, height}
#include "shell/core_groups.hpp"
#include "shell/geometry_json.hpp"
#include "shell/image.hpp"

namespace corvane::shell {
namespace {

// A raw payload takes precedence: if the request carries bytes they are returned as they are and
// `key` is not read. Otherwise the argument must be a JSON array of integers from 0 to 255; an
// absent argument, a non-array, or any element such as 256, -1 or 1.5 fails the whole read with
// one message.
Expected<std::vector<std::uint8_t>> read_bytes_arg(const Request& request, std::string_view key) {
    if (const auto* raw = std::get_if<std::vector<std::uint8_t>>(&request.payload)) return *raw;
    auto value = read_json_arg(request, key);
    if (!value) return Error{value.error()};
    // The first check caught a failed read; this one catches an absent argument or one that is not
    // an array.
    if (!value->has_value() || !(*value)->is_array()) return argument_error(request, key, "expected an array of bytes");
    std::vector<std::uint8_t> bytes;
    bytes.reserve((*value)->size());
    for (const auto& item : **value) {
        if (!item.is_number_integer() || item.get<std::int64_t>() < 0 || item.get<std::int64_t>() > 255)
            return argument_error(request, key, "expected an array of bytes");
        bytes.push_back(static_cast<std::uint8_t>(item.get<std::int64_t>()));
    }
    return bytes;
}

// Only JSON integers from 0 to UINT32_MAX pass, so the get<std::uint32_t> below cannot wrap:
// 4294967296 and -1 are rejected rather than truncated. Used for widths, heights and resource ids.
Expected<std::uint32_t> read_unsigned_arg(const Request& request, std::string_view key) {
    auto value = read_json_arg(request, key);
    if (!value) return Error{value.error()};
    if (!value->has_value() || !(*value)->is_number_integer() || (*value)->get<std::int64_t>() < 0 ||
        (*value)->get<std::int64_t>() > std::int64_t{UINT32_MAX})
        return argument_error(request, key, "expected a whole number of zero or more");
    return (*value)->get<std::uint32_t>();
}

// Also the resource table's keeper: a page's images go with the page.
class ImageGroup final : public Plugin, public PageState {
public:
    // The table is shared through a shared_ptr with the resources group, so a rid created here can
    // be closed there.
    explicit ImageGroup(std::shared_ptr<ResourceTable> resources) : resources_(std::move(resources)) {}
    // Passes the page's label to the table's forget_owner, so what the page stored under that
    // label goes with it.
    void forget_page(std::string_view webview_label) override { resources_->forget_owner(webview_label); }
    std::string_view name() const override { return "image"; }

    // Each handled command ends in one respond call carrying the result or the error; an unknown
    // command returns false and leaves the responder untouched.
    bool invoke(std::string_view command, Request& request, AppHandle&) override {
        Expected<Json> result = Json(nullptr);
        if (command == "new") result = store(request, make_new(request));
        else if (command == "from_bytes") result = store(request, from_bytes(request));
        else if (command == "from_path") result = store(request, from_path(request));
        else if (command == "rgba") result = read(request, [](const Image& i) { return Json(i.rgba()); });
        else if (command == "size")
            result = read(request, [](const Image& i) { return size_json({long(i.width()), long(i.height())}); });
        else return false;
        respond(request.responder, result);
        return true;
    }

private:
    // Arguments are read in the order rgba, width, height, and the first failure is returned;
    // whether the byte count fits width and height is for Image::from_rgba to decide.
    static Expected<Image> make_new(const Request& request) {
        auto rgba = read_bytes_arg(request, "rgba");
        if (!rgba) return Error{rgba.error()};
        auto width = read_unsigned_arg(request, "width");
        if (!width) return Error{width.error()};
        auto height = read_unsigned_arg(request, "height");
        if (!height) return Error{height.error()};
        return Image::from_rgba(std::move(*rgba), *width, *height);
    }

    // A raw payload reaches decode_image unchanged, through read_bytes_arg.
    static Expected<Image> from_bytes(const Request& request) {
        auto bytes = read_bytes_arg(request, "bytes");
        if (!bytes) return Error{bytes.error()};
        return decode_image(*bytes);
    }

    static Expected<Image> from_path(const Request& request) {
        auto path = read_string_arg(request, "path");
        if (!path) return Error{path.error()};
        return decode_image_file(*path);
    }

    // Takes the Expected so a creation error passes through unchanged; on success the image is
    // stored as a shared const under the requester's label and the answer is the rid the table
    // returns.
    Expected<Json> store(const Request& request, Expected<Image> image) {
        if (!image) return Error{image.error()};
        return Json(resources_->add(request.webview_label, std::make_shared<const Image>(std::move(*image))));
    }

    // The lookup uses the requester's label as well as the rid, so a page reads only what is kept
    // under its own label; the Reader turns the image into the JSON answer.
    template <class Reader>
    Expected<Json> read(const Request& request, Reader reader) {
        auto rid = read_unsigned_arg(request, "rid");
        if (!rid) return Error{rid.error()};
        auto image = resources_->get<Image>(request.webview_label, *rid);
        if (!image) return Error{image.error()};
        return reader(**image);
    }

    std::shared_ptr<ResourceTable> resources_;
};

// The resources group: `close {rid}` -> null releases a resource.
class ResourcesGroup final : public Plugin {
public:
    explicit ResourcesGroup(std::shared_ptr<ResourceTable> resources) : resources_(std::move(resources)) {}
    std::string_view name() const override { return "resources"; }

    // Only close is handled. A bad rid and a failed close both reject; a successful close resolves
    // with null. Each handled path returns true.
    bool invoke(std::string_view command, Request& request, AppHandle&) override {
        if (command != "close") return false;
        auto rid = read_unsigned_arg(request, "rid");
        if (!rid) {
            request.responder.reject(rid.error());
            return true;
        }
        if (auto closed = resources_->close(request.webview_label, *rid); !closed) request.responder.reject(closed.error());
        else request.responder.resolve(nullptr);
        return true;
    }

private:
    std::shared_ptr<ResourceTable> resources_;
};

}  // namespace

std::unique_ptr<Plugin> make_image_group(std::shared_ptr<ResourceTable> resources) {
    return std::make_unique<ImageGroup>(std::move(resources));
}

std::unique_ptr<Plugin> make_resources_group(std::shared_ptr<ResourceTable> resources) {
    return std::make_unique<ResourcesGroup>(std::move(resources));
}

}  // namespace corvane::shell
