// The tray icon as a tray host sees it over a real session bus.
#include "shell/platform/sni/status_notifier_item.hpp"

#include "config/tray_icon.hpp"
#include "shell/platform/sni/argb_pixmap.hpp"
#include "shell/platform/sni/item_protocol.hpp"
#include "tests/sni/bus_test_support.hpp"
#include "tests/sni/fake_watcher.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>

namespace corvane::shell::sni {
namespace {

using testing::FakeWatcher;
using testing::get_item_property;
using testing::read_pixmaps;
using testing::SignalRecorder;
using testing::spin_until;

// A small image whose every pixel differs, so that a swapped channel or a
// misplaced row shows.
struct TestImage {
    TestImage(std::uint32_t w, std::uint32_t h) : width(w), height(h), pixels(std::size_t{w} * h * 4) {
        // Byte i is (i*7+3) mod 256, so bytes 0, 1, 2 hold 3, 10, 17 and neighbouring channels
        // never hold the same value.
        for (std::size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<std::uint8_t>(i * 7 + 3);
    }
    void set(std::uint32_t x, std::uint32_t y, std::array<std::uint8_t, 4> rgba) {
        // Pixels are packed row by row, four RGBA bytes each. For example, (7,5) in a 40-wide
        // image starts at byte (5*40+7)*4 = 828.
        std::copy(rgba.begin(), rgba.end(), pixels.begin() + static_cast<std::ptrdiff_t>((y * width + x) * 4));
    }
    config::RgbaImage image() const { return {width, height, pixels}; }

    std::uint32_t width;
    std::uint32_t height;
    std::vector<std::uint8_t> pixels;
};

// A failed read shows as <message> inside the EXPECT_EQ output instead of ending the test. A
// successful read must hold a string-typed variant.
std::string text_of(const Expected<glib::VariantPtr>& value) {
    if (!value) return "<" + value.error() + ">";
    return g_variant_get_string(value->get(), nullptr);
}

std::string tooltip_title(const Expected<glib::VariantPtr>& tooltip) {
    if (!tooltip) return "<" + tooltip.error() + ">";
    const gchar* title = nullptr;
    // The tooltip is unpacked as a (s a(iiay) s s) tuple. Only the third field, the title, is
    // kept, and each nullptr skips its field.
    g_variant_get(tooltip->get(), "(&s@a(iiay)&ss)", nullptr, nullptr, &title, nullptr);
    return title;
}

// Each test gets a private session bus and two connections on it, one for the item and one playing
// the host. This way every host read travels over the bus to the item.
class ItemOnBus : public ::testing::Test {
protected:
    // An ASSERT failure here ends only SetUp. gtest then skips the test body, and TearDown checks
    // for connections left null.
    void SetUp() override {
        auto item_side = testing::open_session_connection();
        ASSERT_TRUE(item_side) << item_side.error();
        item_bus = std::move(*item_side);
        auto host_side = testing::open_session_connection();
        ASSERT_TRUE(host_side) << host_side.error();
        host_bus = std::move(*host_side);
    }
    void TearDown() override {
        // The item is destroyed before the connection it was created on is closed.
        item.reset();
        if (item_bus) g_dbus_connection_close_sync(item_bus.get(), nullptr, nullptr);
        if (host_bus) g_dbus_connection_close_sync(host_bus.get(), nullptr, nullptr);
    }

    StatusNotifierItem::Options options(const config::RgbaImage& icon) {
        // Positional fields: id "main", no title, the tooltip text, the given icon, and a callback
        // that counts into activations.
        return {"main", std::nullopt, "Corvane POS", icon, [this] { ++activations; }};
    }

    void create(StatusNotifierItem::Options opts) {
        auto created = StatusNotifierItem::create(item_bus.get(), std::move(opts));
        ASSERT_TRUE(created) << created.error();
        item = std::move(*created);
    }

    // Reads through the host connection, addressed to the name the item reports for itself.
    Expected<glib::VariantPtr> property(const char* name) { return get_item_property(host_bus.get(), item->bus_name(), name); }

