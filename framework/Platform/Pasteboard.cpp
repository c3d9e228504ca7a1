/*
 * Reads and writes a QMimeData by type identifier, whether it belongs to the system clipboard, a
 * drag being written or a drop. Reads find their object through mimeData() and writes after
 * declaration through writable(); both choose by m_kind, so the other methods need not know which
 * of the three they serve. Identifiers become MIME names through pasteboardTypeMapping(), whose
 * form decides between plain bytes, pictures and URL lists. On the general pasteboard
 * declareTypes() has to come first: until it has put a new object on the clipboard, setData(),
 * setString() and setURLs() return false.
 */
#include "Platform/Pasteboard.h"

#include "Platform/PasteboardTypes.h"
#include "Platform/SimpleLogger.h"

#include <QBuffer>
#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QMimeData>

#include <algorithm>

namespace tdr {

namespace {

const QString uriList = QStringLiteral("text/uri-list");
const QString mozURL = QStringLiteral("text/x-moz-url");
const QString pngType = QStringLiteral("image/png");

// Null unless the running application is a QGuiApplication, since a QCoreApplication, or none at
// all, has no clipboard to ask. The general pasteboard then reads as empty and refuses writes.
QClipboard* clipboard()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) ? QGuiApplication::clipboard() : nullptr;
}

// The bytes under the MIME type, refused when larger than the limit; the size of refused bytes
// goes to `refusedBytes` (the largest, when several are refused).
std::optional<QByteArray> boundedBytes(const QMimeData& data, const QString& mimeType, const QString& type,
                                       qsizetype& refusedBytes)
{
    if (!data.hasFormat(mimeType))
        return std::nullopt;
    QByteArray bytes = data.data(mimeType);
    // A declared type without data has its format but no bytes. Counting it as none lets data() go
    // on to the type's other MIME names.
    if (bytes.isEmpty())
        return std::nullopt;
    // A payload of exactly the limit, 268,435,456 bytes, still passes.
    if (bytes.size() > Pasteboard::maximumPayloadBytes) {
        logger.error(QStringLiteral("Pasteboard data for %1 refused: %2 bytes is over the limit")
                         .arg(type)
                         .arg(bytes.size()));
        refusedBytes = std::max(refusedBytes, bytes.size());
        return std::nullopt;
    }
    return bytes;
}

std::optional<QByteArray> boundedBytes(const QMimeData& data, const QString& mimeType, const QString& type)
{
    qsizetype refusedBytes = 0;
    return boundedBytes(data, mimeType, type, refusedBytes);
}

// A picture on the pasteboard in any format Qt reads: its bytes as they are.
std::optional<QByteArray> imageBytes(const QMimeData& data, const QString& type, qsizetype& refusedBytes)
{
    // TIFF goes first because setData() stores the writer's own bytes under it and adds PNG only
    // as a converted copy.
    if (std::optional<QByteArray> tiff = boundedBytes(data, QStringLiteral("image/tiff"), type, refusedBytes))
        return tiff;
    const QList<QByteArray> readable = QImageReader::supportedMimeTypes();
    for (const QString& format : data.formats()) {
        if (!format.startsWith(QLatin1StringView("image/")) || !readable.contains(format.toLatin1()))
            continue;
        // An empty or oversized format does not end the search; the next readable one may still
        // answer.
        if (std::optional<QByteArray> bytes = boundedBytes(data, format, type, refusedBytes))
            return bytes;
    }
    // A picture handed over inside this process without encoded bytes.
    if (data.hasImage()) {
        const QImage image = qvariant_cast<QImage>(data.imageData());
        if (!image.isNull()) {
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (image.save(&buffer, "PNG"))
                return bytes;
        }
    }
    return std::nullopt;
}

} // namespace

Pasteboard::Pasteboard(Kind kind, const QMimeData* data) : m_kind(kind), m_read(data) {}

Pasteboard Pasteboard::general()
{
    return Pasteboard(Kind::general, nullptr);
}

// Both pointers name the same object, so what is written can be read back through the same board.
// m_read is a plain pointer, so the object must outlive the board.
Pasteboard Pasteboard::writing(QMimeData& data)
{
    Pasteboard board(Kind::writing, &data);
    board.m_written = &data;
    return board;
}

