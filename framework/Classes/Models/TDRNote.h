#pragma once
// The one record type of a board: a text note, an image note (a note whose image is set) or a
// background shape. Notes live in std::shared_ptr<TDRNote>; comparing those pointers is comparing
// identities, while operator== on two notes is the note equality below.
//
// Published fields announce every assignment before it is stored (Observable): the note-wide
// will-change signal, then the new value to that field's publisher; then the value is stored and
// the field's rule runs. Assigning the value a field already holds is announced all the same.
// Rules assign through the setters, so a rule's own assignments are announced and ruled too.
//
// The header is laid out by concern; each concern's code lives in TDRNote<Concern>.cpp.
#include "Classes/DataManager/DataStore/Properties/NoteStyleKeys.h"
#include "Classes/Models/TDRNoteAttributeRun.h"
#include "Classes/Models/TDRNoteXMLIncompatibleImageElement.h"
#include "Classes/Views/TDRThoughtGroupView/TDRTGVConstants.h"
#include "Platform/Color.h"
#include "Platform/Image.h"
#include "Platform/ImageFileType.h"
#include "Platform/IndexSet.h"
#include "Platform/NSTextAlignment.h"
#include "Platform/Observable.h"

#include <QPointF>
#include <QRectF>
#include <QSharedDataPointer>
#include <QString>
#include <QUuid>
#include <QtContainerFwd>
#include <memory>
#include <optional>
#include <vector>

class QFont;
class QJsonArray;
class QJsonObject;
class QJsonValue;

namespace tdr {

class AttributedString;
class NoteStyle;
class TDRThoughtGroupViewInterface;
class XMLElement;
class XMLPlainElement;
class XMLWriter;

// Defined in Classes/Models/TDRNoteVocabulary.h.
enum class TDRNoteXMLKeys : int;
enum class TDRNoteXMLElementType : int;
enum class TDRNoteUTIString : int;
enum class TDRNoteImageKeys : int;
enum class TDRNoteAlignment : int;
// Defined in Classes/Models/TDRNoteCodingKeys.h.
enum class TDRNoteCodingKeys : int;

class TDRNote : public Observable {
public:
    // ===== Kinds and small records ===================================================

    enum class NoteType : int {
        item = 0,  // a text note or an image note
        shape = 1, // a background shape
    };

    // What find searches: one note's text and position, under an id of its own (two records made
    // for the same note differ).
    class SearchableNote {
    public:
        SearchableNote(qint64 index, QString string);
        const QUuid& id() const { return m_id; }
        qint64 index() const { return m_index; }
        const QString& string() const { return m_string; }

    private:
        QUuid m_id;
        qint64 m_index;
        QString m_string;
    };

    // Types of the other concerns, under the names they have in the note's interface.
    using Style = TDRNoteStyle;
    using AttributeRun = TDRNoteAttributeRun;
    using XMLIncompatibleImageElement = TDRNoteXMLIncompatibleImageElement;
    using XMLKeys = TDRNoteXMLKeys;
    using XMLElementType = TDRNoteXMLElementType;
    using UTIString = TDRNoteUTIString;
    using ImageKeys = TDRNoteImageKeys;
    using Alignment = TDRNoteAlignment;
    // The display-string cache; defined with the text code.
    struct CachedAttributedStringInfo;

    // Points of head indent per indent level.
    static constexpr qint64 defaultIndent = 18;
    // The raw kinds, as the application knows them.
    static constexpr qint64 TDRNoteItemType = 0;
    static constexpr qint64 backgroundShapeItemType = 1;

    // Whether the keyed-archive form reads with secure decoding; true unless set otherwise.
    static bool supportsSecureCoding();
    static void setSupportsSecureCoding(bool supports);

    // ===== Construction (TDRNote.cpp) ================================================
    // "A new id" is the canvas's next id from UniqueIDManager; otherwise the id stays -1.

    // Every field at its default, nothing announced, no rule run, no id.
    TDRNote();
    // A new id.
    explicit TDRNote(TDRThoughtGroupViewInterface& canvas);
    // No id; assigns the text through its setter. The canvas is not used.
    explicit TDRNote(const std::optional<QString>& string, TDRThoughtGroupViewInterface* canvas = nullptr);
    // A new id, then the kind (silently).
    TDRNote(NoteType type, TDRThoughtGroupViewInterface& canvas);
    // A new id, then position and width through their setters.
    TDRNote(QPointF position, double width, TDRThoughtGroupViewInterface& canvas);
    // A new id, then the kind, then position and width through their setters.
    TDRNote(NoteType itemType, QPointF position, double width, TDRThoughtGroupViewInterface& canvas);
    // No id; 0 makes a note and every other number a background shape (unlike setItemTypeInt).
    TDRNote(qint64 withItemType, QPointF position, double width);

    ~TDRNote();

    // ===== Stored fields (TDRNoteFields.cpp), in declaration order ===================

    // Identity for every link between notes; -1 while unassigned. Silent.
    qint64 uniqueID() const { return m_d->uniqueID; }
    void setUniqueID(qint64 uniqueID)
    {
        m_saved = {};
        if (m_linksStamp != 0 && uniqueID != d().uniqueID)
            stampLinks();
        m_d->uniqueID = uniqueID;
    }

