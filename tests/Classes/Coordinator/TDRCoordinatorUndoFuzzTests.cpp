// A seeded undo fuzzer: random edits of every kind the window offers (its menu commands, which it
// forwards unchanged to the coordinator and the canvas, by tag; the canvas's reports of widths and
// moves; typing in the note editor and splitting the note at its caret; the clipboard; labels;
// colours from the colour panel; note styles and their clipboard; the document font), each one
// event with its own undo group as the application runs them, on a real canvas over every board
// of the fixtures that opens. The writer's bytes are kept after every step; undoing step by step
// must give each of them back, and redoing everything the last. Every change of the bytes must be
// a step, and what a save keeps of unchanged notes must be what asking them afresh gives. A
// failure prints a shortened sequence that still fails.
//
// By default about a minute of runs; TANDREL_UNDO_FUZZ_SEEDS sets the number of seeds per board
// (and TANDREL_UNDO_FUZZ_STEPS the edits per run) for a longer search; TANDREL_UNDO_FUZZ_FIRST_SEED
// and TANDREL_UNDO_FUZZ_BOARD (a part of a fixture's name) replay one run.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/Views/TDRNoteEditor/TDRNoteEditor.h"
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"
#include "Platform/Responder.h"
#include "Platform/UndoManager.h"

#include "support/TestSupport.h"
#include "Classes/Coordinator/FixtureBoardSession.h"

#include <QColor>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QTextCursor>
#include <QTextDocument>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <random>

using namespace tdr;

