// Deep copies of notes: new, equal, independent notes through the keyed archive, sharing pictures.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DeepCopyError.h"

#include "Classes/Models/TDRNoteKeyedArchive.h"
#include "support/TestSupport.h"

#include <QBuffer>
#include <QImageReader>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// Gives a plain one-colour bitmap, 8 by 5 unless a test needs another size.
QImage filled(QColor color, QSize size = QSize(8, 5))
{
    // QImage leaves new pixels uninitialised, so the fill has to come before any use; without it
    // the encoded bytes could differ from run to run.
    QImage bitmap(size, QImage::Format_ARGB32);
    bitmap.fill(color);
    return bitmap;
}

QByteArray pngOf(const QImage& bitmap) { return tdrtest::encodedImage(bitmap); }

// The note gets a picture and no text, which is why the sharing test expects its copy's string to
// be nullopt.
std::shared_ptr<TDRNote> pictureNote(const Image& picture)
{
    auto note = std::make_shared<TDRNote>();
    note->setImage(picture);
    return note;
}

// The copies, which the test expects to be made.
DataStore::Notes copied(const DataStore::Notes& notes)
{
    // Declared outside the lambda so that the result outlives the capture.
    std::optional<DataStore::Notes> copies;
    tdrtest::captureStdout([&] { copies = DataStore::deepCopy(notes); });
    // An ASSERT needs a void function, so this only records the failure. A nullopt then becomes an
    // empty list, and callers check the size before indexing.
    EXPECT_TRUE(copies);
    return copies.value_or(DataStore::Notes());
}

} // namespace

TEST(DataStoreDeepCopy, CopiesAreNewEqualNotesInOrderWithoutTheMissingOnes)
{
    auto text = std::make_shared<TDRNote>(QStringLiteral("First"));
    text->setUniqueID(3);
    // Two decimals on purpose: the position is expected back to one decimal, 10.26 as 10.3 and
    // -7.04 as -7.0, while the copy must still equal its original as a whole.
    text->setPosition(QPointF(10.26, -7.04));
    text->setConnectedNoteIDs(IndexSet(7));
    text->setPointsToNoteIDs(IndexSet(7));
    text->setFillColor(Color::rgb(0.2, 0.4, 0.6));
    // The run covers all five characters of "First".
    text->setAttributesInfo(std::vector<TDRNote::AttributeRun>{{{TDRNote::Style::bold}, std::nullopt, NSRange{0, 5}}});
    auto shape = std::make_shared<TDRNote>(qint64(1), QPointF(1, 2), 300.0);
    shape->setUniqueID(7);
    shape->setConnectedNoteIDs(IndexSet(3));

    // The nulls at 0 and 2 are dropped and the rest keep their order, so text moves from 1 to 0
    // and shape from 3 to 1.
    const DataStore::Notes copies = copied({nullptr, text, nullptr, shape});
    ASSERT_EQ(copies.size(), 2u);
    // Compares pointers, so the copy must be another object; the dereferenced comparisons below
    // are about content.
    EXPECT_NE(copies[0], text);
    EXPECT_NE(copies[1], shape);
    EXPECT_TRUE(*copies[0] == *text);
    EXPECT_TRUE(*copies[1] == *shape);
    EXPECT_EQ(copies[0]->string(), QStringLiteral("First"));
    EXPECT_EQ(copies[0]->position(), QPointF(10.3, -7.0));
    EXPECT_EQ(copies[0]->pointsToNoteIDs(), IndexSet(7));
    EXPECT_EQ(copies[0]->fillColor(), text->fillColor());
    EXPECT_EQ(copies[0]->attributesInfo(), text->attributesInfo());
    EXPECT_EQ(copies[1]->itemType(), TDRNote::NoteType::shape);
    EXPECT_EQ(copies[1]->width(), 300.0);
    EXPECT_EQ(copies[1]->connectedNoteIDs(), IndexSet(3));
}

TEST(DataStoreDeepCopy, NothingToCopyGivesNone)
{
    // An empty list and one of only nulls both give nullopt, not an empty list of copies.
    EXPECT_EQ(DataStore::deepCopy({}), std::nullopt);
    EXPECT_EQ(DataStore::deepCopy({nullptr, nullptr}), std::nullopt);
}

