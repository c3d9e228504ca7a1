// Draftwell's freeform cards and note objects dropped on a board. Draftwell does not run here:
// its payloads are property lists made by the tests.
#include "Classes/Coordinator/DropTestSupport.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/BoardGeometry.h"
#include "Extensions/ImportLimits.h"

#include <QLocale>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// A null string leaves its key out, while an empty one is written as an empty value. Tests use the
// difference: card("{3, 0}") has no text at all, and card("{0, 0}", "") has a text with nothing in
// it.
QVariantMap card(const QString& position, const QString& text = QString())
{
    QVariantMap map;
    if (!position.isNull())
        map.insert(QStringLiteral("Position"), position);
    if (!text.isNull())
        map.insert(QStringLiteral("Text"), text);
    return map;
}

// Works on its own copy of the card, so the caller's map is unchanged. The name follows the same
// rule as in card: null leaves the key out, and "" writes an empty name.
QVariantMap withImage(QVariantMap map, const QByteArray& data, const QString& name = QStringLiteral("card.png"))
{
    map.insert(QStringLiteral("ImageData"), data);
    if (!name.isNull())
        map.insert(QStringLiteral("ImageName"), name);
    return map;
}

// The dragged index is a QVariant so that a test can also pass a negative number or a text. It
// counts positions in the list of cards, not the notes that come out of them.
QVariantMap cards(const QVariantList& list, const QVariant& draggedIndex)
{
    return QVariantMap{{QStringLiteral("Notes"), list}, {QStringLiteral("DraggedIndex"), draggedIndex}};
}

// Can be called twice on the same data with different types, which is how a drag offering both the
// newer and the older format is built.
QMimeData& offerCards(QMimeData& data, const QVariant& payload, const QString& type = PasteboardType::DraftwellFreeformV3())
{
    putPropertyList(data, type, payload);
    return data;
}

// The content is a QVariant so that bytes or a number can stand where text belongs. An invalid
// type leaves the key out, and such an object is still expected to be read as text.
QVariantMap textObject(const QVariant& text, const QVariant& type = QVariant())
{
    QVariantMap map{{QStringLiteral("Data"), text}};
    if (type.isValid())
        map.insert(QStringLiteral("Type"), type);
    return map;
}

// Only an invalid QVariant leaves the name out. QVariant(QString()) is valid, so an empty name is
// written, and the tests below expect different results from the two: one skips the object, the
// other refuses the whole drop.
QVariantMap pictureObject(const QVariant& name, const QVariant& data)
{
    QVariantMap map{{QStringLiteral("Type"), QStringLiteral("Image")}, {QStringLiteral("Data"), data}};
    if (name.isValid())
        map.insert(QStringLiteral("Name"), name);
    return map;
}

// ---- Freeform cards ------------------------------------------------------------------------------

TEST(TDRCoordinatorDropDraftwellCards, CardsKeepTheirArrangementAroundTheDraggedOne)
{
    DropBoard board(textNotes(1));
    // The expected positions rest on this width: one unit of a card's position comes out as 200
    // points on the board.
    ASSERT_EQ(board.canvas->defaultNoteWidth(), 200);
    QMimeData data;
    // The dragged card is the second in the list, at {1, 1}. The third has both a picture and a
    // text, and the picture wins.
    offerCards(data, cards({card("{2, 1}", "right"), card("{1, 1}", "dragged"),
                            withImage(card("{1, 1.5}", "its text is not used"), pngOfSize(30, 10))},
                           1));
    ASSERT_TRUE(board.drop(data, QPointF(500, 300)));
    ASSERT_EQ(board.store().notes().size(), 4u);
    // The dragged card lands 10 points left of and above the drop, at (490, 290), and the others
    // keep their distance from it. One unit right gives 490 + 200 = 690, and half a unit down
    // gives 290 + 100 = 390. The notes follow the order of the list, whichever card was dragged.
    EXPECT_EQ(board.note(1).position(), QPointF(690, 290));
    EXPECT_EQ(board.note(2).position(), QPointF(490, 290));
    EXPECT_EQ(board.note(3).position(), QPointF(490, 390));
    for (size_t i = 1; i < 4; ++i)
        EXPECT_EQ(board.note(i).width(), 200) << i;
    EXPECT_EQ(board.note(1).string(), QStringLiteral("right"));
    ASSERT_TRUE(board.note(3).image());
    EXPECT_EQ(board.note(3).imageFileName().value_or(QString()).section(u'/', -1), QStringLiteral("card.png"));
    // Every new note has an id of its own.
    EXPECT_EQ(QSet<qint64>({board.note(0).uniqueID(), board.note(1).uniqueID(), board.note(2).uniqueID(),
                            board.note(3).uniqueID()})
                  .size(),
              4);
    // Both ends of the range are included, so this is the three new notes without the one that was
    // there before.
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet::fromRange(1, 3));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Notes"));
    board.undo->undo();
    EXPECT_EQ(board.store().notes().size(), 1u);
}

