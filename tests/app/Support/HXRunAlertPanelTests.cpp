// The application's modal alert: its buttons and answers, the suppression preference, and the
// dialog the user sees.
#include "Support/HXRunAlertPanel.h"

#include "app/AppTestSupport.h"
#include "Platform/UserDefaults.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Names the preference under which the ticked box is remembered. The tests that pass it to the
// alert share it, so a value left by one would silence the alert in the next.
const QString suppressionKey = QStringLiteral("TDRTestAlertSuppressed");

class HXRunAlertPanelTest : public ::testing::Test {
protected:
    // Clears the key before the test, in case an earlier run ended before its cleanup, and the
    // destructor clears it again so that nothing stays in the defaults. As a member, `app` is
    // built before this body and destroyed after the destructor's, so it exists during both
    // removals.
    HXRunAlertPanelTest() { UserDefaults::standardUserDefaults().removeObjectForKey(suppressionKey); }
    ~HXRunAlertPanelTest() override { UserDefaults::standardUserDefaults().removeObjectForKey(suppressionKey); }

    tdrtest::AppTestEnvironment app;
};

} // namespace

TEST_F(HXRunAlertPanelTest, ButtonsAreTheTextsGivenInOrderWithOKForNone)
{
    // An absent first text and an empty one both give "OK", and the last row shows that this
    // default does not depend on a second button being there.
    const struct {
        std::optional<QString> first, second, third;
        QStringList shown;
    } rows[] = {
        {std::nullopt, std::nullopt, std::nullopt, {"OK"}},
        {QString(), std::nullopt, std::nullopt, {"OK"}},
        {"Reset", "Cancel", std::nullopt, {"Reset", "Cancel"}},
        {"Save", "Cancel", "Don't Save", {"Save", "Cancel", "Don't Save"}},
        {std::nullopt, "Cancel", std::nullopt, {"OK", "Cancel"}},
    };
    for (const auto& row : rows) {
        // The recorded alerts pile up over the calls, so they are emptied for each row; otherwise
        // the count of one below would hold for the first row only.
        app.alerts.clear();
        app.alertAnswer = NSAlertFirstButtonReturn;
        EXPECT_EQ(HXRunAlertPanel(QStringLiteral("Title"), QStringLiteral("Message"), row.first, row.second, row.third),
                  NSAlertFirstButtonReturn);
        // Asserted rather than expected, since front() on an empty container is undefined.
        ASSERT_EQ(app.alerts.size(), 1u);
        EXPECT_EQ(app.alerts.front().buttons, row.shown);
        EXPECT_EQ(app.alerts.front().title, QStringLiteral("Title"));
        EXPECT_EQ(app.alerts.front().message, QStringLiteral("Message"));
        // No suppression key was passed, so no box is offered.
        EXPECT_FALSE(app.alerts.front().showsSuppressionButton);
    }
}

TEST_F(HXRunAlertPanelTest, EachButtonAnswersWithItsPlace)
{
    for (const int answer : {NSAlertFirstButtonReturn, NSAlertSecondButtonReturn, NSAlertThirdButtonReturn}) {
        app.alertAnswer = answer;
        EXPECT_EQ(HXRunAlertPanel(QStringLiteral("T"), std::nullopt, QStringLiteral("A"), QStringLiteral("B"),
                                  QStringLiteral("C")),
                  answer);
    }
    // No answer past the last button.
    app.alertAnswer = NSAlertThirdButtonReturn;
    // With "OK" as the only button, the prepared third answer comes back as the first.
    EXPECT_EQ(HXRunAlertPanel(QStringLiteral("T")), NSAlertFirstButtonReturn);
}

// Ticking the box stops the alert for good, whichever button closed it; until then it shows.
TEST_F(HXRunAlertPanelTest, TheSuppressionBoxTickedSkipsTheAlertAfterwards)
{
    // Captured by reference, so changing it between calls turns the same responder from unticked
    // to ticked.
    bool suppress = false;
    setAlertPanelResponder([&](const AlertPanelRequest& request) {
        EXPECT_TRUE(request.showsSuppressionButton);
        return AlertPanelAnswer{.returnCode = NSAlertSecondButtonReturn, .suppressed = suppress};
    });
    // The key as last argument is what makes the request ask for the suppression box.
    const auto ask = [] {
        return HXRunAlertPanel(QStringLiteral("Install?"), std::nullopt, QStringLiteral("Install"),
                               QStringLiteral("Don't Install"), std::nullopt, suppressionKey);
    };
    EXPECT_EQ(ask(), NSAlertSecondButtonReturn);
    EXPECT_FALSE(UserDefaults::standardUserDefaults().boolForKey(suppressionKey));

    suppress = true;
    EXPECT_EQ(ask(), NSAlertSecondButtonReturn);
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(suppressionKey));

    // ADD_FAILURE is used because the ASSERT macros return nothing and cannot stand in a lambda
    // that returns a value.
    setAlertPanelResponder([](const AlertPanelRequest&) -> AlertPanelAnswer {
        ADD_FAILURE() << "a suppressed alert was shown";
        return {};
    });
    // A suppressed alert answers with its first button, not with the answer last given: both
    // earlier calls returned the second.
    EXPECT_EQ(ask(), NSAlertFirstButtonReturn);
}

