// The OPML outline of chosen notes on a real canvas: the head, shapes as numbered groups (nested
// and empty ones too), the notes field, filtered characters, and other programs reading the file.
#include "Classes/Coordinator/NewNoteTestSupport.h"
#include "Classes/Coordinator/RealCanvasBoard.h"

#include "Classes/Views/TDRThoughtGroupView/Drawing/TDRCanvasRenderer.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRItemNode.h"
#include "Classes/Views/TDRThoughtGroupView/Printing/TDRThoughtGroupViewExport.h"
#include "Extensions/XMLDocument.h"
#include "Extensions/XMLElement.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// Exports chosen notes as OPML and checks the parsed result. The usual path is to build a board
// from placed notes, export it to bytes, parse those with opmlRoot and flatten the body with
// outlines() into one string that shows nesting and order at a glance. Group names depend on a
// counter kept in the canvas's renderer, which the tests read, and in one case set, directly. The
// last test hands the file to command-line tools instead of our own parser.
std::shared_ptr<TDRNote> textAt(qint64 id, const QRectF& rect, const QString& text)
{
    auto note = placedNote(Kind::text, id, rect);
    note->setString(text);
    return note;
}

// The outlines below an element, written "text" for a note and "text(children)" for a group.
QString outlines(const XMLElement& parent)
{
    // Recurses into groups, so two groups around a loose note read "Shape(a1) loose Shape 1(b1)".
    // A "?" marks an outline with no text attribute, which an empty text would not show.
    QStringList parts;
    for (const XMLElement& outline : parent.childElements(u"outline")) {
        QString part = outline.attribute(u"text").value_or(QStringLiteral("?"));
        if (outline.childElementCount() > 0)
            part += u'(' + outlines(outline) + u')';
        parts << part;
    }
    return parts.join(u' ');
}

// Failures are recorded with EXPECT, which doesn't stop the test, so an element named "none" is
// returned to keep callers from dereferencing nothing.
XMLElement opmlRoot(const std::optional<QByteArray>& data)
{
    EXPECT_TRUE(data);
    std::optional<XMLDocument> document = XMLDocument::fromData(data.value_or(QByteArray()));
    EXPECT_TRUE(document);
    return document ? *document->rootElement() : XMLElement(u"none");
}

// A root without a body gives an empty string, just as an empty body does; a test that must tell
// them apart has to look for the body itself.
QString bodyOutlines(RealCanvasBoard& board, const IndexSet& indexes, bool notesField = false)
{
    const XMLElement root = opmlRoot(opmlData(*board.canvas, indexes, QStringLiteral("Board"), notesField));
    return outlines(root.firstChildElement(u"body").value_or(XMLElement(u"none")));
}

// Shape A with a note, a loose note below it, shape B with a note below that.
RealCanvasBoard twoShapesAndALooseNote()
{
    // Each id equals its note's index. What belongs to a shape follows from position: "loose"
    // starts at y 260, below A's bottom edge at 200 and above B's top at 400.
    return RealCanvasBoard({placedNote(Kind::shape, 0, QRectF(0, 0, 300, 200)),
                            textAt(1, QRectF(20, 20, 100, 40), QStringLiteral("a1")),
                            textAt(2, QRectF(0, 260, 100, 40), QStringLiteral("loose")),
                            placedNote(Kind::shape, 3, QRectF(0, 400, 300, 200)),
                            textAt(4, QRectF(20, 420, 100, 40), QStringLiteral("b1"))});
}

TEST(ThoughtGroupViewOPML, HeadAndRootFollowTheFormat)
{
    RealCanvasBoard board = twoShapesAndALooseNote();
    // The range includes its last index, so 0 to 4 covers all five notes. The title holds U+0007,
    // a control character XML 1.0 does not allow.
    const std::optional<QByteArray> data = opmDataFromNotesAtIndexes(*board.canvas, IndexSet::fromRange(0, 4),
                                                                     QStringLiteral("My \u0007Board"), false);
    ASSERT_TRUE(data);
    EXPECT_TRUE(data->startsWith("<?xml version=\"1.0\""));
    EXPECT_TRUE(data->contains("\n  <head>")) << "pretty-printed";
    const XMLElement root = opmlRoot(data);
    EXPECT_EQ(root.name(), QStringLiteral("opml"));
    EXPECT_EQ(root.attribute(u"version"), QStringLiteral("1.0"));
    const std::vector<XMLElement> children = root.childElements();
    ASSERT_EQ(children.size(), 2u);
    EXPECT_EQ(children[0].name(), QStringLiteral("head"));
    EXPECT_EQ(children[1].name(), QStringLiteral("body"));
    const std::vector<XMLElement> head = children[0].childElements();
    ASSERT_EQ(head.size(), 2u);
    EXPECT_EQ(head[0].name(), QStringLiteral("title"));
    // Only the control character goes; the space before it stays.
    EXPECT_EQ(head[0].stringValue(), QStringLiteral("My Board")) << "the title is filtered too";
    EXPECT_EQ(head[1].name(), QStringLiteral("dateCreated"));
    // The first 19 characters are the date and time without the zone offset, so they parse as
    // local time and can be compared with the current local time.
    const QDateTime created = QDateTime::fromString(head[1].stringValue().left(19), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    EXPECT_TRUE(created.isValid()) << qPrintable(head[1].stringValue());
    // Two minutes of leeway, in either direction, for a slow run.
    EXPECT_LT(std::abs(created.secsTo(QDateTime::currentDateTime())), 120);
    // The pattern is anchored at both ends, so the offset, such as +0200, must be there and
    // nothing may follow it.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d [+-]\\d{4}$"))
                    .match(head[1].stringValue()).hasMatch()) << qPrintable(head[1].stringValue());
}

