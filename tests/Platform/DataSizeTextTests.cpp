// Sizes in messages: whole units read whole, and a size past a limit never reads as the limit.
#include "Platform/DataSizeText.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace tdr {
namespace {

TEST(DataSizeText, ASizeReadsAsTheLimitOnlyWhenItIsTheLimit)
{
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    const qint64 mebibyte = 1024 * 1024;
    const struct {
        qint64 bytes;
        const char* text;
    } cases[] = {
        {0, "0 bytes"},
        {1, "1 byte"},
        {2, "2 bytes"},
        {1000, "1,000 bytes"},
        {4 * mebibyte, "4 MB"},
        {qint64(1) << 30, "1 GB"},
        {4 * mebibyte + 1, "4,194,305 bytes"},
        {4 * mebibyte - 1, "4,194,303 bytes"},
        {5 * mebibyte + mebibyte / 2, "5.5 MB"},
        {16 * mebibyte + 10 * 1024, "16.01 MB"},
        {120 * mebibyte + mebibyte / 2, "120.5 MB"},
        {1536, "1.5 kB"},
    };
    for (const auto& aCase : cases)
        EXPECT_EQ(dataSizeText(aCase.bytes), QString::fromUtf8(aCase.text)) << aCase.bytes;
    QLocale::setDefault(saved);
}

} // namespace
} // namespace tdr
