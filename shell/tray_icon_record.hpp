// The tray icon as the shell keeps it: its id and texts. The desktop's
// status-notifier object is made from this record by the tray backend.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "config/tray_icon.hpp"
#include "shell/app_handle.hpp"

namespace corvane::shell {

class TrayIconRecord final : public TrayIcon {
public:
    explicit TrayIconRecord(const config::TrayIconDefinition& definition)
        : id_(definition.id.value_or(std::string(config::kDefaultTrayId))),
          tooltip_(definition.tooltip),
          title_(definition.title) {}

    const std::string& id() const override { return id_; }
    const std::optional<std::string>& tooltip() const { return tooltip_; }
    const std::optional<std::string>& title() const { return title_; }

private:
    std::string id_;
    std::optional<std::string> tooltip_;
    std::optional<std::string> title_;
};

}  // namespace corvane::shell