    // Silent.
    NoteType itemType() const { return m_d->itemType; }
    void setItemType(NoteType itemType)
    {
        m_saved = {};
        m_d->itemType = itemType;
    }
    // The raw kind; writing 1 makes a background shape and every other number a note.
    qint64 itemTypeInt() const { return qint64(m_d->itemType); }
    void setItemTypeInt(qint64 itemType);

    // Rule: clears the text cache.
    qint64 indentLevel() const { return m_d->indentLevel; }
    void setIndentLevel(qint64 indentLevel);
    Publisher<qint64> indentLevelPublisher() { return publisher(indentLevelStream); }

    // Rule: a present image assigns none to string.
    const std::optional<Image>& image() const { return d().rare().image; }
    void setImage(std::optional<Image> image);
    Publisher<std::optional<Image>> imagePublisher() { return publisher(imageStream); }

    // Silent. A picture kept as the document held it (an SVG picture, or a payload reading could
    // not decode), written back in place of image(), which then shows its placeholder.
    const std::optional<XMLIncompatibleImageElement>& xmlIncompatibleSVGElement() const { return d().rare().xmlIncompatibleSVGElement; }
    void setXmlIncompatibleSVGElement(std::optional<XMLIncompatibleImageElement> element)
    {
        m_saved = {};
        storeRare(&RareFields::xmlIncompatibleSVGElement, std::move(element));
    }

    // Silent; stored unchecked.
    BridgedImageFileType imageFileType() const { return m_d->imageFileType; }
    void setImageFileType(BridgedImageFileType type)
    {
        m_saved = {};
        m_d->imageFileType = type;
    }

    // Silent.
    const std::optional<QString>& imageFileName() const { return d().rare().imageFileName; }
    void setImageFileName(std::optional<QString> name)
    {
        m_saved = {};
        storeRare(&RareFields::imageFileName, std::move(name));
    }

    // Points. Rule: zero, negative (or not a number) assigns 12, a size past the board's largest
    // coordinate (infinity too) assigns that coordinate, as reading does; clears the text cache.
    double fontSize() const { return m_d->fontSize; }
    void setFontSize(double fontSize);
    Publisher<double> fontSizePublisher() { return publisher(fontSizeStream); }

    // None: not set on this note. Rule: clears the text cache.
    const std::optional<Color>& textColor() const { return d().rare().textColor; }
    void setTextColor(std::optional<Color> color);
    Publisher<std::optional<Color>> textColorPublisher() { return publisher(textColorStream); }

    // Board coordinates in points, y down.
    QPointF position() const { return m_d->position; }
    void setPosition(QPointF position);
    Publisher<QPointF> positionPublisher() { return publisher(positionStream); }

    double width() const { return m_d->width; }
    void setWidth(double width);
    Publisher<double> widthPublisher() { return publisher(widthStream); }

    // Height of a background shape.
    double shapeHeight() const { return m_d->shapeHeight; }
    void setShapeHeight(double height);
    Publisher<double> shapeHeightPublisher() { return publisher(shapeHeightStream); }

    // Unique ids of the notes joined to this one by a line. No rule: shrinking it leaves the
    // arrows alone until they are next assigned; the data store keeps connections symmetric.
    const IndexSet& connectedNoteIDs() const { return m_d->connectedNoteIDs; }
    void setConnectedNoteIDs(IndexSet ids);
    Publisher<IndexSet> connectedNoteIDsPublisher() { return publisher(connectedNoteIDsStream); }

    // Unique ids this note draws an arrow to. Rule: a set not within connectedNoteIDs is logged
    // and replaced by the empty set, so assign the connections first.
    const IndexSet& pointsToNoteIDs() const { return m_d->pointsToNoteIDs; }
    void setPointsToNoteIDs(IndexSet ids);
    Publisher<IndexSet> pointsToNoteIDsPublisher() { return publisher(pointsToNoteIDsStream); }

    // A background shape that carries the notes on it.
    bool isStickyShape() const { return m_d->isStickyShape; }
    void setIsStickyShape(bool sticky);
    void setStickyShape(bool sticky) { setIsStickyShape(sticky); }
    Publisher<bool> isStickyShapePublisher() { return publisher(isStickyShapeStream); }

    qint64 borderThickness() const { return m_d->borderThickness; }
    void setBorderThickness(qint64 thickness);
    Publisher<qint64> borderThicknessPublisher() { return publisher(borderThicknessStream); }

    // Stored unchecked.
    NoteBorderStyle borderType() const { return m_d->borderType; }
    void setBorderType(NoteBorderStyle type);
    Publisher<NoteBorderStyle> borderTypePublisher() { return publisher(borderTypeStream); }

    const std::optional<Color>& borderColor() const { return d().rare().borderColor; }
    void setBorderColor(std::optional<Color> color);
    Publisher<std::optional<Color>> borderColorPublisher() { return publisher(borderColorStream); }

