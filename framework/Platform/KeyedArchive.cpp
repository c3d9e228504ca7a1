/*
 * Builds the CBOR form of one object at a time and supplies the index set's own coding. Encode
 * calls gather values in a field map, which is paired with the class name once the object is
 * finished. A nested object gets a separate archiver whose map becomes a value in its parent's,
 * and its failure is passed up to the parent. An index set travels as a flat list of run bounds,
 * checked again on reading.
 */
#include "Platform/KeyedArchive.h"

#include "Platform/IndexSet.h"
#include "Platform/KeyedArchiveLayout.h"

namespace tdr {

using namespace keyed_archive_layout;

// Text read back from the bytes is what its UTF-8 form holds, where a lone surrogate has become a
// replacement. Such text is stored in that form at once, so a root value read in memory gives
// exactly what the bytes give; the bytes themselves are the same either way.
QString archivedText(const QString& text)
{
    return text.isValidUtf16() ? text : QString::fromUtf8(text.toUtf8());
}

// ---- KeyedArchiver ----

KeyedArchiver::KeyedArchiver(const QString& className) : m_className(className) {}

// Inserting under a key already in the map overwrites its value, so the last encode for a key
// wins.
void KeyedArchiver::encode(const QString& key, bool value) { m_fields.insert(key, value); }
void KeyedArchiver::encode(const QString& key, int value) { m_fields.insert(key, qint64(value)); }
void KeyedArchiver::encode(const QString& key, qint64 value) { m_fields.insert(key, value); }
void KeyedArchiver::encode(const QString& key, double value) { m_fields.insert(key, value); }
void KeyedArchiver::encode(const QString& key, const QString& value) { m_fields.insert(key, archivedText(value)); }
void KeyedArchiver::encode(const QString& key, const QByteArray& value) { m_fields.insert(key, value); }

void KeyedArchiver::encode(const QString& key, const QStringList& values)
{
    QCborArray array;
    for (const QString& value : values)
        array.append(archivedText(value));
    m_fields.insert(key, array);
}

void KeyedArchiver::encode(const QString& key, const QList<qint64>& values)
{
    QCborArray array;
    for (qint64 value : values)
        array.append(value);
    m_fields.insert(key, array);
}

void KeyedArchiver::encode(const QString& key, const IndexSet& value)
{
    encodeObject(key, value);
}

// An empty list gives an empty array, not the null of a default element.
KeyedArchiver::Element::Element(const QList<Element>& elements)
{
    QCborArray array;
    for (const Element& element : elements)
        array.append(element.m_value);
    m_value = array;
}

void KeyedArchiver::encodeElement(const QString& key, const Element& element)
{
    m_fields.insert(key, element.m_value);
}

void KeyedArchiver::encodeElements(const QString& key, const QList<Element>& elements)
{
    m_fields.insert(key, Element(elements).m_value);
}

void KeyedArchiver::failWithError(const QString& message)
{
    // A non-empty m_error is what marks failure, so an empty message needs a substitute or
    // hasFailed() would stay false.
    if (m_error.isEmpty())
        m_error = message.isEmpty() ? QStringLiteral("The object could not be archived.") : message;
}

// Does not look at m_error: objectValue() calls this even for a failed nested archiver, after
// handing the error to the parent. Both keys must be present, since isObject() accepts only a map
// of exactly these two.
QCborMap KeyedArchiver::objectMap() const
{
    QCborMap object;
    object.insert(classKey, m_className);
    object.insert(fieldsKey, m_fields);
    return object;
}

QCborValue KeyedArchiver::encodedValue() const
{
    if (hasFailed())
        return QCborValue(nullptr);
    return objectMap();
}

QByteArray KeyedArchiver::encodedData() const
{
    if (hasFailed())
        return {};
    QCborMap envelope;
    envelope.insert(archiverKey, archiverName);
    envelope.insert(versionKey, archiveVersion);
    envelope.insert(rootKey, objectMap());
    return QCborValue(QCborKnownTags::Signature, envelope).toCbor();
}

// ---- IndexSet ----

QString ArchiveCoding<IndexSet>::className()
{
    return QStringLiteral("IndexSet");
}

// Runs 0-2 and 5-5 become [0, 2, 5, 5]. An empty set still writes its key, with an empty array.
void ArchiveCoding<IndexSet>::encode(const IndexSet& value, KeyedArchiver& archiver)
{
    QList<qint64> bounds;
    bounds.reserve(qsizetype(value.ranges().size() * 2));
    for (const IndexSet::Range& range : value.ranges())
        bounds << range.first << range.last;
    archiver.encode(QStringLiteral("ranges"), bounds);
}

std::optional<IndexSet> ArchiveCoding<IndexSet>::decode(const KeyedUnarchiver& coder)
{
    const std::optional<QList<qint64>> bounds = coder.decodeIntegers(QStringLiteral("ranges"));
    // A missing key yields none without failing the archive, so the failure is raised here.
    if (!bounds) {
        coder.failWithError(QStringLiteral("An index set has no ranges."));
        return std::nullopt;
    }
    std::vector<IndexSet::Range> runs;
    runs.reserve(size_t(bounds->size() / 2));
    // Stops before an unpaired last bound: with three values only the first two are read, and the
    // odd count is refused below.
    for (qsizetype i = 0; i + 1 < bounds->size(); i += 2) {
        const qint64 first = bounds->at(i), last = bounds->at(i + 1);
        if (first < 0 || last < first) {
            coder.failWithError(QStringLiteral("An index set holds an invalid range."));
            return std::nullopt;
        }
        runs.push_back({first, last});
    }
    if (bounds->size() % 2 != 0) {
        coder.failWithError(QStringLiteral("An index set holds an invalid range."));
        return std::nullopt;
    }
    // Stored runs may be unsorted or overlap; 5-9 and 0-6 merge into 0-9.
    return IndexSet::fromRanges(std::move(runs));
}

} // namespace tdr