TEST(DataStoreDeepCopy, CopiesAndOriginalsChangeIndependently)
{
    auto note = std::make_shared<TDRNote>(QStringLiteral("Before"));
    note->setConnectedNoteIDs(IndexSet{1, 2});
    const DataStore::Notes copies = copied({note});
    ASSERT_EQ(copies.size(), 1u);

    note->setString(QStringLiteral("After"));
    note->setConnectedNoteIDs(IndexSet());
    EXPECT_EQ(copies[0]->string(), QStringLiteral("Before"));
    EXPECT_EQ(copies[0]->connectedNoteIDs(), (IndexSet{1, 2}));

    // The other direction: the original's width was never set, so it must still be the 200.0 it
    // started with.
    copies[0]->setWidth(5);
    EXPECT_EQ(note->width(), 200.0);
}

// Pictures are immutable values: the copies share them instead of decoding them again, so every
// picture comes back exactly as it was, whatever its kind.
TEST(DataStoreDeepCopy, PicturesAreSharedWithTheOriginals)
{
    const Image read = Image::fromData(pngOf(filled(Qt::red)));
    const Image made(filled(Qt::blue));
    // The 13 bytes are the two control bytes and the 11 characters after them. The format is
    // passed in by hand, and its survival is checked below.
    const Image undecodable = Image::fromData(QByteArray("\x01\x02 no picture", 13), QStringLiteral("heic"));
    const Image pdf = Image::fromData("%PDF-1.4\n%%EOF\n");

    const DataStore::Notes notes = {pictureNote(read), pictureNote(made), pictureNote(undecodable), pictureNote(pdf)};
    QStringList lines;
    std::optional<DataStore::Notes> copies;
    lines = tdrtest::captureLogLines([&] { copies = DataStore::deepCopy(notes); });
    ASSERT_TRUE(copies && copies->size() == notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        const Image& original = *notes[i]->image();
        ASSERT_TRUE(copies->at(i)->image()) << i;
        const Image& copy = *copies->at(i)->image();
        // Asks for the same buffer, not just equal bytes. The picture made in memory has no
        // original bytes to share, so an empty original passes.
        EXPECT_TRUE(copy.originalData().isSharedWith(original.originalData()) || original.originalData().isEmpty()) << i;
        EXPECT_EQ(copy.originalData(), original.originalData()) << i;
        EXPECT_EQ(copy.originalFormat(), original.originalFormat()) << i;
        // Implicitly shared QImages have the same cache key, while a bitmap decoded anew would get
        // its own.
        EXPECT_EQ(copy.bitmap().cacheKey(), original.bitmap().cacheKey()) << i;
        EXPECT_EQ(copies->at(i)->string(), std::nullopt) << i;
    }
    EXPECT_EQ(copies->at(2)->image()->originalFormat(), QStringLiteral("heic"));
    EXPECT_FALSE(copies->at(1)->image()->hasOriginalData()); // still a picture made in memory
    // Storing each picture is still timed.
    EXPECT_EQ(lines.filter(QStringLiteral("Time taken for encondig tiff rep")).size(), 4);

    // Outside the copy, archives carry the pictures' bytes again.
    EXPECT_EQ(TDRNotePictureSharing::current(), nullptr);
}

TEST(DataStoreDeepCopy, AnArchiveThatCannotBeReadBackThrowsItsError)
{
    // A pattern fill made in memory is archived as PNG; with the reader's allocation limit lowered
    // below its size, it cannot be read back.
    auto note = std::make_shared<TDRNote>(QStringLiteral("Patterned"));
    // Decoded at four bytes a pixel, 1024 by 1024 takes 4 MiB, over the limit of 1 MB set below,
    // however small the PNG is.
    note->setFillColor(Color::pattern(std::make_shared<const Image>(filled(Qt::green, QSize(1024, 1024)))));
    // The limit is process-wide, so it is kept here and put back after the catch for the tests
    // that follow.
    const int limit = QImageReader::allocationLimit();
    QImageReader::setAllocationLimit(1);
    try {
        DataStore::deepCopy({note});
        ADD_FAILURE() << "no error";
    } catch (const ArchiveError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The archived picture could not be decoded."));
    }
    QImageReader::setAllocationLimit(limit);
    // Sharing must have ended even though the copy was left by an exception.
    EXPECT_EQ(TDRNotePictureSharing::current(), nullptr);
}

TEST(DataStoreDeepCopy, ItsOwnErrorCarriesTheDomainAndDescription)
{
    const DeepCopyError error;
    EXPECT_EQ(error.domain(), QStringLiteral("DeepCopyError"));
    EXPECT_EQ(error.code(), 0);
    EXPECT_EQ(error.description(), QStringLiteral("Failed to unarchive notes."));
    // Compares the characters, since what() returns a C string and EXPECT_EQ would compare
    // addresses.
    EXPECT_STREQ(error.what(), "Failed to unarchive notes.");
}