TEST(TDRCoordinatorDropDraftwellCards, EachCardBecomesAPictureATextOrNothing)
{
    DropBoard board;
    QMimeData data;
    // A picture needs readable data and a name that is not empty; failing that, the card falls
    // back to its text, and with no text or an empty one it is skipped. The dragged index 3 counts
    // the skipped cards too, so it means the card at {0, 2}, which becomes the second note.
    offerCards(data, cards({withImage(card(QString(), "fallback text"), "not a picture"), // text
                            withImage(card("{3, 0}"), pngOfSize(4, 4), QString()),         // skipped
                            withImage(card("{0, 0}", ""), pngOfSize(4, 4), QString()),     // skipped
                            card("{0, 2}", "dragged"),
                            withImage(card("{0, 0}", "an empty name"), pngOfSize(4, 4), "")},  // text
                           3));
    ASSERT_TRUE(board.drop(data, QPointF(300, 900)));
    ASSERT_EQ(board.store().notes().size(), 3u);
    EXPECT_EQ(board.note(2).string(), QStringLiteral("an empty name"));
    EXPECT_FALSE(board.note(2).image());
    // The first card has no place, so it stands at the card board's origin.
    EXPECT_EQ(board.note(0).string(), QStringLiteral("fallback text"));
    // The dragged card at {0, 2} lands at (290, 890), so the origin of the cards is two units
    // higher: 890 - 2 * 200 = 490.
    EXPECT_EQ(board.note(0).position(), QPointF(290, 490));
    EXPECT_EQ(board.note(1).position(), QPointF(290, 890));
}

TEST(TDRCoordinatorDropDraftwellCards, TheNewerTypeIsReadFirstTheOlderWhenItHoldsNoDictionary)
{
    DropBoard board;
    QMimeData both;
    offerCards(both, cards({card("{0, 0}", "newer")}, 0));
    offerCards(both, cards({card("{0, 0}", "older")}, 0), PasteboardType::DraftwellFreeformV2());
    ASSERT_TRUE(board.drop(both, QPointF(100, 100)));
    EXPECT_EQ(board.note(0).string(), QStringLiteral("newer"));
    // One new note gives the singular name; the drop of three cards above is named "Import Notes".
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Note"));

    QMimeData older;
    // The newer type is readable here but holds a list. For cards that is enough to turn to the
    // older type, unlike the note objects further down.
    offerCards(older, QVariantList{QStringLiteral("no dictionary")});
    offerCards(older, cards({card("{0, 0}", "older")}, 0), PasteboardType::DraftwellFreeformV2());
    ASSERT_TRUE(board.drop(older, QPointF(100, 100)));
    EXPECT_EQ(board.note(1).string(), QStringLiteral("older"));
}