    const std::optional<Color>& fillColor() const { return d().rare().fillColor; }
    void setFillColor(std::optional<Color> color);
    Publisher<std::optional<Color>> fillColorPublisher() { return publisher(fillColorStream); }

    // Stored unchecked. Rule: clears the text cache.
    NSTextAlignment alignment() const { return m_d->alignment; }
    void setAlignment(NSTextAlignment alignment);
    Publisher<NSTextAlignment> alignmentPublisher() { return publisher(alignmentStream); }

    bool isFaded() const { return m_d->isFaded; }
    void setIsFaded(bool faded);
    void setFaded(bool faded) { setIsFaded(faded); }
    Publisher<bool> isFadedPublisher() { return publisher(isFadedStream); }

    bool hasShadow() const { return m_d->hasShadow; }
    void setHasShadow(bool shadow);
    Publisher<bool> hasShadowPublisher() { return publisher(hasShadowStream); }

    // Formatting runs over string. No rule: assigning them alone keeps the text cache.
    const std::optional<std::vector<AttributeRun>>& attributesInfo() const { return m_d->attributesInfo; }
    void setAttributesInfo(std::optional<std::vector<AttributeRun>> runs);
    Publisher<std::optional<std::vector<AttributeRun>>> attributesInfoPublisher() { return publisher(attributesInfoStream); }

    // The note's text. Rule: a present text assigns none to image; then none to attributesInfo,
    // and the text cache is cleared. So set the text before the runs.
    const std::optional<QString>& string() const { return m_d->string; }
    void setString(std::optional<QString> string);
    Publisher<std::optional<QString>> stringPublisher() { return publisher(stringStream); }

    // ===== Identity, equality and description (TDRNoteDescription.cpp) ==============

    // Equal ids, and either no image on both or equal images. Images compare by their original
    // bytes when both have them, else by their decoded pixels (Image's operator==), in place of
    // comparing TIFF encodings. No other field takes part.
    friend bool operator==(const TDRNote& a, const TDRNote& b);

    // "<TDRNote: 0x…> (ID: 7) " followed by "[Background Shape]", "[Image]" or "Text: " and the text.
    QString description() const;

    // ===== Text and formatting runs (TDRNoteText.cpp, TDRNoteDisplayString.cpp) ======
    // The note keeps plain text plus runs; alignment, indent level, font size and text colour are
    // note-wide. Runs count UTF-16 code units of string().

    // Replaces the text, alignment, indent level and runs from attributed text, in that order, each
    // through its setter, then drops the display-string cache. Form feeds become line feeds and
    // the text's leading tabs go; the runs are read from that stored text, so they describe its
    // characters. Alignment and indent level come from the paragraph style at index 0 of `text`
    // (one level per 18 points of head indent) and stay as they are without one. Text with nothing
    // styled or linked gives runs of none, never an empty list. An image note is left alone.
    void setStringAndAttributesInfo(const AttributedString& text);
    // The same; none does nothing.
    void setStringAndAttributesInfo(const std::optional<AttributedString>& fromAttributedString);

    // The text for display with the document's defaults: the font (else the default font) at the
    // note's size, the note's alignment, indent and text colour (else a non-black default colour),
    // and the runs' bold, italic, underline, strikethrough and links; a run reaching past the end
    // of the text is skipped. The background colour only keys the cache. The result is cached per
    // (font, default colour, background colour, right-to-left): equal arguments give back the
    // very same string (isSharedWith). An empty or missing text gives a new empty string and
    // leaves the cache alone.
    AttributedString attributedString(const std::optional<QFont>& font, const std::optional<Color>& defaultTextColor,
                                      const std::optional<Color>& backgroundColor, bool rightToLeft);
    // The note-wide style of a display string, and the display string attributedString builds for
    // a text that is not empty, uncached, from text, runs and style kept apart from a note (the
    // preview keeps no notes).
    struct DisplayStyle {
        double fontSize = 12.0;
        NSTextAlignment alignment = NSTextAlignment::natural;
        qint64 indentLevel = 0;
        std::optional<Color> textColor;
    };
    static AttributedString displayString(const QString& text, const std::optional<std::vector<AttributeRun>>& runs,
                                          const DisplayStyle& style, const std::optional<QFont>& font,
                                          const std::optional<Color>& defaultTextColor, bool rightToLeft);
    // The display string for the arguments of the cached one; after the cache was dropped, the
    // default font, no default colours, left to right.
    AttributedString currentAttributedString();

    // The font of the first character: the given font (else the default font at its own size),
    // made bold and/or italic when the first run starts the text with those styles. The note's
    // font size is not applied.
    QFont firstFont(const std::optional<QFont>& forDefaultFont) const;

    // Whether the first run starts the text and carries the style; only the first run counts.
    bool isUnderlined() const;
    bool isStruckthrough() const;
    bool isBold() const;
    bool isItalic() const;

    // ===== Run archive object (TDRNoteAttributeRunAsObject.h/.cpp) ===================

    // A run's form inside keyed archives (class "TDRNoteAttributeRunAsObject").
    class AttributeRunAsObject;

