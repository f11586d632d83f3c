/*
 * Builds and edits the menu tree. make checks a node's options against its kind. insert and the
 * removals move shared nodes in and out of a holder's items, keeping each child's raw parent
 * pointer in step. Every successful edit calls changed, which walks up the parent chain and runs
 * the observers of this node and of each ancestor. check_can_hold keeps each node under at most
 * one holder and keeps the tree free of loops, and it runs before insert touches anything. One
 * kind-name table serves both lookups and the wording of wrong_kind errors.
 */
#include "shell/groups/menu/menu_node.hpp"

#include <algorithm>
#include <set>

namespace corvane::shell {
namespace {

// Each kind appears once, so the two lookups below are inverses. A kind absent from this table
// gets an empty name and cannot be found by name.
constexpr std::pair<MenuKind, std::string_view> kKindNames[] = {
    {MenuKind::menu, "menu"},           {MenuKind::submenu, "submenu"},     {MenuKind::normal, "normal"},
    {MenuKind::check, "check"},         {MenuKind::icon, "icon"},           {MenuKind::separator, "separator"},
    {MenuKind::predefined, "predefined"},
};

// Names the node and its kind. For example, a normal item with id save given a check state reads
// "menu item save is a normal and cannot be checked".
Error wrong_kind(const MenuNode& node, std::string_view what) {
    return make_error(ErrorKind::argument,
                      "menu item " + node.id() + " is a " + std::string(menu_kind_name(node.kind())) + " and " +
                          std::string(what));
}

}  // namespace

// Linear scan with exact matching; an unknown name yields nullopt.
std::optional<MenuKind> menu_kind_named(std::string_view name) {
    for (const auto& [kind, kind_name] : kKindNames)
        if (kind_name == name) return kind;
    return std::nullopt;
}

// A kind absent from the table yields an empty view, which wrong_kind and node_json then print as
// an empty word.
std::string_view menu_kind_name(MenuKind kind) {
    for (const auto& [known, name] : kKindNames)
        if (known == kind) return name;
    return {};
}

// The node is built first so wrong_kind can name its id and kind, and the checks read options_
// because the argument was moved. On a failure the new node is dropped along with the error.
// Checks run in order, so an empty id is reported before any kind mismatch.
Expected<std::shared_ptr<MenuNode>> MenuNode::make(Options options) {
    auto node = std::make_shared<MenuNode>(std::move(options));
    const Options& o = node->options_;
    if (o.id.empty()) return make_error(ErrorKind::argument, "a menu item needs an id");
    if (o.checked && o.kind != MenuKind::check) return wrong_kind(*node, "cannot be checked");
    if (o.icon && o.kind != MenuKind::icon) return wrong_kind(*node, "has no icon");
    // The predefined kind and a predefined action must come together: a predefined item without
    // one fails, and so does any other kind that has one.
    if (o.predefined.has_value() != (o.kind == MenuKind::predefined))
        return make_error(ErrorKind::argument, o.predefined ? "only a predefined item names a predefined action"
                                                            : "a predefined item needs `item`");
    // is_separator also covers a predefined item whose action is separator, so that item is
    // refused an accelerator too.
    if (o.accelerator && (node->holds_items() || node->is_separator())) return wrong_kind(*node, "has no accelerator");
    return node;
}

// Children can outlive this node through other shared_ptrs, so their raw parent pointers are
// cleared here. Otherwise they would point at freed memory and check_can_hold would refuse to
// place them elsewhere.
MenuNode::~MenuNode() {
    for (const auto& item : items_) item->parent_ = nullptr;
}

// Vets a whole batch before insert changes anything. It rejects a top-level menu as a child, an
// item that already has a parent, and any item that is this node or one of its ancestors.
Expected<void> MenuNode::check_can_hold(const std::vector<std::shared_ptr<MenuNode>>& items) const {
    if (!holds_items()) return wrong_kind(*this, "holds no items");
    std::set<const MenuNode*> seen;
    for (const auto& item : items) {
        if (item->kind() == MenuKind::menu)
            return make_error(ErrorKind::argument, "menu " + item->id() + " cannot stand inside another menu; use a submenu");
        // seen catches the same item given twice in one batch; parent_ alone would miss this,
        // because no parent is set until insert commits.
        if (item->parent_ || !seen.insert(item.get()).second)
            return make_error(ErrorKind::argument, "menu item " + item->id() + " is already in a menu");
        // Holding an ancestor (or ourselves) would make the tree a loop.
        for (const MenuNode* up = this; up; up = up->parent_)
            if (up == item.get())
                return make_error(ErrorKind::argument,
                                  "submenu " + item->id() + " cannot go inside itself or one of its own submenus");
    }
    return {};
}

Expected<void> MenuNode::insert(std::size_t position, const std::vector<std::shared_ptr<MenuNode>>& items) {
    // Items are checked before the position, so a bad item is reported even when the position is
    // also out of range.
    if (auto can = check_can_hold(items); !can) return can;
    // A position equal to the size appends. With 3 items, positions 0 to 3 are accepted and 4
    // fails.
    if (position > items_.size())
        return make_error(ErrorKind::argument, "position " + std::to_string(position) + " is out of range: menu " +
                                                   id() + " has " + std::to_string(items_.size()) + " items");
    // Parents are set and the vector grows only after every check has passed, so a failure leaves
    // the tree untouched.
    for (const auto& item : items) item->parent_ = this;
    items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), items.begin(), items.end());
    // Observers run after the tree is consistent, so they see the new items and their parents.
    changed();
    return {};
}

