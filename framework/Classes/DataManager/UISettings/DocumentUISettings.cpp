// Creation values from the preferences, and the published setters.
#include "Classes/DataManager/UISettings/DocumentUISettings.h"

#include "Classes/DataManager/DesktopColors.h"
#include "Classes/Preferences/TDRPref.h"
#include "Classes/Preferences/TDRPrefTypedAccess.h"
#include "Extensions/Archivable.h"
#include "Extensions/FontUtilities.h"

namespace tdr {

namespace {

// The archive stored under the key (the user's value, else the registered one); with nothing
// stored, the key's factory value when that is an archive.
std::optional<QByteArray> preferenceArchive(TDRPref::DefaultKey key)
{
    // This lookup comes first so that the user's or the registered archive wins; the factory value
    // below is read only when it yields no data.
    if (std::optional<QByteArray> data = dataForTDRKey(TDRPref::defaults(), key))
        return data;
    const std::optional<QVariant>& factoryValue = TDRPref::FactoryDefault::forKey(key).value;
    // The type must match exactly. toByteArray() would also convert a string, and its bytes would
    // then be taken for an archive.
    if (factoryValue && factoryValue->typeId() == QMetaType::QByteArray)
        return factoryValue->toByteArray();
    return std::nullopt;
}

// One archive is picked before anything is decoded, so a stored archive that gives no T is not
// followed by a try of the factory value; the caller's own fallback applies.
template <typename T>
std::optional<T> preferenceValue(TDRPref::DefaultKey key)
{
    if (const std::optional<QByteArray> data = preferenceArchive(key))
        return unarchive<T>(*data);
    return std::nullopt;
}

} // namespace

// Fields are initialised directly, not through the setters, so nothing is announced. Padding and
// legacy drawing take their in-class values. The text colour has no fallback because none is a
// valid state for it.
DocumentUISettings::DocumentUISettings()
    : m_backgroundColor(preferenceValue<Color>(TDRPref::DefaultKey::defaultBackgroundColor).value_or(desktopTextBackgroundColor()))
    , m_defaultTextColor(preferenceValue<Color>(TDRPref::DefaultKey::defaultTextColor))
    , m_defaultFont(preferenceValue<QFont>(TDRPref::DefaultKey::defaultFont).value_or(NSFont::defaultFont()))
    , m_rightToLeft(boolForTDRKey(TDRPref::defaults(), TDRPref::DefaultKey::usesRightToLeftTextAndInterface))
{
}

// The announcement comes before the store, so a subscriber that calls backgroundColor() while
// being notified still gets the old colour and must use the delivered value. The same holds for
// the setters below.
void DocumentUISettings::setBackgroundColor(Color color)
{
    announceAndStore(backgroundColorStream, m_backgroundColor, std::move(color));
}

// Passing none clears the colour, after which writeXml() leaves out its element.
void DocumentUISettings::setDefaultTextColor(std::optional<Color> color)
{
    announceAndStore(defaultTextColorStream, m_defaultTextColor, std::move(color));
}

void DocumentUISettings::setDefaultFont(QFont font)
{
    announceAndStore(defaultFontStream, m_defaultFont, std::move(font));
}

void DocumentUISettings::setRightToLeft(bool rightToLeft)
{
    announceAndStore(rightToLeftStream, m_rightToLeft, rightToLeft);
}

void DocumentUISettings::setNoteXPadding(double padding)
{
    announceAndStore(noteXPaddingStream, m_noteXPadding, padding);
}

void DocumentUISettings::setUseLegacyDrawing(bool useLegacyDrawing)
{
    announceAndStore(useLegacyDrawingStream, m_useLegacyDrawing, useLegacyDrawing);
}

} // namespace tdr
