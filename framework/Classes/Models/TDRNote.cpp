/*
 * Constructs notes and converts raw kinds. Constructors given a canvas reference delegate to the
 * one that draws an id, so the id is in place before any setter runs. The kind is written straight
 * into the fields, whereas text, position and width go through setters and their rules.
 */
#include "Classes/Models/TDRNote.h"

#include "Classes/DataManager/UniqueIDManager.h"

namespace tdr {

namespace {
// One switch for the whole process, not one per note.
bool secureCodingSupported = true;
} // namespace

bool TDRNote::supportsSecureCoding() { return secureCodingSupported; }
void TDRNote::setSupportsSecureCoding(bool supports) { secureCodingSupported = supports; }

TDRNote::TDRNote() = default;

TDRNote::~TDRNote() = default;

// Shares the values by reference count; the first change to the note detaches its own copy.
TDRNote::TDRNote(const Contents& contents)
    : m_d(contents.m_fields)
{
}

TDRNote::TDRNote(TDRThoughtGroupViewInterface& canvas)
{
    // Every such construction uses up an id, even if the note is then discarded.
    m_d->uniqueID = UniqueIDManager::nextUniqueID(canvas);
}

TDRNote::TDRNote(const std::optional<QString>& string, TDRThoughtGroupViewInterface*)
{
    setString(string);
}

TDRNote::TDRNote(NoteType type, TDRThoughtGroupViewInterface& canvas)
    : TDRNote(canvas)
{
    m_d->itemType = type;
}

TDRNote::TDRNote(QPointF position, double width, TDRThoughtGroupViewInterface& canvas)
    : TDRNote(canvas)
{
    setPosition(position);
    setWidth(width);
}

TDRNote::TDRNote(NoteType itemType, QPointF position, double width, TDRThoughtGroupViewInterface& canvas)
    : TDRNote(canvas)
{
    m_d->itemType = itemType;
    setPosition(position);
    setWidth(width);
}

TDRNote::TDRNote(qint64 withItemType, QPointF position, double width)
{
    // A kind of 2 becomes a shape here, while noteTypeFromRawValue(2) gives none.
    m_d->itemType = withItemType == 0 ? NoteType::item : NoteType::shape;
    setPosition(position);
    setWidth(width);
}

TDRNote::SearchableNote::SearchableNote(qint64 index, QString string)
    : m_id(QUuid::createUuid()), m_index(index), m_string(std::move(string))
{
}

std::optional<TDRNote::NoteType> noteTypeFromRawValue(qint64 rawValue)
{
    switch (rawValue) {
    case 0: return TDRNote::NoteType::item;
    case 1: return TDRNote::NoteType::shape;
    default: return std::nullopt;
    }
}

} // namespace tdr