Pasteboard Pasteboard::reading(const QMimeData& data)
{
    return Pasteboard(Kind::reading, &data);
}

// The clipboard is asked afresh on each call because its content can change between two calls; do
// not keep the pointer.
const QMimeData* Pasteboard::mimeData() const
{
    if (m_kind != Kind::general)
        return m_read;
    QClipboard* board = clipboard();
    return board ? board->mimeData() : nullptr;
}

// Null means the write is refused. Ownership of the clipboard is checked on each call, as another
// program may have taken it since the last write. m_written is a QPointer, so it turns null if the
// object is deleted.
QMimeData* Pasteboard::writable()
{
    switch (m_kind) {
    case Kind::reading:
        return nullptr;
    case Kind::writing:
        return m_written;
    case Kind::general:
        // Still ours only while the clipboard holds what we put there.
        if (QClipboard* board = clipboard(); m_written && board && board->mimeData() == m_written)
            return m_written;
        return nullptr;
    }
    return nullptr;
}

void Pasteboard::declareTypes(const QStringList& types)
{
    QMimeData* data = nullptr;
    if (m_kind == Kind::general) {
        QClipboard* board = clipboard();
        if (!board)
            return;
        data = new QMimeData;
        // The clipboard takes ownership of the object here, so nothing in this class deletes it.
        board->setMimeData(data);
        m_written = data;
    } else {
        data = writable();
        if (!data)
            return;
        data->clear();
    }
    for (const QString& type : types) {
        const QString mimeType = pasteboardTypeMapping(type).mimeType;
        // Identifiers can share a MIME name: public.file-url and NSFilenamesPboardType both give
        // text/uri-list, which is declared once.
        if (!data->hasFormat(mimeType))
            data->setData(mimeType, QByteArray());
    }
}

bool Pasteboard::setData(const QByteArray& bytes, const QString& type)
{
    QMimeData* data = writable();
    if (!data)
        return false;
    const PasteboardTypeMapping mapping = pasteboardTypeMapping(type);
    data->setData(mapping.mimeType, bytes);
    // The bytes stay as given under the mapped name, and the PNG is an addition. Bytes that Qt
    // cannot decode get no PNG, and the write still succeeds.
    if (mapping.form == PasteboardTypeForm::image) {
        // Most programs read PNG rather than TIFF.
        QByteArray png;
        QImage image;
        if (image.loadFromData(bytes)) {
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
        }
        if (!png.isEmpty())
            data->setData(pngType, png);
    }
    return true;
}

bool Pasteboard::setString(const QString& string, const QString& type)
{
    return setData(string.toUtf8(), type);
}

bool Pasteboard::setURLs(const QList<QUrl>& urls, const QString& type)
{
    QMimeData* data = writable();
    if (!data)
        return false;
    if (pasteboardTypeMapping(type).form == PasteboardTypeForm::bytes)
        return false;
    // Files and links share text/uri-list: the new ones join what is there.
    QList<QUrl> all = data->urls();
    all.append(urls);
    // setUrls() replaces the whole list, hence the joined copy. A file set first and a link set
    // second are both kept, and urls() separates them again. The same URL set twice is stored
    // twice.
    data->setUrls(all);
    return true;
}

QStringList Pasteboard::types() const
{
    QStringList types;
    const QMimeData* data = mimeData();
    if (!data)
        return types;
    for (const QString& format : data->formats()) {
        const QString type = pasteboardTypeForMimeType(format);
        if (!types.contains(type))
            types << type;
    }
    return types;
}

// Tells presence, not readability: a picture type is there with any image/ format, even one that
// imageBytes() skips because Qt has no reader for it.
bool Pasteboard::hasType(const QString& type) const
{
    const QMimeData* data = mimeData();
    if (!data)
        return false;
    const PasteboardTypeMapping mapping = pasteboardTypeMapping(type);
    switch (mapping.form) {
    case PasteboardTypeForm::bytes:
        break;
    case PasteboardTypeForm::image:
        if (data->hasImage())
            return true;
        for (const QString& format : data->formats()) {
            if (format.startsWith(QLatin1StringView("image/")))
                return true;
        }
        return false;
    case PasteboardTypeForm::fileList:
    case PasteboardTypeForm::remoteURL:
        // Declared without data, the type is there; with URLs, only when one is of its kind.
        if (data->hasFormat(mapping.mimeType) && data->data(mapping.mimeType).isEmpty())
            return true;
        // A list with a single web link is present as public.url but not as public.file-url.
        return !urls(type).isEmpty();
    }
    if (data->hasFormat(mapping.mimeType))
        return true;
    for (const QString& other : mapping.alsoReadAs) {
        if (data->hasFormat(other))
            return true;
    }
    return false;
}

