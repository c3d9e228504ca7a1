// The application's forms of the note-style operations: style and attribute dictionaries in,
// read as note styles, and handed to the operation named. Nothing here keeps state, registers
// undo or posts.
#include "Classes/Coordinator/TDRCoordinator.h"
#include "Classes/qt/BridgedValues.h"

#include "Classes/DataManager/DataStore/Properties/NoteStyleKeys.h"
#include "Classes/Models/TDRNote.h"
#include "Platform/AttributedString.h"
#include "Protocols/TDRThoughtGroupViewCoordinatorInterface.h"

namespace tdr {

namespace {

// A new style with the name, the shortcut, and the flags and values of the flat dictionary.
NoteStyle styleFromAttributes(const QVariantMap& attributes, const QString& name, const QString& shortcut)
{
    NoteStyle style;
    style.setName(name);
    style.setKeyboardShortcut(shortcut);
    style.setAttributes(NoteStyle::Attributes::from(attributes));
    style.setIncludedAttributes(NoteStyle::IncludedAttributes::from(attributes));
    return style;
}

// The elements that are dictionaries, each read as a style dictionary, in order.
std::vector<NoteStyle> stylesFromDictionaries(const QVariantList& styles)
{
    std::vector<NoteStyle> result;
    for (const QVariant& element : styles) {
        if (const std::optional<QVariantMap> dictionary = bridged::dictionary(element))
            result.emplace_back(*dictionary);
    }
    return result;
}

} // namespace

bool TDRCoordinator::canApplyNoteStyleAttributesToCurrentSelectionWithStyleAttribs(
    const std::optional<QVariantMap>& styleAttribs) const
{
    const TDRThoughtGroupViewCoordinatorInterface* canvas = thoughtGroupView();
    return canApply(NoteStyle(styleAttribs.value_or(QVariantMap())),
                    canvas ? canvas->selectedNoteIndexes() : IndexSet());
}

bool TDRCoordinator::canApplyNoteStyleAttributes(const std::optional<QVariantMap>& styleAttribs,
                                                 const std::optional<IndexSet>& toNotesAt) const
{
    return canApply(NoteStyle(styleAttribs.value_or(QVariantMap())), toNotesAt.value_or(IndexSet()));
}

void TDRCoordinator::addNoteStyleAttributes(const std::optional<QVariantMap>& attributes,
                                            const std::optional<QString>& name,
                                            const std::optional<QString>& shortcut)
{
    if (!attributes || !name)
        return;
    addNoteStyle(styleFromAttributes(*attributes, *name, shortcut.value_or(QString())));
}

void TDRCoordinator::redefineNoteStyleAttributesWithUniqueID(const std::optional<QString>& uniqueID,
                                                             const std::optional<QVariantMap>& newAttributes,
                                                             const std::optional<QString>& newName,
                                                             const std::optional<QString>& shortcut)
{
    if (!newAttributes)
        return;
    // The definition answers to a unique id of its own from now on.
    redefineNoteStyle(uniqueID.value_or(QString()),
                      styleFromAttributes(*newAttributes, newName.value_or(QString()), shortcut.value_or(QString())));
}

void TDRCoordinator::bridgedImportNoteStyles(const std::optional<QVariantList>& styles, bool overwriteExisting)
{
    if (!styles || styles->isEmpty())
        return;
    // The data manager's reader gives NoteStyle values; the application carries them as they are.
    std::vector<NoteStyle> imported;
    for (const QVariant& element : *styles) {
        if (element.metaType() == QMetaType::fromType<NoteStyle>())
            imported.push_back(element.value<NoteStyle>());
    }
    importNoteStyles(imported, overwriteExisting);
}

void TDRCoordinator::bridgedSetStyleAttributes(const std::optional<QVariantList>& styles,
                                               const std::optional<std::vector<AttributedString>>& attributedStrings,
                                               const std::optional<IndexSet>& forNotesAt)
{
    if (!styles)
        return;
    setStyleAttributes(stylesFromDictionaries(*styles), attributedStrings, forNotesAt.value_or(IndexSet()));
}

void TDRCoordinator::bridgedSetStyleAttributes(const std::optional<QVariantList>& styles,
                                               const std::optional<IndexSet>& forNotesAt)
{
    bridgedSetStyleAttributes(styles, std::nullopt, forNotesAt);
}

void TDRCoordinator::bridgedApplyStyle(const std::optional<QVariantMap>& style, const std::shared_ptr<TDRNote>& to)
{
    if (!style || !to)
        return;
    const std::optional<QVariantMap> values =
        bridged::dictionary(style->value(QLatin1StringView(NoteStyleKey::attributes)));
    if (!values)
        return;
    // The values only: the parts applied are a new style's, whatever flags the dictionary holds.
    NoteStyle applied;
    applied.setAttributes(NoteStyle::Attributes::from(*values));
    applyStyle(applied, *to);
}

qint64 TDRCoordinator::borderStyleIntegerFrom(const std::optional<QVariantMap>& attributes)
{
    const QVariant name = attributes.value_or(QVariantMap()).value(QLatin1StringView(NoteStyleKey::borderType));
    if (name.typeId() != QMetaType::QString)
        return rawValue(NoteBorderStyle::rounded);
    return rawValue(noteBorderStyle(name.toString()));
}

void TDRCoordinator::deleteNoteStyleWithUniqueID(const std::optional<QString>& uniqueID)
{
    deleteNoteStyle(uniqueID.value_or(QString()));
}

bool TDRCoordinator::shortcutInUseByNoteStyles(const std::optional<QString>& shortcut) const
{
    return shortcutInUse(shortcut.value_or(QString()));
}

} // namespace tdr
