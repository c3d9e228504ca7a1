// Reading a document into the data store: a whole document, then the root's attributes, the print
// settings, labels, note styles, stacks and auto-fit, with the container rules.
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/DataManager/DataStore/DataStore.h"
#include "DocumentReadingSupport.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"
#include "Platform/PrintInfo.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <limits>

using namespace tdr;
using tdrtest::documentFixture;
using tdrtest::documentWith;
using tdrtest::readDocument;
using tdrtest::uniqueIDs;

namespace {

std::vector<QString> styleNames(const DataStore& store)
{
    std::vector<QString> names;
    for (const NoteStyle& style : store.noteStyles())
        names.push_back(style.name());
    return names;
}

// The name goes into the attribute unescaped, so it must hold no quote, ampersand or less-than
// sign.
QString styleElement(const QString& name)
{
    return QStringLiteral(R"(<Style Name="%1"/>)").arg(name);
}

} // namespace

TEST(TDRDataManagerReading, AWholeDocument)
{
    const auto manager = readDocument(documentFixture(QStringLiteral("board.tand")));
    // Stops here on a failed reading, since the lines below index into the notes, labels and
    // styles without checking each list first.
    ASSERT_FALSE(manager->documentReadErrorString());
    const DataStore& store = *manager->dataStore();

    EXPECT_EQ(store.idString(), QStringLiteral("6F9619FF-8B86-D011-B42D-00CF4FC964FF"));
    EXPECT_TRUE(manager->thoughtGroupView().isEditable());

    // The shape below every note, then the notes in file order; positions as written.
    EXPECT_EQ(uniqueIDs(store), (std::vector<qint64>{1, 3, 4, 7}));
    EXPECT_EQ(store.notes()[0]->itemType(), TDRNote::NoteType::shape);
    const TDRNote& first = *store.notes()[1];
    EXPECT_EQ(first.string(), QStringLiteral("First idea"));
    EXPECT_EQ(first.position(), QPointF(40, 30));
    // Two separate sets: the note is connected to 4 and 7 but points to 4 alone.
    EXPECT_EQ(first.connectedNoteIDs(), IndexSet({4, 7}));
    EXPECT_EQ(first.pointsToNoteIDs(), IndexSet(4));
    EXPECT_EQ(store.notes()[2]->string(), QStringLiteral("Second & below"));
    EXPECT_TRUE(store.notes()[3]->image());
    // Connections made symmetric by the store: the picture lists the note that names it.
    EXPECT_EQ(store.notes()[3]->connectedNoteIDs(), IndexSet(3));
    // The index is the place in the drawing order, counted from 0 with the shape included: the ids
    // are 1, 3, 4, 7, so note 7 is at 3.
    EXPECT_EQ(store.indexOfNote(7), 3);

    ASSERT_EQ(store.labels().size(), 2u);
    EXPECT_EQ(store.labels()[0], Label(QStringLiteral("leads to"), IndexSet({3, 4})));
    EXPECT_EQ(store.labels()[1], Label(QStringLiteral("shows"), IndexSet({3, 7})));

    // `fromRange` includes both ends, so the one stack holds 3 and 4. The second set is the
    // auto-fitted notes.
    EXPECT_EQ(store.noteFittingAdjustments(),
              NoteFittingAdjustments({IndexSet::fromRange(3, 4)}, IndexSet({3, 4})));

    // Names that differ only in letter case are different styles, and both are kept.
    EXPECT_EQ(styleNames(store), (std::vector<QString>{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(store.noteStyles()[0].keyboardShortcut(), QStringLiteral("1"));

    const PrintInfo& print = *store.printInfo().value();
    EXPECT_EQ(print.orientation(), PrintInfo::Orientation::landscape);
    EXPECT_EQ(print.horizontalPagination(), PrintInfo::PaginationMode::fit);
    EXPECT_EQ(print.verticalPagination(), PrintInfo::PaginationMode::clip);
    EXPECT_EQ(print.scalingFactor(), 0.8);
}

TEST(TDRDataManagerReading, TheRootMustBeNamedExactly)
{
    EXPECT_TRUE(TDRDataManager::xmlRoot(documentWith(QString())));
    EXPECT_TRUE(TDRDataManager::xmlRoot("<TandrelDocument xmlns=\"urn:any\"/>"));
    // The first four are well-formed but have another name: a different word, another letter case,
    // a longer name and a prefixed one. A default namespace, as above, leaves the name without a
    // prefix and is accepted. The last two are not complete XML, and give the same error as a
    // wrong name.
    for (const char* bytes : {"<OstrelDocument/>", "<tandreldocument/>", "<TandrelDocument2/>", "<x:TandrelDocument xmlns:x=\"urn:x\"/>",
                              "", "<TandrelDocument>"}) {
        EXPECT_FALSE(TDRDataManager::xmlRoot(bytes)) << bytes;
        EXPECT_EQ(TDRDataManager::create()->populateDataStore(bytes), TDRDataManager::TDRDocumentReadError::couldNotParseRootNote)
            << bytes;
    }
}

TEST(TDRDataManagerReading, TheDocumentIdentifier)
{
    // QUuid reads this form with braces, yet the same form is refused in a document below. Being
    // readable by QUuid is therefore not enough for an identifier to be kept.
    const QUuid written(QStringLiteral("{6f9619ff-8b86-d011-b42d-00cf4fc964ff}"));
    struct Case {
        const char* attributes;
        bool kept;
    };
    // Only the hyphenated form without braces is kept, in either letter case. Braces, a leading
    // space, missing hyphens, a last digit that is not hexadecimal, an empty value and no
    // attribute at all each lead to a new identifier.
    const Case cases[] = {
        {R"(ID="6F9619FF-8B86-D011-B42D-00CF4FC964FF")", true},
        {R"(ID="6f9619ff-8b86-d011-b42d-00cf4fc964ff")", true},
        {R"(ID="{6F9619FF-8B86-D011-B42D-00CF4FC964FF}")", false},
        {R"(ID=" 6F9619FF-8B86-D011-B42D-00CF4FC964FF")", false},
        {R"(ID="6F9619FF8B86D011B42D00CF4FC964FF")", false},
        {R"(ID="6F9619FF-8B86-D011-B42D-00CF4FC964FG")", false},
        {R"(ID="")", false},
        {R"(Version="1.2")", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attributes);
        const QByteArray bytes = documentWith(QString(), QString::fromLatin1(c.attributes));
        const QUuid first = readDocument(bytes)->dataStore()->id();
        const QUuid second = readDocument(bytes)->dataStore()->id();
        if (c.kept) {
            EXPECT_EQ(first, written);
        } else {
            // A new identifier on every opening, so no earlier interface state is found.
            EXPECT_NE(first, written);
            EXPECT_FALSE(first.isNull());
            EXPECT_NE(first, second);
        }
    }
}

TEST(TDRDataManagerReading, TheLockTakesAnyTextHoldingYes)
{
    struct Case {
        const char* attribute;
        bool editable;
    };
    // The text only has to contain "yes" in some letter case to lock the board. Other values
    // unlock it, "true" and the empty text included.
    const Case cases[] = {
        {R"(Locked="Yes")", false}, {R"(Locked="yes")", false}, {R"(Locked="YES")", false},
        {R"(Locked="Oh yes")", false}, {R"(Locked="No")", true}, {R"(Locked="true")", true},
        {R"(Locked="")", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attribute);
        const auto manager = TDRDataManager::create();
        // Starts from the opposite of the expected state, so a row passes only if the reading sets
        // it: for "No" the canvas begins locked and must end editable.
        manager->thoughtGroupView().setIsEditable(!c.editable);
        manager->update(documentWith(QString(), QStringLiteral("Version=\"1.2\" ") + QString::fromLatin1(c.attribute)));
        EXPECT_EQ(manager->thoughtGroupView().isEditable(), c.editable);
    }
    // Without the attribute the canvas is not touched.
    const auto manager = TDRDataManager::create();
    // Locked beforehand, so a reading that took the missing attribute for "not locked" would show.
    manager->thoughtGroupView().setIsEditable(false);
    manager->update(documentWith(QString()));
    EXPECT_FALSE(manager->thoughtGroupView().isEditable());
}

TEST(TDRDataManagerReading, PrintSettingsReplaceThePrintInfoOnlyWhenPresent)
{
    const auto manager = TDRDataManager::create();
    // Holding the pointer serves two ends: the checks below compare which object the store has,
    // not its values, and the old object stays alive to be looked at after it is replaced.
    const std::shared_ptr<PrintInfo> before = manager->dataStore()->printInfo().value();
    manager->update(documentWith(QString()));
    EXPECT_EQ(manager->dataStore()->printInfo().value(), before);

    // A margin that is not a number reads as 0 and does not keep the rest of the element, here the
    // paper type, from being read.
    manager->update(documentWith(QStringLiteral(R"(<PrintSettings PaperType="A5" LeftMargin="abc"/>)")));
    const std::shared_ptr<PrintInfo> read = manager->dataStore()->printInfo().value();
    ASSERT_NE(read, before);
    EXPECT_EQ(read->paperName(), QStringLiteral("A5"));
    EXPECT_EQ(read->leftMargin(), 0.0);
    EXPECT_NE(before->paperName(), QStringLiteral("A5")); // the old print info is not changed in place
}

TEST(TDRDataManagerReading, Labels)
{
    struct Case {
        const char* name;
        const char* labels;
        std::vector<Label> expected;
    };
    // A fault in one label costs that label only: without IDs, or with IDs giving no set, it is
    // skipped, while a missing text still makes a label. A comment or stray text directly in the
    // container costs all of them. The last range holds 9223372036854775807 ids, the most a qint64
    // can count, so it can be kept only as a run and not id by id.
    const Case cases[] = {
        {"one id is enough", R"(<Label IDs="5">only</Label>)", {Label(QStringLiteral("only"), IndexSet(5))}},
        {"without IDs", R"(<Label>none</Label>)", {}},
        {"IDs reading as no set", R"(<Label IDs="a,b">none</Label>)", {}},
        {"empty IDs", R"(<Label IDs="">none</Label>)", {}},
        {"no text", R"(<Label IDs="1,2"/>)", {Label(QString(), IndexSet({1, 2}))}},
        {"any letter case", R"(<label IDs="1,2">a</label><LABEL IDs="3,4">b</LABEL><Other IDs="5,6">c</Other>)",
         {Label(QStringLiteral("a"), IndexSet({1, 2})), Label(QStringLiteral("b"), IndexSet({3, 4}))}},
        {"a comment drops them all", R"(<Label IDs="1,2">a</Label><!-- note -->)", {}},
        {"text drops them all", R"(<Label IDs="1,2">a</Label>stray)", {}},
        {"whitespace between items is no node", "\n  <Label IDs=\"1,2\">a</Label>\n  ", {Label(QStringLiteral("a"), IndexSet({1, 2}))}},
        {"a huge range stays one run", R"(<Label IDs="0-9223372036854775806">all</Label>)",
         {Label(QStringLiteral("all"), IndexSet::fromRange(0, std::numeric_limits<qint64>::max() - 1))}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto manager = readDocument(documentWith(QStringLiteral("<Labels>%1</Labels>").arg(QString::fromUtf8(c.labels))));
        EXPECT_EQ(manager->dataStore()->labels(), c.expected);
    }
}

TEST(TDRDataManagerReading, LabelsAreReplacedOnlyWhenTheDocumentHasTheElement)
{
    const auto manager = TDRDataManager::create();
    // One manager goes through both readings, and their order matters: the label has to survive
    // the document without the element for the empty element to have something to clear.
    manager->dataStore()->setLabels({Label(QStringLiteral("earlier"), IndexSet({1, 2}))});
    manager->update(documentWith(QString()));
    EXPECT_EQ(manager->dataStore()->labels().size(), 1u);
    manager->update(documentWith(QStringLiteral("<Labels/>")));
    EXPECT_TRUE(manager->dataStore()->labels().empty());
}

TEST(TDRDataManagerReading, NoteStylesWithoutTheElementStayTheDefaults)
{
    const auto manager = readDocument(documentWith(QString()));
    EXPECT_EQ(manager->dataStore()->noteStyles().size(), DataStore::defaultNoteStyles().size());
    // Equal sizes would also hold for two empty lists, so this makes sure that there are defaults
    // to keep.
    EXPECT_FALSE(manager->dataStore()->noteStyles().empty());

    // Present but without styles (or unreadable as a container): no styles at all.
    for (const char* content : {"<NoteStyles/>", R"(<NoteStyles><!-- x --><Style Name="a"/></NoteStyles>)",
                                R"(<NoteStyles><Theme Name="a"/></NoteStyles>)"}) {
        EXPECT_TRUE(readDocument(documentWith(QString::fromLatin1(content)))->dataStore()->noteStyles().empty()) << content;
    }
}

TEST(TDRDataManagerReading, NoteStylesAreSortedByTheirNamesAsPlainText)
{
    struct Case {
        const char* name;
        std::vector<QString> written;
        std::vector<QString> read;
    };
    // Names are compared by the scalar values of their composed form. The emoji U+1F600 follows
    // U+FFFD, though its first code unit, 0xD83D, is smaller. "10" comes before "9" because "1"
    // does. Composing serves the comparison only: the name read back still has its separate
    // accent.
    const Case cases[] = {
        {"capitals first, whatever the locale", {"beta", "alpha", "Alpha", "Zulu"}, {"Alpha", "Zulu", "alpha", "beta"}},
        {"any letter case of the element", {"b", "a"}, {"a", "b"}},
        // UTF-16 code units would put the emoji (a surrogate pair) before U+FFFD.
        {"by Unicode scalar value", {"\U0001F600", "\uFFFD", "z"}, {"z", "\uFFFD", "\U0001F600"}},
        // After canonical composition "e" + combining acute is "é" (U+00E9), after "f".
        {"canonically composed", {"e\u0301", "f", "d"}, {"d", "f", "e\u0301"}},
        {"numbers as text", {"10", "9", "1"}, {"1", "10", "9"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString content;
        for (const QString& name : c.written)
            content += styleElement(name);
        const auto manager = readDocument(documentWith(QStringLiteral("<NoteStyles>%1</NoteStyles>").arg(content)));
        EXPECT_EQ(styleNames(*manager->dataStore()), c.read);
    }
    // The reader itself keeps document order; the sort belongs to reading a document.
    const std::optional<XMLElement> element = XMLElement::fromXMLString(
        QStringLiteral(R"(<DefaultNoteStyles><style Name="b"/><Style Name="a"/></DefaultNoteStyles>)"));
    ASSERT_TRUE(element);
    // The reader takes the container it is handed whatever its name, here "DefaultNoteStyles", and
    // accepts its items in either letter case.
    const std::vector<NoteStyle> styles = TDRDataManager::noteStyles(*element);
    ASSERT_EQ(styles.size(), 2u);
    EXPECT_EQ(styles[0].name(), QStringLiteral("b"));
}

TEST(TDRDataManagerReading, StacksAndAutoFit)
{
    struct Case {
        const char* name;
        const char* content;
        NoteFittingAdjustments expected;
    };
    const qint64 largest = std::numeric_limits<qint64>::max();
    // In the second row the empty stack, the unreadable "x" and the "Heap" element are left out
    // and the other two stacks stay in order. A comment voids only the container it stands in, so
    // the auto-fit set 2 survives beside the dropped stacks.
    const Case cases[] = {
        {"neither", "", NoteFittingAdjustments()},
        {"stacks in any letter case, empty ones dropped",
         "<Stacks><Stack>1-3</Stack><stack></stack><STACK>7,9</STACK><Heap>4</Heap><Stack>x</Stack></Stacks>",
         NoteFittingAdjustments({IndexSet::fromRange(1, 3), IndexSet({7, 9})})},
        {"a comment drops every stack", "<Stacks><Stack>1-3</Stack><!-- x --></Stacks><AutoFit>2</AutoFit>",
         NoteFittingAdjustments({}, IndexSet(2))},
        {"an empty auto-fit element is an empty set", "<AutoFit/>", NoteFittingAdjustments()},
        {"huge ranges stay runs", "<Stacks><Stack>0-9223372036854775806</Stack></Stacks><AutoFit>5-9223372036854775806</AutoFit>",
         NoteFittingAdjustments({IndexSet::fromRange(0, largest - 1)}, IndexSet::fromRange(5, largest - 1))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto manager = TDRDataManager::create();
        // Always assigned: a document without either element clears an earlier record.
        manager->dataStore()->setNoteFittingAdjustments(NoteFittingAdjustments({IndexSet(1)}, IndexSet(1)));
        // Unlike labels and print settings, which stay when their element is missing, both sets
        // are replaced on each reading. The row "neither" shows it: the stack and the auto-fitted
        // note 1 set above must be gone.
        manager->update(documentWith(QString::fromLatin1(c.content)));
        EXPECT_EQ(manager->dataStore()->noteFittingAdjustments(), c.expected);
    }
}

TEST(TDRDataManagerReading, OnlyTheFirstElementOfANameCounts)
{
    // Later elements of the same name are neither merged nor allowed to win: merging would give
    // the auto-fit set 1-2 and two labels, and taking the last would give 2 and "second".
    const auto manager = readDocument(documentWith(QStringLiteral(
        R"(<AutoFit>1</AutoFit><Labels><Label IDs="1,2">first</Label></Labels>)"
        R"(<AutoFit>2</AutoFit><Labels><Label IDs="3,4">second</Label></Labels>)")));
    EXPECT_EQ(manager->dataStore()->noteFittingAdjustments().autoFittedIDs(), IndexSet(1));
    ASSERT_EQ(manager->dataStore()->labels().size(), 1u);
    EXPECT_EQ(manager->dataStore()->labels()[0].string(), QStringLiteral("first"));
}
