/*
 * Pins down how application errors are built and recognised by their domain, and how the
 * interface-test switch is read from the environment. The switch test changes a variable of the
 * whole process, so it saves the state first and puts it back at the end.
 */
#include "Support/TandrelError.h"
#include "Support/UITesting.h"

#include <QByteArray>
#include <gtest/gtest.h>

using namespace tdr;

TEST(TandrelError, CarriesTheDomainTheCodeAndOnlyTheTextsGiven)
{
    const Error full = tandrelErrorWithDescription(QStringLiteral("What"), QStringLiteral("Why"), QStringLiteral("Next"));
    EXPECT_EQ(full.domain, QStringLiteral("TZTandrelErrorDomain"));
    EXPECT_EQ(full.code, 1);
    EXPECT_EQ(full.localizedDescription, QStringLiteral("What"));
    EXPECT_EQ(full.localizedFailureReason, QStringLiteral("Why"));
    EXPECT_EQ(full.localizedRecoverySuggestion, QStringLiteral("Next"));
    EXPECT_TRUE(isTandrelError(full));

    const Error onlyDescription = tandrelErrorWithDescription(QStringLiteral("What"), std::nullopt);
    EXPECT_EQ(onlyDescription.localizedDescription, QStringLiteral("What"));
    EXPECT_FALSE(onlyDescription.localizedFailureReason.has_value());
    EXPECT_FALSE(onlyDescription.localizedRecoverySuggestion.has_value());

    // With two texts the second is the recovery suggestion, not the failure reason; the reason is
    // the middle one of three.
    const Error twoTexts = tandrelErrorWithDescription(QStringLiteral("What"), QStringLiteral("Next"));
    EXPECT_FALSE(twoTexts.localizedFailureReason.has_value());
    EXPECT_EQ(twoTexts.localizedRecoverySuggestion, QStringLiteral("Next"));
}

TEST(TandrelError, ErrorsOfOtherDomainsAreNotTheApplications)
{
    // The code equals that of the application's own errors, so only the domain can tell them
    // apart.
    EXPECT_FALSE(isTandrelError(Error{.domain = QStringLiteral("QFileDevice"), .code = 1}));
}

// Only the exact value "1" means interface tests; the answer is kept for the process.
TEST(UITesting, OnlyTheValueOneCounts)
{
    const QByteArray saved = qgetenv("UITest");
    // Kept apart from the value, since qgetenv gives an empty array both for an unset variable and
    // for an empty one.
    const bool wasSet = qEnvironmentVariableIsSet("UITest");
    // Asked before the variable changes, so that each later call can be compared with this first
    // answer.
    const bool kept = UITesting::isTesting();
    for (const auto& [value, testing] : {std::pair{"1", true}, std::pair{"0", false}, std::pair{"yes", false},
                                         std::pair{"11", false}, std::pair{"", false}}) {
        qputenv("UITest", value);
        EXPECT_EQ(UITesting::environmentSaysTesting(), testing) << value;
        EXPECT_EQ(UITesting::isTesting(), kept) << value;
    }
    qunsetenv("UITest");
    EXPECT_FALSE(UITesting::environmentSaysTesting());
    if (wasSet)
        qputenv("UITest", saved);
}