// The dialog itself: the user presses the second button with the box ticked.
TEST_F(HXRunAlertPanelTest, TheDialogAnswersWithThePressedButtonAndKeepsTheTickedBox)
{
    // Without a responder the real QMessageBox comes up and blocks the caller in its own event
    // loop.
    setAlertPanelResponder(nullptr);
    QStringList buttonTexts;
    // Queued before the alert is run, because the call below does not return until the dialog
    // closes; the timer then fires inside the dialog's loop, while the locals it captures are
    // still alive.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->text(), QStringLiteral("Reset note styles?"));
        EXPECT_EQ(box->informativeText(), QStringLiteral("This cannot be undone."));
        for (QAbstractButton* button : box->buttons())
            buttonTexts << button->text();
        ASSERT_NE(box->checkBox(), nullptr);
        box->checkBox()->setChecked(true);
        EXPECT_EQ(box->defaultButton()->text(), QStringLiteral("OK"));
        EXPECT_EQ(box->escapeButton()->text(), QStringLiteral("Cancel"));
        // The click closes the dialog and so lets the blocked call return; everything read from
        // the box has to be read before it.
        for (QAbstractButton* button : box->buttons())
            if (button->text() == QStringLiteral("Cancel"))
                button->click();
    });
    EXPECT_EQ(HXRunAlertPanel(QStringLiteral("Reset note styles?"), QStringLiteral("This cannot be undone."), std::nullopt,
                              QStringLiteral("Cancel"), std::nullopt, suppressionKey),
              NSAlertSecondButtonReturn);
    // Sorted so that the comparison does not depend on the order in which the box lists its
    // buttons.
    buttonTexts.sort();
    EXPECT_EQ(buttonTexts, (QStringList{"Cancel", "OK"}));
    EXPECT_TRUE(UserDefaults::standardUserDefaults().boolForKey(suppressionKey));
}

// Only a value the typed read takes for true counts as "do not show again".
TEST_F(HXRunAlertPanelTest, AStoredValueCountsOnlyWhenItReadsAsTrue)
{
    const struct {
        QVariant stored;
        bool shown;
    } rows[] = {
        {QVariant(true), false},
        {QVariant(QStringLiteral("YES")), false},
        {QVariant(1), false},
        {QVariant(false), true},
        {QVariant(QStringLiteral("maybe")), true},
        {QVariant(QByteArray("\x01")), true},
        {QVariant(0), true},
    };
    for (const auto& row : rows) {
        // Each row overwrites the value of the one before, so no removal is needed between them.
        UserDefaults::standardUserDefaults().setValue(row.stored, suppressionKey);
        app.alerts.clear();
        // The second button is prepared because a suppressed alert answers with the first: the
        // returned code alone then tells whether the alert was shown.
        app.alertAnswer = NSAlertSecondButtonReturn;
        const int answer = HXRunAlertPanel(QStringLiteral("T"), std::nullopt, std::nullopt, QStringLiteral("No"),
                                           std::nullopt, suppressionKey);
        EXPECT_EQ(app.alerts.size(), row.shown ? 1u : 0u) << row.stored.toString().toStdString();
        EXPECT_EQ(answer, row.shown ? NSAlertSecondButtonReturn : NSAlertFirstButtonReturn);
    }
}

// Text that looks like markup is shown as written.
TEST_F(HXRunAlertPanelTest, TitleAndMessageArePlainText)
{
    setAlertPanelResponder(nullptr);
    QTimer::singleShot(0, [] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->textFormat(), Qt::PlainText);
        // Each QLabel has a text format of its own, so the label holding the message is checked
        // besides the box.
        for (QLabel* label : box->findChildren<QLabel*>()) {
            if (label->text() == QStringLiteral("<b>bold</b> & <a href=\"x\">link</a>")) {
                EXPECT_EQ(label->textFormat(), Qt::PlainText);
            }
        }
        box->buttons().front()->click();
    });
    EXPECT_EQ(HXRunAlertPanel(QStringLiteral("<i>title</i>"), QStringLiteral("<b>bold</b> & <a href=\"x\">link</a>")),
              NSAlertFirstButtonReturn);
}

// An alert whose loop ends under it without any of its buttons (the program ending while it is
// up) answers as Escape does, never with the default button, which may be "Revert" or "Overwrite".
TEST_F(HXRunAlertPanelTest, AnAlertEndedWithoutAButtonAnswersAsEscape)
{
    setAlertPanelResponder(nullptr);
    // Expected answers by button count: a lone button is also the Escape answer, and with two or
    // three it is the second, so "Don't Save" is not chosen either.
    const struct {
        std::optional<QString> second, third;
        int answer;
    } rows[] = {
        {std::nullopt, std::nullopt, NSAlertFirstButtonReturn},
        {QStringLiteral("Cancel"), std::nullopt, NSAlertSecondButtonReturn},
        {QStringLiteral("Cancel"), QStringLiteral("Don't Save"), NSAlertSecondButtonReturn},
    };
    for (const auto& row : rows) {
        // Proves that the dialog really came up. In the first row the expected answer is the first
        // button, which a call that showed nothing could return as well.
        bool shown = false;
        QTimer::singleShot(0, [&shown] {
            QWidget* box = QApplication::activeModalWidget();
            ASSERT_NE(qobject_cast<QMessageBox*>(box), nullptr);
            shown = true;
            // Hiding a running dialog ends its event loop with no button clicked, which is the
            // case under test.
            box->hide();
        });
        EXPECT_EQ(HXRunAlertPanel(QStringLiteral("Revert?"), std::nullopt, QStringLiteral("Revert"), row.second, row.third),
                  row.answer);
        EXPECT_TRUE(shown);
    }
}