    // A new archive object with the run's styles as their texts, its link and its range.
    static AttributeRunAsObject attributeRunToObject(const AttributeRun& run);
    // The run of an archive object. Texts that name no style are skipped; an element that is no
    // text logs "Style must be NSString" and gives the styles read so far, without link and range.
    static AttributeRun attributeRunToStruct(const AttributeRunAsObject& run);

    // ===== Note style settings and their dictionary form ==============================
    // (TDRNoteStyleSettings.cpp, TDRNoteStyleDictionary.cpp)
    // A style changes a note only through the field setters, so every rule and announcement runs
    // once per field assigned. Within these operations a note is a background shape when its kind
    // is shape, an image note when it has an image, and a text note otherwise.

    // Which notes a note style can be applied to.
    enum class NoteStyleThatFits : int {
        all = 0,                    // every kind of note
        textAndBackgroundShape = 1, // text notes and background shapes, not image notes
        text = 2,                   // text notes
        image = 3,                  // image notes (no fit test gives it)
        backgroundShape = 4,        // background shapes
    };
    friend constexpr qint64 rawValue(NoteStyleThatFits fit) { return qint64(fit); }
    // 0 to 4 only.
    static std::optional<NoteStyleThatFits> noteStyleThatFitsFromRawValue(qint64 rawValue);

    // The fit kinds, as the application knows them.
    static constexpr qint64 noteStyleAll = 0;
    static constexpr qint64 noteStyleTextAndBackgroundShape = 1;
    static constexpr qint64 noteStyleText = 2;
    static constexpr qint64 noteStyleImage = 3;
    static constexpr qint64 noteStyleBackgroundShape = 4;

    // Keys of the style dictionaries: the style dictionary's own entries (name, nested
    // attributes, shortcut, unique id), the seven inclusion flags and the values.
    struct PropertyKeys {
        enum class Style : int {
            nameKey,
            attributesKey,
            keyboardShortcutKey,
            uniqueIDKey,
            includesFontStyleKey,
            includesTextAlignmentAndIndentKey,
            includesBodyStyleKey,
            includesTextColorKey,
            includesSizeSettingKey,
            includesFadedSettingKey,
            includesMagneticSettingKey,
            fontSizeKey,
            textColorKey,
            borderThicknessKey,
            borderTypeKey, // "BorderStyle"
            borderColorKey,
            fillColorKey,
            alignmentKey,
            indentLevelKey,
            sizeKey,
            fadedKey,
            magneticKey,
            shadowKey,
            isBoldKey,
            isItalicKey,
            isUnderlinedKey,
            isStruckthroughKey,
        };
        static constexpr int styleCount = 27;

        friend QString rawValue(Style key);
        // The case whose text equals `rawValue` exactly (letter case included); none otherwise.
        static std::optional<Style> styleFromRawValue(const QString& rawValue);
    };

    // The key texts, as the application knows them (the same texts as the cases above).
    static constexpr QLatin1StringView styleNameKey{NoteStyleKey::name};
    static constexpr QLatin1StringView styleAttributesKey{NoteStyleKey::attributes};
    static constexpr QLatin1StringView styleKeyboardShortcutKey{NoteStyleKey::keyboardShortcut};
    static constexpr QLatin1StringView styleUniqueIDKey{NoteStyleKey::uniqueID};
    static constexpr QLatin1StringView styleIncludesFontStyleKey{NoteStyleKey::includesFontStyle};
    static constexpr QLatin1StringView styleIncludesTextAlignmentAndIndentKey{NoteStyleKey::includesTextAlignmentAndIndent};
    static constexpr QLatin1StringView styleIncludesBodyStyleKey{NoteStyleKey::includesBodyStyle};
    static constexpr QLatin1StringView styleIncludesTextColorKey{NoteStyleKey::includesTextColor};
    static constexpr QLatin1StringView styleIncludesSizeSettingKey{NoteStyleKey::includesSizeSetting};
    static constexpr QLatin1StringView styleIncludesFadedSettingKey{NoteStyleKey::includesFadedSetting};
    static constexpr QLatin1StringView styleIncludesMagneticSettingKey{NoteStyleKey::includesMagneticSetting};
    static constexpr QLatin1StringView styleFontSizeKey{NoteStyleKey::fontSize};
    static constexpr QLatin1StringView styleTextColorKey{NoteStyleKey::textColor};
    static constexpr QLatin1StringView styleBorderThicknessKey{NoteStyleKey::borderThickness};
    static constexpr QLatin1StringView styleBorderTypeKey{NoteStyleKey::borderType};
    static constexpr QLatin1StringView styleBorderColorKey{NoteStyleKey::borderColor};
    static constexpr QLatin1StringView styleFillColorKey{NoteStyleKey::fillColor};
    static constexpr QLatin1StringView styleAlignmentKey{NoteStyleKey::alignment};
    static constexpr QLatin1StringView styleIndentLevelKey{NoteStyleKey::indentLevel};
    static constexpr QLatin1StringView styleSizeKey{NoteStyleKey::size};
    static constexpr QLatin1StringView styleFadedKey{NoteStyleKey::faded};
    static constexpr QLatin1StringView styleMagneticKey{NoteStyleKey::magnetic};
    static constexpr QLatin1StringView styleShadowKey{NoteStyleKey::shadow};
    static constexpr QLatin1StringView styleIsBoldKey{NoteStyleKey::isBold};
    static constexpr QLatin1StringView styleIsItalicKey{NoteStyleKey::isItalic};
    static constexpr QLatin1StringView styleIsUnderlinedKey{NoteStyleKey::isUnderlined};
    static constexpr QLatin1StringView styleIsStruckthroughKey{NoteStyleKey::isStruckthrough};