namespace {

using Session = tdrtest::FixtureBoardSession;

// One edit with its concrete arguments, so a run can be replayed without the ones around it.
struct Edit {
    QString description;
    std::function<void(Session&)> run;
};

// Picks the indexes among the notes there are then; an edit made for a larger board picks fewer.
IndexSet existing(const Session& session, const std::vector<qint64>& wanted)
{
    IndexSet set;
    for (qint64 index : wanted) {
        if (index < session.count())
            set.insert(index);
    }
    return set;
}

// Edits the first selected note (going on with an edit of it already open), as one event; the
// note's index, or -1 when nothing is edited.
qint64 editFirstSelected(Session& s)
{
    const qint64 index = s.canvas->firstSelectedNoteIndex();
    if (index < 0)
        return -1;
    if (s.canvas->editedNoteIndex() != index)
        s.canvas->editNote(index, nullptr, true, false);
    s.endEvent();
    return s.canvas->editedNoteIndex() == index ? index : -1;
}

// A menu command as the window forwards it: to the coordinator, or to the canvas for the font
// steps, fitting and deleting; with a tag where the menu items carry one.
struct MenuCommand {
    const char* action;
    qint64 tagCount; // 0: no tag
    std::function<void(Session&, const CommandSender&)> perform;
};

using S = Session;
using Sender = const CommandSender&;

const std::vector<MenuCommand>& menuCommands()
{
    static const std::vector<MenuCommand> commands{
        {"addNewNote:", 0, [](S& s, Sender) { s.coordinator->addNewNote(); }},
        {"addNewBackgroundShape:", 0, [](S& s, Sender) { s.coordinator->addNewBackgroundShape(); }},
        {"connectSelectedNotes:", 0, [](S& s, Sender) { s.coordinator->connectSelectedNotes(); }},
        {"connectSelectedNotesWithArrow:", 0, [](S& s, Sender) { s.coordinator->connectSelectedNotesWithArrow(); }},
        {"connectAllSelectedNotes:", 0, [](S& s, Sender) { s.coordinator->connectAllSelectedNotes(); }},
        {"removeArrowsFromSelectedNotes:", 0, [](S& s, Sender) { s.coordinator->removeArrowsFromSelectedNotes(); }},
        {"disconnectSelectedNotes:", 0, [](S& s, Sender) { s.coordinator->disconnectSelectedNotes(); }},
        {"mergeSelectedNotes:", 0, [](S& s, Sender) { s.coordinator->mergeSelectedNotes(); }},
        {"stackSelectedNotes:", 0, [](S& s, Sender) { s.coordinator->stackSelectedNotes(); }},
        {"bringToFront:", 0, [](S& s, Sender) { s.coordinator->bringToFront(); }},
        {"sendToBack:", 0, [](S& s, Sender) { s.coordinator->sendToBack(); }},
        {"autoFitSelectedNotes:", 0, [](S& s, Sender) { s.canvas->autoFitSelectedNotes(); }},
        {"makeNotesSameWidth:", 0, [](S& s, Sender) { s.coordinator->makeNotesSameWidth(); }},
        {"makeNotesSameHeight:", 0, [](S& s, Sender) { s.coordinator->makeNotesSameHeight(); }},
        {"centerInBackgroundShape:", 0, [](S& s, Sender) { s.coordinator->centerInBackgroundShape(); }},
        {"centerHorizontallyInBackgroundShape:", 0,
         [](S& s, Sender) { s.coordinator->centerHorizontallyInBackgroundShape(); }},
        {"centerVerticallyInBackgroundShape:", 0,
         [](S& s, Sender) { s.coordinator->centerVerticallyInBackgroundShape(); }},
        {"toggleStickyShape:", 0, [](S& s, Sender) { s.coordinator->toggleStickyShape(); }},
        {"addConnectedNote:", 8, [](S& s, Sender sender) { s.coordinator->addConnectedNote(&sender); }},
        {"alignSelectedNotes:", 6, [](S& s, Sender sender) { s.coordinator->alignSelectedNotes(&sender); }},
        {"distributeSelectedNotes:", 2, [](S& s, Sender sender) { s.coordinator->distributeSelectedNotes(&sender); }},
        {"changeFontTrait:", 3, [](S& s, Sender sender) { s.coordinator->changeFontTrait(sender); }},
        {"underline:", 0, [](S& s, Sender) { s.coordinator->underline(); }},
        {"strikethrough:", 0, [](S& s, Sender) { s.coordinator->strikethrough(); }},
        {"makeFontBigger:", 0, [](S& s, Sender) { s.canvas->makeFontBigger(); }},
        {"makeFontSmaller:", 0, [](S& s, Sender) { s.canvas->makeFontSmaller(); }},
        {"alignNotesTextLeft:", 0, [](S& s, Sender) { s.coordinator->alignNotesTextLeft(); }},
        {"alignNotesTextCenter:", 0, [](S& s, Sender) { s.coordinator->alignNotesTextCenter(); }},
        {"alignNotesTextJustified:", 0, [](S& s, Sender) { s.coordinator->alignNotesTextJustified(); }},
        {"alignNotesTextRight:", 0, [](S& s, Sender) { s.coordinator->alignNotesTextRight(); }},
        {"increaseIndentLevel:", 0, [](S& s, Sender) { s.coordinator->increaseIndentLevel(); }},
        {"decreaseIndentLevel:", 0, [](S& s, Sender) { s.coordinator->decreaseIndentLevel(); }},
        {"removeIndents:", 0, [](S& s, Sender) { s.coordinator->removeIndents(); }},
        {"toggleRightToLeft:", 0, [](S& s, Sender) { s.coordinator->toggleRightToLeft(); }},
        {"changeBorder:", 6, [](S& s, Sender sender) { s.coordinator->changeBorder(sender); }},
        {"changeBorderType:", 4, [](S& s, Sender sender) { s.coordinator->changeBorderType(sender); }},
        {"clearTextColor:", 0, [](S& s, Sender) { s.coordinator->clearTextColor(); }},
        {"clearFillColor:", 0, [](S& s, Sender) { s.coordinator->clearFillColor(); }},
        {"clearBorderColor:", 0, [](S& s, Sender) { s.coordinator->clearBorderColor(); }},
        {"toggleFade:", 0, [](S& s, Sender) { s.coordinator->toggleFade(); }},
        {"toggleShadow:", 0, [](S& s, Sender) { s.coordinator->toggleShadow(); }},
        {"delete:", 0, [](S& s, Sender) { s.canvas->delete_(); }},
    };
    return commands;
}

// A random edit for a board of `count` notes.
Edit randomEdit(std::mt19937& random, qint64 count, int step)
{
    const auto pick = [&random](qint64 below) {
        return below <= 0 ? qint64(0) : std::uniform_int_distribution<qint64>(0, below - 1)(random);
    };
    std::vector<qint64> chosen;
    const qint64 howMany = 1 + pick(3);
    for (qint64 i = 0; i < howMany; ++i)
        chosen.push_back(pick(std::max<qint64>(count, 1)));
    const auto selecting = [chosen](Session& s) { s.selectAs(existing(s, chosen)); };
    QString on;
    for (qint64 index : chosen)
        on += QStringLiteral(" %1").arg(index);

    switch (pick(12)) {
    case 0:
    case 1:
    case 2: {
        const MenuCommand& command = menuCommands()[size_t(pick(qint64(menuCommands().size())))];
        const qint64 tag = command.tagCount ? pick(command.tagCount) : 0;
        const QString action = QString::fromLatin1(command.action);
        const auto perform = command.perform;
        return {QStringLiteral("%1 tag %2 on%3").arg(action).arg(tag).arg(on), [=](Session& s) {
                    selecting(s);
                    perform(s, CommandSender{.kind = CommandSender::Kind::menuItem, .tag = tag});
                }};
    }
    case 3: {
        const double change = double(pick(160)) - 60.0;
        return {QStringLiteral("width report %1 on%2").arg(change).arg(on), [=](Session& s) {
                    selecting(s);
                    const qint64 index = s.canvas->firstSelectedNoteIndex();
                    if (index < 0)
                        return;
                    const QRectF frame = s.canvas->rectOfNoteAtIndex(index);
                    const double width = std::max(20.0, frame.width() + change);
                    // As a drag of the right edge reports it: the bracket, the width with the
                    // baseline change measured, the note laid out again.
                    const double baseline = s.canvas->heightForNote(index, width) - frame.height();
                    s.coordinator->willStartResizingNoteAtIndex(*s.canvas, index);
                    const QPointF placed =
                        s.coordinator->setWidth(*s.canvas, width, index, frame.topLeft(), baseline, true);
                    s.canvas->reloadNote(index, placed, width);
                    s.coordinator->didEndResizingNoteAtIndex(*s.canvas, index);
                }};
    }
    case 4: {
        const QPointF offset(double(pick(120)) - 60.0, double(pick(120)) - 60.0);
        return {QStringLiteral("move by (%1, %2) on%3").arg(offset.x()).arg(offset.y()).arg(on), [=](Session& s) {
                    selecting(s);
                    const IndexSet selection = s.canvas->selectedNoteIndexes();
                    std::vector<QPointF> positions;
                    for (qint64 index : selection) {
                        const QPointF p = s.notes()[size_t(index)]->position() + offset;
                        positions.emplace_back(std::max(0.0, p.x()), std::max(0.0, p.y()));
                    }
                    // As a drag or the arrow keys move them: with what is stuck to moved shapes.
                    const TDRCoordinator::UpdatedPositions moves =
                        s.coordinator->updatedPositionsIncludingEnclosedItems(positions, selection);
                    s.coordinator->setPositions(moves.updatedPositions, moves.updatedIndexes, true);
                }};
    }
    case 5: {
        const QString typed = QStringLiteral(" typed %1").arg(step).repeated(int(pick(3)) + 1);
        const bool newLine = pick(2) == 0;
        return {QStringLiteral("type \"%1\"%2 on%3").arg(typed, newLine ? QStringLiteral(" with a new line") : QString(), on),
                [=](Session& s) {
                    selecting(s);
                    const qint64 index = editFirstSelected(s);
                    if (index < 0)
                        return;
                    QTextCursor cursor(s.canvas->noteEditor()->document());
                    cursor.movePosition(QTextCursor::End);
                    cursor.insertText(newLine ? QStringLiteral("\n") + typed : typed);
                    s.endEvent();
                    s.canvas->endEditingByTakingFocus();
                }};
    }
    case 6: {
        const qint64 a = pick(std::max<qint64>(count, 1));
        const qint64 b = pick(std::max<qint64>(count, 1));
        const bool clears = pick(4) == 0;
        const QString text = QStringLiteral("label %1").arg(step);
        return {QStringLiteral("label %1 between %2 and %3").arg(clears ? QStringLiteral("cleared") : text).arg(a).arg(b),
                [=](Session& s) {
                    if (a >= s.count() || b >= s.count())
                        return;
                    s.coordinator->setLabel(clears ? std::nullopt : std::optional<QString>(text), a, b);
                }};
    }
    case 7: {
        const auto mode = TDRCoordinator::ColorChangesMode(1 + pick(3));
        const QColor colour = QColor::fromRgb(int(pick(256)), int(pick(256)), int(pick(256)));
        return {QStringLiteral("colour %1 as mode %2 on%3").arg(colour.name()).arg(qint64(mode)).arg(on),
                [=](Session& s) {
                    selecting(s);
                    TDRCoordinator::setColorChangeMode(mode);
                    s.coordinator->changeColor(
                        CommandSender{.kind = CommandSender::Kind::colorPanel, .payload = QVariant(colour)});
                    TDRCoordinator::resetColorChangeMode();
                }};
    }
    case 8: {
        const qint64 which = pick(8);
        return {QStringLiteral("note style %1 on%2").arg(which).arg(on), [=](Session& s) {
                    selecting(s);
                    // What the window's "applyNoteStyle:" does with the chosen style.
                    const std::vector<DataStore::NoteStyle>& styles = s.manager->dataStore()->noteStyles();
                    const IndexSet selection = s.canvas->selectedNoteIndexes();
                    if (styles.empty() || selection.isEmpty())
                        return;
                    s.coordinator->setStyleAttributes({styles[size_t(which) % styles.size()]}, std::nullopt, selection);
                }};
    }
    case 10: {
        const qint64 at = 1 + pick(12);
        return {QStringLiteral("split at %1 on%2").arg(at).arg(on), [=](Session& s) {
                    selecting(s);
                    const qint64 index = editFirstSelected(s);
                    if (index < 0)
                        return;
                    QTextCursor cursor(s.canvas->noteEditor()->document());
                    cursor.setPosition(int(std::min<qint64>(at, s.canvas->noteEditor()->document()->characterCount() - 1)));
                    s.canvas->noteEditor()->setTextCursor(cursor);
                    s.endEvent();
                    const int before = s.undo->changeCount();
                    s.coordinator->splitNote();
                    s.endEvent();
                    // The new note is left in edit, and its editor may push the notes below it
                    // until the edit ends; a click on the board ends it, as an event of its own.
                    // Should that make a step, the board of the split's step is the one its undo
                    // gives.
                    const int split = s.undo->changeCount();
                    s.canvas->endEditingByTakingFocus();
                    s.endEvent();
                    if (split != before && s.undo->changeCount() != split) {
                        s.undo->undo();
                        s.endEvent();
                        s.clickedAway.push_back(s.writtenWithinEdit());
                        s.undo->redo();
                        s.endEvent();
                    }
                }};
    }
    case 11: {
        const qint64 which = pick(5);
        const std::vector<qint64> others{pick(std::max<qint64>(count, 1)), pick(std::max<qint64>(count, 1))};
        QString to;
        for (qint64 index : others)
            to += QStringLiteral(" %1").arg(index);
        static const char* const names[] = {"cut", "copy and paste", "copy and paste note style", "document font",
                                            "document font back"};
        return {QStringLiteral("%1 on%2 to%3").arg(QLatin1String(names[which]), on, to), [=](Session& s) {
                    selecting(s);
                    switch (which) {
                    case 0: s.coordinator->cut(); break;
                    case 1:
                        s.coordinator->copy();
                        s.coordinator->paste();
                        break;
                    case 2:
                        s.coordinator->copyNoteStyle();
                        s.selectAs(existing(s, others));
                        s.coordinator->pasteNoteStyle();
                        break;
                    case 3: s.coordinator->setDefaultFontWith(QFont(QStringLiteral("DejaVu Serif"), 13)); break;
                    default: s.coordinator->setDefaultFontWith(QFont(QStringLiteral("DejaVu Sans"), 12)); break;
                    }
                }};
    }
    default: {
        const qint64 tag = pick(2);
        return {QStringLiteral("font size step %1 on%2").arg(tag).arg(on), [=](Session& s) {
                    selecting(s);
                    if (tag)
                        s.canvas->makeFontBigger();
                    else
                        s.canvas->makeFontSmaller();
                }};
    }
    }
}

// What went wrong in a run, or nothing.
struct Failure {
    QString what;
    size_t edits = 0; // the edits run before it showed
};

class UndoFuzzer {
public:
    explicit UndoFuzzer(const QString& fixture)
    {
        QFile file(tdrtest::fixturePath(fixture));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fixture.toStdString();
        m_bytes = file.readAll();
    }

