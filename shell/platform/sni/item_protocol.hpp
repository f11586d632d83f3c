// Names that tray hosts and watchers expect. The interface descriptions are
// the .xml files beside this one, compiled in.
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
// Where an item's menu is, when it has one.
inline constexpr char kMenuPath[] = "/MenuBar";
inline constexpr char kMenuInterface[] = "com.canonical.dbusmenu";

}  // namespace corvane::shell::sni::protocol