    // -- Settings (TDRNoteStyleSettings.cpp)

    // A style with a body, size or faded part fits every note, unless its body draws a jagged or
    // cloud border (then not image notes); one with only text parts fits text notes; one with
    // only the magnetic part fits background shapes; one with nothing fits every note.
    static NoteStyleThatFits noteStyleType(const NoteStyle& style);

    // Applies each included part of the style that suits this kind of note; a value the style
    // does not set applies its default (font size 12, natural alignment, indent 0, no colour,
    // thickness 0, rounded, no shadow, not faded, not sticky). A size applies only when set, kept
    // on the board. With `updateTextStyleAttributes`, a text note under a style with the font part
    // also has its text restyled: each of bold, italic, underline and strikethrough that the
    // style sets goes over the whole text, and each it does not set comes off only where the whole
    // text has it (partial formatting stays).
    void setStyle(const NoteStyle& style, bool updateTextStyleAttributes);

    // A new untitled style with this note's settings: all seven parts included when `includeAll`,
    // else the default parts. The size is (width, shape height) for every kind; magnetic only on a
    // background shape. Bold, italic, underline and strikethrough are set (true) only when the
    // note has formatting runs and the whole text carries them (read from the display string,
    // which stays cached).
    NoteStyle styleAttributes(bool includeAll = false);

    // Takes the other note's text, border and fill colours, border thickness and style,
    // alignment, faded look, shadow, font size and indent level, whatever the kinds. None does
    // nothing.
    void applySettings(const TDRNote* from);

    // Whether every note has the first note's colours (as hasEqualRGB: alpha not compared; two
    // unset colours match, an unset and a set one do not, either way round), border thickness
    // and style, alignment, faded look, shadow and exactly its font size. False for no notes (or
    // a missing one), true for one.
    static bool notesHaveSameStyleSettings(const std::vector<std::shared_ptr<TDRNote>>& notes);

    // -- Dictionary forms (TDRNoteStyleDictionary.cpp)
    // Plain values for the application, as NoteStyle's dictionaries hold them.

    // The style derived with the default parts (styleAttributes()), as NoteStyle's flat
    // attributes dictionary (attribsAsBridgedDict).
    QVariantMap styleAttributesAsBridgedDict();

    // The note's own flat dictionary: the seven flags, all true, only when `includeAll`; then
    // "FontSize" (double), "Alignment" (raw integer), "IndentLevel" (integer, a negative level as
    // 0), "TextColor", "BorderColor", "FillColor" (colour archives, when set and archivable),
    // "BorderThickness" and "BorderStyle" (raw integer), "Size" (text of width and shape height,
    // to tenths), "Faded", "Shadow", "Magnetic" (background shapes only), and "IsBold",
    // "IsItalic", "IsUnderlined", "IsStruckthrough" only as true.
    QVariantMap styleAttributesAsBridgedDictWithIncludeAll(bool includeAll);

    // Applies NoteStyle(dictionary), read as a full style dictionary: a flat dictionary therefore
    // applies a new style's default parts with no values. None does nothing.
    void setStyleFromAttributes(const std::optional<QVariantMap>& attributes, bool updateTextStyleAttributes);

    // The fit test on a flat dictionary, as a raw fit kind: a flag counts when it is the Boolean
    // true, and a missing body-style flag counts too; the border style is read as an integer
    // (missing or no number: rounded). None gives all (0).
    static qint64 noteStyleType(const std::optional<QVariantMap>& styleAttributes);


    // ===== JSON form (TDRNoteJSON.cpp; key names in TDRNoteCodingKeys.h) =============
    // One object of up to 24 members, the form notes take on the clipboard and in the data store's
    // coded form. "string", "xmlIncompatibleSVGElement", "imageFileName" and "attributesInfo" are
    // always there, null when absent; the picture ("imageAsData") and the three colours
    // ("textColorAsData", "borderColorAsData", "fillColorAsData", keyed archives) are left out when
    // absent. Readers look members up by key and the order carries no meaning, so the object is a
    // plain QJsonObject (whose text lists members alphabetically).

    // The names of the stored values, shared with the keyed-archive form.
    using CodingKeys = TDRNoteCodingKeys;

    // Readers of outside input keep an indent level within 0 to this: the head indent it gives
    // (18 points a level) still lies on the board.
    static constexpr qint64 maximumIndentLevel = 932067;
    // The clamps every reader of outside input (and every style applied) puts on these two fields:
    // an indent level within 0 to maximumIndentLevel, a border thickness within 0 to the board's
    // largest length.
    static qint64 indentLevelWithinBoard(qint64 level);
    static qint64 borderThicknessWithinBoard(qint64 thickness);

