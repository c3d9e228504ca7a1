// The exception reporter: its texts, the report it mails, its alerts, the backtrace colours, and
// an exception thrown in an event handler reported while the program goes on.
#include "Support/HXExceptionReporter.h"

#include "app/AppTestSupport.h"
#include "Application/ORLApplication.h"
#include "Support/BundleInfo.h"
#include "Support/ORLLayoutManager.h"

#include <QApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>
#include <QWidget>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace tdr;

namespace {

// The settings a reporter is created with. Tests pass an empty address to have reporting refused,
// and an empty build to get the version text without a number.
QVariantMap appInfo(const QString& address, const QString& build)
{
    return {{HXExceptionReporter::emailAddressKey, address}, {HXExceptionReporter::appBuildNumberKey, build}};
}

// Catches the "mailto:" addresses handed to the desktop.
class MailCatcher : public QObject {
    Q_OBJECT
public:
    // Qt calls the slot by its name, "open", through the meta-object. That is why the class needs
    // Q_OBJECT, a public slot of exactly that name, and the moc file included at the end.
    MailCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("mailto"), this, "open"); }
    // The handler is registered for the whole process and points at this object, so it must go
    // before the object does.
    ~MailCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("mailto")); }
    QList<QUrl> opened;
public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class HXExceptionReporterTest : public ::testing::Test {
protected:
    // Alerts raised during a test are gathered in its `alerts` list, in order and without being
    // cleared between steps, so tests check both count and index.
    tdrtest::AppTestEnvironment app;
    // The responder is static and outlives a test. The one set below captures a local list by
    // reference, which would dangle if it were left in place.
    ~HXExceptionReporterTest() override { HXExceptionReporter::setModalResponder(nullptr); }
};

// An event handler that throws.
class ThrowingWidget : public QWidget {
public:
    bool event(QEvent* event) override
    {
        // Only the User event throws; the others take the normal path, so the same widget can show
        // that later events still arrive.
        if (event->type() == QEvent::User)
            throw std::runtime_error("handler failed");
        return QWidget::event(event);
    }
};

} // namespace

TEST_F(HXExceptionReporterTest, MessageFillsInWhatTheExceptionLacks)
{
    struct Row {
        ReportedException exception;
        QString message;
    };
    // The first row lacks reason and user info, the second lacks the name. Between them they cover
    // each substitute: "?", "None provided" and "None".
    const Row rows[] = {
        {ReportedException{.name = QStringLiteral("std::runtime_error")},
         QStringLiteral("std::runtime_error\nReason: None provided\nUser Info: None")},
        {ReportedException{.reason = QStringLiteral("bad"), .userInfo = QStringLiteral("{x = 1}")},
         QStringLiteral("?\nReason: bad\nUser Info: {x = 1}")},
    };
    for (const Row& row : rows) {
        // create() can return null for an exception it ignores, so the pointer is checked before
        // it is used.
        const std::unique_ptr<HXExceptionReporter> reporter = HXExceptionReporter::create(row.exception, appInfo("a@b", ""));
        ASSERT_NE(reporter, nullptr);
        EXPECT_EQ(reporter->exceptionMessage(), row.message);
    }
}

