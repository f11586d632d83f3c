/*
 * Parses a shortcut string into modifier flags plus one key named by its X keysym, and turns an
 * Accelerator back into menu text. parse_accelerator splits the text on '+', gives every part but
 * the last to apply_modifier and the last to key_name. Accelerator::text goes the other way, and
 * key_text maps a keysym back to a page spelling through the same named-key table.
 */
#include "shell/groups/menu/accelerator.hpp"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace corvane::shell {
namespace {

std::string lower(std::string_view text) {
    std::string out(text);
    // Each char is passed through unsigned char because std::tolower is undefined for negative
    // values other than EOF.
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return out;
}

// Named keys: the page's spelling (lower case) and the keysym name.
constexpr std::pair<std::string_view, std::string_view> kNamedKeys[] = {
    {"enter", "Return"},      {"return", "Return"},       {"escape", "Escape"},   {"esc", "Escape"},
    {"space", "space"},       {"tab", "Tab"},             {"backspace", "BackSpace"},
    {"delete", "Delete"},     {"insert", "Insert"},       {"home", "Home"},       {"end", "End"},
    {"pageup", "Page_Up"},    {"pagedown", "Page_Down"},  {"up", "Up"},           {"down", "Down"},
    {"left", "Left"},         {"right", "Right"},         {"plus", "plus"},       {"minus", "minus"},
    {"comma", "comma"},       {"period", "period"},       {"slash", "slash"},     {"backslash", "backslash"},
    {"semicolon", "semicolon"}, {"quote", "apostrophe"},  {"backquote", "grave"}, {"bracketleft", "bracketleft"},
    {"bracketright", "bracketright"}, {"equal", "equal"}, {"printscreen", "Print"}, {"pause", "Pause"},
};

// Single characters the page may write as they are.
constexpr std::pair<char, std::string_view> kPunctuation[] = {
    {'-', "minus"}, {'=', "equal"}, {',', "comma"}, {'.', "period"}, {'/', "slash"},
    {'\\', "backslash"}, {';', "semicolon"}, {'\'', "apostrophe"}, {'`', "grave"}, {'[', "bracketleft"},
    {']', "bracketright"}, {'+', "plus"},
};

Expected<std::string> key_name(std::string_view key) {
    // A single character is tried first: "A" gives "a", "7" stays "7", and "-" gives "minus". Any
    // other single character falls through to the spelled names below.
    if (key.size() == 1) {
        const unsigned char c = static_cast<unsigned char>(key[0]);
        if (std::isalpha(c)) return std::string(1, char(std::tolower(c)));
        if (std::isdigit(c)) return std::string(key);
        for (const auto& [character, name] : kPunctuation)
            if (character == key[0]) return std::string(name);
    }
    const std::string spelled = lower(key);
    // Function keys are 'f' followed by one or two digits, which also keeps std::stoi's input
    // short. "F5" gives "F5"; "F0" and "F25" pass this test but fail the 1 to 24 range and then
    // match no named key.
    if (spelled.size() >= 2 && spelled[0] == 'f' && std::all_of(spelled.begin() + 1, spelled.end(), ::isdigit) &&
        spelled.size() <= 3) {
        const int number = std::stoi(spelled.substr(1));
        if (number >= 1 && number <= 24) return "F" + std::to_string(number);
    }
    for (const auto& [page, name] : kNamedKeys)
        if (page == spelled) return std::string(name);
    return make_error(ErrorKind::argument, "unknown key \"" + std::string(key) + "\"");
}

// Returns false for an unknown name so the caller can report which part was wrong; giving a
// modifier twice only sets its flag again.
bool apply_modifier(Accelerator& accelerator, std::string_view part) {
    const std::string name = lower(part);
    if (name == "ctrl" || name == "control" || name == "cmdorctrl" || name == "commandorcontrol") accelerator.control = true;
    else if (name == "shift") accelerator.shift = true;
    else if (name == "alt" || name == "option") accelerator.alt = true;
    else if (name == "super" || name == "cmd" || name == "command" || name == "meta") accelerator.super = true;
    else return false;
    return true;
}

std::string key_text(const std::string& key) {
    // A single-character keysym is a letter or a digit, shown in upper case: "q" gives "Q".
    if (key.size() == 1) return std::string(1, char(std::toupper(static_cast<unsigned char>(key[0]))));
    // The first table entry with this keysym decides the spelling, so "Return" shows as "Enter"
    // and "grave" as "Backquote". Keys not in the table, such as "F5", are returned unchanged.
    for (const auto& [page, name] : kNamedKeys)
        if (name == key) {
            std::string text(page);
            text[0] = char(std::toupper(static_cast<unsigned char>(text[0])));
            return text;
        }
    return key;
}

}  // namespace

std::string Accelerator::text() const {
    std::string out;
    // Modifiers always appear in the order Ctrl, Shift, Alt, Super, whatever their order in the
    // parsed text.
    if (control) out += "Ctrl+";
    if (shift) out += "Shift+";
    if (alt) out += "Alt+";
    if (super) out += "Super+";
    return out + key_text(key);
}

Expected<Accelerator> parse_accelerator(std::string_view text) {
    const auto bad = [&](std::string_view why) {
        return make_error(ErrorKind::argument, "invalid accelerator \"" + std::string(text) + "\": " + std::string(why));
    };
    std::vector<std::string_view> parts;
    for (std::size_t start = 0;;) {
        // "Ctrl++" names the plus key: a "+" right after a separator is the key.
        std::size_t end = text.find('+', start == text.size() ? start : start + 1);
        if (end == std::string_view::npos) {
            parts.push_back(text.substr(start));
            break;
        }
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    Accelerator accelerator;
    // Every part but the last must be a modifier; "Foo+A" fails on "Foo" before the key is looked
    // at.
    for (std::size_t i = 0; i + 1 < parts.size(); ++i) {
        if (!apply_modifier(accelerator, parts[i])) return bad("unknown modifier \"" + std::string(parts[i]) + "\"");
    }
    const std::string_view key = parts.back();
    // Empty input and a trailing separator, as in "Ctrl+", both end here.
    if (key.empty()) return bad("no key");
    auto name = key_name(key);
    if (!name) return bad(name.error());
    accelerator.key = std::move(*name);
    return accelerator;
}

}  // namespace corvane::shell