TEST(TDRCoordinatorDropDraftwellCards, MalformedCardsAreRefusedWithOneLineAndNoChange)
{
    // Both cards are good in themselves, so in the cases that use this list unaltered as the
    // notes, the dragged index alone is at fault. Valid indexes would be 0 and 1.
    const QVariantList two{card("{0, 0}", "a"), card("{1, 0}", "b")};
    const std::vector<std::pair<const char*, QVariant>> payloads{
        {"dragged index -1", cards(two, -1)},
        {"dragged index below -1", cards(two, -7)},
        {"dragged index past the end", cards(two, 2)},
        {"dragged index as text", cards(two, QStringLiteral("0"))},
        {"no dragged index", QVariantMap{{QStringLiteral("Notes"), two}}},
        {"no cards", cards({}, 0)},
        {"cards that are no dictionaries", cards({QStringLiteral("a"), card("{0, 0}", "b")}, 0)},
        {"no dictionary", QVariantList{two}},
    };
    // Only the newer type is offered, so there is no older payload to turn to. The selection and
    // the dragged indexes are set beforehand to show that a refusal leaves both as they were.
    for (const auto& [name, payload] : payloads) {
        DropBoard board(textNotes(1));
        board.canvas->selectNoteIndexes(IndexSet(0));
        board.coordinator->setDraggedNoteIndexes(IndexSet(0));
        QMimeData data;
        offerCards(data, payload);
        // Starts as the opposite of the expected answer, so the check fails if the drop was not
        // run.
        bool taken = true;
        const QStringList lines = captureLogLines([&] { taken = board.drop(data, QPointF(300, 300)); });
        EXPECT_FALSE(taken) << name;
        EXPECT_EQ(lines.size(), 1) << name;
        EXPECT_EQ(board.store().notes().size(), 1u) << name;
        EXPECT_FALSE(board.undo->canUndo()) << name;
        EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet(0)) << name;
        EXPECT_EQ(board.coordinator->draggedNoteIndexes(), IndexSet(0)) << name;
    }
    // Cards that make no note are no fault of the payload: refused without a word.
    {
        DropBoard board;
        QMimeData data;
        // The first card has an empty text, the second has data that is no picture and no text to
        // fall back on. The payload is well formed, so the drop is refused but nothing is logged.
        offerCards(data, cards({card("{0, 0}", ""), withImage(card("{0, 0}"), "nothing")}, 0));
        bool taken = true;
        EXPECT_TRUE(captureLogLines([&] { taken = board.drop(data, QPointF(300, 300)); }).isEmpty());
        EXPECT_FALSE(taken);
        EXPECT_TRUE(board.store().notes().empty());
    }
    // Bytes that are no property list at all: the reader's one line.
    DropBoard board;
    QMimeData data;
    putData(data, PasteboardType::DraftwellFreeformV3(), "<plist><dict><key>Notes</key>");
    bool taken = true;
    EXPECT_EQ(captureLogLines([&] { taken = board.drop(data, QPointF(300, 300)); }).size(), 1);
    EXPECT_FALSE(taken);
}

TEST(TDRCoordinatorDropDraftwellCards, CardsStayOnTheBoard)
{
    DropBoard board(textNotes(1));
    const QPointF existing = board.note(0).position();
    QMimeData data;
    // Less the 10 points, the dragged card would stand at (40, 40), and the card at {-1, -2} at 40
    // - 200 and 40 - 400. The third card's place is far beyond the board on the right.
    offerCards(data, cards({card("{0, 0}", "dragged"), card("{-1, -2}", "up left"), card("{1e300, 0}", "far")}, 0));
    ASSERT_TRUE(board.drop(data, QPointF(50, 50)));
    ASSERT_EQ(board.store().notes().size(), 4u);
    // Up-left would land at (-160, -360): the new notes move right 160 and down 360 together.
    EXPECT_EQ(board.note(2).position(), QPointF(0, 0));
    // The dragged card takes the same shift: 40 + 160 and 40 + 360.
    EXPECT_EQ(board.note(1).position(), QPointF(200, 400));
    EXPECT_EQ(board.note(3).position().y(), 400);
    // The shift to the right must not carry the far card past the limit either, so its x is held
    // to the board's bound while its y moves with the others.
    EXPECT_LE(board.note(3).position().x(), maximumBoardCoordinate);
    EXPECT_EQ(board.note(0).position(), existing);
}

// ---- Note objects ----------------------------------------------------------------------------------

