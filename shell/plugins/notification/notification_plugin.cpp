/*
 * Connects the page's notification commands to the desktop notification service, keeping separate
 * state for each web view. A notify, show or batch request is read into NotificationOptions and
 * passed to accept, which checks the channel and action type, asks the server for its
 * capabilities, picks an id, and then either schedules the notice or shows it. The notice is built
 * by notice_for and recorded in the page's active map under its desktop id. Server signals come
 * back through on_action and on_closed, which find the page by that desktop id and emit events to
 * it. Every asynchronous callback holds a PageRef rather than a pointer and looks the page up
 * again, so a forgotten page makes late callbacks do nothing.
 */
#include "shell/plugins/notification/notification_plugin.hpp"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "generated/shell/plugins/notification/notification_script.hpp"
#include "shell/plugins/notification/markup.hpp"

namespace corvane::shell::plugins {

using namespace notification;

namespace {

// Gives the text sent as "reason" in the closed event; undefined, like any value outside the
// listed cases, falls through to "undefined".
const char* reason_name(CloseReason reason) {
    switch (reason) {
        case CloseReason::expired: return "expired";
        case CloseReason::dismissed: return "dismissed";
        case CloseReason::closed: return "closed";
        case CloseReason::undefined: break;
    }
    return "undefined";
}

// Capability names match only as exact, whole strings in the list the server returned.
bool has(const std::vector<std::string>& capabilities, std::string_view name) {
    return std::find(capabilities.begin(), capabilities.end(), name) != capabilities.end();
}

const char* permission_state(bool granted) { return granted ? "granted" : "denied"; }

// The label servers may show for a click on the notice itself.
constexpr char kDefaultActionLabel[] = "Open";

// Turns an Accepted result into the page's answer: a failure rejects the request, an id resolves
// it.
void answer_id(const Responder& responder, const Expected<std::int32_t>& id) {
    if (!id) return responder.reject(id.failure());
    responder.resolve(*id);
}

// A failure from read_json_arg is passed on as is; an argument that is absent is reported as a
// missing required key.
Expected<Json> options_of(const Request& request) {
    auto options = read_json_arg(request, "options");
    if (!options) return options.failure();
    if (!*options) return argument_error(request, "options", "missing required key");
    return **options;
}

}  // namespace

// desktop_ stays empty here, so setup connects to the session service; commands are declared in
// both constructors so commands() is complete before setup.
NotificationPlugin::NotificationPlugin() { declare_commands(); }

NotificationPlugin::NotificationPlugin(std::unique_ptr<DesktopNotifications> desktop) : desktop_(std::move(desktop)) {
    declare_commands();
}

NotificationPlugin::~NotificationPlugin() = default;

// setup must run before any command, since every command that reaches the desktop uses desktop_,
// which the default constructor leaves unset. The watch callbacks capture this and are registered
// on the service the plugin owns.
Expected<void> NotificationPlugin::setup(AppHandle& app) {
    app_ = &app;
    if (!desktop_) desktop_ = connect_desktop_notifications();
    desktop_->watch({
        [this](std::uint32_t id, std::string action) { on_action(id, action); },
        [this](std::uint32_t id, CloseReason reason) { on_closed(id, reason); },
    });
    return {};
}

std::vector<std::string> NotificationPlugin::page_scripts() const { return {std::string(scripts::kNotificationScript)}; }

// Dropping the Page drops its pending entries together with their timers. Callbacks still holding
// the old PageRef will find nothing and return.
void NotificationPlugin::forget_page(std::string_view webview_label) {
    if (const auto it = pages_.find(webview_label); it != pages_.end()) pages_.erase(it);
}

// The first request from a web view creates its state with a fresh serial. If the page with serial
// 3 is forgotten and the view loads again, the new state gets serial 4, so a PageRef {label, 3} no
// longer matches.
NotificationPlugin::Page& NotificationPlugin::page_of(const Request& request) {
    auto [it, added] = pages_.try_emplace(request.webview_label);
    if (added) it->second.serial = next_serial_++;
    return it->second;
}

NotificationPlugin::PageRef NotificationPlugin::ref_of(const Request& request) {
    return PageRef{request.webview_label, page_of(request).serial};
}

// The lookup fails both when the label is gone and when it now belongs to a newer page with a
// different serial.
NotificationPlugin::Page* NotificationPlugin::find(const PageRef& ref) {
    const auto it = pages_.find(ref.webview);
    return it == pages_.end() || it->second.serial != ref.serial ? nullptr : &it->second;
}

// Commands declared with later answer through the request's responder, possibly after desktop
// callbacks; commands declared with on return their answer directly.
void NotificationPlugin::declare_commands() {
    // The responder is captured by value because accept can call back after this handler has
    // returned.
    const auto notify = [this](Request& request, AppHandle&) {
        auto options = options_of(request);
        if (!options) return request.responder.reject(options.failure());
        // now is passed in so that an `in` delay is measured from the moment the request is read.
        auto read = read_notification_options(request, *options, "options", Clock::now());
        if (!read) return request.responder.reject(read.failure());
        accept(request, std::move(*read), [responder = request.responder](Expected<std::int32_t> id) {
            answer_id(responder, id);
        });
    };
    commands_.later("notify", notify).later("show", notify);

    // Every entry is read before any is shown, so one invalid entry rejects the whole batch with
    // nothing shown. All `in` delays use the same now.
    commands_.later("batch", [this](Request& request, AppHandle&) {
        auto list = read_json_arg(request, "notifications");
        if (!list) return request.responder.reject(list.failure());
        if (!*list || !(*list)->is_array())
            return request.responder.reject(argument_error(request, "notifications", "expected an array of options"));
        std::vector<NotificationOptions> all;
        const auto now = Clock::now();
        for (std::size_t i = 0; i < (*list)->size(); ++i) {
            auto read = read_notification_options(request, (**list)[i], "notifications[" + std::to_string(i) + "]", now);
            if (!read) return request.responder.reject(read.failure());
            all.push_back(std::move(*read));
        }
        // Each one is shown on its own; the answer waits for all of them and
        // gives their ids in order, or the first failure in order.
        struct Gathered {
            std::vector<Expected<std::int32_t>> results;
            std::size_t outstanding = 0;
            Responder responder;
        };
        // The shared Gathered record stays alive as long as any callback holds it. Results start
        // as errors and outstanding counts down, so only the last callback builds the answer. With
        // three entries where the second fails, the page gets that failure once all three have
        // answered, even though the first and third were shown.
        auto gathered = std::make_shared<Gathered>();
        gathered->results.assign(all.size(), make_error("not answered"));
        gathered->outstanding = all.size();
        gathered->responder = request.responder;
        // An empty list has no callback to count down, so it is answered here.
        if (all.empty()) return request.responder.resolve(Json::array());
        for (std::size_t i = 0; i < all.size(); ++i) {
            accept(request, std::move(all[i]), [gathered, i](Expected<std::int32_t> id) {
                gathered->results[i] = std::move(id);
                if (--gathered->outstanding > 0) return;
                Json ids = Json::array();
                for (const auto& result : gathered->results) {
                    if (!result) return gathered->responder.reject(result.failure());
                    ids.push_back(*result);
                }
                gathered->responder.resolve(ids);
            });
        }
    });

    // page_of also creates state for a view that has none, which then answers with an empty list.
    commands_.on("get_active", [this](Request& request, AppHandle&) -> Expected<Json> {
        Json records = Json::array();
        for (const auto& [id, shown] : page_of(request).active) records.push_back(describe(id, shown.options));
        return records;
    });
    commands_.on("get_pending", [this](Request& request, AppHandle&) -> Expected<Json> {
        Json records = Json::array();
        for (const auto& [id, pending] : page_of(request).pending) records.push_back(describe(id, pending.options));
        return records;
    });
    // Ids not on screen are skipped. Because the record is erased here, a later closed signal for
    // that desktop id finds nothing and no closed event reaches the page.
    commands_.on("remove_active", [this](Request& request, AppHandle&) -> Expected<Json> {
        auto ids = read_ids(request, "ids");
        if (!ids) return ids.failure();
        Page& page = page_of(request);
        for (const auto id : *ids) {
            const auto it = page.active.find(id);
            if (it == page.active.end()) continue;
            desktop_->close(it->second.desktop_id);
            page.active.erase(it);
        }
        return Json(nullptr);
    });
    // Erasing the entry also destroys its timer; if the timer still fires, its callback finds no
    // pending entry under the id and returns.
    commands_.on("cancel", [this](Request& request, AppHandle&) -> Expected<Json> {
        auto ids = read_ids(request, "ids");
        if (!ids) return ids.failure();
        Page& page = page_of(request);
        for (const auto id : *ids) page.pending.erase(id);
        return Json(nullptr);
    });

    // A type with an id already registered replaces the earlier one. The id is copied first
    // because the type itself is moved into the map.
    commands_.on("register_action_types", [this](Request& request, AppHandle&) -> Expected<Json> {
        auto types = read_action_types(request);
        if (!types) return types.failure();
        Page& page = page_of(request);
        for (auto& type : *types) {
            std::string id = type.id;
            page.action_types.insert_or_assign(std::move(id), std::move(type));
        }
        return Json(nullptr);
    });
    // Only these two names are accepted. listening is a set, so registering twice has no extra
    // effect; on_action and on_closed emit only the events listed here.
    commands_.on("register_listener", [this](Request& request, AppHandle&) -> Expected<Json> {
        auto kind = read_string_arg(request, "event");
        if (!kind) return kind.failure();
        const char* event = *kind == "action" ? kActionEvent : *kind == "closed" ? kClosedEvent : nullptr;
        if (!event) return argument_error(request, "event", "expected \"action\" or \"closed\"");
        page_of(request).listening.insert(event);
        return Json(event);
    });

    // Creating a channel with an existing id replaces it.
    commands_.on("create_channel", [this](Request& request, AppHandle&) -> Expected<Json> {
        auto channel = read_channel(request);
        if (!channel) return channel.failure();
        std::string id = channel->id;
        page_of(request).channels.insert_or_assign(std::move(id), std::move(*channel));
        return Json(nullptr);
    });
    commands_.on("list_channels", [this](Request& request, AppHandle&) -> Expected<Json> {
        Json channels = Json::array();
        for (const auto& [id, channel] : page_of(request).channels) channels.push_back(describe(channel));
        return channels;
    });
    // Deleting a channel does not change notices already shown. notice_for skips urgency and sound
    // when a named channel is no longer there.
    commands_.on("delete_channel", [this](Request& request, AppHandle&) -> Expected<Json> {
        auto id = read_string_arg(request, "id");
        if (!id) return id.failure();
        auto& channels = page_of(request).channels;
        const auto it = channels.find(*id);
        if (it == channels.end()) return make_error(ErrorKind::not_found, "no notification channel " + *id);
        channels.erase(it);
        return Json(nullptr);
    });

    // The desktop asks no one: notifying is allowed exactly when a server
    // is there to show the notices.
    commands_.later("is_permission_granted", [this](Request& request, AppHandle&) {
        // Answers true exactly when the capabilities query succeeds.
        answer_permission(request, [](bool granted, const auto&) { return Json(granted); });
    });
    // request_permission asks the user nothing; it reports the same state as permission_state.
    const auto state = [this](Request& request, AppHandle&) {
        answer_permission(request, [](bool granted, const auto&) { return Json(permission_state(granted)); });
    };
    commands_.later("permission_state", state).later("request_permission", state);
    commands_.later("check_permissions", [this](Request& request, AppHandle&) {
        answer_permission(request, [](bool granted, const Expected<std::vector<std::string>>& capabilities) {
            // error() is read only when the query failed, which is what granted false means.
            if (!granted) return Json{{"display", permission_state(false)}, {"reason", capabilities.error()}};
            return Json{{"display", permission_state(true)}, {"capabilities", *capabilities}};
        });
    });
}

// granted is whether the capabilities call succeeded; shape builds the answer from it, so these
// commands always resolve and never reject.
void NotificationPlugin::answer_permission(
    Request& request, std::function<Json(bool, const Expected<std::vector<std::string>>&)> shape) {
    desktop_->capabilities([responder = request.responder, shape = std::move(shape)](
                               Expected<std::vector<std::string>> capabilities) {
        responder.resolve(shape(capabilities.has_value(), capabilities));
    });
}

// The channel and action type are checked against the page's maps before any call to the server.
// The PageRef is taken because the page may be forgotten before the capabilities answer arrives.
void NotificationPlugin::accept(const Request& request, NotificationOptions options, Accepted done) {
    Page& page = page_of(request);
    if (options.channel_id && !page.channels.contains(*options.channel_id))
        return done(make_error(ErrorKind::not_found, "no notification channel " + *options.channel_id));
    if (options.action_type_id && !page.action_types.contains(*options.action_type_id))
        return done(make_error(ErrorKind::not_found, "no action type " + *options.action_type_id));
    const PageRef ref = ref_of(request);
    // Asking the server first also tells a scheduled notification, which the
    // server hears of only later, that nothing could show it.
    desktop_->capabilities([this, ref, options = std::move(options), done = std::move(done)](
                               Expected<std::vector<std::string>> capabilities) mutable {
        if (!capabilities) return done(capabilities.failure());
        Page* asking = find(ref);
        if (!asking) return done(make_error(ErrorKind::not_found, "the page that asked has gone"));
        // An id the page gave is used as is and may replace a notice with that id. Otherwise
        // next_id skips ids in use: with next_id 1, active {1, 2} and pending {3}, the id is 4 and
        // next_id becomes 5.
        std::int32_t id = 0;
        if (options.id) {
            id = *options.id;
        } else {
            while (asking->active.contains(asking->next_id) || asking->pending.contains(asking->next_id)) ++asking->next_id;
            id = asking->next_id++;
        }
        // A notification replaces the pending one of its id or its tag.
        std::erase_if(asking->pending, [&](const auto& entry) {
            return entry.first == id || (options.tag && entry.second.options.tag == options.tag);
        });
        // A scheduled notice is answered with its id now, not when it is later shown.
        if (options.at) {
            schedule(ref, id, std::move(options));
            return done(id);
        }
        show(ref, id, std::move(options), *capabilities, std::move(done));
    });
}

void NotificationPlugin::schedule(const PageRef& ref, std::int32_t id, NotificationOptions options) {
    Page* page = find(ref);
    if (!page) return;
    // A time already past gives a negative delay, which is clamped to zero so the timer fires at
    // once.
    const auto delay = std::chrono::duration_cast<std::chrono::milliseconds>(*options.at - Clock::now());
    auto timer = desktop_->start_timer(std::max(delay, std::chrono::milliseconds(0)), [this, ref, id] {
        Page* due = find(ref);
        if (!due) return;
        // Taking the entry out of pending means a cancel or replacement that already erased it
        // turns this firing into a no-op.
        auto node = due->pending.extract(id);
        if (node.empty()) return;
        NotificationOptions due_options = std::move(node.mapped().options);
        // at is cleared so that the shown record is described without a schedule.
        due_options.at.reset();
        desktop_->capabilities([this, ref, id, options = std::move(due_options)](
                                   Expected<std::vector<std::string>> capabilities) mutable {
            // Nobody waits for an answer any more: a failure can only be told here.
            const auto report = [id](const Expected<std::int32_t>& shown) {
                if (!shown) std::fprintf(stderr, "scheduled notification %d not shown: %s\n", id, shown.error().c_str());
            };
            if (!capabilities) return report(capabilities.failure());
            // A page forgotten while the server was being asked is dropped silently.
            if (!find(ref)) return;
            show(ref, id, std::move(options), *capabilities, report);
        });
    });
    // The pending entry owns the timer, so erasing the entry or the page ends it together with the
    // options.
    page->pending.insert_or_assign(id, Pending{std::move(options), std::move(timer)});
}

void NotificationPlugin::show(const PageRef& ref, std::int32_t id, NotificationOptions options,
                              const std::vector<std::string>& capabilities, Accepted done) {
    Page* page = find(ref);
    if (!page) return done(make_error(ErrorKind::not_found, "the page that asked has gone"));
    // When no active record has this id, the first one with the same tag, in id order, is
    // replaced. replaces_id tells the server which notice to swap.
    DesktopNotice notice = notice_for(*page, options, capabilities);
    // The server shows a replacement in place of the notice it replaces.
    auto replaced = page->active.find(id);
    if (replaced == page->active.end() && options.tag)
        replaced = std::find_if(page->active.begin(), page->active.end(),
                                [&](const auto& entry) { return entry.second.options.tag == options.tag; });
    if (replaced != page->active.end()) notice.replaces_id = replaced->second.desktop_id;
    desktop_->notify(std::move(notice), [this, ref, id, options = std::move(options), done = std::move(done)](
                                            Expected<std::uint32_t> desktop_id) mutable {
        // Before recording, any entry with this id, this desktop id, or this tag is removed, so
        // one record stands for each notice on screen. If the page is gone, the notice stays shown
        // but untracked, and the id is still answered.
        if (!desktop_id) return done(desktop_id.failure());
        if (Page* shown_on = find(ref)) {
            std::erase_if(shown_on->active, [&](const auto& entry) {
                return entry.first == id || entry.second.desktop_id == *desktop_id ||
                       (options.tag && entry.second.options.tag == options.tag);
            });
            shown_on->active.insert_or_assign(id, Shown{std::move(options), *desktop_id});
        }
        done(id);
    });
}

DesktopNotice NotificationPlugin::notice_for(const Page& page, const NotificationOptions& options,
                                             const std::vector<std::string>& capabilities) const {
    DesktopNotice notice;
    // The app name is empty until setup has stored app_.
    notice.app_name = app_ ? app_->context().package.name : std::string();
    notice.summary = options.title;
    // The body is escaped only for servers that read markup; others show the raw text.
    notice.body = has(capabilities, "body-markup") ? escape_markup(options.body) : options.body;
    notice.icon = options.icon.value_or("");
    // "default" comes first for a click on the notice itself, followed by the registered type's
    // actions. An unknown type adds nothing, and a server without action support gets none.
    if (has(capabilities, "actions")) {
        notice.actions.emplace_back("default", kDefaultActionLabel);
        if (options.action_type_id) {
            if (const auto type = page.action_types.find(*options.action_type_id); type != page.action_types.end())
                for (const auto& action : type->second.actions) notice.actions.emplace_back(action.id, action.title);
        }
    }
    // In the desktop notification protocol, 0 keeps a notice until it is dismissed and -1 leaves
    // the timeout to the server.
    notice.expire_timeout_ms = options.require_interaction ? 0 : -1;
    if (options.channel_id) {
        if (const auto channel = page.channels.find(*options.channel_id); channel != page.channels.end()) {
            notice.urgency = urgency_of(channel->second.importance);
            notice.sound_name = channel->second.sound;
        }
    }
    // A sound named in the options overrides the channel's sound; silent is passed on separately
    // as suppress_sound.
    if (options.sound) notice.sound_name = options.sound;
    notice.suppress_sound = options.silent;
    return notice;
}

// The search covers every page and stops at the first record with this desktop id. The record
// stays active, since a click does not close the notice. The event goes only to that web view, and
// only if it listens.
void NotificationPlugin::on_action(std::uint32_t desktop_id, const std::string& action) {
    for (auto& [webview, page] : pages_) {
        for (const auto& [id, shown] : page.active) {
            if (shown.desktop_id != desktop_id) continue;
            if (app_ && page.listening.contains(kActionEvent))
                app_->emit(kActionEvent, Json{{"id", id}, {"actionId", action}, {"notification", describe(id, shown.options)}},
                           webview);
            return;
        }
    }
}

void NotificationPlugin::on_closed(std::uint32_t desktop_id, CloseReason reason) {
    for (auto& [webview, page] : pages_) {
        for (auto it = page.active.begin(); it != page.active.end(); ++it) {
            if (it->second.desktop_id != desktop_id) continue;
            // The event is built before the erase because it reads the record. The function
            // returns right after the erase, so the invalidated iterator is never used, and the
            // record goes away even when the page is not listening.
            const Json event{{"id", it->first}, {"reason", reason_name(reason)}, {"notification", describe(it->first, it->second.options)}};
            page.active.erase(it);
            if (app_ && page.listening.contains(kClosedEvent)) app_->emit(kClosedEvent, event, webview);
            return;
        }
    }
}

}  // namespace corvane::shell::plugins
