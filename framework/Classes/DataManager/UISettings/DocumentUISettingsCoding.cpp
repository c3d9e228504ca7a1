// The coded form (a JSON object inside the data manager's record) and the debug text.
#include "Classes/DataManager/UISettings/DocumentUISettings.h"

#include "Extensions/CodableWrappers.h"
#include "Extensions/DebugDescription.h"
#include "Extensions/FontUtilities.h"
#include "Extensions/ValueTextForms.h"
#include "Platform/DecodingError.h"

#include <QJsonObject>
#include <QJsonValue>

namespace tdr {

namespace {

namespace Keys {
// encode() and decode() share these names. Since decode() requires every key, changing a spelling
// makes records written under the old one fail to load.
const QString backgroundColor = QStringLiteral("backgroundColor");
const QString defaultTextColor = QStringLiteral("defaultTextColor");
const QString defaultFont = QStringLiteral("defaultFont");
const QString rightToLeft = QStringLiteral("rightToLeft");
const QString noteXPadding = QStringLiteral("noteXPadding");
const QString useLegacyDrawing = QStringLiteral("useLegacyDrawing");
} // namespace Keys

// Only an absent key fails here. A key that holds null is returned as a null value, and the caller
// decides what that means.
QJsonValue requiredValue(const QJsonObject& container, const QString& key)
{
    const auto found = container.constFind(key);
    if (found == container.constEnd())
        throw DecodingError(DecodingError::Kind::keyNotFound, QStringLiteral("No value associated with key \"%1\".").arg(key));
    return *found;
}

// The value of a plain key: null is a missing value, anything but the asked kind a mismatch.
template <typename T>
T requiredPlainValue(const QJsonObject& container, const QString& key)
{
    const QJsonValue value = requiredValue(container, key);
    // The wording follows T: anything but bool is described, and read below, as a number.
    const char* const kind = std::is_same_v<T, bool> ? "a Boolean" : "a number";
    if (value.isNull())
        throw DecodingError(DecodingError::Kind::valueNotFound,
                            QStringLiteral("Expected %1 for key \"%2\" but found null.").arg(QLatin1String(kind), key));
    // Kinds are not converted into each other: the number 1 under "rightToLeft" is not taken as
    // true but falls through to the mismatch error at the end.
    if constexpr (std::is_same_v<T, bool>) {
        if (value.isBool())
            return value.toBool();
    } else {
        if (value.isDouble())
            return value.toDouble();
    }
    throw DecodingError(DecodingError::Kind::typeMismatch,
                        QStringLiteral("Expected %1 for key \"%2\".").arg(QLatin1String(kind), key));
}

// The break leads the line, so the whole text ends without one. Padding never cuts a label:
// "rightToLeft:" has 12 characters and gets 6 spaces, "defaultTextColor:" has 17 and gets 1, while
// a label of 18 or more would touch or shift its value.
QString line(const char* label, const QString& value)
{
    return QStringLiteral("\n") + QString::fromLatin1(label).leftJustified(18) + value;
}

} // namespace

// The record is built in a local object, so an error raised by a wrapper leaves the caller with no
// partial result and the settings untouched.
QJsonObject DocumentUISettings::encode() const
{
    QJsonObject container;
    container.insert(Keys::backgroundColor, CodableColor(m_backgroundColor).encode());
    // Inserted even when no colour is set, because decode() insists on the key being there.
    container.insert(Keys::defaultTextColor, CodableOptionalColor(m_defaultTextColor).encode());
    container.insert(Keys::defaultFont, CodableFont(m_defaultFont).encode());
    container.insert(Keys::rightToLeft, m_rightToLeft);
    container.insert(Keys::noteXPadding, m_noteXPadding);
    container.insert(Keys::useLegacyDrawing, m_useLegacyDrawing);
    return container;
}

std::shared_ptr<DocumentUISettings> DocumentUISettings::decode(const QJsonValue& value)
{
    // Checked first because toObject() gives an empty object for any other kind, which would then
    // be reported as a missing "backgroundColor" key.
    if (!value.isObject())
        throw DecodingError(DecodingError::Kind::typeMismatch, QStringLiteral("Expected a keyed container but found another kind of value instead."));
    const QJsonObject container = value.toObject();
    // Starts from the preferences, but all six fields are overwritten before the object is
    // returned. Nobody else holds it yet, so the setters' announcements reach no subscriber, and
    // an error at any key discards it whole.
    auto settings = std::make_shared<DocumentUISettings>();
    settings->setBackgroundColor(CodableColor::decode(requiredValue(container, Keys::backgroundColor)).wrappedValue());
    settings->setDefaultTextColor(CodableOptionalColor::decode(requiredValue(container, Keys::defaultTextColor)).wrappedValue());
    settings->setDefaultFont(CodableFont::decode(requiredValue(container, Keys::defaultFont)).wrappedValue());
    settings->setRightToLeft(requiredPlainValue<bool>(container, Keys::rightToLeft));
    settings->setNoteXPadding(requiredPlainValue<double>(container, Keys::noteXPadding));
    settings->setUseLegacyDrawing(requiredPlainValue<bool>(container, Keys::useLegacyDrawing));
    return settings;
}

QString DocumentUISettings::tdrDebugDescription() const
{
    // The rule is 18 hyphens wide to match the label column made by line(); change both together.
    return QStringLiteral("\ndocumentUISettings:\n") + QString(18, QLatin1Char('-'))
        + line("backgroundColor:", debugText(m_backgroundColor))
        + line("defaultTextColor:", debugText(m_defaultTextColor))
        + line("defaultFont:", debugText(m_defaultFont))
        + line("rightToLeft:", debugText(m_rightToLeft))
        + line("noteXPadding:", numberText(m_noteXPadding))
        + line("useLegacyDrawing:", debugText(m_useLegacyDrawing));
}

} // namespace tdr
