#pragma once
// What the program says about itself: its version, its build number when it was built with one,
// and its copyright line. Fixed when the program is built (CMake's project version and the cache
// variable TANDREL_BUILD_NUMBER).
#include <QString>
#include <optional>

namespace tdr {

struct BundleInfo {
    QString shortVersionString;
    std::optional<QString> version; // the build number
    QString humanReadableCopyright;

    // This program's.
    static BundleInfo main();
};

} // namespace tdr
