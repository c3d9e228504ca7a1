// The new-note factories: the look the preferences give new notes and shapes, and the unique ids
// each factory uses up.
#include "Classes/Coordinator/CoordinatorTestSupport.h"
#include "Classes/Coordinator/NewNoteTestSupport.h"

#include "Classes/DataManager/UniqueIDManager.h"
#include "Platform/NSTextAlignment.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

using Key = TDRPref::DefaultKey;

Image redPicture(int width, int height)
{
    // A new QImage starts with uninitialised pixels, so it is filled before it is wrapped in an
    // Image.
    QImage pixels(width, height, QImage::Format_ARGB32);
    pixels.fill(Qt::red);
    return Image(pixels);
}

// The two colours differ in every component, so a factory that swapped fill and border would fail
// the comparisons.
const Color fill = Color::rgb(1.0, 1.0, 0.5);
const Color border = Color::rgb(0.2, 0.4, 0.6);

} // namespace

// The cases lie below, above, inside and on both ends of the range: 20 is raised to 50, 800 is
// lowered to 500, and 50 and 500 themselves pass unchanged. Both factories that take no width are
// checked, since they have to fall back on the preference.
TEST(TDRCoordinatorFactories, DefaultWidthIsKeptWithin50And500)
{
    struct Case {
        double preference;
        double width;
    };
    for (const Case c : {Case{20, 50}, Case{800, 500}, Case{250, 250}, Case{50, 50}, Case{500, 500}}) {
        SCOPED_TRACE(c.preference);
        // The scope is made anew for each case and declared before the board, so the board is
        // destroyed first, while the case's preferences are still in place.
        PreferenceScope preferences;
        preferences.set(Key::defaultNoteWidth, c.preference);
        CoordinatedBoard board;
        EXPECT_EQ(board.coordinator->textNote()->width(), c.width);
        EXPECT_EQ(board.coordinator->textNote(QStringLiteral("Hi"))->width(), c.width);
    }
    PreferenceScope preferences;
    // The preference is a valid 250 and the width passed below is 800, beyond the upper limit.
    // Getting 800 back shows that an explicit width is neither replaced by the preference nor
    // clamped.
    preferences.set(Key::defaultNoteWidth, 250.0);
    CoordinatedBoard board;
    EXPECT_EQ(board.coordinator->textNote(QPointF(10, 20), 800)->width(), 800.0) << "the given width stays";
}

TEST(TDRCoordinatorFactories, BorderThicknessIsKeptWithin0And5)
{
    struct Case {
        qint64 preference;
        qint64 thickness;
    };
    // One number goes into both the note key and the shape key, so a single case covers both
    // clamps: 9 becomes 5, -2 becomes 0, and 3 is kept.
    for (const Case c : {Case{9, 5}, Case{-2, 0}, Case{3, 3}}) {
        SCOPED_TRACE(c.preference);
        PreferenceScope preferences;
        preferences.set(Key::defaultBorderThickness, c.preference);
        preferences.set(Key::defaultBackgroundShapeBorderThickness, c.preference);
        CoordinatedBoard board;
        EXPECT_EQ(board.coordinator->textNote()->borderThickness(), c.thickness);
        EXPECT_EQ(board.coordinator->backgroundNote(QPointF(), QSizeF(100, 100))->borderThickness(), c.thickness);
    }
}

// A fill needs three things at once: the switch on, a colour stored, and no picture on the note.
// The first block meets them for text notes and then adds a picture; the second leaves out the
// colour and the third the switch.
TEST(TDRCoordinatorFactories, FillOnlyWhenSwitchedOnStoredAndWithoutPicture)
{
    {
        PreferenceScope preferences;
        preferences.set(Key::useFillForNewNotes, true);
        preferences.setColor(Key::defaultFillColor, fill);
        CoordinatedBoard board;
        EXPECT_EQ(board.coordinator->textNote()->fillColor(), fill);
        EXPECT_EQ(board.coordinator->textNote(QPointF(), 200)->fillColor(), fill);
        const std::shared_ptr<TDRNote> picture =
            board.coordinator->imageNote(redPicture(4, 4), QStringLiteral("a.png"));
        // This stops the test if the note has no picture, because the missing fill checked next
        // would then prove nothing about picture notes.
        ASSERT_TRUE(picture->image().has_value());
        EXPECT_EQ(picture->fillColor(), std::nullopt) << "picture notes get no fill";
    }
    {
        PreferenceScope preferences;
        preferences.set(Key::useFillForNewNotes, true);
        CoordinatedBoard board;
        EXPECT_EQ(board.coordinator->textNote()->fillColor(), std::nullopt) << "no colour stored";
    }
    {
        PreferenceScope preferences;
        preferences.setColor(Key::defaultFillColor, fill);
        CoordinatedBoard board;
        EXPECT_EQ(board.coordinator->textNote()->fillColor(), std::nullopt) << "fills switched off";
    }
}