Expected<std::shared_ptr<MenuNode>> MenuNode::remove_at(std::size_t position) {
    if (!holds_items()) return wrong_kind(*this, "holds no items");
    // Unlike insert, the position must be below the size: with 3 items only 0 to 2 are valid.
    if (position >= items_.size())
        return make_error(ErrorKind::argument, "position " + std::to_string(position) + " is out of range: menu " +
                                                   id() + " has " + std::to_string(items_.size()) + " items");
    // Taking a copy of the shared_ptr keeps the node alive through the erase so it can be
    // returned.
    std::shared_ptr<MenuNode> item = items_[position];
    items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(position));
    item->parent_ = nullptr;
    changed();
    return item;
}

Expected<void> MenuNode::remove(const MenuNode& item) {
    if (!holds_items()) return wrong_kind(*this, "holds no items");
    // Matches by identity, not id, so two items that share an id are told apart.
    const auto it = std::find_if(items_.begin(), items_.end(), [&](const auto& held) { return held.get() == &item; });
    if (it == items_.end()) return make_error(ErrorKind::not_found, "menu item " + item.id() + " is not in menu " + id());
    // Reuses remove_at for the erase, the parent clearing and the notification. The index comes
    // from a found iterator, so it is in range.
    auto removed = remove_at(static_cast<std::size_t>(it - items_.begin()));
    if (!removed) return removed.failure();
    return {};
}

// Pre-order depth-first search: each direct item is tested before its own subtree, and the first
// match wins when ids repeat. This node's own id is never tested. Returns null when nothing
// matches.
std::shared_ptr<MenuNode> MenuNode::find(std::string_view wanted) {
    for (const auto& item : items_) {
        if (item->id() == wanted) return item;
        if (auto below = item->find(wanted)) return below;
    }
    return nullptr;
}

Expected<void> MenuNode::set_text(std::string text) {
    // Separators, predefined separators included, refuse text; every other kind takes it, menus
    // too.
    if (is_separator()) return wrong_kind(*this, "has no text");
    options_.text = std::move(text);
    changed();
    return {};
}

// Allowed on every kind, so there is no error result.
void MenuNode::set_enabled(bool enabled) {
    options_.enabled = enabled;
    changed();
}

Expected<void> MenuNode::set_checked(bool checked) {
    if (kind() != MenuKind::check) return wrong_kind(*this, "cannot be checked");
    options_.checked = checked;
    changed();
    return {};
}

Expected<void> MenuNode::set_accelerator(std::optional<Accelerator> accelerator) {
    // Clearing with nullopt is allowed on any kind; only setting an accelerator is refused for
    // holders and separators.
    if (accelerator && (holds_items() || is_separator())) return wrong_kind(*this, "has no accelerator");
    options_.accelerator = std::move(accelerator);
    changed();
    return {};
}

Expected<void> MenuNode::set_icon(std::optional<Image> icon) {
    if (kind() != MenuKind::icon) return wrong_kind(*this, "has no icon");
    options_.icon = std::move(icon);
    changed();
    return {};
}

// Tokens start at 1 and only grow, so 0 is never handed out. MenuObservation relies on this by
// using 0 to mean no observer.
std::uint64_t MenuNode::observe(Observer observer) {
    const std::uint64_t token = next_token_++;
    observers_.emplace(token, std::move(observer));
    return token;
}

void MenuNode::unobserve(std::uint64_t token) { observers_.erase(token); }

// Runs this node's observers first, then each ancestor's up to the root, in token order within a
// node. A watcher on a menu therefore hears of edits anywhere beneath it.
void MenuNode::changed() {
    // Gathered first: an observer may stop observing while we call them.
    std::vector<Observer> to_call;
    for (const MenuNode* node = this; node; node = node->parent_)
        for (const auto& [token, observer] : node->observers_) to_call.push_back(observer);
    for (const auto& observer : to_call) observer();
}

}  // namespace corvane::shell