TEST(ThoughtGroupViewOPML, ShapesAreNumberedGroupsInDocumentOrder)
{
    RealCanvasBoard board = twoShapesAndALooseNote();
    // The first group goes without a number and the second is "Shape 1". Notes 1 and 4 are chosen
    // by index and also lie in chosen shapes, yet each appears once.
    EXPECT_EQ(bodyOutlines(board, IndexSet::fromRange(0, 4)), QStringLiteral("Shape(a1) loose Shape 1(b1)"));
    // The counter holds the next number to give out, not the last one used: 0 and 1 are taken, so
    // it stands at 2.
    EXPECT_EQ(board.canvas->renderer().exportShapeNumber(), 2);
    // Each export starts counting again.
    EXPECT_EQ(bodyOutlines(board, IndexSet{3, 4}), QStringLiteral("Shape(b1)"));
}

TEST(ThoughtGroupViewOPML, EmptyShapesTakeNoNumberAndNestedShapesComeAfterTheirParent)
{
    // An empty shape first, then a shape holding a note and a smaller shape with a note of its
    // own, then another shape below.
    RealCanvasBoard board({placedNote(Kind::shape, 0, QRectF(0, 0, 100, 60)),
                           placedNote(Kind::shape, 1, QRectF(0, 200, 400, 300)),
                           textAt(2, QRectF(20, 220, 100, 40), QStringLiteral("one")),
                           placedNote(Kind::shape, 3, QRectF(200, 350, 180, 130)),
                           textAt(4, QRectF(220, 370, 100, 40), QStringLiteral("inner")),
                           placedNote(Kind::shape, 5, QRectF(0, 700, 300, 200)),
                           textAt(6, QRectF(20, 720, 100, 40), QStringLiteral("last"))});
    // Only three shapes are chosen; the notes and the inner shape come along because they lie
    // inside. Shape 0 is empty and uses no number, so shape 1 takes 0, the inner shape takes 1 and
    // shape 5 takes 2.
    EXPECT_EQ(bodyOutlines(board, IndexSet{0, 1, 5}), QStringLiteral("Shape(one Shape 1(inner)) Shape 2(last)"));
    EXPECT_EQ(bodyOutlines(board, IndexSet{0}), QString()) << "an empty shape alone gives an empty body";
}

TEST(ThoughtGroupViewOPML, TheNotesFieldCarriesTheWholeTextBesideATitle)
{
    // Longer than the 50 characters a title keeps, so it must be cut.
    const QString longLine = QString(60, u'x');
    RealCanvasBoard board({textAt(0, QRectF(0, 0, 100, 40), longLine + QStringLiteral("\nsecond line")),
                           textAt(1, QRectF(0, 100, 100, 40), QStringLiteral("short")),
                           textAt(2, QRectF(0, 200, 100, 40), QStringLiteral("be\u0001ll\u0008s\uFFFE"))});
    struct Case {
        bool notesField;
        QStringList texts;
        QStringList notes; // "-" for no "_note"
    };
    // Without the notes field the text attribute holds the full text, line break included. With
    // it, the text is cut to 50 characters plus "..." and _note holds the whole, even for "short",
    // where both are the same. The characters XML forbids are gone from both, leaving "bells".
    for (const Case& c : {Case{false, {longLine + QStringLiteral("\nsecond line"), "short", "bells"}, {"-", "-", "-"}},
                          Case{true, {QString(50, u'x') + QStringLiteral("..."), "short", "bells"},
                               {longLine + QStringLiteral("\nsecond line"), "short", "bells"}}}) {
        const XMLElement root = opmlRoot(opmlData(*board.canvas, IndexSet::fromRange(0, 2), QStringLiteral("B"), c.notesField));
        const std::vector<XMLElement> notes = root.firstChildElement(u"body")->childElements();
        ASSERT_EQ(notes.size(), 3u);
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_EQ(notes[i].attribute(u"text"), c.texts[qsizetype(i)]) << c.notesField << i;
            // The "-" tells a missing attribute from an empty one.
            EXPECT_EQ(notes[i].attribute(u"_note").value_or(QStringLiteral("-")), c.notes[qsizetype(i)]) << c.notesField << i;
            EXPECT_EQ(notes[i].childElementCount(), 0);
        }
    }
}

