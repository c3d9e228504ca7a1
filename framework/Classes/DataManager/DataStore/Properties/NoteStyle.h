#pragma once
// A named, reusable set of note settings: seven flags say which groups of a note's appearance the
// style applies, up to sixteen values say what it applies. The data store aliases this type as
// DataStore::NoteStyle (and its records as DataStore::NoteStyle::IncludedAttributes and
// ::Attributes).
//
// Identity: `id` is the identity of this value in memory (equality and hashing use it); it is
// carried only by the coded form, so a style read from its dictionary or its "Style" element is
// new. `uniqueID` is the lasting identity written to documents and dictionaries, by which styles
// are found, redefined and deleted. Copies share both.
//
// The record validates nothing: any name, shortcut, thickness, indent level or size is kept.
//
// Stored forms, each in a file of its own:
//   NoteStyleDictionary.cpp  the dictionaries the application exchanges (keys in NoteStyleKeys.h)
//   NoteStyleXML.cpp         the "Style" element of documents and the default note styles file
//   NoteStyleJSON.cpp        the coded form inside larger JSON records
//   NoteStyleDefaults.cpp    the built-in styles made from the preferences, and the seven stock
//                            styles that stand in for a missing default note styles file
//   NoteStyleOrdering.cpp    the order of styles read from files
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"
#include "Platform/Color.h"
#include "Platform/NSTextAlignment.h"

#include <QSizeF>
#include <QString>
#include <QUuid>
#include <QVariantMap>

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

class QJsonObject;
class QJsonValue;

namespace tdr {

class DataStore;
class TDRNote;
class XMLElement;
class XMLWriter;

class NoteStyle {
public:
    // Which groups of a note's settings the style applies. Brace-initialise with the flags to
    // change, the rest keep their defaults: IncludedAttributes{.fontStyle = false}.
    struct IncludedAttributes {
        bool fontStyle = true;              // font size; bold, italic, underline, strikethrough
        bool textAlignmentAndIndent = true; // alignment and indent level
        bool bodyStyle = true;              // border thickness, style and colour; fill; shadow
        bool textColor = true;              // text colour
        bool fadedSetting = false;          // the faded look
        bool sizeSetting = false;           // width (and a background shape's height)
        bool magneticSetting = false;       // whether a background shape is sticky

        friend bool operator==(const IncludedAttributes&, const IncludedAttributes&) = default;

        // The seven flags under their flag keys, wherever they stand: in a style dictionary's
        // "IncludedAttributes" or in an attributes dictionary. A flag whose key is missing or
        // holds no Boolean keeps its default. Never fails.
        static IncludedAttributes from(const QVariantMap& dictionary);

        // Coded form: all seven flags, all required. decode raises DecodingError.
        QJsonObject encode() const;
        static IncludedAttributes decode(const QJsonValue& value);
    };

    // The values the style gives; none means the style does not set that setting. Brace-initialise
    // with the values to set: Attributes{.fontSize = 28.0, .isBold = true}.
    struct Attributes {
        std::optional<double> fontSize{}; // points
        std::optional<Color> textColor{};
        std::optional<qint64> borderThickness{};
        std::optional<NoteBorderStyle> borderType{};
        std::optional<Color> borderColor{};
        std::optional<Color> fillColor{};
        std::optional<NSTextAlignment> alignment{};
        std::optional<qint64> indentLevel{};
        std::optional<QSizeF> size{}; // width and height in points
        std::optional<bool> faded{};
        std::optional<bool> magnetic{}; // sticky background shape
        std::optional<bool> shadow{};
        std::optional<bool> isBold{};
        std::optional<bool> isItalic{};
        std::optional<bool> isUnderlined{};
        std::optional<bool> isStruckthrough{};

        // Field by field: both absent, or both present and equal. Sizes compare exactly (not
        // QSizeF's fuzzy comparison), colours by Color's equality.
        friend bool operator==(const Attributes& a, const Attributes& b);

        // The value keys of an attributes dictionary; flag keys are ignored. A key that is
        // missing or holds a value of another kind leaves its value absent; colour data that
        // holds no colour archive too, silently. Never fails.
        static Attributes from(const QVariantMap& dictionary);

        // The settings of a note the data store holds (NoteStyleFromNote.cpp): font size, colours,
        // border, alignment and indent always; the size of its frame on the canvas, faded, magnetic,
        // shadow and the text traits only when the store finds the note by its unique id (else
        // logs "Could not determine note index"). Never fails.
        static Attributes from(const TDRNote& note, const DataStore& dataStore);

        // Coded form: the three colour keys are always written (an empty object for no colour)
        // and required; the other values are written and read only when set. A colour key's
        // value never fails decoding. encode raises ArchiveError for a colour that cannot be
        // archived and EncodingError for a font size or size that is not finite; decode raises
        // DecodingError.
        QJsonObject encode() const;
        static Attributes decode(const QJsonValue& value);
    };

    // ---- Construction (NoteStyle.cpp) -------------------------------------------------------

    // A new style: new id, the localised "Untitled Note Style", default flags, no values, a new
    // uniqueID of its own (not the id's text) and no shortcut.
    NoteStyle();

    // A new style as NoteStyle() makes it; nothing is taken from the note.
    explicit NoteStyle(const TDRNote& note);

