// Opening reads the notes, background shapes and labels while the file is parsed, and drops their
// elements as it goes: what it reads must be what reading the file's whole tree gives.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/Models/TDRNote.h"
#include "DocumentReadingSupport.h"
#include "Extensions/XMLElement.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace tdr;
using tdrtest::documentFixture;
using tdrtest::documentWith;

namespace {

// Puts each note's XML on a line of its own, in the order of the list, so one string comparison
// covers both what the notes hold and how they are ordered, and a failure prints the elements that
// differ. The list must hold no null pointer.
std::string written(const std::vector<std::shared_ptr<TDRNote>>& notes)
{
    std::string elements;
    for (const std::shared_ptr<TDRNote>& note : notes)
        elements += note->xmlRepresentation()->xmlData().toStdString() + "\n";
    return elements;
}

// The notes and labels as the data store holds them after opening the bytes, and as the readers
// of the whole tree give them.
void expectTheWholeTreesReading(const QByteArray& bytes, const char* what)
{
    SCOPED_TRACE(what);
    std::shared_ptr<TDRDataManager> opened;
    // A second manager with a data store of its own, so that nothing the opening stored can show
    // up in the tree's result.
    std::shared_ptr<TDRDataManager> fromTree = TDRDataManager::create();
    std::optional<TDRDataManager::Notes> treeNotes;
    std::optional<std::vector<Label>> treeLabels;
    // The assertion on the root returns only from this lambda, not from the function. Without a
    // root the checks below still run, with `treeNotes` and `treeLabels` unset.
    tdrtest::captureStdout([&] {
        opened = tdrtest::readDocument(bytes);
        const std::optional<XMLElement> root = TDRDataManager::xmlRoot(bytes);
        ASSERT_TRUE(root);
        // Gives no value, rather than an empty list, when the document holds no note or shape. The
        // store then keeps its empty list and the count below is compared with 0.
        treeNotes = fromTree->notes(*root);
        // The store makes the connections symmetric, whichever way the notes were read.
        if (treeNotes)
            fromTree->dataStore()->setNotes(*treeNotes);
        // Takes the first "Labels" child only. `treeLabels` stays unset without one, which is kept
        // apart from an element that yields no labels.
        if (const std::optional<XMLElement> labels = root->firstChildElement("Labels"))
            treeLabels = TDRDataManager::labels(*labels);
    });
    EXPECT_FALSE(opened->documentReadErrorString());
    EXPECT_EQ(written(opened->dataStore()->notes().toVector()), written(fromTree->dataStore()->notes().toVector()));
    // The comparison of the text would also pass if both stores lost the same notes, so the count
    // is checked against what the tree's reader returned before its store took it.
    EXPECT_EQ(opened->dataStore()->notes().size(), treeNotes.value_or(TDRDataManager::Notes()).size());
    if (treeLabels)
        EXPECT_EQ(opened->dataStore()->labels(), *treeLabels);
    else
        EXPECT_TRUE(opened->dataStore()->labels().empty());
}

} // namespace

TEST(TDRDataManagerParsing, EveryFixtureReadsAsItsWholeTree)
{
    for (const char* fixture : {"board.tand", "containers.tand", "duplicate-ids.tand", "legacy-version.tand", "locked.tand",
                                "negative-coordinates.tand", "pictures.tand", "write-rich-board.tand",
                                "write-stacks-and-autofit.tand", "write-locked-board.tand", "write-empty-board.tand"}) {
        const QByteArray bytes = documentFixture(QString::fromLatin1(fixture));
        // A fixture that can't be read ends the test here under its own name, instead of failing
        // later as a document without a root.
        ASSERT_FALSE(bytes.isEmpty()) << fixture;
        expectTheWholeTreesReading(bytes, fixture);
    }
}

