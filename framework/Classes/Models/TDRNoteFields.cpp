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

quint64 TDRNote::latestLinksStamp()
{
    return linksStampCount.load(std::memory_order_relaxed);
}

void TDRNote::stampLinks()
{
    m_linksStamp = linksStampCount.fetch_add(1, std::memory_order_relaxed) + 1;
}

qint64 TDRNote::indentLevelWithinBoard(qint64 level)
{
    return std::clamp(level, qint64(0), maximumIndentLevel);
}

qint64 TDRNote::borderThicknessWithinBoard(qint64 thickness)
{
    return std::clamp(thickness, qint64(0), qint64(maximumBoardCoordinate));
}

void TDRNote::setItemTypeInt(qint64 itemType)
{
    m_saved = {};
    m_itemType = noteTypeFromRawValue(itemType).value_or(NoteType::item);
}

void TDRNote::setIndentLevel(qint64 indentLevel)
{
    announceAndStore(indentLevelStream, m_indentLevel, indentLevel);
    clearTextCache();
}

void TDRNote::setImage(std::optional<Image> image)
{
    announceAndStore(imageStream, m_image, std::move(image));
    if (m_image)
        setString(std::nullopt);
}

void TDRNote::setFontSize(double fontSize)
{
    announceAndStore(fontSizeStream, m_fontSize, fontSize);
    if (!(m_fontSize > 0)) // NaN too
        setFontSize(12.0);
    // Past the board's largest coordinate (infinity too): that coordinate, as reading gives it, so
    // the note can always be written.
    else if (m_fontSize > maximumBoardCoordinate)
        setFontSize(maximumBoardCoordinate);
    clearTextCache();
}

void TDRNote::setTextColor(std::optional<Color> color)
{
    announceAndStore(textColorStream, m_textColor, std::move(color));
    clearTextCache();
}

void TDRNote::setPosition(QPointF position)
{
    announceAndStore(positionStream, m_position, position);
}

void TDRNote::setWidth(double width)
{
    announceAndStore(widthStream, m_width, width);
}

void TDRNote::setShapeHeight(double height)
{
    announceAndStore(shapeHeightStream, m_shapeHeight, height);
}

void TDRNote::setConnectedNoteIDs(IndexSet ids)
{
    if (m_linksStamp != 0 && ids != m_connectedNoteIDs)
        stampLinks();
    announceAndStore(connectedNoteIDsStream, m_connectedNoteIDs, std::move(ids));
}

void TDRNote::setPointsToNoteIDs(IndexSet ids)
{
    announceAndStore(pointsToNoteIDsStream, m_pointsToNoteIDs, std::move(ids));
    checkArrowsWithinConnections();
}

void TDRNote::checkArrowsWithinConnections()
{
    if (m_connectedNoteIDs.contains(m_pointsToNoteIDs))
        return;
    // The ids on either side only, in the document's run form, so even a huge set logs briefly.
    const IndexSet strays = m_pointsToNoteIDs.symmetricDifference(m_connectedNoteIDs);
    logger.error(QStringLiteral("Note ") + debugText(m_string) + QStringLiteral(" claims to point to notes ") + xmlString(strays)
                 + QStringLiteral(" but is not connected to at least one"));
    setPointsToNoteIDs(IndexSet());
}

void TDRNote::setIsStickyShape(bool sticky)
{
    announceAndStore(isStickyShapeStream, m_isStickyShape, sticky);
}

void TDRNote::setBorderThickness(qint64 thickness)
{
    announceAndStore(borderThicknessStream, m_borderThickness, thickness);
}

void TDRNote::setBorderType(NoteBorderStyle type)
{
    announceAndStore(borderTypeStream, m_borderType, type);
}

void TDRNote::setBorderColor(std::optional<Color> color)
{
    announceAndStore(borderColorStream, m_borderColor, std::move(color));
}

void TDRNote::setFillColor(std::optional<Color> color)
{
    announceAndStore(fillColorStream, m_fillColor, std::move(color));
}

void TDRNote::setAlignment(NSTextAlignment alignment)
{
    announceAndStore(alignmentStream, m_alignment, alignment);
    clearTextCache();
}

void TDRNote::setIsFaded(bool faded)
{
    announceAndStore(isFadedStream, m_isFaded, faded);
}

void TDRNote::setHasShadow(bool shadow)
{
    announceAndStore(hasShadowStream, m_hasShadow, shadow);
}

void TDRNote::setAttributesInfo(std::optional<std::vector<AttributeRun>> runs)
{
    announceAndStore(attributesInfoStream, m_attributesInfo, std::move(runs));
}

void TDRNote::setString(std::optional<QString> string)
{
    announceAndStore(stringStream, m_string, std::move(string));
    if (m_string)
        setImage(std::nullopt);
    setAttributesInfo(std::nullopt);
    clearTextCache();
}

} // namespace tdr