    // The picture is written as the bytes it was read from, so it comes back byte for byte (PDF
    // and pictures that cannot be decoded included); a picture made in memory as TIFF. Raises
    // EncodingError when a number is not finite: JSON has no form for it.
    QJsonObject encode() const;
    // Raises DecodingError only when the value is not an object. Each member is read on its own: a
    // missing, null, mistyped or out-of-range member leaves the field's default. Numbers are then
    // brought within the board (position, width, shape height, font size, border thickness; the
    // indent level within 0 to maximumIndentLevel), and the values are assigned through the
    // setters in the order copy() uses, so the field rules hold: a font size of 0 or less becomes
    // 12, a picture removes the text, arrows outside the connections are logged and emptied.
    static std::shared_ptr<TDRNote> decode(const QJsonValue& value);
    // The notes of a JSON array, each as decode() reads it, in order, all within one picture
    // budget; a null entry is an absent note (null) when `nullIsAbsent`, else fails as decode()
    // does. The pictures' bitmaps are decoded ahead together (Image::decodedAhead), to the same
    // result.
    static std::vector<std::shared_ptr<TDRNote>> decodeAll(const QJsonArray& values, bool nullIsAbsent);

    // ===== Copy and debug text (TDRNoteCopy.cpp) =====================================

    // A new note with the same unique id and stored values, assigned through the setters in
    // declaration order with the runs last, so the field rules hold on the copy (a text and a
    // picture together leave the picture; arrows outside the connections are emptied). The
    // picture and colours are shared values; the SVG element and the text cache are not copied.
    std::shared_ptr<TDRNote> copy() const;

    // The note's stored values as they are now, for a save to write while the user goes on
    // editing: shared with the note until a setter changes the note (which then changes a copy of
    // its own), so taking them costs a reference count, and they never change. Any thread may read
    // them.
    class Contents;
    Contents contents() const;
    // A note holding those values, with no subscribers, no text cache and a links stamp of 0.
    explicit TDRNote(const Contents& contents);

    // What the last save found of the note under the board's layout rules, kept until any setter
    // runs (DataStore::snapshot); none when not known. Whether it was fitted to its text, and the
    // frame its stored values lay out to (what the stacks it recorded were found with). Kept here,
    // and nowhere else, because undo gives back what the note stores through the setters, which
    // drop it: an answer kept by index elsewhere would have to follow every edit and undo step.
    std::optional<bool> savedFitAnswer() const { return m_saved.fitAnswer; }
    void keepSavedFitAnswer(bool fitted) { m_saved.fitAnswer = fitted; }
    const std::optional<QRectF>& savedFrame() const { return m_saved.frame; }
    void keepSavedFrame(const QRectF& frame) { m_saved.frame = frame; }

    // Every field on a line of its own, values from column 35, for the log.
    QString tdrDebugDescription() const;

    // ===== Links as a data store left them (TDRNoteFields.cpp) =======================
    // Once a data store holds a note, every change of its unique id or its connections takes a
    // new stamp from one count shared by all notes, so the store can tell whether the links it
    // made consistent were changed behind its back without walking them. 0 for a note no store
    // ever held; a copy starts at 0. Assigning the value already there takes no stamp.
    quint64 linksStamp() const { return m_linksStamp; }
    void markHeldByStore()
    {
        if (m_linksStamp == 0)
            m_linksStamp = 1;
    }
    // The stamp the latest change took; never below 1.
    static quint64 latestLinksStamp();

    // ===== Keyed-archive form (TDRNoteKeyedArchive.h/.cpp) ===========================
    // One object of class "TDRNote" (Platform/KeyedArchive.h), the form of deep copies and of the
    // clipboard's first-version payload. Fields under the CodingKeys texts: "uniqueID",
    // "itemTypeAsInt", "indentLevel", "imageFileType", "borderThickness", "borderTypeAsInt",
    // "alignmentAsInt" integers; "fontSize", "width", "shapeHeight" doubles; "isStickyShape",
    // "isFaded", "hasShadow" Booleans; "positionAsString" (tenths), "connectedNoteIDs" and
    // "pointsToNoteIDs" in their document text forms; the three colours as Color objects or null;
    // "string", "imageFileName" and the SVG element's "xmlIncompatibleSVGElement.name" and
    // ".base64str" texts only when present; "imageAsData" the picture's bytes; "attributesInfo"
    // an array of TDRNoteAttributeRunAsObject only when the runs are present.
    // Notes travel in archives as std::shared_ptr<TDRNote> (ArchiveCoding in TDRNoteKeyedArchive.h).