// A missing preference and an unreadable one have different results: the first leaves the note's
// colour alone, the second clears it to nullopt. The note therefore starts out black, so that
// "kept" and "cleared" can be told apart. The blocks share this note and must stay in order, since
// each starts from the colours the one before left.
TEST(TDRCoordinatorFactories, StoredColoursReplaceAndUnreadableOnesClear)
{
    // The board is built before the scopes and outlives them, so the changing results show that
    // the preferences are read at each call and not once when the coordinator is created.
    CoordinatedBoard board;
    auto note = std::make_shared<TDRNote>();
    note->setFillColor(Color::blackColor());
    note->setBorderColor(Color::blackColor());
    {
        PreferenceScope preferences;
        board.coordinator->applyDefaultSettings(*note, false);
        EXPECT_EQ(note->fillColor(), Color::blackColor()) << "nothing stored: the colours stay";
        EXPECT_EQ(note->borderColor(), Color::blackColor());
    }
    {
        PreferenceScope preferences;
        preferences.setColor(Key::defaultBorderColor, border);
        board.coordinator->applyDefaultSettings(*note, false);
        EXPECT_EQ(note->borderColor(), border);
    }
    {
        PreferenceScope preferences;
        // Fills are switched on so that the unreadable fill data comes into play. At this point
        // the note is still black inside with the stored border colour, so both nullopt results
        // are real changes.
        preferences.set(Key::useFillForNewNotes, true);
        preferences.set(Key::defaultFillColor, QByteArray("not an archive"));
        preferences.set(Key::defaultBorderColor, QByteArray("not an archive"));
        board.coordinator->applyDefaultSettings(*note, false);
        EXPECT_EQ(note->fillColor(), std::nullopt);
        EXPECT_EQ(note->borderColor(), std::nullopt);
    }
}

TEST(TDRCoordinatorFactories, TextLookFromThePreferences)
{
    PreferenceScope preferences;
    preferences.set(Key::fontSizeForNewNotes, 18.0);
    // The alignment is stored as a plain integer; 2 has to come back as center.
    preferences.set(Key::defaultNoteAlignment, qint64(2));
    preferences.set(Key::defaultBorderType, qint64(rawValue(NoteBorderStyle::jagged)));
    preferences.set(Key::newNotesHaveShadow, true);
    preferences.set(Key::defaultNewNoteText, QStringLiteral("Idea"));
    CoordinatedBoard board;
    // The braced list holds both notes until the loop ends, so the reference stays valid. The
    // factory with a point and a width must give the same look as the one without arguments.
    for (const std::shared_ptr<TDRNote>& note :
         {board.coordinator->textNote(), board.coordinator->textNote(QPointF(), 90)}) {
        EXPECT_EQ(note->fontSize(), 18.0);
        EXPECT_EQ(note->alignment(), NSTextAlignment::center);
        EXPECT_EQ(note->borderType(), NoteBorderStyle::jagged);
        EXPECT_TRUE(note->hasShadow());
        EXPECT_EQ(note->string(), QStringLiteral("Idea"));
        EXPECT_EQ(note->itemType(), TDRNote::NoteType::item);
    }
    // "Idea" is still the stored default here, so this shows that a text passed in wins over it.
    EXPECT_EQ(board.coordinator->textNote(QStringLiteral("Given"))->string(), QStringLiteral("Given"));
}

// A stored style of 7 matches no border style and must be ignored, for notes and shapes alike. The
// expected value comes from a freshly constructed note, so the test still holds if the
// constructor's default changes. Without a default text the string is nullopt, not an empty
// string.
TEST(TDRCoordinatorFactories, UnknownBorderStyleAndMissingTextLeaveTheConstructorsValues)
{
    PreferenceScope preferences;
    preferences.set(Key::defaultBorderType, qint64(7));
    preferences.set(Key::defaultBackgroundShapeBorderType, qint64(7));
    CoordinatedBoard board;
    const std::shared_ptr<TDRNote> note = board.coordinator->textNote();
    EXPECT_EQ(note->borderType(), TDRNote().borderType());
    EXPECT_EQ(note->string(), std::nullopt) << "no default text stored";
    EXPECT_EQ(board.coordinator->textNote(QPointF(5, 6), 120)->string(), std::nullopt);
    EXPECT_EQ(board.coordinator->backgroundNote(QPointF(), QSizeF(10, 10))->borderType(), TDRNote().borderType());
}

