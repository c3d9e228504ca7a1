// A later save of a board on its canvas keeps what the first one learned: each unchanged text
// note's answer to "fitted to its text?" and its copy. Whatever changes between the two, the later
// file must be the one a first save of the changed board writes.
#include "Classes/Coordinator/FixtureBoardSession.h"
#include "Extensions/FontUtilities.h"
#include "Platform/AttributedString.h"
#include "support/TestSupport.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

#include <functional>

using namespace tdr;
using tdrtest::captureStdout;

namespace {

using Session = tdrtest::FixtureBoardSession;

QString autoFitRecord(const QByteArray& file)
{
    const QRegularExpressionMatch match = QRegularExpression(QStringLiteral("<AutoFit>[^<]*</AutoFit>")).match(QString::fromUtf8(file));
    return match.hasMatch() ? match.captured(0) : QStringLiteral("(none)");
}

// Each session gives the built-in note styles ids of its own: those are left out.
QByteArray withoutStyleIDs(const QByteArray& file)
{
    return QString::fromUtf8(file).replace(QRegularExpression(QStringLiteral("(<Style [^>]*) ID=\"[^\"]*\"")), QStringLiteral("\\1")).toUtf8();
}

struct Change {
    const char* what;
    std::function<void(Session&)> apply;
    bool changesTheFitRecord; // on the fixture below: the test would notice answers kept wrongly
};

} // namespace

TEST(TDRCoordinatorLaterSave, KeptFitAnswersGiveWhatAFirstSaveOfTheChangedBoardWrites)
{
    const QFont wider = fontWithSize(QFont(QStringLiteral("DejaVu Sans Mono")), 12); // in fonts-dejavu-core
    const std::vector<Change> changes = {
        {"nothing", [](Session&) {}, false},
        {"a fitted note's text", [](Session& s) { s.coordinator->setAttributedString(AttributedString(QStringLiteral("A much longer text than before")), 2, true); }, true},
        {"a fitted note's width", [](Session& s) {
             s.coordinator->setWidth(s.notes()[1]->width() + 30, s.notes()[1]->position(), 1, 0, true);
         }, true},
        {"every note fitted", [](Session& s) { s.canvas->autoFitNotesAtIndexes(IndexSet::fromRange(0, s.count() - 1), 0); }, true},
        {"the document's font", [&](Session& s) { s.coordinator->setDefaultFont(wider); }, true},
        {"the canvas's padding", [](Session& s) {
             s.canvas->setTextNotePadding(QSizeF(3, 4));
             s.canvas->reloadData();
         }, true},
        {"the line-height policy", [](Session& s) {
             s.canvas->setUses10_2CompatibilityTypesetterBehavior(true);
             s.canvas->reloadData();
         }, true},
    };
    const QByteArray fixture = Session::fixtureBytes(QStringLiteral("documents/write-stacks-and-autofit.tand"));
    ASSERT_FALSE(fixture.isEmpty());
    for (const Change& change : changes) {
        SCOPED_TRACE(change.what);
        Session session(fixture);
        const QByteArray before = session.written();
        captureStdout([&] { change.apply(session); });
        session.endEvent();
        const QByteArray later = withoutStyleIDs(session.written());

        // The reference: the changed board's first save, every answer asked.
        Session reference(fixture);
        captureStdout([&] { change.apply(reference); });
        reference.endEvent();
        const QByteArray expected = withoutStyleIDs(reference.written());
        EXPECT_EQ(later, expected);
        EXPECT_EQ(autoFitRecord(later) != autoFitRecord(before), change.changesTheFitRecord)
            << autoFitRecord(before).toStdString() << " -> " << autoFitRecord(later).toStdString();
    }
}
