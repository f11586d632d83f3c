// The shell, dialog and file-system plugins through the real bridge in the
// real web view: the scope as the page meets it, the page scripts for
// alert, confirm and new-window links, links opened through a desktop
// handler of the test's own, drops, and one real GTK dialog.
#include <gtk/gtk.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <memory>

#include "harness.hpp"
#include "probe_app.hpp"
#include "shell/platform/gtk/native_access.hpp"
#include "shell/plugins/dialog/dialog_plugin.hpp"
#include "shell/plugins/fs/fs_plugin.hpp"
#include "shell/plugins/shell/shell_plugin.hpp"
#include "tests/plugins/temp_folder.hpp"

namespace corvane::shell::testing {
namespace {

using namespace plugins;


// Answers every dialog at once as the test set it up; records the messages.
struct AnsweringDialogs final : DialogHost {
    // The text of each message dialog shown, in order.
    std::vector<std::string> messages;
    // Counts ask calls; each one is answered false.
    int questions = 0;
    // Handed back as the picked paths for every open dialog; save_answer is handed back the same
    // way for every save dialog.
    std::vector<std::string> open_answer;
    std::optional<std::string> save_answer;

    // closed runs before this returns, so the page's alert is answered within the same call.
    void show_message(Window*, const MessageDialog& dialog, std::function<void()> closed) override {
        messages.push_back(dialog.text.message);
        closed();
    }
    void ask(Window*, const QuestionDialog&, std::function<void(bool)> answered) override {
        ++questions;
        answered(false);
    }
    void pick_open(Window*, const OpenDialog&, std::function<void(std::vector<std::string>)> done) override {
        done(open_answer);
    }
    void pick_save(Window*, const SaveDialog&, std::function<void(std::optional<std::string>)> done) override {
        done(save_answer);
    }
};

// The plugins as the application puts them together, on the probe app.
Builder plugins_builder(Probe& probe, std::unique_ptr<DialogHost> dialogs) {
    // One scope shared by the fs and dialog plugins, so a path the user picks in a dialog becomes
    // usable through the fs plugin, as the first test checks.
    const auto scope = std::make_shared<FsScope>();
    Builder builder = probe_builder(probe);
    builder.plugin(std::make_unique<ShellPlugin>(make_desktop_uri_launcher()))
        .plugin(std::make_unique<FsPlugin>(scope))
        .plugin(std::make_unique<DialogPlugin>(scope, std::move(dialogs)));
    return builder;
}

// Invokes through the bridge and gives 'resolved:<json>' or 'rejected:<text>'.
std::string invoke(Session& s, const std::string& command, const Json& args) {
    // When the script gives no result the text "no answer" comes back, so a failed comparison
    // shows it.
    return s.call(invoke_script(command, args.dump())).value_or("no answer");
}

// A home of the test's own whose desktop sends web, mail and telephone
// addresses to a handler that writes each address it is given to a file.
class FakeDesktop {
public:
    // The context first: taking it sets the harness's own data folders, which
    // the desktop's folders then replace.
    FakeDesktop() : context_(test_context()) {
        // HOME and the XDG folders point inside the temporary home, so the desktop's handler
        // lookup sees only the files written below.
        setenv("HOME", home_.path().c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home_ / "config").c_str(), 1);
        setenv("XDG_DATA_HOME", (home_ / "data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (home_ / "cache").c_str(), 1);
        // No file is written under cache, so the folder is created here.
        std::filesystem::create_directories(home_ / "cache");
        // The handler appends its first argument and a newline to opened_file, so after one tel
        // call opened() returns "tel:0123456789\n", and later calls add lines in order.
        const std::string handler = home_.write("bin/record-open", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + opened_file() + "'\n");
        // owner_all includes the execute bit; without it the desktop could not run the script.
        std::filesystem::permissions(handler, std::filesystem::perms::owner_all);
        // %u passes one address to the handler; MimeType claims the four schemes for this entry.
        home_.write("data/applications/corvane-test-opener.desktop",
                    "[Desktop Entry]\nType=Application\nName=Recording opener\nNoDisplay=true\nExec=" + handler +
                        " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;x-scheme-handler/mailto;"
                        "x-scheme-handler/tel;\n");
        // mimeapps.list makes the test entry the default handler for each of the four schemes.
        std::string defaults = "[Default Applications]\n";
        for (const char* scheme : {"http", "https", "mailto", "tel"})
            defaults += std::string("x-scheme-handler/") + scheme + "=corvane-test-opener.desktop\n";
        home_.write("config/mimeapps.list", defaults);
    }
    std::string opened_file() const { return home_ / "opened"; }
    std::string opened() const { return file_text(opened_file()); }
    const TempFolder& home() const { return home_; }
    // Moves the context out; each test calls this once, when handing it to run_app.
    config::AppContext take_context() { return std::move(context_); }

private:
    // Declared before home_, so it is built first, as the constructor's comment requires.
    config::AppContext context_;
    TempFolder home_;
};

TEST(FsPluginInBrowser, TheScopeGrowsOnlyByWhatTheUserPicks) {
    FakeDesktop desktop;
    TempFolder root;
    TempFolder outside;
    const std::string secret = outside.write("secret.txt", "secret");
    const std::string receipt = root / "receipt.txt";
    const std::string neighbour = root.write("neighbour.txt", "theirs");
    root.write("exports/day.txt", "day");
    // A link inside the folder the user will pick that leads outside the scope; reading through it
    // must still be refused.
    std::filesystem::create_symlink(outside.path(), root / "exports/out");

    auto dialogs = std::make_unique<AnsweringDialogs>();
    AnsweringDialogs& answers = *dialogs;
    answers.save_answer = receipt;
    answers.open_answer = {root / "exports"};
    Probe probe;
    run_app(plugins_builder(probe, std::move(dialogs)), desktop.take_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // Before any dialog the receipt is outside the scope, and a relative path with .. is
        // refused as well.
        EXPECT_EQ(invoke(s, "plugin:fs|write_text_file", {{"path", receipt}, {"contents", "x"}}),
                  "rejected:forbidden path: " + receipt);
        EXPECT_EQ(invoke(s, "plugin:fs|exists", {{"path", "../" + receipt}}), "rejected:forbidden path: ../" + receipt);

        // The save dialog answers with the receipt path, which admits that one file only: the
        // neighbour in the same folder stays forbidden.
        EXPECT_EQ(invoke(s, "plugin:dialog|save", {{"defaultPath", "receipt.txt"}}), "resolved:" + Json(receipt).dump());
        EXPECT_EQ(invoke(s, "plugin:fs|write_text_file", {{"path", receipt}, {"contents", "Total 12.50"}}),
                  "resolved:null");
        EXPECT_EQ(file_text(receipt), "Total 12.50");
        EXPECT_EQ(invoke(s, "plugin:fs|read_text_file", {{"path", receipt}}), "resolved:\"Total 12.50\"");
        EXPECT_EQ(invoke(s, "plugin:fs|write_text_file", {{"path", neighbour}, {"contents", "ours"}}),
                  "rejected:forbidden path: " + neighbour);

        // A full disk: the write fails, the old receipt stays whole, nothing is left beside it.
        const auto previous_handler = signal(SIGXFSZ, SIG_IGN);
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        rlimit small = previous;
        // Only the soft limit drops, to 4 bytes, below the 20 bytes of the new contents; with
        // SIGXFSZ ignored just above, the oversized write fails with "File too large" instead of
        // the signal ending the process.
        small.rlim_cur = 4;
        setrlimit(RLIMIT_FSIZE, &small);
        const std::string failed =
            invoke(s, "plugin:fs|write_text_file", {{"path", receipt}, {"contents", "Total 99.00 and more"}});
        // Restored right after the one call, so nothing else the test writes meets the 4-byte
        // limit.
        setrlimit(RLIMIT_FSIZE, &previous);
        signal(SIGXFSZ, previous_handler);
        EXPECT_EQ(failed, "rejected:cannot write " + receipt + ": File too large");
        EXPECT_EQ(file_text(receipt), "Total 12.50");
        EXPECT_EQ(folder_names(root.path()), (std::vector<std::string>{"exports", "neighbour.txt", "receipt.txt"}));

        // Picking the folder admits it: a file inside becomes readable, but the link under it that
        // leads outside is refused.
        EXPECT_EQ(invoke(s, "plugin:dialog|open", {{"directory", true}}), "resolved:" + Json(root / "exports").dump());
        EXPECT_EQ(invoke(s, "plugin:fs|read_text_file", {{"path", root / "exports/day.txt"}}), "resolved:\"day\"");
        EXPECT_EQ(invoke(s, "plugin:fs|read_text_file", {{"path", root / "exports/out/secret.txt"}}),
                  "rejected:forbidden path: " + root / "exports/out/secret.txt");
        // Ends the app, which lets run_app return.
        s.app().exit(0);
    });
}

TEST(DialogPluginInBrowser, AlertReachesMessageAndConfirmIsRefused) {
    FakeDesktop desktop;
    auto dialogs = std::make_unique<AnsweringDialogs>();
    AnsweringDialogs& answers = *dialogs;
    Probe probe;
    run_app(plugins_builder(probe, std::move(dialogs)), desktop.take_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // alert and confirm are called synchronously by the page; confirm's refusal arrives as an
        // unhandled rejection, and the race with a 3 second timer keeps the script from waiting
        // forever if it never comes.
        const auto result = s.call(R"(
          const refusals = [];
          const refused = new Promise((resolve) => window.addEventListener('unhandledrejection', (event) => {
            refusals.push(String(event.reason));
            resolve();
          }));
          const alerted = alert('Drawer open');
          const confirmed = confirm('Void the sale?');
          await Promise.race([refused, new Promise((r) => setTimeout(r, 3000))]);
          return JSON.stringify({alerted: alerted === undefined, confirmed, refusals});
        )");
        ASSERT_TRUE(result);
        EXPECT_EQ(Json::parse(*result),
                  Json({{"alerted", true}, {"confirmed", false},
                        {"refusals", {"Command plugin:dialog|confirm not allowed by ACL"}}}));
        // The message can reach the host after the script has returned, so the test spins until it
        // arrives.
        ASSERT_TRUE(s.spin_until([&] { return !answers.messages.empty(); }, 5));
        EXPECT_EQ(answers.messages, std::vector<std::string>{"Drawer open"});
        // Zero shows the refused confirm never reached the dialog host.
        EXPECT_EQ(answers.questions, 0);
        s.app().exit(0);
    });
}

TEST(ShellPluginInBrowser, LinksOpenThroughTheDesktopHandlerAndOthersAreRefused) {
    FakeDesktop desktop;
    Probe probe;
    run_app(plugins_builder(probe, std::make_unique<AnsweringDialogs>()), desktop.take_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        for (const std::string target : {"file:///etc/passwd", "javascript:alert(1)", " https://x.y", "https://a"})
            EXPECT_EQ(invoke(s, "plugin:shell|open", {{"path", target}}), "rejected:not allowed to open: " + target);
        EXPECT_EQ(invoke(s, "plugin:shell|open", {{"path", "tel:0123456789"}}), "resolved:null");
        // The handler runs as its own process, so the test waits for its line to appear in the
        // file.
        ASSERT_TRUE(s.spin_until([&] { return desktop.opened() == "tel:0123456789\n"; }, 10)) << desktop.opened();

        // The page's own listener comes after the shell's script and sees what it did;
        // it then cancels both clicks, so that nothing navigates whatever happened.
        const auto clicked = s.call(R"(
          const add = (id, href, target) => {
            const link = document.createElement('a');
            link.id = id;
            link.href = href;
            if (target) link.target = target;
            document.body.appendChild(link);
            return link;
          };
          const cancelledBefore = {};
          window.addEventListener('click', (event) => {
            cancelledBefore[event.target.id] = event.defaultPrevented;
            event.preventDefault();
          });
          add('blank', 'https://corvane.com/help?topic=till', '_blank').click();
          add('same', 'https://corvane.com/elsewhere').click();
          add('ftp', 'ftp://corvane.com/file', '_blank').click();
          return JSON.stringify({address: location.href, cancelledBefore});
        )");
        ASSERT_TRUE(clicked);
        // The shell's script cancelled only the _blank https link before the page's listener ran;
        // the same-window link and the _blank ftp link were left to the page.
        EXPECT_EQ(Json::parse(*clicked),
                  Json({{"address", kStartPage}, {"cancelledBefore", {{"blank", true}, {"same", false}, {"ftp", false}}}}));
        // The handler received the _blank link after the tel address, and nothing for the ftp
        // link.
        ASSERT_TRUE(s.spin_until(
            [&] { return desktop.opened() == "tel:0123456789\nhttps://corvane.com/help?topic=till\n"; }, 10))
            << desktop.opened();
        EXPECT_EQ(s.call("return location.href;"), std::optional<std::string>(kStartPage));
        // No navigation away from the page reached the help address either.
        for (const auto& away : s.navigations_away()) EXPECT_EQ(away.find("corvane.com/help"), std::string::npos) << away;
        s.app().exit(0);
    });
}

