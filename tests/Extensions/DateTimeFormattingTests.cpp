/*
 * Checks how one fixed moment reads as a medium date and short time in three locales.
 */
#include "Extensions/DateTimeFormatting.h"

#include <QTimeZone>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

TEST(DateTimeFormatting, MediumDateAndShortTimeInTheLocalesOwnForm)
{
    // The tests run in UTC.
    const QDateTime moment(QDate(2024, 1, 5), QTime(15, 4, 30), QTimeZone::utc());
    // U+202F, a narrow no-break space, stands before PM in the US form; an ordinary space would
    // not compare equal.
    EXPECT_EQ(mediumDateShortTimeString(moment, QLocale(QLocale::English, QLocale::UnitedStates)),
              QStringLiteral("Jan 5, 2024, 3:04\u202FPM"));
    EXPECT_EQ(mediumDateShortTimeString(moment, QLocale(QLocale::German, QLocale::Germany)),
              QStringLiteral("05.01.2024, 15:04"));
    EXPECT_EQ(mediumDateShortTimeString(moment, QLocale(QLocale::English, QLocale::UnitedKingdom)),
              QStringLiteral("5 Jan 2024, 15:04"));
}

} // namespace
