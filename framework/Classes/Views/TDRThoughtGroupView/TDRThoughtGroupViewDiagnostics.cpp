// Descriptions of the canvas, its notes, its data source's model and the preferences, written to
// the console log for inspection. Each text is one information line.
#include "Classes/Views/TDRThoughtGroupView/TDRThoughtGroupView.h"

#include "Classes/Preferences/TDRPref.h"
#include "Extensions/DebugDescription.h"
#include "Extensions/IndexSetUtilities.h"
#include "Extensions/SimpleLogger.h"
#include "Protocols/TDRThoughtGroupViewDataSource.h"

namespace tdr {

// The canvas: bounds, frame, scale, background colour, editability, the notes laid out by the last
// tiling and the selection.
void TDRThoughtGroupView::debugDescription() const
{
    // Bounds and frame in board points, as the canvas lays out; the notes are those of the last
    // tiling, not a fresh count.
    const QRectF bounds(QPointF(0.0, 0.0), m_boardFrame.size());
    const QString text = QStringLiteral("\n\nbounds: ") + debugText(bounds) + QStringLiteral("\nframe: ")
        + debugText(m_boardFrame) + QStringLiteral("\nscale: ") + debugText(m_scaleFactor)
        + QStringLiteral("\n\nbackground color: ") + debugText(m_backgroundColor)
        + QStringLiteral("\n\nisEditable: ") + debugText(m_isEditable) + QStringLiteral("\n\nnotes count: ")
        + QString::number(laidOutRects().size()) + QStringLiteral("\nnotes selected: ")
        + rawValue(m_selectedNoteIndexes) + QStringLiteral("\n\n");
    logger.info(text);
}

void TDRThoughtGroupView::debugDescriptionFor(const IndexSet& indexes) const
{
    for (IndexSet::Index index : indexes)
        logNoteAt(index);
}

void TDRThoughtGroupView::debugDescriptionForNoteIndexes(const std::vector<qint64>& indexes) const
{
    for (qint64 index : indexes)
        logNoteAt(index);
}

void TDRThoughtGroupView::logNoteAt(qint64 index) const
{
    // Any index but -1 goes to the data source, which answers for indexes it does not know.
    if (index == -1 || !m_dataSource)
        return;
    logger.info(m_dataSource->debugDescriptionFor(asked(), index));
}

void TDRThoughtGroupView::logDataStore() const
{
    if (m_dataSource)
        logger.info(m_dataSource->thoughtGroupViewDebugDescriptionForDataStore(asked()));
}

void TDRThoughtGroupView::logDataManager() const
{
    if (m_dataSource)
        logger.info(
            m_dataSource->thoughtGroupViewDebugDescriptionForDataManager(asked()));
}

void TDRThoughtGroupView::logUserDefaults() const
{
    logger.info(TDRPref::tdrUserDefaultsDebugDescription());
}

} // namespace tdr
