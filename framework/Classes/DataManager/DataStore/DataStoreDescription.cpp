// The debug text of a data store.
#include "Classes/DataManager/DataStore/DataStore.h"

#include "Extensions/DebugDescription.h"
#include "Extensions/IndexSetUtilities.h"
#include "Extensions/ValueTextForms.h"

#include <QStringList>

namespace tdr {

namespace {

// Labels are padded so that values start in column 44.
QString padded(const char* label)
{
    return QString::fromLatin1(label).leftJustified(43, QLatin1Char(' '));
}

// Every id followed by ", ". A set read from outside may hold a run of billions of ids; past this
// many members its runs stand in ("0-9223372036854775806, "), so the text stays short.
QString idsText(const IndexSet& ids)
{
    constexpr IndexSet::Index mostMembersListed = 10000;
    if (ids.count() <= mostMembersListed)
        return tdrDescription(ids);
    return xmlString(ids) + QStringLiteral(", ");
}

QString labelLine(const Label& label)
{
    return QStringLiteral("string: ") + label.string() + QStringLiteral(", connectionIDs: ") + idsText(label.connectedNoteIDs());
}

} // namespace

QString DataStore::tdrDebugDescription() const
{
    QStringList indexEntries;
    const NoteIndexesByID& index = allNoteIndexesByID();
    for (auto entry = index.constBegin(); entry != index.constEnd(); ++entry)
        indexEntries.append(QString::number(entry.key()) + QStringLiteral(": ") + QString::number(entry.value()));
    QStringList labelLines;
    for (const Label& label : m_labels)
        labelLines.append(debugText(labelLine(label)));

    QString text;
    text += QStringLiteral("\n\n") + padded("id:") + idString();
    text += QStringLiteral("\n") + padded("notes.count:") + QString::number(m_notes.size());
    text += QStringLiteral("\n\nallNoteIndexesByID:\n")
        + (indexEntries.isEmpty() ? QStringLiteral("[:]") : QLatin1Char('[') + indexEntries.join(QStringLiteral(", ")) + QLatin1Char(']'));
    text += QStringLiteral("\n\n") + padded("labels.count:") + QString::number(m_labels.size());
    text += QStringLiteral("\n\nlabels\n[") + labelLines.join(QStringLiteral(", ")) + QLatin1Char(']');
    text += QStringLiteral("\n\n") + padded("noteStyles.count:") + QString::number(m_noteStyles.size());
    text += QStringLiteral("\n\n");
    return text;
}

} // namespace tdr