TEST(FsPluginInBrowser, ADropReachesThePageAndAdmitsTheDroppedFile) {
    FakeDesktop desktop;
    TempFolder root;
    const std::string dropped = root.write("dropped.txt", "dropped");
    Probe probe;
    run_app(plugins_builder(probe, std::make_unique<AnsweringDialogs>()), desktop.take_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        // The listener is registered before the drop so the event is not missed.
        ASSERT_EQ(s.call(R"(
          window.__drops = [];
          await window.__corvane_events.listen('corvane://file-drop', (e) => window.__drops.push(e.payload));
          return 'listening';
        )"), std::optional<std::string>("listening"));
        // Before the drop the file is outside the scope.
        EXPECT_EQ(invoke(s, "plugin:fs|read_text_file", {{"path", dropped}}), "rejected:forbidden path: " + dropped);

        const auto uri = std::unique_ptr<char, decltype(&g_free)>(g_filename_to_uri(dropped.c_str(), nullptr, nullptr), g_free);
        // Drops one local file address and one web address at (20, 30); the expected payload lists
        // only the local path.
        ASSERT_TRUE(gtk::drop_onto(s.main(), {uri.get(), "https://corvane.com/not-a-file"}, {20, 30}));
        std::optional<std::string> drops;
        // Polls the page until at least one drop event has been recorded.
        ASSERT_TRUE(s.spin_until([&] {
            drops = s.call("return JSON.stringify(window.__drops);");
            return drops && *drops != "[]";
        }, 5));
        EXPECT_EQ(Json::parse(*drops), Json::parse(R"([{"paths":[)" + Json(dropped).dump() +
                                                    R"(],"position":{"x":20,"y":30}}])"));
        // After the drop the dropped file is readable through the fs plugin.
        EXPECT_EQ(invoke(s, "plugin:fs|read_text_file", {{"path", dropped}}), "resolved:\"dropped\"");
        s.app().exit(0);
    });
}