TEST_F(HXExceptionReporterTest, BacktraceHoldsOnlyWhatIsKnownThenTheStack)
{
    const ReportedException exception{.name = QStringLiteral("Oops"), .callStackSymbols = {"one", "two"}};
    const AttributedString backtrace = HXExceptionReporter::formattedExceptionBacktraceFromException(exception);
    // A field that is missing is left out together with its dashed line. The stack has no heading,
    // and each frame ends with a newline.
    EXPECT_EQ(backtrace.string(), QStringLiteral("Exception Name: Oops\n-------\none\ntwo\n"));
    const ReportedException full{.name = QStringLiteral("N"), .reason = QStringLiteral("R"),
                                 .userInfo = QStringLiteral("U")};
    // Without a stack the text simply ends after the last dashed line.
    EXPECT_EQ(HXExceptionReporter::formattedExceptionBacktraceFromException(full).string(),
              QStringLiteral("Exception Name: N\n-------\nException Reason: R\n-------\nException UserInfo: U\n-------\n"));
    // At 10 points throughout: the first of the two named families that is installed, else the
    // desktop's fixed font asked for as monospace. What fontconfig says of the family (its
    // fixed-pitch flag) is the machine's; the advances are what the reader sees.
    const std::optional<QFont> font = backtrace.attributes(0).font;
    // The font is optional and dereferenced from here on, so the test must stop if there is none.
    ASSERT_TRUE(font.has_value());
    EXPECT_EQ(font->pointSizeF(), 10.0);
    const QStringList families = QFontDatabase::families();
    // Monaco wins when both families are installed, so the order of these branches matters.
    if (families.contains(QStringLiteral("Monaco"))) {
        EXPECT_EQ(font->family(), QStringLiteral("Monaco"));
    } else if (families.contains(QStringLiteral("Menlo"))) {
        EXPECT_EQ(font->family(), QStringLiteral("Menlo"));
    } else {
        EXPECT_EQ(font->family(), QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
        EXPECT_EQ(font->styleHint(), QFont::Monospace);
    }
    const QFontMetricsF metrics(*font);
    // The "i" is among the narrowest glyphs of a proportional font and "W" among the widest, so
    // equal advances show a fixed pitch. The fractional metrics keep small differences from being
    // rounded away.
    for (const QChar glyph : QStringLiteral("Wm.:0_"))
        EXPECT_DOUBLE_EQ(metrics.horizontalAdvance(glyph), metrics.horizontalAdvance(QLatin1Char('i'))) << int(glyph.unicode());
}

TEST_F(HXExceptionReporterTest, TheKnownHarmlessExceptionShowsNothing)
{
    const ReportedException ignored{.name = QStringLiteral("NSInvalidArgumentException"),
                                    .reason = QStringLiteral("*** -[__NSSetM removeObject:]: object cannot be nil"),
                                    .callStackSymbols = {"-[NSTextView rightMouseDown:]",
                                                         "-[_NSMenuContext filterEntriesByLinkDetection:]"}};
    // Null means there is nothing to report: name, reason and both stack frames all fit the known
    // case.
    EXPECT_EQ(HXExceptionReporter::create(ignored, appInfo("a@b", "")), nullptr);
    ReportedException other = ignored;
    // With one of the two frames gone, the same name and reason are reported after all, so those
    // two alone are not enough to ignore an exception.
    other.callStackSymbols.removeLast();
    EXPECT_NE(HXExceptionReporter::create(other, appInfo("a@b", "")), nullptr);
}

TEST_F(HXExceptionReporterTest, ReportIsComposedAndMailed)
{
    // Must be in place before anything is sent, or the address would go to the desktop's real mail
    // program.
    MailCatcher mail;
    const ReportedException exception{.name = QStringLiteral("Oops"), .callStackSymbols = {"frame & 1"}};
    std::unique_ptr<HXExceptionReporter> reporter = HXExceptionReporter::create(exception, appInfo("help@example.org", ""));
    // Read from the same bundle information the program carries, so a new version does not break
    // the expected texts.
    const QString version = BundleInfo::main().shortVersionString;
    const QString body = reporter->reportBody(QString());
    EXPECT_TRUE(body.startsWith(QStringLiteral("Dear Tandrel support,\n\nTandrel experienced an unexpected error while I "
                                               "was using it. Here is what I was doing when the error occured:\n\n\n\n\n\n"
                                               "< ******* DEAR USER - PLEASE PROVIDE A DESCRIPTION")));
    // No build number: the short version and a trailing blank.
    EXPECT_TRUE(body.contains(QStringLiteral("--------- BACKTRACE DETAILS ---------\nOS Version: ") +
                              HXExceptionReporter::systemVersionString() + QStringLiteral("\nTandrel Version: ") + version +
                              QStringLiteral(" \n\nException Name: Oops\n-------\nframe & 1\n")));
    // The number is set after creation and still shows, so the body is composed anew on each call.
    // The blank after the version stays and " (42)" follows it, which makes two spaces.
    reporter->setAppBuildNumberString(QStringLiteral("42"));
    EXPECT_TRUE(reporter->reportBody(QStringLiteral("x")).contains(QStringLiteral("Tandrel Version: ") + version +
                                                                 QStringLiteral("  (42)\n\n")));
    EXPECT_EQ(HXExceptionReporter::reportSubject(), QStringLiteral("Exception thrown in Tandrel"));
    // Anchored at both ends: exactly three numbers parted by dots, with no system name or suffix.
    EXPECT_TRUE(HXExceptionReporter::systemVersionString().contains(QRegularExpression(QStringLiteral("^\\d+\\.\\d+\\.\\d+$"))));

    // Sending with a description of only spaces is accepted; the address is the text as composed.
    reporter->reportException();
    // Reporting only opens the panel; nothing is mailed until it is closed with 1.
    EXPECT_TRUE(reporter->descriptionPanel()->isVisible());
    // Two spaces count as a description, while an empty text is refused in the next test, so the
    // text is not trimmed before the check.
    reporter->descriptionTextView()->setPlainText(QStringLiteral("  "));
    reporter->closeDescriptionPanel(1);
    EXPECT_FALSE(reporter->descriptionPanel()->isVisible());
    ASSERT_EQ(mail.opened.size(), 1);
    // Taken in encoded form, so the percent escapes can be compared character by character with
    // the composed address.
    const QString sent = QString::fromUtf8(mail.opened.front().toEncoded());
    EXPECT_EQ(sent, reporter->mailtoAddress(QStringLiteral("  ")));
    EXPECT_TRUE(sent.startsWith(QStringLiteral("mailto:help@example.org?subject=Exception%20thrown%20in%20Tandrel&body=Dear%20Tandrel")));
    EXPECT_TRUE(sent.endsWith(QLatin1Char('.')));
    // In a mailto address a bare & starts another field, so the frame's text must not appear there
    // unescaped.
    EXPECT_FALSE(sent.contains(QStringLiteral("frame & 1")));
    EXPECT_TRUE(app.alerts.empty());
}

TEST_F(HXExceptionReporterTest, AnEmptyDescriptionOrNoAddressIsRefusedWithAnAlert)
{
    MailCatcher mail;
    // An exception with no name, reason or stack still gets a reporter.
    std::unique_ptr<HXExceptionReporter> reporter = HXExceptionReporter::create(ReportedException{}, appInfo("a@b", ""));
    reporter->reportException();
    // The description was left empty, so closing with 1 raises the alert and keeps the panel open
    // for another try.
    reporter->closeDescriptionPanel(1);
    ASSERT_EQ(app.alerts.size(), 1u);
    EXPECT_EQ(app.alerts[0].title,
              QStringLiteral("Please provide a description of what you were doing before the error occurred."));
    EXPECT_TRUE(reporter->descriptionPanel()->isVisible());
    // Cancel sends nothing.
    reporter->closeDescriptionPanel(0);
    // Closing with 0 skips the description check: the text is still empty, yet the panel goes away
    // and no second alert comes.
    EXPECT_FALSE(reporter->descriptionPanel()->isVisible());
    EXPECT_TRUE(mail.opened.isEmpty());

    std::unique_ptr<HXExceptionReporter> nowhere = HXExceptionReporter::create(ReportedException{}, appInfo("", ""));
    nowhere->reportException();
    // Two in all, since the first alert is still in the list. The address is checked before the
    // panel opens, so the user is not asked for a text that cannot be sent.
    ASSERT_EQ(app.alerts.size(), 2u);
    EXPECT_EQ(app.alerts[1].title, QStringLiteral("No support email provided."));
    EXPECT_EQ(app.alerts[1].message,
              QStringLiteral("Please look on our site for a support email address. Sorry for the inconvenience."));
    EXPECT_FALSE(nowhere->descriptionPanel()->isVisible());
}

TEST_F(HXExceptionReporterTest, BacktraceIsWhiteOnADarkPaletteAndItsOwnOnALightOne)
{
    // The palette belongs to the whole application and is put back further down. The checks in
    // between are EXPECTs, which carry on after a failure, so the restoring lines are still
    // reached.
    const QPalette original = QApplication::palette();
    std::unique_ptr<HXExceptionReporter> reporter =
        HXExceptionReporter::create(ReportedException{.name = QStringLiteral("N")}, appInfo("a@b", ""));
    QPalette dark = original;
    // Only the window colour is darkened, and that is enough for the override to be set.
    dark.setColor(QPalette::Window, QColor(30, 30, 30));
    QApplication::setPalette(dark);
    // Delivers events still queued from the palette change, so none arrives later in the middle of
    // the checks.
    QCoreApplication::sendPostedEvents();
    reporter->updateTextColor();
    EXPECT_EQ(reporter->layoutManager().overrideTextColor(), Color::whiteColor());
    // The first fragment of the first paragraph: this checks that the override reached the
    // document on display, not just the manager's setting.
    const QTextCharFormat drawn = reporter->exceptionTextView()->document()->begin().begin().fragment().charFormat();
    EXPECT_EQ(drawn.foreground().color(), QColor(Qt::white));
    QApplication::setPalette(original);
    QCoreApplication::sendPostedEvents();
    reporter->updateTextColor();
    // On a light palette the override is removed rather than set to a dark colour, so the text
    // shows its own colours again.
    EXPECT_FALSE(reporter->layoutManager().overrideTextColor().has_value());
}

TEST(ORLLayoutManagerTest, OverrideColourReplacesEveryColourOfTheText)
{
    ORLLayoutManager manager;
    // The strikethrough style is given but 0, and its colour is left unset, to tell a line that is
    // not drawn from the underline, which is.
    const TextAttributes own{.foregroundColor = Color::rgb(1, 0, 0), .backgroundColor = Color::rgb(0, 1, 0),
                             .underlineStyle = 1, .underlineColor = Color::rgb(0, 0, 1), .strikethroughStyle = 0};
    // With no override set, the attributes come back unchanged.
    EXPECT_EQ(manager.temporaryAttributes(own), own);
    manager.setOverrideTextColor(Color::whiteColor());
    const TextAttributes drawn = manager.temporaryAttributes(own);
    EXPECT_EQ(drawn.foregroundColor, Color::whiteColor());
    EXPECT_EQ(drawn.underlineColor, Color::whiteColor());
    // A strikethrough style of 0 draws no line: its colour is left alone.
    EXPECT_FALSE(drawn.strikethroughColor.has_value());
    ASSERT_TRUE(drawn.backgroundColor.has_value());
    // The background is kept faint, at about 0.3 opacity, so that text in the override colour
    // stays readable on it. The tolerance takes up rounding in the colour conversion.
    EXPECT_NEAR(drawn.backgroundColor->toQColor().alphaF(), 0.3, 0.01);
    manager.setText(AttributedString(QStringLiteral("abc"), own));
    // The override is still set here, yet the stored text keeps its own attributes: the
    // replacement applies to drawing only.
    EXPECT_EQ(manager.text().attributes(0), own);
}

TEST_F(HXExceptionReporterTest, AnExceptionInAnEventHandlerShowsTheReporterAndTheProgramGoesOn)
{
    QStringList shown;
    // Answers in place of the user. It notes the message, then closes the reporter so that the
    // program continues.
    HXExceptionReporter::setModalResponder([&shown](HXExceptionReporter& reporter) {
        shown.append(reporter.exceptionMessage());
        reporter.closeAndContinue();
    });
    ThrowingWidget widget;
    QEvent event(QEvent::User);
    // The qualified call runs QApplication's own notify and passes by any override in a subclass,
    // so the exception reaches the wrapper under test directly.
    const bool delivered = ORLApplication::deliverReportingExceptions(
        [&] { return qApp->QApplication::notify(&widget, &event); });
    // The handler threw and gave no result, so the event counts as not delivered.
    EXPECT_FALSE(delivered);
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(shown.front(), QStringLiteral("std::runtime_error\nReason: handler failed\nUser Info: None"));
    // Later events are delivered as usual.
    QEvent later(QEvent::UpdateRequest);
    // This event type does not throw and goes on to QWidget, so the wrapper passes its true result
    // through.
    EXPECT_TRUE(ORLApplication::deliverReportingExceptions([&] { return qApp->QApplication::notify(&widget, &later); }));
    // Still one message, so the second delivery brought up no reporter.
    EXPECT_EQ(shown.size(), 1);
}

#include "HXExceptionReporterTests.moc"
