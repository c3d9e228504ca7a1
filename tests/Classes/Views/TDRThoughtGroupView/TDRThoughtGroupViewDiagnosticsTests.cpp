// The diagnostic commands and what they write to the console log.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Preferences/TDRPref.h"
#include "Classes/Views/TDRThoughtGroupView/CanvasTestSupport.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using View = TDRThoughtGroupView;

// A data source with fixed, recognisable descriptions. The index is part of the note text, so a
// log line shows which note was asked for and in what order.
class DescribingSource : public CountingBoardSource {
public:
    using CountingBoardSource::CountingBoardSource;

    // Answers for any index without looking at the store, which lets a test see indexes that the
    // canvas passes on unchecked.
    QString debugDescriptionFor(View&, qint64 index) override { return QStringLiteral("note %1").arg(index); }
    QString thoughtGroupViewDebugDescriptionForDataStore(View&) override { return QStringLiteral("the store"); }
    QString thoughtGroupViewDebugDescriptionForDataManager(View&) override { return QStringLiteral("the manager"); }
};

// The description goes to standard output, so the test captures it and looks for each label after
// the one before, leaving the values of bounds, frame and colour open.
TEST(ThoughtGroupViewDiagnostics, TheCanvasDescriptionHasItsLabelsInOrder)
{
    View canvas(QRectF(0, 0, 400, 300));
    canvas.setDataSource(std::make_shared<DescribingSource>(storeWithNotes(3)));
    // The notes of the last layout, not the data source's count.
    canvas.setAllNoteRects({QRectF(1, 1, 10, 10)});
    // Three notes are selected although one frame is laid out, so the count of 1 and the range 0-2
    // must come from separate state.
    canvas.selectNoteIndexes(IndexSet{0, 1, 2});
    canvas.setIsEditable(false);

    const QString text = captureStdout([&canvas] { canvas.debugDescription(); });
    ASSERT_TRUE(text.startsWith(QStringLiteral("Info: \n\nbounds: "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\n\n\n"))) << text.toStdString(); // the description's end, then the log's
    qsizetype at = 0;
    for (const char* label : {"\n\nbounds: ", "\nframe: ", "\nscale: 1", "\n\nbackground color: ",
                              "\n\nisEditable: false", "\n\nnotes count: 1", "\nnotes selected: 0-2"}) {
        // The search starts at the last match, so a label that is missing or out of order gives -1
        // and fails the check.
        const qsizetype found = text.indexOf(QString::fromUtf8(label), at);
        EXPECT_GE(found, at) << label << " in " << text.toStdString();
        // After a miss the position stays at the last good match, so the remaining labels are
        // still checked in order.
        at = std::max(at, found);
    }
    // logThoughtGroup writes the same; logScrollView nothing.
    EXPECT_EQ(captureStdout([&canvas] { canvas.logThoughtGroup(); }), text);
    EXPECT_EQ(captureStdout([&canvas] { canvas.logScrollView(); }), QString());
}

TEST(ThoughtGroupViewDiagnostics, NoteAndModelDescriptionsComeFromTheDataSource)
{
    View canvas;
    // Runs one command on the canvas and returns the log lines it wrote, so an empty list means
    // that it stayed silent.
    const auto lines = [&canvas](const std::function<void(View&)>& command) {
        return captureLogLines([&] { command(canvas); });
    };
    // Without a data source nothing is written.
    EXPECT_TRUE(lines([](View& view) { view.logNoteAt(3); }).isEmpty());
    EXPECT_TRUE(lines([](View& view) { view.logDataStore(); }).isEmpty());
    EXPECT_TRUE(lines([](View& view) { view.logDataManager(); }).isEmpty());

    canvas.setDataSource(std::make_shared<DescribingSource>(storeWithNotes(2)));
    // A negative index is dropped before the data source is asked; this source would otherwise
    // have answered "note -1".
    EXPECT_EQ(lines([](View& view) { view.logNoteAt(-1); }), QStringList());
    // Indexes past the notes go to the data source unchecked.
    EXPECT_EQ(lines([](View& view) { view.logNoteAt(7); }), QStringList{"Info: note 7"});
    // An IndexSet is walked in ascending order, so 4 and 1 are logged as 1, 4. The list variant
    // below keeps the order given and skips the -1.
    EXPECT_EQ(lines([](View& view) { view.debugDescriptionFor(IndexSet{4, 1}); }),
              (QStringList{"Info: note 1", "Info: note 4"}));
    EXPECT_EQ(lines([](View& view) { view.debugDescriptionForNoteIndexes({4, -1, 1}); }),
              (QStringList{"Info: note 4", "Info: note 1"}));
    EXPECT_EQ(lines([](View& view) { view.logDataStore(); }), QStringList{"Info: the store"});
    EXPECT_EQ(lines([](View& view) { view.logDataManager(); }), QStringList{"Info: the manager"});
}

TEST(ThoughtGroupViewDiagnostics, PreferencesAreOneMessageAndTheDropTargetIsStored)
{
    View canvas;
    const QString text = captureStdout([&canvas] { canvas.logUserDefaults(); });
    // The expected text has one prefix and one added line break, so logging the preferences as
    // several messages would not match.
    EXPECT_EQ(text, QStringLiteral("Info: ") + TDRPref::tdrUserDefaultsDebugDescription() + QStringLiteral("\n"));

    canvas.setDropTargetIndex(4);
    EXPECT_EQ(canvas.dropOnIndex(), 4);
    // The value -1 is stored like any other index and replaces the earlier 4.
    canvas.setDropTargetIndex(-1);
    EXPECT_EQ(canvas.dropOnIndex(), -1);
}

} // namespace