    // "TDRNote".
    static QString archiveClassName();
    // The picture goes as the bytes it was read from (PDF and undecodable pictures included), a
    // picture made in memory as TIFF; its store is timed in the log ("encondig tiff rep").
    // Inside a TDRNotePictureSharing scope the picture goes by reference instead.
    void encode(class KeyedArchiver& coder) const;
    // A new note, never null. Every value is read with a class restriction: a value of another
    // class fails the whole archive (coder.hasFailed()), as secure decoding does. A missing value
    // reads as 0, 0.0, false or none (id 0, TIFF, left alignment, width 0, no text), except that
    // a missing position, id set or run list keeps the default. Numbers are brought within the
    // board as the JSON reader does, then everything is assigned through the setters in the
    // archive's order with the runs last, so the field rules hold. Bytes under "imageAsData" that
    // do not decode are kept as the picture, never dropped.
    static std::shared_ptr<TDRNote> decode(const class KeyedUnarchiver& coder);

    // ===== Image notes (TDRNoteImage.cpp) ============================================

    // A new id; then the picture, its width in points (when it has a size), its file type and
    // file name from the name's extension: "pdf" keeps type 3 and the name exactly as given;
    // otherwise the type and canonical extension of imageFileTypeForFile (PNG and no extension
    // for an unknown one), on the path (relative ones resolved against the current folder)
    // without its leading "/". No picture, or no or an empty name, logs an error and leaves a
    // plain note with the new id (and without the picture).
    TDRNote(const std::optional<Image>& image, const std::optional<QString>& filename, TDRThoughtGroupViewInterface& canvas);

    struct ImageFileTypeForFile {
        std::optional<BridgedImageFileType> fileType;
        std::optional<QString> updatedExtension;
    };
    // From the lower-cased extension: "tif"/"tiff" TIFF and "tif", "bmp", "gif", "jpg"/"jpeg"
    // JPEG and "jpg", "png"; anything else (no name, no extension, "pdf", "svg"…) none for both.
    static ImageFileTypeForFile imageFileTypeForFile(const std::optional<QString>& file);

    // The stored file name reduced to what may name a file: its last component with the
    // characters no portable file name takes removed, never empty, "." or ".."; none without a
    // file name. Whatever turns the name into a path uses this, never imageFileName().
    std::optional<QString> safeImageFileName() const;

    // ===== XML element (TDRNoteXMLReader.cpp, TDRNoteXMLWriter.cpp) ==================
    // A note's element in documents: "Note" for text and image notes, "Shape" for background
    // shapes. An image note's picture travels in its "ImageData" child (TDRNoteImagePayload.cpp).

    // Reads a note from its element; never fails. Any element whose name contains "Shape" gives a
    // background shape, every other one a note. Whatever the element lacks keeps the plain note's
    // default (no unique id is assigned: without "ID" it stays -1); values are assigned through
    // the setters, so the field rules hold, and numbers are kept within the board. The canvas is
    // handed to the picture reader only.
    explicit TDRNote(const XMLElement& xmlRepresentation, TDRThoughtGroupViewInterface* canvas = nullptr);
    // The same, allocated: the way in for the application and the preview.
    static std::shared_ptr<TDRNote> fromXml(const XMLElement& xmlRepresentation, TDRThoughtGroupViewInterface* canvas = nullptr);
    // The same from an element read without a tree; a picture note leaves it not plain
    // (XMLPlainElement::isPlain), to be read from the tree's element instead.
    explicit TDRNote(const XMLPlainElement& xmlRepresentation, TDRThoughtGroupViewInterface* canvas = nullptr);
    static std::shared_ptr<TDRNote> fromXml(const XMLPlainElement& xmlRepresentation,
                                            TDRThoughtGroupViewInterface* canvas = nullptr);

    // A new element on its own, "Note" or "Shape", for the caller to append; in practice never
    // none.
    std::optional<XMLElement> xmlRepresentation() const;
    // The same element, appended to `parent` and built where it is.
    void appendXmlRepresentation(XMLElement& parent) const;
    // The same element written through the writer (XMLWriter.h): into a tree, or straight into the
    // bytes of a board's document.
    void writeXmlRepresentation(XMLWriter& writer) const;
    // The application's name for the same.
    std::optional<XMLElement> XMLRepresentation() const;

    // Reads and writes the "ImageData" child (Classes/Models/TDRNoteImageManager.h).
    class ImageManager;

    // ===== Vocabulary (TDRNoteVocabulary.cpp) ========================================

    // The pasteboard type identifier of a case.
    static QString utiString(UTIString type);

private:
    struct Fields;
    struct RareFields;

    // What decodeAll read of a note's picture before the note: its bytes, and their bitmap.
    struct PictureAhead;
    static std::shared_ptr<TDRNote> decode(const QJsonValue& value, PictureAhead* picture);

    // Observable's announce and store, dropping the answers the last save kept first: every
    // published setter goes through here. The store changes a copy of shared values.
    template <typename T>
    void announceAndStore(ChangeStream<T> stream, T Fields::*field, std::type_identity_t<T> newValue)
    {
        m_saved = {};
        announce(stream, newValue);
        m_d.data()->*field = std::move(newValue);
    }
    template <typename T>
    void announceAndStore(ChangeStream<std::optional<T>> stream, std::optional<T> RareFields::*field,
                          std::optional<T> newValue)
    {
        m_saved = {};
        announce(stream, newValue);
        storeRare(field, std::move(newValue));
    }
    // A none stored where no rare value was ever set leaves them without room of their own.
    template <typename T>
    void storeRare(std::optional<T> RareFields::*field, std::optional<T> newValue)
    {
        if (newValue || d().rareFields)
            m_d->rareForWriting().*field = std::move(newValue);
    }