    static std::unique_ptr<FakeWatcher> start_watcher() {
        auto watcher = FakeWatcher::start();
        // EXPECT rather than ASSERT, because ASSERT cannot be used in a function that returns a
        // value. Callers ASSERT on the null returned on failure.
        EXPECT_TRUE(watcher) << watcher.error();
        return watcher ? std::move(*watcher) : nullptr;
    }

    // Declared first, so it is built before the connections below and destroyed after them, since
    // they live on this bus.
    testing::PrivateSessionBus session;
    glib::GObjectPtr<GDBusConnection> item_bus;
    glib::GObjectPtr<GDBusConnection> host_bus;
    std::unique_ptr<StatusNotifierItem> item;
    int activations = 0;
};

// Properties are read at the service name the watcher received, not at bus_name(). This proves the
// name a host learns is the one that answers.
TEST_F(ItemOnBus, CompiledInTrayIconReachesTheHostThroughTheRegisteredName) {
    auto watcher = start_watcher();
    ASSERT_TRUE(watcher);
    const config::TrayIconDefinition definition = config::tray_icon_definition();
    const config::RgbaImage image = config::tray_image();
    create({definition.id.value_or(std::string(config::kDefaultTrayId)), definition.title,
            definition.tooltip.value_or(""), image, nullptr});

    // Registration arrives asynchronously. spin_until runs the main context for up to the default
    // five seconds until the watcher's handler has recorded it.
    ASSERT_TRUE(spin_until([&] { return !watcher->registrations().empty(); }));
    const std::string service = watcher->registrations().front().service;
    EXPECT_EQ(service, item->bus_name());

    auto read = [&](const char* name) { return get_item_property(host_bus.get(), service, name); };
    EXPECT_EQ(text_of(read("Id")), "main");
    EXPECT_EQ(tooltip_title(read("ToolTip")), "Corvane POS");
    EXPECT_EQ(text_of(read("Status")), "Active");
    EXPECT_EQ(text_of(read("Category")), "ApplicationStatus");
    EXPECT_EQ(text_of(read("Title")), "");
    EXPECT_EQ(text_of(read("Menu")), protocol::kNoMenuPath);
    auto is_menu = read("ItemIsMenu");
    ASSERT_TRUE(is_menu) << is_menu.error();
    EXPECT_FALSE(g_variant_get_boolean(is_menu->get()));

    // What a host reads is the copies made for panels, never the 1024-pixel
    // image itself (4 MiB on every read).
    auto pixmaps = read("IconPixmap");
    ASSERT_TRUE(pixmaps) << pixmaps.error();
    // The whole serialised set of copies must stay under 64 KiB.
    EXPECT_LT(g_variant_get_size(pixmaps->get()), std::size_t{64 * 1024});
    const auto offered = read_pixmaps(pixmaps->get());
    // The expected copies come from make_icon_pixmaps run here on the same image, and they are
    // compared size by size and byte by byte.
    const auto made = make_icon_pixmaps(image);
    ASSERT_TRUE(made) << made.error();
    ASSERT_EQ(offered.size(), made->size());
    for (std::size_t i = 0; i < offered.size(); ++i) {
        SCOPED_TRACE(offered[i].width);
        EXPECT_EQ(offered[i].width, (*made)[i].width);
        EXPECT_EQ(offered[i].height, (*made)[i].height);
        EXPECT_EQ(offered[i].bytes, (*made)[i].argb);
    }
    // The first copy offered must have kIconSides[0] as its width.
    EXPECT_EQ(offered.front().width, kIconSides[0]);
}

// The marked pixel, RGBA 12 34 56 78, must arrive as 78 12 34 56 at the same offset, (5*40+7)*4 =
// 828. Alpha moves to the front and the bytes are in big-endian order.
TEST_F(ItemOnBus, IconPixmapCarriesEachPixelAsArgbInNetworkOrder) {
    TestImage source(40, 30);
    source.set(7, 5, {0x12, 0x34, 0x56, 0x78});
    create(options(source.image()));

    auto pixmaps = property("IconPixmap");
    ASSERT_TRUE(pixmaps) << pixmaps.error();
    const auto offered = read_pixmaps(pixmaps->get());
    // A 40x30 source yields five copies: the source size first, then 32x24 and on down to 16x12,
    // each keeping the 4:3 shape.
    ASSERT_EQ(offered.size(), 5u);
    EXPECT_EQ(std::make_pair(offered[0].width, offered[0].height), std::make_pair(40, 30));
    EXPECT_EQ(std::make_pair(offered[1].width, offered[1].height), std::make_pair(32, 24));
    EXPECT_EQ(std::make_pair(offered[4].width, offered[4].height), std::make_pair(16, 12));
    for (const auto& pixmap : offered) {
        // Each copy must carry exactly width*height*4 bytes, with no row padding.
        EXPECT_EQ(pixmap.bytes.size(), std::size_t(pixmap.width * pixmap.height * 4));
    }
    const std::size_t at = (5 * 40 + 7) * 4;
    EXPECT_EQ((std::vector<std::uint8_t>(offered[0].bytes.begin() + at, offered[0].bytes.begin() + at + 4)),
              (std::vector<std::uint8_t>{0x78, 0x12, 0x34, 0x56}));
}

// Only Activate counts. The counter is cumulative, so the second Activate, sent at 0,0, must bring
// it to 2.
TEST_F(ItemOnBus, OnlyAPrimaryClickRunsTheCallbackAndEveryClickIsAnswered) {
    TestImage source(8, 8);
    create(options(source.image()));
    struct Case {
        const char* method;
        GVariant* (*arguments)();
        int activations_after;
    };
    // Each case builds its arguments when called, so every call gets a newly created variant.
    const Case cases[] = {
        {"ContextMenu", [] { return g_variant_new("(ii)", 10, 20); }, 0},
        {"SecondaryActivate", [] { return g_variant_new("(ii)", 10, 20); }, 0},
        {"Scroll", [] { return g_variant_new("(is)", 120, "vertical"); }, 0},
        {"Activate", [] { return g_variant_new("(ii)", 10, 20); }, 1},
        {"Activate", [] { return g_variant_new("(ii)", 0, 0); }, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        auto reply = testing::call(host_bus.get(), item->bus_name(), protocol::kItemPath, protocol::kItemInterface,
                                   c.method, c.arguments());
        // Every method must get a successful reply, including those with no effect, so a host is
        // never left waiting.
        EXPECT_TRUE(reply) << reply.error();
        EXPECT_EQ(activations, c.activations_after);
    }
}

// A null on_activate must still produce a reply to Activate.
TEST_F(ItemOnBus, ActivateWithoutCallbackIsStillAnswered) {
    TestImage source(8, 8);
    auto opts = options(source.image());
    opts.on_activate = nullptr;
    create(std::move(opts));
    auto reply = testing::call(host_bus.get(), item->bus_name(), protocol::kItemPath, protocol::kItemInterface,
                               "Activate", g_variant_new("(ii)", 1, 1));
    EXPECT_TRUE(reply) << reply.error();
}

TEST_F(ItemOnBus, WithoutAnyHostTheItemIsExportedUnderAProcessNumberedName) {
    TestImage source(8, 8);
    create(options(source.image()));
    // The name must start with the item prefix followed by this process id and a hyphen. rfind at
    // position 0 tests for exactly that prefix.
    const std::string prefix = "org.kde.StatusNotifierItem-" + std::to_string(getpid()) + "-";
    EXPECT_EQ(item->bus_name().rfind(prefix, 0), 0u) << item->bus_name();
    EXPECT_EQ(item->id(), "main");
    EXPECT_EQ(text_of(property("Id")), "main");
}

TEST_F(ItemOnBus, WatcherThatAppearsLaterIsRegisteredWithThen) {
    TestImage source(8, 8);
    create(options(source.image()));
    // Let the item find out that nobody watches yet.
    ASSERT_TRUE(text_of(property("Id")) == "main");

    auto watcher = start_watcher();
    ASSERT_TRUE(watcher);
    ASSERT_TRUE(spin_until([&] { return !watcher->registrations().empty(); }));
    EXPECT_EQ(watcher->registrations().front().service, item->bus_name());
    // The sender must be the unique name of item_bus, so the item registers from the same
    // connection it exports on.
    EXPECT_EQ(watcher->registrations().front().sender, g_dbus_connection_get_unique_name(item_bus.get()));
}

TEST_F(ItemOnBus, RestartedWatcherIsRegisteredWithAgain) {
    auto first = start_watcher();
    ASSERT_TRUE(first);
    TestImage source(8, 8);
    create(options(source.image()));
    // The wait is for exactly one registration. Resetting the first watcher closes its connection
    // and releases the watcher name, and the item must register again once the second watcher
    // takes that name.
    ASSERT_TRUE(spin_until([&] { return first->registrations().size() == 1; }));
    first.reset();

    auto second = start_watcher();
    ASSERT_TRUE(second);
    ASSERT_TRUE(spin_until([&] { return !second->registrations().empty(); }));
    EXPECT_EQ(second->registrations().front().service, item->bus_name());
}

TEST_F(ItemOnBus, TwoItemsInOneProcessHoldDifferentNames) {
    TestImage source(8, 8);
    create(options(source.image()));
    auto other_bus = testing::open_session_connection();
    ASSERT_TRUE(other_bus) << other_bus.error();
    // Both items share one process id, so their names must differ by more than the process number.
    auto other = StatusNotifierItem::create(other_bus->get(), options(source.image()));
    ASSERT_TRUE(other) << other.error();
    EXPECT_NE((*other)->bus_name(), item->bus_name());
    EXPECT_EQ(text_of(get_item_property(host_bus.get(), (*other)->bus_name(), "Id")), "main");
    // The second item is destroyed through the Expected's unique_ptr before its connection is
    // closed.
    other->reset();
    g_dbus_connection_close_sync(other_bus->get(), nullptr, nullptr);
}

TEST_F(ItemOnBus, DestroyedItemLeavesTheBus) {
    TestImage source(8, 8);
    create(options(source.image()));
    const std::string name = item->bus_name();
    item.reset();
    // Asks the bus daemon whether the name still has an owner. A failed call leaves owned as TRUE,
    // so an error counts as still owned and the wait goes on.
    auto has_owner = [&] {
        auto reply = testing::call(host_bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                   "org.freedesktop.DBus", "NameHasOwner", g_variant_new("(s)", name.c_str()));
        gboolean owned = TRUE;
        if (reply) g_variant_get(reply->get(), "(b)", &owned);
        return owned == TRUE;
    };
    EXPECT_TRUE(spin_until([&] { return !has_owner(); }));
    // The item's connection stays open: the object must be gone from it too.
    auto id = get_item_property(host_bus.get(), g_dbus_connection_get_unique_name(item_bus.get()), "Id");
    // The read at the unique name must fail, which shows the object was unexported and not only
    // its name released.
    EXPECT_FALSE(id);
}

// Each case subscribes before making its change, so the signal cannot be emitted before the
// recorder exists. Once the signal has arrived, the property must already hold the new value.
TEST_F(ItemOnBus, EachChangeIsSignalledAndVisibleInItsProperty) {
    TestImage source(8, 8);
    TestImage replacement(4, 2);
    replacement.set(1, 1, {0xA0, 0xB0, 0xC0, 0xD0});
    create(options(source.image()));

    struct Case {
        const char* what;
        std::function<void(StatusNotifierItem&)> change;
        const char* signal;
        const char* property;
        std::function<void(GVariant*)> check;
    };
    // Hidden then shown both emit NewStatus. The later case checks that the item goes back to
    // Active.
    const Case cases[] = {
        {"tooltip", [](StatusNotifierItem& i) { i.set_tooltip("Till closed"); }, "NewToolTip", "ToolTip",
         [](GVariant* v) {
             const gchar* title = nullptr;
             g_variant_get(v, "(&s@a(iiay)&ss)", nullptr, nullptr, &title, nullptr);
             EXPECT_STREQ(title, "Till closed");
         }},
        {"title", [](StatusNotifierItem& i) { i.set_title("Till 3"); }, "NewTitle", "Title",
         [](GVariant* v) { EXPECT_STREQ(g_variant_get_string(v, nullptr), "Till 3"); }},
        {"hidden", [](StatusNotifierItem& i) { i.set_visible(false); }, "NewStatus", "Status",
         [](GVariant* v) { EXPECT_STREQ(g_variant_get_string(v, nullptr), "Passive"); }},
        {"shown", [](StatusNotifierItem& i) { i.set_visible(true); }, "NewStatus", "Status",
         [](GVariant* v) { EXPECT_STREQ(g_variant_get_string(v, nullptr), "Active"); }},
        {"icon",
         [&](StatusNotifierItem& i) {
             auto set = i.set_icon(replacement.image());
             EXPECT_TRUE(set) << set.error();
         },
         "NewIcon", "IconPixmap",
         [](GVariant* v) {
             const auto offered = read_pixmaps(v);
             ASSERT_EQ(offered.size(), 1u);
             EXPECT_EQ(std::make_pair(offered[0].width, offered[0].height), std::make_pair(4, 2));
             // (1*4+1)*4 = 20 is the pixel at x 1, y 1 of a 4-wide image. A0 B0 C0 D0 must arrive
             // as D0 A0 B0 C0, and a 4x2 icon yields only one copy.
             const std::size_t at = (1 * 4 + 1) * 4;
             EXPECT_EQ((std::vector<std::uint8_t>(offered[0].bytes.begin() + at, offered[0].bytes.begin() + at + 4)),
                       (std::vector<std::uint8_t>{0xD0, 0xA0, 0xB0, 0xC0}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The recorder lives for one case only, so each case sees only its own emissions.
        SignalRecorder recorder(host_bus.get(), item->bus_name(), c.signal);
        c.change(*item);
        EXPECT_TRUE(spin_until([&] { return !recorder.emissions().empty(); })) << c.signal << " never came";
        auto value = property(c.property);
        ASSERT_TRUE(value) << value.error();
        c.check(value->get());
    }
}

TEST_F(ItemOnBus, NewStatusNamesTheNewStatus) {
    TestImage source(8, 8);
    create(options(source.image()));
    SignalRecorder recorder(host_bus.get(), item->bus_name(), "NewStatus");
    item->set_visible(false);
    ASSERT_TRUE(spin_until([&] { return !recorder.emissions().empty(); }));
    const gchar* status = nullptr;
    // The signal carries one string argument naming the new status.
    g_variant_get(recorder.emissions().front().get(), "(&s)", &status);
    EXPECT_STREQ(status, "Passive");
}

TEST_F(ItemOnBus, RefusedIconLeavesTheShownOneInPlace) {
    TestImage source(8, 8);
    create(options(source.image()));
    const std::vector<std::uint8_t> short_pixels(10);
    // Ten bytes fall short of the 8*8*4 = 256 an 8x8 image needs. set_icon refuses, and the
    // earlier 8-wide icon must still be served.
    EXPECT_FALSE(item->set_icon({8, 8, short_pixels}));
    auto pixmaps = property("IconPixmap");
    ASSERT_TRUE(pixmaps) << pixmaps.error();
    const auto offered = read_pixmaps(pixmaps->get());
    ASSERT_FALSE(offered.empty());
    EXPECT_EQ(offered[0].width, 8);
}

TEST_F(ItemOnBus, CreationFailsOnUnusableOptions) {
    TestImage source(8, 8);
    const std::vector<std::uint8_t> short_pixels(10);
    struct Case {
        const char* what;
        bool null_bus;
        std::string id;
        config::RgbaImage icon;
    };
    // Each case spoils one option: a null bus, an empty id, a zero-size image, or ten bytes where
    // 256 are needed.
    const Case cases[] = {
        {"no bus", true, "main", source.image()},
        {"empty id", false, "", source.image()},
        {"empty image", false, "main", {0, 0, {}}},
        {"pixels short of the size", false, "main", {8, 8, short_pixels}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto opts = options(c.icon);
        opts.id = c.id;
        auto created = StatusNotifierItem::create(c.null_bus ? nullptr : item_bus.get(), std::move(opts));
        EXPECT_FALSE(created);
        // A refusal must come with a message.
        if (!created) EXPECT_FALSE(created.error().empty());
    }
    // None of them left an object behind that would block a good item.
    create(options(source.image()));
}

}  // namespace
}  // namespace corvane::shell::sni