TEST(ThoughtGroupViewOPML, PicturesAndEmptyNotesGiveNoOutlines)
{
    RealCanvasBoard board({placedNote(Kind::image, 0, QRectF(0, 0, 40, 40)),
                           placedNote(Kind::image, 1, QRectF(100, 0, 40, 40)),
                           textAt(2, QRectF(0, 100, 100, 40), QString())});
    const XMLElement root = opmlRoot(opmlData(*board.canvas, IndexSet::fromRange(0, 2), QStringLiteral("B"), true));
    EXPECT_TRUE(root.firstChildElement(u"head"));
    // Asserted because the next line dereferences the body.
    ASSERT_TRUE(root.firstChildElement(u"body"));
    EXPECT_EQ(root.firstChildElement(u"body")->childCount(), 0);
    // An empty choice still yields a parsable document, since opmlRoot expects data.
    EXPECT_EQ(bodyOutlines(board, IndexSet()), QString());
}

TEST(ThoughtGroupViewOPML, AGroupIsNumberedBeforeTheGroupsInside)
{
    // The board stays empty: it merely supplies the canvas and its renderer, and the tree is built
    // by hand.
    RealCanvasBoard board;
    TDRItemNode note;
    note.string = QStringLiteral("n");
    TDRItemNode inner;
    inner.children = std::vector<TDRItemNode>{note};
    TDRItemNode outer;
    outer.children = std::vector<TDRItemNode>{inner, TDRItemNode()};
    // This calls the element builder directly, without the export around it that starts the count
    // afresh, so the counter is set here.
    board.canvas->renderer().setExportShapeNumber(0);
    const std::optional<XMLElement> element = opmlElementForItem(*board.canvas, outer, false);
    ASSERT_TRUE(element);
    EXPECT_EQ(element->attribute(u"text"), QStringLiteral("Shape"));
    // The outer group takes 0 before its children are visited, leaving 1 for the inner one.
    // Numbering children first would swap the two names.
    EXPECT_EQ(element->childElements().at(0).attribute(u"text"), QStringLiteral("Shape 1"));
    EXPECT_EQ(element->childElementCount(), 1) << "a leaf without text yields nothing";
    // Two groups were numbered; the leaf without text used none.
    EXPECT_EQ(board.canvas->renderer().exportShapeNumber(), 2);
}

// Other programs read the file: xmllint finds it well-formed, pandoc's OPML reader gives the
// outline texts in order.
TEST(ThoughtGroupViewOPML, OtherReadersAcceptTheFile)
{
    RealCanvasBoard board = twoShapesAndALooseNote();
    // The ampersand and angle brackets in the title must be escaped, or xmllint would reject the
    // file.
    const std::optional<QByteArray> data = opmlData(*board.canvas, IndexSet::fromRange(0, 4),
                                                    QStringLiteral("Board & <co>"), true);
    ASSERT_TRUE(data);
    // Removes itself and the file when the test ends, also when it is skipped.
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString path = folder.filePath(QStringLiteral("board.opml"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(*data);
    // Closing flushes the buffer, so the other processes see the complete file.
    file.close();

    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    const QString pandoc = QStandardPaths::findExecutable(QStringLiteral("pandoc"));
    if (xmllint.isEmpty() || pandoc.isEmpty())
        GTEST_SKIP() << "xmllint (libxml2-utils) and pandoc are installed by scripts/install-deps.sh";
    QProcess lint;
    lint.start(xmllint, {QStringLiteral("--noout"), path});
    // Waits up to 30 seconds; it also returns false when the program could not be started.
    ASSERT_TRUE(lint.waitForFinished(30000));
    EXPECT_EQ(lint.exitCode(), 0) << qPrintable(QString::fromUtf8(lint.readAllStandardError()));

    QProcess reader;
    // Without --wrap=none pandoc may break lines between words, and a "Shape 1" split over two
    // lines would not be found below.
    reader.start(pandoc, {QStringLiteral("-f"), QStringLiteral("opml"), QStringLiteral("-t"), QStringLiteral("markdown"),
                          QStringLiteral("--wrap=none"), path});
    ASSERT_TRUE(reader.waitForFinished(30000));
    ASSERT_EQ(reader.exitCode(), 0) << qPrintable(QString::fromUtf8(reader.readAllStandardError()));
    const QString text = QString::fromUtf8(reader.readAllStandardOutput());
    // Each search starts where the last match ended, so the texts must appear in this order. That
    // also makes "Shape 1" match the group after "loose", not an earlier one.
    qsizetype from = 0;
    for (const char* expected : {"Shape", "a1", "loose", "Shape 1", "b1"}) {
        const qsizetype at = text.indexOf(QLatin1StringView(expected), from);
        ASSERT_GE(at, 0) << expected << " after " << from << " in\n" << qPrintable(text);
        from = at + qsizetype(qstrlen(expected));
    }
}

} // namespace
