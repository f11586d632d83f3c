/*
 * Keeps every page's resources in one map from id to owner and object; each lookup, count and
 * close checks the owner, so a web view only reaches what it added.
 */
#include "shell/api/resource_table.hpp"

namespace corvane::shell {
namespace {

// One text for "none" and "not yours": a page learns nothing of others' ids.
Error unknown(ResourceId id) { return make_error(ErrorKind::not_found, "no resource with id " + std::to_string(id)); }

}  // namespace

ResourceId ResourceTable::add(std::string owner, std::shared_ptr<Resource> resource) {
    // Ids count up from 1 across all owners, so an id closed by one page is not handed out by the
    // next add.
    const ResourceId id = next_id_++;
    entries_.emplace(id, Entry{std::move(owner), std::move(resource)});
    return id;
}

Expected<std::shared_ptr<Resource>> ResourceTable::find(std::string_view owner, ResourceId id) const {
    const auto it = entries_.find(id);
    if (it == entries_.end() || it->second.owner != owner) return unknown(id);
    return it->second.resource;
}

// A full scan over every owner's entries; the kind test is a callback so use_of can count a single
// resource type.
ResourceUse ResourceTable::use_where(std::string_view owner,
                                     const std::function<bool(const Resource&)>& of_kind) const {
    ResourceUse use;
    for (const auto& [id, entry] : entries_) {
        if (entry.owner != owner || !of_kind(*entry.resource)) continue;
        ++use.count;
        use.bytes += entry.resource->held_bytes();
    }
    return use;
}

std::optional<ResourceId> ResourceTable::id_of(std::string_view owner, const Resource& resource) const {
    for (const auto& [id, entry] : entries_)
        if (entry.owner == owner && entry.resource.get() == &resource) return id;
    return std::nullopt;
}

Expected<void> ResourceTable::close(std::string_view owner, ResourceId id) {
    const auto it = entries_.find(id);
    if (it == entries_.end() || it->second.owner != owner) return unknown(id);
    entries_.erase(it);
    return {};
}

void ResourceTable::forget_owner(std::string_view owner) {
    // Entries leave the table only; an object still referenced elsewhere through a shared pointer
    // stays alive.
    std::erase_if(entries_, [&](const auto& entry) { return entry.second.owner == owner; });
}

}  // namespace corvane::shell