    std::optional<Failure> run(const std::vector<Edit>& edits)
    {
        Session s(m_bytes);
        std::optional<Failure> failure = runOn(s, edits);
        s.undo->removeAllActions();
        return failure;
    }

    // Drops runs of edits, halves first and single edits last, as long as the run still fails.
    std::vector<Edit> shortened(std::vector<Edit> edits, size_t tries)
    {
        for (size_t chunk = std::max<size_t>(edits.size() / 2, 1); tries > 0; chunk /= 2) {
            for (size_t at = edits.size(); at >= chunk && tries > 0;) {
                at -= chunk;
                std::vector<Edit> without = edits;
                without.erase(without.begin() + qint64(at), without.begin() + qint64(at + chunk));
                --tries;
                if (run(without))
                    edits = std::move(without);
                if (at > edits.size())
                    at = edits.size();
            }
            if (chunk == 1)
                break;
        }
        return edits;
    }

private:
    // The file as a save writes it, keeping what earlier saves found of unchanged notes, when it
    // is not the file written with every note asked afresh: a kept answer outlived its note.
    static std::optional<QString> keptWrongly(Session& s)
    {
        const QByteArray written = s.written();
        const QByteArray afresh = s.writtenAfresh();
        if (written != afresh)
            return QStringLiteral("a save kept what no longer holds:\n%1").arg(firstDifference(afresh, written));
        return std::nullopt;
    }

