/*
 * Checks access decisions with table-driven cases. Each DecisionCase gives a command and a Source.
 * decide_for turns the Source into an Origin and a RequestSource and calls decide against the
 * compiled-in tables from built_tables. describe then flattens the Decision into one string, which
 * is compared with the expected text. Case groups cover page origins, window and web view labels,
 * command keys, doubled grants and application commands. The last two tests build small
 * AccessTables by hand with local_grant, to reach steps the compiled-in tables leave unused.
 */
#include "shell/access/decision.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>

#include "config/access/shell_version_command.hpp"
#include "tables_fixture.hpp"

namespace corvane::shell::access {
namespace {

// Held as a std::string so the cases can build URLs around the host with operator+.
const std::string kHost(config::kOperatorHost);

// Used by the "host in upper case" case, which expects the same grant as the lower-case host.
std::string upper(std::string text) {
    // The lambda takes unsigned char because passing a negative char value to std::toupper is
    // undefined.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::toupper(c); });
    return text;
}

// Where a request comes from: "local", "none" or "remote without address"
// (both opaque: no address to match), or a page address.
struct Source {
    std::string page = "local";
    std::string window = "main";
    std::string webview = "main";
};

// Maps the test's page text to an Origin. The two opaque spellings both give OpaqueOrigin; any
// other text must parse as a URL.
Origin origin_of(const std::string& page) {
    if (page == "local") return LocalOrigin{};
    if (page == "none" || page == "remote without address") return OpaqueOrigin{};
    auto url = url::parse_url(page);
    // A parse failure fails the test here, but the function still returns OpaqueOrigin so the
    // decision is checked anyway.
    EXPECT_TRUE(url) << page << ": " << url.error();
    if (!url) return OpaqueOrigin{};
    return RemoteOrigin{*url};
}

// Window and web view labels pass through unchanged, so a default Source asks as window "main",
// web view "main", from a local origin.
Decision decide_for(const config::AccessTables& tables, const std::string& command, const Source& source) {
    const Origin origin = origin_of(source.page);
    return decide(tables, command, RequestSource{source.window, source.webview, origin});
}

// What a decision says, as text: "refused: <message>", "app", or
// "plugin <name> <command> [<grant>, ...]" with each admitted grant named by
// its pattern or "local".
std::string describe(const Decision& decision) {
    // Every refusal must carry ErrorKind::not_allowed, and its whole message becomes part of the
    // compared text.
    if (const auto* refused = std::get_if<Refused>(&decision)) {
        EXPECT_EQ(refused->error.kind, ErrorKind::not_allowed);
        return "refused: " + refused->error.message;
    }
    if (std::holds_alternative<RouteApp>(decision)) return "app";
    // Anything neither refused nor routed to the app is read as a plugin route; std::get throws
    // std::bad_variant_access if it holds another alternative.
    const auto& route = std::get<RoutePlugin>(decision);
    std::string out = "plugin " + route.plugin + " " + route.command + " [";
    // Grants are listed in the order the route holds them, so a key granted twice shows both
    // copies, e.g. "[local, local]".
    for (std::size_t i = 0; i < route.grants.size(); ++i) {
        const auto& context = route.grants[i]->context;
        out += (i ? ", " : "");
        // A context that is not LocalContext is read as RemoteContext and shown by its pattern
        // text.
        out += std::holds_alternative<config::LocalContext>(context)
                   ? std::string("local")
                   : std::get<config::RemoteContext>(context).pattern_text;
    }
    return out + "]";
}

// Expected text of every refusal, e.g. refused("plugin:app|versio") gives "refused: Command
// plugin:app|versio not allowed by ACL".
std::string refused(const std::string& command) { return "refused: Command " + command + " not allowed by ACL"; }
// Pattern text of the grant expected for the operator host itself; pages on its subdomains are
// expected under kSubdomains instead.
const std::string kOrigin = "https://" + kHost + "/*";
const std::string kSubdomains = "https://*." + kHost + "/*";

struct DecisionCase {
    std::string what;
    std::string command;
    Source source;
    std::string expected;
};

// Lets gtest show only the case label in test names and failure output, instead of the struct's
// bytes.
void PrintTo(const DecisionCase& c, std::ostream* out) { *out << c.what; }

class Decide : public testing::TestWithParam<DecisionCase> {};

TEST_P(Decide, JudgesWindowOriginAndKey) {
    const auto& c = GetParam();
    // Every parameterised case runs against built_tables(), with the label streamed into the
    // failure message.
    EXPECT_EQ(describe(decide_for(config::built_tables(), c.command, c.source)), c.expected) << c.what;
}

const std::string kVersion = "plugin:app|version";

// These cases use the main window and expect a grant only for https pages on kHost or a subdomain
// of it, on the default port, explicit ":443" included. Only the host the URL parser yields
// counts: credentials placed before kHost still admit, while kHost placed in userinfo, behind a
// backslash or in the fragment is refused. http, wss, port 8443 and a trailing dot are all
// refused.
INSTANTIATE_TEST_SUITE_P(
    Origins, Decide,
    testing::Values(
        DecisionCase{"local start page", kVersion, {}, "plugin app version [local]"},
        DecisionCase{"operator page", kVersion, {"https://" + kHost + "/pos/"}, "plugin app version [" + kOrigin + "]"},
        DecisionCase{"operator root", kVersion, {"https://" + kHost}, "plugin app version [" + kOrigin + "]"},
        DecisionCase{"any path, query and hash",
                     kVersion,
                     {"https://" + kHost + "/a/b?x=1&y=2#top"},
                     "plugin app version [" + kOrigin + "]"},
        DecisionCase{"explicit default port", kVersion, {"https://" + kHost + ":443/"},
                     "plugin app version [" + kOrigin + "]"},
        DecisionCase{"host in upper case", kVersion, {"HTTPS://" + upper(kHost) + "/pos/"},
                     "plugin app version [" + kOrigin + "]"},
        DecisionCase{"credentials on the operator's own host", kVersion, {"https://evil.com@" + kHost + "/"},
                     "plugin app version [" + kOrigin + "]"},
        DecisionCase{"subdomain", kVersion, {"https://pos." + kHost + "/pos/"},
                     "plugin app version [" + kSubdomains + "]"},
        DecisionCase{"nested subdomain", kVersion, {"https://a.b." + kHost + "/?q"},
                     "plugin app version [" + kSubdomains + "]"},
        DecisionCase{"http page of the host", kVersion, {"http://" + kHost + "/pos/"}, refused(kVersion)},
        DecisionCase{"secure socket scheme", kVersion, {"wss://" + kHost + "/"}, refused(kVersion)},
        DecisionCase{"another host", kVersion, {"https://evil.com/"}, refused(kVersion)},
        DecisionCase{"look-alike without the dot", kVersion, {"https://evil" + kHost + "/"}, refused(kVersion)},
        DecisionCase{"host as a prefix", kVersion, {"https://" + kHost + ".evil.com/"}, refused(kVersion)},
        DecisionCase{"trailing dot", kVersion, {"https://" + kHost + "./"}, refused(kVersion)},
        DecisionCase{"another port", kVersion, {"https://" + kHost + ":8443/"}, refused(kVersion)},
        DecisionCase{"host as userinfo", kVersion, {"https://" + kHost + "@evil.com/"}, refused(kVersion)},
        DecisionCase{"host behind a backslash", kVersion, {"https://evil.com\\@" + kHost + "/"}, refused(kVersion)},
        DecisionCase{"host in the fragment", kVersion, {"https://evil.com#@" + kHost}, refused(kVersion)},
        DecisionCase{"remote without an address", kVersion, {"remote without address"}, refused(kVersion)},
        DecisionCase{"no origin", kVersion, {"none"}, refused(kVersion)}));

// Window labels are compared exactly and case-sensitively. A web view labelled "main" inside
// another window does not stand in for the main window, and even the operator page is refused from
// window "other".
INSTANTIATE_TEST_SUITE_P(
    Windows, Decide,
    testing::Values(DecisionCase{"window label in another case", kVersion, {"local", "Main"}, refused(kVersion)},
                    DecisionCase{"window label with a further character", kVersion, {"local", "main2"},
                                 refused(kVersion)},
                    DecisionCase{"window label one short", kVersion, {"local", "mai"}, refused(kVersion)},
                    DecisionCase{"empty window label", kVersion, {"local", ""}, refused(kVersion)},
                    DecisionCase{"web view labelled main in another window", kVersion, {"local", "settings", "main"},
                                 refused(kVersion)},
                    DecisionCase{"operator page in another window", kVersion, {"https://" + kHost + "/", "other"},
                                 refused(kVersion)}));

// Keys match the whole command text exactly: a case change, an extra or missing character, a
// hyphen for an underscore or a further bar all refuse. Equal command names in different groups
// are judged apart, e.g. window close is refused while resources close is granted. The shell
// version key is built from kShellVersionCommand, so this case tracks that constant.
INSTANTIATE_TEST_SUITE_P(
    Keys, Decide,
    testing::Values(
        DecisionCase{"known to the manifest, no key", "plugin:app|app_hide", {}, refused("plugin:app|app_hide")},
        DecisionCase{"dock visibility", "plugin:app|set_dock_visibility", {}, refused("plugin:app|set_dock_visibility")},
        DecisionCase{"case differs", "plugin:app|Version", {}, refused("plugin:app|Version")},
        DecisionCase{"longer name", "plugin:app|versions", {}, refused("plugin:app|versions")},
        DecisionCase{"prefix of a granted name", "plugin:app|versio", {}, refused("plugin:app|versio")},
        DecisionCase{"further bar after a granted key", "plugin:app|version|x", {}, refused("plugin:app|version|x")},
        DecisionCase{"shell version", "plugin:app|" + std::string(config::kShellVersionCommand), {},
                     "plugin app " + std::string(config::kShellVersionCommand) + " [local]"},
        DecisionCase{"underscore", "plugin:event|emit_to", {}, "plugin event emit_to [local]"},
        DecisionCase{"hyphen for underscore", "plugin:event|emit-to", {}, refused("plugin:event|emit-to")},
        DecisionCase{"window hyphen", "plugin:window|is-visible", {}, refused("plugin:window|is-visible")},
        DecisionCase{"menu hyphen", "plugin:menu|remove-at", {}, refused("plugin:menu|remove-at")},
        DecisionCase{"group without a bar", "plugin:app", {}, refused("plugin:app")},
        DecisionCase{"unknown plugin", "plugin:nosuch|version", {}, refused("plugin:nosuch|version")},
        DecisionCase{"prefix only", "plugin:", {}, refused("plugin:")},
        DecisionCase{"same name, other group (refused)", "plugin:window|close", {}, refused("plugin:window|close")},
        DecisionCase{"same name, other group (granted)", "plugin:resources|close", {}, "plugin resources close [local]"},
        DecisionCase{"window setter", "plugin:window|set_title", {}, refused("plugin:window|set_title")},
        DecisionCase{"window drag", "plugin:window|start_dragging", {}, refused("plugin:window|start_dragging")},
        DecisionCase{"toggle maximize", "plugin:window|toggle_maximize", {}, refused("plugin:window|toggle_maximize")},
        DecisionCase{"internal toggle maximize", "plugin:window|internal_toggle_maximize",
                     {"https://" + kHost + "/pos/"}, "plugin window internal_toggle_maximize [" + kOrigin + "]"},
        DecisionCase{"tray setter", "plugin:tray|set_title", {}, "plugin tray set_title [local]"},
        DecisionCase{"page print", "plugin:webview|print", {}, refused("plugin:webview|print")},
        DecisionCase{"devtools toggle passes the check", "plugin:webview|internal_toggle_devtools", {},
                     "plugin webview internal_toggle_devtools [local]"},
        DecisionCase{"confirmation box", "plugin:dialog|confirm", {}, refused("plugin:dialog|confirm")},
        DecisionCase{"alert box", "plugin:dialog|message", {"https://" + kHost + "/pos/"},
                     "plugin dialog message [" + kOrigin + "]"},
        DecisionCase{"fs read_file", "plugin:fs|read_file", {}, refused("plugin:fs|read_file")},
        DecisionCase{"fs mkdir of the default set", "plugin:fs|mkdir", {}, refused("plugin:fs|mkdir")},
        DecisionCase{"fs exists", "plugin:fs|exists", {}, "plugin fs exists [local]"},
        DecisionCase{"shell execute", "plugin:shell|execute", {}, refused("plugin:shell|execute")},
        DecisionCase{"shell open", "plugin:shell|open", {}, "plugin shell open [local]"},
        DecisionCase{"process exit from the operator", "plugin:process|exit", {"https://" + kHost + "/pos/"},
                     "plugin process exit [" + kOrigin + "]"}));

// Doubled keys admit exactly what single keys admit, with both copies.
INSTANTIATE_TEST_SUITE_P(
    Doubled, Decide,
    testing::Values(
        DecisionCase{"single, local", "plugin:notification|show", {}, "plugin notification show [local]"},
        DecisionCase{"doubled, local", "plugin:notification|notify", {}, "plugin notification notify [local, local]"},
        DecisionCase{"doubled, operator", "plugin:notification|is_permission_granted", {"https://" + kHost + "/"},
                     "plugin notification is_permission_granted [" + kOrigin + ", " + kOrigin + "]"},
        DecisionCase{"doubled, subdomain", "plugin:notification|request_permission", {"https://a." + kHost + "/"},
                     "plugin notification request_permission [" + kSubdomains + ", " + kSubdomains + "]"},
        DecisionCase{"doubled, http", "plugin:notification|notify", {"http://" + kHost + "/"},
                     refused("plugin:notification|notify")},
        DecisionCase{"doubled, other host", "plugin:notification|is_permission_granted", {"https://evil.com/"},
                     refused("plugin:notification|is_permission_granted")},
        DecisionCase{"doubled, other window", "plugin:notification|notify", {"local", "other"},
                     refused("plugin:notification|notify")}));

// Each command here lacks the exact lower-case "plugin:" prefix and routes to the app whatever the
// origin or window. "Plugin:app|version" is one such command.
INSTANTIATE_TEST_SUITE_P(
    ApplicationCommands, Decide,
    testing::Values(DecisionCase{"native command from any host", "get_app_version", {"https://evil.com/"}, "app"},
                    DecisionCase{"native command from another window", "print_receipt", {"http://x/", "other"}, "app"},
                    DecisionCase{"native command without origin", "list_printers", {"none"}, "app"},
                    DecisionCase{"unknown application command goes to the dispatcher", "no_such_command", {}, "app"},
                    DecisionCase{"look-alike prefix is an application command", "Plugin:app|version", {}, "app"}));

// Small tables showing the steps that the compiled-in tables leave unused.
config::CommandGrant local_grant(const char* window, const char* webview = nullptr) {
    // Builds a local grant with one window glob and, if given, one web view glob. Both pattern
    // texts must compile, since the compile result is dereferenced directly.
    config::CommandGrant grant;
    grant.window_patterns.push_back(*url::GlobPattern::compile(window));
    if (webview) grant.webview_patterns.push_back(*url::GlobPattern::compile(webview));
    grant.context = config::LocalContext{};
    return grant;
}

// The allowed key is looked up by the whole command text. The route, however, cuts at bars:
// "plugin:demo|run|extra" routes as plugin "demo", command "run".
TEST(DecideSteps, DenialsWinRoutingCutsAtBarsAndWebViewPatternsAdmit) {
    config::AccessTables tables;
    tables.allowed_commands["plugin:demo|run|extra"] = {local_grant("main")};
    tables.allowed_commands["plugin:demo"] = {local_grant("main")};
    tables.allowed_commands["plugin:demo|denied"] = {local_grant("main")};
    // An entry in denied_commands refuses the key even with an empty value and an allowed grant
    // for the same key.
    tables.denied_commands["plugin:demo|denied"] = {};
    // The window pattern "nothing" matches none of the windows used here, so only the web view
    // pattern "view-*" can admit this grant.
    tables.allowed_commands["plugin:demo|view"] = {local_grant("nothing", "view-*")};

    EXPECT_EQ(describe(decide_for(tables, "plugin:demo|run|extra", {})), "plugin demo run [local]");
    // With no bar the command part is empty, which leaves two spaces between "demo" and the grant
    // list.
    EXPECT_EQ(describe(decide_for(tables, "plugin:demo", {})), "plugin demo  [local]");
    EXPECT_EQ(describe(decide_for(tables, "plugin:demo|denied", {})), refused("plugin:demo|denied"));
    // Window "any" fails the window pattern, but web view "view-2" matches "view-*", and that
    // alone admits the grant.
    EXPECT_EQ(describe(decide_for(tables, "plugin:demo|view", {"local", "any", "view-2"})), "plugin demo view [local]");
    EXPECT_EQ(describe(decide_for(tables, "plugin:demo|view", {"local", "any", "other"})), refused("plugin:demo|view"));
}

// Once app_manifest_present is set, an application command needs its own allowed_commands entry:
// get_app_version is refused and granted_app_command routes to the app. kChannelDataCommand still
// routes to the app, even from another host and window.
TEST(DecideSteps, AnApplicationManifestJudgesApplicationCommandsButNotChannelData) {
    config::AccessTables tables;
    tables.app_manifest_present = true;
    tables.allowed_commands["granted_app_command"] = {local_grant("main")};

    EXPECT_EQ(describe(decide_for(tables, "get_app_version", {})), refused("get_app_version"));
    EXPECT_EQ(describe(decide_for(tables, "granted_app_command", {})), "app");
    EXPECT_EQ(describe(decide_for(tables, std::string(kChannelDataCommand), {"https://evil.com/", "x"})), "app");
}

}  // namespace
}  // namespace corvane::shell::access
