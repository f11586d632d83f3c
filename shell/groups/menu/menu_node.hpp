// The menu model: menus, submenus and their items as the page builds them.
// Each node is a resource of the web view that made it; a menu or submenu
// holds its items, and an item stands in at most one of them. The desktop
// shows a model through observers, which hear of every change below the
// node they watch.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/expected.hpp"
#include "shell/api/image.hpp"
#include "shell/api/resource_table.hpp"
#include "shell/groups/menu/accelerator.hpp"
#include "shell/groups/menu/predefined_item.hpp"

namespace corvane::shell {

enum class MenuKind { menu, submenu, normal, check, icon, separator, predefined };

std::optional<MenuKind> menu_kind_named(std::string_view name);
std::string_view menu_kind_name(MenuKind kind);

class MenuNode final : public Resource, public std::enable_shared_from_this<MenuNode> {
public:
    struct Options {
        MenuKind kind = MenuKind::normal;
        std::string id;     // the page's name for the node, reported with its clicks
        std::string owner;  // the web view whose page hears the clicks; empty for the shell's own
        std::string text;
        bool enabled = true;
        bool checked = false;                     // check items only
        std::optional<Accelerator> accelerator;   // not on menus, submenus or separators
        std::optional<Image> icon;                // icon items only
        std::optional<PredefinedItem> predefined; // predefined items only

        static Options of(MenuKind kind, std::string id, std::string owner, std::string text = {}) {
            Options options;
            options.kind = kind;
            options.id = std::move(id);
            options.owner = std::move(owner);
            options.text = std::move(text);
            return options;
        }
    };

    // Checks that the options fit the kind.
    static Expected<std::shared_ptr<MenuNode>> make(Options options);
    ~MenuNode() override;
    MenuNode(const MenuNode&) = delete;
    MenuNode& operator=(const MenuNode&) = delete;

    MenuKind kind() const { return options_.kind; }
    const std::string& id() const { return options_.id; }
    const std::string& owner() const { return options_.owner; }
    const std::string& text() const { return options_.text; }
    bool enabled() const { return options_.enabled; }
    bool checked() const { return options_.checked; }
    const std::optional<Accelerator>& accelerator() const { return options_.accelerator; }
    const std::optional<Image>& icon() const { return options_.icon; }
    const std::optional<PredefinedItem>& predefined() const { return options_.predefined; }
    // Menus and submenus hold items; nothing else does.
    bool holds_items() const { return options_.kind == MenuKind::menu || options_.kind == MenuKind::submenu; }
    bool is_separator() const {
        return options_.kind == MenuKind::separator ||
               (options_.kind == MenuKind::predefined && options_.predefined == PredefinedItem::separator);
    }
    const std::vector<std::shared_ptr<MenuNode>>& items() const { return items_; }
    const MenuNode* parent() const { return parent_; }

    // Each checks everything before it changes anything: on an error the
    // model is as it was. Positions run from 0 to the number of items.
    Expected<void> insert(std::size_t position, const std::vector<std::shared_ptr<MenuNode>>& items);
    Expected<void> append(const std::vector<std::shared_ptr<MenuNode>>& items) { return insert(items_.size(), items); }
    Expected<std::shared_ptr<MenuNode>> remove_at(std::size_t position);
    Expected<void> remove(const MenuNode& item);
    // The first node below this one (depth first) with the id.
    std::shared_ptr<MenuNode> find(std::string_view id);

    Expected<void> set_text(std::string text);
    void set_enabled(bool enabled);
    Expected<void> set_checked(bool checked);
    Expected<void> set_accelerator(std::optional<Accelerator> accelerator);
    Expected<void> set_icon(std::optional<Image> icon);

    using Observer = std::function<void()>;
    // The observer runs after each change to this node or anything below it.
    std::uint64_t observe(Observer observer);
    void unobserve(std::uint64_t token);

    // Use make(), which checks the options; public for make_shared only.
    explicit MenuNode(Options options) : options_(std::move(options)) {}

private:
    Expected<void> check_can_hold(const std::vector<std::shared_ptr<MenuNode>>& items) const;
    void changed();

    Options options_;
    std::vector<std::shared_ptr<MenuNode>> items_;
    // The menu that holds this node. It owns us, and clears this when it
    // lets go of us or goes itself.
    MenuNode* parent_ = nullptr;
    std::map<std::uint64_t, Observer> observers_;
    std::uint64_t next_token_ = 1;
};

// Watches a node for as long as it lives; holds the node meanwhile.
class MenuObservation {
public:
    MenuObservation() = default;
    MenuObservation(std::shared_ptr<MenuNode> node, MenuNode::Observer observer)
        : node_(std::move(node)), token_(node_ ? node_->observe(std::move(observer)) : 0) {}
    MenuObservation(MenuObservation&& other) noexcept
        : node_(std::move(other.node_)), token_(std::exchange(other.token_, 0)) {}
    MenuObservation& operator=(MenuObservation&& other) noexcept {
        if (this != &other) {
            reset();
            node_ = std::move(other.node_);
            token_ = std::exchange(other.token_, 0);
        }
        return *this;
    }
    ~MenuObservation() { reset(); }
    void reset() {
        if (node_) node_->unobserve(token_);
        node_.reset();
        token_ = 0;
    }
    const std::shared_ptr<MenuNode>& node() const { return node_; }

private:
    std::shared_ptr<MenuNode> node_;
    std::uint64_t token_ = 0;
};

}  // namespace corvane::shell