    static std::optional<Failure> runOn(Session& s, const std::vector<Edit>& edits)
    {
        std::vector<QByteArray> states{s.written()};
        int steps = s.undo->changeCount();
        for (size_t i = 0; i < edits.size(); ++i) {
            tdrtest::captureStdout([&] {
                edits[i].run(s);
                s.endEvent();
            });
            // An edit ended by the selection is a step before this edit's own.
            for (const QByteArray& ended : s.clickedAway) {
                states.push_back(ended);
                ++steps;
            }
            s.clickedAway.clear();
            if (const std::optional<QString> wrong = keptWrongly(s))
                return Failure{*wrong, i + 1};
            const QByteArray now = s.written();
            const int stepsNow = s.undo->changeCount();
            if (stepsNow == steps + 1) {
                states.push_back(now);
            } else if (stepsNow != steps) {
                return Failure{QStringLiteral("one event made %1 steps").arg(stepsNow - steps), i + 1};
            } else if (now != states.back()) {
                return Failure{QStringLiteral("the board changed without an undo step:\n%1").arg(firstDifference(states.back(), now)),
                               i + 1};
            }
            steps = stepsNow;
        }
        // A click on the board ends an edit still open, as one event: the window sends undo to
        // the note editor while it edits.
        tdrtest::captureStdout([&] {
            s.canvas->endEditingByTakingFocus();
            s.endEvent();
        });
        if (s.undo->changeCount() != steps)
            states.push_back(s.written());
        // Back to the start, one step at a time, then forward again.
        const size_t depth = states.size() - 1;
        if (qEnvironmentVariableIsSet("TANDREL_UNDO_FUZZ_VERBOSE"))
            std::cout << "notes " << s.count() << ", steps " << depth << std::endl;
        for (size_t undone = 1; undone <= depth; ++undone) {
            tdrtest::captureStdout([&] {
                s.undo->undo();
                s.endEvent();
            });
            if (const std::optional<QString> wrong = keptWrongly(s))
                return Failure{QStringLiteral("undoing %1 of %2 steps: %3").arg(undone).arg(depth).arg(*wrong), edits.size()};
            if (s.written() != states[depth - undone])
                return Failure{QStringLiteral("undoing %1 of %2 steps gave another board:\n%3")
                                   .arg(undone)
                                   .arg(depth)
                                   .arg(firstDifference(states[depth - undone], s.written())),
                               edits.size()};
        }
        for (size_t redone = 1; redone <= depth; ++redone) {
            tdrtest::captureStdout([&] {
                s.undo->redo();
                s.endEvent();
            });
            if (const std::optional<QString> wrong = keptWrongly(s))
                return Failure{QStringLiteral("redoing %1 of %2 steps: %3").arg(redone).arg(depth).arg(*wrong), edits.size()};
            if (s.written() != states[redone])
                return Failure{QStringLiteral("redoing %1 of %2 steps gave another board:\n%3")
                                   .arg(redone)
                                   .arg(depth)
                                   .arg(firstDifference(states[redone], s.written())),
                               edits.size()};
        }
        return std::nullopt;
    }

