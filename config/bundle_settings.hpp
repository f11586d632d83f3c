// Packaging settings. Only the icon list is ours; the rest are the standard
// values. Both are written in config/product.cmake, which packaging reads too.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "generated/config/build_constants.hpp"

namespace corvane::config {

struct DiskImagePosition {
    int x = 0;
    int y = 0;
};

struct BundleSettings {
    std::vector<std::string> bundleIcons;
    std::string minimumMacosVersion{kStandardMinimumMacosVersion};
    std::string minimumIosVersion{kStandardMinimumIosVersion};
    std::string linuxPackageRelease{kStandardLinuxPackageRelease};
    int diskImageWindowWidth = kStandardDiskImageWidth;
    int diskImageWindowHeight = kStandardDiskImageHeight;
    DiskImagePosition diskImageAppPosition{kStandardDiskImageAppX, kStandardDiskImageAppY};
    DiskImagePosition diskImageApplicationsLinkPosition{kStandardDiskImageApplicationsLinkX,
                                                        kStandardDiskImageApplicationsLinkY};
    // Every text setting (publisher, category, homepage, licence ...) is unset
    // and every map empty.
    std::map<std::string, std::string> fileAssociations;
    std::map<std::string, std::string> resources;
    std::map<std::string, std::string> externalBinaries;
};

}  // namespace corvane::config