    // Drops the display-string cache, so the next request renders anew.
    void clearTextCache() { m_cachedAttributedStringInfo.reset(); }
    // Assigns none, and the rule passes, when the arrows are not all within the connections.
    void checkArrowsWithinConnections();
    void stampLinks();

    // Change streams of the published fields, in declaration order.
    static constexpr ChangeStream<qint64> indentLevelStream{0};
    static constexpr ChangeStream<std::optional<Image>> imageStream{1};
    static constexpr ChangeStream<double> fontSizeStream{2};
    static constexpr ChangeStream<std::optional<Color>> textColorStream{3};
    static constexpr ChangeStream<QPointF> positionStream{4};
    static constexpr ChangeStream<double> widthStream{5};
    static constexpr ChangeStream<double> shapeHeightStream{6};
    static constexpr ChangeStream<IndexSet> connectedNoteIDsStream{7};
    static constexpr ChangeStream<IndexSet> pointsToNoteIDsStream{8};
    static constexpr ChangeStream<bool> isStickyShapeStream{9};
    static constexpr ChangeStream<qint64> borderThicknessStream{10};
    static constexpr ChangeStream<NoteBorderStyle> borderTypeStream{11};
    static constexpr ChangeStream<std::optional<Color>> borderColorStream{12};
    static constexpr ChangeStream<std::optional<Color>> fillColorStream{13};
    static constexpr ChangeStream<NSTextAlignment> alignmentStream{14};
    static constexpr ChangeStream<bool> isFadedStream{15};
    static constexpr ChangeStream<bool> hasShadowStream{16};
    static constexpr ChangeStream<std::optional<std::vector<AttributeRun>>> attributesInfoStream{17};
    static constexpr ChangeStream<std::optional<QString>> stringStream{18};

    // The values most notes leave at none: a picture and its file, colours of the note's own.
    // Together they would take more room than all the others, so they live in a block of their
    // own that a note gets when it first sets one of them.
    struct RareFields : QSharedData {
        std::optional<Image> image;
        std::optional<XMLIncompatibleImageElement> xmlIncompatibleSVGElement;
        std::optional<QString> imageFileName;
        std::optional<Color> textColor;
        std::optional<Color> borderColor;
        std::optional<Color> fillColor;
    };

    // The stored values, in declaration order, with their defaults (the rare ones apart).
    // Shared copy-on-write with the contents a save took (contents()): a setter that finds them
    // shared changes a copy, and the rare block is shared and copied the same way.
    struct Fields : QSharedData {
        qint64 uniqueID = -1;
        NoteType itemType = NoteType::item;
        qint64 indentLevel = 0;
        BridgedImageFileType imageFileType = BridgedImageFileType::jpeg;
        double fontSize = 12.0;
        QPointF position{20.0, 20.0};
        double width = 200.0;
        double shapeHeight = 150.0;
        IndexSet connectedNoteIDs;
        IndexSet pointsToNoteIDs;
        bool isStickyShape = false;
        qint64 borderThickness = 0;
        NoteBorderStyle borderType = NoteBorderStyle::rounded;
        NSTextAlignment alignment = NSTextAlignment::natural;
        bool isFaded = false;
        bool hasShadow = false;
        std::optional<std::vector<AttributeRun>> attributesInfo;
        std::optional<QString> string = QStringLiteral("");
        // Null while every rare value is none.
        QSharedDataPointer<RareFields> rareFields;

        const RareFields& rare() const
        {
            static const RareFields none;
            return rareFields ? *rareFields : none;
        }
        RareFields& rareForWriting()
        {
            if (!rareFields)
                rareFields = new RareFields;
            return *rareFields;
        }
    };
    // Reading never copies shared values; writing goes through m_d, which does.
    const Fields& d() const { return *m_d; }

    QSharedDataPointer<Fields> m_d{new Fields};
    // Private to the note; shared_ptr so the type may stay incomplete here.
    std::shared_ptr<const CachedAttributedStringInfo> m_cachedAttributedStringInfo;
    struct Saved {
        std::optional<bool> fitAnswer;
        std::optional<QRectF> frame;
    };
    Saved m_saved;            // see savedFitAnswer() and savedFrame()
    quint64 m_linksStamp = 0; // see linksStamp()
};

class TDRNote::Contents {
public:
    Contents() = default;

private:
    friend class TDRNote;
    explicit Contents(QSharedDataPointer<Fields> fields) : m_fields(std::move(fields)) {}
    QSharedDataPointer<Fields> m_fields;
};

inline TDRNote::Contents TDRNote::contents() const { return Contents(m_d); }

constexpr qint64 rawValue(TDRNote::NoteType type) { return qint64(type); }
// 0 and 1 only.
std::optional<TDRNote::NoteType> noteTypeFromRawValue(qint64 rawValue);

} // namespace tdr
