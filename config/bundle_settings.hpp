// Packaging settings. Only the icon list is ours; the rest are the standard values.
#pragma once

#include <map>
#include <string>
#include <vector>

namespace corvane::config {

struct DiskImagePosition {
    int x = 0;
    int y = 0;
};

struct BundleSettings {
    std::vector<std::string> bundleIcons;
    std::string minimumMacosVersion = "10.13";
    std::string minimumIosVersion = "14.0";
    std::string linuxPackageRelease = "1";
    int diskImageWindowWidth = 660;
    int diskImageWindowHeight = 400;
    DiskImagePosition diskImageAppPosition{180, 170};
    DiskImagePosition diskImageApplicationsLinkPosition{480, 170};
    // Every text setting (publisher, category, homepage, licence ...) is unset
    // and every map empty.
    std::map<std::string, std::string> fileAssociations;
    std::map<std::string, std::string> resources;
    std::map<std::string, std::string> externalBinaries;
};

}  // namespace corvane::config