    // The first line that differs, expected then found.
    static QString firstDifference(const QByteArray& expected, const QByteArray& found)
    {
        const QList<QByteArray> a = expected.split('\n');
        const QList<QByteArray> b = found.split('\n');
        for (qsizetype i = 0; i < std::max(a.size(), b.size()); ++i) {
            const QByteArray x = i < a.size() ? a[i] : QByteArray();
            const QByteArray y = i < b.size() ? b[i] : QByteArray();
            if (x != y)
                return QStringLiteral("  line %1\n  expected: %2\n  found:    %3")
                    .arg(i + 1)
                    .arg(QString::fromUtf8(x.left(300)), QString::fromUtf8(y.left(300)));
        }
        return QStringLiteral("  (no line differs)");
    }

    QByteArray m_bytes;
};

int environmentNumber(const char* name, int fallback)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : fallback;
}

} // namespace

// Every board of the fixtures that opens.
QStringList fixtureBoards()
{
    QStringList boards;
    const QDir folder(tdrtest::fixturePath(QStringLiteral("documents")));
    for (const QString& name : folder.entryList({QStringLiteral("*.tand")}, QDir::Files, QDir::Name)) {
        const QString fixture = QStringLiteral("documents/") + name;
        const auto manager = TDRDataManager::create();
        bool opens = false;
        tdrtest::captureStdout([&] {
            manager->update(Session::fixtureBytes(fixture));
            opens = !manager->documentReadErrorString();
        });
        if (opens)
            boards.push_back(fixture);
    }
    return boards;
}

