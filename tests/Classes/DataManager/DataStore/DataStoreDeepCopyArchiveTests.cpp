// A deep copy reads its archive in memory: the copies must be what the archive's bytes give.
#include "Classes/DataManager/DataStore/DataStore.h"
#include "Classes/DataManager/DataStore/DataStoreSnapshot.h"
#include "Classes/DataManager/TDRDataManager.h"

#include "Classes/Models/TDRNoteKeyedArchive.h"
#include "Extensions/ValueTextForms.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QRegularExpression>
#include <QUrl>
#include <gtest/gtest.h>
#include <limits>

using namespace tdr;

namespace {

// The note as its archive's bytes give it back.
std::shared_ptr<TDRNote> throughBytes(const std::shared_ptr<TDRNote>& note)
{
    // If archiving fails, the expectation records it and the empty bytes lead to a null note. The
    // caller asserts on that before comparing anything.
    const std::optional<QByteArray> bytes = KeyedArchiver::archivedData(note);
    EXPECT_TRUE(bytes);
    return KeyedUnarchiver::unarchivedObject<std::shared_ptr<TDRNote>>(bytes.value_or(QByteArray())).value_or(nullptr);
}

} // namespace

TEST(DataStoreDeepCopyArchive, CopiesAreWhatTheArchiveBytesGive)
{
    auto formatted = std::make_shared<TDRNote>();
    formatted->setUniqueID(4);
    // The emoji takes two UTF-16 units, and ranges count in those units. The first run's five
    // units cover the opening word, whose accented letters take one unit each.
    formatted->setString(QStringLiteral("Gr\u00fc\u00dfe \U0001F600 and a link"));
    formatted->setAttributesInfo(std::vector<TDRNote::AttributeRun>{
        {{TDRNote::Style::bold}, std::nullopt, NSRange{0, 5}},
        {{TDRNote::Style::underline}, QUrl(QStringLiteral("https://example.com/a")), NSRange{17, 4}}});
    formatted->setTextColor(Color::deviceRGB(0.1, 0.2, 0.3));
    formatted->setFillColor(Color::rgb(1.0, 0.95, 0.6));
    formatted->setConnectedNoteIDs(IndexSet{1, 9});
    formatted->setPointsToNoteIDs(IndexSet(9));

    // Text cut inside a surrogate pair: its bytes hold a replacement, and so must the copy.
    QString cut = QStringLiteral("cut ");
    cut.append(QChar(0xD83D));
    auto cutText = std::make_shared<TDRNote>();
    cutText->setUniqueID(9);
    cutText->setString(cut);
    // The same broken text goes into the file name, so both the note's text and its name must come
    // out with the replacement.
    cutText->setImageFileName(cut);

    auto shape = std::make_shared<TDRNote>();
    shape->setItemType(TDRNote::NoteType::shape);
    shape->setWidth(-0.0);

    const DataStore::Notes notes = {formatted, cutText, shape};
    std::optional<DataStore::Notes> copies;
    // The result is assigned inside the callback because captureStdout runs the copy itself. The
    // optional outside it keeps "no copies" apart from an empty list.
    tdrtest::captureStdout([&] { copies = DataStore::deepCopy(notes); });
    // The size must match before the loop, which uses one index for both lists.
    ASSERT_TRUE(copies && copies->size() == notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        const std::shared_ptr<TDRNote> expected = throughBytes(notes[i]);
        ASSERT_TRUE(expected) << i;
        // The equality covers the note as a whole. The checks after it repeat single fields so
        // that a failure names the field that differs.
        EXPECT_TRUE(*copies->at(i) == *expected) << i;
        EXPECT_EQ(copies->at(i)->string(), expected->string()) << i;
        EXPECT_EQ(copies->at(i)->imageFileName(), expected->imageFileName()) << i;
        EXPECT_EQ(copies->at(i)->attributesInfo(), expected->attributesInfo()) << i;
    }
}

// ---- The copy made without the archive ----------------------------------------------------------