TEST(TDRCoordinatorDropDraftwellNotes, TextObjectsFormAColumnAndPicturesTheCascade)
{
    DropBoard board;
    // The offset enters the picture anchor worked out below, once for x and once for y.
    board.canvas->setDragImagePointOffset(QSizeF(20, 20));
    QMimeData data;
    putPropertyList(data, PasteboardType::DraftwellNotesV3(),
                    QVariantList{textObject(QStringLiteral("First text"), QStringLiteral("Text")),
                                 pictureObject(QStringLiteral("photo.png"), pngOfSize(40, 20)),
                                 textObject(QStringLiteral("Second text\nover two lines")),
                                 pictureObject(QStringLiteral("folder/sub/other.png"), pngOfSize(8, 8))});
    ASSERT_TRUE(board.drop(data, QPointF(400, 300)));
    ASSERT_EQ(board.store().notes().size(), 4u);
    std::shared_ptr<TDRNote> first = board.store().notes()[0];
    // The text column begins 8 points left of and 4 above the drop.
    EXPECT_EQ(first->position(), QPointF(392, 296));
    // The second text stands right under the first with a gap of 6 points, although a picture
    // comes between them in the list. Texts and pictures are placed separately but keep the list's
    // order in the store.
    EXPECT_EQ(board.note(2).position(), QPointF(392, 296 + board.shownHeight(*first, 400) + 6));
    EXPECT_EQ(board.note(2).string(), QStringLiteral("Second text\nover two lines"));
    // The anchor: (400 - 100 + 20, 300 + 20 - 100 * 20 / 40).
    EXPECT_EQ(board.note(1).position(), QPointF(320, 270));
    // The next picture steps 20 points right and down from the anchor. Its own proportions play no
    // part, because the anchor is set by the first picture alone.
    EXPECT_EQ(board.note(3).position(), QPointF(340, 290));
    EXPECT_EQ(board.note(1).imageFileName().value_or(QString()).section(u'/', -1), QStringLiteral("photo.png"));
    // Only the part after the last slash is compared, so the folders in the given name do not
    // matter here.
    EXPECT_EQ(board.note(3).imageFileName().value_or(QString()).section(u'/', -1), QStringLiteral("other.png"));
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(board.note(i).width(), 400) << i;
    EXPECT_EQ(board.canvas->selectedNoteIndexes(), IndexSet::fromRange(0, 3));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import Files"));
}

TEST(TDRCoordinatorDropDraftwellNotes, ObjectsWithoutUsableContentMakeNoNote)
{
    DropBoard board;
    QMimeData data;
    // Only the first object survives. Its type "image" is not the exact "Image", so its data is
    // taken as text; the same type with bytes for data gives nothing. The rest fail one by one on
    // an empty or numeric text, on a picture name without extension, empty or with a space, and on
    // data that is no bytes or no picture.
    putPropertyList(data, PasteboardType::DraftwellNotesV3(),
                    QVariantList{textObject(QStringLiteral("lower-case image"), QStringLiteral("image")),
                                 textObject(pngOfSize(4, 4), QStringLiteral("image")), // data, not text
                                 textObject(QString()),
                                 textObject(7),
                                 pictureObject(QStringLiteral("no-extension"), pngOfSize(4, 4)),
                                 pictureObject(QString(), pngOfSize(4, 4)),
                                 pictureObject(QStringLiteral("with space.png"), pngOfSize(4, 4)),
                                 pictureObject(QStringLiteral("text.png"), QStringLiteral("not data")),
                                 pictureObject(QStringLiteral("broken.png"), QByteArray("not a picture"))});
    // One usable object is enough for the drop to be taken; the others are passed over, and the
    // step is named in the singular.
    ASSERT_TRUE(board.drop(data, QPointF(400, 300)));
    ASSERT_EQ(board.store().notes().size(), 1u);
    EXPECT_EQ(board.note(0).string(), QStringLiteral("lower-case image"));
    EXPECT_EQ(board.undo->undoActionName(), QStringLiteral("Import File"));
}

TEST(TDRCoordinatorDropDraftwellNotes, APictureWithoutANameRefusesEverything)
{
    // The first name leaves the key out, and the second writes a number where text belongs. Either
    // counts as a malformed payload, not as an object to skip.
    for (const QVariant& name : {QVariant(), QVariant(qint64(12))}) {
        DropBoard board(textNotes(1));
        QMimeData data;
        // The faulty object comes last, so the two good ones before it show that nothing is added
        // until the whole list has been accepted.
        putPropertyList(data, PasteboardType::DraftwellNotesV3(),
                        QVariantList{textObject(QStringLiteral("good")),
                                     pictureObject(QStringLiteral("good.png"), pngOfSize(4, 4)),
                                     pictureObject(name, pngOfSize(4, 4))});
        bool taken = true;
        EXPECT_EQ(captureLogLines([&] { taken = board.drop(data, QPointF(300, 300)); }).size(), 1);
        EXPECT_FALSE(taken);
        EXPECT_EQ(board.store().notes().size(), 1u);
        EXPECT_FALSE(board.undo->canUndo());
    }
}