// Position and size come from the arguments, while the look comes from the shape keys, which are
// separate from the note keys. Both values of the sticky preference are tried, so a fixed result
// would fail one of the rounds.
TEST(TDRCoordinatorFactories, ShapeSizeLookAndMagnetism)
{
    for (const bool sticky : {true, false}) {
        SCOPED_TRACE(sticky);
        PreferenceScope preferences;
        preferences.set(Key::newBackgroundShapesAreSticky, sticky);
        preferences.set(Key::newBackgroundShapesHaveShadow, true);
        preferences.set(Key::useFillForNewBackgroundShapes, true);
        preferences.setColor(Key::defaultBackgroundShapeFillColor, fill);
        preferences.setColor(Key::defaultBackgroundShapeBorderColor, border);
        preferences.set(Key::defaultBackgroundShapeBorderType, qint64(rawValue(NoteBorderStyle::cloud)));
        // A note preference that must not reach shapes.
        preferences.set(Key::fontSizeForNewNotes, 30.0);
        CoordinatedBoard board;

        const std::shared_ptr<TDRNote> shape = board.coordinator->backgroundNote(QPointF(40, 50), QSizeF(300, 120));
        EXPECT_EQ(shape->itemType(), TDRNote::NoteType::shape);
        EXPECT_EQ(shape->position(), QPointF(40, 50));
        EXPECT_EQ(shape->width(), 300.0);
        EXPECT_EQ(shape->shapeHeight(), 120.0);
        EXPECT_EQ(shape->isStickyShape(), sticky);
        EXPECT_TRUE(shape->hasShadow());
        EXPECT_EQ(shape->fillColor(), fill);
        EXPECT_EQ(shape->borderColor(), border);
        EXPECT_EQ(shape->borderType(), NoteBorderStyle::cloud);
        // This only tells something while the constructor's own font size is not 30, the size
        // stored for notes above.
        EXPECT_EQ(shape->fontSize(), TDRNote().fontSize());
    }
}

// Each stage registers a highest id above those used so far (9, 19, 29), so the expected numbers
// can be counted from a known start. A picture or shape uses two ids and keeps the second: after
// 19 the shape takes 20 and 21, and the next one is 22.
TEST(TDRCoordinatorFactories, UniqueIDsEachFactoryUsesUp)
{
    CoordinatedBoard board;
    FakeCoordinatorCanvas& canvas = *board.canvas;

    UniqueIDManager::registerHighestUniqueID(canvas, 9);
    const std::shared_ptr<TDRNote> picture = board.coordinator->imageNote(redPicture(8, 8), QStringLiteral("sea.png"));
    EXPECT_EQ(picture->uniqueID(), 11) << "the constructor takes 10";
    EXPECT_EQ(UniqueIDManager::nextUniqueID(canvas), 12);

    UniqueIDManager::registerHighestUniqueID(canvas, 19);
    EXPECT_EQ(board.coordinator->backgroundNote(QPointF(), QSizeF(50, 50))->uniqueID(), 21);
    EXPECT_EQ(UniqueIDManager::nextUniqueID(canvas), 22);

    UniqueIDManager::registerHighestUniqueID(canvas, 29);
    EXPECT_EQ(board.coordinator->textNote(QPointF(), 100)->uniqueID(), 30) << "one id, the constructor's";
    // These notes stay at -1, and the counter then gives 31, directly after the 30 used above.
    EXPECT_EQ(board.coordinator->textNote()->uniqueID(), -1);
    EXPECT_EQ(board.coordinator->textNote(QStringLiteral("x"))->uniqueID(), -1);
    EXPECT_EQ(UniqueIDManager::nextUniqueID(canvas), 31) << "the text factories leave the counter alone";
}

// The stored 300 lies within the allowed range, so it would show up as the width if the picture
// factory followed the note preference.
TEST(TDRCoordinatorFactories, PictureNoteKeepsThePicturesWidth)
{
    PreferenceScope preferences;
    preferences.set(Key::defaultNoteWidth, 300.0);
    CoordinatedBoard board;
    const std::shared_ptr<TDRNote> picture = board.coordinator->imageNote(redPicture(64, 32), QStringLiteral("w.png"));
    EXPECT_EQ(picture->width(), 64.0);
}

// The three factories that return null here are the ones that draw ids from the canvas's counter
// in the id test above. The other two leave the counter alone and can still build a note.
TEST(TDRCoordinatorFactories, WithoutDataManagerOnlyTheTextFactoriesAnswer)
{
    const std::shared_ptr<TDRCoordinator> unbound = TDRCoordinator::create(nullptr);
    EXPECT_NE(unbound->textNote(), nullptr);
    EXPECT_NE(unbound->textNote(QStringLiteral("x")), nullptr);
    EXPECT_EQ(unbound->textNote(QPointF(), 100), nullptr);
    EXPECT_EQ(unbound->imageNote(redPicture(2, 2), QStringLiteral("p.png")), nullptr);
    EXPECT_EQ(unbound->backgroundNote(QPointF(), QSizeF(10, 10)), nullptr);
}
