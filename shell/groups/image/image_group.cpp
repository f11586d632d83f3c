// The image group. Images live in the shell's resource table under an id
// that belongs to the requesting web view. Arguments and results:
//   new        {rgba: [byte], width, height} -> rid
//   from_bytes {bytes: [byte]}                -> rid  (or the bytes as the payload)
//   from_path  {path}                         -> rid
//   rgba       {rid}                          -> [byte], straight RGBA rows
//   size       {rid}                          -> {width, height}
#include "shell/groups/core_groups.hpp"
#include "shell/groups/geometry_json.hpp"
#include "shell/api/image.hpp"

namespace corvane::shell {
namespace {

// The images live in the shell's resource table, which forgets a page's
// resources when the page goes; a page holds a bounded number and size.
class ImageGroup final : public Plugin {
public:
    std::string_view name() const override { return "image"; }
    const CommandTable& commands() const override { return commands_; }

private:
    // A page at its bound is refused before anything is decoded for it.
    template <class Make>
    static CommandTable::Answering storing(Make make) {
        return [make](Request& request, AppHandle& app) -> Expected<Json> {
            if (auto room = room_for_image(app.resources(), request.webview_label, 0); !room) return room.failure();
            return store(request, app, make(request));
        };
    }
    template <class Reader>
    static CommandTable::Answering reading(Reader reader) {
        return [reader](Request& request, AppHandle& app) { return read(request, app, reader); };
    }

    CommandTable commands_ = CommandTable()
        .on("new", storing(make_new))
        .on("from_bytes", storing(from_bytes))
        .on("from_path", storing(from_path))
        .on("rgba", reading([](const Image& i) { return Json(i.rgba()); }))
        .on("size", reading([](const Image& i) { return size_json({long(i.width()), long(i.height())}); }));

    static Expected<Image> make_new(const Request& request) {
        auto rgba = read_bytes_arg(request, "rgba");
        if (!rgba) return rgba.failure();
        auto width = read_unsigned_arg(request, "width");
        if (!width) return width.failure();
        auto height = read_unsigned_arg(request, "height");
        if (!height) return height.failure();
        return Image::from_rgba(std::move(*rgba), *width, *height);
    }

    static Expected<Image> from_bytes(const Request& request) {
        auto bytes = read_bytes_arg(request, "bytes");
        if (!bytes) return bytes.failure();
        return decode_image(*bytes);
    }

    static Expected<Image> from_path(const Request& request) {
        auto path = read_string_arg(request, "path");
        if (!path) return path.failure();
        return decode_image_file(*path);
    }

    static Expected<Json> store(const Request& request, AppHandle& app, Expected<Image> image) {
        if (!image) return image.failure();
        if (auto room = room_for_image(app.resources(), request.webview_label, image->held_bytes()); !room)
            return room.failure();
        return Json(app.resources().add(request.webview_label, std::make_shared<Image>(std::move(*image))));
    }

    template <class Reader>
    static Expected<Json> read(const Request& request, AppHandle& app, Reader reader) {
        auto rid = read_unsigned_arg(request, "rid");
        if (!rid) return rid.failure();
        auto image = app.resources().get<Image>(request.webview_label, *rid);
        if (!image) return image.failure();
        return reader(**image);
    }
};

}  // namespace

std::unique_ptr<Plugin> make_image_group() { return std::make_unique<ImageGroup>(); }

}  // namespace corvane::shell
