// A board made in a session, saved, opened again (laid out and repaired as on opening) and saved
// again is the same bytes: the stacks its new notes made stay where the session put them, and its
// note styles keep the order they were saved in.
#include "Classes/Coordinator/FixtureBoardSession.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyle.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace tdr;
using namespace tdrtest;

namespace {

const QByteArray emptyBoard("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                            "<TandrelDocument Version=\"1.2\">\n  <Notes/>\n</TandrelDocument>\n");

// The board saved, opened again as a window opens it, and saved again; then once more.
void expectSavedAgainUnchanged(const QByteArray& saved)
{
    const FixtureBoardSession reopened(saved);
    const QByteArray again = reopened.written();
    EXPECT_EQ(again.toStdString(), saved.toStdString());
    const FixtureBoardSession reopenedAgain(again);
    EXPECT_EQ(reopenedAgain.written().toStdString(), again.toStdString());
}

} // namespace

// Each new note goes under the note selected, as that note shows (its position rounded to a
// whole point), so the column's positions are not the exact sums of the heights above them.
TEST(TDRCoordinatorReopenedBoardBytes, TheStackNewNotesMakeIsSavedAgainWhereTheSessionPutIt)
{
    FixtureBoardSession session(emptyBoard);
    const QStringList texts{QStringLiteral("alpha"), QStringLiteral("beta gamma"),
                            QStringLiteral("delta epsilon zeta eta theta iota kappa lambda mu nu xi omicron"),
                            QStringLiteral("pi"), QStringLiteral("rho sigma")};
    bool fractional = false;
    for (int k = 0; k < 20; ++k) {
        session.coordinator->addNewNote();
        ASSERT_EQ(session.canvas->editedNoteIndex(), k);
        session.canvas->noteEditor()->setPlainText(texts[k % texts.size()] + QStringLiteral(" %1").arg(k));
        session.canvas->endEditingByTakingFocus();
        session.endEvent();
        ASSERT_EQ(session.canvas->selectedNoteIndexes(), IndexSet(k)) << "the next note goes under this one";
        const double y = session.notes()[size_t(k)]->position().y();
        fractional = fractional || std::round(y) != y;
    }
    ASSERT_TRUE(fractional) << "heights of whole points would hide the difference";
    const QByteArray saved = session.written();
    ASSERT_TRUE(saved.contains("<Stack>")) << saved.toStdString();
    expectSavedAgainUnchanged(saved);
}

// A session adds its styles at the end of the list; reading lists them by name.
TEST(TDRCoordinatorReopenedBoardBytes, NoteStylesAddedInASessionAreSavedInTheOrderAReadingGives)
{
    FixtureBoardSession session(emptyBoard);
    for (const char* name : {"zebra", "Apple", "apple", "\xc3\x89mile", "Bubble (Blue)"}) {
        NoteStyle style;
        style.setName(QString::fromUtf8(name));
        session.coordinator->addNoteStyle(style);
    }
    const QByteArray saved = session.written();
    ASSERT_TRUE(saved.contains("zebra"));
    expectSavedAgainUnchanged(saved);
}
