// The bound on a start tag's attributes, looked at on the bytes before the parser sees them: in
// every encoding the parser reads, through every way a document is read, whatever pieces the bytes
// come in, and never counting what only looks like an attribute.
#include "Extensions/XMLAttributeScan.h"
#include "Extensions/XMLDocument.h"

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tdr;

namespace {

// A note element with `count` attributes (namespace declarations among them) and, around them,
// markup that holds '=', quotes and '>' without being an attribute.
QString documentWithAttributes(qsizetype count, const QString& encoding = QStringLiteral("UTF-8"))
{
    QString attributes;
    for (qsizetype index = 0; index < count; ++index)
        attributes += index % 50 == 0 ? QStringLiteral(" xmlns:n%1='urn:x=>'").arg(index)
                                      : QStringLiteral(" a%1=\"x=y>z 'q'\"").arg(index);
    const QString noise = QStringLiteral("==== a=\"1\" b='2' ====");
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<TandrelDocument><!-- %2 --><?note %2?>"
                          "<Notes><Note%3><String>%2 &gt; %2</String><![CDATA[<a %2>]]></Note></Notes>"
                          "<Text>%4</Text></TandrelDocument>")
        .arg(encoding, noise, attributes, QString(2 * mostAttributesPerElement, QLatin1Char('=')));
}

QByteArray encoded(const QString& text, QStringConverter::Encoding encoding, bool byteOrderMark)
{
    QStringEncoder encoder(encoding,
                           byteOrderMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder(text);
}

struct EncodedDocument {
    const char* name;
    QStringConverter::Encoding encoding;
    bool byteOrderMark;
    const char* declared;
};

const EncodedDocument encodings[] = {
    {"UTF-8", QStringConverter::Utf8, false, "UTF-8"},
    {"UTF-8 with a mark", QStringConverter::Utf8, true, "UTF-8"},
    {"Latin-1", QStringConverter::Latin1, false, "ISO-8859-1"},
    {"UTF-16LE with a mark", QStringConverter::Utf16LE, true, "UTF-16"},
    {"UTF-16BE without", QStringConverter::Utf16BE, false, "UTF-16"},
    {"UCS-4BE", QStringConverter::Utf32BE, false, "UCS-4"},
};

} // namespace

TEST(XMLAttributeBound, AStartTagPastTheBoundIsRefusedNamingItInEveryEncodingAndEveryWayOfReading)
{
    QTemporaryDir folder;
    for (const EncodedDocument& encoding : encodings) {
        for (const qsizetype count : {mostAttributesPerElement, mostAttributesPerElement + 1}) {
            SCOPED_TRACE(std::string(encoding.name) + ", " + std::to_string(count) + " attributes");
            const QByteArray bytes = encoded(documentWithAttributes(count, QString::fromLatin1(encoding.declared)),
                                             encoding.encoding, encoding.byteOrderMark);
            const QString path = folder.filePath(QStringLiteral("board.tand"));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(bytes);
            file.close();
            const bool accepted = count <= mostAttributesPerElement;
            XMLError fromBytes;
            XMLError fromFile;
            EXPECT_EQ(XMLDocument::fromData(bytes, &fromBytes).has_value(), accepted)
                << fromBytes.message.toStdString();
            EXPECT_EQ(XMLDocument::fromFile(path, XMLStreamedChildren(), 1 << 20, &fromFile).has_value(), accepted)
                << fromFile.message.toStdString();
            if (!accepted) {
                const QString reason = QStringLiteral("An element has more than 256 attributes");
                EXPECT_EQ(fromBytes.message, reason);
                EXPECT_EQ(fromFile.message, reason);
            }
        }
    }
}

// Byte by byte or whole, the same answer: a tag, a quote, a comment's or a CDATA's end may fall
// between two pieces.
TEST(XMLAttributeBound, TheAnswerDoesNotDependOnThePiecesTheBytesComeIn)
{
    for (const qsizetype count : {mostAttributesPerElement, mostAttributesPerElement + 1}) {
        for (const EncodedDocument& encoding : encodings) {
            SCOPED_TRACE(std::string(encoding.name) + ", " + std::to_string(count) + " attributes");
            const QByteArray bytes = encoded(documentWithAttributes(count, QString::fromLatin1(encoding.declared)),
                                             encoding.encoding, encoding.byteOrderMark);
            XMLAttributeScan whole;
            XMLAttributeScan byBytes;
            const bool wholeTaken = whole.take(bytes.constData(), bytes.size());
            bool bytesTaken = true;
            for (qsizetype at = 0; at < bytes.size() && bytesTaken; ++at)
                bytesTaken = byBytes.take(bytes.constData() + at, 1);
            EXPECT_EQ(wholeTaken, count <= mostAttributesPerElement) << whole.refusal().toStdString();
            EXPECT_EQ(bytesTaken, wholeTaken);
            EXPECT_EQ(byBytes.refusal(), whole.refusal());
        }
    }
}

// An encoding in which markup is not written in ASCII code units cannot be looked at: refused,
// naming it. UTF-8 that the parser reads as UTF-8 whatever it declares is looked at as such.
TEST(XMLAttributeBound, ADocumentWhoseMarkupIsNotInASCIICodeUnitsIsRefused)
{
    const struct {
        QByteArray bytes;
        bool declaredEncodingIgnored;
        QString refusal;
    } rows[] = {
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?><a b=\"1\"/>", false,
         QStringLiteral("Documents in the encoding “UTF-7” are not read")},
        {"<?xml version='1.0' encoding='ISO-2022-JP'?><a/>", false,
         QStringLiteral("Documents in the encoding “ISO-2022-JP” are not read")},
        {QByteArray::fromHex("4c6fa794937e"), false, QStringLiteral("Documents in the encoding “EBCDIC” are not read")},
        {"<?xml version=\"1.0\" encoding=\"UTF-7\"?><a b=\"1\"/>", true, QString()},
        {"<?xml version=\"1.0\" encoding=\"windows-1252\"?><a b=\"1\"/>", false, QString()},
        {"<?xml version=\"1.0\" encoding=\"Shift_JIS\"?><a b=\"1\"/>", false, QString()},
        {"<a b=\"1\"/>", false, QString()},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.bytes.toStdString());
        XMLAttributeScan scan(row.declaredEncodingIgnored);
        EXPECT_EQ(scan.take(row.bytes.constData(), row.bytes.size()), row.refusal.isEmpty());
        EXPECT_EQ(scan.refusal(), row.refusal);
    }
    XMLError error;
    EXPECT_FALSE(XMLDocument::fromData(rows[0].bytes, &error).has_value());
    EXPECT_EQ(error.message, rows[0].refusal);
}
