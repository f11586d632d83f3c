/*
 * Checks the fs permission manifest inside the compiled-in tables. Scope permissions must list
 * their path objects in order and carry no commands. The permission and permission-set maps must
 * iterate in byte order. Each set pairs exactly two members, and no identifier is both a set and a
 * permission. Every test reads the manifest through fs().
 */
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <set>

#include "tables_fixture.hpp"

namespace corvane::config {
namespace {

using testing::ElementsAreArray;

// .at throws std::out_of_range if the tables hold no "fs" manifest, which fails the calling test.
const PermissionManifest& fs() { return built_tables().manifests.at("fs"); }

// Precondition: allowed_scope is engaged. Each scope object must hold exactly one key, "path",
// whose value is read as a string.
std::vector<std::string> scope_paths(const Permission& permission) {
    std::vector<std::string> paths;
    for (const auto& object : *permission.allowed_scope) {
        EXPECT_EQ(object.size(), 1u) << permission.identifier;
        paths.push_back(object.at("path").get<std::string>());
    }
    return paths;
}

struct ScopeCase {
    const char* identifier;
    std::vector<std::string> paths;
};

void PrintTo(const ScopeCase& c, std::ostream* out) { *out << c.identifier; }

class FsScope : public testing::TestWithParam<ScopeCase> {};

TEST_P(FsScope, ListsPathObjectsInOrder) {
    const auto& c = GetParam();
    const auto& permission = fs().permissions.at(c.identifier);
    // Asserted first because scope_paths dereferences allowed_scope.
    ASSERT_TRUE(permission.allowed_scope) << c.identifier;
    EXPECT_TRUE(permission.allowed_commands.empty());
    EXPECT_THAT(scope_paths(permission), ElementsAreArray(c.paths));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, FsScope,
    testing::Values(ScopeCase{"scope-home-recursive", {"$HOME", "$HOME/**"}},
                    ScopeCase{"scope-applocaldata-index", {"$APPLOCALDATA"}},
                    ScopeCase{"scope-temp", {"$TEMP", "$TEMP/*"}}, ScopeCase{"scope-temp-index", {"$TEMP"}},
                    ScopeCase{"scope-template-index", {"$TEMPLATE"}}, ScopeCase{"scope-video", {"$VIDEO", "$VIDEO/*"}},
                    ScopeCase{"scope-appcache-recursive", {"$APPCACHE", "$APPCACHE/**"}},
                    ScopeCase{"scope-app",
                              {"$APPCONFIG", "$APPCONFIG/*", "$APPDATA", "$APPDATA/*", "$APPLOCALDATA",
                               "$APPLOCALDATA/*", "$APPCACHE", "$APPCACHE/*", "$APPLOG", "$APPLOG/*"}},
                    ScopeCase{"scope-app-index", {"$APPCONFIG", "$APPDATA", "$APPLOCALDATA", "$APPCACHE", "$APPLOG"}},
                    ScopeCase{"scope-app-recursive",
                              {"$APPCONFIG", "$APPCONFIG/**", "$APPDATA", "$APPDATA/**", "$APPLOCALDATA",
                               "$APPLOCALDATA/**", "$APPCACHE", "$APPCACHE/**", "$APPLOG", "$APPLOG/**"}}));

// Counts the objects of every engaged scope across all fs permissions; permissions without a scope
// add nothing.
TEST(FsManifest, HoldsOneHundredFortyFiveScopeObjects) {
    std::size_t objects = 0;
    for (const auto& [id, permission] : fs().permissions)
        if (permission.allowed_scope) objects += permission.allowed_scope->size();
    EXPECT_EQ(objects, 145u);
}

// Consecutive runs of the permissions map that byte order fixes.
TEST(FsManifest, PermissionsFollowByteOrder) {
    // Each run is located by its first identifier and must follow contiguously. For example,
    // "scope-temp-recursive" precedes "scope-template" because '-' sorts before 'l'.
    const auto ids = keys_of(fs().permissions);
    const std::vector<std::vector<std::string>> runs = {
        {"scope-app", "scope-app-index", "scope-app-recursive", "scope-appcache"},
        {"scope-temp", "scope-temp-index", "scope-temp-recursive", "scope-template"},
        {"deny-watch", "deny-webview-data-linux", "deny-webview-data-windows", "deny-write"},
    };
    for (const auto& run : runs) {
        const auto at = std::find(ids.begin(), ids.end(), run.front());
        // If the first identifier is missing, at equals end, so this assertion fails and names it.
        ASSERT_LE(at + static_cast<long>(run.size()), ids.end()) << run.front();
        EXPECT_THAT(std::vector<std::string>(at, at + static_cast<long>(run.size())), ElementsAreArray(run));
    }
}

TEST(FsManifest, PermissionSetsFollowByteOrder) {
    const auto ids = keys_of(fs().permission_sets);
    // 151 sets, with "deny-default" last because every other set identifier starts with "allow-"
    // and 'd' sorts after 'a'.
    ASSERT_EQ(ids.size(), 151u);
    EXPECT_EQ(ids[0], "allow-app-meta");
    EXPECT_EQ(ids[1], "allow-app-meta-recursive");
    EXPECT_EQ(ids[149], "allow-video-write-recursive");
    EXPECT_EQ(ids[150], "deny-default");
    // Each pair must be adjacent. A '-' sorts before 'l' and 'c', so "allow-temp-write-recursive"
    // comes right before "allow-template-meta".
    for (const auto& [before, after] : std::initializer_list<std::pair<const char*, const char*>>{
             {"allow-temp-write-recursive", "allow-template-meta"},
             {"allow-app-write-recursive", "allow-appcache-meta"}}) {
        const auto at = std::find(ids.begin(), ids.end(), before);
        ASSERT_NE(at, ids.end());
        // Guards the dereference of at + 1 below.
        ASSERT_NE(at + 1, ids.end());
        EXPECT_EQ(*(at + 1), after);
    }
}

struct SetCase {
    const char* identifier;
    std::vector<std::string> members;
};

void PrintTo(const SetCase& c, std::ostream* out) { *out << c.identifier; }

class FsSet : public testing::TestWithParam<SetCase> {};

TEST_P(FsSet, PairsACommandGroupWithAScope) {
    const auto& c = GetParam();
    const auto& sets = fs().permission_sets;
    const auto found = sets.find(c.identifier);
    ASSERT_NE(found, sets.end()) << c.identifier;
    EXPECT_EQ(found->second.identifier, c.identifier);
    // Each set is keyed by its own identifier and carries an empty description.
    EXPECT_EQ(found->second.description, "");
    EXPECT_THAT(found->second.permissions, ElementsAreArray(c.members));
}

// Each allow set pairs a command permission (read-meta, read-all or write-all) with a scope;
// deny-default pairs the two webview-data denials.
INSTANTIATE_TEST_SUITE_P(
    Cases, FsSet,
    testing::Values(SetCase{"allow-app-meta", {"read-meta", "scope-app-index"}},
                    SetCase{"allow-app-read", {"read-all", "scope-app"}},
                    SetCase{"allow-desktop-meta-recursive", {"read-meta", "scope-desktop-recursive"}},
                    SetCase{"allow-desktop-read-recursive", {"read-all", "scope-desktop-recursive"}},
                    SetCase{"allow-applocaldata-read", {"read-all", "scope-applocaldata"}},
                    SetCase{"allow-home-write", {"write-all", "scope-home"}},
                    SetCase{"allow-video-write-recursive", {"write-all", "scope-video-recursive"}},
                    SetCase{"deny-default", {"deny-webview-data-linux", "deny-webview-data-windows"}}));

// Some names shaped like sets are absent; "deny-default" exists only as a set. The
// app-specific-dirs identifiers are plain permissions with no scope.
TEST(FsManifest, SetsAndPermissionsAreApartAndEveryMemberResolves) {
    const auto& m = fs();
    for (const char* missing : {"allow-app-delete", "allow-foo-read", "allow-home-list", "default"})
        EXPECT_EQ(m.permission_sets.count(missing), 0u) << missing;
    EXPECT_EQ(m.permissions.count("deny-default"), 0u);
    for (const char* permission : {"create-app-specific-dirs", "read-app-specific-dirs-recursive"}) {
        EXPECT_EQ(m.permission_sets.count(permission), 0u);
        EXPECT_EQ(m.permissions.count(permission), 1u);
        EXPECT_FALSE(m.permissions.at(permission).allowed_scope);
    }
    // No identifier is both a set and a permission.
    for (const auto& [id, set] : m.permission_sets) EXPECT_EQ(m.permissions.count(id), 0u) << id;

    std::set<std::string> members;
    for (const auto& [id, set] : m.permission_sets) {
        EXPECT_EQ(set.permissions.size(), 2u) << id;
        for (const auto& member : set.permissions) {
            // Every member resolves in exactly one of the two maps.
            EXPECT_EQ(m.permissions.count(member) + m.permission_sets.count(member), 1u) << id << " " << member;
            members.insert(member);
        }
    }
    // Across all sets the members name 80 distinct identifiers, none of them "scope".
    EXPECT_EQ(members.size(), 80u);
    EXPECT_EQ(members.count("scope"), 0u);
}

}  // namespace
}  // namespace corvane::config
