// The "UISettings" element: reading it with the document version's rules, and writing it.
#include "Classes/DataManager/UISettings/DocumentUISettings.h"

#include "Extensions/FontUtilities.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"
#include "Extensions/XMLWriter.h"

#include <QFontDatabase>
#include <QFontInfo>

namespace tdr {

namespace {

namespace Names {
// Read from the document's root element; the names after it are children of the "UISettings"
// element.
constexpr char version[] = "Version";
constexpr char backgroundColor[] = "BackgroundColor";
constexpr char defaultFont[] = "DefaultFont";
constexpr char defaultTextColor[] = "DefaultTextColor";
constexpr char rightToLeft[] = "RightToLeft";
constexpr char noteXPadding[] = "NoteXPadding";
constexpr char legacyDrawing[] = "LegacyDrawing";
} // namespace Names

// Documents of version 1.0 were drawn with the old typesetter; before 1.2 notes had this padding.
constexpr double legacyDrawingVersion = 1.0;
constexpr double storedPaddingVersion = 1.2;
constexpr double legacyNoteXPadding = 4.0;
// The stored font has no size: the default font always reads back at this one.
constexpr double defaultFontSize = 12.0;

// Text that is present but unreadable becomes false or 0.0 and is still passed to the setter,
// unlike an unreadable colour or an unknown font, for which update() skips the setter.
template <typename T>
T valueOf(const QString& text)
{
    return fromString<T>(text).value_or(T{});
}

} // namespace

// A root without a readable version counts as 1.0, so update() then turns legacy drawing on and
// sets the padding to 4.0.
double DocumentUISettings::documentVersion(const XMLElement& documentRoot)
{
    if (const std::optional<QString> text = documentRoot.attribute(Names::version)) {
        if (const std::optional<double> version = numberFromText(*text))
            return *version;
    }
    return legacyDrawingVersion;
}

bool DocumentUISettings::updateFromDocument(const XMLElement& documentRoot)
{
    const std::optional<XMLElement> element = documentRoot.firstChildElement(elementName);
    if (!element)
        return false;
    // A version is always passed from here, so the padding rules in update() always apply; only a
    // direct caller can leave it out.
    update(*element, documentVersion(documentRoot));
    return true;
}

void DocumentUISettings::update(const XMLElement& element, std::optional<double> documentVersion)
{
    if (const std::optional<QString> text = element.stringValueOfFirstChildElement(Names::backgroundColor)) {
        if (std::optional<Color> color = backgroundColorFromXmlString(*text))
            setBackgroundColor(std::move(*color));
    }

    if (const std::optional<QString> name = element.stringValueOfFirstChildElement(Names::defaultFont)) {
        // QFont accepts any family name and substitutes another when drawing, so without this
        // lookup a name the desktop lacks would replace the current font.
        if (const std::optional<QString> family = installedFontFamily(*name))
            setDefaultFont(fontWithSize(QFont(*family), defaultFontSize));
    }

    if (const std::optional<QString> text = element.stringValueOfFirstChildElement(Names::defaultTextColor)) {
        if (std::optional<Color> color = fromString<Color>(*text))
            setDefaultTextColor(std::move(color));
    }

    if (const std::optional<QString> text = element.stringValueOfFirstChildElement(Names::rightToLeft))
        setRightToLeft(valueOf<bool>(*text));

    // An empty optional never equals a number, so a call without a version takes the other branch.
    // Version 1.0 ignores any "LegacyDrawing" child; 1.1 already reads it.
    if (documentVersion == legacyDrawingVersion) {
        setUseLegacyDrawing(true);
    } else {
        const std::optional<QString> text = element.stringValueOfFirstChildElement(Names::legacyDrawing);
        // Assigned even without the child, since writeXml() omits it when the switch is off;
        // skipping the call would leave an earlier true in place.
        setUseLegacyDrawing(text && valueOf<bool>(*text));
    }

    if (documentVersion) {
        // Version 1.1 gives 4.0 even if the element carries a "NoteXPadding". Version 2.0 takes
        // the child's number, so "6" gives 6.0, and without the child a new object stays at 8.0.
        if (*documentVersion < storedPaddingVersion) {
            setNoteXPadding(legacyNoteXPadding);
        } else if (const std::optional<QString> text = element.stringValueOfFirstChildElement(Names::noteXPadding)) {
            setNoteXPadding(valueOf<double>(*text));
        }
    }
}

// Runs writeXml() on a tree writer, so both forms have the same content. The result can be
// dereferenced because writeXml() always opens one element, even when every optional child is left
// out.
XMLElement DocumentUISettings::asXml() const
{
    XMLTreeWriter writer;
    writeXml(writer);
    return *writer.firstElement();
}

void DocumentUISettings::writeXml(XMLWriter& writer) const
{
    writer.startElement(elementName);
    // A background without a text form is left out, and update() then keeps whatever background
    // the reading object has.
    if (const std::optional<QString> background = backgroundColorToXmlString())
        writer.textElement(Names::backgroundColor, *background);
    // The family actually drawn, not an alias such as "Sans Serif" that no font is named.
    writer.textElement(Names::defaultFont, QFontInfo(m_defaultFont).family());
    if (m_defaultTextColor)
        writer.textElement(Names::defaultTextColor, xmlString(*m_defaultTextColor));
    if (m_rightToLeft)
        writer.textElement(Names::rightToLeft, xmlString(true));
    // Written unconditionally, unlike the flags around it, because a reader from version 1.2 on
    // keeps its own padding when the child is missing.
    writer.textElement(Names::noteXPadding, xmlString(m_noteXPadding));
    if (m_useLegacyDrawing)
        writer.textElement(Names::legacyDrawing, xmlString(true));
    writer.endElement();
}

} // namespace tdr