// The toplevel of the given type that is showing, if any.
GtkWindow* showing(GType type) {
    // When several visible windows match, the last one in the list is returned.
    GtkWindow* found = nullptr;
    GList* toplevels = gtk_window_list_toplevels();
    for (GList* item = toplevels; item != nullptr; item = item->next)
        if (G_TYPE_CHECK_INSTANCE_TYPE(item->data, type) && gtk_widget_get_visible(GTK_WIDGET(item->data)))
            found = GTK_WINDOW(item->data);
    // Frees only the list; the windows in it are not referenced by it.
    g_list_free(toplevels);
    return found;
}

TEST(DialogPluginInBrowser, RealGtkDialogsAreModalToTheWindowAndAnswerWhenClosed) {
    FakeDesktop desktop;
    TempFolder root;
    Probe probe;
    run_app(plugins_builder(probe, make_native_dialog_host()), desktop.take_context(), [&](Session& s) {
        ASSERT_TRUE(s.load(kStartPage));
        GtkWindow* main = gtk::gtk_window_of(s.main());
        std::optional<std::string> answer;
        // Starts the invoke without waiting for it, so the test can drive the dialog while the
        // page's promise is pending; the callback stores the script's result text in answer.
        const auto ask_page = [&](const std::string& command, const Json& args) {
            answer.reset();
            webkit_web_view_call_async_javascript_function(
                s.view(), ("return await window.__corvane.invoke('" + command + "', " + args.dump() +
                           ").then((v) => 'resolved:' + JSON.stringify(v), (e) => 'rejected:' + e);")
                              .c_str(),
                -1, nullptr, nullptr, nullptr, nullptr,
                [](GObject* view, GAsyncResult* result, gpointer out) {
                    auto* value = webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, nullptr);
                    // On a script error no value comes back and answer stays empty, so the spin
                    // that follows times out.
                    if (!value) return;
                    char* text = jsc_value_to_string(value);
                    *static_cast<std::optional<std::string>*>(out) = text;
                    g_free(text);
                    g_object_unref(value);
                },
                &answer);
        };

        ask_page("plugin:dialog|ask", {{"message", "Void the sale?"}, {"title", "Till"}});
        GtkWindow* box = nullptr;
        // Spins until a message dialog is visible and keeps it in box.
        ASSERT_TRUE(s.spin_until([&] { return (box = showing(GTK_TYPE_MESSAGE_DIALOG)) != nullptr; }, 10));
        EXPECT_TRUE(gtk_window_get_modal(box));
        EXPECT_EQ(gtk_window_get_transient_for(box), main);
        EXPECT_STREQ(gtk_window_get_title(box), "Till");
        // The loop keeps running while the box is up: the page still gets answers.
        EXPECT_EQ(invoke(s, "plugin:window|title", Json::object()).rfind("resolved:", 0), 0u);
        // Still no answer while the dialog is open.
        EXPECT_FALSE(answer);
        // The yes response resolves the page's call with true and closes the dialog.
        gtk_dialog_response(GTK_DIALOG(box), GTK_RESPONSE_YES);
        ASSERT_TRUE(s.spin_until([&] { return answer.has_value(); }, 5));
        EXPECT_EQ(*answer, "resolved:true");
        EXPECT_EQ(showing(GTK_TYPE_MESSAGE_DIALOG), nullptr);

        ask_page("plugin:dialog|save", {{"defaultPath", root / "day.txt"}});
        GtkWindow* chooser = nullptr;
        ASSERT_TRUE(s.spin_until([&] { return (chooser = showing(GTK_TYPE_FILE_CHOOSER_DIALOG)) != nullptr; }, 10));
        EXPECT_TRUE(gtk_window_get_modal(chooser));
        EXPECT_EQ(gtk_window_get_transient_for(chooser), main);
        // The chooser takes the default path once it has read the folder.
        const auto chosen = [&] {
            const auto name = std::unique_ptr<char, decltype(&g_free)>(gtk_file_chooser_get_filename(GTK_FILE_CHOOSER(chooser)), g_free);
            return std::string(name ? name.get() : "");
        };
        // EXPECT, not ASSERT: on a timeout the test still accepts whatever the chooser has
        // selected.
        EXPECT_TRUE(s.spin_until([&] { return chosen() == root / "day.txt"; }, 5)) << chosen();
        gtk_dialog_response(GTK_DIALOG(chooser), GTK_RESPONSE_ACCEPT);
        ASSERT_TRUE(s.spin_until([&] { return answer.has_value(); }, 5));
        EXPECT_EQ(*answer, "resolved:" + Json(root / "day.txt").dump());
        // The accepted path was admitted to the scope, so the write succeeds.
        EXPECT_EQ(invoke(s, "plugin:fs|write_text_file", {{"path", root / "day.txt"}, {"contents", "closed"}}),
                  "resolved:null");
        EXPECT_EQ(file_text(root / "day.txt"), "closed");
        s.app().exit(0);
    });
}

}  // namespace
}  // namespace corvane::shell::testing
