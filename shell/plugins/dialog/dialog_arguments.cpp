/*
 * Reads the arguments of the dialog commands out of a Request and turns them into the dialog
 * structs that DialogHost takes. Small readers handle flags, the box kind and file filters. Two
 * shared readers build the text common to message and question boxes and the settings common to
 * open and save dialogs, and the public readers put these together. Each step hands back the first
 * failure unchanged, so the page sees the error of the first bad argument in read order. An
 * optional argument that is absent, and in most cases one that is null, takes its default.
 */
#include "shell/plugins/dialog/dialog_arguments.hpp"

#include <string>

namespace corvane::shell::plugins {
namespace {

// Both an absent argument and an explicit null read as false. Any other non-boolean value is an
// argument error that names the JSON type it found.
Expected<bool> read_flag(const Request& request, std::string_view key) {
    auto value = read_json_arg(request, key);
    if (!value) return value.failure();
    if (!value->has_value() || (*value)->is_null()) return false;
    if (!(*value)->is_boolean())
        return argument_error(request, key, std::string("expected a boolean, found ") + (*value)->type_name());
    return (*value)->get<bool>();
}

// An absent kind means info. Only the three exact lowercase words are accepted, so "Info" or
// "warn" is an error that quotes the word the page sent.
Expected<MessageKind> read_kind(const Request& request) {
    auto kind = read_optional_string_arg(request, "kind");
    if (!kind) return kind.failure();
    if (!kind->has_value() || **kind == "info") return MessageKind::info;
    if (**kind == "warning") return MessageKind::warning;
    if (**kind == "error") return MessageKind::error;
    return argument_error(request, "kind", "expected \"info\", \"warning\" or \"error\", found \"" + **kind + "\"");
}

// An absent or null `filters` gives an empty list. Otherwise every entry must be an object with a
// string `name` and an array `extensions` of non-empty strings. Example: [{"name": "Text",
// "extensions": ["txt"]}] gives one filter, while an extension of "" rejects the whole list.
Expected<std::vector<FileFilter>> read_filters(const Request& request) {
    auto value = read_json_arg(request, "filters");
    if (!value) return value.failure();
    std::vector<FileFilter> filters;
    if (!value->has_value() || (*value)->is_null()) return filters;
    const Json& list = **value;
    // Every shape error in the list gets this one message, whatever part was wrong.
    const auto malformed = [&] {
        return argument_error(request, "filters", "expected a list of {name: string, extensions: [string]}");
    };
    if (!list.is_array()) return malformed();
    for (const Json& entry : list) {
        if (!entry.is_object() || !entry.contains("name") || !entry["name"].is_string() ||
            !entry.contains("extensions") || !entry["extensions"].is_array())
            return malformed();
        // The name is not checked for emptiness, and an empty extensions array is accepted.
        FileFilter filter{entry["name"].get<std::string>(), {}};
        for (const Json& extension : entry["extensions"]) {
            if (!extension.is_string() || extension.get<std::string>().empty()) return malformed();
            filter.extensions.push_back(extension.get<std::string>());
        }
        filters.push_back(std::move(filter));
    }
    return filters;
}

// `message`, and optional `title` and `kind`.
Expected<BoxText> read_box_text(const Request& request) {
    auto message = read_string_arg(request, "message");
    if (!message) return message.failure();
    auto title = read_optional_string_arg(request, "title");
    if (!title) return title.failure();
    // The kind is read after the message and the title, so a missing message is reported before a
    // bad kind.
    auto kind = read_kind(request);
    if (!kind) return kind.failure();
    return BoxText{std::move(*message), std::move(*title), *kind};
}

// Optional `title`, `filters` and `defaultPath`.
Expected<ChooserSettings> read_chooser_settings(const Request& request) {
    auto title = read_optional_string_arg(request, "title");
    if (!title) return title.failure();
    auto filters = read_filters(request);
    if (!filters) return filters.failure();
    auto default_path = read_optional_string_arg(request, "defaultPath");
    if (!default_path) return default_path.failure();
    return ChooserSettings{std::move(*title), std::move(*filters), std::move(*default_path)};
}

}  // namespace

// The box text is read first and then the optional OK label.
Expected<MessageDialog> read_message_dialog(const Request& request) {
    auto text = read_box_text(request);
    if (!text) return text.failure();
    auto ok_label = read_optional_string_arg(request, "okLabel");
    if (!ok_label) return ok_label.failure();
    return MessageDialog{std::move(*text), std::move(*ok_label)};
}

Expected<QuestionDialog> read_question_dialog(const Request& request) {
    auto text = read_box_text(request);
    if (!text) return text.failure();
    // Both button labels are optional; whatever is absent is left to the host.
    auto yes_label = read_optional_string_arg(request, "yesLabel");
    if (!yes_label) return yes_label.failure();
    auto no_label = read_optional_string_arg(request, "noLabel");
    if (!no_label) return no_label.failure();
    return QuestionDialog{std::move(*text), std::move(*yes_label), std::move(*no_label)};
}

Expected<OpenDialog> read_open_dialog(const Request& request) {
    auto settings = read_chooser_settings(request);
    if (!settings) return settings.failure();
    // The two flags are read only after the chooser settings have passed.
    auto directory = read_flag(request, "directory");
    if (!directory) return directory.failure();
    auto multiple = read_flag(request, "multiple");
    if (!multiple) return multiple.failure();
    return OpenDialog{std::move(*settings), *directory, *multiple};
}

Expected<SaveDialog> read_save_dialog(const Request& request) {
    auto settings = read_chooser_settings(request);
    if (!settings) return settings.failure();
    return SaveDialog{std::move(*settings)};
}

}  // namespace corvane::shell::plugins