// The order of the caller's list decides, not the order on the pasteboard, so callers put their
// preferred type first.
std::optional<QString> Pasteboard::availableType(const QStringList& types) const
{
    for (const QString& type : types) {
        if (hasType(type))
            return type;
    }
    return std::nullopt;
}

std::optional<QByteArray> Pasteboard::data(const QString& type) const
{
    qsizetype refusedBytes = 0;
    return data(type, refusedBytes);
}

std::optional<QByteArray> Pasteboard::data(const QString& type, qsizetype& refusedBytes) const
{
    // Cleared before the first return, so a size left from an earlier call is not taken for a
    // refusal.
    refusedBytes = 0;
    const QMimeData* data = mimeData();
    if (!data)
        return std::nullopt;
    const PasteboardTypeMapping mapping = pasteboardTypeMapping(type);
    std::optional<QByteArray> bytes;
    if (mapping.form == PasteboardTypeForm::image) {
        bytes = imageBytes(*data, type, refusedBytes);
    } else {
        bytes = boundedBytes(*data, mapping.mimeType, type, refusedBytes);
        // Stops at the first name that answers. For public.rtf that means text/rtf, then
        // application/rtf, then text/richtext.
        for (qsizetype other = 0; !bytes && other < mapping.alsoReadAs.size(); ++other)
            bytes = boundedBytes(*data, mapping.alsoReadAs[other], type, refusedBytes);
    }
    // Another spelling within the limit stands in for one past it.
    if (bytes)
        refusedBytes = 0;
    return bytes;
}

std::optional<QString> Pasteboard::string(const QString& type) const
{
    const QMimeData* data = mimeData();
    if (!data)
        return std::nullopt;
    const PasteboardTypeMapping mapping = pasteboardTypeMapping(type);
    if (mapping.form == PasteboardTypeForm::fileList || mapping.form == PasteboardTypeForm::remoteURL) {
        const QList<QUrl> found = urls(type);
        if (found.isEmpty())
            return std::nullopt;
        // Only the first URL is given, in URL form: a local file comes with its file scheme, not
        // as a bare path.
        return found.first().toString();
    }
    // The local variable hides the method of the same name, hence this->.
    const std::optional<QByteArray> bytes = this->data(type);
    if (!bytes)
        return std::nullopt;
    return QString::fromUtf8(*bytes);
}

QList<QUrl> Pasteboard::urls(const QString& type) const
{
    QList<QUrl> found;
    const QMimeData* data = mimeData();
    if (!data)
        return found;
    const PasteboardTypeMapping mapping = pasteboardTypeMapping(type);
    if (mapping.form != PasteboardTypeForm::fileList && mapping.form != PasteboardTypeForm::remoteURL)
        return found;
    if (!boundedBytes(*data, uriList, type) && !data->hasFormat(mozURL))
        return found;
    const bool files = mapping.form == PasteboardTypeForm::fileList;
    if (data->hasFormat(uriList)) {
        for (const QUrl& url : data->urls()) {
            // One comparison serves both kinds: from a list of one local file and one web link, a
            // file type gets the file and the URL type the link.
            if (url.isValid() && url.isLocalFile() == files)
                found << url;
        }
    }
    if (!files && found.isEmpty()) {
        // Mozilla's form: UTF-16 text, the URL on the first line and its title on the second.
        if (const std::optional<QByteArray> bytes = boundedBytes(*data, mozURL, type)) {
            // The length counts 16-bit units, so an odd last byte is dropped: 7 bytes give 3
            // units.
            const QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes->constData()),
                                                    bytes->size() / 2);
            // Trimming also removes the carriage return that a line ending of two characters
            // leaves on the first line.
            const QUrl url(text.section(QLatin1Char('\n'), 0, 0).trimmed());
            if (url.isValid() && !url.isLocalFile())
                found << url;
        }
    }
    return found;
}

} // namespace tdr