namespace {

// The archive root used by throughArchive. It only knows how to encode: reading goes through the
// unarchiver directly with the same class name and the same "notes" key, so both must stay in step
// with the reading code.
struct ArchivedNotes {
    DataStore::Notes notes;
    static QString archiveClassName() { return QStringLiteral("TDRNoteList"); }
    void encode(KeyedArchiver& archiver) const { archiver.encodeObjects(QStringLiteral("notes"), notes); }
};

// The copies as the archive gives them: the notes archived as one list and read straight back,
// inside a picture-sharing scope.
DataStore::Notes throughArchive(const DataStore::Notes& notes)
{
    // Declared first so that the scope spans both archiving and reading. If it ended between the
    // two, the copies could not get their pictures through it, and pictureText compares the
    // identity of the bitmap.
    TDRNotePictureSharing sharing;
    QString error;
    const std::optional<QCborValue> archive = KeyedArchiver::archivedValue(ArchivedNotes{notes}, &error);
    EXPECT_TRUE(archive) << error.toStdString();
    // The archive is handed over as a CBOR value and is never turned into bytes, so text reaches
    // the reader without passing through a byte encoding here.
    const KeyedUnarchiver coder = KeyedUnarchiver::forArchivedValue(archive.value_or(QCborValue()), {ArchivedNotes::archiveClassName()});
    const std::optional<QList<std::shared_ptr<TDRNote>>> copies = coder.decodeObjects<std::shared_ptr<TDRNote>>(QStringLiteral("notes"));
    EXPECT_FALSE(coder.hasFailed()) << coder.error().toStdString();
    // A failed read gives an empty list, which the size assertions in the tests then catch.
    return copies ? DataStore::Notes(copies->begin(), copies->end()) : DataStore::Notes();
}

// Raw bytes allow comparisons that == on doubles cannot make: -0.0 differs from 0.0, and a
// not-a-number value equals itself when its bits are the same. The byte order is the machine's
// own, which is fine because both sides are produced in the same run.
QByteArray bitsOf(double value)
{
    return QByteArray(reinterpret_cast<const char*>(&value), sizeof value);
}

// Components bit for bit (not-a-number included), and the picture of a pattern.
QString colorText(const std::optional<Color>& color)
{
    if (!color)
        return QStringLiteral("none");
    // The colour space comes first, so two colours with the same components in different spaces do
    // not look alike.
    QByteArray bits = QByteArray::number(int(color->space()));
    // All five components are read whatever the space is, so a value left in a component the space
    // does not use would show as a difference too.
    for (double component : {color->red(), color->green(), color->blue(), color->white(), color->alpha()})
        bits += bitsOf(component).toHex() + ' ';
    if (const std::shared_ptr<const Image>& picture = color->patternImage())
        bits += picture->originalData().toHex() + ' ' + QByteArray::number(picture->bitmap().size().width());
    return QString::fromLatin1(bits);
}

// Sums up a picture for comparison. The bitmap's cache key is stricter than equal pixels: in Qt,
// separate images have the same key only if they refer to the same contents. Matching keys
// therefore mean that both copies share one bitmap.
QString pictureText(const std::optional<Image>& picture)
{
    if (!picture)
        return QStringLiteral("none");
    return picture->originalFormat() + QLatin1Char(' ') + QString::fromLatin1(picture->originalData().toHex()) + QLatin1Char(' ')
        + QString::number(picture->bitmap().cacheKey()) + QLatin1Char(' ') + QString::number(picture->isStandIn());
}

QString runsText(const std::optional<std::vector<TDRNote::AttributeRun>>& runs)
{
    if (!runs)
        return QStringLiteral("none");
    QString text = QStringLiteral("[");
    for (const TDRNote::AttributeRun& run : *runs) {
        // Styles are printed as numbers because the board also holds a style value outside the
        // enumeration.
        for (TDRNote::Style style : run.styles)
            text += QString::number(int(style)) + QLatin1Char(' ');
        // A link that is present but empty prints "link " and an absent one "no link", so the two
        // cannot be confused. The same goes for a missing range and the range 0,0.
        text += run.link ? QStringLiteral("link ") + run.link->toString(QUrl::FullyEncoded) : QStringLiteral("no link");
        text += run.range ? QStringLiteral(" %1,%2; ").arg(run.range->location).arg(run.range->length) : QStringLiteral(" no range; ");
    }
    return text + QLatin1Char(']');
}

// Every stored field of the note, one a line, doubles bit for bit.
std::string fieldsOf(const TDRNote& note)
{
    // The quotation marks keep an absent text, an empty one and the literal word none apart.
    const auto optionalText = [](const std::optional<QString>& text) {
        return text ? QStringLiteral("\"") + *text + QLatin1Char('"') : QStringLiteral("none");
    };
    const std::optional<TDRNote::XMLIncompatibleImageElement>& kept = note.xmlIncompatibleSVGElement();
    const QStringList fields = {
        QStringLiteral("uniqueID %1").arg(note.uniqueID()),
        QStringLiteral("itemType %1").arg(rawValue(note.itemType())),
        QStringLiteral("string ") + optionalText(note.string()),
        QStringLiteral("indentLevel %1").arg(note.indentLevel()),
        QStringLiteral("image ") + pictureText(note.image()),
        QStringLiteral("svg ") + (kept ? QString::number(int(kept->imageType)) + QLatin1Char(' ') + optionalText(kept->name) + QLatin1Char(' ') + kept->base64str
                                       : QStringLiteral("none")),
        QStringLiteral("kept attributes ") + [&] {
            // An absent attribute list gives "none", while a present but empty one gives "[]". The
            // archive has to preserve that difference.
            if (!kept || !kept->verbatimAttributes)
                return QStringLiteral("none");
            QStringList pairs;
            for (const TDRNote::XMLIncompatibleImageElement::Attribute& attribute : *kept->verbatimAttributes)
                pairs << attribute.name + QLatin1Char('=') + optionalText(attribute.value);
            return QLatin1Char('[') + pairs.join(QLatin1Char(' ')) + QLatin1Char(']');
        }(),
        QStringLiteral("imageFileType %1").arg(rawValue(note.imageFileType())),
        QStringLiteral("imageFileName ") + optionalText(note.imageFileName()),
        QStringLiteral("fontSize ") + QString::fromLatin1(bitsOf(note.fontSize()).toHex()),
        QStringLiteral("textColor ") + colorText(note.textColor()),
        QStringLiteral("position ") + QString::fromLatin1((bitsOf(note.position().x()) + bitsOf(note.position().y())).toHex()),
        QStringLiteral("width ") + QString::fromLatin1(bitsOf(note.width()).toHex()),
        QStringLiteral("shapeHeight ") + QString::fromLatin1(bitsOf(note.shapeHeight()).toHex()),
        QStringLiteral("connectedNoteIDs ") + xmlString(note.connectedNoteIDs()),
        QStringLiteral("pointsToNoteIDs ") + xmlString(note.pointsToNoteIDs()),
        QStringLiteral("isStickyShape %1").arg(note.isStickyShape()),
        QStringLiteral("borderThickness %1").arg(note.borderThickness()),
        QStringLiteral("borderType %1").arg(rawValue(note.borderType())),
        QStringLiteral("borderColor ") + colorText(note.borderColor()),
        QStringLiteral("fillColor ") + colorText(note.fillColor()),
        QStringLiteral("alignment %1").arg(int(note.alignment())),
        QStringLiteral("isFaded %1").arg(note.isFaded()),
        QStringLiteral("hasShadow %1").arg(note.hasShadow()),
        QStringLiteral("attributesInfo ") + runsText(note.attributesInfo()),
    };
    // One field a line lets the test framework show a mismatch as a line difference, which points
    // straight to the field.
    return fields.join(QLatin1Char('\n')).toStdString();
}

// Appends the second half of a surrogate pair with no first half. Such text has no valid UTF-8
// form, so an archive written as bytes cannot hold it unchanged.
QString loneSurrogateText(const QString& before)
{
    QString text = before;
    text.append(QChar(0xDC01));
    return text;
}

// Notes holding every kind of value the archive changes, keeps or refuses on the way.
DataStore::Notes richBoard()
{
    using Style = TDRNote::Style;
    DataStore::Notes notes;
    // Puts the note in the list first and returns the same pointer, so fields set afterwards
    // belong to the listed note. The order of the calls is the order of the board.
    const auto add = [&notes](qint64 id) {
        auto note = std::make_shared<TDRNote>();
        note->setUniqueID(id);
        notes.push_back(note);
        return note;
    };

    auto formatted = add(1);
    formatted->setString(QStringLiteral("Gr\u00fc\u00dfe \U0001F600 <b> & \"links\"\ttab\nline"));
    // The runs take one oddity each: all four styles together, an unknown style with a space in
    // the link, an upper-case scheme with accented letters and a negative location, a negative
    // length, a relative link without a range, an empty link, and a file path with an empty range.
    formatted->setAttributesInfo(std::vector<TDRNote::AttributeRun>{
        {{Style::bold, Style::italic, Style::underline, Style::strikethrough}, std::nullopt, NSRange{0, 5}},
        {{Style::underline, Style(7)}, QUrl(QStringLiteral("https://example.com/a?b=c d#frag")), NSRange{6, 2}},
        {{}, QUrl(QStringLiteral("HTTP://B\u00fccher.EXAMPLE/%7efoo/\u00e4?q=\u00fc")), NSRange{-3, 2}},
        {{Style::italic}, QUrl(QStringLiteral("mailto:someone@example.org")), NSRange{4, -1}},
        {{}, QUrl(QStringLiteral("notes/relative link")), std::nullopt},
        {{Style::bold}, QUrl(), NSRange{1, 1}},
        {{}, QUrl(QStringLiteral("file:///tmp/a%20b/../c")), NSRange{0, 0}},
    });
    // One component is negative zero and another is above 1, so clamping or normalising on either
    // path would show in the bits. The border uses a gray colour to cover a different colour
    // space.
    formatted->setTextColor(Color::deviceRGB(0.1, -0.0, 1.5, 0.25));
    formatted->setFillColor(Color::rgb(1.0, 0.95, 0.6, 0.5));
    formatted->setBorderColor(Color::gray(0.4, 0.75));
    formatted->setPosition(QPointF(10.26, -7.04));
    formatted->setWidth(123.456);
    formatted->setFontSize(17.25);
    formatted->setIndentLevel(3);
    formatted->setAlignment(NSTextAlignment::justified);
    formatted->setBorderType(NoteBorderStyle::cloud);
    formatted->setBorderThickness(4);
    formatted->setIsFaded(true);
    formatted->setHasShadow(true);
    formatted->setConnectedNoteIDs(IndexSet{2, 3, 9});
    // Both arrow targets, 3 and 9, are also among the connected ids, so the reader's rule on
    // arrows leaves this set alone. The note with id 4 below breaks that rule.
    formatted->setPointsToNoteIDs(IndexSet{3, 9});

    // Values outside their cases and numbers beyond the board.
    auto outside = add(2);
    // Casts give this note values that no case of the enumerations covers. The point is not which
    // value comes back but that both ways of copying give the same one.
    outside->setItemType(TDRNote::NoteType(5));
    outside->setString(loneSurrogateText(QStringLiteral("cut ")));
    outside->setPosition(QPointF(std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()));
    outside->setWidth(std::numeric_limits<double>::quiet_NaN());
    outside->setShapeHeight(-5);
    outside->setFontSize(-3);
    outside->setIndentLevel(-4);
    // The cast comes before the shift because shifting a 32-bit one by 50 places would be
    // undefined.
    outside->setBorderThickness(qint64(1) << 50);
    outside->setBorderType(NoteBorderStyle(42));
    outside->setAlignment(NSTextAlignment(9));
    outside->setImageFileType(BridgedImageFileType(17));
    outside->setTextColor(Color::deviceRGB(std::numeric_limits<double>::quiet_NaN(), 0, 0));
    // A range this long can only be handled as a range: listing its members one by one would never
    // finish. Its upper end is one below the largest 64-bit integer, and the next note uses that
    // largest value itself.
    outside->setConnectedNoteIDs(IndexSet::fromRange(0, 9223372036854775806));
    // Set but empty, which runsText prints as "[]", unlike a note whose runs were never set.
    outside->setAttributesInfo(std::vector<TDRNote::AttributeRun>());

    auto farAway = add(3);
    farAway->setItemType(TDRNote::NoteType::shape);
    farAway->setPosition(QPointF(-std::numeric_limits<double>::infinity(), 1e300));
    farAway->setWidth(1e300);
    farAway->setShapeHeight(std::numeric_limits<double>::quiet_NaN());
    farAway->setIsStickyShape(true);
    farAway->setConnectedNoteIDs(IndexSet{1, 9223372036854775807});
    farAway->setPointsToNoteIDs(IndexSet(1));

    auto nearZero = add(4);
    nearZero->setPosition(QPointF(-0.0, -0.04));
    nearZero->setWidth(-0.0);
    nearZero->setFontSize(std::numeric_limits<double>::quiet_NaN());
    // The optional is set but holds a null QString, so the field prints as an empty quoted text
    // instead of none.
    nearZero->setString(QString());
    // Arrows outside the connections: the reader's rule empties them (with a log line).
    nearZero->setConnectedNoteIDs(IndexSet(1));
    nearZero->setPointsToNoteIDs(IndexSet{1, 2});

    // Pictures of every kind.
    QImage bitmap(6, 4, QImage::Format_ARGB32);
    bitmap.fill(Qt::red);
    // These are encoded bytes that can be read, a bitmap without source bytes, bytes that are no
    // picture but name a format, a bare PDF frame, and an empty image.
    const std::vector<Image> pictures = {
        Image::fromData(tdrtest::encodedImage(bitmap)),
        Image(bitmap),
        Image::fromData(QByteArray("\x01\x02 no picture", 13), QStringLiteral("heic")),
        Image::fromData("%PDF-1.4\n%%EOF\n"),
        Image(),
    };
    qint64 id = 10;
    for (const Image& picture : pictures) {
        auto note = add(id++);
        note->setImage(picture);
        note->setImageFileType(BridgedImageFileType::png);
        // The id was already raised when the note was added, so the test sees the next one. The
        // first picture has id 10, id is then 11, and the note gets the name. Notes 10, 12 and 14
        // are named, and 11 and 13 are not.
        note->setImageFileName(id % 2 ? std::optional<QString>(loneSurrogateText(QStringLiteral("photo"))) : std::nullopt);
        note->setPosition(QPointF(0.05, -0.05));
    }
    auto kept = add(id++);
    // This note has a decoded picture as well as a kept element, so both fields must survive side
    // by side.
    kept->setImage(Image(bitmap));
    kept->setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{
        TDRNote::XMLIncompatibleImageElement::ImageType::svg, QStringLiteral("drawing.svg"), QStringLiteral("PHN2Zy8+")});
    // An undecoded payload kept with its attributes as they stood (an empty list is one too).
    auto keptVerbatim = add(id++);
    TDRNote::XMLIncompatibleImageElement verbatim{TDRNote::XMLIncompatibleImageElement::ImageType::svg, QStringLiteral("photo.heic"),
                                                  loneSurrogateText(QStringLiteral("not*base64"))};
    verbatim.verbatimAttributes = std::vector<TDRNote::XMLIncompatibleImageElement::Attribute>{
        {QStringLiteral("Name"), QStringLiteral("photo.heic")}, {QStringLiteral("Type"), loneSurrogateText(QStringLiteral("HEIC"))}};
    keptVerbatim->setXmlIncompatibleSVGElement(verbatim);
    auto keptNoAttributes = add(id++);
    // The last member is an empty attribute list. The note after this one leaves it out, which
    // gives an absent list.
    keptNoAttributes->setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{
        TDRNote::XMLIncompatibleImageElement::ImageType::svg, std::nullopt, QStringLiteral("abc"), std::vector<TDRNote::XMLIncompatibleImageElement::Attribute>{}});
    auto keptUnnamed = add(id++);
    keptUnnamed->setXmlIncompatibleSVGElement(TDRNote::XMLIncompatibleImageElement{
        TDRNote::XMLIncompatibleImageElement::ImageType::svg, std::nullopt, QStringLiteral("PHN2Zy8+")});

    // A pattern fill goes through the archive itself.
    auto patterned = add(id++);
    patterned->setString(QStringLiteral("patterned"));
    // The fill's picture is made from encoded bytes and the border's straight from a bitmap, so
    // both origins of a pattern are covered.
    patterned->setFillColor(Color::pattern(std::make_shared<const Image>(Image::fromData(tdrtest::encodedImage(bitmap)))));
    patterned->setBorderColor(Color::pattern(std::make_shared<const Image>(bitmap)));
    return notes;
}

} // namespace

