/*
 * Fills a BundleInfo from build-time macros on each call, turning an empty build number into no
 * version at all.
 */
#include "Support/BundleInfo.h"

namespace tdr {

BundleInfo BundleInfo::main()
{
    const QString build = QStringLiteral(TANDREL_BUILD_NUMBER);
    return BundleInfo{
        .shortVersionString = QStringLiteral(TANDREL_VERSION),
        .version = build.isEmpty() ? std::nullopt : std::optional<QString>(build),
        .humanReadableCopyright = QString::fromUtf8("Copyright \u00a9 2026 the Tandrel developers."),
    };
}

} // namespace tdr
