// A deep copy reads its archive in memory: the copies must be what the archive's bytes give.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Classes/Models/TDRNoteKeyedArchive.h"
#include "support/TestSupport.h"

#include <QUrl>
#include <gtest/gtest.h>

using namespace tdr;

namespace {

// The note as its archive's bytes give it back.
std::shared_ptr<TDRNote> throughBytes(const std::shared_ptr<TDRNote>& note)
{
    const std::optional<QByteArray> bytes = KeyedArchiver::archivedData(note);
    EXPECT_TRUE(bytes);
    return KeyedUnarchiver::unarchivedObject<std::shared_ptr<TDRNote>>(bytes.value_or(QByteArray())).value_or(nullptr);
}

} // namespace

TEST(DataStoreDeepCopyArchive, CopiesAreWhatTheArchiveBytesGive)
{
    auto formatted = std::make_shared<TDRNote>();
    formatted->setUniqueID(4);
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
    cutText->setImageFileName(cut);

    auto shape = std::make_shared<TDRNote>();
    shape->setItemType(TDRNote::NoteType::shape);
    shape->setWidth(-0.0);

    const DataStore::Notes notes = {formatted, cutText, shape};
    std::optional<DataStore::Notes> copies;
    tdrtest::captureStdout([&] { copies = DataStore::deepCopy(notes); });
    ASSERT_TRUE(copies && copies->size() == notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        const std::shared_ptr<TDRNote> expected = throughBytes(notes[i]);
        ASSERT_TRUE(expected) << i;
        EXPECT_TRUE(*copies->at(i) == *expected) << i;
        EXPECT_EQ(copies->at(i)->string(), expected->string()) << i;
        EXPECT_EQ(copies->at(i)->imageFileName(), expected->imageFileName()) << i;
        EXPECT_EQ(copies->at(i)->attributesInfo(), expected->attributesInfo()) << i;
    }
}