TEST(DataStoreDeepCopyArchive, CopiesMadeWithoutTheArchiveAreTheArchivesInEveryField)
{
    DataStore::Notes notes;
    // The board is built under its own capture so that anything printed meanwhile stays out of the
    // two sets of log lines compared below.
    tdrtest::captureStdout([&] { notes = richBoard(); });
    DataStore::Notes expected;
    std::optional<DataStore::Notes> copies;
    // Both ways run on the same notes, one after the other, each with its own captured log. Any
    // difference then comes from the way of copying and not from the input.
    const QStringList archiveLines = tdrtest::captureLogLines([&] { expected = throughArchive(notes); });
    const QStringList copyLines = tdrtest::captureLogLines([&] { copies = DataStore::deepCopy(notes); });
    ASSERT_EQ(expected.size(), notes.size());
    ASSERT_TRUE(copies && copies->size() == notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        // Compares pointers: a copy that handed back the original note would match in many fields
        // and still be wrong.
        EXPECT_NE(copies->at(i), notes[i]);
        EXPECT_EQ(fieldsOf(*copies->at(i)), fieldsOf(*expected[i])) << "note " << i;
    }
    // The same lines, the timings of the pictures' stores aside (their seconds may differ).
    const auto withoutTimings = [](QStringList lines) {
        // Turns a text such as "0.03 seconds" into "seconds". The lines are then sorted, so the
        // comparison covers which lines were logged and how often, but not their order.
        lines.replaceInStrings(QRegularExpression(QStringLiteral("\\d+\\.\\d\\d seconds")), QStringLiteral("seconds"));
        lines.sort();
        return lines;
    };
    EXPECT_EQ(withoutTimings(copyLines), withoutTimings(archiveLines));
    // A fixed count keeps the comparison above from passing when both ways log nothing. The search
    // text has to match the logged wording letter for letter, spelling included.
    EXPECT_EQ(copyLines.filter(QStringLiteral("Time taken for encondig tiff rep")).size(), 5);
}

