// Reading the state file's root element.
#include "Classes/DataManager/UISettings/InterfaceUISettings.h"

#include "Extensions/BoardGeometry.h"
#include "Extensions/ValueTextForms.h"
#include "Extensions/XMLElement.h"

#include <algorithm>
#include <functional>

namespace tdr {

namespace {

namespace Names = InterfaceUISettingsXML;

// Text that can't be read becomes the type's empty value: false, 0.0, the point (0, 0) or an empty
// set. The callers below therefore overwrite the field even when the text is malformed.
template <typename T>
T valueOf(const QString& text)
{
    return fromString<T>(text).value_or(T{});
}

// Present text always sets the field, through its setter, so published fields announce.
template <typename T, typename Setter>
void readChild(InterfaceUISettings& settings, const XMLElement& parent, const char* name, Setter setter)
{
    // A missing child calls no setter, so the field keeps its value. std::invoke takes both member
    // function pointers and the lambda used for the scroll point.
    if (const std::optional<QString> text = parent.stringValueOfFirstChildElement(name))
        std::invoke(setter, settings, valueOf<T>(*text));
}

template <typename T, typename Setter>
void readAttribute(InterfaceUISettings& settings, const XMLElement& element, const char* name, Setter setter)
{
    if (const std::optional<QString> text = element.attribute(name))
        std::invoke(setter, settings, valueOf<T>(*text));
}

// The text forms already give finite coordinates; this keeps them on the board.
QPointF scrollablePoint(QPointF point)
{
    // Each coordinate is clamped on its own, so a point too far right keeps its height.
    return QPointF(clampedBoardCoordinate(point.x()), clampedBoardCoordinate(point.y()));
}

} // namespace

// Merges the element into the current settings instead of resetting them: whatever the root lacks
// stays as it was. The document version has no influence on the reading.
void InterfaceUISettings::update(const XMLElement& root, std::optional<double> /*documentVersion*/)
{
    using Self = InterfaceUISettings;
    if (const std::optional<XMLElement> frame = root.firstChildElement(Names::windowFrame)) {
        // The text is stored as it stands, without being parsed; savedFrame() is what turns such a
        // text into a rectangle.
        setWindowFrame(frame->stringValue());
        // Full screen and maximized are attributes of the frame element, so a document without
        // that element leaves both unchanged.
        readAttribute<bool>(*this, *frame, Names::fullScreen, &Self::setIsFullScreen);
        readAttribute<bool>(*this, *frame, Names::maximized, &Self::setIsMaximized);
        // Unlike the other attributes, an empty screen name is ignored and the previous name
        // stays.
        if (const std::optional<QString> screen = frame->attribute(Names::screen); screen && !screen->isEmpty())
            setScreenName(*screen);
    }
    readChild<bool>(*this, root, Names::hideFooter, &Self::setHideFooter);
    if (const std::optional<XMLElement> inspector = root.firstChildElement(Names::inspector)) {
        // The visibility is an attribute of the inspector element, while the collapse flags are
        // its children; all four are skipped when the element is missing.
        readAttribute<bool>(*this, *inspector, Names::show, &Self::setShowInspector);
        readChild<bool>(*this, *inspector, Names::collapseNoteFormatOptions, &Self::setCollapseNoteFormatOptions);
        readChild<bool>(*this, *inspector, Names::collapseNoteStyles, &Self::setCollapseNoteStyles);
        readChild<bool>(*this, *inspector, Names::collapseDocumentSettings, &Self::setCollapseDocumentSettings);
    }
    readChild<double>(*this, root, Names::scaleFactor, &Self::setScaleFactor);
    // The point is clamped before the setter runs, so subscribers are never told of a position off
    // the board.
    readChild<QPointF>(*this, root, Names::scrollPoint,
                       [](Self& settings, QPointF point) { settings.setScrollPoint(scrollablePoint(point)); });
    readChild<IndexSet>(*this, root, Names::selection, &Self::setSelection);
    readChild<bool>(*this, root, Names::moveMode, &Self::setMoveMode);
    readChild<bool>(*this, root, Names::guides, &Self::setShowsPageGuides);
    readChild<bool>(*this, root, Names::spellCheckEnabled, &Self::setIsContinuousSpellCheckingEnabled);
    readChild<bool>(*this, root, Names::grammarCheckEnabled, &Self::setIsGrammarCheckingEnabled);
    readChild<bool>(*this, root, Names::correctionEnabled, &Self::setIsAutomaticSpellingCorrectionEnabled);
    readChild<bool>(*this, root, Names::smartQuotes, &Self::setIsAutomaticQuoteSubstitutionEnabled);
    readChild<bool>(*this, root, Names::smartDashes, &Self::setIsAutomaticDashSubstitutionEnabled);
    readChild<bool>(*this, root, Names::smartInsertAndDelete, &Self::setIsAutomaticInsertAndDeleteEnabled);
    readChild<bool>(*this, root, Names::substitutions, &Self::setIsAutomaticTextReplacementEnabled);
}

} // namespace tdr
