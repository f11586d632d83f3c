// Objects the shell keeps for a page between commands (images, menus), each
// under a resource id. A resource belongs to the web view that made it; no
// other web view can reach or close it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "common/expected.hpp"

namespace corvane::shell {

class Resource {
public:
    virtual ~Resource() = default;
    // The memory the resource keeps alive, counted against its page's bound.
    virtual std::size_t held_bytes() const { return 0; }
};

// How much of one kind of resource a page holds.
struct ResourceUse {
    std::size_t count = 0;
    std::size_t bytes = 0;
};

using ResourceId = std::uint32_t;

class ResourceTable {
public:
    ResourceId add(std::string owner, std::shared_ptr<Resource> resource);

    template <class T>
    Expected<std::shared_ptr<T>> get(std::string_view owner, ResourceId id) const {
        auto found = find(owner, id);
        if (!found) return found.failure();
        auto typed = std::dynamic_pointer_cast<T>(*found);
        if (!typed) return make_error("resource " + std::to_string(id) + " is of another kind");
        return typed;
    }

    // What `owner` holds of resources of type T.
    template <class T>
    ResourceUse use_of(std::string_view owner) const {
        return use_where(owner, [](const Resource& r) { return dynamic_cast<const T*>(&r) != nullptr; });
    }
    // The id under which the owner already keeps this very object.
    std::optional<ResourceId> id_of(std::string_view owner, const Resource& resource) const;

    Expected<void> close(std::string_view owner, ResourceId id);
    void forget_owner(std::string_view owner);

private:
    struct Entry {
        std::string owner;
        std::shared_ptr<Resource> resource;
    };
    ResourceUse use_where(std::string_view owner, const std::function<bool(const Resource&)>& of_kind) const;
    Expected<std::shared_ptr<Resource>> find(std::string_view owner, ResourceId id) const;

    std::map<ResourceId, Entry> entries_;
    ResourceId next_id_ = 1;
};

}  // namespace corvane::shell