// A board of many notes, so the snapshot shares its copying among threads.
TEST(DataStoreDeepCopyArchive, TheSnapshotHoldsTheArchivesCopies)
{
    auto manager = TDRDataManager::create();
    tdrtest::captureStdout([&] {
        DataStore::Notes board;
        for (qint64 round = 0; round < 20; ++round) {
            // Each round builds a fresh board, so no note object is listed twice. One board has 14
            // notes, which makes 280 in all.
            for (const std::shared_ptr<TDRNote>& note : richBoard()) {
                // The ids on one board stay below 1000, so the rounds cannot collide: id 19 in
                // round 3 becomes 3019. Connected ids are not shifted and keep the values
                // richBoard gave them.
                note->setUniqueID(note->uniqueID() + 1000 * round);
                board.push_back(note);
            }
        }
        manager->dataStore()->setNotes(board);
    });
    // Both sides start from the list the store holds, not from the board passed in, so whatever
    // setNotes may have done to the notes affects both alike.
    const DataStore::NoteList& stored = manager->dataStore()->notes();
    DataStore::Notes expected;
    std::optional<DataStore::Snapshot> snapshot;
    tdrtest::captureStdout([&] {
        expected = throughArchive(stored.toVector());
        snapshot = manager->dataStore()->snapshot(*manager);
    });
    ASSERT_TRUE(snapshot);
    std::optional<DataStore::Notes> copies;
    // The copies are fetched from the snapshot in a second step that can also yield nothing, hence
    // the separate assertion.
    tdrtest::captureStdout([&] { copies = snapshot->notes(); });
    ASSERT_TRUE(copies);
    ASSERT_EQ(copies->size(), expected.size());
    // Comparing by index also requires the board's order to survive, however the copying was
    // divided among threads.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(fieldsOf(*copies->at(i)), fieldsOf(*expected[i])) << "note " << i;
}
