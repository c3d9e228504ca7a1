/*
 * Turns Draftwell's pasteboard data, freeform cards or note objects, into plain structs. Both
 * readers ask for the V3 type before V2, take the first property list that suits them and check
 * its overall shape before going through the entries. A wrong shape refuses the whole payload,
 * while an unusable field generally just leaves its entry emptier, so the other entries keep their
 * places. The listed counts look at the raw XML without building the lists, so a size can be had
 * before anything is read.
 */
#include "Classes/Coordinator/TDRDraftwellPayloads.h"

#include "Classes/Models/TDRPasteboardTypes.h"
#include "Extensions/FileNameUtilities.h"
#include "Extensions/PointStrings.h"
#include "Extensions/PropertyList.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/XMLDocument.h"
#include "Platform/Pasteboard.h"

#include <QUrl>
#include <QVariantList>
#include <QVariantMap>

#include <algorithm>

namespace tdr {

namespace {

// A value of another kind than the one asked for counts as missing: numbers are never text.
std::optional<QString> textValue(const QVariantMap& map, const QString& key)
{
    // A missing key gives an invalid variant, which fails the type test like a value of the wrong
    // kind. An empty string is still a value.
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

std::optional<QByteArray> dataValue(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    if (value.typeId() != QMetaType::QByteArray)
        return std::nullopt;
    return value.toByteArray();
}

std::optional<qint64> integerValue(const QVariantMap& map, const QString& key)
{
    const QVariant value = map.value(key);
    // Only signed integers pass. A real number such as 2.0 counts as missing and is not rounded.
    if (value.typeId() != QMetaType::LongLong && value.typeId() != QMetaType::Int)
        return std::nullopt;
    return value.toLongLong();
}

bool isListOfDictionaries(const QVariant& value)
{
    if (value.typeId() != QMetaType::QVariantList)
        return false;
    // Held in a variable so that both iterators come from the same list. An empty list passes the
    // test, so a caller that needs entries has to check for that itself.
    const QVariantList list = value.toList();
    return std::all_of(list.begin(), list.end(),
                       [](const QVariant& each) { return each.typeId() == QMetaType::QVariantMap; });
}

// The property list of the first type that holds one of the wanted kind. `reported` tells whether
// the property-list reader has logged bytes it could not read.
struct FoundList {
    std::optional<QVariant> value;
    bool reported = false;
};

// The order of the types is their priority. Unreadable bytes are noted and the search goes on; a
// readable list that does not fit is passed over without a note. `reported` can therefore be true
// beside a found value, and matters only when there is none.
template<typename Fits>
FoundList firstPropertyList(const Pasteboard& pasteboard, const QStringList& types, Fits fits)
{
    FoundList found;
    for (const QString& type : types) {
        const std::optional<QByteArray> data = pasteboard.data(type);
        if (!data)
            continue;
        std::optional<QVariant> value = propertyListFromData(*data, type);
        if (!value) {
            found.reported = true;
            continue;
        }
        if (fits(*value)) {
            found.value = std::move(value);
            return found;
        }
    }
    return found;
}

// The longest list among the property lists of the types, counted by its elements without reading
// it: the lists are the elements at `depth` under the "plist" root (1 for a list that is the
// value itself, 2 for one inside the top dictionary).
qsizetype longestListLength(const Pasteboard& pasteboard, const QStringList& types, int depth)
{
    qsizetype longest = 0;
    for (const QString& type : types) {
        // The larger count wins, whichever type a reader would pick: 3 elements under one type and
        // 5 under the other give 5. Data that is absent or cannot be counted adds 0.
        if (const std::optional<QByteArray> data = pasteboard.data(type))
            longest = std::max(longest, XMLDocument::mostChildElementsAtDepth(*data, depth).value_or(0));
    }
    return longest;
}

// `Result` appears only in the return type, so it cannot be deduced and callers have to name it.
template<typename Result>
std::optional<Result> refuse(const char* what, const QString& reason)
{
    logger.warning(QStringLiteral("Draftwell's %1 were not taken: %2").arg(QLatin1String(what), reason));
    return std::nullopt;
}

// The last component of a URL's path, percent escapes decoded; trailing slashes do not count.
QString lastPathComponent(const QUrl& url)
{
    // Decoding comes before the split, so an escaped slash separates components as well.
    // "/a/b%20c.png/" gives "b c.png", and a bare "/" gives an empty name.
    QString path = url.path(QUrl::FullyDecoded);
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path.section(QLatin1Char('/'), -1);
}

// Gives a picture, a text or, when the content is unusable, an object left at its defaults.
// `refused` is set only for an image whose name is missing or not text, and the caller then gives
// up the whole list.
DraftwellNoteObjects::Object noteObject(const QVariantMap& map, bool& refused)
{
    using Object = DraftwellNoteObjects::Object;
    Object object;
    // A missing type compares unequal to "Image", so such an entry is read as text.
    if (textValue(map, QStringLiteral("Type")) == QStringLiteral("Image")) {
        const std::optional<QString> name = textValue(map, QStringLiteral("Name"));
        if (!name) {
            refused = true;
            return object;
        }
        const QUrl url(*name, QUrl::StrictMode);
        const std::optional<QByteArray> data = dataValue(map, QStringLiteral("Data"));
        // A named picture with an unusable name or no bytes does not refuse the list; its blank
        // object keeps its place in the order.
        if (name->isEmpty() || !url.isValid() || pathExtension(url.path(QUrl::FullyDecoded)).isEmpty() || !data)
            return object;
        object.kind = Object::Kind::picture;
        object.fileName = lastPathComponent(url);
        object.data = *data;
        return object;
    }
    const std::optional<QString> text = textValue(map, QStringLiteral("Data"));
    if (text && !text->isEmpty()) {
        object.kind = Object::Kind::text;
        object.text = *text;
    }
    return object;
}

} // namespace

std::optional<DraftwellCards> DraftwellCards::read(const Pasteboard& pasteboard)
{
    const FoundList found = firstPropertyList(
        pasteboard, {PasteboardType::DraftwellFreeformV3(), PasteboardType::DraftwellFreeformV2()},
        [](const QVariant& value) { return value.typeId() == QMetaType::QVariantMap; });
    if (!found.value) {
        // The property-list reader has already logged the unreadable bytes, so a second message is
        // avoided.
        if (found.reported)
            return std::nullopt;
        return refuse<DraftwellCards>("cards", QStringLiteral("no dictionary"));
    }
    const QVariantMap root = found.value->toMap();
    const QVariant notes = root.value(QStringLiteral("Notes"));
    // An empty list is refused too: no dragged index could name a card in it.
    if (!isListOfDictionaries(notes) || notes.toList().isEmpty())
        return refuse<DraftwellCards>("cards", QStringLiteral("\"Notes\" is not a list of cards"));
    const QVariantList list = notes.toList();
    // The index must name a listed card: with three cards 0 to 2 pass, while 3, -1 or a missing
    // value refuse the whole payload.
    const std::optional<qint64> dragged = integerValue(root, QStringLiteral("DraggedIndex"));
    // -1 and anything below it name no card.
    if (!dragged || *dragged < 0 || *dragged >= list.size())
        return refuse<DraftwellCards>("cards", QStringLiteral("\"DraggedIndex\" names no card"));

    DraftwellCards result;
    result.draggedIndex = qsizetype(*dragged);
    result.cards.reserve(size_t(list.size()));
    for (const QVariant& each : list) {
        const QVariantMap map = each.toMap();
        Card card;
        if (const std::optional<QString> position = textValue(map, QStringLiteral("Position")))
            card.position = pointFromString(*position);
        card.imageData = dataValue(map, QStringLiteral("ImageData"));
        card.imageName = textValue(map, QStringLiteral("ImageName"));
        // Image data and image name are kept only as a pair. When one is missing both are cleared,
        // but the card stays with its position and text.
        if (!card.imageData || !card.imageName) {
            card.imageData.reset();
            card.imageName.reset();
        }
        card.text = textValue(map, QStringLiteral("Text")).value_or(QString());
        result.cards.push_back(std::move(card));
    }
    return result;
}

// Depth 2 counts any list directly inside the top dictionary, whatever its key: 4 notes beside
// another list of 9 give 9.
qsizetype DraftwellCards::listedCount(const Pasteboard& pasteboard)
{
    return longestListLength(pasteboard,
                             {PasteboardType::DraftwellFreeformV3(), PasteboardType::DraftwellFreeformV2()}, 2);
}

std::optional<DraftwellNoteObjects> DraftwellNoteObjects::read(const Pasteboard& pasteboard)
{
    // Any readable property list is accepted here, so the first one decides: a V3 value that is
    // not a list is refused below without trying V2.
    const FoundList found = firstPropertyList(
        pasteboard, {PasteboardType::DraftwellNotesV3(), PasteboardType::DraftwellNotesV2()},
        [](const QVariant&) { return true; });
    if (!found.value) {
        if (found.reported)
            return std::nullopt;
        return refuse<DraftwellNoteObjects>("note objects", QStringLiteral("no property list"));
    }
    // Unlike the cards, an empty list is accepted and gives a result without objects.
    if (!isListOfDictionaries(*found.value))
        return refuse<DraftwellNoteObjects>("note objects", QStringLiteral("not a list of objects"));
    DraftwellNoteObjects result;
    for (const QVariant& each : found.value->toList()) {
        bool refused = false;
        Object object = noteObject(each.toMap(), refused);
        if (refused)
            return refuse<DraftwellNoteObjects>("note objects", QStringLiteral("a picture without a name"));
        result.objects.push_back(std::move(object));
    }
    return result;
}

qsizetype DraftwellNoteObjects::listedCount(const Pasteboard& pasteboard)
{
    return longestListLength(pasteboard, {PasteboardType::DraftwellNotesV3(), PasteboardType::DraftwellNotesV2()}, 1);
}

} // namespace tdr
