// The setters of the published fields: announce, store, then the field's rule.
#include "Classes/Models/TDRNote.h"

#include "Extensions/BoardGeometry.h"
#include "Extensions/DebugDescription.h"
#include "Extensions/SimpleLogger.h"
#include "Extensions/ValueTextForms.h"

#include <algorithm>
#include <atomic>

namespace tdr {

namespace {

// Shared by the notes of every board; atomic, so a note written off the main thread cannot tear it.
std::atomic<quint64> linksStampCount{1};

} // namespace

// The newest stamp given to any note, or 1 while none has been given. Relaxed order is enough for
// the number itself, but it makes no other thread's writes visible.
quint64 TDRNote::latestLinksStamp()
{
    return linksStampCount.load(std::memory_order_relaxed);
}

void TDRNote::stampLinks()
{
    // fetch_add() returns the count before the addition, so 1 is added again: the first stamp is
    // 2, and two threads cannot draw the same one.
    m_linksStamp = linksStampCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

qint64 TDRNote::indentLevelWithinBoard(qint64 level)
{
    // A level of -3 gives 0. setIndentLevel() does not call this, so a caller that needs the
    // bounds applies them first.
    return std::clamp(level, qint64(0), maximumIndentLevel);
}

qint64 TDRNote::borderThicknessWithinBoard(qint64 thickness)
{
    return std::clamp(thickness, qint64(0), qint64(maximumBoardCoordinate));
}

void TDRNote::setItemTypeInt(qint64 itemType)
{
    // This setter writes the field directly and announces nothing, so it empties m_saved itself.
    m_saved = {};
    m_d->itemType = noteTypeFromRawValue(itemType).value_or(NoteType::item);
}

void TDRNote::setIndentLevel(qint64 indentLevel)
{
    announceAndStore(indentLevelStream, &Fields::indentLevel, indentLevel);
    // The indent is built into the display string, but attributedString() compares only font,
    // colours and direction before reusing the cached one. Without this it would return the old
    // indent.
    clearTextCache();
}

void TDRNote::setImage(std::optional<Image> image)
{
    announceAndStore(imageStream, &RareFields::image, std::move(image));
    // A note shows a picture or text, not both. Clearing the picture leaves the text alone, which
    // also ends the mutual calls with setString(). The stored picture is tested because the
    // parameter has been moved from.
    if (this->image())
        setString(std::nullopt);
}

void TDRNote::setFontSize(double fontSize)
{
    announceAndStore(fontSizeStream, &Fields::fontSize, fontSize);
    // The value is stored before it is checked, so setting 0 announces 0 and then 12. The inner
    // call passes both checks and goes no deeper.
    if (!(d().fontSize > 0)) // NaN too
        setFontSize(12.0);
    // Past the board's largest coordinate (infinity too): that coordinate, as reading gives it, so
    // the note can always be written.
    else if (d().fontSize > maximumBoardCoordinate)
        setFontSize(maximumBoardCoordinate);
    clearTextCache();
}

void TDRNote::setTextColor(std::optional<Color> color)
{
    announceAndStore(textColorStream, &RareFields::textColor, std::move(color));
    clearTextCache();
}

void TDRNote::setPosition(QPointF position)
{
    // Position, width and shape height play no part in the display string, so the text cache
    // stays.
    announceAndStore(positionStream, &Fields::position, position);
}

void TDRNote::setWidth(double width)
{
    announceAndStore(widthStream, &Fields::width, width);
}

void TDRNote::setShapeHeight(double height)
{
    announceAndStore(shapeHeightStream, &Fields::shapeHeight, height);
}

void TDRNote::setConnectedNoteIDs(IndexSet ids)
{
    // Compared before the store, while the old set is still there and ids has not been moved from.
    // A note whose stamp is 0 is not stamped here, and setting an equal set keeps the stamp.
    if (m_linksStamp != 0 && ids != d().connectedNoteIDs)
        stampLinks();
    announceAndStore(connectedNoteIDsStream, &Fields::connectedNoteIDs, std::move(ids));
}

void TDRNote::setPointsToNoteIDs(IndexSet ids)
{
    announceAndStore(pointsToNoteIDsStream, &Fields::pointsToNoteIDs, std::move(ids));
    checkArrowsWithinConnections();
}

void TDRNote::checkArrowsWithinConnections()
{
    if (d().connectedNoteIDs.contains(d().pointsToNoteIDs))
        return;
    // The ids on either side only, in the document's run form, so even a huge set logs briefly.
    const IndexSet strays = d().pointsToNoteIDs.symmetricDifference(d().connectedNoteIDs);
    logger.error(QStringLiteral("Note ") + debugText(d().string) + QStringLiteral(" claims to point to notes ") + xmlString(strays)
                 + QStringLiteral(" but is not connected to at least one"));
    // With connections {2, 5} and arrows {5, 7}, the log names 2 and 7, and all the arrows go, the
    // valid 5 included. The empty set passes the check, so the recursion stops there.
    setPointsToNoteIDs(IndexSet());
}

void TDRNote::setIsStickyShape(bool sticky)
{
    announceAndStore(isStickyShapeStream, &Fields::isStickyShape, sticky);
}

void TDRNote::setBorderThickness(qint64 thickness)
{
    announceAndStore(borderThicknessStream, &Fields::borderThickness, thickness);
}

void TDRNote::setBorderType(NoteBorderStyle type)
{
    announceAndStore(borderTypeStream, &Fields::borderType, type);
}

void TDRNote::setBorderColor(std::optional<Color> color)
{
    announceAndStore(borderColorStream, &RareFields::borderColor, std::move(color));
}

void TDRNote::setFillColor(std::optional<Color> color)
{
    announceAndStore(fillColorStream, &RareFields::fillColor, std::move(color));
}

void TDRNote::setAlignment(NSTextAlignment alignment)
{
    announceAndStore(alignmentStream, &Fields::alignment, alignment);
    clearTextCache();
}

void TDRNote::setIsFaded(bool faded)
{
    announceAndStore(isFadedStream, &Fields::isFaded, faded);
}

void TDRNote::setHasShadow(bool shadow)
{
    announceAndStore(hasShadowStream, &Fields::hasShadow, shadow);
}

void TDRNote::setAttributesInfo(std::optional<std::vector<AttributeRun>> runs)
{
    announceAndStore(attributesInfoStream, &Fields::attributesInfo, std::move(runs));
}

void TDRNote::setString(std::optional<QString> string)
{
    announceAndStore(stringStream, &Fields::string, std::move(string));
    // An empty string still counts as text and removes the picture; only an absent one leaves it.
    if (d().string)
        setImage(std::nullopt);
    // Runs hold ranges into the old text, so they go even when the new text is as long; callers
    // set runs after the text.
    setAttributesInfo(std::nullopt);
    clearTextCache();
}

} // namespace tdr