TEST(TDRDataManagerParsing, ContainersReadAsTheirWholeTrees)
{
    // `arg` fills every place of the lowest number left, so `note.arg(1)` gives ID 1, position
    // 1.0,5.0 and the text n1. For a label, `.arg(3).arg(4)` gives the IDs 3,4 and the text l3.
    const QString note = QStringLiteral(R"(<Note ID="%1" Position="%1.0,5.0"><Appearance/><String>n%1</String></Note>)");
    const QString shape = QStringLiteral(R"(<Shape ID="%1" Position="1.0,%1.0" Height="30"/>)");
    const QString label = QStringLiteral(R"(<Label IDs="%1,%2">l%1</Label>)");
    // No case states a result, as the tree's reading is the reference: a new one needs a name and
    // content. Comments and text matter because notes pass over them while they void a whole
    // "Labels" element. Text after the labels is the hard one: they have already been read when it
    // turns up.
    const struct {
        const char* what;
        QString content;
    } cases[] = {
        {"pretty-printed", QStringLiteral("\n  <Notes>\n    %1\n    %2\n  </Notes>\n  <BackgroundShapes>\n    %3\n  </BackgroundShapes>\n"
                                          "  <Labels>\n    %4\n    %5\n  </Labels>\n")
                               .arg(note.arg(1), note.arg(2), shape.arg(3), label.arg(1).arg(2), label.arg(2).arg(3))},
        {"comments and text among notes", QStringLiteral("<Notes><!-- c -->%1 stray %2<?pi x?></Notes>").arg(note.arg(1), note.arg(2))},
        {"a comment among labels", QStringLiteral("<Labels>%1<!-- c -->\n%2\n</Labels>").arg(label.arg(1).arg(2), label.arg(3).arg(4))},
        {"text before the labels", QStringLiteral("<Labels>x%1\n%2\n</Labels>").arg(label.arg(1).arg(2), label.arg(3).arg(4))},
        {"text after the labels", QStringLiteral("<Labels>\n%1\n%2 x </Labels>").arg(label.arg(1).arg(2), label.arg(3).arg(4))},
        {"CDATA among labels", QStringLiteral("<Labels>%1<![CDATA[]]></Labels>").arg(label.arg(1).arg(2))},
        {"other elements among labels", QStringLiteral("<Labels><Other IDs=\"1\"/>%1<label IDs=\"7\">lower</label></Labels>").arg(label.arg(1).arg(2))},
        {"second containers are not read", QStringLiteral("<Notes>%1</Notes><Labels>%2</Labels><Notes>%3</Notes><Labels>%4</Labels>"
                                                          "<BackgroundShapes/><BackgroundShapes>%5</BackgroundShapes>")
                                               .arg(note.arg(1), label.arg(1).arg(2), note.arg(2), label.arg(3).arg(4), shape.arg(5))},
        {"shapes in the notes and notes in the shapes", QStringLiteral("<Notes>%1%2</Notes><BackgroundShapes>%3%4</BackgroundShapes>")
                                                            .arg(note.arg(1), shape.arg(2), shape.arg(3), note.arg(4))},
        {"containers inside the notes are notes", QStringLiteral("<Notes><Notes>%1</Notes><Labels>%2</Labels></Notes>").arg(note.arg(1), label.arg(1).arg(2))},
        {"empty containers", QStringLiteral("<Notes/><BackgroundShapes></BackgroundShapes><Labels>\n</Labels>")},
    };
    for (const auto& c : cases)
        expectTheWholeTreesReading(documentWith(c.content), c.what);
}

TEST(TDRDataManagerParsing, ADocumentThatBreaksAfterItsNotesChangesNothing)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const QUuid id = manager->dataStore()->id();
    std::optional<TDRDataManager::TDRDocumentReadError> error;
    // The "Notes" element is complete before the XML breaks at the label closed by the wrong end
    // tag, so a note has been read by the time the error is met.
    tdrtest::captureStdout([&] {
        error = manager->populateDataStore(documentWith(QStringLiteral(
            R"(<Notes><Note ID="1"><String>read, then dropped</String></Note></Notes><Labels><Label IDs="1">x</Labels>)")));
    });
    EXPECT_EQ(error, TDRDataManager::TDRDocumentReadError::couldNotParseRootNote);
    EXPECT_TRUE(manager->dataStore()->notes().empty());
    EXPECT_TRUE(manager->dataStore()->labels().empty());
    // A document without a usable ID gives the store a new one, so an unchanged id shows that the
    // root's attributes were not applied either.
    EXPECT_EQ(manager->dataStore()->id(), id);
}
