// Notes, pictures and background shapes made from nothing, with the look the preferences give new
// ones. Placing them on the board is the caller's.
#include "Classes/Coordinator/TDRCoordinator.h"

#include "Classes/DataManager/TDRDataManager.h"
#include "Classes/DataManager/UniqueIDManager.h"
#include "Classes/Models/TDRNote.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/Archivable.h"
#include "Platform/Color.h"
#include "Platform/Image.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/UserDefaults.h"

#include <algorithm>

namespace tdr {

namespace {

using Key = TDRPref::DefaultKey;

// Whether the key holds data at all; what the data holds is read by archivedColor.
bool holdsData(const UserDefaults& defaults, Key key) { return dataForTDRKey(defaults, key).has_value(); }

// The colour archived under the key; none when the data is no colour (the unarchiving logs it).
std::optional<Color> archivedColor(const UserDefaults& defaults, Key key)
{
    // Callers test holdsData first, which keeps two cases apart: with nothing stored the note's
    // colour is left alone, while stored data that cannot be unarchived reaches the setter as
    // none.
    const std::optional<QByteArray> data = dataForTDRKey(defaults, key);
    return data ? unarchive<Color>(*data) : std::nullopt;
}

// The stored number is held between 0 and 5, so -2 gives 0 and 9 gives 5.
qint64 borderThickness(const UserDefaults& defaults, Key key)
{
    return std::max<qint64>(0, std::min<qint64>(5, integerForTDRKey(defaults, key)));
}

} // namespace

// Writes the preferences over what the note already holds, so a caller that wants a look of its
// own must set it afterwards. Pass changeWidth as false when the width was given by the caller or
// came with a picture, since it would otherwise be replaced.
void TDRCoordinator::applyDefaultSettings(TDRNote& note, bool changeWidth) const
{
    const UserDefaults& defaults = TDRPref::defaults();
    note.setFontSize(doubleForTDRKey(defaults, Key::fontSizeForNewNotes));
    // A stored width of 30 becomes 50 and one of 800 becomes 500.
    if (changeWidth)
        note.setWidth(std::max(50.0, std::min(500.0, doubleForTDRKey(defaults, Key::defaultNoteWidth))));
    // A note with an image takes no default fill, so the image must be in place before this runs.
    if (boolForTDRKey(defaults, Key::useFillForNewNotes) && !note.image() && holdsData(defaults, Key::defaultFillColor))
        note.setFillColor(archivedColor(defaults, Key::defaultFillColor));
    // The number as stored: the alignment is not checked against the known ones.
    note.setAlignment(NSTextAlignment(integerForTDRKey(defaults, Key::defaultNoteAlignment)));
    if (holdsData(defaults, Key::defaultBorderColor))
        note.setBorderColor(archivedColor(defaults, Key::defaultBorderColor));
    note.setBorderThickness(borderThickness(defaults, Key::defaultBorderThickness));
    // A number that matches no known style is skipped, and the note keeps the border type it had.
    if (const std::optional<NoteBorderStyle> style =
            noteBorderStyleFromRawValue(integerForTDRKey(defaults, Key::defaultBorderType)))
        note.setBorderType(*style);
    note.setHasShadow(boolForTDRKey(defaults, Key::newNotesHaveShadow));
}

// Shapes read their own set of keys, so the preferences for new notes do not reach them. Font
// size, alignment and width are left as they are.
void TDRCoordinator::applyDefaultSettingsToBackgroundShape(TDRNote& shape) const
{
    const UserDefaults& defaults = TDRPref::defaults();
    if (boolForTDRKey(defaults, Key::useFillForNewBackgroundShapes)
        && holdsData(defaults, Key::defaultBackgroundShapeFillColor))
        shape.setFillColor(archivedColor(defaults, Key::defaultBackgroundShapeFillColor));
    if (holdsData(defaults, Key::defaultBackgroundShapeBorderColor))
        shape.setBorderColor(archivedColor(defaults, Key::defaultBackgroundShapeBorderColor));
    shape.setBorderThickness(borderThickness(defaults, Key::defaultBackgroundShapeBorderThickness));
    if (const std::optional<NoteBorderStyle> style =
            noteBorderStyleFromRawValue(integerForTDRKey(defaults, Key::defaultBackgroundShapeBorderType)))
        shape.setBorderType(*style);
    shape.setHasShadow(boolForTDRKey(defaults, Key::newBackgroundShapesHaveShadow));
    shape.setIsStickyShape(boolForTDRKey(defaults, Key::newBackgroundShapesAreSticky));
}

// An absent preference becomes a null string here, which the overload below turns into a note
// without text.
std::shared_ptr<TDRNote> TDRCoordinator::textNote() const
{
    return textNote(stringForTDRKey(TDRPref::defaults(), Key::defaultNewNoteText).value_or(QString()));
}

// Needs no data manager and so has no null result, unlike the makers below that take a canvas.
// Position and unique ID are not set here.
std::shared_ptr<TDRNote> TDRCoordinator::textNote(const QString& string) const
{
    // A null text (no preference stored) makes a note without text.
    auto note = std::make_shared<TDRNote>(string.isNull() ? std::nullopt : std::optional<QString>(string));
    note->setFontSize(doubleForTDRKey(TDRPref::defaults(), Key::fontSizeForNewNotes));
    applyDefaultSettings(*note, true);
    return note;
}

// Returns null, after reporting it, when there is no data manager, so callers must test the
// result. The width passed in stands, because the defaults are applied without touching it.
std::shared_ptr<TDRNote> TDRCoordinator::textNote(QPointF position, double width) const
{
    const std::shared_ptr<TDRDataManager> manager = dataManager();
    if (!manager) {
        reportUnusable("making a new note");
        return nullptr;
    }
    auto note = std::make_shared<TDRNote>(position, width, manager->thoughtGroupView());
    note->setString(stringForTDRKey(TDRPref::defaults(), Key::defaultNewNoteText));
    applyDefaultSettings(*note, false);
    return note;
}

// The result is null without a data manager; acceptRichTextWithAttachmentsDrop tests for that
// before it places the note. The width stays as the constructor left it.
std::shared_ptr<TDRNote> TDRCoordinator::imageNote(const std::optional<Image>& image,
                                                   const std::optional<QString>& filename) const
{
    const std::shared_ptr<TDRDataManager> manager = dataManager();
    if (!manager) {
        reportUnusable("making a picture note");
        return nullptr;
    }
    TDRThoughtGroupViewInterface& canvas = manager->thoughtGroupView();
    auto note = std::make_shared<TDRNote>(image, filename, canvas);
    note->setUniqueID(UniqueIDManager::nextUniqueID(canvas));
    applyDefaultSettings(*note, false);
    return note;
}

std::shared_ptr<TDRNote> TDRCoordinator::backgroundNote(QPointF position, QSizeF size) const
{
    const std::shared_ptr<TDRDataManager> manager = dataManager();
    if (!manager) {
        reportUnusable("making a background shape");
        return nullptr;
    }
    TDRThoughtGroupViewInterface& canvas = manager->thoughtGroupView();
    auto shape = std::make_shared<TDRNote>(TDRNote::NoteType::shape, position, size.width(), canvas);
    shape->setUniqueID(UniqueIDManager::nextUniqueID(canvas));
    // The constructor is given only the width, so the height has to follow separately.
    shape->setShapeHeight(size.height());
    applyDefaultSettingsToBackgroundShape(*shape);
    return shape;
}

} // namespace tdr
