// Pictures a document holds but reading cannot decode survive a whole save: the board's snapshot
// copies the notes through their archive, and each such "ImageData" element is written back as it
// stood.
#include "Classes/DataManager/DocumentWriterTestSupport.h"

#include "Classes/DataManager/TDRDocumentWriter.h"
#include "Extensions/XMLDocument.h"

#include <gtest/gtest.h>

using namespace tdr;
using namespace tdrtest;

namespace {

// The "ImageData" elements of a document's notes, in order, as XML text.
QList<QByteArray> imageDataElements(const QByteArray& document)
{
    // This list stays empty if the bytes are no XML or have no Notes element, so callers must
    // check the number of elements before relying on a comparison.
    QList<QByteArray> elements;
    const std::optional<XMLElement> root = XMLElement::fromXMLString(QString::fromUtf8(document));
    if (!root)
        return elements;
    const std::optional<XMLElement> notes = root->firstChildElement("Notes");
    if (!notes)
        return elements;
    notes->enumerateChildElements([&elements](const XMLElement& note) {
        // A note without a picture adds nothing, so positions in the list match the notes only
        // when every note has one. Comparing the element's whole XML covers its attributes as well
        // as its payload.
        if (const std::optional<XMLElement> imageData = note.firstChildElement("ImageData"))
            elements.append(imageData->xmlData());
    });
    return elements;
}

// The canvas is set before reading and laid out between reading and saving, so the writer finds a
// canvas that knows the notes just read.
QByteArray readAndSaved(const QByteArray& document)
{
    const std::shared_ptr<TDRDataManager> manager = TDRDataManager::create();
    const auto canvas = std::make_shared<FakeThoughtGroupView>();
    manager->setThoughtGroupView(canvas);
    std::optional<QByteArray> saved;
    captureStdout([&] {
        manager->update(document);
        layOut(*manager->dataStore(), *canvas);
        saved = manager->writer()->xmlData();
    });
    return saved.value_or(QByteArray());
}

} // namespace

TEST(TDRDocumentKeptPictures, UndecodablePayloadsComeBackAsTheyStoodAfterASave)
{
    // The two payloads fail at different stages: the asterisk does not belong to the Base64
    // alphabet, while the other text decodes properly into bytes that are no picture.
    const QString notBase64 = QStringLiteral("not*base64");
    const QString garbage = QString::fromLatin1(QByteArray("not a picture at all").toBase64());
    // Notes 1 and 3 carry the decodable text, 2 and 4 the one that is not Base64. The attributes
    // range from none to an additional one named Extra, which must survive too.
    const QByteArray document = documentWith(
        QStringLiteral(R"(<Notes>)"
                       R"(<Note ID="1" Position="10.0,10.0" Width="30.0" Height="20.0"><ImageData>%1</ImageData></Note>)"
                       R"(<Note ID="2" Position="50.0,10.0" Width="30.0" Height="20.0"><ImageData Name="b.png" Type="PNG">%2</ImageData></Note>)"
                       R"(<Note ID="3" Position="90.0,10.0" Width="30.0" Height="20.0"><ImageData Name="c.webp" Type="webp" Extra="1">%1</ImageData></Note>)"
                       R"(<Note ID="4" Position="130.0,10.0" Width="30.0" Height="20.0"><ImageData Type="svg">%2</ImageData></Note>)"
                       R"(</Notes><BackgroundShapes/>)")
            .arg(garbage, notBase64));
    const QList<QByteArray> original = imageDataElements(document);
    // Without this check two empty lists would compare equal and the test would pass without
    // having seen a picture.
    ASSERT_EQ(original.size(), 4);

    const QByteArray saved = readAndSaved(document);
    EXPECT_EQ(imageDataElements(saved), original) << saved.toStdString();
    // Saving the saved document once more shows that the kept elements are read from our own
    // output just as well.
    EXPECT_EQ(imageDataElements(readAndSaved(saved)), original);
}