TEST(TDRCoordinatorDropDraftwellNotes, TheNewerListWinsTheOlderIsReadWhenItHoldsNoPropertyList)
{
    const QVariantList older{textObject(QStringLiteral("older"))};
    // The cases mark where the older list is used: only when the newer bytes cannot be read as a
    // property list. A readable dictionary, or a list that yields no note, ends in a refusal
    // although the older list holds a good text.
    struct Case {
        const char* name;
        std::optional<QVariant> newer; // none: bytes that are no property list
        bool taken;
        QString text;
    };
    for (const Case& test : {Case{"both", QVariantList{textObject(QStringLiteral("newer"))}, true, "newer"},
                             Case{"newer unreadable", std::nullopt, true, "older"},
                             Case{"newer no list", QVariantMap{}, false, ""},
                             Case{"newer only empty texts", QVariantList{textObject(QString())}, false, ""}}) {
        DropBoard board;
        QMimeData data;
        if (test.newer)
            putPropertyList(data, PasteboardType::DraftwellNotesV3(), *test.newer);
        else
            putData(data, PasteboardType::DraftwellNotesV3(), "no property list");
        putPropertyList(data, PasteboardType::DraftwellNotesV2(), older);
        // Set to the wrong answer first, so a drop that did not run cannot pass.
        bool taken = !test.taken;
        // Logging differs between the cases and is not what this test checks, so the captured
        // lines are dropped.
        captureLogLines([&] { taken = board.drop(data, QPointF(300, 300)); });
        EXPECT_EQ(taken, test.taken) << test.name;
        if (test.taken) {
            ASSERT_EQ(board.store().notes().size(), 1u) << test.name;
            EXPECT_EQ(board.note(0).string(), test.text) << test.name;
        } else {
            EXPECT_TRUE(board.store().notes().empty()) << test.name;
        }
    }
}

TEST(TDRCoordinatorDropDraftwellNotes, NotesStayOnTheBoard)
{
    DropBoard board;
    QMimeData data;
    // Only the older type is offered, which has to work without the newer one beside it.
    putPropertyList(data, PasteboardType::DraftwellNotesV2(),
                    QVariantList{pictureObject(QStringLiteral("tall.png"), pngOfSize(10, 30)),
                                 textObject(QStringLiteral("text"))});
    ASSERT_TRUE(board.drop(data, QPointF(50, 100)));
    // The picture would be at (-30, -180).
    EXPECT_EQ(board.note(0).position(), QPointF(0, 0));
    // The text would be at (42, 96). The picture needs 30 to the right and 180 down to reach the
    // board, and the text moves along: 42 + 30 = 72 and 96 + 180 = 276.
    EXPECT_EQ(board.note(1).position(), QPointF(72, 276));
}

// Cards or note objects of more text together than one drop may bring are refused whole, with
// an alert that names the bound in the characters it counts, though each alone is within it.
TEST(TDRCoordinatorDropDraftwellNotes, MoreTextThanOneDropBringsIsRefusedWhole)
{
    // The two texts together are one character over the bound. With a bound of 10 they would be 5
    // and 6 long, 11 in all, so neither alone is too long and only the sum can cause the refusal.
    const QString half(maximumArrivingNoteCharacters / 2, u'x');
    const QString rest = half + QStringLiteral("y");
    QMimeData cardsData;
    offerCards(cardsData, cards({card("{1, 1}", half), card("{2, 1}", rest)}, 0));
    QMimeData objectsData;
    putPropertyList(objectsData, PasteboardType::DraftwellNotesV3(), QVariantList{textObject(half), textObject(rest)});
    // Cards and note objects go through the same checks and must give the same alert. The loop
    // holds pointers because QMimeData cannot be copied.
    for (const QMimeData* data : {&cardsData, &objectsData}) {
        DropBoard board(textNotes(1));
        const auto delegate = board.attachDelegate();
        EXPECT_FALSE(board.drop(*data, QPointF(300, 200)));
        EXPECT_EQ(board.store().notes().size(), 1u);
        EXPECT_FALSE(board.undo->canUndo());
        ASSERT_EQ(delegate->alerts.size(), 1u);
        EXPECT_EQ(delegate->alerts[0].title, QStringLiteral("The text could not be dropped."));
        // The numbers are formatted by the locale, so the expected message is built the same way
        // and does not depend on one grouping style.
        EXPECT_EQ(delegate->alerts[0].message,
                  QStringLiteral("The drag holds %1 characters of text, and one drop can add at most %2.")
                      .arg(QLocale().toString(qint64(maximumArrivingNoteCharacters + 1)),
                           QLocale().toString(qint64(maximumArrivingNoteCharacters))));
    }
}

} // namespace
