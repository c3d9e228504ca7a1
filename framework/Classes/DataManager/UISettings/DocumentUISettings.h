#pragma once
// The display settings that travel inside a document: the board's background (a plain colour or a
// picture repeated as a pattern), the default text colour and font, the text direction, the
// horizontal text padding of notes and the legacy text-layout switch. TDRDataManager will alias
// it as TDRDataManager::DocumentUISettings; each data manager makes one and keeps it for its
// whole life, and the save snapshot shares it rather than copying it.
//
// Observable: every setter announces the assignment (the object-wide will-change signal, then the
// new value to that field's publisher) before it stores, also when the value does not change.
//
// The code is spread by concern: creation and setters (DocumentUISettings.cpp), the "UISettings"
// element (DocumentUISettingsXML.cpp), the background text forms
// (DocumentUISettingsBackground.cpp), the coded form and the debug text
// (DocumentUISettingsCoding.cpp).
#include "Platform/Color.h"
#include "Platform/Observable.h"

#include <QFont>
#include <QString>
#include <memory>
#include <optional>

class QJsonObject;
class QJsonValue;

namespace tdr {

class XMLElement;
class XMLWriter;

class DocumentUISettings : public Observable {
public:
    // The element this object is stored as, a direct child of the document's root.
    static constexpr char elementName[] = "UISettings";

    // Creation values, taken from the preferences now (TDRPref::defaults()), not later:
    // - background: the colour archived under "ORLDefaultBackgroundColor" (the user's value, else
    //   the registered one); with no data there, that key's factory value; when that gives no
    //   colour, the desktop's text background colour;
    // - default text colour: the same for "ORLDefaultTextColor", else none;
    // - default font: the same for "ORLDefaultFont", else NSFont::defaultFont();
    // - right to left: "ORLUsesRightToLeftTextAndInterface";
    // - padding 8.0, legacy drawing off.
    DocumentUISettings();

    // ---- Fields, in declaration order --------------------------------------------------------

    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(Color color);
    Publisher<Color> backgroundColorPublisher() { return publisher(backgroundColorStream); }

    // Text colour of notes without their own; none: the canvas's choice.
    const std::optional<Color>& defaultTextColor() const { return m_defaultTextColor; }
    void setDefaultTextColor(std::optional<Color> color);
    Publisher<std::optional<Color>> defaultTextColorPublisher() { return publisher(defaultTextColorStream); }

    // Font of notes without their own.
    const QFont& defaultFont() const { return m_defaultFont; }
    void setDefaultFont(QFont font);
    Publisher<QFont> defaultFontPublisher() { return publisher(defaultFontStream); }

    bool rightToLeft() const { return m_rightToLeft; }
    void setRightToLeft(bool rightToLeft);
    Publisher<bool> rightToLeftPublisher() { return publisher(rightToLeftStream); }

    // Horizontal text padding inside text notes, in points.
    double noteXPadding() const { return m_noteXPadding; }
    void setNoteXPadding(double padding);
    Publisher<double> noteXPaddingPublisher() { return publisher(noteXPaddingStream); }

    // Lay note text out with the compatibility typesetter behaviour (whole-point lines).
    bool useLegacyDrawing() const { return m_useLegacyDrawing; }
    void setUseLegacyDrawing(bool useLegacyDrawing);
    Publisher<bool> useLegacyDrawingPublisher() { return publisher(useLegacyDrawingStream); }

    // ---- The "UISettings" element (DocumentUISettingsXML.cpp) --------------------------------

    // The document version a root element states: its "Version" attribute read as a finite
    // number; 1.0 when the attribute is missing or is not such a number.
    static double documentVersion(const XMLElement& documentRoot);

    // Reading a document: update(from:documentVersion:) with the root's first "UISettings" child
    // and the root's version. False, with nothing changed, when the root has no such child.
    bool updateFromDocument(const XMLElement& documentRoot);

    // Sets, each through its setter, what the element holds, in this order:
    // 1. "BackgroundColor": the background, when its text reads as one (see below);
    // 2. "DefaultFont": the font family of that name at 12 points, when the desktop has it;
    // 3. "DefaultTextColor": the colour, when the text reads as one ("r g b");
    // 4. "RightToLeft": its flag, when present;
    // 5. legacy drawing: on for version 1.0 exactly; otherwise the "LegacyDrawing" flag, off
    //    without it;
    // 6. padding, only with a version: 4.0 below 1.2; from 1.2 the "NoteXPadding" number (0.0
    //    when unreadable), kept without it.
    // A missing child or an unreadable text leaves its field as it was. Never fails.
    void update(const XMLElement& element, std::optional<double> documentVersion);

    // A new "UISettings" element: "BackgroundColor" (when the background has a text form),
    // "DefaultFont" (the family of the font drawn; the size is not stored), "DefaultTextColor" (when set),
    // "RightToLeft" (only "Yes"), "NoteXPadding" (to tenths), "LegacyDrawing" (only "Yes").
    XMLElement asXml() const;
    // The same element written through the writer.
    void writeXml(XMLWriter& writer) const;

    // ---- Background text forms (DocumentUISettingsBackground.cpp) ----------------------------

    // A plain colour: its "r g b" form (the empty text when it has no device RGB form). A pattern:
    // "pttnimg{" + the picture's bytes in Base64 + "}" — the bytes it was read from when it has
    // them, else its PNG encoding; none for a picture with neither.
    std::optional<QString> backgroundColorToXmlString() const;

    // The background a "BackgroundColor" text stands for, or none:
    // - "pttnimg{…}": the Base64 picture between the prefix and the last character, as a pattern;
    //   none when the text does not decode or the picture cannot be read. PostScript (EPS) is
    //   never handed to a decoder: it gives none with a warning line.
    // - "pttn{…}": an archived colour of another platform's format, which is not read here:
    //   none with a warning line.
    // - anything else: the "r g b" colour form.
    static std::optional<Color> backgroundColorFromXmlString(const QString& text);

    // ---- Coded form and debug text (DocumentUISettingsCoding.cpp) ----------------------------

    // Keys "backgroundColor", "defaultTextColor", "defaultFont" (each the Base64 keyed archive of
    // its wrapper), "rightToLeft", "noteXPadding", "useLegacyDrawing". Raises ArchiveError when a
    // colour or the font cannot be archived.
    QJsonObject encode() const;
    // The creation values, then all six keys decoded in order, each one required: raises
    // DecodingError for a value that is not an object, a missing or unreadable key, and passes on
    // the wrappers' errors (ArchiveError, DecodingError) at the first failing key.
    static std::shared_ptr<DocumentUISettings> decode(const QJsonValue& value);

    // "\ndocumentUISettings:\n" + 18 hyphens, then one line per field, its label padded to 18
    // characters: colours and the font described, flags as true or false, the padding unrounded.
    // No line break at the end.
    QString tdrDebugDescription() const;

private:
    static constexpr ChangeStream<Color> backgroundColorStream{0};
    static constexpr ChangeStream<std::optional<Color>> defaultTextColorStream{1};
    static constexpr ChangeStream<QFont> defaultFontStream{2};
    static constexpr ChangeStream<bool> rightToLeftStream{3};
    static constexpr ChangeStream<double> noteXPaddingStream{4};
    static constexpr ChangeStream<bool> useLegacyDrawingStream{5};

    Color m_backgroundColor;
    std::optional<Color> m_defaultTextColor;
    QFont m_defaultFont;
    bool m_rightToLeft = false;
    double m_noteXPadding = 8.0;
    bool m_useLegacyDrawing = false;
};

} // namespace tdr