    // Gives the style a new id and then a new uniqueID; everything else stays.
    void resetID();

    // The upper-case 36-character text of a UUID, the form uniqueID takes.
    static QString uuidText(const QUuid& uuid);

    // ---- Fields -----------------------------------------------------------------------------

    const QUuid& id() const { return m_id; }
    void setId(const QUuid& id) { m_id = id; }

    const QString& name() const { return m_name; }
    void setName(const QString& name) { m_name = name; }

    const IncludedAttributes& includedAttributes() const { return m_includedAttributes; }
    IncludedAttributes& includedAttributes() { return m_includedAttributes; }
    void setIncludedAttributes(const IncludedAttributes& flags) { m_includedAttributes = flags; }

    const Attributes& attributes() const { return m_attributes; }
    Attributes& attributes() { return m_attributes; }
    void setAttributes(const Attributes& values) { m_attributes = values; }

    const QString& uniqueID() const { return m_uniqueID; }
    void setUniqueID(const QString& uniqueID) { m_uniqueID = uniqueID; }

    // The key that applies the style from the menu (with Ctrl and Alt); empty for none.
    const QString& keyboardShortcut() const { return m_keyboardShortcut; }
    void setKeyboardShortcut(const QString& shortcut) { m_keyboardShortcut = shortcut; }

    // ---- Identity ---------------------------------------------------------------------------

    // Equal ids; nothing else is compared.
    friend bool operator==(const NoteStyle& a, const NoteStyle& b) { return a.m_id == b.m_id; }

    // ---- Dictionary form (NoteStyleDictionary.cpp) ------------------------------------------
    // Plain values for the application: QString, bool, qint64, double, QSizeF, QByteArray (a
    // colour's keyed archive) and nested QVariantMap. Nothing here logs.

    // The style dictionary: "Name", "IncludedAttributes", "Attributes", "UniqueID" and
    // "KeyboardShortcut" (also when empty). The id is not written.
    QVariantMap asBridgedDict() const;
    // The seven flags under the seven flag keys.
    QVariantMap includedAttributesAsBridgedDict() const;
    // The seven flags and every present value. A rounded (or unnamed) border style, a natural
    // alignment and a colour that cannot be archived are left out.
    QVariantMap attribsAsBridgedDict() const;

    // Reads a style dictionary: a text under "Name", "UniqueID" or "KeyboardShortcut" replaces
    // that field of a new style, a dictionary under "IncludedAttributes" or "Attributes" the
    // flags or values. Anything missing or of another kind keeps the new style's value. The id
    // is always new. Never fails.
    explicit NoteStyle(const QVariantMap& dictionary);

    // ---- "Style" element (NoteStyleXML.cpp) -------------------------------------------------

    // A new, unattached element "Style": name, unique id, shortcut and flags as attributes,
    // each set value as a child. Never fails.
    XMLElement asXml() const;
    // The same element written through the writer.
    void writeXml(XMLWriter& writer) const;

    // Reads an element written by asXml (its own name is not checked). Starts from a new style;
    // present attributes and children replace its fields, unreadable texts take the value text
    // forms' fallbacks. The id is always new. Never fails.
    explicit NoteStyle(const XMLElement& xml);

    // ---- Coded form (NoteStyleJSON.cpp) -----------------------------------------------------
    // "id", "name", "includedAttributes", "attributes", "uniqueID", "keyboardShortcut": all
    // written and all required. The only form that carries the id, so a decoded style equals
    // the encoded one.

    // Raises ArchiveError when a colour cannot be archived, EncodingError for a number that is
    // not finite.
    QJsonObject encode() const;
    // Raises DecodingError for a missing key, a value of the wrong type, an id that is no UUID
    // or a border type outside 0 to 4.
    static NoteStyle decode(const QJsonValue& value);

    // ---- Built-in styles (NoteStyleDefaults.cpp) ----------------------------------------------
    // Made afresh from the preferences (TDRPref::defaults()) on every call.

    // The style of new notes, named the localised "Default".
    static NoteStyle defaultStyle();
    // The style of new background shapes, a whole style under the untitled name.
    static NoteStyle defaultBackgroundShapeStyleAttributes();
    // The seven stock styles (title text, red text and five coloured bubbles) that stand in when
    // the user has no default note styles file, with new ids, sorted by name case-insensitively
    // in the user's locale.
    static std::vector<NoteStyle> builtInDefaultStyles();

    // ---- Order (NoteStyleOrdering.cpp) ---------------------------------------------------------

    // Sorts by name as plain text, the way styles read from files are listed: by the Unicode
    // scalar values of the canonically composed names, letter case counting, whatever the user's
    // locale ("Alpha", "alpha", "beta"). Styles with equal names keep their order.
    static void sortByName(std::vector<NoteStyle>& styles);

private:
    QUuid m_id;
    QString m_name;
    IncludedAttributes m_includedAttributes;
    Attributes m_attributes;
    QString m_uniqueID;
    QString m_keyboardShortcut;
};

// Feeds the id, then the unique id.
size_t qHash(const NoteStyle& style, size_t seed = 0) noexcept;

} // namespace tdr

template <>
struct std::hash<tdr::NoteStyle> {
    size_t operator()(const tdr::NoteStyle& style) const noexcept { return tdr::qHash(style); }
};
