// Names and the interface description that tray hosts and watchers expect.
#pragma once

namespace corvane::shell::sni::protocol {

inline constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
inline constexpr char kItemPath[] = "/StatusNotifierItem";
inline constexpr char kItemNamePrefix[] = "org.kde.StatusNotifierItem";  // + "-<pid>-<n>"

inline constexpr char kWatcherName[] = "org.kde.StatusNotifierWatcher";
inline constexpr char kWatcherPath[] = "/StatusNotifierWatcher";
inline constexpr char kWatcherInterface[] = "org.kde.StatusNotifierWatcher";

// Hosts read this path as "the item has no menu".
inline constexpr char kNoMenuPath[] = "/NO_DBUSMENU";

// Introspection data of the item interface.
extern const char kItemInterfaceXml[];

}  // namespace corvane::shell::sni::protocol