// Runs the seeds on every board whose fixture name holds `only` (every board when empty); each
// failure is reported with a shortened sequence that still fails.
void fuzzBoards(const std::vector<int>& seeds, int length, const QString& only)
{
    const QStringList boards = fixtureBoards();
    ASSERT_GE(boards.size(), 10);
    for (const QString& fixture : boards) {
        if (only.size() && !fixture.contains(only))
            continue;
        UndoFuzzer fuzzer{fixture};
        for (const int seed : seeds) {
            SCOPED_TRACE(testing::Message() << fixture.toStdString() << ", seed " << seed);
            std::mt19937 random{std::uint32_t(seed)};
            std::vector<Edit> edits;
            for (int step = 0; step < length; ++step)
                edits.push_back(randomEdit(random, 12, step));
            const std::optional<Failure> failure = fuzzer.run(edits);
            if (!failure)
                continue;
            const std::vector<Edit> tried(edits.begin(), edits.begin() + qint64(failure->edits));
            const std::vector<Edit> shortest = fuzzer.shortened(tried, 300);
            const std::optional<Failure> shortFailure = fuzzer.run(shortest);
            QString sequence;
            for (const Edit& edit : shortest)
                sequence += QStringLiteral("  ") + edit.description + QLatin1Char('\n');
            ADD_FAILURE() << failure->what.toStdString() << "\nA shorter sequence that fails ("
                          << (shortFailure ? shortFailure->what : QStringLiteral("passes alone")).toStdString()
                          << "):\n"
                          << sequence.toStdString();
        }
    }
}

TEST(TDRCoordinatorUndoFuzz, EveryUndoDepthGivesBackTheBytesOfThatStep)
{
    // By default some 200 runs of 100 edits over a dozen boards: about a minute.
    const int count = environmentNumber("TANDREL_UNDO_FUZZ_SEEDS", 16);
    const int length = environmentNumber("TANDREL_UNDO_FUZZ_STEPS", 100);
    // To replay one failure: the first seed and a part of the fixture's name.
    const int first = environmentNumber("TANDREL_UNDO_FUZZ_FIRST_SEED", 1);
    std::vector<int> seeds;
    for (int seed = first; seed < first + count; ++seed)
        seeds.push_back(seed);
    fuzzBoards(seeds, length, qEnvironmentVariable("TANDREL_UNDO_FUZZ_BOARD"));
}

