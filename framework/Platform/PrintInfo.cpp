/*
 * Holds the process-wide print info, copied whole in and out under a mutex, and the checks that
 * tell usable paper sizes and margins from unusable ones.
 */
#include "Platform/PrintInfo.h"

#include <cmath>
#include <mutex>

namespace tdr {

namespace {

struct SharedPrintInfo {
    std::mutex mutex;
    PrintInfo printInfo;
};

SharedPrintInfo& sharedPrintInfo()
{
    // Built on first use, which the language makes thread-safe, so callers need no set-up step.
    static SharedPrintInfo shared;
    return shared;
}

} // namespace

PrintInfo PrintInfo::shared()
{
    SharedPrintInfo& shared = sharedPrintInfo();
    const std::lock_guard lock(shared.mutex);
    return shared.printInfo;
}

void PrintInfo::setShared(const PrintInfo& printInfo)
{
    SharedPrintInfo& shared = sharedPrintInfo();
    const std::lock_guard lock(shared.mutex);
    shared.printInfo = printInfo;
}

bool PrintInfo::isUsablePaperSize(const QSizeF& size)
{
    return std::isfinite(size.width()) && std::isfinite(size.height()) && size.width() > 0.0
        && size.height() > 0.0;
}

bool PrintInfo::isUsableMargin(double margin)
{
    return std::isfinite(margin) && margin >= 0.0;
}

} // namespace tdr
