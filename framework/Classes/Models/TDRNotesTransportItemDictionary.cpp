// The transport item's older dictionary form, which copy also archives for older readers.
#include "Classes/Models/TDRNotesTransportItem.h"

#include "Classes/Models/TDRNote.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/VariantUtilities.h"
#include "Platform/KeyedArchive.h"

namespace tdr {

namespace {

// These texts are the stored form, shared by asDict, fromDict and the note count. They differ from
// the JSON names in case: "Notes" here, "notes" there.
const QString notesKey = QStringLiteral("Notes");
const QString thoughtGroupViewIDKey = QStringLiteral("ThoughtGroupViewID");
const QString labelsKey = QStringLiteral("Labels");
const QString draggedNoteIndexKey = QStringLiteral("DraggedNoteIndex");
const QString isDraggingFromStylesKey = QStringLiteral("IsDraggingFromStyles");
const QString styleKey = QStringLiteral("Style");
const QString centerOffsetKey = QStringLiteral("CenterOffset");
const QString mouseOffsetKey = QStringLiteral("MouseOffset");

// A missing entry, a value that is not text and a text that does not parse all give (0, 0), which
// keeps fromDict from failing.
QSizeF sizeFrom(const QVariant& value)
{
    if (value.typeId() != QMetaType::QString)
        return QSizeF(0, 0);
    return fromString<QSizeF>(value.toString()).value_or(QSizeF(0, 0));
}

} // namespace

QVariantMap TDRNotesTransportItem::asDict() const
{
    QVariantMap dictionary;
    // The variant holds a copy of the vector but the same note objects, so a later change to a
    // note shows through the dictionary.
    dictionary.insert(notesKey, QVariant::fromValue(notes));
    QVariantMap labelTexts;
    for (const Label& label : labels) {
        const QString key = label.key();
        // A label with an empty key cannot be addressed in the map and is left out.
        if (!key.isEmpty())
            labelTexts.insert(key, label.string());
    }
    dictionary.insert(labelsKey, labelTexts);
    dictionary.insert(centerOffsetKey, xmlString(centerOffset));
    if (thoughtGroupViewID)
        dictionary.insert(thoughtGroupViewIDKey, NoteStyle::uuidText(*thoughtGroupViewID));
    if (draggedNoteIndex)
        dictionary.insert(draggedNoteIndexKey, QVariant::fromValue<qint64>(*draggedNoteIndex));
    dictionary.insert(isDraggingFromStylesKey, isDraggingFromStyles);
    if (style)
        dictionary.insert(styleKey, style->asBridgedDict());
    // An offset of (-3, 0) is not written and reads back as (0, 0), while (-3, 4) is written with
    // both sides.
    if (mouseOffset.width() > 0 || mouseOffset.height() > 0)
        dictionary.insert(mouseOffsetKey, xmlString(mouseOffset));
    return dictionary;
}

TDRNotesTransportItem TDRNotesTransportItem::fromDict(const QVariantMap& dictionary)
{
    TDRNotesTransportItem item;
    // Only the exact Notes type is taken; a general QVariantList under this key leaves the list
    // empty.
    if (const QVariant value = dictionary.value(notesKey); value.metaType() == QMetaType::fromType<Notes>())
        item.notes = value.value<Notes>();
    if (const QVariant value = dictionary.value(thoughtGroupViewIDKey); value.typeId() == QMetaType::QString) {
        const QUuid uuid(value.toString());
        // QUuid turns malformed text into a null id, so bad text leaves the canvas id absent.
        if (!uuid.isNull())
            item.thoughtGroupViewID = uuid;
    }
    if (const QVariant value = dictionary.value(labelsKey); value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap texts = value.toMap();
        // Labels come back in the text order of their keys, not in the order they were written:
        // "10,12" precedes "2,5". A value that is not text still gives a label, with an empty
        // text.
        for (auto it = texts.cbegin(); it != texts.cend(); ++it)
            item.labels.push_back(Label::fromKey(
                it.key(), it.value().typeId() == QMetaType::QString ? it.value().toString() : QString()));
    }
    if (const QVariant value = dictionary.value(draggedNoteIndexKey); isNumber(value))
        item.draggedNoteIndex = value.toLongLong();
    if (const QVariant value = dictionary.value(isDraggingFromStylesKey); value.typeId() == QMetaType::Bool)
        item.isDraggingFromStyles = value.toBool();
    if (const QVariant value = dictionary.value(styleKey); value.typeId() == QMetaType::QVariantMap)
        item.style = NoteStyle(value.toMap());
    item.centerOffset = sizeFrom(dictionary.value(centerOffsetKey));
    item.mouseOffset = sizeFrom(dictionary.value(mouseOffsetKey));
    return item;
}

// The archive's root object is the dictionary, so the list is among its fields.
std::optional<qsizetype> TDRNotesTransportItem::noteCountOfArchivedDict(const QByteArray& data)
{
    // Uses the same key as asDict, so the count refers to the list that archivedDict writes.
    return KeyedUnarchiver::rootFieldArrayLength(data, notesKey);
}

} // namespace tdr