TEST(TDRCoordinatorUndoFuzz, TheSeedsThatOnceLeftAnInexactBoardAreExact)
{
    // Seeds of 100 edits that once found a road from the layout into the file's records, each on
    // the board it failed on (the others where it was not noted).
    const struct {
        int seed;
        const char* board;
    } cases[] = {{50320, "documents/board.tand"}, {50464, "write-stacks"}, {51333, ""}, {5054, ""}, {5269, ""},
                 {6151, ""}, {8098, ""}, {9064, ""}, {11520, ""}, {11612, ""}, {18053, ""},
                 // A split note's editor pushing notes a font step left overlapping.
                 {60461, ""}, {60513, "write-stacks-and-autofit"}, {60605, "negative-coordinates"}, {61412, ""},
                 {61486, ""},
                 // A style that makes a note in edit reach the note below it, undone once the edit ended.
                 {60576, "legacy-version"}};
    for (const auto& c : cases)
        fuzzBoards({c.seed}, 100, QString::fromLatin1(c.board));
}

TEST(TDRCoordinatorUndoFuzz, ANewLineInATitleStyledStackedNoteKeepsTheStackAndIsUndoneExactly)
{
    // The editor shows the bold title style in the board's family; the stored text takes the
    // canvas's own font, so the note ends smaller than the editor grew it: the note below, pushed
    // while typing, follows it back and stays in the stack, and undo gives the styled board.
    QFile file(tdrtest::fixturePath(QStringLiteral("documents/write-stacks-and-autofit.tand")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Session s(file.readAll());
    const std::vector<DataStore::NoteStyle>& styles = s.manager->dataStore()->noteStyles();
    const auto title = std::find_if(styles.begin(), styles.end(), [](const DataStore::NoteStyle& style) {
        return style.attributes().isBold.value_or(false);
    });
    ASSERT_NE(title, styles.end());
    const qint64 second = 3; // the middle of the stack of three
    const IndexSet below = s.manager->dataStore()->indexesOfNotesStackedBelowNote(second);
    ASSERT_EQ(below.count(), 1);
    tdrtest::captureStdout([&] {
        s.coordinator->setStyleAttributes({*title}, std::nullopt, IndexSet(second));
        s.endEvent();
    });
    const QByteArray styled = s.written();
    tdrtest::captureStdout([&] {
        s.canvas->editNote(second, nullptr, true, false);
        s.endEvent();
        QTextCursor cursor(s.canvas->noteEditor()->document());
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(QStringLiteral("\n typed 30 typed 30"));
        s.endEvent();
        s.canvas->endEditingByTakingFocus();
        s.endEvent();
    });
    EXPECT_EQ(s.manager->dataStore()->indexesOfNotesStackedBelowNote(second), below) << "the stack stays closed";
    tdrtest::captureStdout([&] {
        s.undo->undo();
        s.endEvent();
    });
    EXPECT_EQ(QString::fromUtf8(s.written()), QString::fromUtf8(styled));
}

TEST(TDRCoordinatorUndoFuzz, ASaveWhileANewNoteIsEditedRecordsTheStacksUndoGivesBack)
{
    // A new note under the widened first note, narrowed while it is edited, shows at its editor's
    // size; the file records it as stored. Ending the edit drops the empty note, and undoing that
    // gives the board as it was saved while it was edited.
    QFile file(tdrtest::fixturePath(QStringLiteral("documents/board.tand")));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    Session s(file.readAll());
    const auto widen = [&s](const IndexSet& selection, double change) {
        s.selectAs(selection);
        const qint64 index = s.canvas->firstSelectedNoteIndex();
        const QRectF frame = s.canvas->rectOfNoteAtIndex(index);
        const double width = std::max(20.0, frame.width() + change);
        const double baseline = s.canvas->heightForNote(index, width) - frame.height();
        s.coordinator->willStartResizingNoteAtIndex(*s.canvas, index);
        const QPointF placed = s.coordinator->setWidth(*s.canvas, width, index, frame.topLeft(), baseline, true);
        s.canvas->reloadNote(index, placed, width);
        s.coordinator->didEndResizingNoteAtIndex(*s.canvas, index);
        s.endEvent();
    };
    widen(IndexSet(1), 91);
    s.selectAs(IndexSet(1));
    s.coordinator->addNewNote();
    s.endEvent();
    const qint64 added = s.canvas->editedNoteIndex();
    ASSERT_GE(added, 0);
    widen(IndexSet(added), -26);
    ASSERT_EQ(s.canvas->editedNoteIndex(), added);
    const QByteArray whileEditing = s.written();
    s.canvas->endEditingByTakingFocus();
    s.endEvent();
    s.undo->undo();
    s.endEvent();
    EXPECT_EQ(QString::fromUtf8(s.written()), QString::fromUtf8(whileEditing));
}
